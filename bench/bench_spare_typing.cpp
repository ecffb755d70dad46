// Characters the keymap lacks, typed by the real vexpad on spare keycodes into a program: characters a
// second from the first click (or the Simulate call) until the program has them all, and whether they
// arrived exactly (each once, in order). vexpad runs with its German layout, in two cases:
// - the Russian keymap (setxkbmap ru), which has no Latin letter: the layout's 29 letters clicked, then a
//   text of 100 of its characters (two German pangrams: capitals, umlauts, ß, spaces, full stops) sent by
//   Simulate with SimulateKind 5 (typed through the X server's input);
// - the US keymap with only two free keycodes left (every other free one given a private-use character),
//   on which the characters the keymap lacks take turns: "üäöß" clicked six times, then
//   "äöüßÄÖÜ€µ§°²³éèàçñ" repeated to 100 characters by Simulate.
// Keys are clicked by real pointer clicks (XTEST) as fast as the keyboard takes them: each click goes once
// the window manager has let the previous one through and vexpad has seen the pointer on the key (it
// answered two pings), as KeyboardSession::clickKeyAtPace does. Simulate is timed until its answer,
// which comes once its whole text has gone out, and until the program has all of it. The program's text
// file is read every 0.5 ms. Each case runs --rounds times (default 3) clicked and as many by Simulate,
// each round in a keyboard and a program of their own (a keyboard that typed a text before keeps some of
// its characters on spare keys a while), started a second before the round, as a person starts typing a
// moment after the keyboard appeared. A round is over once the program's text has stayed still 1.5 s
// after the last character: anything doubled or late counts. It gives up 20 s after the last character
// that arrived (a keyboard that loses characters does not hang the run) and reports how many arrived.
// Each round counts the core keymap notices (MappingNotify) the server sent meanwhile, which every
// program reloads its keymap on; Xvfb sends two for each change the keyboard makes (one XKB request).
//
// Needs an X server, a window manager and a session bus; run it through the test wrapper, e.g.
//   tests/tools/run-isolated.sh --wm --dbus -- build/bin/bench_spare_typing [--toolkit qt|tk|xterm]
//       [--rounds N] [--vexpad PATH] [--pace MS]
// --toolkit picks the program typed into: orvex-keytarget (Qt, the default), its Tk twin (wish) or xterm.
// --vexpad runs another vexpad build, e.g. an older one to compare with. --pace MS clicks at a hand's
// steady pace instead, MS ms apart whatever the keyboard and the window manager are doing meanwhile
// (openbox holds a click while it grabs its keys again after a keymap change; a motion and a click sent
// then land at the previous place), as KeyboardSession::clickKeyWithoutWaiting clicks.
#include "AutomationTestClient.h"
#include "BenchSupport.h"
#include "BenchUsage.h"
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "layout/TLetterPanel.h"
#include "persistence/Windows1252.h"

#include <QApplication>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using Toolkit = KeyTargetProcess::Toolkit;

namespace {

constexpr const char* kUsage =
    "Usage: bench_spare_typing [--toolkit qt|tk|xterm] [--rounds N] [--vexpad PATH] [--pace MS]\n"
    "Characters a second that vexpad types on spare keycodes into a program, with its German layout: on a\n"
    "Russian keymap (29 letters clicked, 100 characters by Simulate) and on a US keymap with two free keycodes\n"
    "(\"üäöß\" clicked six times, 100 characters by Simulate), N rounds each (default 3), and\n"
    "whether every character arrived once and in order. --toolkit picks the program typed into (default qt),\n"
    "--vexpad another vexpad build, --pace clicks MS ms apart in place of as fast as the keyboard takes them.\n"
    "Needs an X server, a window manager and a session bus:\n"
    "tests/tools/run-isolated.sh --wm --dbus -- build/bin/bench_spare_typing\n";

// A round gives up when nothing new arrived that long.
constexpr int kQuietMs = 20000;
// Simulate's answer, at most.
constexpr int kAnswerTimeoutMs = 180000;
// The program's text unchanged that long: a round is over (a character doubled or late has come by
// then), and the next may start.
constexpr int kStillMs = 1500;

// One case: a keymap, the characters clicked and the text sent by Simulate.
struct Case
{
    const char* title;
    QString keymap;
    int freeKeycodes; // the keycodes left free, -1 for all of the keymap's own
    QString clicked;
    QString simulated;
};

// What one round gave.
struct Round
{
    QString expected;
    QString arrived;
    double clicksMs = -1; // until the last click was sent
    double allMs = -1;    // until the program had as many characters as were typed; -1 when it never had
    double answerMs = -1; // until Simulate answered
    QString answerError;
    QString error;
    int keymapNotices = 0;
    QStringList details; // what was seen when the characters did not arrive as typed

