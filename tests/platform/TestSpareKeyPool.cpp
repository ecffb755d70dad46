// Which spare keycode each character goes on, checked without a display: a small stand-in server holds
// the keycodes' characters and the free ones, the clock moves at the pace of the clicks, and every
// keystroke is checked to go out on a keycode that holds its character, settled, and never on one
// remapped too soon after its last keystroke.
#include "platform/SpareKeyPool.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <map>
#include <set>

namespace {

using Keycode = SpareKeyPool::Keycode;
using Millis = SpareKeyPool::Millis;

QString text(char32_t c)
{
    return c == 0 ? QStringLiteral("-") : QString::fromUcs4(&c, 1);
}

std::u32string u32(const QString& s)
{
    const QList<uint> codes = s.toUcs4();
    return std::u32string(codes.begin(), codes.end());
}

// The keyboard's side, as X11SpareKeys plays it, against a server of its own.
class Keyboard
{
public:
    explicit Keyboard(const QList<int>& freeKeycodes)
    {
        for (int kc : freeKeycodes)
            m_free.insert(Keycode(kc));
    }

    // The reservation's changes, "keycode=character" ("-": back to no symbol).
    QStringList reserve(const QString& wanted)
    {
        const SpareKeyPool::Reservation r = m_pool.reserve(u32(wanted), freeKeycodes(), m_now);
        QStringList changes;
        for (const SpareKeyPool::Mapping& m : r.changes) {
            apply(m);
            changes << QStringLiteral("%1=%2").arg(m.keycode).arg(text(m.character));
        }
        m_pool.mapped(m_now);
        m_reserved = QStringLiteral("%1/%2").arg(r.onSpares).arg(r.wanted);
        return changes;
    }
    QString reserved() const
    {
        return m_reserved;
    }

    // Types a character as the injector does: asks, waits as told, and types once its key is ready.
    // Answers "ж@250" (on a spare), "ж@250+" (mapped on a free keycode), "ж@250<п" (given the spare of п),
    // each with "~N" for the milliseconds it waited, or "ж!" (no keycode at all).
    QString type(char32_t c)
    {
        QString result = text(c);
        QString how;
        const Millis asked = m_now;
        for (int tries = 0; tries < 100; ++tries) {
            const SpareKeyPool::Placement p =
                m_pool.holds(c) ? m_pool.place(c, m_now) : m_pool.place(c, m_now, firstFree());
            switch (p.kind) {
            case SpareKeyPool::Placement::Kind::NoKeycode:
                return result + QLatin1Char('!');
            case SpareKeyPool::Placement::Kind::Wait:
                if (p.at <= m_now) {
                    QTest::qFail("asked to wait for no time", __FILE__, __LINE__);
                    return {};
                }
                m_now = p.at;
                continue;
            case SpareKeyPool::Placement::Kind::Map:
                if (p.previous != 0) {
                    how = QLatin1Char('<') + text(p.previous);
                    if (m_server.at(p.keycode) != p.previous) {
                        QTest::qFail("the reused keycode held another character", __FILE__, __LINE__);
                        return {};
                    }
                    // The server has each keystroke before it is told; the clients get ReuseAfter to read it.
                    if (m_lastKeystroke.count(p.keycode)
                        && m_now < m_lastKeystroke[p.keycode] + SpareKeyPool::ReuseAfter) {
                        QTest::qFail("a keycode remapped too soon after its last keystroke", __FILE__, __LINE__);
                        return {};
                    }
                } else {
                    how = QLatin1Char('+');
                    if (!m_free.count(p.keycode)) {
                        QTest::qFail("a keycode mapped that was not free", __FILE__, __LINE__);
                        return {};
                    }
                }
                apply({p.keycode, c});
                m_mappedAt[p.keycode] = m_now;
                m_pool.mapped(m_now);
                continue;
            case SpareKeyPool::Placement::Kind::OnSpare:
                if (p.at > m_now) {
                    m_now = p.at;
                    continue;
                }
                if (m_server[p.keycode] != c) {
                    QTest::qFail("typed on a keycode that holds another character", __FILE__, __LINE__);
                    return {};
                }
                if (m_mappedAt.count(p.keycode) && m_now < m_mappedAt[p.keycode] + SpareKeyPool::Settle) {
                    QTest::qFail("typed before the clients had the mapping", __FILE__, __LINE__);
                    return {};
                }
                m_lastKeystroke[p.keycode] = m_now;
                m_pool.typed(p.keycode, m_now);
                result += QStringLiteral("@%1%2").arg(p.keycode).arg(how);
                if (m_now > asked)
                    result += QStringLiteral("~%1").arg(m_now - asked);
                return result;
            }
        }
        QTest::qFail("the character never found a keycode", __FILE__, __LINE__);
        return {};
    }

