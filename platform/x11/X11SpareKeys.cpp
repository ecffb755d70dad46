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
#include <xkbcommon/xkbcommon.h>

namespace {

using KeyboardPtr = std::unique_ptr<XkbDescRec, void (*)(XkbDescPtr)>;

void freeKeyboard(XkbDescPtr xkb)
{
    XkbFreeKeyboard(xkb, 0, True);
}

KeySym keysymOf(char32_t character)
{
    return character != 0 ? xkb_utf32_to_keysym(character) : NoSymbol;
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
    restoreAll();
}

SpareKeyPool::Millis X11SpareKeys::now()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void X11SpareKeys::keymapRead(std::vector<std::uint32_t> emptyKeycodes,
                              const std::function<bool(std::uint32_t keycode, std::uint32_t keysym)>& holds)
{
    m_emptyKeycodes = std::move(emptyKeycodes);
    std::vector<std::uint32_t> takenOver;
    for (const SpareKeyPool::Mapping& m : m_pool.spares()) {
        if (!holds(m.keycode, static_cast<std::uint32_t>(keysymOf(m.character))))
            takenOver.push_back(m.keycode);
    }
    if (takenOver.empty())
        return;
    m_pool.forget(takenOver);
    publish();
}

X11SpareKeys::SpareKey X11SpareKeys::spareKeyFor(char32_t character)
{
    if (keysymOf(character) == NoSymbol)
        return {};
    Display* display = m_session.display();
    SpareKeyPool::Placement placement;
    if (m_pool.holds(character)) {
        placement = m_pool.place(character, now());
    } else {
        // Another keyboard may have mapped a keycode that our copy of the keymap still shows empty: the
        // check on the server, the record and the mapping happen in one grab.
        XGrabServer(display);
        const std::vector<std::uint32_t> free = freeKeycodes(1);
        placement = m_pool.place(character, now(), free.empty() ? std::nullopt : std::optional(free.front()));
        if (placement.kind == SpareKeyPool::Placement::Kind::Map) {
            // Recorded before it is mapped, so that a keyboard killed in between leaves nothing
            // unrecorded; the previous character of a reused key stays recorded until the new one is on.
            publish({{placement.keycode, placement.previous}});
            changeMapping({{placement.keycode, character}});
        }
        XUngrabServer(display);
        if (placement.kind == SpareKeyPool::Placement::Kind::Map) {
            publish();
            XSync(display, False);
            m_pool.mapped(now());
        } else {
            XFlush(display);
        }
    }
    switch (placement.kind) {
    case SpareKeyPool::Placement::Kind::OnSpare:
        scheduleRestore();
        return {placement.keycode, static_cast<int>(std::max<SpareKeyPool::Millis>(0, placement.at - now()))};
    case SpareKeyPool::Placement::Kind::Map:
        m_toldNoKeycode = false;
        scheduleRestore();
        return {placement.keycode, static_cast<int>(SpareKeyPool::Settle)};
    case SpareKeyPool::Placement::Kind::Wait:
        return {0, static_cast<int>(std::max<SpareKeyPool::Millis>(1, placement.at - now()))};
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

void X11SpareKeys::typed(std::uint32_t keycode)
{
    m_pool.typed(keycode, now());
    scheduleRestore();
}

void X11SpareKeys::reserve(const std::u32string& wanted, bool byLayout)
{
    Display* display = m_session.display();
    const std::vector<SpareKeyPool::Mapping> before = m_pool.spares();
    XGrabServer(display);
    const std::vector<std::uint32_t> free = m_pool.missingCount(wanted) > 0
                                                ? freeKeycodes(std::numeric_limits<std::size_t>::max())
                                                : std::vector<std::uint32_t>{};
    const SpareKeyPool::Reservation reservation = m_pool.reserve(wanted, free, now());
    if (!reservation.changes.empty()) {
        // Recorded before they are mapped; the characters given back stay recorded until they are gone.
        std::vector<SpareKeyPool::Mapping> changing;
        for (const SpareKeyPool::Mapping& m : before) {
            if (std::any_of(reservation.changes.begin(), reservation.changes.end(), [&m](const auto& c) {
                    return c.keycode == m.keycode;
                }))
                changing.push_back(m);
        }
        publish(changing);
        changeMapping(reservation.changes);
    }
    XUngrabServer(display);
    if (!reservation.changes.empty()) {
        publish();
        XSync(display, False);
        m_pool.mapped(now());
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
    if (reservation.keycodes == 0) {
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

void X11SpareKeys::changeMapping(std::vector<SpareKeyPool::Mapping> changes)
{
    if (changes.empty())
        return;
    std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) {
        return a.keycode < b.keycode;
    });
    Display* display = m_session.display();
    // Through XKB, all keys in one request: clients get one notice and reload the keymap once, however
    // many keys change (every notice makes window managers grab their keys again). The keys between
    // ours in the request's range go back as the server has them.
    KeyboardPtr xkb(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd), freeKeyboard);
    bool prepared = xkb != nullptr;
    XkbMapChangesRec mapChanges{};
    for (std::size_t i = 0; prepared && i < changes.size(); ++i) {
        const auto keycode = static_cast<int>(changes[i].keycode);
        if (changes[i].character == 0) {
            prepared = XkbChangeTypesOfKey(xkb.get(), keycode, 0, XkbGroup1Mask, nullptr, &mapChanges) == Success;
            continue;
        }
        // Two levels with the same symbol: a held Shift does not change the character.
        int types[XkbNumKbdGroups] = {XkbTwoLevelIndex};
        prepared = XkbChangeTypesOfKey(xkb.get(), keycode, 1, XkbGroup1Mask, types, &mapChanges) == Success;
        KeySym* syms = prepared ? XkbResizeKeySyms(xkb.get(), keycode, 2) : nullptr;
        prepared = syms != nullptr;
        if (prepared)
            syms[0] = syms[1] = keysymOf(changes[i].character);
    }
    if (prepared) {
        mapChanges.changed = XkbKeySymsMask;
        mapChanges.first_key_sym = static_cast<KeyCode>(changes.front().keycode);
        mapChanges.num_key_syms = static_cast<unsigned char>(changes.back().keycode - changes.front().keycode + 1);
        if (XkbChangeMap(display, xkb.get(), &mapChanges))
            return;
    }
    // Without XKB: the core request, one for each run of consecutive keycodes.
    for (std::size_t first = 0; first < changes.size();) {
        std::size_t end = first + 1;
        while (end < changes.size() && changes[end].keycode == changes[end - 1].keycode + 1)
            ++end;
        std::vector<KeySym> syms;
        for (std::size_t i = first; i < end; ++i) {
            const KeySym sym = keysymOf(changes[i].character);
            syms.push_back(sym);
            syms.push_back(sym);
        }
        XChangeKeyboardMapping(
            display, static_cast<int>(changes[first].keycode), 2, syms.data(), static_cast<int>(end - first));
        first = end;
    }
}

void X11SpareKeys::restore(const std::vector<std::uint32_t>& keycodes)
{
    if (keycodes.empty())
        return;
    std::vector<SpareKeyPool::Mapping> changes;
    for (std::uint32_t keycode : keycodes)
        changes.push_back({keycode, 0});
    changeMapping(changes);
    publish();
    XSync(m_session.display(), False);
}

void X11SpareKeys::restoreDue()
{
    restore(m_pool.takeDue(now()));
    scheduleRestore();
}

void X11SpareKeys::restoreLoose()
{
    restore(m_pool.takeAll(false));
}

void X11SpareKeys::restoreAll()
{
    restore(m_pool.takeAll(true));
}

void X11SpareKeys::scheduleRestore()
{
    const std::optional<SpareKeyPool::Millis> due = m_pool.nextDue();
    const int ms = due ? static_cast<int>(std::max<SpareKeyPool::Millis>(0, *due - now())) : -1;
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
    for (const SpareKeyPool::Mapping& m : m_pool.spares())
        entries.emplace_back(m.keycode, static_cast<std::uint32_t>(keysymOf(m.character)));
    for (const SpareKeyPool::Mapping& m : changing) {
        if (m.character != 0)
            entries.emplace_back(m.keycode, static_cast<std::uint32_t>(keysymOf(m.character)));
    }
    m_record.publish(entries);
}
