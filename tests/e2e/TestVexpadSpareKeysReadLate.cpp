// Characters on spare keycodes reach the program they were typed for, as they were typed, however late
// that program reads them. The real vexpad under openbox types into programs that read their keys long
// after they went out (a Tk or Qt program busy after each key, a Qt program stopped for a while), into a
// plain Xlib program that answers a ping the moment it reads it, ahead of the keys read with it, and
// into Tk and xterm, which cannot be asked whether they have read a key at all. A keystroke's group and
// level are written into the key event by the server, so characters on places mapped before the typing
// cannot be misread; a place changes only once every program typed into there has read it, and one that
// cannot prove it keeps its places: a character that finds no place is left out and named on standard
// error, never typed as another. A character that had to wait goes only to the program it was typed for.
#include "AutomationTestClient.h"
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "WindowManagerProcess.h"
#include "layout/TLetterLineModel.h"
#include "layout/TLetterModel.h"
#include "layout/TLetterPanel.h"
#include "persistence/Windows1252.h"

#include <QDBusPendingCallWatcher>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <utility>

using namespace e2e;
using Toolkit = KeyTargetProcess::Toolkit;

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
// A program busy 600 ms after each key reads a text of forty keys in half a minute.
constexpr int kTextTimeoutMs = 60000;
// Sixteen characters the German layout does not have, each on a place of its own: one free keycode
// has sixteen places (four groups of four levels on a keymap with a level-3 shift key, as us has).
const QString kSixteen = QStringLiteral("éèàçñáíóúâêîôûëï");

// Each character's place on the keyboard's German layout: the key and the mode it is typed in.
struct GermanClick
{
    const TLetterModel* key = nullptr;
    const TLetterModel* mode = nullptr; // Shift or AltGr clicked before the key and after it; nil for none
};

// Stops a process (SIGSTOP) for as long as this lives: it reads nothing meanwhile, as a program does
// that hangs. Continued however the test ends.
class StoppedProcess
{
public:
    explicit StoppedProcess(qint64 pid)
        : m_pid(pid)
    {
        ::kill(static_cast<pid_t>(m_pid), SIGSTOP);
    }
    ~StoppedProcess()
    {
        resume();
    }
    StoppedProcess(const StoppedProcess&) = delete;
    StoppedProcess& operator=(const StoppedProcess&) = delete;

    void resume()
    {
        if (std::exchange(m_stopped, false))
            ::kill(static_cast<pid_t>(m_pid), SIGCONT);
    }

private:
    qint64 m_pid = 0;
    bool m_stopped = true;
};

const TLetterModel* keyOfType(const TLetterLineModel& model, TLetterType type)
{
    for (int row = 0; row < model.LineCount(); ++row) {
        for (int j = 0; j < model.LetterCount(row); ++j) {
            if (model.GetLetter(row, j)->LetterType == type)
                return model.GetLetter(row, j);
        }
    }
    return nullptr;
}

// The key presses whose key had no symbol for the program when it read them.
int noSymbolPresses(const KeyTargetProcess& target)
{
    int count = 0;
    for (const TargetKeyEvent& k : characterPresses(target)) {
        if (k.keysym == 0)
            ++count;
    }
    return count;
}

// Waits until a program that reads slowly has as many characters as were typed for it: a wrong character
// then fails the comparison at once, not after the timeout.
bool waitForLength(const KeyTargetProcess& target, qsizetype length)
{
    return waitFor(
        [&] {
            return target.text().size() >= length;
        },
        kTextTimeoutMs);
}

} // namespace

class TestVexpadSpareKeysReadLate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void simulateIntoABusyProgram_data();
    void simulateIntoABusyProgram();
    void turnsWaitForABusyProgramsAnswers();
    void clicksIntoABusyProgram();
    void aProgramThatAnswersPingsAtOnce_data();
    void aProgramThatAnswersPingsAtOnce();
    void aWaitingCharacterStaysWithItsProgram();
    void germanTextOnARussianKeymapAtTenClicksASecond_data();
    void germanTextOnARussianKeymapAtTenClicksASecond();
    void aProgramThatCannotBeAskedKeepsItsPlaces();

