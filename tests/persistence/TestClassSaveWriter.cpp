/*
 * Checks the text produced by the writer side of the persistence streams, mostly byte for byte
 * through TClassSaveString. Lines are separated by CR LF. Each object is a NAME( block of
 * Name=TYPE(value); entries, closed by a separator line and an indented ");" line. Tests compare
 * line lists before whole texts so that a failure names the first line that differs. Data-driven
 * slots cover string quoting, set and method entries, and the locale's decimal separator. cleanup
 * restores the C locale after every slot, and the last slots cover list class checks, binary
 * frames and write failures.
 */
#include "TestObjects.h"

#include "persistence/Exceptions.h"
#include "persistence/HexText.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/TClassSaveStream.h"
#include "persistence/TClassSaveString.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray bytes(const AnsiString& s)
{
    return QByteArray::fromStdString(s);
}

// Line lists make a mismatch readable: QCOMPARE names the first line that differs.
QList<QByteArray> crlfLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype from = 0;
    // Splits only on the CR LF pair, so a lone LF stays inside a line. The rest after the last
    // separator is always appended. For example, "a\r\nb" gives {"a","b"}, and text ending in
    // "\r\n " gives a last line of one blank.
    for (qsizetype at = text.indexOf("\r\n"); at >= 0; at = text.indexOf("\r\n", from)) {
        lines << text.mid(from, at - from);
        from = at + 2;
    }
    lines << text.mid(from);
    return lines;
}

// Builds expected text for comparison with crlfLines output; no separator follows the last line.
QByteArray joinCrlf(const QList<QByteArray>& lines)
{
    return lines.join("\r\n");
}

} // namespace

class TestClassSaveWriter : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void oneKeyLayoutTextByteForByte();
    void severalRowsAndAnEmptyRow();
    void pictureBlockFollowsTheEntries();
    void builtInPictureIsNotWritten();
    void computedGetterSuppliesTheWrittenValue();
    void quoteString_data();
    void quoteString();
    void objectWithoutProperties_data();
    void objectWithoutProperties();
    void setValues_data();
    void setValues();
    void everyKindAndNestedObject();
    void methodEntry_data();
    void methodEntry();
    void floatsUseTheLocaleSeparator_data();
    void floatsUseTheLocaleSeparator();
    void emptyList();
    void plainListItemsAndDescendants();
    void listItemOfAnotherClassRaisesAndKeepsWhatWasWritten();
    void binaryFrame();
    void writeErrorsRaise();
};

void TestClassSaveWriter::cleanup()
{
    // Runs after every test function. QLocale::setDefault is process-wide and changes how later
    // floats are formatted, so the German row must not leak into other slots.
    QLocale::setDefault(QLocale::c());
}

void TestClassSaveWriter::oneKeyLayoutTextByteForByte()
{
    TestLayoutOptions options;
    TestLineModel model;
    auto key = TestLetterModel::create();
    key->m_caption = "a";
    model.rows.emplace_back();
    model.rows[0].push_back(std::move(key));

    TClassSaveString stream;
    saveLayout(stream, options, model);

    const QByteArray expected = oneKeyLayoutText();
    // The reference text for a one-key layout has 44 CR LF separated lines.
    QCOMPARE(crlfLines(bytes(stream.Text)).size(), 44);
    QCOMPARE(crlfLines(bytes(stream.Text)), crlfLines(expected));
    QCOMPARE(bytes(stream.Text), expected); // CR LF throughout, nothing after the last ");"
    // Every nested block restores IndentLevel, so it is back at 0 afterwards.
    QCOMPARE(stream.IndentLevel, 0);
}

