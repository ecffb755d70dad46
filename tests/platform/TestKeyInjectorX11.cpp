#include "platform/Platform.h"
#include "platform/VirtualKeys.h"

#include "KeyTargetProcess.h"
#include "KeyboardLayoutSwitch.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <memory>

namespace {

struct KeyLogEntry
{
    QString event;
    int keycode;
    int state;
    bool autorepeat;
    QString text;
};

QList<KeyLogEntry> keyLog(const KeyTargetProcess& target)
{
    QList<KeyLogEntry> entries;
    for (const QJsonObject& e : target.events()) {
        const QString type = e.value(QStringLiteral("event")).toString();
        if (type == QLatin1String("press") || type == QLatin1String("release"))
            entries.append({type,
                            e.value(QStringLiteral("keycode")).toInt(),
                            e.value(QStringLiteral("state")).toInt(),
                            e.value(QStringLiteral("autorepeat")).toBool(),
                            e.value(QStringLiteral("text")).toString()});
    }
    return entries;
}

// The X server's clock: the time stamp of a property change on a window of our own.
class ServerClock
{
public:
    explicit ServerClock(Display* display)
        : m_display(display)
        , m_window(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0))
    {
        XSelectInput(display, m_window, PropertyChangeMask);
    }
    ~ServerClock()
    {
        XDestroyWindow(m_display, m_window);
    }
    ServerClock(const ServerClock&) = delete;
    ServerClock& operator=(const ServerClock&) = delete;

    unsigned long now() const
    {
        const unsigned char nothing = 0;
        XChangeProperty(m_display, m_window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &nothing, 0);
        XEvent event;
        XWindowEvent(m_display, m_window, PropertyChangeMask, &event);
        return event.xproperty.time;
    }

private:
    Display* m_display;
    Window m_window;
};

// Counts the keymap changes the server announces (XKB map notices), from the moment it is made.
class KeymapChanges
{
public:
    KeymapChanges()
        : m_display(XOpenDisplay(nullptr))
    {
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        if (m_display && XkbQueryExtension(m_display, &opcode, &m_xkbEvent, &error, &major, &minor))
            XkbSelectEvents(m_display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
        XSync(m_display, False);
    }
    ~KeymapChanges()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    KeymapChanges(const KeymapChanges&) = delete;
    KeymapChanges& operator=(const KeymapChanges&) = delete;

    bool isOpen() const
    {
        return m_display && m_xkbEvent >= 0;
    }
    // The notices that have arrived so far (the connection synced first).
    int count()
    {
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != m_xkbEvent)
                continue;
            ++m_count;
            const auto& notice = reinterpret_cast<const XkbMapNotifyEvent&>(event);
            if (notice.xkb_type == XkbMapNotify && (notice.changed & XkbKeySymsMask))
                m_lastKeys = {notice.first_key_sym, notice.first_key_sym + notice.num_key_syms - 1};
        }
        return m_count;
    }
    // The first and last keycode the last notice of changed keys named.
    std::pair<int, int> lastKeys()
    {
        count();
        return m_lastKeys;
    }

private:
    Display* m_display;
    int m_xkbEvent = -1;
    int m_count = 0;
    std::pair<int, int> m_lastKeys{0, -1};
};

// The keycodes whose first level holds the keysym, asked of the server.
QList<int> keycodesWithSymbol(Display* display, KeySym sym)
{
    QList<int> keycodes;
    for (int kc = 8; kc < 256; ++kc) {
        int perKeycode = 0;
        KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(kc), 1, &perKeycode);
        // Any level: a spare keycode carries up to four characters.
        if (syms && std::find(syms, syms + perKeycode, sym) != syms + perKeycode)
            keycodes << kc;
        XFree(syms);
    }
    return keycodes;
}

} // namespace

