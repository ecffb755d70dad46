#include "platform/x11/X11SpareKeys.h"

#include "platform/PlatformLog.h"
#include "platform/ShownCharacter.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11SpareKeyRecord.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <limits>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <xkbcommon/xkbcommon.h>

// After the X headers, whose macros it needs and Qt must not see.
#include "platform/x11/XkbKeySymbols.h"

namespace {

using KeyboardPtr = std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)>;

// At the end, how long the programs that answer pings get to read the last keystrokes on spare keys;
// what they have not read then stays for the watcher.
constexpr std::int64_t kEndWaitMs = 1000;
// How long a waiting character sleeps when nothing but an answer can move it on (the progress handler
// wakes it sooner).
constexpr int kAnswerWaitMs = 1000;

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
    for (int g = 0; g < mapping.groupCount(); ++g) {
        for (int l = 0; l < levels && l < SpareKeyPool::MaxLevels; ++l)
            symbols[static_cast<std::size_t>(g)][static_cast<std::size_t>(l)] =
                static_cast<std::uint32_t>(keysymOf(mapping.at(g, l)));
    }
    return symbols;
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
{}

X11SpareKeys::~X11SpareKeys()
{
    // The event loop has ended: the connection is read here. A program that reads a keystroke on a spare
    // keycode after the keycode has changed types something else, or nothing: programs that answer get a
    // moment to read the last ones, and what is still unread then stays mapped for the watcher.
    Display* display = m_session.display();
    m_progress = nullptr;
    const std::int64_t until = now() + kEndWaitMs;
    m_session.setEventHandler([this](const _XEvent& event) {
        m_ping.handleEvent(event, now());
    });
    takeConfirmations();
    const auto waitsForAnswer = [this] {
        const std::vector<SpareKeyPool::Reader> readers = m_pool.unreadBy();
        return std::any_of(readers.begin(), readers.end(), [this](SpareKeyPool::Reader r) {
            return m_ping.answers(r);
        });
    };
    while (waitsForAnswer() && now() < until) {
        pollfd watch{ConnectionNumber(display), POLLIN, 0};
        if (!m_session.hasQueuedEvents())
            ::poll(&watch, 1, static_cast<int>(std::max<std::int64_t>(1, until - now())));
        m_session.takeKeyboardChange();
        takeConfirmations();
    }
    m_session.setEventHandler(nullptr);
    restore(m_pool.takeAll(true));
}

std::int64_t X11SpareKeys::now()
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

void X11SpareKeys::confirmFor(SpareKeyPool::Reader reader)
{
    m_pool.confirm(reader, m_ping.handled(reader));
    m_pool.confirmMappings(reader, m_ping.mappingsTaken(reader, now()));
}

void X11SpareKeys::takeConfirmations()
{
    m_ping.sendDue(now());
    for (SpareKeyPool::Reader gone : m_ping.takeGone())
        m_pool.readerGone(gone);
    for (SpareKeyPool::Reader reader : m_pool.unreadBy())
        confirmFor(reader);
    if (m_pool.awaitsConfirmation())
        restore(m_pool.takeReturned());
    // The watcher learns whom the spare keys wait for, should the keyboard end before they have read.
    std::vector<std::pair<std::uint64_t, bool>> readers;
    for (SpareKeyPool::Reader reader : m_pool.unreadBy())
        readers.emplace_back(reader, m_ping.answers(reader));
    std::sort(readers.begin(), readers.end());
    if (readers != m_publishedReaders) {
        m_record.publishReaders(readers);
        m_publishedReaders = std::move(readers);
    }
}

int X11SpareKeys::waitMs() const
{
    const std::int64_t at = now();
    std::int64_t until = at + kAnswerWaitMs;
    if (const std::optional<std::int64_t> deadline = m_ping.nextDeadline(at))
        until = std::min(until, *deadline);
    for (const auto& [character, since] : m_waitingSince)
        until = std::min(until, since + GiveUpAfterMs);
    return static_cast<int>(std::clamp<std::int64_t>(until - at, 1, kAnswerWaitMs));
}

