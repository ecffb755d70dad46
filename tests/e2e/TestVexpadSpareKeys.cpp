// Characters the keymap has no key for, typed by the real vexpad on spare keycodes into orvex-keytarget:
// layouts with more such characters than the keymap has free keycodes, clicked at a quick hand's pace,
// arrive exactly and in order; automation texts on a keymap of another script arrive whole; a keymap
// without any free keycode says so once. Each case checks that the keymap is as before once the
// keyboard has ended.
#include "AutomationTestClient.h"
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "LayoutBuilder.h"

#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");
constexpr int kTextTimeoutMs = 60000;

// A key's value and caption in Unicode notation.
QByteArray notation(char32_t c)
{
    if (c <= 0xFFFF)
        return QStringLiteral("$%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper().toLatin1();
    const char16_t high = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    const char16_t low = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    return notation(high) + ';' + notation(low);
}

// Rows of Unicode keys, each typing its character, and with Shift its capital.
class UnicodeLayout : public LayoutBuilder
{
public:
    explicit UnicodeLayout(const QStringList& rows)
    {
        for (const QString& row : rows) {
            const int line = addLine();
            for (uint c : row.toUcs4()) {
                const QByteArray value = notation(c);
                TLetterModel& key = add(line, value.constData(), ltUniCodeKey, value.constData());
                const QString capital = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1).toUpper();
                key.ShiftValue = notation(capital.toUcs4().value(0)).toStdString();
            }
        }
        const int line = addLine();
        add(line, "Space", ltSpace, " ");
    }

    TLetterModel* key(char32_t c) const
    {
        return LayoutBuilder::key(QString::fromLatin1(notation(c)));
    }
};

const QStringList kCyrillic{
    QStringLiteral("йцукенгшщзхъ"), QStringLiteral("фывапролджэ"), QStringLiteral("ячсмитьбюё")};

} // namespace

class TestVexpadSpareKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aLayoutBeyondTheFreeKeycodes_data();
    void aLayoutBeyondTheFreeKeycodes();
    void automationTextOnAKeymapOfAnotherScript();
    void aKeymapWithoutFreeKeycodes();
    void twoKeyboardsLogTheirShortageOnce();

private:
    QTemporaryDir m_dir;
    XConnection m_x;
    QList<int> m_occupied;
    std::unique_ptr<KeyboardSession> m_session;
};

void TestVexpadSpareKeys::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_x.isOpen());
}

void TestVexpadSpareKeys::cleanup()
{
    if (m_session && QTest::currentTestFailed())
        m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(' ')
                                 + QString::fromUtf8(QTest::currentDataTag()));
    m_session.reset();
    m_x.clearKeycodes(m_occupied);
    m_occupied.clear();
}

// Clicked at 50 ms, as a quick hand does; every character arrives, in click order, whether its keycode
// was mapped when the layout was loaded, is mapped as it is typed, or is taken from a character typed
// before. Then the keymap is as it was before the keyboard started.
void TestVexpadSpareKeys::aLayoutBeyondTheFreeKeycodes_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("freeKeycodes");
    QTest::addColumn<QString>("clicks");

    QString cyrillic = kCyrillic.join(QString());
    QString emoji;
    for (char32_t c = 0x1F600; c < 0x1F605; ++c)
        emoji += QString::fromUcs4(&c, 1);

    // clang-format off
    QTest::newRow("33 Cyrillic keys on the keymap's free keycodes")
        << kCyrillic << -1 << cyrillic;
    QTest::newRow("привет мир on the keymap's free keycodes")
        << kCyrillic << -1 << QStringLiteral("привет мир");
    QTest::newRow("33 Cyrillic keys, three free keycodes")
        << kCyrillic << 3 << cyrillic;
    QTest::newRow("Cyrillic keys, one free keycode")
        << kCyrillic << 1 << QStringLiteral("приветмир");
    // Eight free keycodes: four for the layout, four kept free; the fifth is mapped as it is typed.
    QTest::newRow("emoji, one more than the keycodes kept for the layout")
        << QStringList{emoji} << 8 << emoji + emoji;
    // clang-format on
}

void TestVexpadSpareKeys::aLayoutBeyondTheFreeKeycodes()
{
    QFETCH(QStringList, rows);
    QFETCH(int, freeKeycodes);
    QFETCH(QString, clicks);

    UnicodeLayout layout(rows);
    const QString layoutFile = m_dir.filePath(QStringLiteral("unicode.vxl"));
    QVERIFY(layout.save(layoutFile));
    QVERIFY(prepareKeymap(m_x, QStringLiteral("us"), freeKeycodes, m_occupied));
    const QStringList keymapBefore = m_x.keyboardMapping();

    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start({layoutFile}, QString()), qPrintable(m_session->errorString()));
    // The layout's characters are put on spare keys 200 ms after it is loaded; clicks may come before.
    for (uint c : clicks.toUcs4()) {
        const TLetterModel* key = c == ' ' ? layout.LayoutBuilder::key(QStringLiteral("Space")) : layout.key(c);
        QVERIFY(key);
        QVERIFY(m_session->clickKeyAtPace(layout.model(), key));
        // The clicks' pace is what this test is about: real time between real pointer clicks.
        QTest::qSleep(50);
    }
    QVERIFY(m_session->waitUntilKeyboardIdle());
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), clicks, kTextTimeoutMs);
    QTRY_VERIFY(m_session->x().keysDown().isEmpty());
    QVERIFY2(!m_session->vexpad().standardError().contains(QLatin1String("keinen freien Tastencode")),
             qPrintable(m_session->vexpad().standardError()));

    QVERIFY(m_session->vexpad().terminate());
    QCOMPARE(m_x.keyboardMapping(), keymapBefore);
}

