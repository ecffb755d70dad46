/*
 * Checks the reader of the class-save text format through TClassSaveString. The layers run from
 * the lexer's characters, words, numbers and quoted runs up to typed property entries, nested
 * object blocks, lists of keys, binary picture data and whole layouts with their options. Most
 * tests build a stream from text and read it with ReadClassHeader, ReadProperties and
 * ReadClassFooter in that order, or through the list and layout loaders. Values are then read back
 * by runtime property info in valueText, and the stream's Position, LastLexCode and numbered
 * Errors are compared. A format error must make the reader return false with its messages, while
 * '#' codes without valid digits and a refusing string setter raise EConvertError instead. cleanup
 * restores the C locale after every test, because the float tests change the default locale.
 */
#include "TestObjects.h"

#include "persistence/Exceptions.h"
#include "persistence/HexText.h"
#include "persistence/Kwobjecttools.h"
#include "persistence/TClassSaveStream.h"
#include "persistence/TClassSaveString.h"

#include <QLocale>
#include <QTest>

namespace {

// AnsiString goes through fromStdString, so QCOMPARE can print and compare it as bytes.
QByteArray bytes(const AnsiString& s)
{
    return QByteArray::fromStdString(s);
}

// A copy of Errors with each message already numbered by AddError.
QStringList errorsOf(const TClassSaveStream& stream)
{
    return stream.Errors;
}

// A property's value as text; "Child.Size" reads a property of the nested object.
QByteArray valueText(TObject* obj, const QByteArray& path)
{
    // Without a dot at position 1 or later, the whole path names a property of obj itself.
    TObject* target = obj;
    QByteArray name = path;
    if (const qsizetype dot = path.indexOf('.'); dot > 0) {
        // The part before the dot must be a class-kind property; its object is then read through
        // its own property info.
        target = GetObjectPropValue(obj, GetPropInfoByName(obj, path.left(dot).toStdString()));
        name = path.mid(dot + 1);
        if (!target)
            return "nil";
    }
    // A missing property has no PropType, which is reported as text instead of crashing the
    // comparison.
    const TPropInfo info = GetPropInfoByName(target, name.toStdString());
    if (!info.PropType)
        return "no such property";
    // Floats print with 9 significant digits, so a single's 1.5 and a double's -0.0025 appear
    // exactly. A method prints its published name or "nil", and an object prints "object" or
    // "nil". Every other kind prints its ordinal, so a boolean shows 1, an enum its index and a
    // character its code.
    switch (info.PropType->Kind) {
    case tkFloat:
        return QByteArray::number(GetFloatPropValue(target, info), 'g', 9);
    case tkString:
    case tkLString:
    case tkWString:
        return bytes(GetStrPropValue(target, info));
    case tkMethod: {
        const TMethod m = GetMethodPropValue(target, info);
        return m.Code ? bytes(target->ClassInfo()->methodName(m.Code)) : QByteArray("nil");
    }
    case tkClass:
        return GetObjectPropValue(target, info) ? "object" : "nil";
    default:
        return QByteArray::number(GetOrdPropValue(target, info));
    }
}

// Reads one TALLKINDS block holding the given entries.
bool readAllKinds(TClassSaveString& stream, TestAllKinds& obj, const QByteArray& entries)
{
    // The entries are wrapped in a TALLKINDS block closed by ");", so each test row holds only the
    // entries.
    stream.Text = ("TALLKINDS(" + entries + ");").toStdString();
    // The && chain stops at the first failing step; when ReadProperties fails, ReadClassFooter is
    // never called.
    return stream.ReadClassHeader(obj) && stream.ReadProperties(&obj) && stream.ReadClassFooter();
}

// This and the next three helpers build messages exactly as the reader words them, spacing
// included, so that whole strings can be compared.
QString expected(const char* token)
{
    return QStringLiteral("\"%1\" erwartet.").arg(QString::fromUtf8(token));
}

QString wrongType(const char* property, const char* type)
{
    return QStringLiteral("%1 : Diese Eigenschaft hat den falschen Typ. Es sollte seien \"%2\"")
        .arg(QString::fromUtf8(property), QString::fromUtf8(type));
}

QString unknownProperty(const QString& name)
{
    return QStringLiteral("Die folgende Eigenschaft existiert nicht : \"%1\"").arg(name);
}

QString unreadable(const char* property)
{
    return QStringLiteral("Folgende Eigenschaft konnte nicht gelesen werden \"%1\"").arg(QString::fromUtf8(property));
}

// Numbers the messages as the error list does.
QStringList numbered(const QStringList& messages)
{
    QStringList out;
    for (qsizetype i = 0; i < messages.size(); ++i)
        out << QString::number(i) + QStringLiteral(" :  ") + messages.at(i);
    return out;
}

// Wraps entries in a key block the way the writer names it, in upper case and ended by ");".
QByteArray keyBlock(const QByteArray& entries)
{
    return "TLETTERMODEL(" + entries + ");";
}

// Writes options and model in the order saveLayout uses, and returns the text for byte
// comparisons.
QByteArray write(const TestLayoutOptions& options, const TestLineModel& model)
{
    TClassSaveString out;
    saveLayout(out, options, model);
    return bytes(out.Text);
}

} // namespace

class TestClassSaveReader : public QObject
{
    Q_OBJECT

private slots:
    // cleanup runs after every test function; it puts the default locale back to C, so a locale
    // set by the float test reaches no other test.
    void cleanup();

    // lexer
    void lexer_data();
    void lexer();
    void readNumberRaisesForNoDigits_data();
    void readNumberRaisesForNoDigits();
    void expectConsumesAndReports();
    void errorLinesAreNumberedFromZero();

    // values and entries
    void values_data();
    void values();
    void formatErrorsFailWithTheirMessages_data();
    void formatErrorsFailWithTheirMessages();
    void valueErrorsNameEntryAndLine_data();
    void valueErrorsNameEntryAndLine();
    void complaintsNameTheLineTheReaderStoppedIn_data();
    void complaintsNameTheLineTheReaderStoppedIn();
    void complaintsKeepTheirLinesWhenTheListIsCut();
    void conversionAndSetterErrorsLeaveTheReader_data();
    void conversionAndSetterErrorsLeaveTheReader();
    void wrongTypeIsReportedAndStillRead();
    void setWithUnknownElement();
    void blankCharacterCannotBeReadBack();
    void unknownPropertyFailsOrEndsTheEntries();
    void stopWordEndsTheEntriesAndClearsErrors();
    void nestedObjectBlocks_data();
    void nestedObjectBlocks();

    // lists, pictures, layouts
    void listOfKeysThroughLoadFromStream();
    void keyReadFromTextStartsBlank();
    void listOfPlainItems();
    void listWithAnotherNameFails();
    void brokenKeyFailsTheList_data();
    void brokenKeyFailsTheList();
    void binaryHeader_data();
    void binaryHeader();
    void binaryHeaderWithBlankBeforeCountRaises();
    void binaryFooter();
    void pictureRoundTrip();
    void brokenPictureFailsTheKey_data();
    void brokenPictureFailsTheKey();
    void oneKeyLayoutReadsBack();
    void errorsAfterANormalLoad();
    void readerAcceptsMoreThanTheWriterWrites_data();
    void readerAcceptsMoreThanTheWriterWrites();
    void tabBetweenTokensFails_data();
    void tabBetweenTokensFails();
    void everyTruncationFailsCleanly();
    void floatsLoadUnderAnotherLocale_data();
    void floatsLoadUnderAnotherLocale();
};

void TestClassSaveReader::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

// --- lexer --------------------------------------------------------------------------------------------

