/*
 * Checks TClassSaveString, an in-memory stream whose Text holds the written bytes and whose
 * Position is a separate cursor. Writes append to Text, while Read and Seek work at the cursor, so
 * each test sets Position or seeks first and then asserts both the returned value and the cursor.
 * Each data-driven slot pairs a *_data table with a runner that fetches the columns by name.
 * Out-of-range reads and seeks must raise ERangeError and leave Position unchanged. The last slots
 * compare the string stream with the file-backed TClassSaveStream through saveLayout and
 * loadLayout, and check the errors raised when a file cannot be opened.
 */
#include "TestObjects.h"

#include "persistence/Exceptions.h"
#include "persistence/TClassSaveString.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <limits>

namespace {

// Wraps the stream text in a QByteArray so QCOMPARE compares and prints raw bytes, including
// non-ASCII and NUL bytes.
QByteArray bytes(const AnsiString& s)
{
    return QByteArray::fromStdString(s);
}

// Builds a two-row Unicode model whose text needs escaping. Row 0 holds a Unicode-key letter whose
// caption is made of $-prefixed codes. Row 1 holds a bold letter whose caption contains an
// apostrophe and which carries a 2x2 bitmap glyph.
TestLineModel twoRowModel()
{
    TestLineModel model;
    model.m_uniCode = true;
    model.rows.resize(2);
    auto a = TestLetterModel::create();
    a->m_caption = "$0041;$00E4";
    a->m_letterType = ltUniCodeKey;
    auto b = TestLetterModel::create();
    b->m_caption = "it's";
    b->m_letterFontStyle = fontStyleBit(fsBold);
    auto glyph = std::make_unique<TestBitmap>();
    glyph->loadFromBytes(TestBitmap::makeImage(2, 2, 1));
    // release hands the bitmap to setLetterGlyph as a raw pointer, so the unique_ptr no longer
    // deletes it.
    b->setLetterGlyph(glyph.release());
    // rows was resized to two empty vectors above, so indexes 0 and 1 exist.
    model.rows[0].push_back(std::move(a));
    model.rows[1].push_back(std::move(b));
    return model;
}

} // namespace

class TestClassSaveString : public QObject
{
    Q_OBJECT

private slots:
    void newStreamState();
    void writesAppendWhateverThePosition();
    void seek_data();
    void seek();
    void seekOutsideTheIntegerRangeRaises_data();
    void seekOutsideTheIntegerRangeRaises();
    void sizeIsTheLengthOfText();
    void readingBeyondTheTextRaises_data();
    void readingBeyondTheTextRaises();
    void lexerAtANegativePositionRaises();
    void setSizeIsRefused();
    void sameBytesAsAFile();
    void fileStreamErrors();
};

void TestClassSaveString::newStreamState()
{
    // A default-constructed stream starts with empty text, a zero cursor and zero indent, no
    // assignment suppression, an empty error list and no last lexer code.
    TClassSaveString stream;
    QCOMPARE(stream.Text, AnsiString());
    QCOMPARE(stream.Position, 0);
    QCOMPARE(stream.IndentLevel, 0);
    QVERIFY(!stream.SuppressAssign);
    QVERIFY(stream.Errors.isEmpty());
    QCOMPARE(stream.LastLexCode, 0);
}

void TestClassSaveString::writesAppendWhateverThePosition()
{
    TClassSaveString stream;
    stream.WriteString("AB");
    stream.WriteString("CD");
    QCOMPARE(bytes(stream.Text), QByteArray("ABCD"));
    QCOMPARE(stream.Position, 4);
    // Seeking to 0 moves only the cursor. The next write still lands after "ABCD" and moves the
    // cursor from 0 to 1, so Text becomes "ABCDX" while Position reads 1.
    QCOMPARE(stream.Seek(0, soBeginning), 0);
    stream.WriteString("X");
    QCOMPARE(bytes(stream.Text), QByteArray("ABCDX"));
    QCOMPARE(stream.Position, 1);
    char c = 0;
    QCOMPARE(stream.Read(&c, 1), 1); // reads continue at the position, not at the end
    QCOMPARE(c, 'B');
}

