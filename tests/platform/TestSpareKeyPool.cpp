// Which spare keycode, group and level each character goes on, checked without a display. A small
// stand-in server keeps every change of its keymap with its time; stand-in programs handle each keystroke
// and each change in turn, some time after it reached the server (their "busy" time); those that answer
// pings confirm what they have handled, the others never do; the clock moves at the pace of the clicks.
// A program reads each keystroke with the keymap the server has when it handles it (as programs built on
// Xlib do: they take a change as soon as they read its notice, also for keys read before it), and in the
// group and level the keystroke was typed with (the server writes them into the key event): what it reads
// is exactly what was typed only if no place was given to another character before every program had
// handled its keystrokes there.
#include "platform/SpareKeyPool.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <map>
#include <set>

namespace {

using Keycode = SpareKeyPool::Keycode;
using Mark = SpareKeyPool::Mark;
using Reader = SpareKeyPool::Reader;
using Millis = std::int64_t;

constexpr Millis kSettle = 25;

QString text(char32_t c)
{
    return c == 0 ? QStringLiteral("-") : QString::fromUcs4(&c, 1);
}

std::u32string u32(const QString& s)
{
    const QList<uint> codes = s.toUcs4();
    return std::u32string(codes.begin(), codes.end());
}

// "255=аА--|бБ--" (the groups the keycode has, each from its plain level; "-" for none).
QString shown(const SpareKeyPool::Mapping& m, int levels)
{
    QStringList groups;
    for (int g = 0; g < std::max(1, m.groupCount()); ++g) {
        QString row;
        for (int l = 0; l < levels; ++l)
            row += text(m.at(g, l));
        groups << row;
    }
    return QStringLiteral("%1=%2").arg(m.keycode).arg(groups.join(QLatin1Char('|')));
}

// A program keys are typed into.
struct Program
{
    Reader id = 1;
    Millis busy = 0;     // how long after each key press it is busy
    bool answers = true; // it can be asked (it lists _NET_WM_PING)
};

// The keyboard's side, as X11SpareKeys plays it, against a server and programs of its own.
class Keyboard
{
public:
    Keyboard(const QList<int>& freeKeycodes, int levels)
        : m_pool(levels)
        , m_levels(levels)
    {
        for (int kc : freeKeycodes)
            m_free.insert(Keycode(kc));
    }

    // The reservation's changes.
    QStringList reserve(const QString& wanted)
    {
        confirm();
        const SpareKeyPool::Reservation r = m_pool.reserve(u32(wanted), freeKeycodes());
        QStringList changes;
        for (const SpareKeyPool::Mapping& m : r.changes) {
            apply(m);
            changes << shown(m, m_levels);
        }
        changed(m_pool.mapped());
        m_reserved = QStringLiteral("%1/%2 of %3").arg(r.onSpares).arg(r.wanted).arg(r.places);
        return changes;
    }
    QString reserved() const
    {
        return m_reserved;
    }