void TestClassSaveReader::lexer_data()
{
    // Each row gives the input, the lexer call to make, its result, the Position after the call
    // and the LastLexCode it leaves.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("operation");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("lexCode");

    // Reading characters at the end of the data returns a NUL byte.
    const QByteArray nul(1, '\0');
    // clang-format off
    QTest::newRow("char")                 << QByteArray("ab")            << QByteArray("char")   << QByteArray("a")      << 1 << 0;
    // Reading past the end with ReadChar neither moves Position nor sets LastLexCode.
    QTest::newRow("char at end")          << QByteArray("")              << QByteArray("char")   << nul                  << 0 << 0;
    // Blanks, CR and LF are skipped, five characters in all, and the 'x' is consumed.
    QTest::newRow("non-blank skips")      << QByteArray(" \r\n x")       << QByteArray("nonblank") << QByteArray("x")    << 5 << 0;
    // TAB is not a blank for the lexer: it is returned as the next character.
    QTest::newRow("non-blank: TAB")       << QByteArray("\tx")           << QByteArray("nonblank") << QByteArray("\t")   << 1 << 0;
    // At the end after skipping both blanks, NUL comes back and LastLexCode becomes 4.
    QTest::newRow("non-blank at end")     << QByteArray("  ")            << QByteArray("nonblank") << nul                << 2 << 4;
    // Leading blanks are skipped and the word stops before '=', which stays for the next call.
    QTest::newRow("word")                 << QByteArray("  Caption=")    << QByteArray("word")   << QByteArray("Caption") << 9 << 0;
    // Word characters are $, -, digits, letters, underscore and the six high bytes listed. The dot
    // ends the word after 9 + 6 = 15 bytes.
    QTest::newRow("word characters")      << QByteArray("$-09AZ_az\xC4\xD6\xDC\xE4\xF6\xFC.") << QByteArray("word")
                                          << QByteArray("$-09AZ_az\xC4\xD6\xDC\xE4\xF6\xFC") << 15 << 0;
    QTest::newRow("word stops at +")      << QByteArray("a+b")           << QByteArray("word")   << QByteArray("a")      << 1 << 0;
    // A high byte outside that set ends the word like any other character.
    QTest::newRow("word stops at sz")     << QByteArray("a\xDF" "b")     << QByteArray("word")   << QByteArray("a")      << 1 << 0;
    // The dot is no word character, so a float cannot be read as one word.
    QTest::newRow("word stops at dot")    << QByteArray("1.5")           << QByteArray("word")   << QByteArray("1")      << 1 << 0;
    // A leading TAB yields an empty word without moving, since TAB is not skipped.
    QTest::newRow("word: TAB first")      << QByteArray("\tWord")        << QByteArray("word")   << QByteArray("")       << 0 << 0;
    // Blanks alone give an empty word at the end, with LastLexCode 4.
    QTest::newRow("word: only blanks")    << QByteArray("   ")           << QByteArray("word")   << QByteArray("")       << 3 << 4;
    QTest::newRow("word up to the end")   << QByteArray("abc")           << QByteArray("word")   << QByteArray("abc")    << 3 << 0;
    // ReadUntil skips the leading " \r\n" and collects "1,5 " with its trailing blank. It stops at
    // index 7 on the ')', which it does not consume.
    QTest::newRow("until")                << QByteArray(" \r\n1,5 )")    << QByteArray("until")  << QByteArray("1,5 ")   << 7 << 0;
    // Without the stop character, the collected text is dropped: the result is empty, Position is
    // at the end and LastLexCode is 4.
    QTest::newRow("until: no stop")       << QByteArray("1,5")           << QByteArray("until")  << QByteArray("")       << 3 << 4;
    // A quoted run skips nothing, keeps line breaks and stops at the closing quote at index 5
    // without consuming it.
    QTest::newRow("quoted run exact")     << QByteArray(" a\r\nb'c")     << QByteArray("quoted") << QByteArray(" a\r\nb") << 5 << 0;
    QTest::newRow("quoted run empty")     << QByteArray("'")             << QByteArray("quoted") << QByteArray("")       << 0 << 0;
    // Without a closing quote, the run is dropped and LastLexCode is 4.
    QTest::newRow("quoted run unclosed")  << QByteArray("abc")           << QByteArray("quoted") << QByteArray("")       << 3 << 4;
    QTest::newRow("number")               << QByteArray("123)")          << QByteArray("number") << QByteArray("123")    << 3 << 0;
    QTest::newRow("number negative")      << QByteArray("-12x")          << QByteArray("number") << QByteArray("-12")    << 3 << 0;
    // A leading '+' is accepted and leaves the value positive.
    QTest::newRow("number plus")          << QByteArray("+7'")           << QByteArray("number") << QByteArray("7")      << 2 << 0;
    // A sign after digits yields 0 with Position just past the '-' and LastLexCode 2, not an
    // exception.
    QTest::newRow("number misplaced sign") << QByteArray("12-3")         << QByteArray("number") << QByteArray("0")      << 3 << 2;
    QTest::newRow("number up to the end") << QByteArray("65")            << QByteArray("number") << QByteArray("65")     << 2 << 0;
    // No name or number is longer than MaxWordLength: the lexer stops there and leaves the rest.
    QTest::newRow("word of the longest length") << QByteArray(1024, 'a') + '=' << QByteArray("word") << QByteArray(1024, 'a') << 1024 << 0;
    // Of 5000 letters only 1024 are read, and the rest stays in the text for the next call.
    QTest::newRow("word stops at its limit") << QByteArray(5000, 'a') << QByteArray("word") << QByteArray(1024, 'a') << 1024 << 0;
    // clang-format on
}

void TestClassSaveReader::lexer()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, operation);
    QFETCH(QByteArray, result);
    QFETCH(int, position);
    QFETCH(int, lexCode);

    // The stream starts at Position 0 over the row's bytes.
    TClassSaveString stream(text.toStdString());
    QByteArray got;
    // The operation names the lexer call; an unknown name would leave got empty.
    if (operation == "char")
        got = QByteArray(1, stream.ReadChar());
    else if (operation == "nonblank")
        got = QByteArray(1, stream.NextNonBlank());
    else if (operation == "word")
        got = bytes(stream.ReadWord());
    else if (operation == "until")
        got = bytes(stream.ReadUntil(')'));
    else if (operation == "quoted")
        got = bytes(stream.ReadQuotedRun());
    else if (operation == "number")
        got = QByteArray::number(stream.ReadNumber());
    QCOMPARE(got, result);
    QCOMPARE(stream.Position, position);
    QCOMPARE(stream.LastLexCode, lexCode);
    // None of these lexer calls adds a message, even where LastLexCode marks the end of the data.
    QVERIFY(stream.Errors.isEmpty());
}

void TestClassSaveReader::readNumberRaisesForNoDigits_data()
{
    // ReadNumber neither skips blanks nor accepts a sign without digits. Eleven digits exceed the
    // 32-bit range, and each case raises EConvertError instead of setting a code.
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("end of data") << QByteArray("");
    QTest::newRow("letter") << QByteArray("x");
    QTest::newRow("blank first") << QByteArray(" 12");
    QTest::newRow("sign only") << QByteArray("-)");
    QTest::newRow("too large") << QByteArray("99999999999");
}

void TestClassSaveReader::readNumberRaisesForNoDigits()
{
    QFETCH(QByteArray, text);
    TClassSaveString stream(text.toStdString());
    QVERIFY_THROWS_EXCEPTION(EConvertError, stream.ReadNumber());
}

void TestClassSaveReader::expectConsumesAndReports()
{
    // ExpectWord skips blanks and compares without regard to case, so "tletterMODEL" matches.
    TClassSaveString stream(" tletterMODEL ( NEWLETTERLINE x");
    QVERIFY(stream.ExpectWord("TLetterModel"));
    QVERIFY(stream.ExpectChar('('));
    QVERIFY(!stream.ExpectWord("TLetterModel"));
    // The mismatching word and character are consumed all the same.
    QVERIFY(!stream.ExpectChar(')'));
    // The text is 31 bytes long, so after 'x' is consumed by the failing ExpectChar(')') the
    // reader stands at the end.
    QCOMPARE(stream.Position, 31);
    QVERIFY(!stream.ExpectChar(';')); // at the end
    // Each failed expectation adds one message naming what was expected, numbered from 0.
    QCOMPARE(errorsOf(stream), numbered({expected("TLetterModel"), expected(")"), expected(";")}));
}

void TestClassSaveReader::errorLinesAreNumberedFromZero()
{
    // AddError works on an empty stream; the number depends only on the messages already in
    // Errors.
    TClassSaveString stream;
    stream.AddError(QStringLiteral("eins"));
    stream.AddError(QStringLiteral("zwei"));
    QCOMPARE(errorsOf(stream), (QStringList{QStringLiteral("0 :  eins"), QStringLiteral("1 :  zwei")}));
}

// --- values -------------------------------------------------------------------------------------------