void TestClassSaveWriter::severalRowsAndAnEmptyRow()
{
    // The next row's header continues the blank line after the previous list; an empty row is the
    // list header followed by ");" after the separators.
    TestLineModel model;
    // Makes three rows; only rows 0 and 2 get a key below, and row 1 stays empty.
    model.rows.resize(3);
    for (int row : {0, 2}) {
        auto key = TestLetterModel::create();
        key->m_caption = row == 0 ? "x" : "y";
        model.rows[static_cast<std::size_t>(row)].push_back(std::move(key));
    }
    TClassSaveString stream;
    saveLineModel(stream, model);
    const QList<QByteArray> lines = crlfLines(bytes(stream.Text));
    // header, 9 options, 27 lines per row of one key, 3 for the empty row, the blank line after the last
    // list and the closing line
    QCOMPARE(lines.size(), 1 + 9 + 27 + 3 + 27 + 2);
    QCOMPARE(lines.at(10), QByteArray("   NEWLETTERLINE("));
    QCOMPARE(lines.at(11), QByteArray("     TLETTERMODEL("));
    QCOMPARE(lines.at(12), QByteArray("       Caption=STRING('x');"));
    QCOMPARE(lines.at(36), QByteArray("   );"));
    QCOMPARE(lines.at(37), QByteArray("   NEWLETTERLINE("));
    // The empty row's only content is the separator line at the item indent of five blanks.
    QCOMPARE(lines.at(38), QByteArray("     "));
    QCOMPARE(lines.at(39), QByteArray("   );"));
    QCOMPARE(lines.at(40), QByteArray("   NEWLETTERLINE("));
    QCOMPARE(lines.at(42), QByteArray("       Caption=STRING('y');"));
    QCOMPARE(lines.constLast(), QByteArray(" );"));
}

// The bitmap comes after the letter's last plain entry, ActionName, inside the letter's block. It
// is a TBITMAP( header, one BINDATA line with the byte length and the uppercase hex of the image,
// and its closing line.
void TestClassSaveWriter::pictureBlockFollowsTheEntries()
{
    auto key = TestLetterModel::create();
    const QByteArray image = TestBitmap::makeImage(2, 1, 5);
    auto glyph = std::make_unique<TestBitmap>();
    QVERIFY(glyph->loadFromBytes(image));
    key->setLetterGlyph(glyph.release());
    TestLineModel model;
    model.rows.emplace_back();
    model.rows[0].push_back(std::move(key));

    TClassSaveString stream;
    saveLineModel(stream, model);
    const QList<QByteArray> lines = crlfLines(bytes(stream.Text));
    const qsizetype last = lines.indexOf("       ActionName=STRING();");
    QVERIFY(last > 0);
    QCOMPARE(lines.at(last + 1), QByteArray("       TBITMAP("));
    QCOMPARE(lines.at(last + 2),
             "         BINDATA(LEN=" + QByteArray::number(image.size()) + "'" + image.toHex().toUpper() + "');");
    QCOMPARE(lines.at(last + 3), QByteArray("       );"));
    QCOMPARE(lines.at(last + 4), QByteArray("     );"));
    QCOMPARE(lines.at(last + 5), QByteArray("     "));
    QVERIFY(image.toHex().toUpper().startsWith("424D"));
}

void TestClassSaveWriter::builtInPictureIsNotWritten()
{
    // A key that shows a picture of the built-in lists keeps its bitmap out of the file.
    auto key = TestLetterModel::create();
    auto glyph = std::make_unique<TestBitmap>();
    QVERIFY(glyph->loadFromBytes(TestBitmap::makeImage(1, 1)));
    key->setLetterGlyph(glyph.release());
    // Setting the built-in index keeps the bitmap out of the output even though a glyph is
    // attached, so the item block ends right after ActionName.
    key->m_internalGlyphIndex = 0;
    TClassSaveString stream;
    const std::vector<TObject*> items{key.get()};
    // At IndentLevel 0 the list items' entries sit at five blanks and the list's closing line at
    // three, as the expected text below shows.
    stream.WriteList(items, TestLetterModel::staticClassInfo(), "NEWLETTERLINE");
    QVERIFY(!bytes(stream.Text).contains("TBITMAP"));
    QVERIFY(
        bytes(stream.Text).contains("InternalGlyphIndex=INTEGER(0);\r\n     ActionName=STRING();\r\n     \r\n   );"));
}