private:
    // Starts the target and vexpad with the German layout, and waits until the layout's characters are
    // on the spare keycodes and the window manager has grabbed its keys again after that change.
    bool startKeyboard(Toolkit toolkit, int busyMs = 0);
    // The clicks on the German layout that type the text, as a person clicks them: a character of a
    // key's Shift or AltGr level with that mode key clicked before and after it.
    QList<GermanClick> clicksFor(const QString& text) const;
    // Clicks them paceMs apart, whatever the keyboard is doing meanwhile.
    void clickAtPace(const QList<GermanClick>& clicks, int paceMs);
    // The automation interface of the session's keyboard.
    std::unique_ptr<AutomationTestClient> automation();

    QTemporaryDir m_dir;
    XConnection m_x;
    TLetterPanel m_german;
    QString m_germanFile;
    QList<int> m_occupied;
    std::unique_ptr<KeyboardSession> m_session;
    std::unique_ptr<WindowManagerProcess> m_windowManager;
};

void TestVexpadSpareKeysReadLate::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_x.isOpen());
    m_german.SetStyle(lpsStandardGerman);
    m_germanFile = m_dir.filePath(QStringLiteral("german.vxl"));
    QString error;
    QVERIFY2(m_german.SaveLayoutToFile(m_germanFile, &error), qPrintable(error));
    for (Toolkit toolkit : {Toolkit::Tk, Toolkit::Xterm})
        QVERIFY2(KeyTargetProcess::isAvailable(toolkit), "wish and xterm come with the test packages");
}

void TestVexpadSpareKeysReadLate::cleanup()
{
    if (m_session && QTest::currentTestFailed())
        m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(' ')
                                 + QString::fromUtf8(QTest::currentDataTag()));
    m_session.reset();
    m_windowManager.reset();
    m_x.clearKeycodes(m_occupied);
    m_occupied.clear();
}

bool TestVexpadSpareKeysReadLate::startKeyboard(Toolkit toolkit, int busyMs)
{
    const QStringList keymapBefore = m_x.keyboardMapping();
    m_session = std::make_unique<KeyboardSession>(kVexpad, toolkit, busyMs);
    if (!m_session->start({m_germanFile}, QString())) {
        qWarning().noquote() << m_session->errorString();
        return false;
    }
    // The layout's characters go onto the spare keycodes in one keymap change a moment after it is
    // loaded; the window manager then grabs its keys again.
    const bool mapped = waitFor(
        [&] {
            return m_x.keyboardMapping() != keymapBefore;
        },
        10000);
    return mapped && m_session->waitUntilKeyboardIdle() && m_x.waitUntilWindowManagerIdle(60000);
}

QList<GermanClick> TestVexpadSpareKeysReadLate::clicksFor(const QString& text) const
{
    const TLetterLineModel& model = *m_german.LetterLineModel();
    const TLetterModel* shift = keyOfType(model, ltShift);
    const TLetterModel* altGr = keyOfType(model, ltAltR);
    QList<GermanClick> clicks;
    for (QChar c : text) {
        if (c == QLatin1Char(' ')) {
            clicks.append({keyOfType(model, ltSpace), nullptr});
            continue;
        }
        unsigned char byte = 0;
        if (!unicodeToWindows1252(c.unicode(), byte))
            return {};
        const std::string value(1, static_cast<char>(byte));
        GermanClick click;
        for (int row = 0; row < model.LineCount() && !click.key; ++row) {
            for (int j = 0; j < model.LetterCount(row) && !click.key; ++j) {
                const TLetterModel* key = model.GetLetter(row, j);
                if (key->LetterType != ltSimpleKey)
                    continue;
                if (key->LetterValue == value)
                    click = {key, nullptr};
                else if (key->ShiftValue == value)
                    click = {key, shift};
                else if (key->AltRValue == value)
                    click = {key, altGr};
            }
        }
        if (!click.key)
            return {};
        clicks.append(click);
    }
    return clicks;
}