class TestKeyInjectorX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typesKeysWithModifiers();
    void everyKeyIsReleased();
    void leftAltIsHeldOnlyAroundTheKey();
    void altGrOnGermanLayout();
    void charactersOnTheirOwnKey_data();
    void charactersOnTheirOwnKey();
    void charactersWithoutKey();
    void layoutCharactersStayMapped();
    void everyChangeNamesEverySpareKeycode();
    void altKeypadCodeEntry();
    void altCodeOfACharacterWithItsOwnKey();
    void releaseHeldKeys();
    void releaseAfterAHeldBackCharacter();
    void spareKeysOfAKilledKeyboard();
    void keysOfAKeyboardKilledInTheMiddle();

private:
    void key(std::uint8_t vk, bool up = false)
    {
        m_services.keyInjector->sendKeyEvent(vk, 0, up ? KeyEventFlag::KeyUp : KeyEventFlag::KeyDown, 0);
    }
    void tap(std::uint8_t vk)
    {
        key(vk);
        key(vk, true);
    }

    PlatformServices m_services;
    std::unique_ptr<KeyTargetProcess> m_target;
};

void TestKeyInjectorX11::initTestCase()
{
    m_services = createPlatformServices();
    QVERIFY(m_services.realDesktop);
}

void TestKeyInjectorX11::init()
{
    QVERIFY(setKeyboardLayout(QStringLiteral("us")));
    QTRY_VERIFY(!m_services.keyMap->keyForCharacter(U'ü'));
    m_target = std::make_unique<KeyTargetProcess>();
    QVERIFY2(m_target->start(), qPrintable(m_target->errorString()));
    QTRY_VERIFY(m_target->isActive());
}

void TestKeyInjectorX11::cleanup()
{
    m_services.keyInjector->releaseHeldKeys();
    m_target.reset();
}

void TestKeyInjectorX11::typesKeysWithModifiers()
{
    key(VirtualKey::Shift);
    tap('H');
    key(VirtualKey::Shift, true);
    for (char c : {'E', 'L', 'L', 'O'})
        tap(static_cast<std::uint8_t>(c));
    tap(VirtualKey::Space);
    tap('X');
    tap(VirtualKey::BackSpace);
    tap(VirtualKey::Tab);
    tap('1');
    tap(VirtualKey::Return);
    QTRY_COMPARE(m_target->text(), QStringLiteral("Hello \t1\n"));
}

void TestKeyInjectorX11::everyKeyIsReleased()
{
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const std::unique_ptr<Display, int (*)(Display*)> closer(display, XCloseDisplay);
    unsigned delay = 0, interval = 0;
    QVERIFY(XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &delay, &interval));
    const ServerClock clock(display);

    // Only key-downs: the injector releases each key itself, so nothing repeats.
    for (char c : {'A', 'B', 'C'})
        key(static_cast<std::uint8_t>(c));
    QTRY_COMPARE(m_target->text(), QStringLiteral("abc"));
    // A key left down would repeat once the server's auto-repeat delay has passed since its press.
    const unsigned long typedAt = clock.now();
    QTRY_VERIFY_WITH_TIMEOUT(clock.now() > typedAt + delay + 2 * interval, int(delay) + 10000);

    // A key the test holds down itself does repeat: the target logs repeats, and by the time it has
    // logged one, it has logged everything the server sent before.
    const int held = XKeysymToKeycode(display, XK_d);
    QVERIFY(held != 0);
    const auto heldKeyPresses = [&] {
        const QList<KeyLogEntry> log = keyLog(*m_target);
        return std::count_if(log.begin(), log.end(), [held](const KeyLogEntry& e) {
            return e.event == QLatin1String("press") && e.keycode == held;
        });
    };
    XTestFakeKeyEvent(display, static_cast<unsigned>(held), True, CurrentTime);
    XSync(display, False);
    QTRY_VERIFY_WITH_TIMEOUT(heldKeyPresses() >= 2, int(delay) + 10000);
    XTestFakeKeyEvent(display, static_cast<unsigned>(held), False, CurrentTime);
    XSync(display, False);

    QList<KeyLogEntry> log = keyLog(*m_target);
    const auto firstHeld = std::find_if(log.begin(), log.end(), [held](const KeyLogEntry& e) {
        return e.keycode == held;
    });
    log.erase(firstHeld, log.end());
    QCOMPARE(log.size(), 6);
    for (int i = 0; i < log.size(); i += 2) {
        QCOMPARE(log.at(i).event, QStringLiteral("press"));
        QCOMPARE(log.at(i + 1).event, QStringLiteral("release"));
        QCOMPARE(log.at(i + 1).keycode, log.at(i).keycode);
        QVERIFY(!log.at(i).autorepeat);
    }
    QVERIFY(m_services.keyInjector->heldKeys().empty());
}

