/*
 * Reads the display's keymap through XKB into per-keycode levels, a virtual-key-to-keycode table
 * and a character-to-key table, and rebuilds all three whenever the session reports a keymap or
 * group change. Events reach it through a socket notifier and a hook that runs before the event
 * loop sleeps. Both call update(), which drains the connection, passes other events to the spare
 * keys and reloads only on a change. Characters without a key go to X11SpareKeys, which gets the
 * empty keycodes and a key type at each reload, after which the reservation is applied again. All
 * work on the connection runs under the session's mutex.
 */
#include "platform/x11/X11Keyboard.h"

#include "platform/PlatformLog.h"
#include "platform/VirtualKeyTable.h"
#include "platform/VirtualKeys.h"
#include "platform/posix/KeyboardWatcherProcess.h"
#include "platform/posix/PressedKeyRecord.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11SpareKeyRecord.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <tuple>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

// After the X headers, whose macros it needs and Qt must not see.
#include "platform/x11/XkbKeySymbols.h"

namespace {

using KeyboardPtr = std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)>;

void freeKeyboard(XkbDescPtr xkb)
{
    // True frees the whole description, including the names that reload() adds to it.
    XkbFreeKeyboard(xkb, 0, True);
}

// The level a key of the type gives with the modifiers held.
int levelOf(const XkbKeyTypeRec& type, unsigned modifiers)
{
    // Only the modifiers the type looks at take part, and an entry must match that set exactly.
    // For a FOUR_LEVEL type with a level-3 modifier of Mod5, Shift|Mod5|Lock reduces to Shift|Mod5
    // and yields level 3.
    const unsigned relevant = modifiers & type.mods.mask;
    for (int i = 0; i < type.map_count; ++i) {
        if (type.map[i].active && type.map[i].mods.mask == relevant)
            return type.map[i].level;
    }
    // No active entry matches, so the first level applies.
    return 0;
}

// The key type spare keycodes get: the keymap's FOUR_LEVEL, where Shift, the level-3 shift key's
// modifier and both select its levels 2, 3 and 4 (as the injector holds them); otherwise the canonical
// TWO_LEVEL, Shift alone.
X11SpareKeys::KeyType spareKeyType(X11Session& session, XkbDescPtr xkb, unsigned level3Mask)
{
    // Without a level-3 modifier the third and fourth levels cannot be reached, so only TWO_LEVEL
    // is offered.
    if (level3Mask != 0 && xkb->map) {
        const Atom fourLevel = static_cast<Atom>(session.atom("FOUR_LEVEL"));
        for (int i = 0; i < xkb->map->num_types; ++i) {
            const XkbKeyTypeRec& type = xkb->map->types[i];
            // The name alone is not enough. The type must also map none, Shift, level 3 and both
            // to levels 0 to 3, the order that shiftStateOfLevel assumes.
            if (type.name == fourLevel && type.num_levels == 4 && levelOf(type, 0) == 0 && levelOf(type, ShiftMask) == 1
                && levelOf(type, level3Mask) == 2 && levelOf(type, ShiftMask | level3Mask) == 3)
                return {i, 4};
        }
    }
    return {XkbTwoLevelIndex, 2};
}

} // namespace