void TestClassSaveWriter::computedGetterSuppliesTheWrittenValue()
{
    auto key = TestLetterModel::create();
    key->m_letterType = ltSpace;
    // The stored code is 0, yet the entry reads 32, so the written value comes from the property's
    // getter and not from the field.
    key->setVirtualKeyCode(0);
    key->m_letterValue = "x";
    TClassSaveString stream;
    // Only properties of the kinds in writtenKinds are written. At level 0 each entry is followed
    // by CR LF and one blank.
    stream.WritePropertiesOfKinds(*key, TestLetterModel::writtenKinds());
    QVERIFY(bytes(stream.Text).contains("\r\n VirtualKeyCode=BYTE(32);\r\n"));
    // The read-only Line is never written, nor are the object properties.
    QVERIFY(!bytes(stream.Text).contains("Line="));
    QVERIFY(!bytes(stream.Text).contains("Lines="));
    QVERIFY(!bytes(stream.Text).contains("LetterGlyph"));
}

// The rows show the quoting rules. Runs of other bytes go inside single quotes, and each
// apostrophe becomes #39 outside them, so "it's" gives 'it' then #39 then 's'. An empty value
// gives nothing at all. Line breaks, control characters, bytes above 127 and NUL stay inside the
// quotes unchanged.
void TestClassSaveWriter::quoteString_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("quoted");

    // clang-format off
    QTest::newRow("empty")              << QByteArray("")          << QByteArray("");
    QTest::newRow("apostrophe inside")  << QByteArray("it's")      << QByteArray("'it'#39's'");
    QTest::newRow("two apostrophes")    << QByteArray("''")        << QByteArray("#39#39");
    QTest::newRow("one apostrophe")     << QByteArray("'")         << QByteArray("#39");
    QTest::newRow("letter, apostrophe") << QByteArray("a'")        << QByteArray("'a'#39");
    QTest::newRow("apostrophe, letter") << QByteArray("'a")        << QByteArray("#39'a'");
    QTest::newRow("one blank")          << QByteArray(" ")         << QByteArray("' '");
    QTest::newRow("line break kept")    << QByteArray("a\r\nb")    << QByteArray("'a\r\nb'");
    QTest::newRow("control chars kept") << QByteArray("\t\x01")    << QByteArray("'\t\x01'");
    QTest::newRow("hash and paren")     << QByteArray("#39);")     << QByteArray("'#39);'");
    QTest::newRow("code page bytes")    << QByteArray("\xE4\x80")  << QByteArray("'\xE4\x80'");
    // The explicit lengths keep the NUL byte; a plain literal would end at it.
    QTest::newRow("NUL byte")           << QByteArray("a\0b", 3)   << QByteArray("'a\0b'", 5);
    // clang-format on
}

void TestClassSaveWriter::quoteString()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, quoted);
    // QByteArray carries its size, so toStdString keeps the embedded NUL.
    QCOMPARE(bytes(QuoteString(value.toStdString())), quoted);
}

// An object with no properties writes its header, a separator line of level+3 blanks and a closing
// line of level+1 blanks before ");". At level 0 that is "TEMPTY(\r\n   \r\n );".
void TestClassSaveWriter::objectWithoutProperties_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("level 0") << 0;
    QTest::newRow("level 4") << 4;
}

void TestClassSaveWriter::objectWithoutProperties()
{
    QFETCH(int, level);
    TestEmptyObject empty;
    TClassSaveString stream;
    stream.IndentLevel = level;
    stream.WriteObject(empty);
    QCOMPARE(bytes(stream.Text),
             "TEMPTY(\r\n" + QByteArray(level + 3, ' ') + "\r\n" + QByteArray(level + 1, ' ') + ");");
    // WriteObject must restore the indent level the caller set.
    QCOMPARE(stream.IndentLevel, level);
}

