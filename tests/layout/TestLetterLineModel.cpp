// The line model: rows of keys, lookups and bounds, and that every key is freed exactly once.
#include "ModelRows.h"

#include "layout/TLetterLineModel.h"
#include "persistence/Exceptions.h"

#include <QTest>

namespace {

// Number of CountedKey objects alive; cleanup() requires zero after each test, so a key left alive
// or destroyed twice shows up there.
int g_alive = 0;

// A key that counts itself in g_alive when built and destroyed, carrying the caption it was made
// with.
struct CountedKey : TLetterModel
{
    explicit CountedKey(const char* caption)
    {
        Caption = caption;
        ++g_alive;
    }
    ~CountedKey() override
    {
        --g_alive;
    }
};

// Lines is null by default, so a key made here belongs to no model until one is given.
std::unique_ptr<TLetterModel> key(const char* caption, TLetterLineModel* lines = nullptr)
{
    auto k = std::make_unique<CountedKey>(caption);
    k->Lines = lines;
    return k;
}

// Rows are split at "|" and captions at spaces; an empty segment still adds an empty row, so "||D"
// gives two empty rows and then D. A failing QVERIFY here returns from fill only.
void fill(TLetterLineModel& m, const QString& layout)
{
    for (const QString& row : layout.split('|')) {
        const int r = m.AddLine();
        for (const QString& c : row.split(' ', Qt::SkipEmptyParts))
            QVERIFY(m.AddLetter(r, key(c.toLatin1().constData(), &m)));
    }
}

} // namespace

using PanelRows::rowsOf;