void TestClassSaveReader::values_data()
{
    // Each row gives the entries of a TALLKINDS block, the property to look at and its value as
    // valueText prints it.
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QByteArray>("value");

    // clang-format off
    QTest::newRow("quoted runs and #39")  << QByteArray("Text=STRING('a' #39 'b');")      << QByteArray("Text")   << QByteArray("a'b");
    QTest::newRow("codes only")           << QByteArray("Text=STRING(#65#66);")           << QByteArray("Text")   << QByteArray("AB");
    // A code keeps only its low 8 bits: 321 − 256 = 65, the 'A'.
    QTest::newRow("code low 8 bits")      << QByteArray("Text=STRING(#321);")             << QByteArray("Text")   << QByteArray("A");
    QTest::newRow("code with plus")       << QByteArray("Text=STRING(#+97);")             << QByteArray("Text")   << QByteArray("a");
    QTest::newRow("empty string")         << QByteArray("Text=STRING();")                 << QByteArray("Text")   << QByteArray("");
    QTest::newRow("one blank")            << QByteArray("Text=STRING(' ');")              << QByteArray("Text")   << QByteArray(" ");
    QTest::newRow("line break inside")    << QByteArray("Text=STRING('a\r\nb');")         << QByteArray("Text")   << QByteArray("a\r\nb");
    // Blanks and line breaks may stand anywhere between tokens, even between the runs of one
    // string.
    QTest::newRow("runs across lines")    << QByteArray("Text = STRING ( 'x'\r\n  #10 \n'y' ) ;") << QByteArray("Text") << QByteArray("x\ny");
    // Bytes of a code page inside a quoted run are copied unchanged.
    QTest::newRow("code page bytes")      << QByteArray("Text=STRING('\xE4\x80');")       << QByteArray("Text")   << QByteArray("\xE4\x80");
    QTest::newRow("names in any case")    << QByteArray("tExT=sTrInG('x');")              << QByteArray("Text")   << QByteArray("x");
    QTest::newRow("ShortString")          << QByteArray("Short=SHORTSTRING('s');")        << QByteArray("Short")  << QByteArray("s");
    QTest::newRow("WideString")           << QByteArray("Wide=WIDESTRING('w');")          << QByteArray("Wide")   << QByteArray("w");
    QTest::newRow("integer")              << QByteArray("Number=INTEGER(-16777201);")     << QByteArray("Number") << QByteArray("-16777201");
    // '$' starts a hexadecimal number in either case: $FF is 255 and $ff00 is 65280. A '-' may
    // stand before the '$'.
    QTest::newRow("integer hex")          << QByteArray("Number=INTEGER($FF);")           << QByteArray("Number") << QByteArray("255");
    QTest::newRow("integer hex lower")    << QByteArray("Number=INTEGER($ff00);")         << QByteArray("Number") << QByteArray("65280");
    QTest::newRow("integer hex negative") << QByteArray("Number=INTEGER(-$10);")          << QByteArray("Number") << QByteArray("-16");
    // Eight hexadecimal digits fill 32 bits, so $FFFFFFFF reads as -1 in a signed integer.
    QTest::newRow("integer hex all bits") << QByteArray("Number=INTEGER($FFFFFFFF);")     << QByteArray("Number") << QByteArray("-1");
    QTest::newRow("integer minimum")      << QByteArray("Number=INTEGER(-2147483648);")   << QByteArray("Number") << QByteArray("-2147483648");
    // A byte property keeps the low 8 bits: 300 − 256 = 44, with no error.
    QTest::newRow("byte keeps low bits")  << QByteArray("Octet=BYTE(300);")               << QByteArray("Octet")  << QByteArray("44");
    // A repeated entry is read again, and the last value wins.
    QTest::newRow("repeated entry")       << QByteArray("Number=INTEGER(1);Number=INTEGER(2);") << QByteArray("Number") << QByteArray("2");
    QTest::newRow("int64")                << QByteArray("Big=INT64(-9223372036854775808);") << QByteArray("Big")  << QByteArray("-9223372036854775808");
    QTest::newRow("int64 hex")            << QByteArray("Big=INT64($7FFFFFFFFFFFFFFF);")  << QByteArray("Big")    << QByteArray("9223372036854775807");
    // Identifiers such as True are matched without regard to case; a boolean prints as its
    // ordinal, 1.
    QTest::newRow("boolean any case")     << QByteArray("Flag=BOOLEAN(tRUE);")            << QByteArray("Flag")   << QByteArray("1");
    QTest::newRow("enumeration")          << QByteArray("Align=TALIGN(ALCLIENT);")        << QByteArray("Align")  << QByteArray("5");
    // CHAR skips blanks before the character, so the value is 'x' with code 120.
    QTest::newRow("char")                 << QByteArray("Letter=CHAR( x);")               << QByteArray("Letter") << QByteArray("120");
    // The character after '(' is taken as the value even when it is '(' itself.
    QTest::newRow("char paren")           << QByteArray("Letter=CHAR(();")                << QByteArray("Letter") << QByteArray("40");
    QTest::newRow("wide char")            << QByteArray("WideLetter=WIDECHAR(\xE4);")     << QByteArray("WideLetter") << QByteArray("228");
    // Either ',' or '.' is accepted as the decimal separator, whatever the locale.
    QTest::newRow("float comma")          << QByteArray("Ratio=SINGLE(1,5);")             << QByteArray("Ratio")  << QByteArray("1.5");
    QTest::newRow("float dot")            << QByteArray("Ratio=SINGLE(1.5);")             << QByteArray("Ratio")  << QByteArray("1.5");
    QTest::newRow("float blanks, exp")    << QByteArray("Precise=DOUBLE( \r\n-2,5E-3 );") << QByteArray("Precise") << QByteArray("-0.0025");
    QTest::newRow("float integer")        << QByteArray("Ratio=SINGLE(0);")               << QByteArray("Ratio")  << QByteArray("0");
    // A set prints as its bit mask; the elements are separated by '|', blanks are allowed and
    // empty elements are skipped. With the masks these rows expect, fsBold with fsItalic gives 3,
    // fsBold with fsUnderline gives 5 and fsStrikeOut gives 8.
    QTest::newRow("set empty")            << QByteArray("Styles=TFONTSTYLES();")          << QByteArray("Styles") << QByteArray("0");
    QTest::newRow("set with blanks")      << QByteArray("Styles=TFONTSTYLES(fsBold | fsItalic);") << QByteArray("Styles") << QByteArray("3");
    QTest::newRow("set empty items")      << QByteArray("Styles=TFONTSTYLES(|FSBOLD||fsunderline|);") << QByteArray("Styles") << QByteArray("5");
    QTest::newRow("set across lines")     << QByteArray("Styles=TFONTSTYLES(\r\nfsStrikeOut\r\n);") << QByteArray("Styles") << QByteArray("8");
    // A method name is matched to a published method without regard to case. An empty value keeps
    // the handler already set, and an unknown name sets it to nil.
    QTest::newRow("method")               << QByteArray("OnClick=TNOTIFYEVENT(handleother);") << QByteArray("OnClick") << QByteArray("HandleOther");
    QTest::newRow("method empty keeps")   << QByteArray("OnClick=TNOTIFYEVENT();")        << QByteArray("OnClick") << QByteArray("HandleClick");
    QTest::newRow("method not published") << QByteArray("OnClick=TNOTIFYEVENT(NoSuch);")  << QByteArray("OnClick") << QByteArray("nil");
    // A component name is read and passed over: Name stays empty, and the entry after it is still
    // read.
    QTest::newRow("component name")       << QByteArray("Name=TCOMPONENTNAME('Button1');") << QByteArray("Name")  << QByteArray("");
    QTest::newRow("component name, next") << QByteArray("Name=TCOMPONENTNAME('B');Text=STRING('t');") << QByteArray("Text") << QByteArray("t");
    // ASCII letters of a property name match in any case; the row "umlaut case differs" below
    // shows the high byte must match as written.
    QTest::newRow("umlaut name")          << QByteArray("h\xF6HE=INTEGER(3);")            << QByteArray("H\xF6he") << QByteArray("3");
    // With no entries the block still reads, and the property keeps its value of 0.
    QTest::newRow("no entries")           << QByteArray("")                               << QByteArray("Number") << QByteArray("0");
    // clang-format on
}

void TestClassSaveReader::values()
{
    QFETCH(QByteArray, entries);
    QFETCH(QByteArray, property);
    QFETCH(QByteArray, value);

    TestAllKinds obj;
    // The handler is set beforehand so that "method empty keeps" can show an empty value leaves it
    // alone.
    obj.m_onClick = GetPublishedMethod(&obj, "HandleClick");
    TClassSaveString stream;
    QVERIFY(readAllKinds(stream, obj, entries));
    QCOMPARE(valueText(&obj, property), value);
    QCOMPARE(errorsOf(stream), QStringList());
    // Each good row is read to its last byte, and none leaves SuppressAssign set.
    QCOMPARE(static_cast<std::size_t>(stream.Position), stream.Text.size());
    QVERIFY(!stream.SuppressAssign);
}