X11Keyboard::X11Keyboard(std::shared_ptr<X11Session> session)
    : m_session(std::move(session))
{
    // A failure is only logged and leaves pressedKeys() null, and the watcher then gets descriptor
    // -1.
    m_pressedKeys = PressedKeyRecord::create();
    if (!m_pressedKeys)
        qCWarning(lcPlatform) << "no shared memory for the record of pressed keys:" << strerror(errno);
    // The connection is shared, so everything from here on that talks to it runs under the
    // session's mutex.
    std::lock_guard lock(m_session->mutex());
    m_spareRecord = std::make_unique<X11SpareKeyRecord>(*m_session);
    // Restores spare keys left behind by an earlier keyboard before any new ones are chosen.
    m_spareRecord->clearLeftovers();
    m_spareKeys = std::make_unique<X11SpareKeys>(*m_session, *m_spareRecord);
    // Called on the thread that reads the connection, and calls every listener added so far.
    m_spareKeys->setProgressHandler([this] {
        for (const auto& listener : m_progressListeners)
            listener();
    });
    // Events that takeKeyboardChange does not treat as keyboard changes go to the spare keys. The
    // handler captures this.
    m_session->setEventHandler([this](const _XEvent& event) {
        m_spareKeys->handleEvent(event);
    });
    // Drains the pending events and resets the change flags, so the first update() does not repeat
    // the reload below.
    m_session->takeKeyboardChange();
    reload();
    // Without a Qt application there is no event loop, and changes are only picked up by explicit
    // update() calls.
    if (QCoreApplication::instance()) {
        m_changeWatch =
            std::make_unique<QSocketNotifier>(ConnectionNumber(m_session->display()), QSocketNotifier::Read);
        QObject::connect(m_changeWatch.get(), &QSocketNotifier::activated, m_changeWatch.get(), [this] {
            std::lock_guard lock(m_session->mutex());
            update();
        });
        // Every request that waits for its reply (a sync, a property read) takes the events that came
        // before it off the socket into Xlib's queue, where the watch above does not see them: they are
        // read before the thread goes to sleep.
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            m_queuedEventsWatch =
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, m_changeWatch.get(), [this] {
                    takeQueuedEvents();
                });
    }
}

X11Keyboard::~X11Keyboard()
{
    // Stops the aboutToBlock hook first, so it cannot try the mutex while this object is being
    // torn down.
    QObject::disconnect(m_queuedEventsWatch);
    std::lock_guard lock(m_session->mutex());
    // The handler reaches m_spareKeys through this pointer, so it is removed before the spare keys
    // are destroyed.
    m_session->setEventHandler(nullptr);
    m_layoutCharacters.clear();
    // Restores every spare key, once the program typed into has read the last keystrokes on them.
    m_spareKeys.reset();
}

void X11Keyboard::takeQueuedEvents()
{
    // Another thread that holds the connection reads its events itself.
    std::unique_lock lock(m_session->mutex(), std::try_to_lock);
    // try_to_lock keeps the hook from blocking the event loop. hasQueuedEvents only counts Xlib's
    // queue and does not read the socket.
    if (lock.owns_lock() && m_session->hasQueuedEvents())
        update();
}

bool X11Keyboard::startWatcher(const QStringList& candidates, QString* error)
{
    // A second call returns true without starting another watcher and leaves error untouched.
    if (m_watcher)
        return true;
    QByteArray displayName;
    {
        std::lock_guard lock(m_session->mutex());
        // The record's selection must be set on the server before the watcher looks for its owner.
        XSync(m_session->display(), False);
        // Copied while the lock is held, because the string belongs to the connection.
        displayName = DisplayString(m_session->display());
    }
    m_watcher = KeyboardWatcherProcess::start(
        candidates, displayName, m_spareRecord->name(), m_pressedKeys ? m_pressedKeys->descriptor() : -1, error);
    return m_watcher != nullptr;
}

void X11Keyboard::update()
{
    // This also hands every non-keyboard event to the spare keys, so each call empties the
    // connection even when nothing changed.
    if (!m_session->takeKeyboardChange())
        return;
    reload();
    // A new keymap drops our spare keys (or gives keys to characters that had none).
    if (!m_layoutCharacters.empty())
        applyReservation(false);
}

