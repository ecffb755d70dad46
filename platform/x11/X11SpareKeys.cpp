#include "platform/x11/X11SpareKeys.h"

#include "platform/PlatformLog.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11SpareKeyRecord.h"

#include <QString>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <xkbcommon/xkbcommon.h>

namespace {

using KeyboardPtr = std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)>;

// How often a character that waits for the program's answer asks again.
constexpr int kAskAgainMs = 5;
// How often places that are due to go back look again whether their program has read them.
constexpr int kRestoreAgainMs = 50;
// At the end, how long the program typed into gets to read the last keystrokes on spare keys.
constexpr SpareKeyPool::Millis kEndWaitMs = 1000;

void freeKeyboard(XkbDescPtr xkb)
{
    XkbFreeKeyboard(xkb, 0, True);
}

KeySym keysymOf(char32_t character)
{
    return character != 0 ? xkb_utf32_to_keysym(character) : NoSymbol;
}

X11SpareKeys::Symbols symbolsOf(const SpareKeyPool::Mapping& mapping, int levels)
{
    X11SpareKeys::Symbols symbols{};
    for (int l = 0; l < levels && l < SpareKeyPool::MaxLevels; ++l)
        symbols[static_cast<std::size_t>(l)] =
            static_cast<std::uint32_t>(keysymOf(mapping.characters[static_cast<std::size_t>(l)]));
    return symbols;
}

X11SpareKeys::Symbols symbolsOnServer(XkbDescPtr xkb, int keycode)
{
    X11SpareKeys::Symbols symbols{};
    if (XkbKeyNumGroups(xkb, keycode) == 0)
        return symbols;
    const int width = std::min<int>(XkbKeyGroupWidth(xkb, keycode, 0), SpareKeyPool::MaxLevels);
    for (int l = 0; l < width; ++l)
        symbols[static_cast<std::size_t>(l)] = static_cast<std::uint32_t>(XkbKeySymEntry(xkb, keycode, l, 0));
    return symbols;
}

