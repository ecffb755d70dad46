#include "platform/KeyEventPlanner.h"

#include <QTest>

#include <map>

namespace {

// A small keymap: US keycodes, with AltGr characters on Q and E as on the German layout.
class LookupFake : public KeyboardLookup
{
public:
    std::uint32_t keycodeForVirtualKey(std::uint8_t vk) const override
    {
        static const std::map<int, std::uint32_t> keys{{16, 50},
                                                       {160, 50},
                                                       {161, 62},
                                                       {17, 37},
                                                       {162, 37},
                                                       {163, 105},
                                                       {18, 64},
                                                       {164, 64},
                                                       {165, 92},
                                                       {'A', 38},
                                                       {'E', 26},
                                                       {'Q', 24},
                                                       {96, 90},
                                                       {9, 23}};
        const auto it = keys.find(vk);
        return it == keys.end() ? 0 : it->second;
    }
    bool hasAltGrCharacter(std::uint32_t keycode, bool shifted) const override
    {
        return !shifted && (keycode == 24 || keycode == 26);
    }
};

// "164d" = key-down of virtual key 164, "65u" = key-up.
QStringList run(KeyEventPlanner& planner, const QStringList& events)
{
    LookupFake lookup;
    QStringList out;
    for (const QString& e : events) {
        const bool up = e.endsWith(QLatin1Char('u'));
        const auto vk = static_cast<std::uint8_t>(e.chopped(1).toInt());
        for (const RealKeyAction& a : planner.keyEvent(vk, up, lookup)) {
            switch (a.kind) {
            case RealKeyAction::Kind::Press:
                out << QStringLiteral("+%1").arg(a.keycode);
                break;
            case RealKeyAction::Kind::Release:
                out << QStringLiteral("-%1").arg(a.keycode);
                break;
            case RealKeyAction::Kind::TypeCharacter:
                out << QStringLiteral("char:%1").arg(QString::number(static_cast<quint32>(a.character), 16));
                break;
            }
        }
    }
    return out;
}

QStringList split(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class TestKeyEventPlanner : public QObject
{
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void heldKeysIncludeDeferredAlt();
    void releaseAllLiftsEveryRealKey();
};

void TestKeyEventPlanner::sequences_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("heldAfter");

    // Keycodes: Shift_L 50, Control_L 37, Alt_L 64, level-3 shift 92, A 38, E 26, Q 24, KP_0 90.
    // clang-format off
    QTest::newRow("a key is pressed and released at once")
        << split("65d 65u") << split("+38 -38") << QStringList();
    QTest::newRow("Shift stays down across keys")
        << split("16d 65d 65u 65d 16u") << split("+50 +38 -38 +38 -38 -50") << QStringList();
    QTest::newRow("left Alt alone presses nothing")
        << split("164d") << QStringList() << split("164");
    QTest::newRow("left Alt is pressed only around each key")
        << split("164d 65d 65u 69d 164u") << split("+64 +38 -38 -64 +64 +26 -26 -64") << QStringList();
    QTest::newRow("Alt (18) is left Alt")
        << split("18d 65d 18u") << split("+64 +38 -38 -64") << QStringList();
    QTest::newRow("right Alt is the level-3 shift key")
        << split("165d 81d 165u") << split("+92 +24 -24 -92") << QStringList();
    QTest::newRow("Control with left Alt types the AltGr character")
        << split("17d 164d 81d 164u 17u") << split("+37 -37 +92 +24 -24 -92 +37 -37") << QStringList();
    QTest::newRow("Control with left Alt stays a shortcut elsewhere")
        << split("17d 164d 65d 164u 17u") << split("+37 +64 +38 -38 -64 -37") << QStringList();
    QTest::newRow("AltGr already held is not pressed twice")
        << split("165d 17d 164d 81d") << split("+92 +37 -37 +24 -24 +37") << split("165 17 164");
    QTest::newRow("left Shift up releases what Shift pressed")
        << split("16d 160u") << split("+50 -50") << QStringList();
    QTest::newRow("two virtual keys on one key press it once")
        << split("16d 160d 16u") << split("+50 -50") << QStringList();
    QTest::newRow("a repeated key-down is one press")
        << split("17d 17d 17u") << split("+37 -37") << QStringList();
    QTest::newRow("key-up of a key not held does nothing")
        << split("161u 65u") << QStringList() << QStringList();
    QTest::newRow("a key the keymap lacks is dropped")
        << split("200d 200u") << QStringList() << QStringList();
    QTest::newRow("keypad digits without Alt are keys")
        << split("96d 96u") << split("+90 -90") << QStringList();
    QTest::newRow("Alt + 0128 enters the Windows-1252 euro sign")
        << split("164d 96d 96u 97d 97u 98d 98u 104d 104u 164u") << split("char:20ac") << QStringList();
    QTest::newRow("Alt + 65 enters an ASCII character")
        << split("164d 102d 101d 164u") << split("char:41") << QStringList();
    QTest::newRow("Alt + 0 alone enters nothing")
        << split("164d 96d 164u") << QStringList() << QStringList();
    QTest::newRow("another key cancels the code entry")
        << split("164d 96d 65d 97d 164u") << split("+64 +38 -38 -64") << QStringList();
    // clang-format on
}

void TestKeyEventPlanner::sequences()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, heldAfter);

    KeyEventPlanner planner;
    QCOMPARE(run(planner, events), actions);
    QStringList held;
    for (std::uint8_t vk : planner.heldVirtualKeys())
        held << QString::number(vk);
    QCOMPARE(held, heldAfter);
}

void TestKeyEventPlanner::heldKeysIncludeDeferredAlt()
{
    KeyEventPlanner planner;
    run(planner, split("160d 164d 163d"));
    QCOMPARE(planner.heldVirtualKeys(), (std::vector<std::uint8_t>{160, 164, 163}));
}

void TestKeyEventPlanner::releaseAllLiftsEveryRealKey()
{
    KeyEventPlanner planner;
    QCOMPARE(run(planner, split("16d 160d 165d 164d")), split("+50 +92"));
    const std::vector<RealKeyAction> released = planner.releaseAll();
    QCOMPARE(
        released,
        (std::vector<RealKeyAction>{{RealKeyAction::Kind::Release, 92, 0}, {RealKeyAction::Kind::Release, 50, 0}}));
    QVERIFY(planner.heldVirtualKeys().empty());
    QVERIFY(planner.releaseAll().empty());
}

QTEST_GUILESS_MAIN(TestKeyEventPlanner)
#include "TestKeyEventPlanner.moc"
