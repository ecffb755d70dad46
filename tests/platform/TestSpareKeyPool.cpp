// Which spare keycode and level each character goes on, checked without a display. A small stand-in
// server keeps every change of its keymap with its time; a stand-in program handles each keystroke and
// each change some time after it reached the server (its "busy" time) and confirms it then; the clock
// moves at the pace of the clicks. The program reads each keystroke with the keymap the server has when
// it handles it (as programs built on Xlib do: they take a change as soon as they read its notice, also
// for keys read before it), so what it reads is exactly what was typed only if no place was given to
// another character before its last keystroke was handled.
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
using Mark = SpareKeyPool::Mark;

QString text(char32_t c)
{
    return c == 0 ? QStringLiteral("-") : QString::fromUcs4(&c, 1);
}

std::u32string u32(const QString& s)
{
    const QList<uint> codes = s.toUcs4();
    return std::u32string(codes.begin(), codes.end());
}

// "255=аА" (levels from the plain one; "-" for none).
QString shown(const SpareKeyPool::Mapping& m, int levels)
{
    QString row;
    for (int l = 0; l < levels; ++l)
        row += text(m.characters[static_cast<std::size_t>(l)]);
    return QStringLiteral("%1=%2").arg(m.keycode).arg(row);
}

// The keyboard's side, as X11SpareKeys plays it, against a server and a program of its own.
class Keyboard
{
public:
    // settle: how long after a keymap change the program has taken it (busy when negative); programs that
    // are not asked take a change on its own, apart from the keystrokes before it.
    Keyboard(const QList<int>& freeKeycodes, int levels, Millis busy = 0, Millis settle = -1)
        : m_pool(levels)
        , m_levels(levels)
        , m_busy(busy)
        , m_settle(settle < 0 ? busy : settle)
    {
        for (int kc : freeKeycodes)
            m_free.insert(Keycode(kc));
    }

    // The reservation's changes.
    QStringList reserve(const QString& wanted)
    {
        confirm();
        const SpareKeyPool::Reservation r = m_pool.reserve(u32(wanted), freeKeycodes(), m_now);
        QStringList changes;
        for (const SpareKeyPool::Mapping& m : r.changes) {
            apply(m);
            changes << shown(m, m_levels);
        }
        given(m_pool.mapped(), true);
        m_reserved = QStringLiteral("%1/%2 of %3").arg(r.onSpares).arg(r.wanted).arg(r.places);
        return changes;
    }
    QString reserved() const
    {
        return m_reserved;
    }

    // Types a character as the injector does: asks, waits as told, and types once its key is ready.
    // Answers "ж@255.0" (on a spare, keycode and level), "ж@255.0+" (mapped on a free place),
    // "ж@255.0<п" (given the place of п), each with "~N" for the milliseconds it waited, or "ж!" (no
    // keycode at all).
    QString type(char32_t c)
    {
        QString how;
        const Millis asked = m_now;
        for (int tries = 0; tries < 1000; ++tries) {
            confirm();
            const std::optional<Keycode> free =
                m_pool.needsFreeKeycode(c) && !m_free.empty() ? std::optional(*m_free.rbegin()) : std::nullopt;
            const SpareKeyPool::Placement p = m_pool.place(c, m_now, free);
            switch (p.kind) {
            case SpareKeyPool::Placement::Kind::NoKeycode:
                return text(c) + QLatin1Char('!');
            case SpareKeyPool::Placement::Kind::Wait:
                if (!waitForTheProgram())
                    return {};
                continue;
            case SpareKeyPool::Placement::Kind::Map:
                if (p.change.keycode != p.slot.keycode || p.change.characters[std::size_t(p.slot.level)] != c) {
                    QTest::qFail("the change does not put the character on its place", __FILE__, __LINE__);
                    return {};
                }
                if (p.previous != 0) {
                    how = QLatin1Char('<') + text(p.previous);
                    if (serverHas(p.slot) != p.previous) {
                        QTest::qFail("the place given held another character", __FILE__, __LINE__);
                        return {};
                    }
                } else {
                    how = QLatin1Char('+');
                    if (serverHas(p.slot) != 0) {
                        QTest::qFail("a place taken that was not free", __FILE__, __LINE__);
                        return {};
                    }
                }
                apply(p.change);
                given(m_pool.mapped(), true);
                continue;
            case SpareKeyPool::Placement::Kind::OnSpare:
                if (!p.ready) {
                    if (!waitForTheProgram())
                        return {};
                    continue;
                }
                if (serverHas(p.slot) != c) {
                    QTest::qFail("typed on a place that holds another character", __FILE__, __LINE__);
                    return {};
                }
                const Mark mark = m_pool.typed(p.slot, m_now);
                m_keystrokes.push_back({p.slot, m_now + m_busy, mark});
                given(mark);
                QString result =
                    QStringLiteral("%1@%2.%3%4").arg(text(c)).arg(p.slot.keycode).arg(p.slot.level).arg(how);
                if (m_now > asked)
                    result += QStringLiteral("~%1").arg(m_now - asked);
                return result;
            }
        }
        QTest::qFail("the character never found a place", __FILE__, __LINE__);
        return {};
    }