class TestLetterLineModel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls cleanup after each test function and each data row, so every row is checked for
    // keys left alive.
    void cleanup()
    {
        QCOMPARE(g_alive, 0);
    }

    void newModel()
    {
        TLetterLineModel m;
        QCOMPARE(m.LineCount(), 0);
        QCOMPARE(m.AddLine(), 0);
        QCOMPARE(m.AddLine(), 1);
        QVERIFY(m.AutoFill);
        QVERIFY(!m.AutoUpperCaption);
        QVERIFY(m.Transparent);
        QVERIFY(!m.UniCode);
        QCOMPARE(m.BackgroundColor, clBtnFace);
    }

    void lookupsAndBounds()
    {
        TLetterLineModel m;
        fill(m, "A B C|D");
        // Out-of-range lookups return null or -1 rather than throw; LetterCount gives -1 for a
        // missing row, unlike 0 for an empty one.
        QCOMPARE(m.GetLetter(0, 5), nullptr);
        QCOMPARE(m.GetLetter(-1, 0), nullptr);
        QCOMPARE(m.GetLineList(2), nullptr);
        QCOMPARE(m.LetterCount(7), -1);
        QCOMPARE(m.LetterCount(0), 3);
        TLetterModel* c = m.GetLetter(0, 2);
        int index, row;
        m.FindLetter(c, index, row);
        QCOMPARE(index, 2);
        QCOMPARE(row, 0);
        QCOMPARE(m.LineOfLetter(m.GetLetter(1, 0)), 1);

        // A key that belongs to another model (or none) is not found, even though this model holds it.
        TLetterLineModel other;
        // FindLetter matches only keys whose Lines points at this model, so reassigning Lines
        // hides a key the model still holds.
        c->Lines = &other;
        m.FindLetter(c, index, row);
        QCOMPARE(index, -1);
        QCOMPARE(row, -1);
        c->Lines = nullptr;
        m.FindLetter(c, index, row);
        QCOMPARE(row, -1);

        // Out-of-range rows hand the key back instead of dropping it.
        auto stray = key("X");
        // A rejected AddLetter or InsertLetter does not take the pointer: stray still holds the
        // key afterwards, even when EListError is thrown for index 3 in a row of one key.
        QVERIFY(!m.AddLetter(5, std::move(stray)));
        QVERIFY(stray);
        QVERIFY(!m.InsertLetter(-1, 0, std::move(stray)));
        QVERIFY(stray);
        QVERIFY_THROWS_EXCEPTION(EListError, m.InsertLetter(1, 3, std::move(stray)));
        QVERIFY(stray);
        QVERIFY(m.InsertLetter(1, 0, std::move(stray)));
        QCOMPARE(rowsOf(m), QString("A B C|X D"));
        // InsertLine throws for 5 with two rows, while 0 puts an empty row first.
        QVERIFY_THROWS_EXCEPTION(EListError, m.InsertLine(5));
        m.InsertLine(0);
        QCOMPARE(rowsOf(m), QString("|A B C|X D"));
    }

    // Rows move whole, with their keys; indices are taken before the row leaves its place.
    void lineOperations_data()
    {
        // A move takes the row out and puts it back at the target index in the shortened list:
        // "move 3 to 2" leaves A B C, then D goes in at 2, giving A|B|D|C. Targets past the end
        // land last; a source out of range, a negative target or an out-of-range exchange leave
        // the rows alone.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("after");
        // clang-format off
        QTest::newRow("move 0 to 2")          << "move" << 0 << 2 << "B|C|A|D";
        QTest::newRow("move 0 past the end")  << "move" << 0 << 3 << "B|C|D|A";
        QTest::newRow("move 3 to 2")          << "move" << 3 << 2 << "A|B|D|C";
        QTest::newRow("move onto itself")     << "move" << 1 << 1 << "A|B|C|D";
        QTest::newRow("move far beyond")      << "move" << 1 << 99 << "A|C|D|B";
        QTest::newRow("move from nowhere")    << "move" << 4 << 0 << "A|B|C|D";
        QTest::newRow("move to negative")     << "move" << 0 << -1 << "A|B|C|D";
        QTest::newRow("exchange 0 and 2")     << "exchange" << 0 << 2 << "C|B|A|D";
        QTest::newRow("exchange with itself") << "exchange" << 2 << 2 << "A|B|C|D";
        QTest::newRow("exchange out of range") << "exchange" << 0 << 4 << "A|B|C|D";
        // clang-format on
    }

    void lineOperations()
    {
        QFETCH(QString, operation);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, after);
        {
            TLetterLineModel m;
            // The first row has two keys so a move must carry the whole row; rowsOf's "A1 A2" is
            // folded to "A" to match the data.
            fill(m, "A1 A2|B|C|D");
            const TLetterModel* a2 = m.GetLetter(0, 1);
            if (operation == "move")
                m.MoveLine(from, to);
            else
                m.ExchangeLines(from, to);
            QString got = rowsOf(m);
            got.replace("A1 A2", "A");
            QCOMPARE(got, after);
            // a2 must still sit at index 1 of whichever row it moved to.
            QCOMPARE(m.GetLetter(m.LineOfLetter(a2), 1), a2);
            // Moving and exchanging neither free nor copy keys: all five stay alive until the
            // model leaves scope.
            QCOMPARE(g_alive, 5);
        }
        QCOMPARE(g_alive, 0);
    }

    void removeEmptyLines_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("middle") << "A B|||C"
                                << "A B|C";
        QTest::newRow("leading") << "||D"
                                 << "D";
        QTest::newRow("none empty") << "A|B"
                                    << "A|B";
    }

    void removeEmptyLines()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        TLetterLineModel m;
        fill(m, before);
        m.RemoveEmptyLines();
        QCOMPARE(rowsOf(m), after);
    }

    void keysAreFreedOnce()
    {
        TLetterLineModel m;
        fill(m, "A B|C D|E");
        QCOMPARE(g_alive, 5);
        // "A B|C D|E" holds five keys; deleting A and then D leaves "B|C|E" with three.
        m.DeleteLetter(m.GetLetter(0, 0));
        QCOMPARE(g_alive, 4);
        QCOMPARE(rowsOf(m), QString("B|C D|E"));
        m.DeleteLetterAt(1, 5); // nothing there
        m.DeleteLetterAt(1, 1);
        QCOMPARE(g_alive, 3);
        m.DeleteColumn(0); // removing a row frees its keys
        QCOMPARE(g_alive, 2);
        // TakeLetterAt hands ownership to the caller: the count stays 2, and Clear then frees only
        // E until taken is reset.
        auto taken = m.TakeLetterAt(0, 0);
        QCOMPARE(taken->Caption, AnsiString("C"));
        QCOMPARE(g_alive, 2);
        m.Clear();
        QCOMPARE(g_alive, 1);
        taken.reset();

        fill(m, "A|B");
        // TakeAllLetters removes the rows as well and moves both keys out; they are freed only by
        // all.clear().
        auto all = m.TakeAllLetters();
        QCOMPARE(m.LineCount(), 0);
        QCOMPARE(all.size(), std::size_t(2));
        QCOMPARE(g_alive, 2);
        all.clear();
        fill(m, "A B");
        // the model's destructor frees the rest (checked in cleanup())
    }

    void resetDefaults()
    {
        TLetterLineModel m;
        m.AutoFill = false;
        m.UniCode = true;
        m.MarginTop = 7;
        m.BackgroundColor = 0x123456;
        // The fields return to the values a new model has, as newModel shows; a null pointer is
        // passed at the end and must not crash the test.
        ResetLineModelDefaults(&m);
        QVERIFY(m.AutoFill);
        QVERIFY(!m.UniCode);
        QCOMPARE(m.MarginTop, 0);
        QCOMPARE(m.BackgroundColor, clBtnFace);
        ResetLineModelDefaults(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestLetterLineModel)
#include "TestLetterLineModel.moc"