// A character for the log: itself and its code point.
QString shown(char32_t character)
{
    return QStringLiteral("„%1“ (U+%2)")
        .arg(QString::fromUcs4(&character, 1),
             QString::number(static_cast<quint32>(character), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

QString listed(const std::u32string& characters)
{
    constexpr std::size_t kShown = 12;
    QStringList items;
    for (std::size_t i = 0; i < characters.size() && i < kShown; ++i)
        items << QString::fromUcs4(&characters[i], 1);
    if (characters.size() > kShown)
        items << QStringLiteral("…");
    return items.join(QLatin1Char(' '));
}

} // namespace

X11SpareKeys::X11SpareKeys(X11Session& session, X11SpareKeyRecord& record)
    : m_session(session)
    , m_record(record)
    , m_ping(session)
    , m_restoreTimer(std::make_unique<QTimer>())
{
    m_restoreTimer->setSingleShot(true);
    QObject::connect(m_restoreTimer.get(), &QTimer::timeout, m_restoreTimer.get(), [this] {
        std::lock_guard lock(m_session.mutex());
        restoreDue();
    });
}

X11SpareKeys::~X11SpareKeys()
{
    // The event loop has ended: the connection is read here. A program that reads a keystroke on a spare
    // keycode after the keycode has gone back types nothing, so it gets a moment to read the last ones.
    Display* display = m_session.display();
    const SpareKeyPool::Millis until = now() + kEndWaitMs;
    takeConfirmations();
    while (m_ping.isWaiting() && now() < until) {
        pollfd watch{ConnectionNumber(display), POLLIN, 0};
        if (!m_session.hasQueuedEvents())
            ::poll(&watch, 1, kAskAgainMs);
        // Answers reach handleEvent() through the session's event handler, or are read right here.
        m_session.setEventHandler([this](const _XEvent& event) {
            m_ping.handleEvent(event, now());
        });
        m_session.takeKeyboardChange();
        takeConfirmations();
    }
    m_session.setEventHandler(nullptr);
    m_pool.confirm(m_pool.lastMark());
    restore(m_pool.takeAll(true));
}

SpareKeyPool::Millis X11SpareKeys::now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void X11SpareKeys::keymapRead(std::vector<std::uint32_t> emptyKeycodes,
                              KeyType type,
                              const std::function<Symbols(std::uint32_t keycode)>& symbolsOfKeycode)
{
    m_emptyKeycodes = std::move(emptyKeycodes);
    std::vector<std::uint32_t> takenOver;
    for (const SpareKeyPool::Mapping& m : m_pool.spares()) {
        if (symbolsOfKeycode(m.keycode) != symbolsOf(m, m_pool.levels()))
            takenOver.push_back(m.keycode);
    }
    for (std::uint32_t keycode : takenOver)
        m_onServer.erase(keycode);
    if (!takenOver.empty()) {
        m_pool.forget(takenOver);
        publish();
    }
    m_type = type;
    m_pool.setLevels(type.levels);
}

int X11SpareKeys::waitMs() const
{
    const std::optional<SpareKeyPool::Millis> deadline = m_ping.nextDeadline();
    if (!deadline)
        return 1;
    return static_cast<int>(std::clamp<SpareKeyPool::Millis>(*deadline - now(), 1, kAskAgainMs));
}

void X11SpareKeys::takeConfirmations()
{
    const SpareKeyPool::Millis at = now();
    m_pool.confirm(m_ping.confirmedUpTo(at, m_pool.lastMark()));
    m_pool.confirmMappings(m_ping.confirmedUpTo(at, m_pool.lastMark(), X11FocusClientPing::Kind::KeymapChange));
}

X11SpareKeys::SpareKey X11SpareKeys::spareKeyFor(char32_t character)
{
    if (keysymOf(character) == NoSymbol)
        return {};
    takeConfirmations();
    Display* display = m_session.display();
    SpareKeyPool::Placement placement;
    if (m_pool.holds(character)) {
        placement = m_pool.place(character, now());
    } else {
        // Another keyboard may have mapped a keycode that our copy of the keymap still shows empty: the
        // check on the server, the record and the mapping happen in one grab.
        XGrabServer(display);
        std::optional<std::uint32_t> free;
        if (m_pool.needsFreeKeycode(character)) {
            const std::vector<std::uint32_t> keycodes = freeKeycodes(1);
            if (!keycodes.empty())
                free = keycodes.front();
        }
        placement = m_pool.place(character, now(), free);
        std::vector<std::uint32_t> leftOut;
        if (placement.kind == SpareKeyPool::Placement::Kind::Map) {
            // Recorded before it is mapped, so that a keyboard killed in between leaves nothing
            // unrecorded; the previous characters of the keycode stay recorded until the new ones are on.
            publish({placement.change});
            leftOut = changeMapping({placement.change});
        }
        XUngrabServer(display);
        if (placement.kind == SpareKeyPool::Placement::Kind::Map) {
            if (!leftOut.empty())
                m_pool.forget(leftOut);
            publish();
            XSync(display, False);
            m_ping.ask(m_pool.mapped(), X11FocusClientPing::Kind::KeymapChange, now());
            if (!leftOut.empty())
                return {0, 0, 1}; // another program took the keycode meanwhile: ask again
        } else {
            XFlush(display);
        }
    }
    const SpareKey key{placement.slot.keycode, placement.slot.level, 0};
    switch (placement.kind) {
    case SpareKeyPool::Placement::Kind::OnSpare:
        scheduleRestore();
        return placement.ready ? key : SpareKey{key.keycode, key.level, waitMs()};
    case SpareKeyPool::Placement::Kind::Map:
        m_toldNoKeycode = false;
        scheduleRestore();
        return {key.keycode, key.level, waitMs()};
    case SpareKeyPool::Placement::Kind::Wait:
        return {0, 0, waitMs()};
    case SpareKeyPool::Placement::Kind::NoKeycode:
        break;
    }
    if (!m_toldNoKeycode) {
        qCWarning(lcPlatform).noquote()
            << QStringLiteral("Die Tastaturbelegung hat keinen freien Tastencode: %1 und andere Zeichen ohne eigene "
                              "Taste können nicht getippt werden.")
                   .arg(shown(character));
        m_toldNoKeycode = true;
    }
    return {};
}

void X11SpareKeys::typed(const SpareKey& key, std::uint64_t window)
{
    // The key itself, Shift for the odd levels, the level-3 key for the upper two.
    const int presses = 1 + (key.level & 1) + (key.level >> 1 & 1);
    m_ping.ask(
        m_pool.typed({key.keycode, key.level}, now()), X11FocusClientPing::Kind::Keystroke, now(), window, presses);
    scheduleRestore();
}

void X11SpareKeys::handleEvent(const _XEvent& event)
{
    m_ping.handleEvent(event, now());
    takeConfirmations();
}

void X11SpareKeys::reserve(const std::u32string& wanted, bool byLayout)
{
    takeConfirmations();
    Display* display = m_session.display();
    XGrabServer(display);
    const std::vector<std::uint32_t> free = m_pool.missingCount(wanted) > 0
                                                ? freeKeycodes(std::numeric_limits<std::size_t>::max())
                                                : std::vector<std::uint32_t>{};
    const std::vector<SpareKeyPool::Mapping> before = m_pool.spares();
    const SpareKeyPool::Reservation reservation = m_pool.reserve(wanted, free, now());
    std::vector<std::uint32_t> leftOut;
    if (!reservation.changes.empty()) {
        // Recorded before they are mapped; the characters given back stay recorded until they are gone.
        publish(before);
        leftOut = changeMapping(reservation.changes);
    }
    XUngrabServer(display);
    if (!reservation.changes.empty()) {
        if (!leftOut.empty())
            m_pool.forget(leftOut);
        publish();
        XSync(display, False);
        m_ping.ask(m_pool.mapped(), X11FocusClientPing::Kind::KeymapChange, now());
    } else {
        XFlush(display);
    }
    if (byLayout)
        tellShortage(wanted, reservation);
    scheduleRestore();
}

void X11SpareKeys::tellShortage(const std::u32string& wanted, const SpareKeyPool::Reservation& reservation)
{
    if (reservation.onSpares >= reservation.wanted)
        return;
    std::u32string left;
    for (char32_t c : wanted) {
        if (!m_pool.holds(c) && left.find(c) == std::u32string::npos)
            left.push_back(c);
    }
    if (reservation.places == 0) {
        if (m_toldNoKeycode)
            return;
        qCWarning(lcPlatform).noquote()
            << QStringLiteral("Die Tastaturbelegung hat keinen freien Tastencode: die %1 Zeichen des Layouts, die "
                              "sie nicht hat (%2), können nicht getippt werden.")
                   .arg(reservation.wanted)
                   .arg(listed(left));
        m_toldNoKeycode = true;
        return;
    }
    const QString shortage =
        QStringLiteral("Die Tastaturbelegung hat freie Tastencodes für %1 der %2 Zeichen des Layouts, die sie "
                       "nicht hat; die übrigen (%3) kommen beim Tippen im Wechsel auf dieselben Tastencodes.")
            .arg(reservation.onSpares)
            .arg(reservation.wanted)
            .arg(listed(left));
    // The same layout loaded again, or the same style chosen again, has nothing new to tell.
    if (shortage == m_toldShortage)
        return;
    qCInfo(lcPlatform).noquote() << shortage;
    m_toldShortage = shortage;
}

std::vector<std::uint32_t> X11SpareKeys::freeKeycodes(std::size_t count)
{
    std::vector<std::uint32_t> free;
    for (std::uint32_t keycode : m_emptyKeycodes) {
        if (free.size() >= count)
            break;
        if (!m_pool.isSpare(keycode) && m_record.isEmptyOnServer(keycode))
            free.push_back(keycode);
    }
    return free;
}

std::vector<std::uint32_t> X11SpareKeys::changeMapping(const std::vector<SpareKeyPool::Mapping>& changes)
{
    std::vector<std::uint32_t> leftOut;
    if (changes.empty())
        return leftOut;
    Display* display = m_session.display();
    // The keymap as the server has it now, read within the caller's grab: nobody can change it between
    // this read and our change.
    KeyboardPtr xkb(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd), freeKeyboard);
    std::vector<SpareKeyPool::Mapping> applied;
    for (const SpareKeyPool::Mapping& change : changes) {
        const auto it = m_onServer.find(change.keycode);
        const Symbols ours = it != m_onServer.end() ? it->second : Symbols{};
        if (xkb
            && (change.keycode < xkb->min_key_code || change.keycode > xkb->max_key_code
                || symbolsOnServer(xkb.get(), static_cast<int>(change.keycode)) != ours)) {
            leftOut.push_back(change.keycode);
            m_onServer.erase(change.keycode);
            continue;
        }
        applied.push_back(change);
    }
    if (applied.empty())
        return leftOut;
    std::sort(applied.begin(), applied.end(), [](const auto& a, const auto& b) {
        return a.keycode < b.keycode;
    });
    for (const SpareKeyPool::Mapping& change : applied) {
        if (change.isEmpty())
            m_onServer.erase(change.keycode);
        else
            m_onServer[change.keycode] = symbolsOf(change, m_type.levels);
    }

    // Through XKB, all keys in one request: clients get one notice and reload the keymap once, however
    // many keys change (every notice makes window managers grab their keys again). The keys between
    // ours in the request's range go back as the server has them, read within the same grab.
    bool prepared = xkb != nullptr;
    XkbMapChangesRec mapChanges{};
    for (std::size_t i = 0; prepared && i < applied.size(); ++i) {
        const auto keycode = static_cast<int>(applied[i].keycode);
        if (applied[i].isEmpty()) {
            prepared = XkbChangeTypesOfKey(xkb.get(), keycode, 0, XkbGroup1Mask, nullptr, &mapChanges) == Success;
            continue;
        }
        int types[XkbNumKbdGroups] = {m_type.index};
        prepared = XkbChangeTypesOfKey(xkb.get(), keycode, 1, XkbGroup1Mask, types, &mapChanges) == Success;
        KeySym* syms = prepared ? XkbResizeKeySyms(xkb.get(), keycode, m_type.levels) : nullptr;
        prepared = syms != nullptr;
        const Symbols symbols = symbolsOf(applied[i], m_type.levels);
        for (int l = 0; prepared && l < m_type.levels; ++l)
            syms[l] = symbols[static_cast<std::size_t>(l)];
    }
    if (prepared) {
        mapChanges.changed = XkbKeySymsMask;
        mapChanges.first_key_sym = static_cast<KeyCode>(applied.front().keycode);
        mapChanges.num_key_syms = static_cast<unsigned char>(applied.back().keycode - applied.front().keycode + 1);
        if (XkbChangeMap(display, xkb.get(), &mapChanges))
            return leftOut;
    }
    // Without XKB: the core request, one for each keycode, with the plain and Shift levels.
    for (const SpareKeyPool::Mapping& change : applied) {
        KeySym syms[2] = {keysymOf(change.characters[0]), keysymOf(change.characters[1])};
        XChangeKeyboardMapping(display, static_cast<int>(change.keycode), 2, syms, 1);
    }
    return leftOut;
}

void X11SpareKeys::restore(const std::vector<SpareKeyPool::Mapping>& changes)
{
    if (changes.empty())
        return;
    Display* display = m_session.display();
    XGrabServer(display);
    const std::vector<std::uint32_t> leftOut = changeMapping(changes);
    XUngrabServer(display);
    if (!leftOut.empty())
        m_pool.forget(leftOut);
    publish();
    XSync(display, False);
    m_pool.mapped();
}

void X11SpareKeys::restoreDue()
{
    takeConfirmations();
    restore(m_pool.takeDue(now()));
    scheduleRestore();
}

void X11SpareKeys::restoreLoose()
{
    takeConfirmations();
    restore(m_pool.takeAll(false));
    scheduleRestore();
}

void X11SpareKeys::restoreAll()
{
    takeConfirmations();
    restore(m_pool.takeAll(true));
    scheduleRestore();
}

void X11SpareKeys::scheduleRestore()
{
    const SpareKeyPool::Millis at = now();
    const std::optional<SpareKeyPool::Millis> due = m_pool.nextDue();
    int ms = -1;
    if (due) {
        ms = static_cast<int>(std::max<SpareKeyPool::Millis>(0, *due - at));
        // Due already but not read yet by its program: looked at again until it is.
        if (ms == 0)
            ms = kRestoreAgainMs;
    }
    QTimer* timer = m_restoreTimer.get();
    // Callers may be on another thread than the timer's.
    QMetaObject::invokeMethod(timer, [timer, ms] {
        if (ms < 0)
            timer->stop();
        else
            timer->start(ms);
    });
}

void X11SpareKeys::publish(const std::vector<SpareKeyPool::Mapping>& changing)
{
    std::vector<X11SpareKeyRecord::Entry> entries;
    const auto add = [&entries, this](const SpareKeyPool::Mapping& m) {
        for (int l = 0; l < m_pool.levels(); ++l) {
            const char32_t c = m.characters[static_cast<std::size_t>(l)];
            if (c != 0)
                entries.emplace_back(m.keycode, static_cast<std::uint32_t>(keysymOf(c)));
        }
    };
    for (const SpareKeyPool::Mapping& m : m_pool.spares())
        add(m);
    for (const SpareKeyPool::Mapping& m : changing)
        add(m);
    // What the server holds now stays recorded until the change is on.
    for (const SpareKeyPool::Mapping& m : changing) {
        const auto it = m_onServer.find(m.keycode);
        if (it == m_onServer.end())
            continue;
        for (std::uint32_t keysym : it->second) {
            if (keysym != NoSymbol)
                entries.emplace_back(m.keycode, keysym);
        }
    }
    m_record.publish(entries);
}