    // Types a character into the program as the injector does: asks, waits as told, and types once its
    // key is ready. Answers "ж@255.1.0" (on a spare: keycode, group, level), "ж@255.1.0+" (mapped on a
    // free place), "ж@255.1.0<п" (given the place of п), each with "~N" for the milliseconds it waited;
    // "ж!" (no keycode at all) or "ж?" (every place waits for a program that cannot be asked).
    QString type(char32_t c, const Program& program)
    {
        meet(program);
        QString how;
        const Millis asked = m_now;
        for (int tries = 0; tries < 1000; ++tries) {
            confirm();
            const std::optional<Keycode> free =
                m_pool.needsFreeKeycode(c) && !m_free.empty() ? std::optional(*m_free.rbegin()) : std::nullopt;
            const SpareKeyPool::Placement p = m_pool.place(c, program.id, free);
            switch (p.kind) {
            case SpareKeyPool::Placement::Kind::NoKeycode:
                return text(c) + QLatin1Char('!');
            case SpareKeyPool::Placement::Kind::Wait: {
                const bool canWait = std::any_of(p.waitingFor.begin(), p.waitingFor.end(), [this](Reader r) {
                    return m_programs.at(r).answers;
                });
                if (!canWait)
                    return text(c) + QLatin1Char('?');
                if (!waitForThePrograms())
                    return {};
                continue;
            }
            case SpareKeyPool::Placement::Kind::Map:
                if (p.change.keycode != p.slot.keycode || p.change.at(p.slot.group, p.slot.level) != c) {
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
                changed(m_pool.mapped());
                continue;
            case SpareKeyPool::Placement::Kind::OnSpare:
                if (!p.ready) {
                    if (!waitForThePrograms())
                        return {};
                    continue;
                }
                if (serverHas(p.slot) != c) {
                    QTest::qFail("typed on a place that holds another character", __FILE__, __LINE__);
                    return {};
                }
                const Mark mark = m_pool.typed(p.slot, program.id);
                State& state = m_state[program.id];
                state.handledUntil = std::max(state.handledUntil, m_now) + program.busy;
                state.given.push_back({mark, state.handledUntil});
                m_keystrokes.push_back({p.slot, program.id, state.handledUntil, mark});
                QString result = QStringLiteral("%1@%2.%3.%4%5")
                                     .arg(text(c))
                                     .arg(p.slot.keycode)
                                     .arg(p.slot.group)
                                     .arg(p.slot.level)
                                     .arg(how);
                if (m_now > asked)
                    result += QStringLiteral("~%1").arg(m_now - asked);
                return result;
            }
        }
        QTest::qFail("the character never found a place", __FILE__, __LINE__);
        return {};
    }

    // What the program read: each keystroke with the keymap the server had when it handled it.
    QString programRead(Reader program) const
    {
        QString read;
        for (const Keystroke& k : m_keystrokes) {
            if (k.program == program)
                read += text(characterAt(k));
        }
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
    // Carries out changes that empty places (takeAll, takeReturned).
    QStringList restore(const std::vector<SpareKeyPool::Mapping>& changes)
    {
        QStringList shownChanges;
        for (const SpareKeyPool::Mapping& m : changes) {
            apply(m);
            shownChanges << shown(m, m_levels);
        }
        changed(m_pool.mapped());
        return shownChanges;
    }
    // Lets time pass until every program has handled everything it was given.
    void letProgramsCatchUp()
    {
        for (const auto& [id, state] : m_state)
            m_now = std::max(m_now, state.handledUntil);
        confirm();
    }
    void programGone(Reader program)
    {
        m_programs.erase(program);
        m_state.erase(program);
        m_pool.readerGone(program);
    }
    QString server() const
    {
        QStringList mapped;
        for (const auto& [kc, characters] : m_server) {
            SpareKeyPool::Mapping m;
            m.keycode = kc;
            m.characters = characters;
            mapped << shown(m, m_levels);
        }
        return mapped.join(QLatin1Char(' '));
    }

private:
    struct Keystroke
    {
        SpareKeyPool::Slot slot;
        Reader program = 0;
        Millis handledAt = 0;
        Mark mark = 0;
    };
    struct Given
    {
        Mark mark = 0;
        Millis handledAt = 0;
    };
    // What a program was given, in order, and when it will have handled it.
    struct State
    {
        Millis handledUntil = 0;
        std::vector<Given> given;
    };
    struct Change
    {
        Millis at = 0;
        Keycode keycode = 0;
        SpareKeyPool::Characters characters{};
        Mark mark = 0; // 0 until the change is on the server
    };

    std::vector<Keycode> freeKeycodes() const
    {
        return {m_free.rbegin(), m_free.rend()}; // highest first
    }
    void meet(const Program& program)
    {
        m_programs[program.id] = program;
        m_state.try_emplace(program.id);
    }
    void apply(const SpareKeyPool::Mapping& m)
    {
        m_history.push_back({m_now, m.keycode, m.characters});
        if (m.isEmpty()) {
            m_server.erase(m.keycode);
            m_free.insert(m.keycode);
        } else {
            m_server[m.keycode] = m.characters;
            m_free.erase(m.keycode);
        }
    }
    // Every program is told of a keymap change and takes it in turn with its keystrokes.
    void changed(Mark mark)
    {
        for (Change& change : m_history) {
            if (change.mark == 0)
                change.mark = mark;
        }
        m_changes.emplace_back(mark, m_now);
        for (auto& [id, state] : m_state)
            state.given.push_back({mark, std::max(state.handledUntil, m_now)});
    }
    char32_t serverHas(SpareKeyPool::Slot slot) const
    {
        const auto it = m_server.find(slot.keycode);
        return it == m_server.end() ? 0 : it->second[std::size_t(slot.group)][std::size_t(slot.level)];
    }
    // The keystroke as the program reads it: with every change made before it handled it, in the
    // keystroke's own group and level. A change made at that very moment came before it when it went to
    // the server before the keystroke, after it when it followed the keystroke's confirmation.
    char32_t characterAt(const Keystroke& k) const
    {
        char32_t c = 0;
        for (const Change& change : m_history) {
            const bool before = change.at < k.handledAt || (change.at == k.handledAt && change.mark < k.mark);
            if (before && change.keycode == k.slot.keycode)
                c = change.characters[std::size_t(k.slot.group)][std::size_t(k.slot.level)];
        }
        return c;
    }
    // Programs that answer confirm everything up to the first thing they have not handled yet; every
    // program takes a keymap change kSettle after it was made (its notice comes before the keys that
    // follow); those that cannot be asked confirm no keystroke.
    void confirm()
    {
        Mark taken = 0;
        for (const auto& [mark, at] : m_changes) {
            if (at + kSettle <= m_now)
                taken = mark;
        }
        for (auto& [id, state] : m_state) {
            m_pool.confirmMappings(id, taken);
            if (!m_programs.at(id).answers)
                continue;
            Mark handled = m_pool.lastMark();
            for (const Given& g : state.given) {
                if (g.handledAt > m_now) {
                    handled = g.mark - 1;
                    break;
                }
            }
            m_pool.confirm(id, handled);
        }
    }
    // Time passes to the next moment a program has handled something more, or takes a change.
    bool waitForThePrograms()
    {
        std::optional<Millis> next;
        const auto consider = [&next, this](Millis at) {
            if (at > m_now)
                next = std::min(next.value_or(at), at);
        };
        for (const auto& [id, state] : m_state) {
            for (const Given& g : state.given)
                consider(g.handledAt);
        }
        for (const auto& [mark, at] : m_changes)
            consider(at + kSettle);
        if (!next) {
            QTest::qFail("asked to wait for nothing", __FILE__, __LINE__);
            return false;
        }
        m_now = *next;
        return true;
    }

    SpareKeyPool m_pool;
    int m_levels = 2;
    std::set<Keycode> m_free;
    std::map<Keycode, SpareKeyPool::Characters> m_server;
    std::vector<Change> m_history;
    std::vector<std::pair<Mark, Millis>> m_changes;
    std::map<Reader, Program> m_programs;
    std::map<Reader, State> m_state;
    std::vector<Keystroke> m_keystrokes;
    Millis m_now = 1000;
    QString m_reserved;
};

} // namespace

Q_DECLARE_METATYPE(Program)

class TestSpareKeyPool : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void aNewLayoutTakesThePlacesOfTheOld();
    void placesGoBackOnceRead();
    void aProgramThatCannotBeAskedKeepsItsPlaces();
};

void TestSpareKeyPool::typing_data()
{
    QTest::addColumn<QList<int>>("free");
    QTest::addColumn<int>("levels");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("paceMs");
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("reservation");
    QTest::addColumn<QString>("onSpares");
    QTest::addColumn<QStringList>("expected");

    const QList<int> two{254, 255};
    const QList<int> three{253, 254, 255};
    const Program quick{1, 0, true};
    const Program busyAnswering{1, 600, true};
    const Program busyNotAsked{1, 600, false};
    // clang-format off
    // A letter and its capital on the plain and Shift levels of one group of a key, as on a real
    // keyboard; the AltGr levels once every keycode's plain and Shift levels of the group are taken; the
    // next group once the first is full everywhere. Half of the keycodes, at most four, stay free for
    // characters the layout does not name. Those go on a free keycode's plain level first.
    QTest::newRow("four levels: pairs first, the AltGr levels last")
        << three << 4 << "жЖзЗщшЩШ" << 50 << quick << "ЗжШщ"
        << QStringList{"255=жЖщЩ", "254=зЗшШ"} << "8/8 of 48"
        << QStringList{"З@254.0.1", "ж@255.0.0", "Ш@254.0.3", "щ@255.0.2"};
    QTest::newRow("two levels: the second group once the first is full")
        << three << 2 << "абвгдАБ" << 50 << quick << "аАвдб"
        << QStringList{"255=аА|вг", "254=бБ|д-"} << "7/7 of 24"
        << QStringList{"а@255.0.0", "А@255.0.1", "в@255.1.0", "д@254.1.0", "б@254.0.0"};
    // The German layout's fourteen characters a US keymap lacks, on the one free keycode it has: sixteen
    // places in four groups. Typing them changes no keymap, and a program however far behind reads each
    // right.
    QTest::newRow("one keycode holds a layout, a busy program that cannot be asked")
        << QList<int>{255} << 4 << "äöüßÄÖÜ€µ²³§°´" << 50 << busyNotAsked << "ÜäµöÄ´ß"
        << QStringList{"255=äÄöÖ|üÜß€|µ²³§|°´--"} << "14/14 of 16"
        << QStringList{"Ü@255.1.1", "ä@255.0.0", "µ@255.2.0", "ö@255.0.2", "Ä@255.0.1", "´@255.3.1", "ß@255.1.2"};
    // Free places first, each typed on once the program has taken its change; then the place used least
    // recently whose keystrokes the program has handled: a program that answers is waited for.
    QTest::newRow("more characters than places, a program that answers")
        << QList<int>{255} << 2 << "" << 50 << busyAnswering << "абвгдежзиабв"
        << QStringList{} << "0/0 of 8"
        << QStringList{"а@255.0.0+", "б@255.0.1+~25", "в@255.1.0+~25", "г@255.1.1+~25", "д@255.2.0+~25",
                       "е@255.2.1+~25", "ж@255.3.0+~25", "з@255.3.1+~25", "и@255.0.0<а~50", "а@255.0.1<б~550",
                       "б@255.1.0<в~550", "в@255.1.1<г~550"};
    // One that cannot be asked never says that it has read a keystroke: its places are not given to
    // another character, which is not typed rather than typed wrong.
    QTest::newRow("more characters than places, a program that cannot be asked")
        << QList<int>{255} << 2 << "" << 50 << busyNotAsked << "абвгдежзиа"
        << QStringList{} << "0/0 of 8"
        << QStringList{"а@255.0.0+~25", "б@255.0.1+~25", "в@255.1.0+~25", "г@255.1.1+~25", "д@255.2.0+~25",
                       "е@255.2.1+~25", "ж@255.3.0+~25", "з@255.3.1+~25", "и?", "а@255.0.0"};
    QTest::newRow("no free keycode at all")
        << QList<int>{} << 4 << "аб" << 50 << quick << "аб"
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
    QFETCH(Program, program);
    QFETCH(QString, typed);
    QFETCH(QStringList, reservation);
    QFETCH(QString, onSpares);
    QFETCH(QStringList, expected);

    Keyboard keyboard(free, levels);
    QCOMPARE(keyboard.reserve(layout), reservation);
    QCOMPARE(keyboard.reserved(), onSpares);
    keyboard.pass(kSettle);
    QStringList seen;
    QString typeable;
    for (uint c : typed.toUcs4()) {
        keyboard.pass(paceMs);
        const QString result = keyboard.type(c, program);
        if (QTest::currentTestFailed())
            return;
        seen << result;
        if (!result.endsWith(QLatin1Char('!')) && !result.endsWith(QLatin1Char('?')))
            typeable += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    QCOMPARE(seen, expected);
    QCOMPARE(keyboard.programRead(program.id), typeable);
}

// A new layout: the places of the old one's characters carry the new one's, in one change, and what is
// left goes back; a place typed on a moment ago stays until the program has read its keystroke.
void TestSpareKeyPool::aNewLayoutTakesThePlacesOfTheOld()
{
    const Program program{1, 300, true};
    Keyboard keyboard({251, 252, 253, 254, 255}, 2);
    QCOMPARE(keyboard.reserve("абв"), (QStringList{"255=аб", "254=в-"}));
    keyboard.pass(kSettle);
    QCOMPARE(keyboard.type(U'в', program), "в@254.0.0");
    keyboard.pass(10);
    // в is typed and not read yet: it stays until it is, then goes back.
    QCOMPARE(keyboard.reserve("г"), (QStringList{"255=г-"}));
    QCOMPARE(keyboard.server(), "254=в- 255=г-");
    QVERIFY(keyboard.pool().awaitsConfirmation());
    keyboard.letProgramsCatchUp();
    QCOMPARE(keyboard.restore(keyboard.pool().takeReturned()), (QStringList{"254=--"}));
    QCOMPARE(keyboard.server(), "255=г-");

    // A character that gained a key is no longer wanted: its place goes back.
    QCOMPARE(keyboard.reserve(""), (QStringList{"255=--"}));
    QCOMPARE(keyboard.server(), "");
    QCOMPARE(keyboard.programRead(program.id), "в");
}

// Hiding the keyboard gives back the places of characters no layout wants, and its end every place: each
// only once the programs have read what was typed on it.
void TestSpareKeyPool::placesGoBackOnceRead()
{
    const Program program{1, 200, true};
    Keyboard keyboard({253, 254, 255}, 2);
    QCOMPARE(keyboard.reserve("а"), (QStringList{"255=а-"}));
    keyboard.pass(kSettle);
    QCOMPARE(keyboard.type(U'€', program), "€@254.0.0+");
    QCOMPARE(keyboard.type(U'а', program), "а@255.0.0");

    // Nothing goes back while the program has not read it, whatever is asked.
    QVERIFY(keyboard.pool().awaitsConfirmation());
    QCOMPARE(keyboard.restore(keyboard.pool().takeAll(false)), QStringList{});
    QCOMPARE(keyboard.server(), "254=€- 255=а-");

    keyboard.letProgramsCatchUp();
    // The layout's character stays for the next click; the other goes as asked.
    QCOMPARE(keyboard.restore(keyboard.pool().takeReturned()), (QStringList{"254=--"}));
    QVERIFY(!keyboard.pool().awaitsConfirmation());
    QCOMPARE(keyboard.restore(keyboard.pool().takeAll(true)), (QStringList{"255=--"}));
    QVERIFY(keyboard.pool().isEmpty());
    QCOMPARE(keyboard.programRead(program.id), "€а");
}

// What was typed into a program that cannot be asked holds its place against every other program while
// that program runs, however long ago it was typed; once it is gone the place may change.
void TestSpareKeyPool::aProgramThatCannotBeAskedKeepsItsPlaces()
{
    const Program tk{7, 0, false};
    const Program qt{8, 0, true};
    Keyboard keyboard({255}, 2);
    keyboard.reserve("");
    QCOMPARE(keyboard.type(U'а', tk), "а@255.0.0+~25");
    keyboard.pass(60000);
    for (char32_t c : std::u32string(U"бвгдежз"))
        QVERIFY(!keyboard.type(c, qt).endsWith(QLatin1Char('?')));
    keyboard.pass(60000);
    // Every place but а's was read by the program that answers.
    QCOMPARE(keyboard.type(U'и', qt), "и@255.0.1<б");
    QCOMPARE(keyboard.type(U'к', qt), "к@255.1.0<в");
    keyboard.letProgramsCatchUp();
    QCOMPARE(keyboard.pool().unreadBy(), std::vector<Reader>{tk.id});

    keyboard.programGone(tk.id);
    QVERIFY(keyboard.pool().unreadBy().empty());
    keyboard.pass(60000);
    QCOMPARE(keyboard.type(U'л', qt), "л@255.0.0<а");
    QCOMPARE(keyboard.programRead(tk.id), "а");
    QCOMPARE(keyboard.programRead(qt.id), "бвгдежзикл");
}

QTEST_GUILESS_MAIN(TestSpareKeyPool)
#include "TestSpareKeyPool.moc"