    bool exact() const
    {
        return arrived == expected;
    }
};

QString repeatedTo(const QString& text, qsizetype size)
{
    QString result;
    while (result.size() < size)
        result += text;
    return result.left(size);
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readLine()).section(QLatin1Char(' '), 0, 2);
}

double perSecond(qsizetype characters, double ms)
{
    return ms > 0 ? static_cast<double>(characters) * 1000.0 / ms : 0;
}

// Waits until the program's text has not changed for kStillMs (at most 30 s) and returns it.
QString stillText(const KeyTargetProcess& target)
{
    QString text = target.text();
    QElapsedTimer still;
    still.start();
    const QDeadlineTimer bound(30000);
    while (still.elapsed() < kStillMs && !bound.hasExpired()) {
        QThread::msleep(10);
        const QString now = target.text();
        if (now != text) {
            text = now;
            still.restart();
        }
    }
    return text;
}

// Reads the program's text as it grows past `from` until it holds round.expected's number of characters
// (round.allMs) and answered() holds, or nothing new came for kQuietMs; then until the text is still.
void follow(const KeyTargetProcess& target,
            qsizetype from,
            const QElapsedTimer& clock,
            Round& round,
            const std::function<bool()>& answered)
{
    qsizetype seen = 0;
    QElapsedTimer quiet;
    quiet.start();
    for (;;) {
        QCoreApplication::processEvents();
        const QString arrived = target.text().mid(from);
        if (arrived.size() != seen) {
            seen = arrived.size();
            quiet.restart();
        }
        // xterm's file may end in the first byte of a character a moment.
        if (round.allMs < 0 && arrived.size() >= round.expected.size()
            && !arrived.endsWith(QChar(QChar::ReplacementCharacter)))
            round.allMs = bench::msSince(clock);
        if ((round.allMs >= 0 || quiet.elapsed() >= kQuietMs) && answered())
            break;
        QThread::usleep(500);
    }
    round.arrived = stillText(target).mid(from);
}

TLetterModel* keyFor(const TLetterPanel& layout, QChar c)
{
    unsigned char byte = 0;
    if (!unicodeToWindows1252(c.unicode(), byte))
        return nullptr;
    return e2e::findKeyByCaption(*layout.LetterLineModel(), QByteArray(1, static_cast<char>(byte)));
}

// The characters clicked, each on its key of the layout: as fast as the keyboard takes them, or paceMs
// apart whatever the keyboard and the window manager are doing.
Round clickRound(e2e::KeyboardSession& session, const TLetterPanel& layout, const QString& characters, int paceMs)
{
    Round round;
    round.expected = characters;
    const qsizetype from = stillText(session.target()).size();
    e2e::KeymapChangeWatch changes;
    QElapsedTimer clock;
    clock.start();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const TLetterModel* key = keyFor(layout, characters[i]);
        if (paceMs > 0) {
            session.clickKeyWithoutWaiting(*layout.LetterLineModel(), key);
            QThread::msleep(static_cast<unsigned long>(paceMs));
            continue;
        }
        if (!session.clickKeyAtPace(*layout.LetterLineModel(), key)) {
            round.error = QStringLiteral("vexpad did not answer before click %1").arg(i + 1);
            break;
        }
    }
    round.clicksMs = bench::msSince(clock);
    follow(session.target(), from, clock, round, [] {
        return true;
    });
    round.keymapNotices = changes.coreNotices();
    return round;
}