void TestKeyInjectorX11::leftAltIsHeldOnlyAroundTheKey()
{
    key(VirtualKey::LeftAlt);
    QCOMPARE(m_services.keyInjector->heldKeys(), std::vector<std::uint8_t>{VirtualKey::LeftAlt});
    tap('F');
    tap('G');
    key(VirtualKey::LeftAlt, true);
    tap('H');
    // The edit types Alt+letter as the letter, as no shortcut takes it.
    QTRY_COMPARE(m_target->text(), QStringLiteral("fgh"));

    const int alt = static_cast<int>(m_services.keyMap->mapVirtualKey(VirtualKey::LeftAlt, 0) + 8);
    const int f = static_cast<int>(m_services.keyMap->mapVirtualKey('F', 0) + 8);
    const int g = static_cast<int>(m_services.keyMap->mapVirtualKey('G', 0) + 8);
    QStringList seen;
    for (const KeyLogEntry& e : keyLog(*m_target))
        seen << QStringLiteral("%1 %2%3").arg(e.event).arg(e.keycode).arg((e.state & Mod1Mask) ? QStringLiteral(" alt")
                                                                                               : QString());
    const QString press = QStringLiteral("press %1");
    const QString release = QStringLiteral("release %1");
    const QStringList expected{press.arg(alt),
                               press.arg(f) + QStringLiteral(" alt"),
                               release.arg(f) + QStringLiteral(" alt"),
                               release.arg(alt) + QStringLiteral(" alt"),
                               press.arg(alt),
                               press.arg(g) + QStringLiteral(" alt"),
                               release.arg(g) + QStringLiteral(" alt"),
                               release.arg(alt) + QStringLiteral(" alt")};
    QCOMPARE(seen.mid(0, expected.size()), expected);
    QVERIFY(m_services.keyInjector->heldKeys().empty());
}

void TestKeyInjectorX11::altGrOnGermanLayout()
{
    QVERIFY(setKeyboardLayout(QStringLiteral("de")));
    QTRY_COMPARE(m_services.keyMap->keyForCharacter(U'@'), (std::optional<CharacterKey>(CharacterKey{'Q', 6})));
    // As the key delivery types a character of shift state 6: right Alt (AltGr) around the key.
    key(VirtualKey::RightAlt);
    tap('Q');
    key(VirtualKey::RightAlt, true);
    // Control with left Alt act as AltGr, as on Windows.
    key(VirtualKey::Control);
    key(VirtualKey::LeftAlt);
    tap('E');
    key(VirtualKey::LeftAlt, true);
    key(VirtualKey::Control, true);
    // Shift + AltGr (state 7).
    key(VirtualKey::Shift);
    key(VirtualKey::RightAlt);
    tap('Y'); // '›' is on Shift+AltGr+Y of the German layout
    key(VirtualKey::RightAlt, true);
    key(VirtualKey::Shift, true);
    tap(0xBA); // ü
    QTRY_COMPARE(m_target->text(), QStringLiteral("@€›ü"));
}

