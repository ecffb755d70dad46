// The watcher's wait and undoing against a stand-in keyboard on a connection of its own: it holds
// Shift_L (recorded as pressed), has a spare keycode mapped (listed in its record, whose selection it
// owns), and then ends: its connection closes while the watcher waits, had closed before the watcher
// began, or its process ends while the connection stays open (the watcher then undoes after the grace).
// Afterwards Shift_L is up, the spare keycode empty again and the record gone, while a key another client
// holds stays down.
//
// Then a keyboard (X11SpareKeyRecord) that ends leaving a spare keycode that programs may still read
// keystrokes on, programs played by windows of the test's own on connections of their own: the watcher
// keeps the keycode until each window is destroyed or has answered a ping sent after the end, pings only
// windows that list _NET_WM_PING, and a keyboard started meanwhile leaves the record alone. Last, keycodes
// with four XKB groups are restored in every group, and only while every group holds recorded symbols.
#include "platform/posix/PressedKeyRecord.h"
#include "platform/x11/KeyboardEndWatch.h"
#include "platform/x11/SpareKeyLeftovers.h"
#include "platform/x11/X11Session.h"
#include "platform/x11/X11SpareKeyRecord.h"

#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

enum class KeyboardEnd
{
    ConnectionClosesWhileWatched,
    ConnectionClosedBeforeWatching,
    ProcessEndsConnectionStays,
};

using DisplayPointer = std::unique_ptr<Display, int (*)(Display*)>;

DisplayPointer openDisplay()
{
    return DisplayPointer(XOpenDisplay(nullptr), XCloseDisplay);
}

KeySym firstSymbol(Display* display, int keycode)
{
    int perKeycode = 0;
    KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(keycode), 1, &perKeycode);
    const KeySym first = (syms && perKeycode > 0) ? syms[0] : NoSymbol;
    XFree(syms);
    return first;
}

bool isDown(Display* display, KeySym sym)
{
    const KeyCode keycode = XKeysymToKeycode(display, sym);
    char keys[32] = {};
    XQueryKeymap(display, keys);
    return keycode != 0 && (keys[keycode / 8] & (1 << (keycode % 8)));
}

bool hasProperty(Display* display, Atom property)
{
    int count = 0;
    Atom* properties = XListProperties(display, DefaultRootWindow(display), &count);
    const bool found = std::find(properties, properties + count, property) != properties + count;
    XFree(properties);
    return found;
}

// Every symbol on the keycode, of all its XKB groups and levels.
std::vector<KeySym> symbolsOn(Display* display, int keycode)
{
    std::vector<KeySym> symbols;
    XkbDescPtr xkb = XkbGetMap(display, XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb)
        return symbols;
    const KeySym* syms = XkbKeySymsPtr(xkb, keycode);
    for (int i = 0; i < XkbKeyNumSyms(xkb, keycode); ++i) {
        if (syms[i] != NoSymbol)
            symbols.push_back(syms[i]);
    }
    XkbFreeKeyboard(xkb, 0, True);
    return symbols;
}

// The highest keycode without a symbol in any group; 0 when there is none.
int freeKeycode(Display* display)
{
    int minKeycode = 0, maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    for (int keycode = maxKeycode; keycode >= minKeycode; --keycode) {
        if (symbolsOn(display, keycode).empty())
            return keycode;
    }
    return 0;
}

using Groups = std::vector<std::vector<KeySym>>;

// Puts the groups on the keycode through XKB, each with the key type of as many levels as it has
// symbols (one, two or four).
bool mapGroups(Display* display, int keycode, const Groups& groups)
{
    XkbDescPtr xkb = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!xkb)
        return false;
    int types[XkbNumKbdGroups] = {};
    int width = 1;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const int levels = static_cast<int>(groups[g].size());
        width = std::max(width, levels);
        types[g] = -1;
        for (int t = 0; t < xkb->map->num_types && types[g] < 0; ++t) {
            if (xkb->map->types[t].num_levels == levels)
                types[g] = t;
        }
        if (types[g] < 0) {
            XkbFreeKeyboard(xkb, 0, True);
            return false;
        }
    }
    XkbMapChangesRec changes{};
    bool done = XkbChangeTypesOfKey(xkb, keycode, static_cast<int>(groups.size()), XkbAllGroupsMask, types, &changes)
                == Success;
    KeySym* syms = done ? XkbResizeKeySyms(xkb, keycode, width * static_cast<int>(groups.size())) : nullptr;
    if (syms) {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            for (int l = 0; l < width; ++l)
                syms[g * width + l] = l < static_cast<int>(groups[g].size()) ? groups[g][l] : NoSymbol;
        }
        changes.changed = XkbKeySymsMask;
        changes.first_key_sym = static_cast<KeyCode>(keycode);
        changes.num_key_syms = 1;
        done = XkbChangeMap(display, xkb, &changes);
    }
    XkbFreeKeyboard(xkb, 0, True);
    XSync(display, False);
    return done && syms;
}