// The text sent by Simulate; the answer and the program's text read meanwhile.
Round simulateRound(e2e::KeyboardSession& session, AutomationTestClient& client, const QString& text)
{
    Round round;
    round.expected = text;
    const qsizetype from = stillText(session.target()).size();
    e2e::KeymapChangeWatch changes;
    QElapsedTimer clock;
    clock.start();
    QDBusPendingCall call = client.callLater(QStringLiteral("Simulate"), {text}, kAnswerTimeoutMs);
    follow(session.target(), from, clock, round, [&] {
        if (round.answerMs < 0 && call.isFinished()) {
            round.answerMs = bench::msSince(clock);
            if (call.reply().type() != QDBusMessage::ReplyMessage)
                round.answerError = call.reply().errorMessage();
        }
        return round.answerMs >= 0;
    });
    round.keymapNotices = changes.coreNotices();
    return round;
}

// "exact", or what arrived in place of the text.
QString verdict(const Round& round)
{
    if (round.exact())
        return QStringLiteral("exact");
    if (round.arrived.size() < round.expected.size())
        return QStringLiteral("%1 of %2 arrived: \"%3\"")
            .arg(round.arrived.size())
            .arg(round.expected.size())
            .arg(round.arrived);
    return QStringLiteral("%1 arrived for %2, not as typed: \"%3\"")
        .arg(round.arrived.size())
        .arg(round.expected.size())
        .arg(round.arrived);
}

void printClickRound(int n, const Round& r)
{
    std::printf("  clicked, round %d: %lld characters, clicks sent in %.0f ms; ",
                n,
                static_cast<long long>(r.expected.size()),
                r.clicksMs);
    if (r.allMs >= 0)
        std::printf("all at the target after %.0f ms: %.1f chars/s", r.allMs, perSecond(r.expected.size(), r.allMs));
    else
        std::printf("not all at the target (gave up %d s after the last)", kQuietMs / 1000);
    std::printf("; %s; %d keymap notices%s%s\n",
                qPrintable(verdict(r)),
                r.keymapNotices,
                r.error.isEmpty() ? "" : "; ",
                qPrintable(r.error));
}

void printSimulateRound(int n, const Round& r)
{
    std::printf("  Simulate, round %d: %lld characters; answer after %.0f ms: %.1f chars/s%s; ",
                n,
                static_cast<long long>(r.expected.size()),
                r.answerMs,
                perSecond(r.expected.size(), r.answerMs),
                r.answerError.isEmpty() ? "" : qPrintable(QStringLiteral(" (error: %1)").arg(r.answerError)));
    if (r.allMs >= 0)
        std::printf("all at the target after %.0f ms: %.1f chars/s", r.allMs, perSecond(r.expected.size(), r.allMs));
    else
        std::printf("not all at the target (gave up %d s after the last)", kQuietMs / 1000);
    std::printf("; %s; %d keymap notices\n", qPrintable(verdict(r)), r.keymapNotices);
}

// The median characters a second over the rounds in which the program got all characters.
void printSummary(const char* what, const std::vector<Round>& rounds, double Round::*ms)
{
    std::vector<double> rates;
    int exact = 0;
    for (const Round& r : rounds) {
        if (r.*ms >= 0 && r.allMs >= 0)
            rates.push_back(perSecond(r.expected.size(), r.*ms));
        exact += r.exact() ? 1 : 0;
    }
    std::printf("  %s: ", what);
    if (rates.empty())
        std::printf("no round got all its characters");
    else
        std::printf("median %.1f chars/s over %zu rounds", bench::median(rates), rates.size());
    std::printf(" (%d of %zu rounds exact)\n", exact, rounds.size());
}

// What a round needs to run: the keyboard's program, the program typed into, and the layout.
struct Setup
{
    QString vexpad;
    Toolkit toolkit = Toolkit::Qt;
    const TLetterPanel* layout = nullptr;
    QString layoutFile;
    int paceMs = 0; // clicks this far apart; 0: as fast as the keyboard takes them
};

