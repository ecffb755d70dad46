// The watcher's decisions while programs read the keystrokes typed on its ended keyboard's spare keycodes:
// which ping answers are ours (also one without the window, not the window manager's), which windows are
// done, and when a window is pinged again. No display: time and the server's reports are handed in.
#include "platform/SpareKeyReaderWait.h"

#include <QTest>

#include <algorithm>

namespace {

using Wait = SpareKeyReaderWait;
using Window = Wait::Window;
using Windows = std::vector<Window>;
using namespace std::chrono_literals;

constexpr Window A = 0x1200001;
constexpr Window B = 0x1400001;
constexpr Window Silent = 0x1600001; // lists no _NET_WM_PING (Tk, xterm)

const Wait::Clock::time_point start{};

// Every reader pinged as it is due at start, each with a timestamp of its own (1000, 1001, ...) unless
// shared is set.
Wait pingedAtStart(const std::vector<Wait::Reader>& readers, bool shared = false)
{
    Wait wait(readers);
    Wait::Timestamp timestamp = 1000;
    for (const Window window : wait.pingsDue(start))
        wait.pinged(window, shared ? 1000 : timestamp++, start);
    return wait;
}

Windows sorted(Windows windows)
{
    std::sort(windows.begin(), windows.end());
    return windows;
}

} // namespace

class TestSpareKeyReaderWait : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void answerWithoutWindowSharedTimestamp();
    void windowsGone();
    void pingsAgainWithoutAnswer();
    void listedOnce();
};

void TestSpareKeyReaderWait::answers_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<Wait::Timestamp>("timestamp");
    QTest::addColumn<bool>("ours");

    // A is pinged with 1000, B with 1001.
    // clang-format off
    QTest::newRow("as sent")                         << A         << Wait::Timestamp(1000) << true;
    QTest::newRow("window left out")                 << Window(0) << Wait::Timestamp(1001) << true;
    QTest::newRow("window manager's ping of A")      << A         << Wait::Timestamp(977)  << false;
    QTest::newRow("window manager's, window left out") << Window(0) << Wait::Timestamp(977) << false;
    QTest::newRow("B's timestamp named for A")       << A         << Wait::Timestamp(1001) << false;
    QTest::newRow("unlisted window")                 << Window(0x1800001) << Wait::Timestamp(1000) << false;
    // clang-format on
}

void TestSpareKeyReaderWait::answers()
{
    QFETCH(Window, window);
    QFETCH(Wait::Timestamp, timestamp);
    QFETCH(bool, ours);

    Wait wait = pingedAtStart({{A, true}, {B, true}});
    QCOMPARE(wait.answered(window, timestamp), ours);
    const Window answered = window != 0 ? window : B;
    const Windows left = !ours ? Windows{A, B} : answered == A ? Windows{B} : Windows{A};
    QCOMPARE(sorted(wait.windows()), left);
    // The same answer twice counts once.
    QVERIFY(!wait.answered(window, timestamp));
}

void TestSpareKeyReaderWait::answerWithoutWindowSharedTimestamp()
{
    // Two windows pinged with one timestamp: an answer that leaves out the window cannot say whose it is.
    Wait wait = pingedAtStart({{A, true}, {B, true}}, true);
    QVERIFY(!wait.answered(0, 1000));
    QVERIFY(wait.answered(B, 1000));
    // Now only A waits for an answer with that timestamp.
    QVERIFY(wait.answered(0, 1000));
    QVERIFY(wait.isDone());
}

void TestSpareKeyReaderWait::windowsGone()
{
    Wait wait = pingedAtStart({{A, true}, {Silent, false}});
    // A program that does not answer pings is never pinged: only the destruction of its window counts.
    QCOMPARE(wait.pingsDue(start + 1h), Windows{A});
    // A window destroyed after the ask is done without an answer.
    wait.windowGone(A);
    QCOMPARE(wait.windows(), Windows{Silent});
    QVERIFY(!wait.isDone());
    QVERIFY(wait.pingsDue(start + 1h).empty());
    QVERIFY(!wait.untilNextPing(start + 1h).has_value());
    // A late answer to a gone window's ping changes nothing.
    QVERIFY(!wait.answered(A, 1000));
    wait.windowGone(Silent);
    QVERIFY(wait.isDone());
}

void TestSpareKeyReaderWait::pingsAgainWithoutAnswer()
{
    Wait wait({{A, true}});
    QCOMPARE(wait.untilNextPing(start), std::optional<Wait::Clock::duration>(0ms));
    QCOMPARE(wait.pingsDue(start), Windows{A});
    wait.pinged(A, 1000, start);
    QVERIFY(wait.pingsDue(start + 2999ms).empty());
    QCOMPARE(wait.untilNextPing(start + 2999ms), std::optional<Wait::Clock::duration>(1ms));
    QCOMPARE(wait.pingsDue(start + 3s), Windows{A});
    wait.pinged(A, 4000, start + 3s);
    QVERIFY(wait.pingsDue(start + 5s).empty());
    // An answer to the first ping, late, still shows that A has read everything before it.
    QVERIFY(wait.answered(A, 1000));
    QVERIFY(wait.isDone());
    QVERIFY(!wait.untilNextPing(start + 5s).has_value());
}

void TestSpareKeyReaderWait::listedOnce()
{
    Wait wait({{A, true}, {0, true}, {A, true}});
    QCOMPARE(wait.windows(), Windows{A});
    QVERIFY(Wait({}).isDone());
}

QTEST_GUILESS_MAIN(TestSpareKeyReaderWait)
#include "TestSpareKeyReaderWait.moc"