// Each row starts from the text "ab" with the cursor at start and expects Seek to return and store
// the new position. Positions are not clamped to 0..2, so beginning+5 gives 5 and beginning-3
// gives -3. From the end, the offset is subtracted from the size: 2-0=2, 2-1=1, 2-(-1)=3.
void TestClassSaveString::seek_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("position");

    // clang-format off
    QTest::newRow("from the beginning")        << 1 << qint64(2)  << int(soBeginning) << 2;
    QTest::newRow("past the end, unclamped")   << 0 << qint64(5)  << int(soBeginning) << 5;
    QTest::newRow("negative, unclamped")       << 0 << qint64(-3) << int(soBeginning) << -3;
    QTest::newRow("from the current position") << 1 << qint64(1)  << int(soCurrent)   << 2;
    QTest::newRow("back from current")         << 2 << qint64(-2) << int(soCurrent)   << 0;
    QTest::newRow("0 from the end is the size") << 0 << qint64(0) << int(soEnd)       << 2;
    QTest::newRow("from the end: length - n")  << 0 << qint64(1)  << int(soEnd)       << 1;
    QTest::newRow("from the end, negative")    << 0 << qint64(-1) << int(soEnd)       << 3;
    // clang-format on
}

void TestClassSaveString::seek()
{
    QFETCH(int, start);
    QFETCH(qint64, offset);
    QFETCH(int, origin);
    QFETCH(int, position);
    TClassSaveString stream("ab");
    stream.Position = start;
    // The value Seek returns must equal the Position field after the call.
    QCOMPARE(stream.Seek(offset, static_cast<TSeekOrigin>(origin)), qint64(position));
    QCOMPARE(stream.Position, position);
}

// Each row makes a target that does not fit in a 32-bit int. The rows are INT32_MAX+1 and
// INT32_MIN-1 from the beginning, 1+INT32_MAX from the current position, and 2-INT32_MIN from the
// end, which is past INT32_MAX.
void TestClassSaveString::seekOutsideTheIntegerRangeRaises_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("origin");
    QTest::newRow("offset above") << 0 << qint64(1) + std::numeric_limits<std::int32_t>::max() << int(soBeginning);
    QTest::newRow("offset below") << 0 << qint64(std::numeric_limits<std::int32_t>::min()) - 1 << int(soBeginning);
    QTest::newRow("sum above") << 1 << qint64(std::numeric_limits<std::int32_t>::max()) << int(soCurrent);
    QTest::newRow("from the end, above") << 0 << qint64(std::numeric_limits<std::int32_t>::min()) << int(soEnd);
}

void TestClassSaveString::seekOutsideTheIntegerRangeRaises()
{
    QFETCH(int, start);
    QFETCH(qint64, offset);
    QFETCH(int, origin);
    TClassSaveString stream("ab");
    stream.Position = start;
    QVERIFY_THROWS_EXCEPTION(ERangeError, stream.Seek(offset, static_cast<TSeekOrigin>(origin)));
    // A refused seek must leave the cursor where it was.
    QCOMPARE(stream.Position, start);
}

void TestClassSaveString::sizeIsTheLengthOfText()
{
    TClassSaveString stream("abc");
    stream.Position = 1;
    QCOMPARE(stream.GetSize(), 3);
    QCOMPARE(stream.Position, 1); // found by seeking to the end and back
    // Assigning Text directly changes the size that GetSize reports next.
    stream.Text = "abcdef";
    QCOMPARE(stream.GetSize(), 6);
}

// The rows expect a read from "ab" to succeed only when count is not negative and the whole span
// lies within 0..2. Position 1 with count 2 needs index 2, so it raises. Position 2 with count 0
// reads nothing and succeeds.
void TestClassSaveString::readingBeyondTheTextRaises_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("raises");

    // clang-format off
    QTest::newRow("last character")      << 1  << 1  << false;
    QTest::newRow("nothing at the end")  << 2  << 0  << false;
    QTest::newRow("one past the end")    << 2  << 1  << true;
    QTest::newRow("longer than the rest") << 1 << 2  << true;
    QTest::newRow("far past the end")    << 50 << 1  << true;
    QTest::newRow("negative position")   << -1 << 1  << true;
    QTest::newRow("negative, reaching in") << -1 << 2 << true;
    QTest::newRow("negative count")      << 1  << -1 << true;
    // clang-format on
}