// After a round whose characters did not arrive as typed: where the focus is, whether the program still
// runs, the last keys it logged (xterm logs none), and what vexpad said; a line each.
QStringList whatHappened(e2e::KeyboardSession& session, Toolkit toolkit)
{
    const KeyTargetProcess& target = session.target();
    QStringList lines;
    lines << QStringLiteral("input focus 0x%1, the program's window 0x%2: %3; the program %4")
                 .arg(session.x().inputFocus(), 0, 16)
                 .arg(target.window(), 0, 16)
                 .arg(session.targetHasFocus() ? QStringLiteral("it has the focus") : QStringLiteral("not the focus"))
                 .arg(e2e::processHasEnded(target.processId()) ? QStringLiteral("has ended") : QStringLiteral("runs"));
    if (toolkit != Toolkit::Xterm) {
        const QList<e2e::TargetKeyEvent> presses = e2e::characterPresses(target);
        QString last;
        for (qsizetype i = std::max<qsizetype>(0, presses.size() - 5); i < presses.size(); ++i)
            last += QStringLiteral(" keycode %1 keysym 0x%2 \"%3\";")
                        .arg(presses[i].keycode)
                        .arg(presses[i].keysym, 0, 16)
                        .arg(presses[i].text);
        lines << QStringLiteral("it logged %1 presses of keys that are no modifier; the last ones:%2")
                     .arg(presses.size())
                     .arg(last);
    }
    for (const QString& line : session.vexpad().standardError().trimmed().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << QStringLiteral("vexpad: ") + line;
    return lines;
}

// One round in a keyboard and a program of its own, started on the keymap as it is; the keymap is
// compared after the keyboard ended. False when the keyboard did not start or become idle.
bool runRound(const Setup& setup, const std::function<Round(e2e::KeyboardSession&)>& measure, Round& round)
{
    const e2e::XConnection x;
    const QStringList keymapBefore = x.keyboardMapping();
    e2e::KeyboardSession session(setup.vexpad, setup.toolkit);
    if (!session.start({setup.layoutFile}, QString())) {
        std::printf("  the keyboard did not start: %s\n", qPrintable(session.errorString()));
        return false;
    }
    // A person's first click comes a moment after the keyboard appeared: by then it has mapped the
    // layout's characters (if it does so) and the window manager has grabbed its keys again.
    QThread::msleep(1000);
    if (!session.waitUntilKeyboardIdle() || !x.waitUntilWindowManagerIdle(60000)) {
        std::printf("  the keyboard or the window manager did not become idle after the start\n");
        return false;
    }
    round = measure(session);
    if (!round.expected.isEmpty() && !round.exact())
        round.details = whatHappened(session, setup.toolkit);
    if (!session.vexpad().terminate())
        std::printf("  vexpad did not end by itself on SIGTERM\n");
    if (x.keyboardMapping() != keymapBefore)
        std::printf("  the keymap was not as before once vexpad had ended\n");
    return true;
}

// Prints a round, or why there was none; false when the next round had better not run.
bool report(bool started, const Round& round, int n, void (*print)(int, const Round&), std::vector<Round>& rounds)
{
    if (!round.expected.isEmpty()) {
        rounds.push_back(round);
        print(n, round);
        for (const QString& line : round.details)
            std::printf("    %s\n", qPrintable(line));
    } else if (!round.error.isEmpty()) {
        std::printf("  %s\n", qPrintable(round.error));
    }
    std::fflush(stdout);
    return started && round.error.isEmpty();
}

void runCase(const Case& c, const Setup& setup, int rounds)
{
    const e2e::XConnection x;
    std::printf("%s (load %s)\n", c.title, qPrintable(loadAverage()));
    std::fflush(stdout);
    if (!e2e::setKeyboardLayout(c.keymap)) {
        std::printf("  setxkbmap %s failed\n", qPrintable(c.keymap));
        return;
    }
    const QList<int> occupied = c.freeKeycodes >= 0 ? x.occupyFreeKeycodes(c.freeKeycodes) : QList<int>();
    x.waitUntilWindowManagerIdle(60000);

    std::vector<Round> clicked;
    for (int i = 0; i < rounds; ++i) {
        Round round;
        const bool started = runRound(
            setup,
            [&](e2e::KeyboardSession& session) {
                return clickRound(session, *setup.layout, c.clicked, setup.paceMs);
            },
            round);
        if (!report(started, round, i + 1, printClickRound, clicked))
            break;
    }
    std::vector<Round> simulated;
    for (int i = 0; i < rounds; ++i) {
        Round round;
        const bool started = runRound(
            setup,
            [&](e2e::KeyboardSession& session) {
                if (!e2e::waitUntilAutomationServer(session.vexpad().processId())) {
                    Round none;
                    none.error = QStringLiteral("vexpad did not take its bus name");
                    return none;
                }
                AutomationTestClient client(QStringLiteral("bench%1").arg(i));
                client.set(QStringLiteral("SimulateKind"), 5);
                return simulateRound(session, client, c.simulated);
            },
            round);
        if (!report(started, round, i + 1, printSimulateRound, simulated))
            break;
    }
    printSummary("clicked, first click until all at the target", clicked, &Round::allMs);
    printSummary("Simulate, call until answered", simulated, &Round::answerMs);
    printSummary("Simulate, call until all at the target", simulated, &Round::allMs);
    x.clearKeycodes(occupied);
}

} // namespace

