// However the real vexpad ends, it leaves nothing on the X server: no key down and no spare keycode
// mapped. Its end by a plug-in that crashes in a hook while Shift is held, by SIGKILL, SIGSEGV or SIGABRT
// in the middle of a text typed on spare keys with Shift held, and its orderly end by SIGTERM; keys held
// by another client stay down; the keyboard's watcher ends with it; two keyboards on two displays each
// leave their own display as it was.
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "LayoutBuilder.h"
#include "SampleLog.h"

#include "layout/TLetterLineModel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace e2e;

namespace {

constexpr int kTimeoutMs = 15000;
const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");

// "Shift" (the mode key: the real Shift stays down until it is clicked again), "Text" (a Unicode key:
// "ŧŋA" a hundred times; ŧ and ŋ have no key on the US keymap and lie on spare keycodes while the layout
// is loaded, "A" is typed with Shift and followed by a short pause, so that typing it lasts a few
// seconds), "Absturz" ("q": the crashing plug-in crashes when asked for its key code).
class AbnormalEndLayout : public LayoutBuilder
{
public:
    static constexpr int Repeats = 100;

    AbnormalEndLayout()
    {
        const int line = addLine();
        add(line, "Shift", ltShift);
        QByteArray text;
        for (int i = 0; i < Repeats; ++i)
            text += QByteArrayLiteral("$0167;$014B;$0041;");
        text.chop(1);
        TLetterModel& unicode = add(line, "Text", ltUniCodeKey, text.constData());
        unicode.ShiftValue = unicode.LetterValue;
        TLetterModel& crash = add(line, "Absturz", ltSimpleKey, "q");
        crash.ShiftValue = "Q";
    }
};

// The watcher program the keyboard started; 0 when it has none.
qint64 watcherOf(qint64 keyboard)
{
    return childProcessNamed(keyboard, "vexpad-watcher");
}

bool keyIsDown(const XConnection& x, const char* name)
{
    return x.keyNames(x.keysDown()).join(QLatin1Char(' ')).contains(QLatin1String(name));
}

// A second X server for the test alone, ended by its process id.
class SecondDisplay
{
public:
    bool start()
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        m_server.setArguments({QStringLiteral("-displayfd"),
                               QStringLiteral("1"),
                               QStringLiteral("-screen"),
                               QStringLiteral("0"),
                               QStringLiteral("1280x1024x24"),
                               QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"),
                               QStringLiteral("+extension"),
                               QStringLiteral("XTEST")});
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start();
        if (!m_server.waitForStarted())
            return false;
        QDeadlineTimer deadline(kTimeoutMs);
        while (!m_server.canReadLine() && m_server.state() == QProcess::Running && !deadline.hasExpired())
            m_server.waitForReadyRead(100);
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            return false;
        m_name = ':' + number;
        return true;
    }

    ~SecondDisplay()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    // Makes the objects made meanwhile (X connections, started programs) use this display.
    class Use
    {
    public:
        explicit Use(const SecondDisplay& display)
            : m_previous(qgetenv("DISPLAY"))
        {
            qputenv("DISPLAY", display.m_name);
        }
        ~Use()
        {
            qputenv("DISPLAY", m_previous);
        }

    private:
        QByteArray m_previous;
    };

private:
    QProcess m_server;
    QByteArray m_name;
};

} // namespace

class TestVexpadAbnormalEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void plugInCrashInAHookWhileShiftIsHeld();
    void endWhileTypingOnSpareKeys_data();
    void endWhileTypingOnSpareKeys();
    void keysHeldByAnotherClientStayDown();
    void twoKeyboardsOnTwoDisplays();

private:
    // Starts the session on the US keymap, with what the server's keymap was before the keyboard came.
    bool start();
    bool click(const QString& caption);
    // Clicks Shift and waits until the server has Shift_L down.
    void holdShift();
    // Clicks "Text" and waits until the target has received the first characters of it.
    void startTyping();
    // The keyboard has ended, and so has its watcher.
    void verifyEnded(qint64 watcher);
    // No key down, and the keymap as it was before the keyboard started.
    void verifyNothingLeft(const XConnection& x, const QStringList& keymapBefore);

    QTemporaryDir m_dir;
    AbnormalEndLayout m_layout;
    QString m_layoutFile;
    QStringList m_keymapBefore;
    std::unique_ptr<KeyboardSession> m_session;
};