X11SpareKeys::SpareKey X11SpareKeys::waiting(char32_t character, SpareKey key)
{
    const std::int64_t since = m_waitingSince.try_emplace(character, now()).first->second;
    if (now() >= since + GiveUpAfterMs)
        return refuse(character,
                      QStringLiteral("das Programm, in das getippt wird, hat %1 s lang nicht gelesen, was zuvor auf "
                                     "den Ersatztasten getippt wurde")
                          .arg(GiveUpAfterMs / 1000));
    key.waitMs = waitMs();
    return key;
}

X11SpareKeys::SpareKey X11SpareKeys::refuse(char32_t character, const QString& why)
{
    m_waitingSince.erase(character);
    qCWarning(lcPlatform).noquote()
        << QStringLiteral("%1 wurde nicht getippt: %2.").arg(shownCharacter(character), why);
    return {};
}

X11SpareKeys::SpareKey X11SpareKeys::spareKeyFor(char32_t character, std::uint64_t window)
{
    if (keysymOf(character) == NoSymbol)
        return {};
    takeConfirmations();
    const SpareKeyPool::Reader target = m_ping.clientOf(window);
    confirmFor(target);
    Display* display = m_session.display();
    SpareKeyPool::Placement placement;
    if (m_pool.holds(character)) {
        placement = m_pool.place(character, target);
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
        placement = m_pool.place(character, target, free);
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
            const SpareKeyPool::Mark mark = m_pool.mapped();
            m_ping.changed(mark, now());
            m_ping.ask(target, mark, now());
            // Another program took the keycode meanwhile: the character is placed again.
            if (!leftOut.empty())
                return waiting(character, {});
        } else {
            XFlush(display);
        }
    }
    const SpareKey key{placement.slot.keycode, placement.slot.group, placement.slot.level, 0};
    switch (placement.kind) {
    case SpareKeyPool::Placement::Kind::OnSpare:
        if (placement.ready) {
            m_waitingSince.erase(character);
            return key;
        }
        m_ping.ask(target, placement.awaited, now());
        return waiting(character, key);
    case SpareKeyPool::Placement::Kind::Map:
        m_toldNoKeycode = false;
        return waiting(character, key);
    case SpareKeyPool::Placement::Kind::Wait: {
        // A place frees up only when a program that holds one can say that it has read it: those that
        // cannot be asked never can while they run, and typing over their places would change what they
        // read.
        const bool canWait =
            std::any_of(placement.waitingFor.begin(), placement.waitingFor.end(), [this](SpareKeyPool::Reader reader) {
                return m_ping.answers(reader);
            });
        if (!canWait)
            return refuse(character,
                          QStringLiteral("jede Ersatztaste trägt Zeichen, die ein Programm noch lesen könnte, das "
                                         "nicht gefragt werden kann"));
        return waiting(character, {});
    }
    case SpareKeyPool::Placement::Kind::NoKeycode:
        break;
    }
    m_waitingSince.erase(character);
    if (!m_toldNoKeycode) {
        qCWarning(lcPlatform).noquote()
            << QStringLiteral("Die Tastaturbelegung hat keinen freien Tastencode: %1 und andere Zeichen ohne eigene "
                              "Taste können nicht getippt werden.")
                   .arg(shownCharacter(character));
        m_toldNoKeycode = true;
    }
    return {};
}

void X11SpareKeys::typed(const SpareKey& key, std::uint64_t window)
{
    const SpareKeyPool::Reader reader = m_ping.clientOf(window);
    const SpareKeyPool::Mark mark = m_pool.typed({key.keycode, key.group, key.level}, reader);
    m_ping.ask(reader, mark, now());
    takeConfirmations();
}