// Bits 0..3 select fsBold, fsItalic, fsUnderline and fsStrikeOut. Chosen members are joined by |
// in that order, and the empty set writes empty parentheses. For example, 0b0101 sets bits 0 and
// 2, giving fsBold|fsUnderline.
void TestClassSaveWriter::setValues_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QByteArray>("entry");

    // clang-format off
    QTest::newRow("empty set")      << 0b0000 << QByteArray("Styles=TFONTSTYLES();");
    QTest::newRow("bold")           << 0b0001 << QByteArray("Styles=TFONTSTYLES(fsBold);");
    QTest::newRow("elements 0, 2")  << 0b0101 << QByteArray("Styles=TFONTSTYLES(fsBold|fsUnderline);");
    QTest::newRow("italic, strike") << 0b1010 << QByteArray("Styles=TFONTSTYLES(fsItalic|fsStrikeOut);");
    QTest::newRow("all four")       << 0b1111 << QByteArray("Styles=TFONTSTYLES(fsBold|fsItalic|fsUnderline|fsStrikeOut);");
    // clang-format on
}

void TestClassSaveWriter::setValues()
{
    QFETCH(int, mask);
    QFETCH(QByteArray, entry);
    TestAllKinds obj;
    obj.m_styles = static_cast<TFontStyles>(mask);
    TClassSaveString stream;
    stream.WritePropertiesOfKinds(obj, {tkSet});
    // The CR LF and blank after the entry start the next entry at level 0.
    QCOMPARE(bytes(stream.Text), entry + "\r\n ");
}

void TestClassSaveWriter::everyKindAndNestedObject()
{
    TestAllKinds obj;
    obj.m_text = "it's";
    obj.m_short = "s";
    obj.m_wide = "w";
    obj.m_name = "Button1";
    obj.m_number = -5;
    // The extremes of each integer type check that the full range is printed without overflow or
    // sign errors.
    obj.m_big = INT64_MIN;
    obj.m_tiny = -3;
    obj.m_byte = 255;
    obj.m_word = 65535;
    obj.m_cardinal = 4294967295u;
    obj.m_letter = 'x';
    obj.m_wideLetter = 0x2041; // written as its low byte
    obj.m_flag = true;
    obj.m_align = alClient;
    obj.m_ratio = 1.5f;
    obj.m_precise = -0.25;
    obj.m_styles = fontStyleBit(fsItalic) | fontStyleBit(fsStrikeOut);
    // GetPublishedMethod looks the handler up by name, and the entry writes that published name.
    obj.m_onClick = GetPublishedMethod(&obj, "HandleClick");
    obj.m_hoehe = 12;
    obj.child()->m_caption = "c";
    obj.child()->m_size = 3;

    TClassSaveString stream;
    // A nested object is written inline as a Name=CLASS( block two columns deeper. Every block
    // ends with a separator line at its entry indent, then a closing line two columns less.
    stream.WriteObject(obj);
    // TComponentName, Variant, the read-only Count and the unassigned Spare write nothing.
    const QByteArray expected = joinCrlf({
        "TALLKINDS(",
        "   Text=STRING('it'#39's');",
        "   Short=SHORTSTRING('s');",
        "   Wide=WIDESTRING('w');",
        "   Number=INTEGER(-5);",
        "   Big=INT64(-9223372036854775808);",
        "   Tiny=SHORTINT(-3);",
        "   Octet=BYTE(255);",
        "   Port=WORD(65535);",
        "   Unsigned=CARDINAL(4294967295);",
        "   Letter=CHAR(x);",
        "   WideLetter=WIDECHAR(A);",
        "   Flag=BOOLEAN(True);",
        "   Align=TALIGN(alClient);",
        "   Ratio=SINGLE(1.5);",
        "   Precise=DOUBLE(-0.25);",
        "   Styles=TFONTSTYLES(fsItalic|fsStrikeOut);",
        "   OnClick=TNOTIFYEVENT(HandleClick);",
        "   Intf=IINTERFACE(INTERFACE);",
        "   Anything=UNKNOWN(UNKNOWN);",
        "   H\xF6he=INTEGER(12);",
        "   Strict=STRING();",
        "   Checked=INTEGER(0);",
        "   Child=TCHILDOBJECT(",
        "     Caption=STRING('c');",
        "     Size=INTEGER(3);",
        "     ",
        "   );",
        "   ",
        " );",
    });
    QCOMPARE(crlfLines(bytes(stream.Text)), crlfLines(expected));
    // The whole-text compare also catches differences that line splitting hides, such as a
    // trailing separator.
    QCOMPARE(bytes(stream.Text), expected);
}