void X11Keyboard::reload()
{
    Display* display = m_session->display();
    KeyboardPtr xkb(
        XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask | XkbVirtualModsMask, XkbUseCoreKbd),
        freeKeyboard);
    // The tables are cleared before the fetch is checked, so a failed read leaves every lookup
    // empty rather than stale.
    m_keys.clear();
    m_characters.clear();
    m_keycodeForVk.fill(0);
    if (!xkb) {
        qCWarning(lcPlatform).noquote() << QStringLiteral(
            "Die Tastaturbelegung lässt sich nicht lesen (XKB); es kann keine Taste getippt werden.");
        return;
    }
    // Key names feed virtualKeyForKeyPosition, and type names feed the FOUR_LEVEL search in
    // spareKeyType.
    XkbGetNames(display, XkbKeyNamesMask | XkbKeyTypeNamesMask, xkb.get());
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    // The current group encoded as core-state bits. keyForCharacter and modifierMaskForShiftState
    // OR these bits into every mask they return.
    m_groupState = static_cast<unsigned>(XkbBuildCoreState(0, state.group));

    const int minKey = xkb->min_key_code;
    const int maxKey = xkb->max_key_code;
    // Sized up to the highest keycode so that m_keys is indexed directly by keycode. Entries below
    // minKey stay default.
    m_keys.resize(static_cast<std::size_t>(maxKey) + 1);

    // Returns the lowest keycode that has sym on the first level of any group, or 0 when none
    // does.
    auto keycodeWithLevel1 = [&](KeySym sym) -> unsigned {
        for (int kc = minKey; kc <= maxKey; ++kc) {
            const int groups = XkbKeyNumGroups(xkb.get(), kc);
            for (int g = 0; g < groups; ++g) {
                if (XkbKeyGroupWidth(xkb.get(), kc, g) > 0 && XkbKeySymEntry(xkb.get(), kc, 0, g) == sym)
                    return static_cast<unsigned>(kc);
            }
        }
        return 0;
    };
    auto modifierOf = [&](KeySym sym) -> unsigned {
        const unsigned kc = keycodeWithLevel1(sym);
        return kc ? xkb->map->modmap[kc] : 0u;
    };
    // ISO_Level3_Shift is preferred and Mode_switch is the fallback. A result of 0 makes AltGr
    // levels unusable.
    m_level3Mask = modifierOf(XK_ISO_Level3_Shift);
    if (!m_level3Mask)
        m_level3Mask = modifierOf(XK_Mode_switch);
    m_altMask = modifierOf(XK_Alt_L);
    if (!m_altMask)
        m_altMask = Mod1Mask;

    // Converts an X mask into a ShiftState, or returns -1 when bits remain beyond Shift and the
    // full level-3 mask. With level 3 on Mod5, Shift|Mod5 gives Shift|AltGr, while Lock gives -1.
    auto shiftStateForMask = [&](unsigned mask) -> int {
        int shiftState = ShiftState::Plain;
        if (mask & ShiftMask) {
            shiftState |= ShiftState::Shift;
            mask &= ~static_cast<unsigned>(ShiftMask);
        }
        if (m_level3Mask && (mask & m_level3Mask) == m_level3Mask) {
            shiftState |= ShiftState::AltGr;
            mask &= ~m_level3Mask;
        }
        return mask == 0 ? shiftState : -1;
    };

    for (int kc = minKey; kc <= maxKey; ++kc) {
        Key& key = m_keys[static_cast<std::size_t>(kc)];
        if (xkb->names && xkb->names->keys) {
            const char* name = xkb->names->keys[kc].name;
            key.name.assign(name, strnlen(name, XkbKeyNameLength));
        }
        const int groups = XkbKeyNumGroups(xkb.get(), kc);
        // A key counts as empty only when no level of any group has a symbol. The scan stops at
        // the first symbol found.
        for (int g = 0; g < groups && key.empty; ++g) {
            for (int l = 0; l < XkbKeyGroupWidth(xkb.get(), kc, g); ++l) {
                if (XkbKeySymEntry(xkb.get(), kc, l, g) != NoSymbol)
                    key.empty = false;
            }
        }
        // A key without groups gets no levels and keeps vk 0. Its emptiness was already recorded
        // above.
        if (groups == 0)
            continue;
        // A group number beyond the key's groups wraps around, the XKB default.
        const int group = state.group < groups ? state.group : state.group % groups;
        // For example, with state.group 3 and two groups, the key is read in group 1.
        XkbKeyTypePtr type = XkbKeyKeyType(xkb.get(), kc, group);
        const int width = XkbKeyGroupWidth(xkb.get(), kc, group);
        for (int l = 0; l < width; ++l) {
            Level level;
            level.keysym = static_cast<std::uint32_t>(XkbKeySymEntry(xkb.get(), kc, l, group));
            // Both NoSymbol and a keysym that xkb_keysym_to_utf32 cannot convert give character 0.
            level.character = level.keysym ? xkb_keysym_to_utf32(level.keysym) : 0;
            if (l == 0) {
                level.shiftState = 0;
            } else {
                // The fewest modifiers that select this level, among those the key delivery can hold.
                int best = -1;
                for (int i = 0; i < type->map_count; ++i) {
                    const XkbKTMapEntryRec& entry = type->map[i];
                    if (!entry.active || entry.level != l)
                        continue;
                    const int s = shiftStateForMask(entry.mods.mask);
                    // Among usable entries, the one with the fewest modifier bits wins. The best <
                    // 0 test accepts the first hit while modifierMask is still 0. If a level is
                    // reached by Shift or by Lock, Shift is kept, since Lock alone gives -1.
                    if (s >= 0 && (best < 0 || std::popcount(entry.mods.mask) < std::popcount(level.modifierMask))) {
                        best = s;
                        level.modifierMask = entry.mods.mask;
                    }
                }
                // Stays -1 when every entry needs a modifier the delivery cannot express. Such
                // levels give no character.
                level.shiftState = best;
            }
            key.levels.push_back(level);
        }
        if (key.levels.empty())
            continue;
        // The keypad keys give their digits (and the decimal key) with Num Lock on, as on Windows.
        std::uint8_t vk = 0;
        const std::uint32_t level1 = key.levels[0].keysym;
        // Only keypad keys with a second level are tried, and that level's virtual key is kept
        // when it lies in the numpad range.
        if (level1 >= XK_KP_Space && level1 <= XK_KP_Equal && key.levels.size() > 1) {
            const std::uint8_t numLockVk = VirtualKeyTable::virtualKeyForKeysym(key.levels[1].keysym);
            if (numLockVk >= VirtualKey::Numpad0 && numLockVk <= 111)
                vk = numLockVk;
        }
        if (vk == 0)
            vk = VirtualKeyTable::virtualKeyForKeysym(level1);
        if (vk == 0)
            vk = VirtualKeyTable::virtualKeyForKeyPosition(key.name);
        key.vk = vk;
    }

    // Spare keys that a new keymap took over are forgotten.
    std::vector<std::uint32_t> emptyKeycodes;
    // Runs from the highest keycode down to 8, the lowest keycode X allows, so the list is in
    // descending order.
    for (int kc = maxKey; kc >= std::max(minKey, 8); --kc) {
        if (m_keys[static_cast<std::size_t>(kc)].empty)
            emptyKeycodes.push_back(static_cast<std::uint32_t>(kc));
    }
    // The callback reads from xkb, which is freed when reload returns, so it is only valid during
    // this call.
    m_spareKeys->keymapRead(
        std::move(emptyKeycodes), spareKeyType(*m_session, xkb.get(), m_level3Mask), [&](std::uint32_t keycode) {
            return xkbKeySymbols(xkb.get(), static_cast<int>(keycode));
        });

    // Walking downward means that, among keys sharing a virtual key, the lowest keycode is written
    // last and kept. Spare keycodes never own a virtual key.
    for (int kc = maxKey; kc >= minKey; --kc) {
        const Key& key = m_keys[static_cast<std::size_t>(kc)];
        if (key.vk != 0 && !m_spareKeys->isSpare(static_cast<std::uint32_t>(kc)))
            m_keycodeForVk[key.vk] = static_cast<std::uint32_t>(kc);
    }
    // Modifiers name physical keys; see KeyboardLookup.
    auto setModifier = [&](std::uint8_t vk, std::initializer_list<KeySym> syms) {
        // The first symbol found decides, so a right-hand variant falls back to the left key. With
        // none found, the entry becomes 0 and overrides what the loop above set.
        for (KeySym sym : syms) {
            if (const unsigned kc = keycodeWithLevel1(sym)) {
                m_keycodeForVk[vk] = kc;
                return;
            }
        }
        m_keycodeForVk[vk] = 0;
    };
    setModifier(VirtualKey::Shift, {XK_Shift_L, XK_Shift_R});
    setModifier(VirtualKey::LeftShift, {XK_Shift_L, XK_Shift_R});
    setModifier(VirtualKey::RightShift, {XK_Shift_R, XK_Shift_L});
    setModifier(VirtualKey::Control, {XK_Control_L, XK_Control_R});
    setModifier(VirtualKey::LeftControl, {XK_Control_L, XK_Control_R});
    setModifier(VirtualKey::RightControl, {XK_Control_R, XK_Control_L});
    setModifier(VirtualKey::Alt, {XK_Alt_L, XK_Meta_L});
    setModifier(VirtualKey::LeftAlt, {XK_Alt_L, XK_Meta_L});
    setModifier(VirtualKey::RightAlt, {XK_ISO_Level3_Shift, XK_Mode_switch, XK_Alt_R});
    setModifier(VirtualKey::LeftWin, {XK_Super_L, XK_Super_R});
    setModifier(VirtualKey::RightWin, {XK_Super_R, XK_Super_L});

    // Like VkKeyScan: a character on the plain or Shift level of any key wins over one on an AltGr
    // level; among those the lower keycode, then the lower level.
    std::unordered_map<char32_t, std::tuple<int, int, int>> ranks;
    for (int kc = minKey; kc <= maxKey; ++kc) {
        const Key& key = m_keys[static_cast<std::size_t>(kc)];
        // Only the key that owns its virtual key contributes, so spares and duplicate keys never
        // supply a character.
        if (key.vk == 0 || m_keycodeForVk[key.vk] != static_cast<std::uint32_t>(kc))
            continue;
        for (int l = 0; l < static_cast<int>(key.levels.size()); ++l) {
            const Level& level = key.levels[static_cast<std::size_t>(l)];
            if (level.character == 0 || level.shiftState < 0)
                continue;
            // Tuples compare lexicographically. With a character on keycode 38 level 0 and on
            // keycode 24 AltGr level 2, the ranks are (0,38,0) and (1,24,2), so keycode 38 is
            // kept.
            const std::tuple<int, int, int> rank{(level.shiftState & ShiftState::AltGr) ? 1 : 0, kc, l};
            const auto it = ranks.find(level.character);
            if (it != ranks.end() && it->second <= rank)
                continue;
            ranks[level.character] = rank;
            m_characters[level.character] = CharacterKeycode{static_cast<std::uint32_t>(kc),
                                                             key.vk,
                                                             static_cast<std::uint8_t>(level.shiftState),
                                                             level.modifierMask};
        }
    }
}