int main(int argc, char** argv)
{
    if (bench::answeredHelp(argc, argv, kUsage))
        return 0;
    QApplication app(argc, argv);
    const int rounds = bench::argValue(argc, argv, "--rounds", 3);
    const int paceMs = bench::argValue(argc, argv, "--pace", 0);
    QString vexpad = QStringLiteral(ORVEX_VEXPAD_PATH);
    Toolkit toolkit = Toolkit::Qt;
    const char* toolkitName = "Qt (orvex-keytarget)";
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--vexpad") == 0) {
            vexpad = QString::fromLocal8Bit(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--toolkit") == 0) {
            const QByteArray name = argv[i + 1];
            if (name == "tk") {
                toolkit = Toolkit::Tk;
                toolkitName = "Tk (wish)";
            } else if (name == "xterm") {
                toolkit = Toolkit::Xterm;
                toolkitName = "xterm";
            } else if (name != "qt") {
                std::fprintf(stderr, "bench_spare_typing: --toolkit takes qt, tk or xterm, not \"%s\"\n", argv[i + 1]);
                return 2;
            }
        }
    }
    if (!QFileInfo(vexpad).isExecutable()) {
        std::fprintf(stderr, "bench_spare_typing: %s is no program\n", qPrintable(vexpad));
        return 2;
    }
    if (!KeyTargetProcess::isAvailable(toolkit)) {
        std::fprintf(stderr, "bench_spare_typing: %s is not installed (apt-get install tk xterm)\n", toolkitName);
        return 2;
    }
    const e2e::XConnection x;
    if (!x.isOpen() || !x.hasWindowManager()) {
        std::fprintf(stderr,
                     "bench_spare_typing: no X display with a window manager; run it through "
                     "tests/tools/run-isolated.sh --wm --dbus\n");
        return 2;
    }

    QTemporaryDir dir;
    TLetterPanel german;
    german.SetStyle(lpsStandardGerman);
    const QString layoutFile = dir.filePath(QStringLiteral("german.vxl"));
    QString error;
    if (!german.SaveLayoutToFile(layoutFile, &error)) {
        std::fprintf(stderr, "bench_spare_typing: %s\n", qPrintable(error));
        return 1;
    }
    const Case cases[] = {
        {"Russian keymap, no Latin letter",
         QStringLiteral("ru"),
         -1,
         QStringLiteral("qwertzuiopasdfghjklyxcvbnmüäö"),
         repeatedTo(QStringLiteral("Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich. "
                                   "Falsches Üben von Xylophonmusik quält jeden größeren Zwerg."),
                    100)},
        {"US keymap, two free keycodes",
         QStringLiteral("us"),
         2,
         repeatedTo(QStringLiteral("üäöß"), 24),
         repeatedTo(QStringLiteral("äöüßÄÖÜ€µ§°²³éèàçñ"), 100)},
    };
    for (const Case& c : cases) {
        for (QChar ch : c.clicked) {
            if (!keyFor(german, ch)) {
                std::fprintf(
                    stderr, "bench_spare_typing: the German layout has no key \"%s\"\n", qPrintable(QString(ch)));
                return 1;
            }
        }
    }

    std::printf("vexpad %s, German layout, typed into %s, %s\n",
                qPrintable(vexpad),
                toolkitName,
                paceMs > 0 ? qPrintable(QStringLiteral("clicks %1 ms apart").arg(paceMs))
                           : "clicks as fast as the keyboard takes them");
    const Setup setup{vexpad, toolkit, &german, layoutFile, paceMs};
    for (const Case& c : cases)
        runCase(c, setup, rounds);
    std::printf("load at the end %s\n", qPrintable(loadAverage()));
    return 0;
}
