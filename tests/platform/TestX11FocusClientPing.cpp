// Whether the program that keystrokes went to has handled them, asked of real programs on a real X server:
// a Qt window (Qt answers to StructureNotify on the root), a program that answers as the window manager
// standard says (SubstructureNotify), one that lists no ping (Tk, xterm) and one that lists it but hangs.
// Time is handed in by the test, so the answer is told apart from the fallback deadlines.
#include "platform/x11/X11FocusClientPing.h"
#include "platform/x11/X11Session.h"

#include <QTest>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Kind = X11FocusClientPing::Kind;
using Millis = X11FocusClientPing::Millis;

enum class Program
{
    QtWindow,       // this test's own Qt window, answered by Qt's event loop
    StandardAnswer, // answers to SubstructureNotify | SubstructureRedirect, as GTK does
    ListsNoPing,    // WM_PROTOCOLS without _NET_WM_PING
    Hangs,          // lists _NET_WM_PING, never reads its events
    NoFocusWindow,  // keystrokes that went to no window
};

// A program of our own on its own connection: a top-level window and the protocols it lists.
class OtherProgram
{
public:
    OtherProgram(bool listsPing)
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
    ~OtherProgram()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    Window window() const
    {
        return m_window;
    }
    // Answers the pings that came, as the window manager standard asks.
    void answerPings()
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != ClientMessage)
                continue;
            const Window root = DefaultRootWindow(m_display);
            event.xclient.window = root;
            XSendEvent(m_display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
        }
        XFlush(m_display);
    }

private:
    Display* m_display = nullptr;
    Window m_window = None;
};

} // namespace

Q_DECLARE_METATYPE(Program)
Q_DECLARE_METATYPE(Kind)