void TestClassSaveReader::formatErrorsFailWithTheirMessages_data()
{
    // Rows with an empty message list only require a false result without an exception. Otherwise
    // the messages must lead the Errors list.
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QStringList>("errors");

    const QStringList none;
    // clang-format off
    QTest::newRow("integer of letters")   << QByteArray("Number=INTEGER(abc);")  << none;
    QTest::newRow("integer empty")        << QByteArray("Number=INTEGER();")     << none;
    QTest::newRow("integer too large")    << QByteArray("Number=INTEGER(2147483648);") << none;
    // The integer stops at the dot, and the reader then expects ')'.
    QTest::newRow("integer then dot")     << QByteArray("Number=INTEGER(1.5);")  << QStringList{expected(")")};
    QTest::newRow("unknown property")     << QByteArray("Bogus=INTEGER(1);")     << QStringList{unknownProperty(QStringLiteral("Bogus"))};
    QTest::newRow("umlaut case differs")  << QByteArray("H\xD6HE=INTEGER(1);")   << QStringList{unknownProperty(QStringLiteral("HÖHE"))};
    QTest::newRow("no equals sign")       << QByteArray("Number INTEGER(1);")    << QStringList{expected("=")};
    QTest::newRow("no semicolon")         << QByteArray("Number=INTEGER(1)")     << QStringList{expected(";")};
    // After a TAB the type word reads empty, which gives three messages: the type, the wrong type
    // and the missing '('.
    QTest::newRow("TAB before type")      << QByteArray("Number=\tINTEGER(1);")
                                          << QStringList{expected("Integer"), wrongType("Number", "Integer"), expected("(")};
    // A TAB before the value fails the entry without any message of its own.
    QTest::newRow("TAB before value")     << QByteArray("Number=INTEGER(\t1);")  << none;
    QTest::newRow("TAB before semicolon") << QByteArray("Number=INTEGER(1)\t;")  << QStringList{expected(";")};
    QTest::newRow("TAB in a string")      << QByteArray("Text=STRING('a'\t);")   << none;
    QTest::newRow("unclosed run")         << QByteArray("Text=STRING('abc);")    << QStringList{expected("'")};
    QTest::newRow("string of a word")     << QByteArray("Text=STRING(x);")       << none;
    QTest::newRow("boolean unknown")      << QByteArray("Flag=BOOLEAN(maybe);")  << none;
    QTest::newRow("float two separators") << QByteArray("Ratio=SINGLE(1,5.5);")  << none;
    QTest::newRow("float empty")          << QByteArray("Ratio=SINGLE( );")      << none;
    QTest::newRow("float double sign")    << QByteArray("Ratio=SINGLE(--5);")    << none;
    QTest::newRow("float word")           << QByteArray("Ratio=SINGLE(INF);")    << none;
    QTest::newRow("float too large")      << QByteArray("Ratio=SINGLE(1E39);")   << none;
    QTest::newRow("set no paren")         << QByteArray("Styles=TFONTSTYLES(fsBold;") << QStringList{};
    // Interface, variant and unknown kinds cannot be read; each gives the "could not be read"
    // message naming the property.
    QTest::newRow("interface")            << QByteArray("Intf=IINTERFACE(INTERFACE);") << QStringList{unreadable("Intf")};
    QTest::newRow("unknown kind")         << QByteArray("Anything=UNKNOWN(UNKNOWN);")  << QStringList{unreadable("Anything")};
    QTest::newRow("variant")              << QByteArray("Var=VARIANT(1);")       << QStringList{unreadable("Var")};
    // A read-only property and a setter that refuses a number make the read fail without raising.
    QTest::newRow("read-only property")   << QByteArray("Count=INTEGER(3);")     << none;
    QTest::newRow("setter refuses")       << QByteArray("Checked=INTEGER(-1);")  << none;
    // clang-format on
}

void TestClassSaveReader::formatErrorsFailWithTheirMessages()
{
    QFETCH(QByteArray, entries);
    QFETCH(QStringList, errors);

    TestAllKinds obj;
    TClassSaveString stream;
    bool ok = true;
    try {
        ok = readAllKinds(stream, obj, entries);
    } catch (const std::exception& e) {
        QFAIL(qPrintable(QStringLiteral("a format error raised: ") + QString::fromUtf8(e.what())));
    }
    QVERIFY(!ok);
    // Only the messages of the entry itself count; the block's footer may add its own after them.
    QCOMPARE(errorsOf(stream).mid(0, errors.size()), numbered(errors));
    QVERIFY(!stream.SuppressAssign);
}

void TestClassSaveReader::valueErrorsNameEntryAndLine_data()
{
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<QString>("error");
    // clang-format off
    QTest::newRow("integer of letters")  << QByteArray("Number=INTEGER(abc);")
                                         << R"(Zeile 4: Wert von "Number" ist keine Zahl: "abc")";
    QTest::newRow("int64 too large")     << QByteArray("Big=INT64(99999999999999999999);")
                                         << R"(Zeile 4: Wert von "Big" ist keine Zahl: "99999999999999999999")";
    QTest::newRow("float word")          << QByteArray("Ratio=SINGLE(INF);")
                                         << R"(Zeile 4: Wert von "Ratio" ist keine Zahl: "INF")";
    QTest::newRow("unknown identifier")  << QByteArray("Flag=BOOLEAN(maybe);")
                                         << R"(Zeile 4: Wert von "Flag" ist keiner der Werte von "Boolean": "maybe")";
    QTest::newRow("setter refuses")      << QByteArray("Checked=INTEGER(-1);")
                                         << R"(Zeile 4: Wert von "Checked" wird nicht angenommen: "-1")";
    QTest::newRow("string of a word")    << QByteArray("Text=STRING(x);")
                                         << R"(Zeile 4: Wert von "Text" ist nicht lesbar)";
    // A value of about three megabytes of digits is cut short in the message and ended with an
    // ellipsis.
    QTest::newRow("value of megabytes")  << QByteArray("Number=INTEGER(" + QByteArray(3 << 20, '7') + ");")
                                         << R"(Zeile 4: Wert von "Number" ist keine Zahl: "7777777777777777777777777777777777777777…")";
    // clang-format on
}

// A value that fails says which entry and where, first, whatever the reader finds missing after it.
void TestClassSaveReader::valueErrorsNameEntryAndLine()
{
    QFETCH(QByteArray, entries);
    QFETCH(QString, error);
    TestAllKinds obj;
    TClassSaveString stream;
    QVERIFY(
        !readAllKinds(stream, obj, "\r\n  Text=STRING('first line');\n  Number=INTEGER(5);\r\n  " + entries + "\r\n"));
    QVERIFY(!stream.Errors.isEmpty());
    // The first complaint carries the line, the entry's name and the value, ahead of any later
    // complaint about missing tokens.
    QCOMPARE(stream.Complaints().first(), error);
}

void TestClassSaveReader::complaintsNameTheLineTheReaderStoppedIn_data()
{
    // Each row lists the line each message is expected on, in the order of Errors.
    QTest::addColumn<QByteArray>("entries"); // inside "TALLKINDS(" ... ");"
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QStringList>("messages");
    const QByteArray before = "\r\n  Text=STRING('a');\r\n  Number=INTEGER(5);\r\n";
    // clang-format off
    QTest::newRow("paren missing on line 4") << QByteArray(before + "  Flag=BOOLEAN(True;\r\n  Ratio=SINGLE(1);\r\n")
        << QList<int>{4} << QStringList{expected(")")};
    QTest::newRow("unknown property on line 5") << QByteArray(before + "  Flag=BOOLEAN(True);\r\n  Bogus=INTEGER(1);\r\n")
        << QList<int>{5} << QStringList{unknownProperty(QStringLiteral("Bogus"))};
    QTest::newRow("wrong type on line 4, two complaints") << QByteArray(before + "  Text=INTEGER('x');\r\n")
        << QList<int>{4, 4} << QStringList{expected("string"), wrongType("Text", "string")};
    QTest::newRow("on the first line") << QByteArray("Number INTEGER(1);")
        << QList<int>{1} << QStringList{expected("=")};
    QTest::newRow("line ends without CR") << QByteArray("\n\n\n  Number=INTEGER(1\n  ;")
        << QList<int>{5} << QStringList{expected(")")};
    // clang-format on
}

// The complaints as a user reads them name the line where the reader stopped; Errors keeps counting
// them from 0 with the messages as they stand.
void TestClassSaveReader::complaintsNameTheLineTheReaderStoppedIn()
{
    QFETCH(QByteArray, entries);
    QFETCH(QList<int>, lines);
    QFETCH(QStringList, messages);
    TestAllKinds obj;
    TClassSaveString stream;
    // The result is not needed; only the messages and their lines are checked.
    readAllKinds(stream, obj, entries);
    QStringList complaints;
    for (qsizetype i = 0; i < messages.size(); ++i)
        complaints << QStringLiteral("Zeile %1: %2").arg(lines.at(i)).arg(messages.at(i));
    QCOMPARE(stream.Errors, numbered(messages));
    // Building the complaints must not move the reader.
    const std::int64_t position = stream.Position;
    QCOMPARE(stream.Complaints(), complaints);
    QCOMPARE(stream.Position, position);
}

