// The watcher's wait and undoing against a stand-in keyboard on a connection of its own: it holds
// Shift_L (recorded as pressed), has a spare keycode mapped (listed in its record, whose selection it
// owns), and then ends: its connection closes while the watcher waits, had closed before the watcher
// began, or its process ends while the connection stays open (the watcher then undoes after the grace).
// Afterwards Shift_L is up, the spare keycode empty again and the record gone, while a key another client
// holds stays down.
#include "platform/posix/PressedKeyRecord.h"
#include "platform/x11/KeyboardEndWatch.h"
#include "platform/x11/SpareKeyLeftovers.h"

#include <QRandomGenerator>
#include <QTest>

#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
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

} // namespace

Q_DECLARE_METATYPE(KeyboardEnd)

class TestKeyboardEndWatch : public QObject
{
    Q_OBJECT

private slots:
    void undoesWhatTheKeyboardLeft_data();
    void undoesWhatTheKeyboardLeft();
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

QTEST_GUILESS_MAIN(TestKeyboardEndWatch)
#include "TestKeyboardEndWatch.moc"