    void pass(Millis ms)
    {
        m_now += ms;
    }
    Millis now() const
    {
        return m_now;
    }
    SpareKeyPool& pool()
    {
        return m_pool;
    }
    void restore(const std::vector<Keycode>& keycodes)
    {
        for (Keycode kc : keycodes)
            apply({kc, 0});
    }
    QString server() const
    {
        QStringList mapped;
        for (const auto& [kc, c] : m_server)
            mapped << QStringLiteral("%1=%2").arg(kc).arg(text(c));
        return mapped.join(QLatin1Char(' '));
    }

private:
    std::vector<Keycode> freeKeycodes() const
    {
        return {m_free.rbegin(), m_free.rend()}; // highest first
    }
    std::optional<Keycode> firstFree() const
    {
        if (m_free.empty())
            return std::nullopt;
        return *m_free.rbegin();
    }
    void apply(const SpareKeyPool::Mapping& m)
    {
        if (m.character == 0) {
            m_server.erase(m.keycode);
            m_free.insert(m.keycode);
        } else {
            m_server[m.keycode] = m.character;
            m_free.erase(m.keycode);
        }
    }

    SpareKeyPool m_pool;
    std::set<Keycode> m_free;
    std::map<Keycode, char32_t> m_server;
    std::map<Keycode, Millis> m_mappedAt;
    std::map<Keycode, Millis> m_lastKeystroke;
    Millis m_now = 1000;
    QString m_reserved;
};

} // namespace

class TestSpareKeyPool : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void aNewLayoutTakesTheKeycodesOfTheOld();
    void spareKeysGoBack();
};

void TestSpareKeyPool::typing_data()
{
    QTest::addColumn<QList<int>>("free");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("paceMs");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("reservation");
    QTest::addColumn<QString>("onSpares");
    QTest::addColumn<QStringList>("expected");

    const QList<int> six{250, 251, 252, 253, 254, 255};
    const QList<int> three{253, 254, 255};
    // clang-format off
    // Half of the keycodes, at most four, stay free for characters the layout does not name.
    QTest::newRow("six keycodes: three for the layout, three kept free")
        << six << "жзий" << 50 << "зжйи"
        << QStringList{"255=ж", "254=з", "253=и"} << "3/4"
        << QStringList{"з@254", "ж@255", "й@252+~25", "и@253"};
    QTest::newRow("enough keycodes for the layout and room beside it")
        << QList<int>{248, 249, 250, 251, 252, 253, 254, 255} << "жзий" << 50 << "зжйи€"
        << QStringList{"255=ж", "254=з", "253=и", "252=й"} << "4/4"
        << QStringList{"з@254", "ж@255", "й@252", "и@253", "€@251+~25"};
    // Three keycodes for a layout of six: the two most needed are mapped, one keycode stays free; the
    // rest take turns, the least recently used spare first, wanted or not.
    QTest::newRow("fewer keycodes than the layout's characters")
        << three << "привет" << 50 << "привет"
        << QStringList{"255=п", "254=р"} << "2/6"
        << QStringList{"п@255", "р@254", "и@253+~25", "в@255<п~350", "е@254<р~25", "т@253<и~25"};
    QTest::newRow("a character typed again after its spare went to another")
        << three << "привет" << 50 << "приви"
        << QStringList{"255=п", "254=р"} << "2/6"
        << QStringList{"п@255", "р@254", "и@253+~25", "в@255<п~350", "и@253"};
    // Never typed, the reserved ones are the least recently used, the less needed first.
    QTest::newRow("other characters take the reserved spares too")
        << three << "привет" << 50 << "€→п"
        << QStringList{"255=п", "254=р"} << "2/6"
        << QStringList{"€@253+~25", "→@254<р~25", "п@255"};
    // One keycode: every character waits until the previous one's keystroke has been read.
    QTest::newRow("a single free keycode, clicked at 50 ms")
        << QList<int>{255} << "" << 50 << "абаб"
        << QStringList{} << "0/0"
        << QStringList{"а@255+~25", "б@255<а~475", "а@255<б~475", "б@255<а~475"};
    QTest::newRow("a single free keycode, clicked slowly")
        << QList<int>{255} << "" << 200 << "абб"
        << QStringList{} << "0/0"
        << QStringList{"а@255+~25", "б@255<а~325", "б@255"};
    QTest::newRow("a single free keycode and a layout")
        << QList<int>{255} << "аб" << 200 << "баб"
        << QStringList{"255=а"} << "1/2"
        << QStringList{"б@255<а~25", "а@255<б~325", "б@255<а~325"};
    QTest::newRow("no free keycode at all")
        << QList<int>{} << "аб" << 50 << "аб"
        << QStringList{} << "0/2"
        << QStringList{"а!", "б!"};
    // clang-format on
}

