#include "platform/x11/X11Keyboard.h"

#include "platform/PlatformLog.h"
#include "platform/VirtualKeyTable.h"
#include "platform/VirtualKeys.h"
#include "platform/posix/KeyboardWatcherProcess.h"
#include "platform/posix/PressedKeyRecord.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11SpareKeyRecord.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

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

namespace {

// Clients load a changed keymap when they read the change notice; a key typed on a freshly mapped spare
// keycode before they did is read with the old mapping (an empty key or the previous character).
constexpr auto kSpareSettle = std::chrono::milliseconds(25);
// A spare key keeps its character this long after its last use, so that a client still reading its
// input queue looks the key up with the right mapping.
constexpr int kSpareRestoreMs = 1500;
// Loose spare keys: characters typed that the loaded layout did not name (a plug-in's text, the
// automation interface's text, Alt + keypad codes).
constexpr std::size_t kMaxLooseSpares = 4;

using KeyboardPtr = std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)>;

void freeKeyboard(XkbDescPtr xkb)
{
    XkbFreeKeyboard(xkb, 0, True);
}

} // namespace

X11Keyboard::X11Keyboard(std::shared_ptr<X11Session> session)
    : m_session(std::move(session))
    , m_restoreTimer(std::make_unique<QTimer>())
{
    m_restoreTimer->setSingleShot(true);
    m_restoreTimer->setInterval(kSpareRestoreMs);
    QObject::connect(m_restoreTimer.get(), &QTimer::timeout, m_restoreTimer.get(), [this] {
        std::lock_guard lock(m_session->mutex());
        restoreLooseSpareKeys();
    });
    m_pressedKeys = PressedKeyRecord::create();
    if (!m_pressedKeys)
        qCWarning(lcPlatform) << "no shared memory for the record of pressed keys:" << strerror(errno);
    std::lock_guard lock(m_session->mutex());
    m_spareRecord = std::make_unique<X11SpareKeyRecord>(*m_session);
    m_spareRecord->clearLeftovers();
    m_session->takeKeyboardChange();
    reload();
    if (QCoreApplication::instance()) {
        m_changeWatch =
            std::make_unique<QSocketNotifier>(ConnectionNumber(m_session->display()), QSocketNotifier::Read);
        QObject::connect(m_changeWatch.get(), &QSocketNotifier::activated, m_changeWatch.get(), [this] {
            std::lock_guard lock(m_session->mutex());
            update();
        });
    }
}

X11Keyboard::~X11Keyboard()
{
    std::lock_guard lock(m_session->mutex());
    restoreSpareKeys();
}

bool X11Keyboard::startWatcher(const QStringList& candidates, QString* error)
{
    if (m_watcher)
        return true;
    QByteArray displayName;
    {
        std::lock_guard lock(m_session->mutex());
        // The record's selection must be set on the server before the watcher looks for its owner.
        XSync(m_session->display(), False);
        displayName = DisplayString(m_session->display());
    }
    m_watcher = KeyboardWatcherProcess::start(
        candidates, displayName, m_spareRecord->name(), m_pressedKeys ? m_pressedKeys->descriptor() : -1, error);
    return m_watcher != nullptr;
}

void X11Keyboard::update()
{
    if (!m_session->takeKeyboardChange())
        return;
    reload();
    // A new keymap drops our spare keys (or gives keys to characters that had none).
    if (!m_reserved.empty())
        applyReservation();
}