// A character beyond Windows-1252 that the keymap has a key for is typed on that key, with the modifiers
// its level needs held by the caller: no spare keycode, no keymap change.
void TestKeyInjectorX11::charactersOnTheirOwnKey_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("shiftState");

    // clang-format off
    QTest::newRow("Polish l with stroke, AltGr") << "pl" << QString::fromUtf8("ł") << 6;
    QTest::newRow("Polish capital L with stroke, Shift+AltGr") << "pl" << QString::fromUtf8("Ł") << 7;
    QTest::newRow("Czech c with caron")          << "cz" << QString::fromUtf8("č") << 0;
    QTest::newRow("Hungarian o double acute")    << "hu" << QString::fromUtf8("ő") << 0;
    QTest::newRow("Russian zhe")                 << "ru" << QString::fromUtf8("ж") << 0;
    QTest::newRow("Russian capital zhe, Shift")  << "ru" << QString::fromUtf8("Ж") << 1;
    QTest::newRow("Greek lambda")                << "gr" << QString::fromUtf8("λ") << 0;
    // clang-format on
}

void TestKeyInjectorX11::charactersOnTheirOwnKey()
{
    QFETCH(QString, layout);
    QFETCH(QString, character);
    QFETCH(int, shiftState);
    const char32_t c = character.toUcs4().value(0);
    QVERIFY(setKeyboardLayout(layout));
    QTRY_VERIFY(m_services.keyMap->keyForCharacter(c).has_value());
    QCOMPARE(int(m_services.keyMap->keyForCharacter(c)->shiftState), shiftState);

    KeymapChanges changes;
    QVERIFY(changes.isOpen());
    QCOMPARE(m_services.keyInjector->prepareCharacter(c), 0);
    if (shiftState & 1)
        key(VirtualKey::Shift);
    if ((shiftState & 6) == 6)
        key(VirtualKey::RightAlt);
    QVERIFY(m_services.keyInjector->typeCharacter(c).ok());
    if ((shiftState & 6) == 6)
        key(VirtualKey::RightAlt, true);
    if (shiftState & 1)
        key(VirtualKey::Shift, true);
    tap(VirtualKey::Space);
    QTRY_COMPARE(m_target->text(), character + QLatin1Char(' '));
    QCOMPARE(changes.count(), 0);
}

void TestKeyInjectorX11::charactersWithoutKey()
{
    QVERIFY(!m_services.keyMap->keyForCharacter(U'€'));
    // Shift held does not change a character typed on a spare key.
    key(VirtualKey::Shift);
    QVERIFY(m_services.keyInjector->typeCharacter(U'€').ok());
    key(VirtualKey::Shift, true);
    QVERIFY(m_services.keyInjector->typeCharacter(U'ŧ').ok());
    QVERIFY(m_services.keyInjector->typeCharacter(U'€').ok());
    QVERIFY(m_services.keyInjector->typeCharacter(U'ü').ok());
    QVERIFY(m_services.keyInjector->typeCharacter(U'😀').ok());
    tap('A');
    QTRY_COMPARE(m_target->text(), QStringLiteral("€ŧ€ü😀a"));
    QVERIFY(!m_services.keyInjector->typeCharacter(0).ok());
    QVERIFY(!m_services.keyInjector->typeCharacter(0xD800).ok());

    // A spare key has no place in the key map while it is borrowed; it stays mapped while the keyboard
    // is shown (every keymap change costs clicks under a window manager), and is empty again once the
    // keyboard lets go of its keys (hidden, small mode) and the program has read what was typed on it.
    QVERIFY(!m_services.keyMap->keyForCharacter(U'€'));
    int spare = 0;
    for (const KeyLogEntry& e : keyLog(*m_target)) {
        if (e.event == QLatin1String("press") && e.text == QStringLiteral("€")) {
            spare = e.keycode;
            break;
        }
    }
    QVERIFY(spare > 0);
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    // XGetKeyboardMapping asks the server each time (the XKB client cache would keep the old map).
    const auto firstSymbol = [&] {
        int perKeycode = 0;
        KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(spare), 1, &perKeycode);
        const KeySym first = (syms && perKeycode > 0) ? syms[0] : NoSymbol;
        XFree(syms);
        return first;
    };
    QVERIFY(firstSymbol() != NoSymbol);
    m_services.keyInjector->releaseHeldKeys();
    QTRY_COMPARE_WITH_TIMEOUT(firstSymbol(), KeySym(NoSymbol), 5000);
    XCloseDisplay(display);
}