void TestVexpadAbnormalEnd::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_layoutFile = m_dir.filePath(QStringLiteral("abnormal-end.vxl"));
    QVERIFY(m_layout.save(m_layoutFile));
}

void TestVexpadAbnormalEnd::init()
{
    QVERIFY(setKeyboardLayout(QStringLiteral("us")));
    m_keymapBefore = XConnection().keyboardMapping();
    QVERIFY(!m_keymapBefore.isEmpty());
}

void TestVexpadAbnormalEnd::cleanup()
{
    if (m_session && QTest::currentTestFailed())
        m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(' ')
                                 + QString::fromUtf8(QTest::currentDataTag()));
    m_session.reset();
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KwOrvexPlugIns")).clear();
}

bool TestVexpadAbnormalEnd::start()
{
    m_session = std::make_unique<KeyboardSession>(kVexpad);
    if (!m_session->start({m_layoutFile}, QStringLiteral("us"))) {
        qWarning().noquote() << m_session->errorString();
        return false;
    }
    return true;
}

bool TestVexpadAbnormalEnd::click(const QString& caption)
{
    return m_session->clickKey(m_layout.model(), m_layout.key(caption));
}

void TestVexpadAbnormalEnd::holdShift()
{
    QVERIFY(click(QStringLiteral("Shift")));
    QTRY_VERIFY_WITH_TIMEOUT(keyIsDown(m_session->x(), "Shift_L"), kTimeoutMs);
}

void TestVexpadAbnormalEnd::startTyping()
{
    QVERIFY(m_session->clickKeyWithoutWaiting(m_layout.model(), m_layout.key(QStringLiteral("Text"))));
    QTRY_VERIFY_WITH_TIMEOUT(m_session->target().text().size() >= 7, kTimeoutMs);
    // The rest is still to be typed.
    QVERIFY(m_session->target().text().size() < 3 * AbnormalEndLayout::Repeats);
}

void TestVexpadAbnormalEnd::verifyEnded(qint64 watcher)
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_session->vexpad().isRunning(), kTimeoutMs);
    QTRY_VERIFY2_WITH_TIMEOUT(processHasEnded(watcher), "the watcher outlived its keyboard", kTimeoutMs);
}