void X11SpareKeys::handleEvent(const _XEvent& event)
{
    m_ping.handleEvent(event, now());
    takeConfirmations();
    if (m_progress)
        m_progress();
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
    const SpareKeyPool::Reservation reservation = m_pool.reserve(wanted, free);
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
        m_ping.changed(m_pool.mapped(), now());
    } else {
        XFlush(display);
    }
    if (byLayout)
        tellShortage(wanted, reservation);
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
    // this read and our change. With the key actions: changing the number of groups of a key looks at
    // them (and Xlib reads them without a check).
    KeyboardPtr xkb(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask, XkbUseCoreKbd),
                    freeKeyboard);
    std::vector<SpareKeyPool::Mapping> applied;
    for (const SpareKeyPool::Mapping& change : changes) {
        const auto it = m_onServer.find(change.keycode);
        const Symbols ours = it != m_onServer.end() ? it->second : Symbols{};
        if (xkb
            && (change.keycode < xkb->min_key_code || change.keycode > xkb->max_key_code
                || xkbKeySymbols(xkb.get(), static_cast<int>(change.keycode)) != ours)) {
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
    // many keys change (every notice makes window managers grab their keys again). Each group of a spare
    // keycode has the spare key type; the keys between ours in the request's range go back as the server
    // has them, read within the same grab.
    bool prepared = xkb != nullptr;
    XkbMapChangesRec mapChanges{};
    for (std::size_t i = 0; prepared && i < applied.size(); ++i) {
        const auto keycode = static_cast<int>(applied[i].keycode);
        const int groups = applied[i].groupCount();
        if (groups == 0) {
            prepared = XkbChangeTypesOfKey(xkb.get(), keycode, 0, XkbGroup1Mask, nullptr, &mapChanges) == Success;
            continue;
        }
        int types[XkbNumKbdGroups] = {m_type.index, m_type.index, m_type.index, m_type.index};
        prepared = XkbChangeTypesOfKey(xkb.get(), keycode, groups, XkbAllGroupsMask, types, &mapChanges) == Success;
        KeySym* syms = prepared ? XkbResizeKeySyms(xkb.get(), keycode, groups * m_type.levels) : nullptr;
        prepared = syms != nullptr;
        const Symbols symbols = symbolsOf(applied[i], m_type.levels);
        for (int g = 0; prepared && g < groups; ++g) {
            for (int l = 0; l < m_type.levels; ++l)
                syms[g * m_type.levels + l] = symbols[static_cast<std::size_t>(g)][static_cast<std::size_t>(l)];
        }
    }
    if (prepared) {
        // The change names every spare keycode we hold, not only those that change. A program built on Xlib
        // fetches the keys a notice names when it next looks a key up, and forgets a notice that arrives
        // while that fetch waits for its reply; the fetch then brings every spare keycode as it is at that
        // moment, so no later change to one of them is missed.
        std::uint32_t first = applied.front().keycode;
        std::uint32_t last = applied.back().keycode;
        for (const auto& [keycode, symbols] : m_onServer) {
            first = std::min(first, keycode);
            last = std::max(last, keycode);
        }
        mapChanges.changed = XkbKeySymsMask;
        mapChanges.first_key_sym = static_cast<KeyCode>(first);
        mapChanges.num_key_syms = static_cast<unsigned char>(last - first + 1);
        if (XkbChangeMap(display, xkb.get(), &mapChanges))
            return leftOut;
    }
    // Without XKB: the core request, one for each keycode, with the plain and Shift levels of the first
    // group (the others cannot be had without XKB).
    for (const SpareKeyPool::Mapping& change : applied) {
        KeySym syms[2] = {keysymOf(change.at(0, 0)), keysymOf(change.at(0, 1))};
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
    m_ping.changed(m_pool.mapped(), now());
}

void X11SpareKeys::restoreLoose()
{
    takeConfirmations();
    restore(m_pool.takeAll(false));
}

void X11SpareKeys::publish(const std::vector<SpareKeyPool::Mapping>& changing)
{
    std::vector<X11SpareKeyRecord::Entry> entries;
    const auto add = [&entries](std::uint32_t keycode, const Symbols& symbols) {
        for (const auto& group : symbols) {
            for (std::uint32_t keysym : group) {
                if (keysym != NoSymbol)
                    entries.emplace_back(keycode, keysym);
            }
        }
    };
    for (const SpareKeyPool::Mapping& m : m_pool.spares())
        add(m.keycode, symbolsOf(m, m_pool.levels()));
    for (const SpareKeyPool::Mapping& m : changing)
        add(m.keycode, symbolsOf(m, m_pool.levels()));
    // What the server holds now stays recorded until the change is on.
    for (const SpareKeyPool::Mapping& m : changing) {
        const auto it = m_onServer.find(m.keycode);
        if (it != m_onServer.end())
            add(m.keycode, it->second);
    }
    m_record.publish(entries);
}