// The characters of a loaded layout that the keymap lacks are mapped together, all of them (more than the
// four keycodes left free for other characters), and stay mapped: typing them, and releasing every key as
// a hidden keyboard does, changes no keymap. They follow the keymap, and go when the list does.
void TestKeyInjectorX11::layoutCharactersStayMapped()
{
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const std::unique_ptr<Display, int (*)(Display*)> closer(display, XCloseDisplay);
    const QString layoutCharacters = QString::fromUtf8("aäłŧ€æđ");
    const QList<KeySym> missing{XK_adiaeresis, XK_lstroke, XK_tslash, XK_EuroSign, XK_ae, XK_dstroke};
    // Spare keycodes are those the keymap leaves empty (the same on the US and the Polish keymap); a
    // character may also be on a real key's AltGr level there.
    QSet<int> emptyKeycodes;
    for (int kc = 8; kc < 256; ++kc) {
        int perKeycode = 0;
        KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(kc), 1, &perKeycode);
        if (!syms || std::all_of(syms, syms + perKeycode, [](KeySym sym) {
                return sym == NoSymbol;
            }))
            emptyKeycodes << kc;
        XFree(syms);
    }
    const auto onSpares = [&](KeySym sym) {
        QList<int> spares = keycodesWithSymbol(display, sym);
        spares.removeIf([&emptyKeycodes](int kc) {
            return !emptyKeycodes.contains(kc);
        });
        return spares.size();
    };
    const auto mappedOnce = [&](KeySym sym) {
        return onSpares(sym) == 1;
    };

    // All in one keymap change: clients (the window manager among them) see as many notices as for the
    // spare key of a single character.
    KeymapChanges notices;
    QVERIFY(notices.isOpen());
    QVERIFY(m_services.keyInjector->prepareCharacter(U'ŋ') > 0);
    const int forOneKey = notices.count();
    QVERIFY(forOneKey > 0);
    m_services.keyInjector->releaseHeldKeys(); // gives that one back
    const int beforeLayout = notices.count();
    const QList<uint> codes = layoutCharacters.toUcs4();
    m_services.keyInjector->reserveCharacters(std::u32string(codes.begin(), codes.end()));
    for (KeySym sym : missing)
        QVERIFY2(mappedOnce(sym), qPrintable(QString::number(sym, 16)));
    QCOMPARE(keycodesWithSymbol(display, XK_a).size(), 1); // "a" has its key: nothing mapped for it
    QCOMPARE(notices.count() - beforeLayout, forOneKey);

    KeymapChanges changes;
    QVERIFY(changes.isOpen());
    for (uint c : codes)
        QVERIFY(m_services.keyInjector->typeCharacter(c).ok());
    QTRY_COMPARE(m_target->text(), QString::fromUtf8("aäłŧ€æđ"));
    m_services.keyInjector->releaseHeldKeys();
    QCOMPARE(changes.count(), 0);
    for (KeySym sym : missing)
        QVERIFY(mappedOnce(sym));

    // On a Polish keymap "ł" has a key: its spare key goes, the others are mapped again on the new keymap.
    QVERIFY(setKeyboardLayout(QStringLiteral("pl")));
    QTRY_VERIFY(m_services.keyMap->keyForCharacter(U'ł').has_value());
    const auto settledOnPolish = [&] {
        if (onSpares(XK_lstroke) != 0)
            return false;
        for (KeySym sym : missing) {
            const auto c = static_cast<char32_t>(xkb_keysym_to_utf32(sym));
            if (sym != XK_lstroke && !m_services.keyMap->keyForCharacter(c) && !mappedOnce(sym))
                return false;
        }
        return true;
    };
    QTRY_VERIFY(settledOnPolish());

    m_services.keyInjector->reserveCharacters({});
    QCOMPARE(onSpares(XK_tslash), 0);
    QCOMPARE(onSpares(XK_dstroke), 0);
}