void TestVexpadSpareKeysReadLate::clickAtPace(const QList<GermanClick>& clicks, int paceMs)
{
    const TLetterLineModel& model = *m_german.LetterLineModel();
    QList<const TLetterModel*> keys;
    for (const GermanClick& click : clicks) {
        if (click.mode)
            keys << click.mode << click.key << click.mode;
        else
            keys << click.key;
    }
    for (const TLetterModel* key : keys) {
        QVERIFY(m_session->clickKeyWithoutWaiting(model, key));
        // The pace is what this test is about: real time between real pointer clicks.
        QTest::qSleep(paceMs);
    }
}

std::unique_ptr<AutomationTestClient> TestVexpadSpareKeysReadLate::automation()
{
    if (!waitUntilAutomationServer(m_session->vexpad().processId()))
        return nullptr;
    return std::make_unique<AutomationTestClient>(QStringLiteral("readlate"));
}

void TestVexpadSpareKeysReadLate::simulateIntoABusyProgram_data()
{
    QTest::addColumn<bool>("terminateAtTheAnswer");
    QTest::newRow("answered") << false;
    QTest::newRow("the keyboard ended at the answer") << true;
}

// Tk busy 600 ms after each key reads every key seconds after it went out. On two free keycodes it got
// characters typed later on the same keycode in place of the ones typed (Ç for the first é, Ä for Ñ),
// and with the keyboard ended at Simulate's answer it lost the last ones (their keycodes were restored
// before it read them).
void TestVexpadSpareKeysReadLate::simulateIntoABusyProgram()
{
    QFETCH(bool, terminateAtTheAnswer);
    const QString text = QStringLiteral("aaaéaaaèaaaàaaaçaaañaaaÉaaaÈaaaÀaaaÇaaaÑaaaé");
    QVERIFY(prepareKeymap(m_x, QStringLiteral("us"), 2, m_occupied));
    QVERIFY(startKeyboard(Toolkit::Tk, 600));
    const std::unique_ptr<AutomationTestClient> client = automation();
    QVERIFY(client);
    QCOMPARE(AutomationTestClient::outcome(client->call(QStringLiteral("Simulate"), {text})), QStringLiteral("ok"));
    if (terminateAtTheAnswer)
        QVERIFY(m_session->vexpad().terminate());
    QVERIFY2(waitForLength(m_session->target(), text.size()), qPrintable(m_session->target().text()));
    QCOMPARE(m_session->target().text(), text);
    QCOMPARE(noSymbolPresses(m_session->target()), 0);
}

// A Qt program busy 600 ms after each key answers a ping only after the keys before it. The layout's
// fourteen characters and two more fill the sixteen places of one free keycode; each character after
// them takes a place whose keystrokes the program has read, once it has answered a ping sent after
// them. A GTK program busy 2.5 s per key had got "éèàçü´ö" for "éèàçñÉÈ" on one free keycode: places were
// given to other characters after a fixed time rather than once the program had read them.
void TestVexpadSpareKeysReadLate::turnsWaitForABusyProgramsAnswers()
{
    const QString text = QStringLiteral("äöüßÄÖÜ€µ§°²³´éèàçñÉÈ");
    QVERIFY(prepareKeymap(m_x, QStringLiteral("us"), 1, m_occupied));
    QVERIFY(startKeyboard(Toolkit::Qt, 600));
    const std::unique_ptr<AutomationTestClient> client = automation();
    QVERIFY(client);
    QCOMPARE(AutomationTestClient::outcome(client->call(QStringLiteral("Simulate"), {text})), QStringLiteral("ok"));
    QVERIFY2(waitForLength(m_session->target(), text.size()), qPrintable(m_session->target().text()));
    QCOMPARE(m_session->target().text(), text);
    QCOMPARE(noSymbolPresses(m_session->target()), 0);
}