void TestSpareKeyPool::typing()
{
    QFETCH(QList<int>, free);
    QFETCH(QString, layout);
    QFETCH(int, paceMs);
    QFETCH(QString, typed);
    QFETCH(QStringList, reservation);
    QFETCH(QString, onSpares);
    QFETCH(QStringList, expected);

    Keyboard keyboard(free);
    QCOMPARE(keyboard.reserve(layout), reservation);
    QCOMPARE(keyboard.reserved(), onSpares);
    QStringList seen;
    for (uint c : typed.toUcs4()) {
        keyboard.pass(paceMs);
        seen << keyboard.type(c);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(seen, expected);
}

// A new layout: the spares of the old one's characters carry the new one's, in one change, and what is
// left goes back; a spare typed on a moment ago stays until its keystroke is surely read.
void TestSpareKeyPool::aNewLayoutTakesTheKeycodesOfTheOld()
{
    Keyboard keyboard({251, 252, 253, 254, 255});
    QCOMPARE(keyboard.reserve("абв"), (QStringList{"255=а", "254=б", "253=в"}));
    keyboard.pass(50);
    QCOMPARE(keyboard.type(U'в'), "в@253");
    keyboard.pass(10);
    QCOMPARE(keyboard.reserve("г"), (QStringList{"255=г", "254=-"}));
    QCOMPARE(keyboard.server(), "253=в 255=г");
    // в is no longer wanted: it goes back like any other spare, once unused for a while.
    keyboard.pass(SpareKeyPool::RestoreAfter);
    keyboard.restore(keyboard.pool().takeDue(keyboard.now()));
    QCOMPARE(keyboard.server(), "255=г");

    // A character that gained a key is no longer wanted: its spare goes back.
    QCOMPARE(keyboard.reserve(""), (QStringList{"255=-"}));
    QCOMPARE(keyboard.server(), "");
}

void TestSpareKeyPool::spareKeysGoBack()
{
    Keyboard keyboard({253, 254, 255});
    QCOMPARE(keyboard.reserve("а"), (QStringList{"255=а"}));
    keyboard.pass(50);
    QCOMPARE(keyboard.type(U'€'), "€@254+~25");
    QCOMPARE(keyboard.type(U'а'), "а@255");
    const Millis typedAt = keyboard.now();
    QCOMPARE(keyboard.pool().nextDue(), std::optional<Millis>(typedAt + SpareKeyPool::RestoreAfter));
    keyboard.pass(SpareKeyPool::RestoreAfter - 1);
    QVERIFY(keyboard.pool().takeDue(keyboard.now()).empty());
    keyboard.pass(1);
    // The layout's character stays; the other goes.
    QCOMPARE(keyboard.pool().takeDue(keyboard.now()), std::vector<Keycode>{254});
    QCOMPARE(keyboard.pool().nextDue(), std::nullopt);
    QCOMPARE(keyboard.pool().takeAll(false), std::vector<Keycode>{});
    QCOMPARE(keyboard.pool().takeAll(true), std::vector<Keycode>{255});
    QVERIFY(keyboard.pool().isEmpty());
}

QTEST_GUILESS_MAIN(TestSpareKeyPool)
#include "TestSpareKeyPool.moc"