Atom readersOf(Display* display, Atom record)
{
    char* name = XGetAtomName(display, record);
    const std::string readers = SpareKeyLeftovers::readersName(name);
    XFree(name);
    return XInternAtom(display, readers.c_str(), False);
}

// How a program answers a ping: as it came, without the window (l[2..4] zeroed, as older clients do), or
// with another timestamp (an answer to the window manager's own ping).
enum class Answer
{
    AsSent,
    WindowLeftOut,
    OtherTimestamp,
};

// A program that may read keystrokes typed on the keyboard's spare keycodes: a top-level window on a
// connection of its own, listing _NET_WM_PING in WM_PROTOCOLS or not (as Tk and xterm do not). It selects
// no events: the StructureNotify selected on its window is the watcher's.
class ReaderProgram
{
public:
    explicit ReaderProgram(bool listsPing)
        : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 50, 50, 0, 0, 0);
        std::vector<Atom> protocols{XInternAtom(m_display, "WM_DELETE_WINDOW", False)};
        if (listsPing)
            protocols.push_back(XInternAtom(m_display, "_NET_WM_PING", False));
        XSetWMProtocols(m_display, m_window, protocols.data(), static_cast<int>(protocols.size()));
        XSync(m_display, False);
    }
    ~ReaderProgram()
    {
        close();
    }
    ReaderProgram(const ReaderProgram&) = delete;
    ReaderProgram& operator=(const ReaderProgram&) = delete;

    Window window() const
    {
        return m_window;
    }
    // Whether a ClientMessage has come to the window (and not been taken yet).
    bool hasMessage()
    {
        XSync(m_display, False);
        XEvent event;
        if (!m_message && XCheckTypedWindowEvent(m_display, m_window, ClientMessage, &event))
            m_message = event.xclient;
        return m_message.has_value();
    }
    std::optional<XClientMessageEvent> takeMessage()
    {
        hasMessage();
        return std::exchange(m_message, std::nullopt);
    }
    // Answers the ping to the root window, as the window manager standard says.
    void answer(XClientMessageEvent ping, Answer how)
    {
        const Window root = DefaultRootWindow(m_display);
        ping.window = root;
        if (how == Answer::WindowLeftOut)
            ping.data.l[2] = ping.data.l[3] = ping.data.l[4] = 0;
        if (how == Answer::OtherTimestamp)
            ping.data.l[1] -= 1000;
        XEvent event{};
        event.xclient = ping;
        XSendEvent(m_display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
        XSync(m_display, False);
    }
    // The program ends: its window is destroyed with its connection.
    void close()
    {
        if (m_display)
            XCloseDisplay(std::exchange(m_display, nullptr));
    }

private:
    Display* m_display = nullptr;
    Window m_window = None;
    std::optional<XClientMessageEvent> m_message;
};

// A keyboard whose spare keycode carries ŋ and Ŋ and that lists the readers, then ends in order while
// they may still read keystrokes on it: X11SpareKeyRecord leaves its record and readers to the watcher.
class EndingKeyboard
{
public:
    EndingKeyboard(Display* test, int spare, const std::vector<std::pair<std::uint64_t, bool>>& readers)
        : m_session(X11Session::open())
    {
        if (!m_session)
            return;
        m_record = std::make_unique<X11SpareKeyRecord>(*m_session);
        const auto keycode = static_cast<std::uint32_t>(spare);
        m_record->publish({{keycode, XK_eng}, {keycode, XK_ENG}});
        m_record->publishReaders(readers);
        KeySym eng[2] = {XK_eng, XK_ENG};
        XChangeKeyboardMapping(test, spare, 2, eng, 1);
        XSync(m_session->display(), False);
        XSync(test, False);
        m_atom = XInternAtom(test, m_record->name().constData(), False);
    }
    bool isValid() const
    {
        return m_record != nullptr;
    }
    Atom record() const
    {
        return m_atom;
    }
    void end()
    {
        m_record.reset();
        XSync(m_session->display(), False);
    }

private:
    std::shared_ptr<X11Session> m_session;
    std::unique_ptr<X11SpareKeyRecord> m_record;
    Atom m_atom = None;
};