// Clicked at 4 a second into Tk busy 600 ms after each key, on a keymap with one free keycode: the
// German layout's fourteen characters that us lacks share its places (capitals by Shift, the others by
// AltGr, as a person clicks them), so typing them changes no keymap. Characters taking turns on the
// keycode had reached the program as the ones typed last ("€µ²³€µ²³").
void TestVexpadSpareKeysReadLate::clicksIntoABusyProgram()
{
    const QString text = QString(20, QLatin1Char('a')) + QStringLiteral("äÖÄÜ€µ²³");
    QVERIFY(prepareKeymap(m_x, QStringLiteral("us"), 1, m_occupied));
    QVERIFY(startKeyboard(Toolkit::Tk, 600));
    const QList<GermanClick> clicks = clicksFor(text);
    QCOMPARE(clicks.size(), text.size());
    KeymapChangeWatch changes;
    QVERIFY(changes.isOpen());
    clickAtPace(clicks, 250);
    QVERIFY2(waitForLength(m_session->target(), text.size()), qPrintable(m_session->target().text()));
    QCOMPARE(m_session->target().text(), text);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(noSymbolPresses(m_session->target()), 0);
}

void TestVexpadSpareKeysReadLate::aProgramThatAnswersPingsAtOnce_data()
{
    QTest::addColumn<int>("freeKeycodes");
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<QString>("text");
    // clang-format off
    // Every character has a place of its own: the layout's fourteen and two more.
    QTest::newRow("2 free keycodes")
        << 2 << 0 << QStringLiteral("äöüß€µ§°²³éè");
    // The layout's fourteen and two more fill the places; the last five take places in turn, each once
    // the program has answered a ping sent after the keystrokes on it.
    QTest::newRow("1 free keycode, busy 600 ms after each key")
        << 1 << 600 << QStringLiteral("äöüßÄÖÜ€µ§°²³´éèàçñÉÈ");
    // clang-format on
}

// A plain Xlib program that lists _NET_WM_PING and answers each ping as soon as it reads it, before the
// key events it read with it: its answer tells nothing about those keys. It got a key as NoSymbol in
// place of "€" (typed on a keycode whose change it had not taken).
void TestVexpadSpareKeysReadLate::aProgramThatAnswersPingsAtOnce()
{
    QFETCH(int, freeKeycodes);
    QFETCH(int, busyMs);
    QFETCH(QString, text);
    QVERIFY(prepareKeymap(m_x, QStringLiteral("us"), freeKeycodes, m_occupied));
    QVERIFY(startKeyboard(Toolkit::Xlib, busyMs));
    const std::unique_ptr<AutomationTestClient> client = automation();
    QVERIFY(client);
    QCOMPARE(AutomationTestClient::outcome(client->call(QStringLiteral("Simulate"), {text})), QStringLiteral("ok"));
    QVERIFY2(waitForLength(m_session->target(), text.size()), qPrintable(m_session->target().text()));
    QEXPECT_FAIL("1 free keycode, busy 600 ms after each key",
                 "its early answers count as proof that it has read the keys before them: their places are given "
                 "to other characters before it has looked them up (\"ÉñÈ\" for \"€µ³\")",
                 Abort);
    QCOMPARE(m_session->target().text(), text);
    QCOMPARE(characterPresses(m_session->target()).size(), text.size());
    QCOMPARE(noSymbolPresses(m_session->target()), 0);
}