// The whole-file load cuts complaints it does not pass on: those added later still get their own lines.
void TestClassSaveReader::complaintsKeepTheirLinesWhenTheListIsCut()
{
    TClassSaveString stream("eins\r\nzwei\r\ndrei\r\nvier\r\n");
    stream.AddError(QStringLiteral("a"));
    stream.Position = 7;
    stream.AddError(QStringLiteral("b"));
    stream.Errors.resize(1);
    stream.Position = 19;
    stream.AddError(QStringLiteral("c"));
    QCOMPARE(stream.Errors, (QStringList{QStringLiteral("0 :  a"), QStringLiteral("1 :  c")}));
    QCOMPARE(stream.Complaints(), (QStringList{QStringLiteral("Zeile 1: a"), QStringLiteral("Zeile 4: c")}));
    // Complaints follow Errors: once Errors is cleared there are none.
    stream.Errors.clear();
    QCOMPARE(stream.Complaints(), QStringList());
}

void TestClassSaveReader::conversionAndSetterErrorsLeaveTheReader_data()
{
    // A '#' with no digits, with a letter or with a number too large raises EConvertError. A
    // string setter that refuses raises too, unlike the integer setter in the rows above, which
    // only fails.
    QTest::addColumn<QByteArray>("entries");
    QTest::newRow("# without digits") << QByteArray("Text=STRING(#);");
    QTest::newRow("# and a letter") << QByteArray("Text=STRING(#x);");
    QTest::newRow("# too large") << QByteArray("Text=STRING(#99999999999);");
    QTest::newRow("string setter refuses") << QByteArray("Strict=STRING('boom');");
}

void TestClassSaveReader::conversionAndSetterErrorsLeaveTheReader()
{
    QFETCH(QByteArray, entries);
    TestAllKinds obj;
    TClassSaveString stream;
    QVERIFY_THROWS_EXCEPTION(EConvertError, readAllKinds(stream, obj, entries));
}

void TestClassSaveReader::wrongTypeIsReportedAndStillRead()
{
    TestAllKinds obj;
    TClassSaveString stream;
    // The type word INTEGER does not match a string property, yet the quoted run is still stored
    // and the read returns true with two messages.
    QVERIFY(readAllKinds(stream, obj, "Text=INTEGER('x');"));
    QCOMPARE(obj.m_text, AnsiString("x"));
    QCOMPARE(errorsOf(stream), numbered({expected("string"), wrongType("Text", "string")}));
}

void TestClassSaveReader::setWithUnknownElement()
{
    auto key = TestLetterModel::createBlank();
    // Known set elements are kept, and an unknown one is reported with the property's name while
    // the read still succeeds.
    TClassSaveString stream(keyBlock("LetterFontStyle=TFONTSTYLES(fsBold|fsWrong|fsItalic);").toStdString());
    QVERIFY(stream.ReadClassHeader(*key));
    QVERIFY(stream.ReadProperties(key.get()));
    QCOMPARE(key->m_letterFontStyle, TFontStyles(fontStyleBit(fsBold) | fontStyleBit(fsItalic)));
    QCOMPARE(errorsOf(stream), numbered({QStringLiteral("Ungültiges Mengenobjekt: \"fsWrong\" in LetterFontStyle")}));
}

void TestClassSaveReader::blankCharacterCannotBeReadBack()
{
    // The character reader skips separators, so a blank value reads the closing paren instead.
    TestAllKinds written;
    written.m_letter = ' ';
    TClassSaveString out;
    // Only the properties of character kind are written, which is the one entry.
    out.WritePropertiesOfKinds(written, {tkChar});
    QCOMPARE(bytes(out.Text), QByteArray("Letter=CHAR( );\r\n "));

    TestAllKinds read;
    TClassSaveString in;
    // The writer's own output fails to read back when the character is a blank.
    QVERIFY(!readAllKinds(in, read, bytes(out.Text)));
}

void TestClassSaveReader::unknownPropertyFailsOrEndsTheEntries()
{
    // The same text is read in three ways: strictly, up to a foreign word, and to the block's end.
    const QByteArray text = keyBlock("Caption=STRING('x'); Bogus=INTEGER(1);");

    auto viaProperties = TestLetterModel::createBlank();
    TClassSaveString first(text.toStdString());
    QVERIFY(first.ReadClassHeader(*viaProperties));
    // ReadProperties fails on the unknown name and reports it, although the entry before it was
    // read.
    QVERIFY(!first.ReadProperties(viaProperties.get()));
    QCOMPARE(errorsOf(first), numbered({unknownProperty(QStringLiteral("Bogus"))}));

    auto viaForeign = TestLetterModel::createBlank();
    TClassSaveString second(text.toStdString());
    second.AddError(QStringLiteral("earlier"));
    QVERIFY(second.ReadClassHeader(*viaForeign));
    // ReadPropertiesUntilForeign stops before the unknown name and succeeds, leaving the name for
    // the caller.
    QVERIFY(second.ReadPropertiesUntilForeign(viaForeign.get()));
    QCOMPARE(viaForeign->m_caption, AnsiString("x"));
    QCOMPARE(bytes(second.ReadWord()), QByteArray("Bogus"));           // the position stood before the name
    QCOMPARE(errorsOf(second), numbered({QStringLiteral("earlier")})); // a foreign word clears nothing

    // At the block's end (an empty word) the errors are cleared.
    auto atEnd = TestLetterModel::createBlank();
    TClassSaveString third(keyBlock("Caption=STRING('x');").toStdString());
    third.AddError(QStringLiteral("earlier"));
    QVERIFY(third.ReadClassHeader(*atEnd));
    QVERIFY(third.ReadPropertiesUntilForeign(atEnd.get()));
    QCOMPARE(errorsOf(third), QStringList());
    QVERIFY(third.ReadClassFooter());
}

void TestClassSaveReader::stopWordEndsTheEntriesAndClearsErrors()
{
    TestBitmap bitmap;
    // The stop word is matched without regard to case, so "bindata" ends the entries.
    TClassSaveString stream("TBITMAP(\r\n  bindata(LEN=2'0000');");
    stream.AddError(QStringLiteral("earlier"));
    QVERIFY(stream.ReadClassHeader(bitmap));
    // The stop word ends the entries with success and clears earlier errors, and the position
    // stays before the word.
    QVERIFY(stream.ReadPropertiesUntil(&bitmap, "BINDATA"));
    QCOMPARE(errorsOf(stream), QStringList());
    std::int32_t count = 0;
    QVERIFY(stream.ReadBinHeader(count)); // the stop word is read next
    QCOMPARE(count, 2);

    // An empty block also succeeds, clears the errors and leaves ");" for ReadClassFooter.
    TClassSaveString empty("TBITMAP();");
    empty.AddError(QStringLiteral("earlier"));
    QVERIFY(empty.ReadClassHeader(bitmap));
    QVERIFY(empty.ReadPropertiesUntil(&bitmap, "BINDATA"));
    QCOMPARE(errorsOf(empty), QStringList());
    QVERIFY(empty.ReadClassFooter());

    auto key = TestLetterModel::createBlank();
    TClassSaveString other(keyBlock("Caption=STRING('x');Bogus=INTEGER(1);").toStdString());
    QVERIFY(other.ReadClassHeader(*key));
    // A foreign word that is not the stop word fails the read with the unknown-property message.
    QVERIFY(!other.ReadPropertiesUntil(key.get(), "BINDATA"));
    QCOMPARE(errorsOf(other), numbered({unknownProperty(QStringLiteral("Bogus"))}));
}

