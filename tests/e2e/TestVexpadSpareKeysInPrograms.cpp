// Characters the keymap lacks, typed on spare keycodes by the real vexpad under openbox into programs of
// three kinds: orvex-keytarget (Qt, which reads a keymap change in turn with its key events), its Tk twin
// and xterm (both built on Xlib, which takes a keymap change as soon as it reads its notice, also for key
// events it read before). The keys are clicked as a person clicks them: the pointer moves to the key and
// clicks, and the next click follows at the pace of the hand, whatever the keyboard or the window
// manager are doing meanwhile. Every character must arrive once and in order:
// - the German layout on a Russian keymap (no Latin letter has a key) at 4 clicks a second and at 50 ms;
// - a keymap with two free keycodes at 50 ms, and into a program busy 600 ms after each key;
// - a text by the automation interface, the keyboard ended right after Simulate has answered.
// After the keyboard has ended, places whose keystrokes a program may still read stay mapped until it has
// read them: for Tk and xterm, which cannot be asked, until the program is gone (the keyboard's watcher
// restores them then). Each case checks that the keymap is as before once the program has been closed.
#include "AutomationTestClient.h"
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "layout/TLetterPanel.h"
#include "persistence/Windows1252.h"

#include <QTemporaryDir>
#include <QTest>

using namespace e2e;
using Toolkit = KeyTargetProcess::Toolkit;

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
constexpr int kTextTimeoutMs = 60000;
// The watcher notices a program's window go and restores what was kept for it.
constexpr int kRestoreTimeoutMs = 15000;
// The letters of the German layout, none of which a Russian keymap has.
const QString kLetters = QStringLiteral("qwertzuiopasdfghjklyxcvbnmüäö");

} // namespace

class TestVexpadSpareKeysInPrograms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void germanLettersOnARussianKeymap_data();
    void germanLettersOnARussianKeymap();
    void twoFreeKeycodes_data();
    void twoFreeKeycodes();
    void simulateAnswersWhenItsTextIsOut_data();
    void simulateAnswersWhenItsTextIsOut();

private:
    bool startKeyboard(Toolkit toolkit, int busyMs = 0);
    // Closes the program typed into; then the keymap must come back to what it was.
    void stopTargetAndCompareKeymap(const QStringList& keymapBefore);
    // Clicks the German layout's keys of these captions as a person does, paceMs apart.
    void clickAtPace(const QString& captions, int paceMs);

    QTemporaryDir m_dir;
    XConnection m_x;
    // The keyboard's German layout (the one it starts with), which has ü, ä and ö.
    TLetterPanel m_german;
    QString m_germanFile;
    QList<int> m_occupied;
    std::unique_ptr<KeyboardSession> m_session;
};

void TestVexpadSpareKeysInPrograms::initTestCase()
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

void TestVexpadSpareKeysInPrograms::cleanup()
{
    if (m_session && QTest::currentTestFailed())
        m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(' ')
                                 + QString::fromUtf8(QTest::currentDataTag()));
    m_session.reset();
    m_x.clearKeycodes(m_occupied);
    m_occupied.clear();
}

bool TestVexpadSpareKeysInPrograms::startKeyboard(Toolkit toolkit, int busyMs)
{
    m_session = std::make_unique<KeyboardSession>(kVexpad, toolkit, busyMs);
    if (!m_session->start({m_germanFile}, QString())) {
        qWarning().noquote() << m_session->errorString();
        return false;
    }
    // The layout's characters go on spare keys 200 ms after it is loaded, in one keymap change; the
    // window manager then grabs its keys again (on a busy machine that takes it a while). Clicks start
    // once both are done, as a person's first click comes a moment after the keyboard has appeared.
    QThread::msleep(300);
    return m_session->waitUntilKeyboardIdle() && m_x.waitUntilWindowManagerIdle(60000);
}

void TestVexpadSpareKeysInPrograms::clickAtPace(const QString& captions, int paceMs)
{
    for (QChar c : captions) {
        unsigned char byte = 0;
        QVERIFY(unicodeToWindows1252(c.unicode(), byte));
        const TLetterModel* key = findKeyByCaption(*m_german.LetterLineModel(), QByteArray(1, static_cast<char>(byte)));
        QVERIFY2(key, qPrintable(QString(c)));
        QVERIFY(m_session->clickKeyWithoutWaiting(*m_german.LetterLineModel(), key));
        // The pace is what this test is about: real time between real pointer clicks.
        QTest::qSleep(paceMs);
    }
}

void TestVexpadSpareKeysInPrograms::stopTargetAndCompareKeymap(const QStringList& keymapBefore)
{
    m_session->target().stop();
    QTRY_COMPARE_WITH_TIMEOUT(m_x.keyboardMapping(), keymapBefore, kRestoreTimeoutMs);
}

void TestVexpadSpareKeysInPrograms::germanLettersOnARussianKeymap_data()
{
    QTest::addColumn<Toolkit>("toolkit");
    QTest::addColumn<int>("paceMs");
    // clang-format off
    QTest::newRow("Qt, 4 clicks a second") << Toolkit::Qt << 250;
    QTest::newRow("Qt, 50 ms") << Toolkit::Qt << 50;
    QTest::newRow("Tk, 4 clicks a second") << Toolkit::Tk << 250;
    QTest::newRow("Tk, 50 ms") << Toolkit::Tk << 50;
    QTest::newRow("xterm, 4 clicks a second") << Toolkit::Xterm << 250;
    QTest::newRow("xterm, 50 ms") << Toolkit::Xterm << 50;
    // clang-format on
}