// A keymap change names every spare keycode the keyboard holds, not only the one that changes: a program
// built on Xlib fetches the keys a notice names when it next looks a key up, and forgets a notice that
// arrives while that fetch waits for its reply (a busy Tk read a third group added to one keycode as the
// first group of that keycode); the fetch then brings every spare keycode as it is at that moment.
void TestKeyInjectorX11::everyChangeNamesEverySpareKeycode()
{
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const std::unique_ptr<Display, int (*)(Display*)> closer(display, XCloseDisplay);
    const QString layout = QString::fromUtf8("äöüß€µ");
    const QList<uint> codes = layout.toUcs4();
    m_services.keyInjector->reserveCharacters(std::u32string(codes.begin(), codes.end()));
    QList<int> spares;
    for (KeySym sym : {XK_adiaeresis, XK_odiaeresis, XK_udiaeresis, XK_ssharp, XK_EuroSign, XK_mu})
        spares += keycodesWithSymbol(display, sym);
    std::sort(spares.begin(), spares.end());
    QVERIFY2(spares.size() == 6 && spares.front() != spares.back(), "the layout's characters on several keycodes");

    KeymapChanges notices;
    QVERIFY(notices.isOpen());
    QVERIFY(m_services.keyInjector->prepareCharacter(U'ŋ') > 0);
    const QList<int> eng = keycodesWithSymbol(display, XK_eng);
    QCOMPARE(eng.size(), 1);
    const auto [first, last] = notices.lastKeys();
    QVERIFY2(first <= std::min(spares.front(), eng.front()) && last >= std::max(spares.back(), eng.front()),
             qPrintable(QStringLiteral("named %1..%2").arg(first).arg(last)));
    m_services.keyInjector->releaseHeldKeys();
}

void TestKeyInjectorX11::altKeypadCodeEntry()
{
    // The Windows way of entering a character by its code still works: Alt + 0 1 2 8 is the euro sign.
    key(VirtualKey::LeftAlt);
    for (int digit : {0, 1, 2, 8})
        tap(static_cast<std::uint8_t>(VirtualKey::Numpad0 + digit));
    key(VirtualKey::LeftAlt, true);
    tap(VirtualKey::Numpad0 + 7); // without Alt a keypad digit is a key (Num Lock is off: Home)
    tap('B');
    QTRY_COMPARE(m_target->text(), QStringLiteral("b€"));
}

// Alt + 6 5 is "A", which the keymap has: typed on its own key (with Shift), no spare keycode mapped.
void TestKeyInjectorX11::altCodeOfACharacterWithItsOwnKey()
{
    KeymapChanges changes;
    QVERIFY(changes.isOpen());
    key(VirtualKey::LeftAlt);
    for (int digit : {6, 5})
        tap(static_cast<std::uint8_t>(VirtualKey::Numpad0 + digit));
    key(VirtualKey::LeftAlt, true);
    tap('B');
    QTRY_COMPARE(m_target->text(), QStringLiteral("Ab"));
    QCOMPARE(changes.count(), 0);
}

void TestKeyInjectorX11::releaseHeldKeys()
{
    key(VirtualKey::Shift);
    key(VirtualKey::RightControl);
    key(VirtualKey::LeftAlt);
    QCOMPARE(m_services.keyInjector->heldKeys(),
             (std::vector<std::uint8_t>{VirtualKey::Shift, VirtualKey::RightControl, VirtualKey::LeftAlt}));
    m_services.keyInjector->releaseHeldKeys();
    QVERIFY(m_services.keyInjector->heldKeys().empty());

    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    QCOMPARE(int(state.mods), 0);
    XCloseDisplay(display);
    tap('A');
    QTRY_COMPARE(m_target->text(), QStringLiteral("a"));
}