// A character that waits for a place, and meanwhile the user clicks into another program and types
// there: the character was typed into that program, or the click into it was swallowed and what was
// typed there went into the first. Now a character goes only to the program it was typed for, or, when
// that one is no longer in front, is left out with a line on standard error; clicks after the switch go
// to the new program.
//
// The first program (Qt, which answers pings) is stopped while every place of the one free keycode
// carries a keystroke it has not read, so the next new character waits for as long as the test needs;
// once it runs again it reads them and answers, and a place frees up.
void TestVexpadSpareKeysReadLate::aWaitingCharacterStaysWithItsProgram()
{
    QVERIFY(prepareKeymap(m_x, QStringLiteral("us"), 1, m_occupied));
    // The other program first: the one the keyboard's session starts comes to the front after it.
    KeyTargetProcess other(Toolkit::Tk);
    QVERIFY2(other.start(QStringLiteral("other program (Tk)")), qPrintable(other.errorString()));
    QVERIFY(startKeyboard(Toolkit::Qt));
    // "erster Start" comes up over the middle of the screen, where the other program is: closed first, as
    // a user does.
    XWindow startPage = 0;
    QVERIFY(waitFor(
        [&] {
            startPage = m_session->window("frmStartUpInfo");
            return startPage != 0;
        },
        10000));
    QVERIFY(m_x.closeWindow(startPage));
    QVERIFY(waitFor(
        [&] {
            return !m_x.isViewable(startPage);
        },
        10000));
    const KeyTargetProcess& first = m_session->target();
    const std::unique_ptr<AutomationTestClient> client = automation();
    QVERIFY(client);

    // Sixteen characters on the sixteen places, read by the program; then typed again while it is
    // stopped: Simulate answers once they have gone out.
    QCOMPARE(AutomationTestClient::outcome(client->call(QStringLiteral("Simulate"), {kSixteen})), QStringLiteral("ok"));
    QVERIFY2(waitForLength(first, kSixteen.size()), qPrintable(first.text()));
    QCOMPARE(first.text(), kSixteen);
    StoppedProcess stopped(first.processId());
    QCOMPARE(AutomationTestClient::outcome(client->call(QStringLiteral("Simulate"), {kSixteen})), QStringLiteral("ok"));
    // "å" needs a place, and every place waits for the stopped program. A call answered after Simulate's
    // start on the same connection: the keyboard has taken the text, for the program in front now.
    QDBusPendingCallWatcher waiting(client->callLater(QStringLiteral("Simulate"), {QStringLiteral("åq")}));
    QCOMPARE(AutomationTestClient::outcome(client->get(QStringLiteral("SimulateKind"))), QStringLiteral("ok"));

    // The user clicks into the other program and types "xyz" there.
    const QString xyz = QStringLiteral("xyz");
    const QPoint otherMiddle = m_x.geometry(other.window()).center();
    QCOMPARE(m_x.topLevelAt(otherMiddle), m_x.topLevelOf(other.window()));
    m_x.click(otherMiddle);
    QVERIFY(waitFor(
        [&] {
            return m_x.activeWindow() == other.window();
        },
        10000));
    for (const GermanClick& click : clicksFor(xyz))
        QVERIFY(m_session->clickKey(*m_german.LetterLineModel(), click.key));

    stopped.resume();
    QVERIFY2(waitForLength(other, xyz.size()), qPrintable(other.text()));
    QCOMPARE(other.text(), xyz);
    QTRY_VERIFY_WITH_TIMEOUT(waiting.isFinished(), kTextTimeoutMs);
    const QString twice = kSixteen + kSixteen;
    QVERIFY2(waitForLength(first, twice.size()), qPrintable(first.text()));
    QCOMPARE(first.text(), twice);
    const QString log = m_session->vexpad().standardError();
    QVERIFY2(log.contains(QStringLiteral("„å“ (U+00E5)")) && log.contains(QStringLiteral("nicht getippt")),
             qPrintable(log));
    // Nothing of the waiting text reached either program later.
    QVERIFY(m_session->waitUntilKeyboardIdle());
    QVERIFY(m_x.ping(first.window()));
    QCOMPARE(first.text(), twice);
    QCOMPARE(other.text(), xyz);
}