// The watcher on a thread of its own and its own connection, for the keyboard of this record. Made before
// the programs that read, so that they go first: the wait for them has no time limit.
class WatcherRun
{
public:
    WatcherRun() = default;
    // Whether it runs.
    bool start(Atom record)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display || ::pipe2(m_life, O_CLOEXEC) != 0)
            return false;
        m_watch = std::make_unique<KeyboardEndWatch>(m_display, record, nullptr, m_life[0]);
        // The watch puts its error handler in front of the session's; the session's hands it the rest.
        X11Session::reclaimErrorHandler();
        m_thread = std::thread([this] {
            m_watch->waitForEnd(std::chrono::milliseconds(100));
            m_restored = m_watch->undo().restoredKeycodes;
            m_finished = true;
        });
        return true;
    }
    ~WatcherRun()
    {
        if (m_life[1] >= 0)
            ::close(m_life[1]);
        if (m_thread.joinable())
            m_thread.join();
        m_watch.reset();
        if (m_display)
            XCloseDisplay(m_display);
        if (m_life[0] >= 0)
            ::close(m_life[0]);
    }
    WatcherRun(const WatcherRun&) = delete;
    WatcherRun& operator=(const WatcherRun&) = delete;

    bool isFinished() const
    {
        return m_finished;
    }
    int restored() const
    {
        return m_restored;
    }

private:
    Display* m_display = nullptr;
    int m_life[2] = {-1, -1};
    std::unique_ptr<KeyboardEndWatch> m_watch;
    std::thread m_thread;
    std::atomic<bool> m_finished = false;
    std::atomic<int> m_restored = 0;
};

// Whether the watcher has taken over the record and watches the windows: then it waits for them.
bool isWaiting(Display* display, Atom record, const std::vector<Window>& windows)
{
    if (XGetSelectionOwner(display, record) == None)
        return false;
    for (const Window window : windows) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes) || !(attributes.all_event_masks & StructureNotifyMask))
            return false;
    }
    return true;
}

} // namespace

Q_DECLARE_METATYPE(KeyboardEnd)
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Groups)

class TestKeyboardEndWatch : public QObject
{
    Q_OBJECT

private slots:
    void undoesWhatTheKeyboardLeft_data();
    void undoesWhatTheKeyboardLeft();
    void restoresAtOnceWithoutReaders();
    void keepsKeycodeUntilWindowDestroyed_data();
    void keepsKeycodeUntilWindowDestroyed();
    void restoresAfterPingAnswer_data();
    void restoresAfterPingAnswer();
    void pingsOnlyProgramsThatListPing();
    void restoresEveryGroup_data();
    void restoresEveryGroup();
};

void TestKeyboardEndWatch::undoesWhatTheKeyboardLeft_data()
{
    QTest::addColumn<KeyboardEnd>("end");

    QTest::newRow("connection closes while watched") << KeyboardEnd::ConnectionClosesWhileWatched;
    QTest::newRow("connection closed before watching") << KeyboardEnd::ConnectionClosedBeforeWatching;
    QTest::newRow("process ends, connection stays") << KeyboardEnd::ProcessEndsConnectionStays;
}