class TestX11FocusClientPing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_session = X11Session::open();
        QVERIFY(m_session);
    }

    void handledOnAnswerOrAfterItsDeadline_data()
    {
        QTest::addColumn<Program>("program");
        QTest::addColumn<Kind>("kind");
        // 0: confirmed by the program's answer; otherwise the time after which it counts as handled.
        QTest::addColumn<Millis>("deadline");
        // clang-format off
        QTest::newRow("Qt, keystroke")             << Program::QtWindow       << Kind::Keystroke    << Millis(0);
        QTest::newRow("Qt, keymap change")         << Program::QtWindow       << Kind::KeymapChange << Millis(0);
        QTest::newRow("standard answer")           << Program::StandardAnswer << Kind::Keystroke    << Millis(0);
        QTest::newRow("lists no ping, keystroke")  << Program::ListsNoPing    << Kind::Keystroke
                                                   << X11FocusClientPing::ReadWithoutAnswer;
        QTest::newRow("lists no ping, keymap")     << Program::ListsNoPing    << Kind::KeymapChange
                                                   << X11FocusClientPing::SettleWithoutAnswer;
        QTest::newRow("hangs")                     << Program::Hangs          << Kind::Keystroke
                                                   << X11FocusClientPing::AnswerWithin;
        QTest::newRow("no focus window")           << Program::NoFocusWindow  << Kind::Keystroke
                                                   << X11FocusClientPing::ReadWithoutAnswer;
        // clang-format on
    }

    void handledOnAnswerOrAfterItsDeadline()
    {
        QFETCH(Program, program);
        QFETCH(Kind, kind);
        QFETCH(Millis, deadline);

        QWindow qtWindow;
        std::unique_ptr<OtherProgram> other;
        std::uint64_t window = 0;
        switch (program) {
        case Program::QtWindow:
            qtWindow.resize(50, 50);
            qtWindow.show();
            QVERIFY(QTest::qWaitForWindowExposed(&qtWindow));
            window = qtWindow.winId();
            break;
        case Program::StandardAnswer:
        case Program::ListsNoPing:
        case Program::Hangs:
            other = std::make_unique<OtherProgram>(program != Program::ListsNoPing);
            QVERIFY(other->window() != None);
            window = other->window();
            break;
        case Program::NoFocusWindow:
            XSetInputFocus(m_session->display(), None, RevertToNone, CurrentTime);
            XSync(m_session->display(), False);
            break;
        }

        std::lock_guard lock(m_session->mutex());
        X11FocusClientPing ping(*m_session);
        m_session->setEventHandler([&ping](const _XEvent& event) {
            ping.handleEvent(event, kAskedAt);
        });
        constexpr X11FocusClientPing::Mark mark = 7;
        ping.ask(mark, kind, kAskedAt, window);
        QVERIFY(ping.isWaiting());

        if (deadline == 0) {
            // Answered while no time has passed on the test's clock: the answer alone confirms it.
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    if (other)
                        other->answerPings();
                    m_session->takeKeyboardChange();
                    return ping.confirmedUpTo(kAskedAt, mark) == mark;
                }(),
                10000);
            QVERIFY(!ping.isWaiting());
        } else {
            QCOMPARE(ping.nextDeadline(), kAskedAt + deadline);
            // Whatever comes back meanwhile (nothing should), it waits until its deadline.
            QTest::qWait(50);
            m_session->takeKeyboardChange();
            QCOMPARE(ping.confirmedUpTo(kAskedAt + deadline - 1, mark), mark - 1);
            QCOMPARE(ping.confirmedUpTo(kAskedAt + deadline, mark), mark);
        }
        m_session->setEventHandler(nullptr);
    }

    // Keystrokes to two programs: each answer confirms only what went to its program.
    void eachProgramAnswersForItsOwnKeystrokes()
    {
        OtherProgram answering(true);
        OtherProgram hanging(true);
        std::lock_guard lock(m_session->mutex());
        X11FocusClientPing ping(*m_session);
        m_session->setEventHandler([&ping](const _XEvent& event) {
            ping.handleEvent(event, kAskedAt);
        });
        ping.ask(1, Kind::Keystroke, kAskedAt, answering.window());
        ping.ask(2, Kind::Keystroke, kAskedAt, hanging.window());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                answering.answerPings();
                m_session->takeKeyboardChange();
                return ping.confirmedUpTo(kAskedAt, 2) == 1;
            }(),
            10000);
        QCOMPARE(ping.nextDeadline(), kAskedAt + X11FocusClientPing::AnswerWithin);
        QCOMPARE(ping.confirmedUpTo(kAskedAt + X11FocusClientPing::AnswerWithin, 2), X11FocusClientPing::Mark(2));
        m_session->setEventHandler(nullptr);
    }

    // A program that is not asked reads its keystrokes one after the other, each ReadWithoutAnswer per key
    // press after the one before; a keymap change counts as taken on its own, whatever waits before it.
    void keystrokesToAProgramNotAskedAreReadInTurn()
    {
        using Mark = X11FocusClientPing::Mark;
        OtherProgram tk(false);
        std::lock_guard lock(m_session->mutex());
        X11FocusClientPing ping(*m_session);
        const Millis read = X11FocusClientPing::ReadWithoutAnswer;
        ping.ask(1, Kind::Keystroke, kAskedAt, tk.window(), 1);
        ping.ask(2, Kind::Keystroke, kAskedAt, tk.window(), 3); // Shift, the level-3 key and the key
        ping.ask(3, Kind::KeymapChange, kAskedAt, tk.window());
        QCOMPARE(ping.confirmedUpTo(kAskedAt + read - 1, 3), Mark(0));
        QCOMPARE(ping.confirmedUpTo(kAskedAt + read, 3), Mark(1));
        QCOMPARE(ping.confirmedUpTo(kAskedAt + read, 3, Kind::KeymapChange), Mark(3));
        QCOMPARE(ping.confirmedUpTo(kAskedAt + 4 * read - 1, 3), Mark(1));
        QCOMPARE(ping.confirmedUpTo(kAskedAt + 4 * read, 3), Mark(3));
        // Later keystrokes queue behind those not read yet, not behind the time they were typed.
        ping.ask(4, Kind::Keystroke, kAskedAt + 5 * read, tk.window(), 1);
        ping.ask(5, Kind::Keystroke, kAskedAt + 5 * read, tk.window(), 1);
        QCOMPARE(ping.nextDeadline(), kAskedAt + 6 * read);
        QCOMPARE(ping.confirmedUpTo(kAskedAt + 7 * read - 1, 5), Mark(4));
        QCOMPARE(ping.confirmedUpTo(kAskedAt + 7 * read, 5), Mark(5));
    }

private:
    static constexpr Millis kAskedAt = 1000000;
    std::shared_ptr<X11Session> m_session;
};

QTEST_MAIN(TestX11FocusClientPing)
#include "TestX11FocusClientPing.moc"