void TestVexpadAbnormalEnd::verifyNothingLeft(const XConnection& x, const QStringList& keymapBefore)
{
    QTRY_VERIFY2_WITH_TIMEOUT(
        x.keysDown().isEmpty(), qPrintable(x.keyNames(x.keysDown()).join(QLatin1Char(' '))), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(x.keyboardMapping(), keymapBefore, kTimeoutMs);
}

void TestVexpadAbnormalEnd::plugInCrashInAHookWhileShiftIsHeld()
{
    sample::useLogIn(m_dir);
    qputenv("ORVEX_SAMPLE_LAYOUT_FILE", QFile::encodeName(m_layoutFile));
    {
        QSettings list(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KwOrvexPlugIns"));
        list.setValue(QStringLiteral("Plugins/PluginCount"), 1);
        list.setValue(QStringLiteral("Plugins/Plugin0"), sample::plugIn(QStringLiteral("crashes")));
    }
    QVERIFY(start());
    const qint64 watcher = watcherOf(m_session->vexpad().processId());
    QVERIFY(watcher != 0);
    holdShift();
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(m_session->clickKeyWithoutWaiting(m_layout.model(), m_layout.key(QStringLiteral("Absturz"))));
    verifyEnded(watcher);
    // It was the plug-in, asked for the key code of Q.
    QVERIFY2(!sample::readLog().filter(QStringLiteral("hook=19 vk=81")).isEmpty(),
             qPrintable(sample::readLog().join(QLatin1Char('\n'))));
    verifyNothingLeft(m_session->x(), m_keymapBefore);
}

void TestVexpadAbnormalEnd::endWhileTypingOnSpareKeys_data()
{
    QTest::addColumn<int>("signal");

    QTest::newRow("SIGKILL") << int(SIGKILL);
    QTest::newRow("SIGSEGV") << int(SIGSEGV);
    QTest::newRow("SIGABRT") << int(SIGABRT);
    QTest::newRow("SIGTERM (orderly)") << int(SIGTERM);
}

void TestVexpadAbnormalEnd::endWhileTypingOnSpareKeys()
{
    QFETCH(int, signal);

    QVERIFY(start());
    const qint64 watcher = watcherOf(m_session->vexpad().processId());
    QVERIFY(watcher != 0);
    holdShift();
    QVERIFY(!QTest::currentTestFailed());
    startTyping();
    QVERIFY(!QTest::currentTestFailed());
    // The spare keycodes of ŧ and ŋ are mapped.
    QVERIFY(m_session->x().keyboardMapping() != m_keymapBefore);
    QCOMPARE(::kill(static_cast<pid_t>(m_session->vexpad().processId()), signal), 0);
    verifyEnded(watcher);
    QVERIFY(!QTest::currentTestFailed());
    verifyNothingLeft(m_session->x(), m_keymapBefore);
    // The user's keyboard types plain letters again (the text typed before ends in "ŧ", "ŋ" or "A"; what
    // the keyboard sent before it ended may still be on its way to the target).
    QVERIFY(m_session->x().tapKeysym(0x61)); // "a"
    QTRY_VERIFY2_WITH_TIMEOUT(m_session->target().text().endsWith(QLatin1Char('a')),
                              qPrintable(m_session->target().text().right(10)),
                              kTimeoutMs);
}

void TestVexpadAbnormalEnd::keysHeldByAnotherClientStayDown()
{
    QVERIFY(start());
    const XConnection& x = m_session->x();
    holdShift();
    QVERIFY(!QTest::currentTestFailed());
    // Another client (here the test, as a user's real key would) holds Control_R.
    XConnection other;
    QVERIFY(other.holdKeysym(0xffe4, true)); // Control_R
    QTRY_VERIFY_WITH_TIMEOUT(keyIsDown(x, "Control_R"), kTimeoutMs);

    QCOMPARE(::kill(static_cast<pid_t>(m_session->vexpad().processId()), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!keyIsDown(x, "Shift_L"), kTimeoutMs);
    QVERIFY(keyIsDown(x, "Control_R"));
    QVERIFY(other.holdKeysym(0xffe4, false));
    verifyNothingLeft(x, m_keymapBefore);
}

void TestVexpadAbnormalEnd::twoKeyboardsOnTwoDisplays()
{
    SecondDisplay second;
    QVERIFY(second.start());
    std::unique_ptr<XConnection> secondX;
    std::unique_ptr<VexpadProcess> secondKeyboard;
    QStringList secondKeymapBefore;
    {
        const SecondDisplay::Use use(second);
        secondX = std::make_unique<XConnection>();
        QVERIFY(secondX->isOpen());
        secondKeymapBefore = secondX->keyboardMapping();
        secondKeyboard = std::make_unique<VexpadProcess>(kVexpad);
        QVERIFY2(secondKeyboard->start({m_layoutFile}), qPrintable(secondKeyboard->errorString()));
    }
    QVERIFY(start());
    // Both keyboards hold Shift, each on its display, and have their spare keys mapped.
    holdShift();
    QVERIFY(!QTest::currentTestFailed());
    const QRect secondShift =
        keyRect(m_layout.model(), m_layout.key(QStringLiteral("Shift")), secondKeyboard->panelArea());
    secondX->click(secondShift.center());
    QTRY_VERIFY_WITH_TIMEOUT(keyIsDown(*secondX, "Shift_L"), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(secondX->keyboardMapping() != secondKeymapBefore, kTimeoutMs);
    const qint64 secondWatcher = watcherOf(secondKeyboard->processId());
    QVERIFY(secondWatcher != 0);

    // The first one killed: its display is put back, the second one's keeps what its running keyboard
    // holds.
    const qint64 watcher = watcherOf(m_session->vexpad().processId());
    QCOMPARE(::kill(static_cast<pid_t>(m_session->vexpad().processId()), SIGKILL), 0);
    verifyEnded(watcher);
    QVERIFY(!QTest::currentTestFailed());
    verifyNothingLeft(m_session->x(), m_keymapBefore);
    QVERIFY(secondKeyboard->isRunning());
    QVERIFY(keyIsDown(*secondX, "Shift_L"));
    QVERIFY(secondX->keyboardMapping() != secondKeymapBefore);

    // Then the second one.
    QCOMPARE(::kill(static_cast<pid_t>(secondKeyboard->processId()), SIGKILL), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!secondKeyboard->isRunning(), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(processHasEnded(secondWatcher), kTimeoutMs);
    verifyNothingLeft(*secondX, secondKeymapBefore);
}

QTEST_MAIN(TestVexpadAbnormalEnd)
#include "TestVexpadAbnormalEnd.moc"