// Shift down, Alt + 0 1 6 5 (the yen sign, which waits for its spare keycode), Alt up, Shift up: the
// releases wait behind the character. Letting go of every key then (the keyboard hidden) must let go of
// what the server has down, Shift among it, or the user's own typing stays shifted.
void TestKeyInjectorX11::releaseAfterAHeldBackCharacter()
{
    QVERIFY(!m_services.keyMap->keyForCharacter(U'¥'));
    key(VirtualKey::Shift);
    key(VirtualKey::LeftAlt);
    for (int digit : {0, 1, 6, 5})
        tap(static_cast<std::uint8_t>(VirtualKey::Numpad0 + digit));
    key(VirtualKey::LeftAlt, true);
    key(VirtualKey::Shift, true);
    QVERIFY(m_services.keyInjector->isHoldingBack());
    m_services.keyInjector->releaseHeldKeys();
    QVERIFY(!m_services.keyInjector->isHoldingBack());
    QVERIFY(m_services.keyInjector->heldKeys().empty());

    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const std::unique_ptr<Display, int (*)(Display*)> closer(display, XCloseDisplay);
    char keys[32] = {};
    XQueryKeymap(display, keys);
    for (int keycode = 8; keycode < 256; ++keycode)
        QVERIFY2(!(keys[keycode / 8] & (1 << (keycode % 8))), qPrintable(QString::number(keycode)));
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    QCOMPARE(int(state.mods), 0);
    tap('A');
    QTRY_VERIFY(m_target->text().endsWith(QLatin1Char('a')));
}

void TestKeyInjectorX11::spareKeysOfAKilledKeyboard()
{
    // No spare key of this program's keyboard in the way: the keyboards below take the same keycode.
    m_services.keyInjector->releaseHeldKeys();
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const std::unique_ptr<Display, int (*)(Display*)> closer(display, XCloseDisplay);
    // XGetKeyboardMapping asks the server each time (the XKB client cache would keep the old map).
    const auto firstSymbol = [display](int keycode) {
        int perKeycode = 0;
        KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(keycode), 1, &perKeycode);
        const KeySym first = (syms && perKeycode > 0) ? syms[0] : NoSymbol;
        XFree(syms);
        return first;
    };
    const auto keycodeOf = [&](KeySym sym) {
        for (int kc = 8; kc < 256; ++kc) {
            if (firstSymbol(kc) == sym)
                return kc;
        }
        return 0;
    };
    QCOMPARE(keycodeOf(XK_eng), 0);

    const auto topLevelWindows = [display] {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        QSet<Window> windows(children, children + count);
        XFree(children);
        return windows;
    };
    const QSet<Window> windowsBefore = topLevelWindows();

    QProcess holder;
    holder.start(QStringLiteral(ORVEX_SPARE_KEY_HOLDER_PATH), {QString::number(0x14B, 16)}); // ŋ
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(holder.canReadLine() || holder.state() == QProcess::NotRunning,
                              qPrintable(holder.readAllStandardError()),
                              15000);
    QCOMPARE(holder.readLine().trimmed(), QByteArray("ready"));
    const int spare = keycodeOf(XK_eng);
    QVERIFY(spare > 0);
    const QSet<Window> holderWindows = topLevelWindows() - windowsBefore;
    QVERIFY(!holderWindows.isEmpty());

    // A keyboard that starts while another runs leaves that one's keys alone.
    {
        const PlatformServices second = createPlatformServices();
        QVERIFY(second.realDesktop);
        QCOMPARE(firstSymbol(spare), KeySym(XK_eng));
    }
    QCOMPARE(firstSymbol(spare), KeySym(XK_eng));

    // Killed, the holder cannot restore its key. The server has seen its connection close once the
    // holder's windows are gone.
    const QByteArray recordPrefix = "_ORVEX_SPARE_KEYS_" + QByteArray::number(holder.processId()) + '_';
    holder.kill();
    QVERIFY(holder.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(!topLevelWindows().intersects(holderWindows), 10000);
    QCOMPARE(firstSymbol(spare), KeySym(XK_eng));

    // The next keyboard to start restores the key and takes it as a spare again.
    const PlatformServices third = createPlatformServices();
    QVERIFY(third.realDesktop);
    QCOMPARE(firstSymbol(spare), KeySym(NoSymbol));
    // The leftover's record goes with it.
    const auto holderRecords = [&] {
        int count = 0;
        Atom* properties = XListProperties(display, DefaultRootWindow(display), &count);
        int records = 0;
        for (int i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, properties[i]);
            if (name && QByteArray(name).startsWith(recordPrefix))
                ++records;
            XFree(name);
        }
        XFree(properties);
        return records;
    };
    QCOMPARE(holderRecords(), 0);
    QVERIFY(third.keyInjector->typeCharacter(U'ŧ').ok());
    QTRY_COMPARE(m_target->text(), QStringLiteral("ŧ"));
    int typedOn = 0;
    for (const KeyLogEntry& e : keyLog(*m_target)) {
        if (e.event == QLatin1String("press"))
            typedOn = e.keycode;
    }
    QCOMPARE(typedOn, spare);
}