// Every keymap change makes the window manager grab its keys again, and meanwhile openbox holds the
// clicks on the keyboard; clicks at a normal pace were lost or came twice while the letters took turns
// on the spare keycodes. Typing the layout's letters changes no keymap now.
void TestVexpadSpareKeysInPrograms::germanLettersOnARussianKeymap()
{
    QFETCH(Toolkit, toolkit);
    QFETCH(int, paceMs);
    QVERIFY(prepareKeymap(m_x, QStringLiteral("ru"), -1, m_occupied));
    const QStringList keymapBefore = m_x.keyboardMapping();
    QVERIFY(startKeyboard(toolkit));
    KeymapChangeWatch changes;
    QVERIFY(changes.isOpen());
    clickAtPace(kLetters, paceMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), kLetters, kTextTimeoutMs);
    QCOMPARE(changes.count(), 0);
    QVERIFY(m_session->vexpad().terminate());
    stopTargetAndCompareKeymap(keymapBefore);
}

void TestVexpadSpareKeysInPrograms::twoFreeKeycodes_data()
{
    QTest::addColumn<Toolkit>("toolkit");
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<int>("paceMs");
    // clang-format off
    QTest::newRow("Tk busy 600 ms after each key, 4 clicks a second") << Toolkit::Tk << 600 << 250;
    QTest::newRow("Tk, 50 ms")    << Toolkit::Tk    << 0 << 50;
    QTest::newRow("Qt, 50 ms")    << Toolkit::Qt    << 0 << 50;
    QTest::newRow("xterm, 50 ms") << Toolkit::Xterm << 0 << 50;
    // clang-format on
}

// On a keymap with two free keycodes the umlauts and ß take turns on the spare keycodes: each reaches
// the program as it was typed, read with the keymap it was typed with, also by a program busy 600 ms
// after each key.
void TestVexpadSpareKeysInPrograms::twoFreeKeycodes()
{
    QFETCH(Toolkit, toolkit);
    QFETCH(int, busyMs);
    QFETCH(int, paceMs);
    const QString typed = QStringLiteral("üäößüäößüäöß");
    QVERIFY(prepareKeymap(m_x, QStringLiteral("us"), 2, m_occupied));
    const QStringList keymapBefore = m_x.keyboardMapping();
    QVERIFY(startKeyboard(toolkit, busyMs));
    clickAtPace(typed, paceMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), typed, kTextTimeoutMs);
    QVERIFY(m_session->vexpad().terminate());
    stopTargetAndCompareKeymap(keymapBefore);
}

void TestVexpadSpareKeysInPrograms::simulateAnswersWhenItsTextIsOut_data()
{
    QTest::addColumn<Toolkit>("toolkit");
    QTest::addColumn<int>("busyMs");
    QTest::addColumn<int>("freeKeycodes");
    QTest::addColumn<QString>("text");
    const QString text = QStringLiteral("äöüßÄÖÜ€µ§°²³éèàçñ");
    QTest::newRow("Qt, 2 free keycodes") << Toolkit::Qt << 0 << 2 << text;
    QTest::newRow("Tk, 2 free keycodes") << Toolkit::Tk << 0 << 2 << text;
    // One keycode for eight characters: they take turns on it, and the program reads each a while after
    // it was typed.
    QTest::newRow("Tk busy 600 ms after each key, 1 free keycode")
        << Toolkit::Tk << 600 << 1 << QStringLiteral("äöüß€µ²³ßäöü");
}

// Simulate answers once the last character has gone out, those that waited for a spare keycode among
// them: the keyboard ended right after the answer leaves none of them behind.
void TestVexpadSpareKeysInPrograms::simulateAnswersWhenItsTextIsOut()
{
    QFETCH(Toolkit, toolkit);
    QFETCH(int, busyMs);
    QFETCH(int, freeKeycodes);
    QFETCH(QString, text);
    QVERIFY(prepareKeymap(m_x, QStringLiteral("us"), freeKeycodes, m_occupied));
    const QStringList keymapBefore = m_x.keyboardMapping();
    QVERIFY(startKeyboard(toolkit, busyMs));
    QVERIFY(waitUntilAutomationServer(m_session->vexpad().processId()));
    AutomationTestClient client(QStringLiteral("ended"));
    QCOMPARE(AutomationTestClient::outcome(client.set(QStringLiteral("SimulateKind"), 5)), QStringLiteral("ok"));
    QCOMPARE(AutomationTestClient::outcome(client.call(QStringLiteral("Simulate"), {text})), QStringLiteral("ok"));
    QVERIFY(m_session->vexpad().terminate());
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), text, kTextTimeoutMs);
    stopTargetAndCompareKeymap(keymapBefore);
}

QTEST_MAIN(TestVexpadSpareKeysInPrograms)
#include "TestVexpadSpareKeysInPrograms.moc"