void TestClassSaveWriter::methodEntry_data()
{
    QTest::addColumn<int>("handler"); // 0 none, 1 HandleOther, 2 a function that is not published
    QTest::addColumn<QByteArray>("entry");
    QTest::newRow("unassigned") << 0 << QByteArray("OnClick=TNOTIFYEVENT();");
    QTest::newRow("published") << 1 << QByteArray("OnClick=TNOTIFYEVENT(HandleOther);");
    QTest::newRow("not published") << 2 << QByteArray("OnClick=TNOTIFYEVENT();");
}

void TestClassSaveWriter::methodEntry()
{
    QFETCH(int, handler);
    QFETCH(QByteArray, entry);
    TestAllKinds obj;
    if (handler == 1)
        obj.m_onClick = GetPublishedMethod(&obj, "HandleOther");
    // A handler with no published name writes empty parentheses, the same as an unassigned one.
    if (handler == 2)
        obj.m_onClick = TMethod{reinterpret_cast<const void*>(&TestListItem::touch), &obj};
    TClassSaveString stream;
    stream.WritePropertiesOfKinds(obj, {tkMethod});
    QCOMPARE(bytes(stream.Text), entry + "\r\n ");
}

// Floats are formatted with the default QLocale's decimal separator, so 2.5 is written as 2,5
// under German and as 2.5 under US English.
void TestClassSaveWriter::floatsUseTheLocaleSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("options");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany)
                            << QByteArray("ActAsApplicationBar=BOOLEAN(True);\r\n   Align=TALIGN(alBottom);\r\n   "
                                          "AspectRatio=SINGLE(2,5);");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates)
                             << QByteArray("ActAsApplicationBar=BOOLEAN(True);\r\n   Align=TALIGN(alBottom);\r\n   "
                                           "AspectRatio=SINGLE(2.5);");
}

void TestClassSaveWriter::floatsUseTheLocaleSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, options);
    // This changes a process-wide setting; cleanup resets it after the slot.
    QLocale::setDefault(locale);
    TestLayoutOptions container;
    container.m_actAsApplicationBar = true;
    container.m_align = alBottom;
    container.m_aspectRatio = 2.5f;
    TClassSaveString stream;
    stream.WriteObject(container);
    // The container header is followed by entries at three blanks, the separator line and the
    // closing line at one blank.
    QCOMPARE(bytes(stream.Text), "TOXLAYOUTOPTIONCONTAINER(\r\n   " + options + "\r\n   \r\n );");
}

// An empty list still writes its header, a separator line and its closing line. Then comes CR LF
// and one blank for whatever follows at level 0, and IndentLevel ends back at 0.
void TestClassSaveWriter::emptyList()
{
    TClassSaveString stream;
    stream.WriteList({}, TestListItem::staticClassInfo(), "ITEMS");
    QCOMPARE(bytes(stream.Text), QByteArray("ITEMS(\r\n   \r\n );\r\n "));
    QCOMPARE(stream.IndentLevel, 0);
}