void X11Keyboard::reload()
{
    Display* display = m_session->display();
    KeyboardPtr xkb(
        XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask | XkbVirtualModsMask, XkbUseCoreKbd),
        freeKeyboard);
    m_keys.clear();
    m_characters.clear();
    m_keycodeForVk.fill(0);
    if (!xkb) {
        qCWarning(lcPlatform) << "cannot read the XKB keymap; no key can be typed";
        return;
    }
    XkbGetNames(display, XkbKeyNamesMask, xkb.get());
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    m_groupState = static_cast<unsigned>(XkbBuildCoreState(0, state.group));

    const int minKey = xkb->min_key_code;
    const int maxKey = xkb->max_key_code;
    m_keys.resize(static_cast<std::size_t>(maxKey) + 1);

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
    m_level3Mask = modifierOf(XK_ISO_Level3_Shift);
    if (!m_level3Mask)
        m_level3Mask = modifierOf(XK_Mode_switch);
    m_altMask = modifierOf(XK_Alt_L);
    if (!m_altMask)
        m_altMask = Mod1Mask;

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
        for (int g = 0; g < groups && key.empty; ++g) {
            for (int l = 0; l < XkbKeyGroupWidth(xkb.get(), kc, g); ++l) {
                if (XkbKeySymEntry(xkb.get(), kc, l, g) != NoSymbol)
                    key.empty = false;
            }
        }
        if (groups == 0)
            continue;
        // A group number beyond the key's groups wraps around, the XKB default.
        const int group = state.group < groups ? state.group : state.group % groups;
        XkbKeyTypePtr type = XkbKeyKeyType(xkb.get(), kc, group);
        const int width = XkbKeyGroupWidth(xkb.get(), kc, group);
        for (int l = 0; l < width; ++l) {
            Level level;
            level.keysym = static_cast<std::uint32_t>(XkbKeySymEntry(xkb.get(), kc, l, group));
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
                    if (s >= 0 && (best < 0 || std::popcount(entry.mods.mask) < std::popcount(level.modifierMask))) {
                        best = s;
                        level.modifierMask = entry.mods.mask;
                    }
                }
                level.shiftState = best;
            }
            key.levels.push_back(level);
        }
        if (key.levels.empty())
            continue;
        // The keypad keys give their digits (and the decimal key) with Num Lock on, as on Windows.
        std::uint8_t vk = 0;
        const std::uint32_t level1 = key.levels[0].keysym;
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

    // Drop spare keys that a new keymap took over.
    const std::size_t spares = m_spares.size();
    m_spares.erase(std::remove_if(m_spares.begin(),
                                  m_spares.end(),
                                  [this](const Spare& s) {
                                      return s.keycode >= m_keys.size() || m_keys[s.keycode].levels.empty()
                                             || m_keys[s.keycode].levels[0].keysym != xkb_utf32_to_keysym(s.character);
                                  }),
                   m_spares.end());
    if (m_spares.size() != spares)
        publishSpares();

    for (int kc = maxKey; kc >= minKey; --kc) {
        const Key& key = m_keys[static_cast<std::size_t>(kc)];
        if (key.vk != 0 && !isSpareInUse(static_cast<std::uint32_t>(kc)))
            m_keycodeForVk[key.vk] = static_cast<std::uint32_t>(kc);
    }
    // Modifiers name physical keys; see KeyboardLookup.
    auto setModifier = [&](std::uint8_t vk, std::initializer_list<KeySym> syms) {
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
        if (key.vk == 0 || m_keycodeForVk[key.vk] != static_cast<std::uint32_t>(kc))
            continue;
        for (int l = 0; l < static_cast<int>(key.levels.size()); ++l) {
            const Level& level = key.levels[static_cast<std::size_t>(l)];
            if (level.character == 0 || level.shiftState < 0)
                continue;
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

bool X11Keyboard::isSpareInUse(std::uint32_t keycode) const
{
    return std::any_of(m_spares.begin(), m_spares.end(), [keycode](const Spare& s) {
        return s.keycode == keycode;
    });
}

std::uint32_t X11Keyboard::keycodeForVirtualKey(std::uint8_t vk) const
{
    return m_keycodeForVk[vk];
}

bool X11Keyboard::hasAltGrCharacter(std::uint32_t keycode, bool shifted) const
{
    if (keycode >= m_keys.size())
        return false;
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
    if ((shiftState & ShiftState::AltGr) == ShiftState::AltGr) {
        // Control+Alt is AltGr for a character; the X client needs the level-3 modifier for it.
        mask |= m_level3Mask;
    } else {
        if (shiftState & ShiftState::Control)
            mask |= ControlMask;
        if (shiftState & ShiftState::Alt)
            mask |= m_altMask;
    }
    if (shiftState & ShiftState::RightAlt)
        mask |= m_level3Mask;
    return mask;
}

std::uint32_t X11Keyboard::spareKeyFor(char32_t character)
{
    const KeySym sym = xkb_utf32_to_keysym(character);
    if (sym == NoSymbol)
        return 0;
    for (Spare& s : m_spares) {
        if (s.character == character) {
            s.lastUse = ++m_useCounter;
            if (!s.reserved)
                scheduleRestore();
            return s.keycode;
        }
    }
    Display* display = m_session->display();
    // Another keyboard may have mapped a keycode that our copy of the keymap still shows empty: the
    // check on the server, the record and the mapping happen in one grab.
    XGrabServer(display);
    Spare* slot = nullptr;
    const auto loose = static_cast<std::size_t>(std::count_if(m_spares.begin(), m_spares.end(), [](const Spare& s) {
        return !s.reserved;
    }));
    if (loose < kMaxLooseSpares) {
        if (const std::vector<std::uint32_t> free = freeKeycodes(1); !free.empty()) {
            m_spares.push_back({free.front(), 0, 0});
            slot = &m_spares.back();
        }
    }
    if (!slot) {
        for (Spare& s : m_spares) {
            if (!s.reserved && (!slot || s.lastUse < slot->lastUse))
                slot = &s;
        }
    }
    if (!slot) {
        XUngrabServer(display);
        XFlush(display);
        qCWarning(lcPlatform) << "the keymap has no free keycode to type" << Qt::hex << static_cast<quint32>(character);
        return 0;
    }
    // Recorded before it is mapped, so that a keyboard killed in between leaves nothing unrecorded;
    // the previous character of a reused key stays recorded until the new one is mapped.
    const char32_t previous = slot->character;
    slot->character = character;
    if (previous != 0)
        publishSpares({{slot->keycode, previous}});
    else
        publishSpares();
    changeMapping({{slot->keycode, character}});
    XUngrabServer(display);
    if (previous != 0)
        publishSpares();
    XSync(display, False);
    slot->lastUse = ++m_useCounter;
    slot->settled = QDeadlineTimer(kSpareSettle);
    scheduleRestore();
    return slot->keycode;
}

std::vector<std::uint32_t> X11Keyboard::freeKeycodes(std::size_t count)
{
    std::vector<std::uint32_t> free;
    for (std::size_t kc = m_keys.size(); kc-- > 8 && free.size() < count;) {
        const auto keycode = static_cast<std::uint32_t>(kc);
        if (m_keys[kc].empty && !isSpareInUse(keycode) && m_spareRecord->isEmptyOnServer(keycode))
            free.push_back(keycode);
    }
    return free;
}

void X11Keyboard::changeMapping(std::vector<Mapping> changes)
{
    if (changes.empty())
        return;
    std::sort(changes.begin(), changes.end());
    Display* display = m_session->display();
    // Through XKB, all keys in one request: clients get one notice and reload the keymap once, however
    // many keys change (every notice makes window managers grab their keys again). The keys between
    // ours in the request's range go back as the server has them.
    KeyboardPtr xkb(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd), freeKeyboard);
    bool prepared = xkb != nullptr;
    XkbMapChangesRec mapChanges{};
    for (std::size_t i = 0; prepared && i < changes.size(); ++i) {
        const auto keycode = static_cast<int>(changes[i].first);
        if (changes[i].second == 0) {
            prepared = XkbChangeTypesOfKey(xkb.get(), keycode, 0, XkbGroup1Mask, nullptr, &mapChanges) == Success;
            continue;
        }
        // Two levels with the same symbol: a held Shift does not change the character.
        int types[XkbNumKbdGroups] = {XkbTwoLevelIndex};
        prepared = XkbChangeTypesOfKey(xkb.get(), keycode, 1, XkbGroup1Mask, types, &mapChanges) == Success;
        KeySym* syms = prepared ? XkbResizeKeySyms(xkb.get(), keycode, 2) : nullptr;
        prepared = syms != nullptr;
        if (prepared)
            syms[0] = syms[1] = xkb_utf32_to_keysym(changes[i].second);
    }
    if (prepared) {
        mapChanges.changed = XkbKeySymsMask;
        mapChanges.first_key_sym = static_cast<KeyCode>(changes.front().first);
        mapChanges.num_key_syms = static_cast<unsigned char>(changes.back().first - changes.front().first + 1);
        if (XkbChangeMap(display, xkb.get(), &mapChanges))
            return;
    }
    // Without XKB: the core request, one for each run of consecutive keycodes.
    for (std::size_t first = 0; first < changes.size();) {
        std::size_t end = first + 1;
        while (end < changes.size() && changes[end].first == changes[end - 1].first + 1)
            ++end;
        std::vector<KeySym> syms;
        for (std::size_t i = first; i < end; ++i) {
            const KeySym sym = changes[i].second != 0 ? xkb_utf32_to_keysym(changes[i].second) : NoSymbol;
            syms.push_back(sym);
            syms.push_back(sym);
        }
        XChangeKeyboardMapping(
            display, static_cast<int>(changes[first].first), 2, syms.data(), static_cast<int>(end - first));
        first = end;
    }
}

void X11Keyboard::reserveCharacters(const std::u32string& characters)
{
    m_reserved = characters;
    applyReservation();
}

void X11Keyboard::applyReservation()
{
    // The characters that need a spare key now, each once, in the order given.
    std::vector<char32_t> wanted;
    for (char32_t c : m_reserved) {
        if (m_characters.count(c) == 0 && xkb_utf32_to_keysym(c) != NoSymbol
            && std::find(wanted.begin(), wanted.end(), c) == wanted.end())
            wanted.push_back(c);
    }
    const auto isWanted = [&wanted](char32_t c) {
        return std::find(wanted.begin(), wanted.end(), c) != wanted.end();
    };
    // A loose key that already carries a wanted character becomes reserved; a reserved one no longer
    // wanted is given back.
    std::vector<Mapping> released;
    for (const Spare& s : m_spares) {
        if (s.reserved && !isWanted(s.character))
            released.emplace_back(s.keycode, s.character);
    }
    m_spares.erase(std::remove_if(m_spares.begin(),
                                  m_spares.end(),
                                  [&isWanted](const Spare& s) {
                                      return s.reserved && !isWanted(s.character);
                                  }),
                   m_spares.end());
    std::vector<char32_t> missing;
    for (char32_t c : wanted) {
        const auto spare = std::find_if(m_spares.begin(), m_spares.end(), [c](const Spare& s) {
            return s.character == c;
        });
        if (spare != m_spares.end())
            spare->reserved = true;
        else
            missing.push_back(c);
    }
    if (missing.empty() && released.empty())
        return;

    Display* display = m_session->display();
    XGrabServer(display);
    std::vector<std::uint32_t> keycodes;
    for (const Mapping& r : released)
        keycodes.push_back(r.first);
    if (missing.size() > keycodes.size()) {
        // Room stays for the loose keys of single characters.
        const auto loose = static_cast<std::size_t>(std::count_if(m_spares.begin(), m_spares.end(), [](const Spare& s) {
            return !s.reserved;
        }));
        const std::size_t keep = kMaxLooseSpares > loose ? kMaxLooseSpares - loose : 0;
        std::vector<std::uint32_t> free = freeKeycodes(missing.size() - keycodes.size() + keep);
        free.resize(free.size() > keep ? free.size() - keep : 0);
        keycodes.insert(keycodes.end(), free.begin(), free.end());
    }
    if (missing.size() > keycodes.size()) {
        qCWarning(lcPlatform) << "the keymap has free keycodes for" << keycodes.size() << "of the" << missing.size()
                              << "characters of the layout that it has no key for;"
                              << "the others are mapped when they are typed";
        missing.resize(keycodes.size());
    }
    std::vector<Mapping> changes;
    for (std::size_t i = 0; i < keycodes.size(); ++i) {
        const char32_t character = i < missing.size() ? missing[i] : 0;
        changes.emplace_back(keycodes[i], character);
        if (character != 0)
            m_spares.push_back({keycodes[i], character, 0, QDeadlineTimer(kSpareSettle), true});
    }
    // Recorded before they are mapped; the characters given back stay recorded until they are gone.
    publishSpares(released);
    changeMapping(changes);
    XUngrabServer(display);
    publishSpares();
    XSync(display, False);
    // Clients load the new mapping from now on.
    for (Spare& s : m_spares) {
        if (std::find(missing.begin(), missing.end(), s.character) != missing.end())
            s.settled = QDeadlineTimer(kSpareSettle);
    }
}

void X11Keyboard::publishSpares(const std::vector<Mapping>& changing)
{
    std::vector<X11SpareKeyRecord::Entry> entries;
    for (const Spare& s : m_spares) {
        if (s.character != 0)
            entries.emplace_back(s.keycode, static_cast<std::uint32_t>(xkb_utf32_to_keysym(s.character)));
    }
    for (const Mapping& m : changing) {
        if (m.second != 0)
            entries.emplace_back(m.first, static_cast<std::uint32_t>(xkb_utf32_to_keysym(m.second)));
    }
    m_spareRecord->publish(entries);
}

int X11Keyboard::spareSettleRemaining(std::uint32_t keycode) const
{
    for (const Spare& s : m_spares) {
        if (s.keycode == keycode)
            return static_cast<int>(std::max<qint64>(0, s.settled.remainingTime()));
    }
    return 0;
}

void X11Keyboard::restoreSpares(bool reservedToo)
{
    std::vector<Mapping> changes;
    for (const Spare& s : m_spares) {
        if (reservedToo || !s.reserved)
            changes.emplace_back(s.keycode, 0);
    }
    if (changes.empty())
        return;
    changeMapping(changes);
    m_spares.erase(std::remove_if(m_spares.begin(),
                                  m_spares.end(),
                                  [reservedToo](const Spare& s) {
                                      return reservedToo || !s.reserved;
                                  }),
                   m_spares.end());
    publishSpares();
    XSync(m_session->display(), False);
}

void X11Keyboard::restoreLooseSpareKeys()
{
    restoreSpares(false);
}

void X11Keyboard::restoreSpareKeys()
{
    m_reserved.clear();
    restoreSpares(true);
}

void X11Keyboard::scheduleRestore()
{
    QTimer* timer = m_restoreTimer.get();
    QMetaObject::invokeMethod(timer, [timer] {
        timer->start();
    });
}