void TestClassSaveString::readingBeyondTheTextRaises()
{
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(bool, raises);
    TClassSaveString stream("ab");
    stream.Position = position;
    // The buffer is larger than any count in the table.
    char buffer[4] = {};
    if (raises) {
        QVERIFY_THROWS_EXCEPTION(ERangeError, stream.Read(buffer, count));
        // A refused read leaves the cursor unchanged; a successful one moves it forward by exactly
        // count.
        QCOMPARE(stream.Position, position);
    } else {
        QCOMPARE(stream.Read(buffer, count), count);
        QCOMPARE(stream.Position, position + count);
    }
}

void TestClassSaveString::lexerAtANegativePositionRaises()
{
    // The lexer checks only the end of the data; a position moved before the start must not read
    // outside the text.
    TClassSaveString stream("TLETTERMODEL(");
    // Seek from the beginning accepts -4 unclamped, which puts the cursor before the text for the
    // calls below.
    stream.Seek(-4, soBeginning);
    QVERIFY_THROWS_EXCEPTION(ERangeError, stream.ReadChar());
    QVERIFY_THROWS_EXCEPTION(ERangeError, stream.ReadWord());
    char c = 'x';
    // A negative count to Write must raise before anything is appended, so Text keeps its original
    // 13 bytes.
    QVERIFY_THROWS_EXCEPTION(ERangeError, stream.Write(&c, -1));
    QCOMPARE(bytes(stream.Text), QByteArray("TLETTERMODEL("));
}

void TestClassSaveString::setSizeIsRefused()
{
    TClassSaveString stream("abc");
    // SetSize only emits this exact warning; ignoreMessage expects it and keeps it out of the test
    // log. The text and size stay as they were.
    QTest::ignoreMessage(QtWarningMsg, "Warnung größe kann in einem String nicht explizit gesetzt werden !");
    stream.SetSize(0);
    QCOMPARE(bytes(stream.Text), QByteArray("abc"));
    QCOMPARE(stream.GetSize(), 3);
}

// Writes one layout both to memory and to a file and requires identical bytes. It then loads the
// file and writes the result to memory again, and that must match too, so the format round-trips.
void TestClassSaveString::sameBytesAsAFile()
{
    const TestLineModel model = twoRowModel();
    TestLayoutOptions options;
    // A non-default float value puts a formatted number into the output.
    options.m_aspectRatio = 0.75f;

    TClassSaveString inMemory;
    saveLayout(inMemory, options, model);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layout.vxl"));
    {
        // The inner scope closes the writing stream before the file is opened again; Flush pushes
        // out any buffered bytes before that.
        TClassSaveStream file(path, fmCreate);
        saveLayout(file, options, model);
        file.Flush();
    }
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bytes(inMemory.Text));

    // And both read back the same way.
    TClassSaveStream file(path, fmOpenRead | fmShareDenyWrite);
    TestLayoutOptions readOptions;
    TestLineModel readModel;
    // loadLayout reports success as a bool.
    QVERIFY(loadLayout(file, readOptions, readModel));
    TClassSaveString again;
    saveLayout(again, readOptions, readModel);
    QCOMPARE(bytes(again.Text), bytes(inMemory.Text));
}

void TestClassSaveString::fileStreamErrors()
{
    QTemporaryDir dir;
    // Opening a missing file for reading raises EFOpenError. Creating a file inside a directory
    // that does not exist raises EFCreateError.
    QVERIFY_THROWS_EXCEPTION(EFOpenError, TClassSaveStream(dir.filePath(QStringLiteral("missing.vxl")), fmOpenRead));
    QVERIFY_THROWS_EXCEPTION(EFCreateError,
                             TClassSaveStream(dir.filePath(QStringLiteral("no/such/dir.vxl")), fmCreate));
}

QTEST_GUILESS_MAIN(TestClassSaveString)
#include "TestClassSaveString.moc"