// A keyboard killed between the press and the release of its keys (Shift and Control, as its modes hold
// them): its watcher releases them and restores its spare key. The holder and the watcher are copied into a folder of
// their own, where the holder finds the watcher beside itself as vexpad does in the build.
void TestKeyInjectorX11::keysOfAKeyboardKilledInTheMiddle()
{
    m_services.keyInjector->releaseHeldKeys();
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    const std::unique_ptr<Display, int (*)(Display*)> closer(display, XCloseDisplay);
    const auto keysDown = [display] {
        char keys[32] = {};
        XQueryKeymap(display, keys);
        QSet<int> down;
        for (int kc = 8; kc < 256; ++kc) {
            if (keys[kc / 8] & (1 << (kc % 8)))
                down << kc;
        }
        return down;
    };
    const int shift = XKeysymToKeycode(display, XK_Shift_L);
    const int control = XKeysymToKeycode(display, XK_Control_L);
    QCOMPARE(keysDown(), QSet<int>{});
    QCOMPARE(keycodesWithSymbol(display, XK_eng), QList<int>{});

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString holderPath = dir.filePath(QStringLiteral("orvex-spare-key-holder"));
    QVERIFY(QFile::copy(QStringLiteral(ORVEX_SPARE_KEY_HOLDER_PATH), holderPath));
    QVERIFY(QFile::copy(QStringLiteral(ORVEX_WATCHER_PATH), dir.filePath(QStringLiteral("vexpad-watcher"))));

    QProcess holder;
    holder.start(holderPath, {QString::number(0x14B, 16), QStringLiteral("watched")}); // ŋ
    QVERIFY(holder.waitForStarted());
    QTRY_VERIFY2_WITH_TIMEOUT(holder.canReadLine() || holder.state() == QProcess::NotRunning,
                              qPrintable(holder.readAllStandardError()),
                              15000);
    QVERIFY2(holder.readLine().trimmed() == "ready",
             qPrintable(QStringLiteral("exit code %1: %2")
                            .arg(holder.exitCode())
                            .arg(QString::fromLocal8Bit(holder.readAllStandardError()))));
    QTRY_COMPARE(keysDown(), (QSet<int>{shift, control}));
    QCOMPARE(keycodesWithSymbol(display, XK_eng).size(), 1);

    holder.kill();
    QVERIFY(holder.waitForFinished());
    QTRY_COMPARE_WITH_TIMEOUT(keysDown(), QSet<int>{}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(keycodesWithSymbol(display, XK_eng), QList<int>{}, 10000);
}

QTEST_MAIN(TestKeyInjectorX11)
#include "TestKeyInjectorX11.moc"
