// The real vexpad types into another program: it is started with a layout file, its keys are clicked
// with the real pointer (XTEST), and orvex-keytarget logs what it received. Every row runs a fresh
// target and keyboard; each checks the text, the modifiers the target saw with each character, that no
// key is left down and that the target kept the input focus throughout.
#include "E2eHarness.h"
#include "KeyTargetProcess.h"
#include "TestLayout.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace e2e;

namespace {

constexpr int kTextTimeoutMs = 10000;

const QString kVexpad = QStringLiteral(ORVEX_BIN_DIR "/vexpad");

} // namespace

class TestVexpadTyping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void keyTypes_data();
    void keyTypes();
    void modifierModes_data();
    void modifierModes();
    void spareKeysAreRestoredOnExit();
    void messageDelivery_data();
    void messageDelivery();
    void clicksDuringALongDelivery_data();
    void clicksDuringALongDelivery();
    void quickBurstsOfCharactersWithoutKeys_data();
    void quickBurstsOfCharactersWithoutKeys();

private:
    bool click(const QStringList& keyNames);
    QString keysLeftDown() const;

    TestLayout m_layout;
    QTemporaryDir m_dir;
    QString m_layoutFile;
    std::unique_ptr<KeyboardSession> m_session;
};

void TestVexpadTyping::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_layoutFile = m_dir.filePath(QStringLiteral("e2e-typing.vxl"));
    QVERIFY(m_layout.save(m_layoutFile));
}

void TestVexpadTyping::cleanup()
{
    if (m_session && QTest::currentTestFailed())
        m_session->reportFailure(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(' ')
                                 + QString::fromUtf8(QTest::currentDataTag()));
    m_session.reset();
}

bool TestVexpadTyping::click(const QStringList& keyNames)
{
    for (const QString& name : keyNames) {
        const TLetterModel* key = m_layout.key(name);
        if (!key) {
            qWarning("no key \"%s\" in the test layout", qPrintable(name));
            return false;
        }
        if (!m_session->clickKey(m_layout.model(), key)) {
            qWarning("the keyboard did not handle the click on \"%s\"", qPrintable(name));
            return false;
        }
    }
    return true;
}

QString TestVexpadTyping::keysLeftDown() const
{
    const QList<int> down = m_session->x().keysDown();
    return m_session->x().keyNames(down).join(QLatin1Char(' '));
}

void TestVexpadTyping::keyTypes_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("letters, a double click types twice")
        << QStringList{"h", "a", "l", "l", "o"} << QStringLiteral("hallo");
    QTest::newRow("Enter, BackSpace, Tab, Space")
        << QStringList{"a", "Enter", "b", "c", "BackSpace", "Tab", "Space", "o"} << QStringLiteral("a\nb\t o");
    QTest::newRow("characters the keymap lacks")
        << QStringList{"ü", "€", "Shift", "ü", "Shift", "a"} << QStringLiteral("ü€Üa");
    QTest::newRow("ltMultipleSimpleKeys")
        << QStringList{"multi"} << QStringLiteral("Hallo Welt!");
    QTest::newRow("ltUniCodeKey types what the notation stands for")
        << QStringList{"unicode"} << QStringLiteral("Hä€ŧ😀");
    QTest::newRow("ltKeyCodeOnly")
        << QStringList{"a", "b", "Home", "c"} << QStringLiteral("cab");
    QTest::newRow("ltMultipleKeyCodes")
        << QStringList{"a", "Home", "keycodes"} << QStringLiteral("aab\n");
    // clang-format on
}

void TestVexpadTyping::keyTypes()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, expected);

    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start({m_layoutFile}), qPrintable(m_session->errorString()));
    QVERIFY(click(clicks));
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), expected, kTextTimeoutMs);

    // Real key events, each press released (on X11 a key left down repeats). Qt in the target flags a
    // press that follows the release of the same key at the same server time as a repeat ("ll"), so
    // repeats show as extra characters in the text, not through that flag.
    const KeyTargetProcess& target = m_session->target();
    QTRY_VERIFY2(keysLeftDown().isEmpty(), qPrintable(keysLeftDown()));
    const auto everyPressReleased = [&target] {
        const QList<TargetKeyEvent> events = targetKeyEvents(target);
        return std::count_if(events.begin(),
                             events.end(),
                             [](const TargetKeyEvent& k) {
                                 return k.press;
                             })
                   * 2
               == events.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(everyPressReleased(), kTextTimeoutMs);
    for (const TargetKeyEvent& k : targetKeyEvents(target))
        QVERIFY(!k.synthetic);
    const QString focus = m_session->focusProblem();
    QVERIFY2(focus.isEmpty(), qPrintable(focus));
}