void TestKeyboardEndWatch::undoesWhatTheKeyboardLeft()
{
    QFETCH(KeyboardEnd, end);

    const DisplayPointer test = openDisplay();
    QVERIFY(test);
    Display* display = test.get();
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    const KeyCode control = XKeysymToKeycode(display, XK_Control_R);
    QVERIFY(shift && control);

    // The stand-in keyboard: its record with one spare keycode mapped to ŋ, and Shift_L pressed.
    DisplayPointer keyboard = openDisplay();
    QVERIFY(keyboard);
    const QByteArray recordName = SpareKeyLeftovers::RecordPrefix + QByteArray("test_")
                                  + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const Atom record = XInternAtom(keyboard.get(), recordName.constData(), False);
    const Window owner = XCreateSimpleWindow(keyboard.get(), DefaultRootWindow(keyboard.get()), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(keyboard.get(), record, owner, CurrentTime);
    int minKeycode = 0, maxKeycode = 0;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    int spare = maxKeycode;
    while (spare > minKeycode && firstSymbol(display, spare) != NoSymbol)
        --spare;
    QVERIFY(spare > minKeycode);
    const long entry[2] = {spare, static_cast<long>(XK_eng)};
    XChangeProperty(keyboard.get(),
                    DefaultRootWindow(keyboard.get()),
                    record,
                    XA_CARDINAL,
                    32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(entry),
                    2);
    KeySym eng[2] = {XK_eng, XK_eng};
    XChangeKeyboardMapping(keyboard.get(), spare, 2, eng, 1);
    const std::unique_ptr<PressedKeyRecord> pressed = PressedKeyRecord::create();
    QVERIFY(pressed);
    pressed->setPressed(shift, true);
    XTestFakeKeyEvent(keyboard.get(), shift, True, CurrentTime);
    XSync(keyboard.get(), False);
    // Another client holds Control_R, as a user's key would be.
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    XSync(display, False);
    QVERIFY(isDown(display, XK_Shift_L) && isDown(display, XK_Control_R));
    QCOMPARE(firstSymbol(display, spare), KeySym(XK_eng));

    int life[2] = {-1, -1};
    QCOMPARE(::pipe2(life, O_CLOEXEC), 0);
    const DisplayPointer watcherDisplay = openDisplay();
    QVERIFY(watcherDisplay);
    KeyboardEndWatch watch(watcherDisplay.get(), record, PressedKeyRecord::open(::dup(pressed->descriptor())), life[0]);

    if (end == KeyboardEnd::ConnectionClosedBeforeWatching) {
        keyboard.reset();
        watch.waitForEnd(std::chrono::hours(1));
    } else {
        // Ended whatever happens below: a failed check closes the pipe, which ends the wait.
        struct Waiting
        {
            std::thread thread;
            int& lifeWrite;
            ~Waiting()
            {
                if (lifeWrite >= 0)
                    ::close(std::exchange(lifeWrite, -1));
                thread.join();
            }
        } waiting{std::thread([&watch] {
                      watch.waitForEnd(std::chrono::milliseconds(100));
                  }),
                  life[1]};
        // The watch starts by watching the owner window, which then takes our events (the watcher
        // selects StructureNotify on it): wait for it on the keyboard's side before ending.
        if (end == KeyboardEnd::ConnectionClosesWhileWatched) {
            QTRY_VERIFY([&] {
                XWindowAttributes attributes{};
                XGetWindowAttributes(keyboard.get(), owner, &attributes);
                return (attributes.all_event_masks & StructureNotifyMask) != 0;
            }());
            keyboard.reset();
        } else {
            ::close(std::exchange(life[1], -1));
        }
    }
    const KeyboardEndWatch::Undone undone = watch.undo();

    QVERIFY(!isDown(display, XK_Shift_L));
    QVERIFY(isDown(display, XK_Control_R));
    QCOMPARE(firstSymbol(display, spare), KeySym(NoSymbol));
    QVERIFY(!hasProperty(display, record));
    QCOMPARE(undone.releasedKeys, 1);
    QCOMPARE(undone.restoredKeycodes, 1);

    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XSync(display, False);
    if (life[1] >= 0)
        ::close(life[1]);
    ::close(life[0]);
}

void TestKeyboardEndWatch::restoresAtOnceWithoutReaders()
{
    const DisplayPointer test = openDisplay();
    QVERIFY(test);
    const int spare = freeKeycode(test.get());
    QVERIFY(spare != 0);
    EndingKeyboard keyboard(test.get(), spare, {});
    QVERIFY(keyboard.isValid());
    WatcherRun watcher;
    QVERIFY(watcher.start(keyboard.record()));

    keyboard.end();
    QTRY_VERIFY(watcher.isFinished());
    QVERIFY(symbolsOn(test.get(), spare).empty());
    QVERIFY(!hasProperty(test.get(), keyboard.record()));
    QCOMPARE(watcher.restored(), 1);
}

void TestKeyboardEndWatch::keepsKeycodeUntilWindowDestroyed_data()
{
    QTest::addColumn<bool>("keyboardStartsMeanwhile");

    QTest::newRow("window destroyed") << false;
    QTest::newRow("a keyboard starts meanwhile") << true;
}

void TestKeyboardEndWatch::keepsKeycodeUntilWindowDestroyed()
{
    QFETCH(bool, keyboardStartsMeanwhile);

    const DisplayPointer test = openDisplay();
    QVERIFY(test);
    Display* display = test.get();
    const int spare = freeKeycode(display);
    QVERIFY(spare != 0);
    WatcherRun watcher;
    // A window destroyed before the keyboard ends has nothing more to read: only the open one counts.
    ReaderProgram gone(false);
    ReaderProgram silent(false);
    EndingKeyboard keyboard(display, spare, {{gone.window(), false}, {silent.window(), false}});
    QVERIFY(keyboard.isValid());
    const Atom readers = readersOf(display, keyboard.record());
    QVERIFY(watcher.start(keyboard.record()));
    gone.close();

    keyboard.end();
    QTRY_VERIFY(isWaiting(display, keyboard.record(), {silent.window()}));
    QCOMPARE(symbolsOn(display, spare), (std::vector<KeySym>{XK_eng, XK_ENG}));
    QVERIFY(hasProperty(display, keyboard.record()) && hasProperty(display, readers));

    if (keyboardStartsMeanwhile) {
        const std::shared_ptr<X11Session> session = X11Session::open();
        QVERIFY(session);
        X11SpareKeyRecord next(*session);
        QCOMPARE(next.clearLeftovers(), 0);
        QVERIFY(!next.isEmptyOnServer(spare));
        QCOMPARE(symbolsOn(display, spare), (std::vector<KeySym>{XK_eng, XK_ENG}));
        QVERIFY(hasProperty(display, keyboard.record()) && hasProperty(display, readers));
    }

    silent.close();
    QTRY_VERIFY(watcher.isFinished());
    QVERIFY(symbolsOn(display, spare).empty());
    QVERIFY(!hasProperty(display, keyboard.record()));
    QVERIFY(!hasProperty(display, readers));
    QCOMPARE(XGetSelectionOwner(display, keyboard.record()), Window(None));
}

void TestKeyboardEndWatch::restoresAfterPingAnswer_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("counts");

    QTest::newRow("as sent") << Answer::AsSent << true;
    QTest::newRow("window left out") << Answer::WindowLeftOut << true;
    QTest::newRow("another timestamp") << Answer::OtherTimestamp << false;
}