void TestClassSaveWriter::plainListItemsAndDescendants()
{
    // Items without a published SaveToStream are written as plain blocks under their own class name.
    TestListItem first;
    first.m_caption = "one";
    TestDerivedItem second;
    second.m_size = 2;
    second.m_extra = 3;
    TClassSaveString stream;
    // Both items are TestListItem or derived from it, so the class check passes. The derived
    // item's inherited Caption and Size come before its own Extra.
    const std::vector<TObject*> items{&first, &second};
    // The list name is written exactly as given, here in mixed case.
    stream.WriteList(items, TestListItem::staticClassInfo(), "Items");
    const QByteArray expected = joinCrlf({
        "Items(",
        "   TLISTITEM(",
        "     Caption=STRING('one');",
        "     Size=INTEGER(0);",
        "     ",
        "   );",
        "   TDERIVEDITEM(",
        "     Caption=STRING();",
        "     Size=INTEGER(2);",
        "     Extra=INTEGER(3);",
        "     ",
        "   );",
        "   ",
        " );",
        " ",
    });
    QCOMPARE(crlfLines(bytes(stream.Text)), crlfLines(expected));
    QCOMPARE(bytes(stream.Text), expected);
}

void TestClassSaveWriter::listItemOfAnotherClassRaisesAndKeepsWhatWasWritten()
{
    TestListItem first;
    TestChildObject stranger;
    TClassSaveString stream;
    const std::vector<TObject*> items{&first, &stranger};
    // Items are checked as they are written. The first item's block is already in Text when the
    // TestChildObject raises EInvalidCast, and nothing of that object is written.
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, stream.WriteList(items, TestListItem::staticClassInfo(), "ITEMS"));
    QVERIFY(bytes(stream.Text).startsWith("ITEMS(\r\n   TLISTITEM("));
    QVERIFY(!bytes(stream.Text).contains("TCHILDOBJECT"));

    TClassSaveString other;
    const std::vector<TObject*> withNil{nullptr};
    // A null entry also fails the cast.
    QVERIFY_THROWS_EXCEPTION(EInvalidCast, other.WriteList(withNil, TestListItem::staticClassInfo(), "ITEMS"));
}

void TestClassSaveWriter::binaryFrame()
{
    TClassSaveString stream;
    stream.WriteBinHeader(12);
    // The header carries the byte count and the caller writes the hex itself. BytesToHex gives two
    // uppercase digits per byte, so 12 bytes give 24 digits, and the footer closes with "');".
    stream.WriteString(BytesToHex(QByteArray::fromHex("00ff10abcdef0102030405a0")));
    stream.WriteBinFooter();
    QCOMPARE(bytes(stream.Text), QByteArray("BINDATA(LEN=12'00FF10ABCDEF0102030405A0');"));
}

void TestClassSaveWriter::writeErrorsRaise()
{
    // A full disk surfaces as an exception from the writer or, for buffered bytes, from Flush.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full on this system");
    // /dev/full accepts the open but every write fails for lack of space. 200 keys produce enough
    // text that the buffered writes fail either during saving or at Flush.
    TClassSaveStream stream(QStringLiteral("/dev/full"), fmCreate);
    TestLineModel model;
    model.rows.emplace_back();
    for (int i = 0; i < 200; ++i)
        model.rows[0].push_back(TestLetterModel::create());
    bool raised = false;
    try {
        saveLineModel(stream, model);
        stream.Flush();
    } catch (const EWriteError&) {
        raised = true;
    }
    QVERIFY(raised);

    QTemporaryDir dir;
    // A missing intermediate directory makes creation fail with EFCreateError.
    QVERIFY_THROWS_EXCEPTION(EFCreateError,
                             TClassSaveStream(dir.filePath(QStringLiteral("missing/sub/file.vxl")), fmCreate));
}

QTEST_GUILESS_MAIN(TestClassSaveWriter)
#include "TestClassSaveWriter.moc"