void TestVexpadTyping::modifierModes_data()
{
    QTest::addColumn<QString>("keymap");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("expected");
    // The modifiers the target saw with each character key, in order.
    QTest::addColumn<QList<int>>("modifiers");

    const int S = XMod::Shift, C = XMod::Control, Alt = XMod::Mod1, AltGr = XMod::Mod5;
    const QStringList noRealControls{QStringLiteral("RealControls=false")};
    const QString us = QStringLiteral("us"), de = QStringLiteral("de");
    // clang-format off
    QTest::newRow("Shift")
        << us << QStringList{} << QStringList{"Shift", "a", "b", "Shift", "c"}
        << QStringLiteral("ABc") << QList<int>{S, S, 0};
    QTest::newRow("Shift, RealControls off")
        << us << noRealControls << QStringList{"Shift", "a", "b", "Shift", "c"}
        << QStringLiteral("ABc") << QList<int>{S, S, 0};
    QTest::newRow("Shift with a key code selects")
        << us << QStringList{} << QStringList{"a", "b", "Shift", "Home", "Shift", "c"}
        << QStringLiteral("c") << QList<int>{0, 0, S, 0};
    QTest::newRow("Shift with a key code, RealControls off")
        << us << noRealControls << QStringList{"a", "b", "Shift", "Home", "Shift", "c"}
        << QStringLiteral("c") << QList<int>{0, 0, S, 0};
    QTest::newRow("AltGr")
        << de << QStringList{} << QStringList{"AltGr", "q", "e", "AltGr", "q"}
        << QStringLiteral("@€q") << QList<int>{AltGr, AltGr, 0};
    QTest::newRow("AltGr, RealControls off")
        << de << noRealControls << QStringList{"AltGr", "q", "e", "AltGr", "q"}
        << QStringLiteral("@€q") << QList<int>{AltGr, AltGr, 0};
    // The US keymap has a level-3 key but no characters on it: the mode holds that key, not a real
    // Alt, which the window manager would take for the start of a window move at the next click.
    QTest::newRow("AltGr mode on a keymap without AltGr characters")
        << us << QStringList{} << QStringList{"AltGr", "a", "b", "AltGr", "c"}
        << QStringLiteral("abc") << QList<int>{0, 0, 0};
    // Control+A selects everything, so "c" replaces it.
    QTest::newRow("Control")
        << us << QStringList{} << QStringList{"a", "b", "Control", "a", "Control", "c"}
        << QStringLiteral("c") << QList<int>{0, 0, C, 0};
    QTest::newRow("Control, RealControls off: character keys ignore it")
        << us << noRealControls << QStringList{"a", "b", "Control", "a", "Control", "c"}
        << QStringLiteral("abac") << QList<int>{0, 0, 0, 0};
    // A character beyond Windows-1252 that the keymap has a key for goes out on that key, with AltGr:
    // a spare key would carry it without modifiers.
    QTest::newRow("a Unicode key on a keymap that has its character")
        << QStringLiteral("pl") << QStringList{} << QStringList{"ł", "a"}
        << QStringLiteral("ła") << QList<int>{AltGr, 0};
    // Left Alt goes down only around each key, so the clicks in between still reach the keyboard.
    QTest::newRow("left Alt")
        << us << QStringList{} << QStringList{"AltL", "a", "b", "AltL", "c"}
        << QStringLiteral("abc") << QList<int>{Alt, Alt, 0};
    // clang-format on
}

void TestVexpadTyping::modifierModes()
{
    QFETCH(QString, keymap);
    QFETCH(QStringList, options);
    QFETCH(QStringList, clicks);
    QFETCH(QString, expected);
    QFETCH(QList<int>, modifiers);

    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start({m_layoutFile}, keymap, options), qPrintable(m_session->errorString()));
    QVERIFY(click(clicks));
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), expected, kTextTimeoutMs);

    QList<int> seen;
    for (const TargetKeyEvent& k : characterPresses(m_session->target()))
        seen << (k.state & XMod::Relevant);
    QCOMPARE(seen, modifiers);
    // Every mode was switched off again: nothing is left down.
    QTRY_VERIFY2(keysLeftDown().isEmpty(), qPrintable(keysLeftDown()));
    const QString focus = m_session->focusProblem();
    QVERIFY2(focus.isEmpty(), qPrintable(focus));
}