void TestKeyboardEndWatch::restoresAfterPingAnswer()
{
    QFETCH(Answer, answer);
    QFETCH(bool, counts);

    const DisplayPointer test = openDisplay();
    QVERIFY(test);
    Display* display = test.get();
    const int spare = freeKeycode(display);
    QVERIFY(spare != 0);
    WatcherRun watcher;
    ReaderProgram program(true);
    EndingKeyboard keyboard(display, spare, {{program.window(), true}});
    QVERIFY(keyboard.isValid());
    QVERIFY(watcher.start(keyboard.record()));

    keyboard.end();
    QTRY_VERIFY(program.hasMessage());
    const std::optional<XClientMessageEvent> ping = program.takeMessage();
    QCOMPARE(ping->message_type, XInternAtom(display, "WM_PROTOCOLS", False));
    QCOMPARE(ping->format, 32);
    QCOMPARE(static_cast<Atom>(ping->data.l[0]), XInternAtom(display, "_NET_WM_PING", False));
    QVERIFY(ping->data.l[1] != CurrentTime);
    QCOMPARE(static_cast<Window>(ping->data.l[2]), program.window());
    QCOMPARE(symbolsOn(display, spare), (std::vector<KeySym>{XK_eng, XK_ENG}));

    program.answer(*ping, answer);
    if (!counts) {
        // Asked again, with a new timestamp, for want of an answer: the keycode has stayed.
        QTRY_VERIFY_WITH_TIMEOUT(program.hasMessage(), 10000);
        const std::optional<XClientMessageEvent> again = program.takeMessage();
        QVERIFY(again->data.l[1] != ping->data.l[1]);
        QVERIFY(!watcher.isFinished());
        QCOMPARE(symbolsOn(display, spare), (std::vector<KeySym>{XK_eng, XK_ENG}));
        program.answer(*again, Answer::AsSent);
    }
    QTRY_VERIFY(watcher.isFinished());
    QVERIFY(symbolsOn(display, spare).empty());
    QVERIFY(!hasProperty(display, keyboard.record()));
}