std::uint32_t X11Keyboard::keycodeForVirtualKey(std::uint8_t vk) const
{
    // vk is 8-bit, so indexing the 256-entry table stays in range. A value of 0 means there is no
    // key.
    return m_keycodeForVk[vk];
}

bool X11Keyboard::hasAltGrCharacter(std::uint32_t keycode, bool shifted) const
{
    // Keycodes past the loaded map have no levels, and after a failed read that is every keycode.
    if (keycode >= m_keys.size())
        return false;
    // The match is exact: a level whose state holds other bits as well does not count.
    const int wanted = shifted ? ShiftState::ShiftAltGr : ShiftState::AltGr;
    const auto& levels = m_keys[keycode].levels;
    return std::any_of(levels.begin(), levels.end(), [wanted](const Level& l) {
        return l.shiftState == wanted && l.character != 0;
    });
}

std::optional<X11Keyboard::CharacterKeycode> X11Keyboard::keyForCharacter(char32_t character) const
{
    const auto it = m_characters.find(character);
    if (it == m_characters.end())
        return std::nullopt;
    CharacterKeycode key = it->second;
    // The stored mask lacks the group, which is added here from the current state.
    key.modifierMask |= m_groupState;
    return key;
}

std::uint8_t X11Keyboard::virtualKeyForKeycode(std::uint32_t keycode) const
{
    return keycode < m_keys.size() ? m_keys[keycode].vk : 0;
}