void TestClassSaveReader::nestedObjectBlocks_data()
{
    // Each row gives the entries, the result of ReadProperties, the nested Child.Size, the outer
    // Number and the messages.
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("childSize");
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QStringList>("errors");

    // clang-format off
    QTest::newRow("read into the held object")
        << QByteArray("Child=TCHILDOBJECT(\r\n Size=INTEGER(4);\r\n Caption=STRING('c');\r\n );\r\nNumber=INTEGER(5);")
        << true << QByteArray("4") << QByteArray("5") << QStringList{};
    // A nested block under another class name is reported with two messages but still read into
    // Child.
    QTest::newRow("other class name is reported, still read")
        << QByteArray("Child=TOTHER(Size=INTEGER(4););Number=INTEGER(5);")
        << true << QByteArray("4") << QByteArray("5")
        << QStringList{expected("TChildObject"), wrongType("Child", "TChildObject")};
    // After an entry inside the nested block fails, the reader skips to that block's own ')'. It
    // counts nested parentheses and passes over parentheses inside quoted runs, so Size stays 0
    // with no message and the outer Number is read.
    QTest::newRow("failing entry: skip to the block's end")
        << QByteArray("Child=TCHILDOBJECT(Size=INTEGER(x);Caption=STRING(')(');Deep=X((1)));Number=INTEGER(5);")
        << true << QByteArray("0") << QByteArray("5") << QStringList{};
    QTest::newRow("unknown nested entry")
        << QByteArray("Child=TCHILDOBJECT(Size=INTEGER(2);Bogus=INTEGER(1););Number=INTEGER(5);")
        << true << QByteArray("2") << QByteArray("5") << QStringList{unknownProperty(QStringLiteral("Bogus"))};
    QTest::newRow("nil property, empty block")
        << QByteArray("Spare=TCHILDOBJECT();Number=INTEGER(5);")
        << true << QByteArray("0") << QByteArray("5") << QStringList{};
    // A nil class property has no object to read into, so the entries of its block are skipped,
    // each reported as unknown.
    QTest::newRow("nil property, entries are skipped")
        << QByteArray("Spare=TCHILDOBJECT(Size=INTEGER(1););Number=INTEGER(5);")
        << true << QByteArray("0") << QByteArray("5") << QStringList{unknownProperty(QStringLiteral("Size"))};
    // If the data ends during that skip, the whole read fails, and the outer Number stays 0.
    QTest::newRow("data ends during the skip")
        << QByteArray("Child=TCHILDOBJECT(Size=INTEGER(x);Caption=STRING('a")
        << false << QByteArray("0") << QByteArray("0") << QStringList{};
    QTest::newRow("data ends inside parentheses")
        << QByteArray("Child=TCHILDOBJECT(Size=INTEGER(x);Deep=X((")
        << false << QByteArray("0") << QByteArray("0") << QStringList{};
    // clang-format on
}

void TestClassSaveReader::nestedObjectBlocks()
{
    QFETCH(QByteArray, entries);
    QFETCH(bool, ok);
    QFETCH(QByteArray, childSize);
    QFETCH(QByteArray, number);
    QFETCH(QStringList, errors);

    TestAllKinds obj;
    TClassSaveString stream;
    // No ");" is appended, so each row carries its own block end, and the last two rows stop
    // mid-data.
    stream.Text = ("TALLKINDS(" + entries).toStdString();
    QVERIFY(stream.ReadClassHeader(obj));
    QCOMPARE(stream.ReadProperties(&obj), ok);
    QCOMPARE(valueText(&obj, "Child.Size"), childSize);
    QCOMPARE(valueText(&obj, "Number"), number);
    QVERIFY(!obj.spare()); // the reader never creates a nested object
    QCOMPARE(errorsOf(stream), numbered(errors));
}

// --- lists, pictures, layouts -------------------------------------------------------------------------

void TestClassSaveReader::listOfKeysThroughLoadFromStream()
{
    // The keys are separated by a blank and by nothing, and the list's ')' stands on a line of its
    // own.
    TClassSaveString stream(("NEWLETTERLINE(" + keyBlock("Caption=STRING('a');") + " "
                             + keyBlock("Caption=STRING('b');WidthScale=INTEGER(2);") + "\r\n);")
                                .toStdString());
    std::vector<std::unique_ptr<TObject>> row;
    // The list name matches "NEWLETTERLINE" without regard to case. Each key read is handed to the
    // callback, which takes ownership.
    QVERIFY(stream.ReadList(TestLetterModel::staticClassInfo(), "NewLetterLine", [&row](std::unique_ptr<TObject> item) {
        row.push_back(std::move(item));
    }));
    QCOMPARE(row.size(), std::size_t(2));
    QCOMPARE(static_cast<TestLetterModel*>(row[0].get())->m_caption, AnsiString("a"));
    QCOMPARE(static_cast<TestLetterModel*>(row[1].get())->m_widthScale, 2);
    QVERIFY(row[0].get() != row[1].get());
    // The row ends when the next key's header meets the row's ')', which stays for the list.
    QCOMPARE(errorsOf(stream), numbered({expected("TLetterModel")}));
    // The list's ")" and ";" are consumed, so the reader stands at the end of the text.
    QCOMPARE(static_cast<std::size_t>(stream.Position), stream.Text.size());
}

void TestClassSaveReader::keyReadFromTextStartsBlank()
{
    // One key with only a caption shows which values a key read from text starts with.
    TClassSaveString stream(("NEWLETTERLINE(" + keyBlock("Caption=STRING('x');") + ");").toStdString());
    std::vector<std::unique_ptr<TObject>> row;
    QVERIFY(stream.ReadList(TestLetterModel::staticClassInfo(), "NEWLETTERLINE", [&row](std::unique_ptr<TObject> i) {
        row.push_back(std::move(i));
    }));
    QCOMPARE(row.size(), std::size_t(1));
    const auto* key = static_cast<TestLetterModel*>(row[0].get());
    QCOMPARE(key->m_caption, AnsiString("x"));
    // Fields that the text does not set stay blank: no type, colour 0, glyph index 0, width scale
    // 0 and no picture.
    QCOMPARE(key->m_letterType, ltNone);
    QCOMPARE(key->m_color, 0);
    QCOMPARE(key->m_internalGlyphIndex, 0);
    QCOMPARE(key->m_widthScale, 0);
    QVERIFY(!key->letterGlyph());
}

void TestClassSaveReader::listOfPlainItems()
{
    // Items without LoadFromStream: header, entries up to a foreign word, footer. A header whose entries
    // fail is followed by the next header into the same blank item.
    TClassSaveString stream("ITEMS(\r\n"
                            "  TLISTITEM(Caption=STRING('one');Size=INTEGER(1););\r\n"
                            "  tlistitem(Caption=STRING('two' x TLISTITEM(Size=INTEGER(2););\r\n"
                            ");");
    std::vector<std::unique_ptr<TObject>> items;
    // The item's Caption fails at the 'x', and the TLISTITEM header that follows reads into the
    // same blank item. That item ends with an empty caption and size 2, so two items come out of
    // three headers.
    QVERIFY(stream.ReadList(TestListItem::staticClassInfo(), "ITEMS", [&items](std::unique_ptr<TObject> item) {
        items.push_back(std::move(item));
    }));
    QCOMPARE(items.size(), std::size_t(2));
    QCOMPARE(static_cast<TestListItem*>(items[0].get())->m_caption, AnsiString("one"));
    QCOMPARE(static_cast<TestListItem*>(items[1].get())->m_caption, AnsiString(""));
    QCOMPARE(static_cast<TestListItem*>(items[1].get())->m_size, 2);
}

void TestClassSaveReader::listWithAnotherNameFails()
{
    TClassSaveString stream("ROWS();");
    int appended = 0;
    // A list under another name fails without calling the callback and reports the expected name.
    QVERIFY(!stream.ReadList(TestListItem::staticClassInfo(), "ITEMS", [&](std::unique_ptr<TObject>) {
        ++appended;
    }));
    QCOMPARE(appended, 0);
    QCOMPARE(errorsOf(stream), numbered({expected("ITEMS")}));

    // A block of a descendant class is no item of the list: the list ends there.
    TClassSaveString derived("ITEMS(TDERIVEDITEM(Extra=INTEGER(1);););");
    QVERIFY(!derived.ReadList(TestListItem::staticClassInfo(), "ITEMS", [&](std::unique_ptr<TObject>) {
        ++appended;
    }));
    QCOMPARE(appended, 0);
}

// Only the list's own ')' ends it: a key that fails inside its block fails the list, even where what
// follows the failure (the bad value's ");") looks like the end of the list.
void TestClassSaveReader::brokenKeyFailsTheList_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<int>("read"); // keys handed on before the failure
    // clang-format off
    QTest::newRow("bad value, the key's only entry")  << keyBlock("WidthScale=INTEGER(abc);") << 0;
    QTest::newRow("bad value, first entry")           << keyBlock("WidthScale=INTEGER(abc);Caption=STRING('a');") << 0;
    QTest::newRow("bad value in the second key")      << keyBlock("Caption=STRING('a');") + keyBlock("WidthScale=INTEGER(x);") << 1;
    QTest::newRow("unknown entry, only entry")        << keyBlock("Bogus=INTEGER(1);") << 0;
    // A block of another class is no key, so the list fails before handing anything on.
    QTest::newRow("block of another class")           << QByteArray("TOTHERMODEL(Caption=STRING('a'););") << 0;
    // clang-format on
}

void TestClassSaveReader::brokenKeyFailsTheList()
{
    QFETCH(QByteArray, keys);
    QFETCH(int, read);
    // The keys stand between line breaks inside the list, as in written files.
    TClassSaveString stream(("NEWLETTERLINE(\r\n" + keys + "\r\n);").toStdString());
    int appended = 0;
    QVERIFY(!stream.ReadList(TestLetterModel::staticClassInfo(), "NEWLETTERLINE", [&](std::unique_ptr<TObject>) {
        ++appended;
    }));
    QCOMPARE(appended, read);
}