    // What the program read: each keystroke with the keymap the server had when it handled it.
    QString programRead() const
    {
        QString read;
        for (const Keystroke& k : m_keystrokes)
            read += text(characterAt(k));
        return read;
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
    // Carries out changes that empty places (takeDue, takeAll).
    QStringList restore(const std::vector<SpareKeyPool::Mapping>& changes)
    {
        QStringList shownChanges;
        for (const SpareKeyPool::Mapping& m : changes) {
            apply(m);
            shownChanges << shown(m, m_levels);
        }
        given(m_pool.mapped(), true);
        return shownChanges;
    }
    // Lets the program handle everything given up to now.
    void confirmAll()
    {
        m_pool.confirm(m_pool.lastMark());
        m_givenAt.clear();
    }
    QString server() const
    {
        QStringList mapped;
        for (const auto& [kc, row] : m_server) {
            SpareKeyPool::Mapping m;
            m.keycode = kc;
            m.characters = row;
            mapped << shown(m, m_levels);
        }
        return mapped.join(QLatin1Char(' '));
    }

private:
    struct Keystroke
    {
        SpareKeyPool::Slot slot;
        Millis handledAt = 0;
        Mark mark = 0;
    };
    using Row = std::array<char32_t, SpareKeyPool::MaxLevels>;

    std::vector<Keycode> freeKeycodes() const
    {
        return {m_free.rbegin(), m_free.rend()}; // highest first
    }
    void apply(const SpareKeyPool::Mapping& m)
    {
        m_history.push_back({m_now, m.keycode, m.characters, 0});
        if (m.isEmpty()) {
            m_server.erase(m.keycode);
            m_free.insert(m.keycode);
        } else {
            m_server[m.keycode] = m.characters;
            m_free.erase(m.keycode);
        }
    }
    char32_t serverHas(SpareKeyPool::Slot slot) const
    {
        const auto it = m_server.find(slot.keycode);
        return it == m_server.end() ? 0 : it->second[std::size_t(slot.level)];
    }
    // The keystroke as the program reads it: with every change made before it handled the keystroke. A
    // change made at that very moment came before it when it went to the server before the keystroke,
    // after it when it followed the keystroke's confirmation.
    char32_t characterAt(const Keystroke& k) const
    {
        char32_t c = 0;
        for (const Change& change : m_history) {
            const bool before = change.at < k.handledAt || (change.at == k.handledAt && change.mark < k.mark);
            if (before && change.keycode == k.slot.keycode)
                c = change.row[std::size_t(k.slot.level)];
        }
        return c;
    }
    // The program handles each keystroke busy milliseconds after it was given, in order, and takes each
    // keymap change settle milliseconds after it was made.
    void given(Mark mark, bool keymapChange = false)
    {
        m_givenAt[mark] = Given{m_now + (keymapChange ? m_settle : m_busy), keymapChange};
        for (Change& change : m_history) {
            if (change.mark == 0)
                change.mark = mark;
        }
    }
    // Everything up to the first mark not handled yet is confirmed, and the keymap changes up to the first
    // change not taken yet.
    void confirm()
    {
        std::optional<Mark> firstOpen, firstOpenChange;
        for (const auto& [mark, g] : m_givenAt) {
            if (g.handledAt <= m_now)
                continue;
            if (!firstOpen)
                firstOpen = mark;
            if (g.keymapChange && !firstOpenChange)
                firstOpenChange = mark;
        }
        const Mark last = m_pool.lastMark();
        m_pool.confirm(firstOpen ? *firstOpen - 1 : last);
        m_pool.confirmMappings(firstOpenChange ? *firstOpenChange - 1 : last);
        std::erase_if(m_givenAt, [&firstOpen](const auto& item) {
            return !firstOpen || item.first < *firstOpen;
        });
    }
    bool waitForTheProgram()
    {
        std::optional<Millis> next;
        for (const auto& [mark, g] : m_givenAt) {
            if (g.handledAt > m_now)
                next = std::min(next.value_or(g.handledAt), g.handledAt);
        }
        if (!next) {
            QTest::qFail("asked to wait for nothing", __FILE__, __LINE__);
            return false;
        }
        m_now = std::max(m_now + 1, *next);
        return true;
    }

    struct Change
    {
        Millis at = 0;
        Keycode keycode = 0;
        Row row{};
        Mark mark = 0; // 0 until the change is on the server
    };

    struct Given
    {
        Millis handledAt = 0;
        bool keymapChange = false;
    };

    SpareKeyPool m_pool;
    int m_levels = 2;
    Millis m_busy = 0;
    Millis m_settle = 0;
    std::set<Keycode> m_free;
    std::map<Keycode, Row> m_server;
    std::vector<Change> m_history;
    std::map<Mark, Given> m_givenAt;
    std::vector<Keystroke> m_keystrokes;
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
    void aNewLayoutTakesThePlacesOfTheOld();
    void placesGoBackOnceRead();
};

void TestSpareKeyPool::typing_data()
{
    QTest::addColumn<QList<int>>("free");
    QTest::addColumn<int>("levels");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("paceMs");
    QTest::addColumn<int>("busyMs");
    // When the program takes a keymap change: -1 with the keystrokes, in turn (a program that answers),
    // else this long after it was made, apart from the keystrokes before it (one that is not asked).
    QTest::addColumn<int>("settleMs");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("reservation");
    QTest::addColumn<QString>("onSpares");
    QTest::addColumn<QStringList>("expected");

    const QList<int> two{254, 255};
    const QList<int> three{253, 254, 255};
    // clang-format off
    // Four places a keycode: a letter and its capital on the plain and Shift levels of one key, as on a
    // real keyboard; the AltGr levels once every keycode's plain and Shift levels are taken. Half of the
    // keycodes, at most four, stay free for characters the layout does not name. Those go on a free
    // keycode's plain level before a spare's Shift level.
    QTest::newRow("four levels: pairs first, the AltGr levels last")
        << three << 4 << "жЖзЗщшЩШ" << 50 << 0 << -1 << "ЗжШщ"
        << QStringList{"255=жЖщЩ", "254=зЗшШ"} << "8/8 of 12"
        << QStringList{"З@254.1", "ж@255.0", "Ш@254.3", "щ@255.2"};
    QTest::newRow("two levels: the most needed first")
        << three << 2 << "абвгдАБ" << 50 << 0 << -1 << "аАвб"
        << QStringList{"255=аб", "254=вг"} << "4/7 of 6"
        << QStringList{"а@255.0", "А@253.0+", "в@254.0", "б@255.1"};
    // The free places go first, the plain level before the others; then the place used least recently,
    // wanted or not, once the program has read what was typed there.
    QTest::newRow("more characters than places, a quick hand")
        << two << 2 << "" << 50 << 0 << -1 << "абвгдабвгд"
        << QStringList{} << "0/0 of 4"
        << QStringList{"а@255.0+", "б@254.0+", "в@255.1+", "г@254.1+", "д@255.0<а",
                       "а@254.0<б", "б@255.1<в", "в@254.1<г", "г@255.0<д", "д@254.0<а"};
    // A program busy 600 ms after each key: a place goes to another character only once the program has
    // read the last keystroke there, and a character is typed only once it has the new mapping.
    QTest::newRow("one keycode, a busy program")
        << QList<int>{255} << 2 << "" << 250 << 600 << -1 << "абвабв"
        << QStringList{} << "0/0 of 2"
        << QStringList{"а@255.0+~600", "б@255.1+~600", "в@255.0<а~600", "а@255.1<б~600",
                       "б@255.0<в~600", "в@255.1<а~600"};
    // Typed again on its place, no change to wait for: the next character takes the other place only once
    // the program has read what was typed there.
    QTest::newRow("a place typed on again, a busy program")
        << QList<int>{255} << 2 << "" << 50 << 600 << -1 << "абав"
        << QStringList{} << "0/0 of 2"
        << QStringList{"а@255.0+~600", "б@255.1+~600", "а@255.0", "в@255.1<б~1100"};
    QTest::newRow("a layout on one keycode, a busy program")
        << QList<int>{255} << 4 << "аб" << 250 << 600 << -1 << "бвбаг"
        << QStringList{"255=аб--"} << "2/2 of 4"
        << QStringList{"б@255.1~350", "в@255.2+~600", "б@255.1", "а@255.0", "г@255.3+~600"};
    // A program that is not asked takes a keymap change 25 ms after it was made: a new place is typed on
    // then, whether or not the program has read the keystrokes before it (read a second later).
    QTest::newRow("a new place, the keystroke before not read yet")
        << QList<int>{255} << 4 << "аб" << 250 << 1000 << 25 << "бвбаг"
        << QStringList{"255=аб--"} << "2/2 of 4"
        << QStringList{"б@255.1", "в@255.2+~25", "б@255.1", "а@255.0", "г@255.3+~25"};
    QTest::newRow("no free keycode at all")
        << QList<int>{} << 4 << "аб" << 50 << 0 << -1 << "аб"
        << QStringList{} << "0/2 of 0"
        << QStringList{"а!", "б!"};
    // clang-format on
}

void TestSpareKeyPool::typing()
{
    QFETCH(QList<int>, free);
    QFETCH(int, levels);
    QFETCH(QString, layout);
    QFETCH(int, paceMs);
    QFETCH(int, busyMs);
    QFETCH(int, settleMs);
    QFETCH(QString, typed);
    QFETCH(QStringList, reservation);
    QFETCH(QString, onSpares);
    QFETCH(QStringList, expected);

    Keyboard keyboard(free, levels, busyMs, settleMs);
    QCOMPARE(keyboard.reserve(layout), reservation);
    QCOMPARE(keyboard.reserved(), onSpares);
    QStringList seen;
    QString typeable;
    for (uint c : typed.toUcs4()) {
        keyboard.pass(paceMs);
        const QString result = keyboard.type(c);
        if (QTest::currentTestFailed())
            return;
        seen << result;
        if (!result.endsWith(QLatin1Char('!')))
            typeable += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    QCOMPARE(seen, expected);
    QCOMPARE(keyboard.programRead(), typeable);
}

// A new layout: the places of the old one's characters carry the new one's, in one change, and what is
// left goes back; a place typed on a moment ago stays until the program has read its keystroke.
void TestSpareKeyPool::aNewLayoutTakesThePlacesOfTheOld()
{
    Keyboard keyboard({251, 252, 253, 254, 255}, 2, 300);
    QCOMPARE(keyboard.reserve("абв"), (QStringList{"255=аб", "254=в-"}));
    keyboard.pass(300);
    QCOMPARE(keyboard.type(U'в'), "в@254.0");
    keyboard.pass(10);
    // в is typed and not read yet: it stays until it is, like any other place.
    QCOMPARE(keyboard.reserve("г"), (QStringList{"255=г-"}));
    QCOMPARE(keyboard.server(), "254=в- 255=г-");
    keyboard.pass(SpareKeyPool::RestoreAfter);
    keyboard.confirmAll();
    QCOMPARE(keyboard.restore(keyboard.pool().takeDue(keyboard.now())), (QStringList{"254=--"}));
    QCOMPARE(keyboard.server(), "255=г-");

    // A character that gained a key is no longer wanted: its place goes back.
    QCOMPARE(keyboard.reserve(""), (QStringList{"255=--"}));
    QCOMPARE(keyboard.server(), "");
    QCOMPARE(keyboard.programRead(), "в");
}

// Places whose character no layout wants go back some time after their last use, and every place when
// the keyboard is hidden or ends: each only once the program has read what was typed on it.
void TestSpareKeyPool::placesGoBackOnceRead()
{
    Keyboard keyboard({253, 254, 255}, 2, 200);
    QCOMPARE(keyboard.reserve("а"), (QStringList{"255=а-"}));
    keyboard.pass(200);
    QCOMPARE(keyboard.type(U'€'), "€@254.0+~200");
    QCOMPARE(keyboard.type(U'а'), "а@255.0");
    const Millis typedAt = keyboard.now();
    QCOMPARE(keyboard.pool().nextDue(), std::optional<Millis>(typedAt + SpareKeyPool::RestoreAfter));

    // Nothing goes back while the program has not read it, whatever is asked.
    QVERIFY(keyboard.pool().awaitsConfirmation());
    QCOMPARE(keyboard.restore(keyboard.pool().takeAll(true)), QStringList{});
    keyboard.pass(SpareKeyPool::RestoreAfter);
    QCOMPARE(keyboard.restore(keyboard.pool().takeDue(keyboard.now())), QStringList{});

    keyboard.confirmAll();
    QVERIFY(!keyboard.pool().awaitsConfirmation());
    // The layout's character was taken with the rest: every place goes.
    QCOMPARE(keyboard.restore(keyboard.pool().takeDue(keyboard.now())), (QStringList{"255=--", "254=--"}));
    QVERIFY(keyboard.pool().isEmpty());
    QCOMPARE(keyboard.programRead(), "€а");
}

QTEST_GUILESS_MAIN(TestSpareKeyPool)
#include "TestSpareKeyPool.moc"