void TestVexpadSpareKeysReadLate::germanTextOnARussianKeymapAtTenClicksASecond_data()
{
    QTest::addColumn<QString>("windowManager");
    QTest::addColumn<Toolkit>("toolkit");
    // Both hold the clicks on the keyboard while they grab their keys again after a keymap change.
    for (const QString wm : {QStringLiteral("openbox"), QStringLiteral("metacity")}) {
        QTest::addRow("%s, Qt", qPrintable(wm)) << wm << Toolkit::Qt;
        QTest::addRow("%s, Tk", qPrintable(wm)) << wm << Toolkit::Tk;
        QTest::addRow("%s, xterm", qPrintable(wm)) << wm << Toolkit::Xterm;
    }
}

// No Latin letter has a key on a Russian keymap. Capitals and Ä Ö Ü took turns on the spare keycodes,
// and each keymap change made openbox (and metacity) grab its keys again while it held the clicks on the
// keyboard: at 10 clicks a second the text came out in the wrong case with characters lost. The layout's
// characters are all on the spare keycodes from the start now, so the clicks change no keymap.
void TestVexpadSpareKeysReadLate::germanTextOnARussianKeymapAtTenClicksASecond()
{
    QFETCH(QString, windowManager);
    QFETCH(Toolkit, toolkit);
    // The run's own openbox, or another window manager in its place (the openbox rows come first).
    if (windowManager != QLatin1String("openbox")) {
        QVERIFY2(WindowManagerProcess::isInstalled(windowManager), "the window managers come with the test packages");
        m_windowManager = std::make_unique<WindowManagerProcess>();
        QVERIFY2(m_windowManager->start(windowManager), qPrintable(m_windowManager->errorString()));
    }
    const QString text = QStringLiteral("Grüße€Maß@Äpfel öde Übung süß");
    QVERIFY(prepareKeymap(m_x, QStringLiteral("ru"), -1, m_occupied));
    QVERIFY(startKeyboard(toolkit));
    const QList<GermanClick> clicks = clicksFor(text);
    QCOMPARE(clicks.size(), text.size());
    KeymapChangeWatch changes;
    QVERIFY(changes.isOpen());
    clickAtPace(clicks, 100);
    QVERIFY2(waitForLength(m_session->target(), text.size()), qPrintable(m_session->target().text()));
    QCOMPARE(m_session->target().text(), text);
    QCOMPARE(changes.count(), 0);
}

// Tk cannot be asked whether it has read a key: a place it was typed on is never given to another
// character while it runs. Eighteen characters on a keycode of sixteen places: the last two are left out
// and named, and characters typed afterwards that have a place still arrive.
void TestVexpadSpareKeysReadLate::aProgramThatCannotBeAskedKeepsItsPlaces()
{
    QVERIFY(prepareKeymap(m_x, QStringLiteral("us"), 1, m_occupied));
    QVERIFY(startKeyboard(Toolkit::Tk));
    const std::unique_ptr<AutomationTestClient> client = automation();
    QVERIFY(client);
    const QString text = kSixteen + QStringLiteral("åæéè");
    const QString arrives = kSixteen + QStringLiteral("éè");
    QCOMPARE(AutomationTestClient::outcome(client->call(QStringLiteral("Simulate"), {text})), QStringLiteral("ok"));
    QVERIFY2(waitForLength(m_session->target(), arrives.size()), qPrintable(m_session->target().text()));
    QCOMPARE(m_session->target().text(), arrives);
    QCOMPARE(characterPresses(m_session->target()).size(), arrives.size());
    QCOMPARE(noSymbolPresses(m_session->target()), 0);
    const QString log = m_session->vexpad().standardError();
    for (const QString& left :
         {QStringLiteral("„å“ (U+00E5) wurde nicht getippt"), QStringLiteral("„æ“ (U+00E6) wurde nicht getippt")})
        QVERIFY2(log.contains(left), qPrintable(log));
}

QTEST_MAIN(TestVexpadSpareKeysReadLate)
#include "TestVexpadSpareKeysReadLate.moc"