void TestClassSaveReader::binaryHeader_data()
{
    // Each row gives the header text, the result of ReadBinHeader and the count it leaves in the
    // out parameter.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("count");

    // clang-format off
    QTest::newRow("as written")             << QByteArray("BINDATA(LEN=12'")         << true  << 12;
    // Keywords are matched without regard to case, with blanks and line breaks allowed between
    // tokens.
    QTest::newRow("blanks between tokens")  << QByteArray(" bindata ( len =12 \r\n'") << true << 12;
    QTest::newRow("sign before the count")  << QByteArray("BINDATA(LEN=+3'")         << true  << 3;
    // A misplaced sign makes the number 0, so the header fails with count 0.
    QTest::newRow("misplaced sign")         << QByteArray("BINDATA(LEN=1-2'")        << false << 0;
    // The count is already stored when the missing quote fails the header.
    QTest::newRow("no quote")               << QByteArray("BINDATA(LEN=12)")         << false << 12;
    // A different keyword fails before the count is touched, so the -1 set beforehand remains.
    QTest::newRow("other keyword")          << QByteArray("BINARY(LEN=12'")          << false << -1;
    // clang-format on
}

void TestClassSaveReader::binaryHeader()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, ok);
    QFETCH(int, count);
    TClassSaveString stream(text.toStdString());
    stream.LastLexCode = 4;
    std::int32_t read = -1;
    QCOMPARE(stream.ReadBinHeader(read), ok);
    QCOMPARE(read, count);
}

void TestClassSaveReader::binaryHeaderWithBlankBeforeCountRaises()
{
    // A blank after '=' reaches ReadNumber, which does not skip blanks and raises.
    TClassSaveString stream("BINDATA(LEN= 12'00');");
    std::int32_t count = 0;
    QVERIFY_THROWS_EXCEPTION(EConvertError, stream.ReadBinHeader(count));
}

void TestClassSaveReader::binaryFooter()
{
    // The footer is the closing quote, ')' and ';', with blanks and line breaks allowed between
    // them.
    TClassSaveString good(" ' \r\n) ;");
    QVERIFY(good.ReadBinFooter());
    TClassSaveString bad("')x");
    // A missing ';' fails the footer and is reported.
    QVERIFY(!bad.ReadBinFooter());
    QCOMPARE(errorsOf(bad), numbered({expected(";")}));

    // The count is not compared with the run: LEN=12 with 24 digits gives 12 bytes, and so does LEN=3.
    for (const QByteArray& count : {QByteArray("12"), QByteArray("3")}) {
        TClassSaveString stream(("BINDATA(LEN=" + count + "'00ff10abcdef0102030405A0');").toStdString());
        std::int32_t n = 0;
        QVERIFY(stream.ReadBinHeader(n));
        QByteArray data;
        // ReadUntil collects the digits up to the closing quote without consuming it, and
        // HexToBytes turns each pair into a byte, so 24 digits give 12 bytes.
        QVERIFY(HexToBytes(stream.ReadUntil('\''), data));
        QCOMPARE(data, QByteArray::fromHex("00ff10abcdef0102030405a0"));
        QVERIFY(stream.ReadBinFooter());
    }
}

void TestClassSaveReader::pictureRoundTrip()
{
    TestLineModel model;
    // The row holds a key with a picture followed by a key without one. This checks that the
    // picture's block ends where it should and lends nothing to the next key.
    model.rows.emplace_back();
    auto key = TestLetterModel::create();
    key->m_caption = "pic";
    auto glyph = std::make_unique<TestBitmap>();
    QVERIFY(glyph->loadFromBytes(TestBitmap::makeImage(3, 2, 9)));
    key->setLetterGlyph(glyph.release());
    model.rows[0].push_back(std::move(key));
    model.rows[0].push_back(TestLetterModel::create()); // a key after the picture

    TClassSaveString out;
    saveLineModel(out, model);
    TestLineModel read;
    TClassSaveString in(out.Text);
    QVERIFY(loadLineModel(in, read));
    QCOMPARE(read.rows.size(), std::size_t(1));
    QCOMPARE(read.rows[0].size(), std::size_t(2));
    QVERIFY(read.rows[0][0]->letterGlyph());
    QCOMPARE(read.rows[0][0]->letterGlyph()->image(), TestBitmap::makeImage(3, 2, 9));
    QVERIFY(!read.rows[0][1]->letterGlyph());
    // The same 21 entries: writing the read layout gives the same text.
    TClassSaveString again;
    saveLineModel(again, read);
    QCOMPARE(bytes(again.Text), bytes(out.Text));
}

void TestClassSaveReader::brokenPictureFailsTheKey_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<bool>("ok");

    // The count is the number of bytes, half the number of hex digits.
    const QByteArray hex = TestBitmap::makeImage(1, 1).toHex();
    const QByteArray len = QByteArray::number(hex.size() / 2);
    // clang-format off
    QTest::newRow("as written")         << "TBITMAP(BINDATA(LEN=" + len + "'" + hex.toUpper() + "'););" << true;
    // Lower-case digits and blanks between tokens load as well.
    QTest::newRow("lower-case digits")  << "tbitmap ( bindata(LEN=" + len + "' \r\n" + hex + "' ) ; ) ;"  << true;
    // An odd number of digits, a non-hex pair, bytes that are no image, a missing '(', an entry
    // before BINDATA, an unclosed picture and another class word each fail the key.
    QTest::newRow("odd digit count")    << "TBITMAP(BINDATA(LEN=" + len + "'" + hex + "0'););"          << false;
    QTest::newRow("no hex digit")       << "TBITMAP(BINDATA(LEN=" + len + "'" + hex.left(hex.size() - 2) + "XY'););" << false;
    QTest::newRow("damaged image")      << QByteArray("TBITMAP(BINDATA(LEN=2'0000'););")                << false;
    QTest::newRow("no paren")           << "TBITMAP BINDATA(LEN=" + len + "'" + hex + "'););"           << false;
    QTest::newRow("entry in bitmap")    << "TBITMAP(Width=INTEGER(1);BINDATA(LEN=" + len + "'" + hex + "'););" << false;
    QTest::newRow("picture not closed") << "TBITMAP(BINDATA(LEN=" + len + "'" + hex + "');"             << false;
    QTest::newRow("other word")         << QByteArray("TPICTURE(BINDATA(LEN=0'););")                    << false;
    // clang-format on
}

void TestClassSaveReader::brokenPictureFailsTheKey()
{
    QFETCH(QByteArray, picture);
    QFETCH(bool, ok);
    auto key = TestLetterModel::createBlank();
    // The key's other entries come first, so the picture is the last entry of the block.
    TClassSaveString stream(keyBlock("Caption=STRING('k');InternalGlyphIndex=INTEGER(-1);" + picture).toStdString());
    // The key reads its block through its published LoadFromStream, as the list reader calls it.
    const auto load = reinterpret_cast<TLoadFromStreamCode>(key->ClassInfo()->findMethod("LoadFromStream"));
    QCOMPARE(load(key.get(), stream), ok);
    if (ok)
        QVERIFY(key->letterGlyph());
}

void TestClassSaveReader::oneKeyLayoutReadsBack()
{
    TestLayoutOptions options;
    options.m_align = alTop; // replaced by what the text holds
    TestLineModel model;
    TClassSaveString stream(oneKeyLayoutText().toStdString());
    // Align is preset to alTop so that reading alNone shows the option block replaced it.
    QVERIFY(loadLayout(stream, options, model));
    QCOMPARE(options.m_align, alNone);
    QCOMPARE(model.rows.size(), std::size_t(1));
    QCOMPARE(model.rows[0].size(), std::size_t(1));
    const TestLetterModel& key = *model.rows[0][0];
    QCOMPARE(key.m_caption, AnsiString("a"));
    QCOMPARE(key.m_letterType, ltSimpleKey);
    QCOMPARE(key.m_color, clBtnFace);
    QCOMPARE(key.m_internalGlyphIndex, -1);
    // The key knows the row it was read into.
    QCOMPARE(key.line(), 0);
    // Writing what was read reproduces the text byte for byte.
    QCOMPARE(write(options, model), oneKeyLayoutText());
}

void TestClassSaveReader::errorsAfterANormalLoad()
{
    TestLayoutOptions options;
    TestLineModel model;
    TClassSaveString stream(oneKeyLayoutText().toStdString());
    // The load succeeds even though Errors is not empty afterwards.
    QVERIFY(loadLayout(stream, options, model));
    // The complaints of the last list ends: no further key in the row, no further row.
    QCOMPARE(errorsOf(stream), numbered({expected("TLetterModel"), expected("NEWLETTERLINE")}));
}