unsigned X11Keyboard::modifierMaskForShiftState(std::uint8_t shiftState) const
{
    unsigned mask = m_groupState;
    if (shiftState & ShiftState::Shift)
        mask |= ShiftMask;
    // Both AltGr bits must be set; a lone Control or Alt goes to the else branch. For example,
    // Shift|AltGr gives the group bits, ShiftMask and the level-3 mask, with no Control or Alt
    // bit.
    if ((shiftState & ShiftState::AltGr) == ShiftState::AltGr) {
        // Control+Alt is AltGr for a character; the X client needs the level-3 modifier for it.
        mask |= m_level3Mask;
    } else {
        if (shiftState & ShiftState::Control)
            mask |= ControlMask;
        if (shiftState & ShiftState::Alt)
            mask |= m_altMask;
    }
    // RightAlt adds the level-3 mask on its own, whatever else is set.
    if (shiftState & ShiftState::RightAlt)
        mask |= m_level3Mask;
    return mask;
}

X11SpareKeys::SpareKey X11Keyboard::spareKeyFor(char32_t character, std::uint64_t window)
{
    // Brings the keymap up to date first, so the spare keys work on the current one.
    update();
    return m_spareKeys->spareKeyFor(character, window);
}

int X11Keyboard::prepareCharacter(char32_t character, std::uint64_t window)
{
    update();
    if (keyForCharacter(character))
        return 0;
    const X11SpareKeys::SpareKey key = m_spareKeys->spareKeyFor(character, window);
    // isNone means the spare keys cannot place the character.
    return key.isNone() ? -1 : key.waitMs;
}

