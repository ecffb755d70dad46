// Which programs have handled what the keyboard sent them, decided without a display: pings asked and
// answered (also by programs that zero the window in their answer), the window manager's own answers, a
// ping sent again when its answer does not come, programs that are gone or cannot be asked.
#include "platform/ClientPings.h"

#include <QTest>

namespace {

using Client = ClientPings::Client;
using Mark = ClientPings::Mark;
using Millis = ClientPings::Millis;

constexpr Client kQt = 0x1200007;
constexpr Client kOther = 0x1400003;
constexpr Client kTk = 0x1600011;
constexpr Millis kStart = 100000;

} // namespace

class TestClientPings : public QObject
{
    Q_OBJECT

private slots:
    // The answer confirms what its ping asked, told by timestamp and window, or by timestamp alone when
    // the program zeroed the window; an answer that carries our timestamp for another window, or another
    // timestamp (the window manager's own ping), confirms nothing.
    void answers_data()
    {
        QTest::addColumn<ClientPings::Timestamp>("timestamp");
        QTest::addColumn<Client>("window");
        QTest::addColumn<bool>("ours");
        // clang-format off
        QTest::newRow("as sent")                    << ClientPings::Timestamp(5000) << kQt    << true;
        QTest::newRow("window zeroed")              << ClientPings::Timestamp(5000) << Client(0) << true;
        QTest::newRow("another window")             << ClientPings::Timestamp(5000) << kOther << false;
        QTest::newRow("the window manager's ping")  << ClientPings::Timestamp(1)    << kQt    << false;
        QTest::newRow("wm's ping, window zeroed")   << ClientPings::Timestamp(2)    << Client(0) << false;
        // clang-format on
    }
    void answers()
    {
        QFETCH(ClientPings::Timestamp, timestamp);
        QFETCH(Client, window);
        QFETCH(bool, ours);
        ClientPings pings;
        pings.meet(kQt, true);
        pings.meet(kOther, true);
        pings.ask(kQt, 3);
        QCOMPARE(pings.due(kStart), std::vector<Client>{kQt});
        pings.sent(kQt, 5000, kStart);
        QVERIFY(pings.due(kStart).empty());
        QVERIFY(pings.isWaiting());
        QCOMPARE(pings.answered(timestamp, window), ours);
        QCOMPARE(pings.handled(kQt), ours ? Mark(3) : Mark(0));
        QCOMPARE(pings.handled(kOther), Mark(0));
        QCOMPARE(pings.isWaiting(), !ours);
    }

    // Asked more while a ping is out: another ping covers it; the answer to the first confirms only what
    // the first asked. Nothing counts as handled by time: a program that does not answer gets the ping
    // again every AskAgainAfter, and is waited for.
    void askedAgainUntilAnswered()
    {
        ClientPings pings;
        pings.meet(kQt, true);
        pings.ask(kQt, 2);
        pings.sent(kQt, 10, kStart);
        pings.ask(kQt, 5);
        QCOMPARE(pings.due(kStart), std::vector<Client>{kQt});
        pings.sent(kQt, 11, kStart);
        QVERIFY(pings.answered(10, kQt));
        QCOMPARE(pings.handled(kQt), Mark(2));

        QVERIFY(pings.due(kStart + ClientPings::AskAgainAfter - 1).empty());
        QCOMPARE(pings.nextDeadline(kStart), std::optional<Millis>(kStart + ClientPings::AskAgainAfter));
        QCOMPARE(pings.due(kStart + ClientPings::AskAgainAfter), std::vector<Client>{kQt});
        pings.sent(kQt, 12, kStart + ClientPings::AskAgainAfter);
        QCOMPARE(pings.handled(kQt), Mark(2));
        // The late answer to the second ping still counts.
        QVERIFY(pings.answered(11, 0));
        QCOMPARE(pings.handled(kQt), Mark(5));
        QVERIFY(!pings.isWaiting());
        QVERIFY(pings.due(kStart + 10 * ClientPings::AskAgainAfter).empty());
    }

    // A program that cannot be asked gets no ping and confirms no keystroke, however long ago it was
    // typed; it takes a keymap change SettleWithoutAnswer after it was made, as every program does.
    void aProgramThatCannotBeAsked()
    {
        ClientPings pings;
        pings.meet(kTk, false);
        QVERIFY(pings.knows(kTk));
        QVERIFY(!pings.answers(kTk));
        pings.changed(4, kStart);
        pings.ask(kTk, 6);
        QVERIFY(pings.due(kStart + 100000).empty());
        QVERIFY(!pings.isWaiting());
        QCOMPARE(pings.handled(kTk), Mark(0));
        QCOMPARE(pings.mappingsTaken(kTk, kStart + ClientPings::SettleWithoutAnswer - 1), Mark(0));
        QCOMPARE(pings.nextDeadline(kStart), std::optional<Millis>(kStart + ClientPings::SettleWithoutAnswer));
        QCOMPARE(pings.mappingsTaken(kTk, kStart + ClientPings::SettleWithoutAnswer), Mark(4));
        pings.changed(9, kStart + 1000);
        QCOMPARE(pings.mappingsTaken(kTk, kStart + 1000), Mark(4));
        QCOMPARE(pings.mappingsTaken(kTk, kStart + 1000 + ClientPings::SettleWithoutAnswer), Mark(9));
        // A program that answers takes it the same way, or by its answer.
        pings.meet(kQt, true);
        QCOMPARE(pings.mappingsTaken(kQt, kStart + 1000), Mark(4));
        pings.ask(kQt, 9);
        pings.sent(kQt, 30, kStart + 1000);
        QVERIFY(pings.answered(30, kQt));
        QCOMPARE(pings.mappingsTaken(kQt, kStart + 1000), Mark(9));
    }

    // A program whose window was destroyed after it was asked: its questions end, and an answer that
    // comes after that is no one's. A new program with the same window starts with nothing confirmed.
    void aProgramThatIsGone()
    {
        ClientPings pings;
        pings.meet(kQt, true);
        pings.ask(kQt, 3);
        pings.sent(kQt, 20, kStart);
        pings.gone(kQt);
        QVERIFY(!pings.knows(kQt));
        QVERIFY(!pings.isWaiting());
        QVERIFY(pings.due(kStart + ClientPings::AskAgainAfter).empty());
        QVERIFY(!pings.answered(20, kQt));
        pings.meet(kQt, true);
        QCOMPARE(pings.handled(kQt), Mark(0));
    }
};

QTEST_GUILESS_MAIN(TestClientPings)
#include "TestClientPings.moc"