void TestKeyboardEndWatch::pingsOnlyProgramsThatListPing()
{
    const DisplayPointer test = openDisplay();
    QVERIFY(test);
    Display* display = test.get();
    const int spare = freeKeycode(display);
    QVERIFY(spare != 0);
    WatcherRun watcher;
    // Said to answer pings, but its WM_PROTOCOLS lacks _NET_WM_PING (an xterm would close on a ping).
    ReaderProgram terminal(false);
    ReaderProgram program(true);
    EndingKeyboard keyboard(display, spare, {{terminal.window(), true}, {program.window(), true}});
    QVERIFY(keyboard.isValid());
    QVERIFY(watcher.start(keyboard.record()));

    keyboard.end();
    QTRY_VERIFY(program.hasMessage());
    const std::optional<XClientMessageEvent> ping = program.takeMessage();
    // Pings go out in the order of the list: one to the terminal would have come before.
    QVERIFY(!terminal.hasMessage());
    program.answer(*ping, Answer::AsSent);
    QTRY_VERIFY(isWaiting(display, keyboard.record(), {terminal.window()}));
    QCOMPARE(symbolsOn(display, spare), (std::vector<KeySym>{XK_eng, XK_ENG}));

    terminal.close();
    QTRY_VERIFY(watcher.isFinished());
    QVERIFY(symbolsOn(display, spare).empty());
}

void TestKeyboardEndWatch::restoresEveryGroup_data()
{
    QTest::addColumn<Groups>("groups");
    QTest::addColumn<bool>("foreignSymbol");

    const Groups four{{XK_eng, XK_ENG, XK_oe, XK_OE},
                      {XK_kra, XK_kra, XK_tslash, XK_Tslash},
                      {XK_Cyrillic_zhe, XK_Cyrillic_ZHE, XK_Cyrillic_ze, XK_Cyrillic_ZE},
                      {XK_Greek_alpha, XK_Greek_ALPHA, XK_Greek_beta, XK_Greek_BETA}};
    QTest::newRow("four groups of four levels") << four << false;
    QTest::newRow("only the fourth group") << Groups{{NoSymbol}, {NoSymbol}, {NoSymbol}, {XK_Greek_omega}} << false;
    QTest::newRow("a symbol not recorded in group three") << four << true;
}

void TestKeyboardEndWatch::restoresEveryGroup()
{
    QFETCH(Groups, groups);
    QFETCH(bool, foreignSymbol);

    const DisplayPointer test = openDisplay();
    QVERIFY(test);
    Display* display = test.get();
    const int spare = freeKeycode(display);
    QVERIFY(spare != 0);
    // What an ended keyboard recorded: every symbol it put on the keycode.
    std::vector<long> entries;
    for (const auto& group : groups) {
        for (const KeySym sym : group) {
            if (sym != NoSymbol) {
                entries.push_back(spare);
                entries.push_back(static_cast<long>(sym));
            }
        }
    }
    // Something else (a keymap loaded since) has put a symbol of its own into group three.
    if (foreignSymbol)
        groups[2][3] = XK_Cyrillic_shcha;
    QVERIFY(mapGroups(display, spare, groups));
    const std::vector<KeySym> mapped = symbolsOn(display, spare);
    QCOMPARE(mapped.size(), entries.size() / 2);

    const QByteArray recordName = SpareKeyLeftovers::RecordPrefix + QByteArray("test_")
                                  + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    const Atom record = XInternAtom(display, recordName.constData(), False);
    XChangeProperty(display,
                    DefaultRootWindow(display),
                    record,
                    XA_CARDINAL,
                    32,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(entries.data()),
                    static_cast<int>(entries.size()));
    XSync(display, False);

    QCOMPARE(SpareKeyLeftovers::restore(display, 0, 0), foreignSymbol ? 0 : 1);
    QCOMPARE(symbolsOn(display, spare), foreignSymbol ? mapped : std::vector<KeySym>{});
    QVERIFY(!hasProperty(display, record));
    KeySym none[2] = {NoSymbol, NoSymbol};
    XChangeKeyboardMapping(display, spare, 2, none, 1);
    XSync(display, False);
}

QTEST_GUILESS_MAIN(TestKeyboardEndWatch)
#include "TestKeyboardEndWatch.moc"