void TestClassSaveReader::readerAcceptsMoreThanTheWriterWrites_data()
{
    // Each row gives a text the writer would never produce, the Align ordinal expected and the
    // captions in the form '/' between rows and ',' between keys. The last column is the width
    // scale of the first key.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("align");
    QTest::addColumn<QByteArray>("captions"); // rows separated by '/', keys by ','
    QTest::addColumn<int>("firstWidthScale");

    // clang-format off
    QTest::newRow("option block's ); on a line of its own")
        << QByteArray("TOXLAYOUTOPTIONCONTAINER(\r\nAlign=TALIGN(alTop);\r\n);\r\nTLETTERLINEMODEL(\r\n"
                      "NEWLETTERLINE(\r\nTLETTERMODEL(\r\nCaption=STRING('q');\r\nWidthScale=INTEGER(2);\r\n);\r\n);\r\n);")
        << 1 << QByteArray("q") << 2;
    QTest::newRow("no separators at all")
        << QByteArray("TOXLAYOUTOPTIONCONTAINER(Align=TALIGN(alLeft););TLETTERLINEMODEL(NEWLETTERLINE("
                      "TLETTERMODEL(Caption=STRING('a'););TLETTERMODEL(Caption=STRING('b'););););")
        << 3 << QByteArray("a,b") << 1;
    QTest::newRow("any letter case")
        << QByteArray("toxlayoutoptioncontainer(align=talign(ALRIGHT););TLetterLineModel(autofill=boolean(FALSE);"
                      "newletterline(tlettermodel(caption=string('c');widthscale=integer(3);););NewLetterLine(););")
        << 4 << QByteArray("c/") << 3;
    // Without an option block, Align comes back as 0, although the options started at alClient.
    QTest::newRow("no option block")
        << QByteArray("TLETTERLINEMODEL(NEWLETTERLINE(TLETTERMODEL(Caption=STRING('d'););););")
        << 0 << QByteArray("d") << 1;
    // A model with entries but no rows loads as empty.
    QTest::newRow("no rows at all")
        << QByteArray("TLETTERLINEMODEL(MarginLeft=INTEGER(4););")
        << 0 << QByteArray("") << 0;
    // Repeated entries keep the last value, so Align is alBottom and the caption is the one made
    // of codes and a run. $10 makes the width 16, and the second key's -2 is raised to 1.
    QTest::newRow("repeated, reordered and missing entries, hex, codes")
        << QByteArray("TOXLAYOUTOPTIONCONTAINER(Align=TALIGN(alTop);Align=TALIGN(alBottom););TLETTERLINEMODEL("
                      "NEWLETTERLINE(TLETTERMODEL(WidthScale=INTEGER($10);Caption=STRING('x');Caption=STRING(#72'i'#33););"
                      "TLETTERMODEL(WidthScale=INTEGER(-2););););")
        << 2 << QByteArray("Hi!,") << 16;
    // An empty row gives an empty part between the slashes, and ")" and ";" may be split by a line
    // break.
    QTest::newRow("several rows, an empty one between")
        << QByteArray("TLETTERLINEMODEL(NEWLETTERLINE(TLETTERMODEL(Caption=STRING('1');););"
                      "NEWLETTERLINE(  \r\n  );NEWLETTERLINE(TLETTERMODEL(Caption=STRING('2');););)\r\n;")
        << 0 << QByteArray("1//2") << 1;
    // clang-format on
}

void TestClassSaveReader::readerAcceptsMoreThanTheWriterWrites()
{
    QFETCH(QByteArray, text);
    QFETCH(int, align);
    QFETCH(QByteArray, captions);
    QFETCH(int, firstWidthScale);

    TestLayoutOptions options;
    // Align starts at alClient, which none of the rows expects, so every row shows what the loader
    // set.
    options.m_align = alClient;
    TestLineModel model;
    TClassSaveString stream(text.toStdString());
    QVERIFY(loadLayout(stream, options, model));
    QCOMPARE(int(options.m_align), align);
    QByteArrayList rows;
    for (const auto& row : model.rows) {
        QByteArrayList keys;
        for (const auto& key : row)
            keys << bytes(key->m_caption);
        rows << keys.join(',');
    }
    QCOMPARE(rows.join('/'), captions);
    // Widths are only checked when a first key exists; a row of "no rows at all" has none.
    if (!model.rows.empty() && !model.rows[0].empty()) {
        QCOMPARE(model.rows[0][0]->m_widthScale, firstWidthScale);
        for (const auto& row : model.rows) {
            for (const auto& key : row)
                QVERIFY(key->m_widthScale >= 1); // raised to 1 by the loader
        }
    }
}

void TestClassSaveReader::tabBetweenTokensFails_data()
{
    // Each row replaces the last occurrence of from with to, which carries a TAB at a place
    // between tokens.
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::newRow("before a key entry") << QByteArray("       Caption") << QByteArray("      \tCaption");
    QTest::newRow("after an entry") << QByteArray("BYTE(0);") << QByteArray("BYTE(0);\t");
    QTest::newRow("before a row") << QByteArray("   NEWLETTERLINE(") << QByteArray("\tNEWLETTERLINE(");
    QTest::newRow("inside an option") << QByteArray("TALIGN(alNone)") << QByteArray("TALIGN(\talNone)");
    QTest::newRow("before the last paren") << QByteArray("   \r\n );") << QByteArray("   \r\n\t);");
}

void TestClassSaveReader::tabBetweenTokensFails()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QByteArray text = oneKeyLayoutText();
    QVERIFY(text.contains(from));
    // The last occurrence is taken, so the TAB lands in the single key's block or near the end of
    // the text.
    text.replace(text.lastIndexOf(from), from.size(), to);
    TestLayoutOptions options;
    TestLineModel model;
    TClassSaveString stream(text.toStdString());
    // A TAB is no blank to the reader, so any TAB between tokens makes the load fail.
    QVERIFY(!loadLayout(stream, options, model));
}

void TestClassSaveReader::everyTruncationFailsCleanly()
{
    // Readers never raise for a format error: every proper prefix of a layout text fails with false.
    QByteArray text = oneKeyLayoutText();
    // A '#' code is added to the caption so that some prefixes end right after the '#', which is
    // the one cut that raises.
    text.replace("Caption=STRING('a');", "Caption=STRING('a'#39);");
    // Every proper prefix is tried, from the empty text to all but the last byte.
    for (qsizetype n = 0; n < text.size(); ++n) {
        TestLayoutOptions options;
        TestLineModel model;
        TClassSaveString stream(text.left(n).toStdString());
        bool ok = true;
        try {
            ok = loadLayout(stream, options, model);
        } catch (const EConvertError&) {
            // "#" cut off before its digits: the reader raises a conversion error for it
            QVERIFY(text.left(n).endsWith('#'));
            continue;
        }
        QVERIFY2(!ok, qPrintable(QStringLiteral("prefix of %1 bytes loaded").arg(n)));
    }
}

void TestClassSaveReader::floatsLoadUnderAnotherLocale_data()
{
    // Each row gives the locale the text is written under, the one it is read under, and the entry
    // the writer must produce.
    QTest::addColumn<QLocale>("writeLocale");
    QTest::addColumn<QLocale>("readLocale");
    QTest::addColumn<QByteArray>("written");

    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The writer uses the default locale's decimal separator, and the reader must accept either
    // separator under either locale.
    QTest::newRow("comma, read under dot") << german << english << QByteArray("AspectRatio=SINGLE(1,5);");
    QTest::newRow("dot, read under comma") << english << german << QByteArray("AspectRatio=SINGLE(1.5);");
    QTest::newRow("comma, read under comma") << german << german << QByteArray("AspectRatio=SINGLE(1,5);");
}

void TestClassSaveReader::floatsLoadUnderAnotherLocale()
{
    QFETCH(QLocale, writeLocale);
    QFETCH(QLocale, readLocale);
    QFETCH(QByteArray, written);

    // The default locale is changed for writing and again for reading; cleanup restores it
    // afterwards.
    QLocale::setDefault(writeLocale);
    TestLayoutOptions options;
    // 1.5 is exact as a float, so the value read back can be compared for equality.
    options.m_aspectRatio = 1.5f;
    TestLineModel model;
    const QByteArray text = write(options, model);
    QVERIFY(text.contains(written));

    QLocale::setDefault(readLocale);
    TestLayoutOptions read;
    TestLineModel readModel;
    TClassSaveString stream(text.toStdString());
    QVERIFY(loadLayout(stream, read, readModel));
    QCOMPARE(read.m_aspectRatio, 1.5f);
}

QTEST_GUILESS_MAIN(TestClassSaveReader)
#include "TestClassSaveReader.moc"