void TestVexpadTyping::spareKeysAreRestoredOnExit()
{
    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start({m_layoutFile}), qPrintable(m_session->errorString()));
    QVERIFY(click({QStringLiteral("ü"), QStringLiteral("€")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), QStringLiteral("ü€"), kTextTimeoutMs);
    QList<int> spares;
    for (const TargetKeyEvent& k : characterPresses(m_session->target()))
        spares << k.keycode;
    QCOMPARE(spares.size(), 2);

    // Well before the keyboard would give them back by itself.
    QVERIFY(m_session->vexpad().terminate());
    for (int keycode : spares)
        QCOMPARE(m_session->x().keysymOfKeycode(keycode), 0ul);
}

void TestVexpadTyping::messageDelivery_data()
{
    QTest::addColumn<int>("simulateKind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("VKBSK_KEYDOWNUP") << 2 << QStringLiteral("aB");
    QTest::newRow("VKBSK_CHAR") << 3 << QStringLiteral("aB");
}

// The message kinds send key events to the remembered focus window (XSendEvent); the focus timer
// remembers it only when the keyboard may take the focus (AutoActivate). A short timer interval has it
// remembered long before the keyboard window is drawn and still, when the first click comes.
void TestVexpadTyping::messageDelivery()
{
    QFETCH(int, simulateKind);
    QFETCH(QString, expected);

    m_session = std::make_unique<KeyboardSession>(kVexpad);
    const QStringList options{QStringLiteral("SimulateKind=%1").arg(simulateKind),
                              QStringLiteral("AutoActivate=true"),
                              QStringLiteral("FocusIntervall=10")};
    QVERIFY2(m_session->start({m_layoutFile}, QStringLiteral("us"), options), qPrintable(m_session->errorString()));
    QVERIFY(click({QStringLiteral("a"), QStringLiteral("Shift"), QStringLiteral("b"), QStringLiteral("Shift")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), expected, kTextTimeoutMs);
    for (const TargetKeyEvent& k : characterPresses(m_session->target()))
        QVERIFY(k.synthetic);
    // With AutoActivate a click activates the keyboard window (the window manager's click to focus)
    // and the keyboard activates the target again before the key goes out; whether the target's
    // toolkit reports that short loss depends on timing. What counts is that it gets the focus back
    // (the last click's activation may still be on its way when the text is complete).
    QTRY_VERIFY2_WITH_TIMEOUT(m_session->focusProblem(KeyboardSession::FocusRule::Lent).isEmpty(),
                              qPrintable(m_session->focusProblem(KeyboardSession::FocusRule::Lent)),
                              kTextTimeoutMs);
}

// Clicks that come while a slow key is being delivered: the "unicode" key has four characters the keymap
// lacks, each typed on a spare key only after the clients had time to load its mapping. The keyboard
// queues the clicks meanwhile and keeps handling pointer events, so every click lands on the key it was
// aimed at and every key is typed whole and in click order. The pace is a quick hand's.
void TestVexpadTyping::clicksDuringALongDelivery_data()
{
    QTest::addColumn<int>("rounds");
    QTest::addColumn<int>("plainAfterMs");
    QTest::addColumn<int>("nextRoundAfterMs");

    QTest::newRow("slow key, then a plain key 50 ms later") << 1 << 50 << 0;
    QTest::newRow("three rounds: a tap 40 ms after the slow key, the next 150 ms later") << 3 << 40 << 150;
}

void TestVexpadTyping::clicksDuringALongDelivery()
{
    QFETCH(int, rounds);
    QFETCH(int, plainAfterMs);
    QFETCH(int, nextRoundAfterMs);

    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start({m_layoutFile}), qPrintable(m_session->errorString()));
    const TLetterLineModel& model = m_layout.model();
    QString expected;
    for (int i = 0; i < rounds; ++i) {
        QVERIFY(m_session->clickKeyAtPace(model, m_layout.key(QStringLiteral("unicode"))));
        // The clicks' pace is what this test is about: real time between real pointer clicks.
        QTest::qSleep(plainAfterMs);
        QVERIFY(m_session->clickKeyAtPace(model, m_layout.key(QStringLiteral("a"))));
        QTest::qSleep(nextRoundAfterMs);
        expected += QStringLiteral("Hä€ŧ😀a");
    }
    QVERIFY(m_session->waitUntilKeyboardIdle());
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), expected, kTextTimeoutMs);
    QTRY_VERIFY2(keysLeftDown().isEmpty(), qPrintable(keysLeftDown()));
    const QString focus = m_session->focusProblem();
    QVERIFY2(focus.isEmpty(), qPrintable(focus));
}