// The German layout vexpad starts with, on a Russian keymap: every Latin letter lacks a key, more of
// them than the keymap has free keycodes. Texts by the automation interface arrive whole.
void TestVexpadSpareKeys::automationTextOnAKeymapOfAnotherScript()
{
    QVERIFY(prepareKeymap(m_x, QStringLiteral("ru"), -1, m_occupied));
    const QStringList keymapBefore = m_x.keyboardMapping();
    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start({}, QString()), qPrintable(m_session->errorString()));
    QVERIFY(waitUntilAutomationServer(m_session->vexpad().processId()));
    AutomationTestClient client(QStringLiteral("spare"));
    QCOMPARE(AutomationTestClient::outcome(client.set(QStringLiteral("SimulateKind"), 5)), QStringLiteral("ok"));

    QString expected;
    for (const QString& text : {QStringLiteral("hallo welt"),
                                QStringLiteral("Grüße aus Köln"),
                                QStringLiteral("zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich")}) {
        QCOMPARE(AutomationTestClient::outcome(client.call(QStringLiteral("Simulate"), {text})), QStringLiteral("ok"));
        expected += text;
        QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), expected, kTextTimeoutMs);
    }
    QVERIFY(m_session->vexpad().terminate());
    QCOMPARE(m_x.keyboardMapping(), keymapBefore);
}

// No free keycode at all: the characters the keymap lacks cannot be typed, and the keyboard says so once,
// however often they are clicked; the others still are.
void TestVexpadSpareKeys::aKeymapWithoutFreeKeycodes()
{
    UnicodeLayout layout({QStringLiteral("жз")});
    const QString layoutFile = m_dir.filePath(QStringLiteral("full.vxl"));
    QVERIFY(layout.save(layoutFile));
    QVERIFY(prepareKeymap(m_x, QStringLiteral("us"), 0, m_occupied));
    const QStringList keymapBefore = m_x.keyboardMapping();
    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start({layoutFile}, QString()), qPrintable(m_session->errorString()));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(m_session->clickKey(layout.model(), layout.key(U'ж')));
        QVERIFY(m_session->clickKey(layout.model(), layout.key(U'з')));
    }
    QVERIFY(m_session->clickKey(layout.model(), layout.LayoutBuilder::key(QStringLiteral("Space"))));
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral(" "), kTextTimeoutMs);
    QVERIFY(m_session->vexpad().terminate());
    const QString log = m_session->vexpad().standardError();
    QCOMPARE(log.count(QStringLiteral("Die Tastaturbelegung hat keinen freien Tastencode")), 1);
    QVERIFY2(log.contains(QStringLiteral("ж")), qPrintable(log));
    QVERIFY2(!log.contains(QLatin1String("keycode")), qPrintable(log));
    QCOMPARE(m_x.keyboardMapping(), keymapBefore);
}

// Two keyboards with a layout beyond the free keycodes: each says once, when it loads the layout, which
// characters take turns; the keymap changes that follow (each keyboard follows every change) and the same
// layout loaded again add nothing.
void TestVexpadSpareKeys::twoKeyboardsLogTheirShortageOnce()
{
    UnicodeLayout layout(kCyrillic);
    const QString layoutFile = m_dir.filePath(QStringLiteral("cyrillic.vxl"));
    QVERIFY(layout.save(layoutFile));
    QVERIFY(prepareKeymap(m_x, QStringLiteral("us"), 8, m_occupied));
    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start({layoutFile}, QString()), qPrintable(m_session->errorString()));
    // The second one beside the first, not over it.
    const QRect first = m_session->vexpad().geometry();
    const int top = first.top() >= m_x.screenSize().height() / 2 ? 0 : m_x.screenSize().height() / 2;
    QVERIFY(writeKeyboardOptions({QStringLiteral("Left=0"), QStringLiteral("Top=%1").arg(top)}));
    VexpadProcess second(kVexpad);
    QVERIFY2(second.start({layoutFile}), qPrintable(second.errorString()));
    QVERIFY2(!second.geometry().intersects(first),
             qPrintable(QStringLiteral("%1 %2").arg(top).arg(second.geometry().top())));
    const QString shortage = QStringLiteral("Die Tastaturbelegung hat freie Tastencodes für");
    QTRY_COMPARE_WITH_TIMEOUT(second.standardError().count(shortage), 1, kTextTimeoutMs);

    // Keymap changes of another program: one keycode taken and given back, five times.
    KeymapChangeWatch changes;
    for (int i = 0; i < 5; ++i) {
        const QList<int> taken = m_x.occupyFreeKeycodes(0);
        m_x.clearKeycodes(taken);
    }
    QTRY_VERIFY(changes.count() >= 10);
    // The same layout loaded again has nothing new to tell.
    QVERIFY(waitUntilAutomationServer(m_session->vexpad().processId()));
    AutomationTestClient client(QStringLiteral("again"));
    QCOMPARE(AutomationTestClient::outcome(client.call(QStringLiteral("LoadKeyboardLayout"), {layoutFile})),
             QStringLiteral("ok"));
    // Both have read the changes once they answer.
    QVERIFY(m_session->waitUntilKeyboardIdle());
    QVERIFY(m_x.ping(second.window()) && m_x.ping(second.window()));
    QVERIFY(second.terminate());
    QVERIFY(m_session->vexpad().terminate());
    for (const QString& log : {m_session->vexpad().standardError(), second.standardError()}) {
        QVERIFY2(log.count(shortage) == 1, qPrintable(log));
        QVERIFY2(!log.contains(QLatin1String("keycode")), qPrintable(log));
    }
}

QTEST_MAIN(TestVexpadSpareKeys)
#include "TestVexpadSpareKeys.moc"