void X11Keyboard::addProgressListener(std::function<void()> listener)
{
    m_progressListeners.push_back(std::move(listener));
}

void X11Keyboard::spareKeyTyped(const X11SpareKeys::SpareKey& key, std::uint64_t window)
{
    m_spareKeys->typed(key, window);
}

// Bit 0 of the level selects Shift and bit 1 selects AltGr, so levels 0 to 3 give none, Shift,
// AltGr and both. This is the FOUR_LEVEL order that spareKeyType checks.
std::uint8_t X11Keyboard::shiftStateOfLevel(int level)
{
    std::uint8_t state = ShiftState::Plain;
    if (level & 1)
        state |= ShiftState::Shift;
    if (level & 2)
        state |= ShiftState::AltGr;
    return state;
}

void X11Keyboard::reserveCharacters(const std::u32string& characters)
{
    // Replaces the previous list outright. Characters that already have a key are filtered out at
    // each application.
    m_layoutCharacters = characters;
    applyReservation(true);
}

void X11Keyboard::applyReservation(bool byLayout)
{
    // The characters that need a spare key on this keymap, in the order given.
    std::u32string wanted;
    // Skips characters the keymap already has and those without a keysym, which no spare key could
    // carry. The order of the list is kept.
    for (char32_t c : m_layoutCharacters) {
        if (m_characters.count(c) == 0 && xkb_utf32_to_keysym(c) != NoSymbol)
            wanted.push_back(c);
    }
    m_spareKeys->reserve(wanted, byLayout);
}

void X11Keyboard::restoreLooseSpareKeys()
{
    m_spareKeys->restoreLoose();
}