// A key with five characters the keymap lacks, clicked in quick bursts, each followed 40 ms later by a
// click on "a". The layout's characters were mapped on spare keys when it was loaded, so typing them
// changes no keymap: every change makes the window manager grab its keys again, and openbox holds the
// pointer meanwhile, so that clicks came late, at the wrong place or not at all. Each row is a run of
// its own.
void TestVexpadTyping::quickBurstsOfCharactersWithoutKeys_data()
{
    QTest::addColumn<int>("bursts");
    QTest::newRow("first run") << 5;
    QTest::newRow("second run") << 5;
    QTest::newRow("third run") << 5;
}

void TestVexpadTyping::quickBurstsOfCharactersWithoutKeys()
{
    QFETCH(int, bursts);
    m_session = std::make_unique<KeyboardSession>(kVexpad);
    QVERIFY2(m_session->start({m_layoutFile}), qPrintable(m_session->errorString()));
    // ł ŧ € æ đ: the keycodes that carry them (a spare keycode carries up to four), and how many of them
    // are mapped.
    const QStringList symbols{QStringLiteral("lstroke"),
                              QStringLiteral("tslash"),
                              QStringLiteral("EuroSign"),
                              QStringLiteral("ae"),
                              QStringLiteral("dstroke")};
    const auto spareKeys = [this, &symbols] {
        QStringList keycodes;
        for (const QString& line : m_session->x().keyboardMapping()) {
            const QStringList onKey = line.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (std::any_of(symbols.begin(), symbols.end(), [&onKey](const QString& s) {
                    return onKey.contains(s);
                }))
                keycodes << line;
        }
        return keycodes;
    };
    const auto mappedSymbols = [&spareKeys, &symbols] {
        const QString all = spareKeys().join(QLatin1Char(' ')) + QLatin1Char(' ');
        return std::count_if(symbols.begin(), symbols.end(), [&all](const QString& s) {
            return all.contains(QLatin1Char(' ') + s + QLatin1Char(' '));
        });
    };
    QTRY_COMPARE(mappedSymbols(), symbols.size());
    const QStringList mappedAtLoad = spareKeys();
    // The window manager grabs its keys again for each keymap change of the load (on a busy machine this
    // takes it a second, and it holds clicks meanwhile): typing starts once it is done, with a first
    // click it lets through in its own time (its first click on the keyboard is its slowest).
    QVERIFY(m_session->x().waitUntilWindowManagerIdle());
    QVERIFY(click({QStringLiteral("a")}));
    KeymapChangeWatch keymapChanges;
    QVERIFY(keymapChanges.isOpen());

    const TLetterLineModel& model = m_layout.model();
    const QPoint fiveKey =
        keyRect(model, m_layout.key(QStringLiteral("łŧ€æđ")), m_session->vexpad().panelArea()).center();
    const QPoint aKey = keyRect(model, m_layout.key(QStringLiteral("a")), m_session->vexpad().panelArea()).center();
    // As a quick hand clicks, and as the pointer moves on the screen: the pointer moves on only once the
    // window manager has let the previous click through. openbox holds every press on a client window in
    // its click-to-focus grab until it has handled it, on a busy machine well beyond 40 ms; a motion and
    // a click sent meanwhile came out at the previous key, or the press there and the release here (no
    // click at all). Then the pointer arrives on the key and vexpad sees it there, then the button goes
    // down and up. The clicks' pace is what this test is about: real time between real pointer clicks.
    const auto clickAt = [this](QPoint at) {
        QVERIFY(m_session->x().waitUntilPointerFree());
        m_session->x().movePointer(at);
        QVERIFY(m_session->waitUntilKeyboardIdle());
        m_session->x().button(1, true);
        m_session->x().button(1, false);
    };
    QString expected = QStringLiteral("a");
    for (int i = 0; i < bursts; ++i) {
        clickAt(fiveKey);
        QTest::qSleep(40);
        clickAt(aKey);
        QTest::qSleep(40);
        expected += QStringLiteral("łŧ€æđa");
    }
    QVERIFY(m_session->waitUntilKeyboardIdle());
    QTRY_COMPARE_WITH_TIMEOUT(m_session->target().text(), expected, kTextTimeoutMs);
    // Typed on the keys mapped at the load, without a keymap change.
    QCOMPARE(keymapChanges.count(), 0);
    QCOMPARE(spareKeys(), mappedAtLoad);

    QTRY_VERIFY2(keysLeftDown().isEmpty(), qPrintable(keysLeftDown()));
    const QString focus = m_session->focusProblem();
    QVERIFY2(focus.isEmpty(), qPrintable(focus));
}

QTEST_MAIN(TestVexpadTyping)
#include "TestVexpadTyping.moc"
