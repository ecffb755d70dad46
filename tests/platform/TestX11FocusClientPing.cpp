// The ping on a real X server: it goes out as the window manager standard has it (a server timestamp, the
// program's window, the rest 0) only to programs that list _NET_WM_PING; the answers of a Qt window (Qt
// answers to StructureNotify on the root), of a program that answers as the standard says
// (SubstructureNotify) and of one that zeroes the window in its answer are taken; a program whose window
// is destroyed after it was asked is gone.
#include "platform/x11/X11FocusClientPing.h"
#include "platform/x11/X11Session.h"

#include <QTest>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Millis = X11FocusClientPing::Millis;
using Mark = X11FocusClientPing::Mark;

enum class Program
{
    QtWindow,       // this test's own Qt window, answered by Qt's event loop
    StandardAnswer, // answers to SubstructureNotify | SubstructureRedirect, as GTK does
    ZeroesWindow,   // answers with data.l[2..4] zeroed, as the standard allows of older programs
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
    void destroy()
    {
        XDestroyWindow(m_display, m_window);
        XSync(m_display, False);
    }
    // Answers the pings that came, as the window manager standard asks; zeroWindow: with l[2..4] zeroed.
    // The pings' data are kept.
    void answerPings(bool zeroWindow = false)
    {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != ClientMessage)
                continue;
            received.push_back(event.xclient);
            const Window root = DefaultRootWindow(m_display);
            event.xclient.window = root;
            if (zeroWindow)
                event.xclient.data.l[2] = event.xclient.data.l[3] = event.xclient.data.l[4] = 0;
            XSendEvent(m_display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
        }
        XFlush(m_display);
    }
    std::vector<XClientMessageEvent> received;

private:
    Display* m_display = nullptr;
    Window m_window = None;
};

} // namespace

Q_DECLARE_METATYPE(Program)

class TestX11FocusClientPing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_session = X11Session::open();
        QVERIFY(m_session);
    }

    void answered_data()
    {
        QTest::addColumn<Program>("program");
        QTest::newRow("Qt") << Program::QtWindow;
        QTest::newRow("standard answer") << Program::StandardAnswer;
        QTest::newRow("window zeroed in the answer") << Program::ZeroesWindow;
    }

    void answered()
    {
        QFETCH(Program, program);
        QWindow qtWindow;
        std::unique_ptr<OtherProgram> other;
        std::uint64_t window = 0;
        if (program == Program::QtWindow) {
            qtWindow.resize(50, 50);
            qtWindow.show();
            QVERIFY(QTest::qWaitForWindowExposed(&qtWindow));
            window = qtWindow.winId();
        } else {
            other = std::make_unique<OtherProgram>(true);
            QVERIFY(other->window() != None);
            window = other->window();
        }

        std::lock_guard lock(m_session->mutex());
        X11FocusClientPing ping(*m_session);
        m_session->setEventHandler([&ping](const _XEvent& event) {
            ping.handleEvent(event, kAskedAt);
        });
        const X11FocusClientPing::Client client = ping.clientOf(window);
        QCOMPARE(client, window);
        QVERIFY(ping.answers(client));
        constexpr Mark mark = 7;
        ping.ask(client, mark, kAskedAt);
        QVERIFY(ping.isWaiting());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (other)
                    other->answerPings(program == Program::ZeroesWindow);
                m_session->takeKeyboardChange();
                return ping.handled(client) == mark;
            }(),
            10000);
        QVERIFY(!ping.isWaiting());
        if (other) {
            // As the standard has it: a server timestamp (not our mark), the window, the rest 0.
            QCOMPARE(other->received.size(), std::size_t(1));
            const XClientMessageEvent& sent = other->received.front();
            QCOMPARE(sent.message_type, XInternAtom(m_session->display(), "WM_PROTOCOLS", False));
            QCOMPARE(sent.data.l[0], static_cast<long>(XInternAtom(m_session->display(), "_NET_WM_PING", False)));
            QVERIFY(sent.data.l[1] > static_cast<long>(mark));
            QCOMPARE(static_cast<Window>(sent.data.l[2]), other->window());
            QCOMPARE(sent.data.l[3], 0L);
            QCOMPARE(sent.data.l[4], 0L);
        }
        m_session->setEventHandler(nullptr);
    }

    // A program that lists no ping is never sent one (xterm would close), and confirms nothing.
    void aProgramThatListsNoPing()
    {
        OtherProgram tk(false);
        std::lock_guard lock(m_session->mutex());
        X11FocusClientPing ping(*m_session);
        const X11FocusClientPing::Client client = ping.clientOf(tk.window());
        QCOMPARE(client, tk.window());
        QVERIFY(!ping.answers(client));
        ping.ask(client, 3, kAskedAt);
        QVERIFY(!ping.isWaiting());
        QTest::qWait(50);
        tk.answerPings();
        QVERIFY(tk.received.empty());
        QCOMPARE(ping.handled(client), Mark(0));
    }

    // A program whose window is destroyed after it was asked, without an answer: it is gone, and its
    // questions end with it.
    void aProgramThatIsGone()
    {
        OtherProgram program(true);
        std::lock_guard lock(m_session->mutex());
        X11FocusClientPing ping(*m_session);
        m_session->setEventHandler([&ping](const _XEvent& event) {
            ping.handleEvent(event, kAskedAt);
        });
        const X11FocusClientPing::Client client = ping.clientOf(program.window());
        ping.ask(client, 4, kAskedAt);
        QVERIFY(ping.isWaiting());
        program.destroy();
        std::vector<X11FocusClientPing::Client> gone;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                m_session->takeKeyboardChange();
                const std::vector<X11FocusClientPing::Client> more = ping.takeGone();
                gone.insert(gone.end(), more.begin(), more.end());
                return !gone.empty();
            }(),
            10000);
        QCOMPARE(gone, std::vector<X11FocusClientPing::Client>{client});
        QVERIFY(!ping.isWaiting());
        m_session->setEventHandler(nullptr);
    }

private:
    static constexpr Millis kAskedAt = 1000000;
    std::shared_ptr<X11Session> m_session;
};

QTEST_MAIN(TestX11FocusClientPing)
#include "TestX11FocusClientPing.moc"
