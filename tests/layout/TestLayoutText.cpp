// Whole layouts as layout text on the model alone: the option block and the line-model block written
// and read back byte for byte, failed loads that change nothing, missing entries that keep their
// values, and saves that say why they failed.
#include "MixedLayout.h"

#include "layout/LayoutText.h"
#include "layout/LetterFactory.h"
#include "persistence/Exceptions.h"
#include "persistence/TClassSaveString.h"
#include "persistence/UniCodeTools.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// Hands back the whole file, or an empty array when it cannot be opened, so a missing file never
// matches non-empty expected bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and the write reported every byte; a short write counts as a
// failure.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Saves into a fresh in-memory stream and returns its text; a failed save gives an empty array
// instead of a partial text.
QByteArray saveWhole(const TOXLayoutOptionContainer& options, const TLetterLineModel& layout)
{
    TClassSaveString s;
    return SaveLayoutWithOptions(s, options, layout) ? QByteArray::fromStdString(s.Text) : QByteArray();
}

// Keys made by this factory get a fixed font and their Lines set to the given layout; only the
// layout's address is kept, so the layout must outlive the factory.
LetterFactory sansFactory(TLetterLineModel& layout)
{
    LetterFactory f;
    f.FontName = "Sans Serif";
    f.FontSize = 10;
    f.Lines = &layout;
    return f;
}

// The mixed layout, with options other than the defaults.
void fillMixedLayout(TLetterLineModel& m)
{
    // The three fields set after the keys must each survive a round trip, so losing any of them
    // shows in the comparisons of saveLoadSaveIsByteIdentical.
    addMixedKeys(m, sansFactory(m));
    m.UniCode = true;
    m.MarginLeft = 2;
    m.BackgroundColor = 0x102030;
}

// A key whose block cannot be written: a full disk, as the stream would report it.
struct FailingKey : TLetterModel
{
    // Throws the stream's write error with a fixed message; failedFileSavesSayWhy looks for that
    // message in the error a file save reports.
    void SaveToStream(TClassSaveStream&) const override
    {
        throw EWriteError("disk full");
    }
};

} // namespace

// Every slot builds its own models and temporary folders, so the slots do not depend on one
// another or on their order.
class TestLayoutText : public QObject
{
    Q_OBJECT

private slots:
    // The options are set away from their defaults so each must survive the round trip; the text
    // must open with the option block, hold a TBITMAP block, and write a caption's apostrophe as
    // #39 between quoted runs while double quotes stay literal.
    void saveLoadSaveIsByteIdentical()
    {
        TLetterLineModel layout;
        fillMixedLayout(layout);
        TOXLayoutOptionContainer options;
        options.Align = alBottom;
        options.ActAsApplicationBar = true;
        options.AspectRatio = 3.25f;
        const QByteArray first = saveWhole(options, layout);
        QVERIFY(first.startsWith("TOXLAYOUTOPTIONCONTAINER("));
        QVERIFY(first.contains("TBITMAP("));
        QVERIFY(first.contains("'it'#39's \"quoted\"'"));

        QTemporaryDir dir;
        const QString path = dir.filePath("mixed.vxl");
        QString error;
        // Saving to a file must succeed with no error text and produce exactly the bytes of the
        // in-memory save.
        QVERIFY(SaveLayoutFile(path, options, layout, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(readAll(path), first);

        TLetterLineModel back;
        TOXLayoutOptionContainer readOptions;
        // Read into fresh objects, so every value checked below can only have come from the file.
        QVERIFY(LoadLayoutFile(path, readOptions, back));
        QCOMPARE(readOptions.Align, alBottom);
        QVERIFY(readOptions.ActAsApplicationBar);
        QCOMPARE(readOptions.AspectRatio, 3.25f);
        QVERIFY(back.UniCode);
        QCOMPARE(back.MarginLeft, 2);
        QCOMPARE(back.BackgroundColor, 0x102030);
        // A read key must point back at the model that now holds it, not at the one that wrote it.
        QCOMPARE(back.GetLetter(2, 0)->Lines, &back);
        // Saving what was read must give the first text again byte for byte; any entry lost or
        // reformatted on the way shows here.
        QCOMPARE(saveWhole(readOptions, back), first);
    }

    void lineModelBlockAlone()
    {
        TLetterLineModel layout;
        fillMixedLayout(layout);
        TClassSaveString w;
        // WriteLetterLineModel writes the line-model block only, opening with the class name in
        // capitals and with no option block before it.
        WriteLetterLineModel(w, layout);
        QVERIFY(w.Text.starts_with("TLETTERLINEMODEL("));

        TLetterLineModel defaults;
        TClassSaveString r(w.Text);
        std::unique_ptr<TLetterLineModel> read;
        // The reader is handed a defaults model and fills the out pointer with a new model; both
        // the return value and a non-null result are checked.
        QVERIFY(ReadLetterLineModel(r, defaults, read));
        QVERIFY(read);
        QCOMPARE(read->LineCount(), layout.LineCount());
        TClassSaveString again;
        WriteLetterLineModel(again, *read);
        QCOMPARE(again.Text, w.Text);

        // Without an option block the options go back to their defaults.
        TOXLayoutOptionContainer options;
        options.Align = alLeft;
        options.AspectRatio = 2;
        TLetterLineModel target;
        TClassSaveString whole(w.Text);
        // Contrast with missingEntriesKeepTheirValues: there the option block exists and unlisted
        // entries keep their values, while here alLeft and 2 must not survive.
        QVERIFY(LoadLayoutWithOptions(whole, options, target));
        QCOMPARE(options.Align, alNone);
        QCOMPARE(options.AspectRatio, 0.0f);
        QCOMPARE(target.LineCount(), layout.LineCount());
    }

    void freeSeparatorsAndLetterCase()
    {
        // Name case varies between blocks and entries (TOXLayoutOptionContainer, newletterline,
        // NEWLETTERLINE), line ends are CRLF or bare LF with stray spaces, and SINGLE(2,5) uses a
        // decimal comma that must read as 2.5.
        const AnsiString text = "TOXLayoutOptionContainer(\r\n ActAsApplicationBar=BOOLEAN(True);\r\n"
                                "Align=TALIGN(alTop);AspectRatio=SINGLE(2,5);\r\n);\r\n"
                                "TLetterLineModel(\r\nAutoFill=BOOLEAN(False);\n"
                                "newletterline(\r\n  TLETTERMODEL(Caption=STRING('a');LetterValue=STRING('a');"
                                "LetterType=TLETTERTYPE(ltSimpleKey););\r\n);\r\n"
                                "NEWLETTERLINE(\r\n);\r\n"
                                "NEWLETTERLINE(TLETTERMODEL(Caption=STRING('b');WidthScale=INTEGER(-2););"
                                "TLETTERMODEL(Caption=STRING('c');WidthScale=INTEGER(0);););\r\n);";
        TLetterLineModel m;
        TOXLayoutOptionContainer options;
        TClassSaveString r(text);
        QVERIFY(LoadLayoutWithOptions(r, options, m));
        QVERIFY(options.ActAsApplicationBar);
        QCOMPARE(options.Align, alTop);
        QCOMPARE(options.AspectRatio, 2.5f);
        // The middle row is an empty NEWLETTERLINE block; it stays as a row with zero keys instead
        // of being dropped.
        QCOMPARE(m.LineCount(), 3);
        QCOMPARE(m.LetterCount(1), 0);
        // The first key has no WidthScale entry, and the two keys of the last row give -2 and 0;
        // all three come out as 1.
        QCOMPARE(m.GetLetter(0, 0)->WidthScale, 1);
        QCOMPARE(m.GetLetter(2, 0)->WidthScale, 1);
        QCOMPARE(m.GetLetter(2, 1)->WidthScale, 1);
        // Keys read through the whole-layout loader get Lines set to the target model.
        QCOMPARE(m.GetLetter(2, 1)->Lines, &m);
        // AutoFill is taken from its entry as false rather than kept at a new model's true.
        QVERIFY(!m.AutoFill);
        // Three keys given a width of 1 (the first has no entry): the first named, the others counted.
        QCOMPARE(r.Notes,
                 QStringList{"Die Breitenskalierung von \"Taste0 (a)\" in Zeile0 fehlt oder ist 0 und wurde auf 1 "
                             "gesetzt. Ebenso bei 2 weiteren Tasten."});
    }

    // What the reader says of the widths it raised: the first key by its place and caption (cut, taken
    // as it stands), the others counted; nothing when every key is at least one unit wide.
    void raisedWidthsAreNoted_data()
    {
        // Two wordings are expected: a width that is missing or 0 names no value, while a negative
        // width is quoted, as -2 and -7 below. A width of 100 is accepted unchanged and not noted.
        QTest::addColumn<QByteArray>("keys");
        QTest::addColumn<QStringList>("notes");
        // clang-format off
        QTest::newRow("widths of 1 and more") << QByteArray("TLETTERMODEL(WidthScale=INTEGER(1););TLETTERMODEL(WidthScale=INTEGER(100););")
                                              << QStringList{};
        // The caption is cut to its first 20 characters, "%1 and %2 and twenty", plus an ellipsis,
        // and its %1 and %2 stay literal instead of being filled in; Taste1 is the second key, as
        // the first has width 1.
        QTest::newRow("a long caption with %1") << QByteArray("TLETTERMODEL(WidthScale=INTEGER(1););"
                                                              "TLETTERMODEL(Caption=STRING('%1 and %2 and twenty more');WidthScale=INTEGER(-2););")
            << QStringList{"Die Breitenskalierung -2 von \"Taste1 (%1 and %2 and twenty…)\" in Zeile0 ist kleiner als 1 und wurde auf 1 gesetzt."};
        // The first raised key, at -7, is named; the 0 after it is only counted, with the singular
        // "Taste" for one more key.
        QTest::newRow("one more")             << QByteArray("TLETTERMODEL(Caption=STRING('b');WidthScale=INTEGER(-7););"
                                                            "TLETTERMODEL(Caption=STRING('c');WidthScale=INTEGER(0););")
            << QStringList{"Die Breitenskalierung -7 von \"Taste0 (b)\" in Zeile0 ist kleiner als 1 und wurde auf 1 gesetzt."
                           " Ebenso bei 1 weiteren Taste."};
        // clang-format on
    }

    void raisedWidthsAreNoted()
    {
        QFETCH(QByteArray, keys);
        QFETCH(QStringList, notes);
        // Wraps the keys of a data row in a single row of a line-model block with no option block
        // before it.
        TClassSaveString r(("TLETTERLINEMODEL(NEWLETTERLINE(" + keys + "););").toStdString());
        TLetterLineModel m;
        TOXLayoutOptionContainer options;
        QVERIFY(LoadLayoutWithOptions(r, options, m));
        QCOMPARE(r.Notes, notes);
    }

    // A key code outside 0..255 keeps its low byte, as it has always been read, and saves so; the reader
    // names the first key that keeps such a code, and counts the others. A character key's code follows
    // its character whatever the file holds: nothing to say of it.
    void narrowedKeyCodesAreNoted_data()
    {
        // Stored values are the low byte of the code: 300 - 256 = 44, -5 + 256 = 251, 256 gives 0.
        // Only the first key of the first row is checked, so in "two rows" the 44 is the character
        // key's, while 256 is named as Taste1 in Zeile1 and 1000 is the one more key counted.
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QStringList>("notes");
        // A key-code key with the code given, and a character key "a" with the code 300.
        const auto codeKey = [](const char* code) {
            return "TLETTERMODEL(Caption=STRING('Druck');LetterType=TLETTERTYPE(ltKeyCodeOnly);WidthScale=INTEGER(1);"
                   "VirtualKeyCode=BYTE("
                   + QByteArray(code) + "););";
        };
        const QByteArray letterKey =
            "TLETTERMODEL(Caption=STRING('a');LetterValue=STRING('a');"
            "LetterType=TLETTERTYPE(ltSimpleKey);WidthScale=INTEGER(1);VirtualKeyCode=BYTE(300););";
        const auto row = [](const QByteArray& keys) {
            return "NEWLETTERLINE(" + keys + ");";
        };
        // clang-format off
        QTest::newRow("300")           << row(codeKey("300")) << 44
            << QStringList{"Der virtuelle KeyCode 300 von \"Taste0 (Druck)\" in Zeile0 liegt außerhalb von 0..255 und wurde als 44 gelesen."};
        QTest::newRow("-5")            << row(codeKey("-5")) << 251
            << QStringList{"Der virtuelle KeyCode -5 von \"Taste0 (Druck)\" in Zeile0 liegt außerhalb von 0..255 und wurde als 251 gelesen."};
        // 0 and 255 are the two ends of the range and need no note; the stored value is the first
        // key's 255.
        QTest::newRow("0 and 255")     << row(codeKey("255") + codeKey("0")) << 255
            << QStringList{};
        // The file gives 300 for a character key; the stored value is again 44, but the reader
        // writes no note for it.
        QTest::newRow("character key") << row(letterKey) << 44
            << QStringList{};
        // The character key of the first row is not counted; the first key-code key of the second row is named.
        QTest::newRow("two rows")      << row(letterKey) + row(codeKey("12") + codeKey("256") + codeKey("1000")) << 44
            << QStringList{"Der virtuelle KeyCode 256 von \"Taste1 (Druck)\" in Zeile1 liegt außerhalb von 0..255 und wurde als 0 gelesen."
                           " Ebenso bei 1 weiteren Taste."};
        // clang-format on
    }

    void narrowedKeyCodesAreNoted()
    {
        QFETCH(QByteArray, rows);
        QFETCH(int, stored);
        QFETCH(QStringList, notes);
        TClassSaveString r(("TLETTERLINEMODEL(" + rows + ");").toStdString());
        TLetterLineModel m;
        TOXLayoutOptionContainer options;
        QVERIFY(LoadLayoutWithOptions(r, options, m));
        QCOMPARE(int(m.GetLetter(0, 0)->StoredVirtualKeyCode()), stored);
        QCOMPARE(r.Notes, notes);
        // Saved as kept: read back, the layout holds nothing more to say.
        const QByteArray saved = saveWhole(options, m);
        TClassSaveString back(saved.toStdString());
        TLetterLineModel again;
        QVERIFY(LoadLayoutWithOptions(back, options, again));
        QCOMPARE(back.Notes, QStringList());
        // A second save of the reread layout gives the same bytes, so the narrowed code stays
        // stable from the first save onward.
        QCOMPARE(saveWhole(options, again), saved);
    }

    void failedLoadsLoseNothing_data()
    {
        // Each text must make the load fail: an unknown option entry, an unclosed line model after
        // a valid option block, an option block that never closes, empty text, stray bytes, an
        // INTEGER that is not a number, a # with no digits, and a text cut off before its blocks
        // close. Empty text is a failure, not an empty layout.
        QTest::addColumn<QByteArray>("text");
        // clang-format off
        QTest::newRow("unknown option entry")       << QByteArray("TOXLAYOUTOPTIONCONTAINER(Bogus=BOOLEAN(True););TLETTERLINEMODEL(NEWLETTERLINE(););");
        // The valid alRight here must not reach the options, since the line model after it fails.
        QTest::newRow("damaged line model")         << QByteArray("TOXLAYOUTOPTIONCONTAINER(Align=TALIGN(alRight););TLETTERLINEMODEL(NEWLETTERLINE("
                                                                  "TLETTERMODEL(Caption=STRING('x'));");
        QTest::newRow("option block class only")    << QByteArray("TOXLAYOUTOPTIONCONTAINER(");
        QTest::newRow("empty")                      << QByteArray();
        QTest::newRow("garbage")                    << QByteArray("\x01\x02\xff((((;;");
        QTest::newRow("number that is none")        << QByteArray("TLETTERLINEMODEL(MarginTop=INTEGER(abc););");
        QTest::newRow("# without digits")           << QByteArray("TLETTERLINEMODEL(NEWLETTERLINE(TLETTERMODEL(Caption=STRING(#););););");
        QTest::newRow("truncated after a key")      << QByteArray("TLETTERLINEMODEL(NEWLETTERLINE(TLETTERMODEL(Caption=STRING('x'););");
        // clang-format on
    }

    void failedLoadsLoseNothing()
    {
        QFETCH(QByteArray, text);
        TLetterLineModel layout;
        fillMixedLayout(layout);
        TOXLayoutOptionContainer options;
        options.Align = alLeft;
        // A snapshot taken as bytes covers every option and layout field at once.
        const QByteArray before = saveWhole(options, layout);

        TClassSaveString r(text.toStdString());
        QVERIFY(!LoadLayoutWithOptions(r, options, layout));
        // A failed load leaves options and layout exactly as they were, even where its option
        // block read fine.
        QCOMPARE(saveWhole(options, layout), before);

        QTemporaryDir dir;
        const QString path = dir.filePath("broken.vxl");
        // The same text goes through the file loader, which collects its messages in a list: there
        // must be at least one, and still nothing changes.
        QVERIFY(writeAll(path, text));
        QStringList errors;
        QVERIFY(!LoadLayoutFile(path, options, layout, &errors));
        QVERIFY(!errors.isEmpty());
        QCOMPARE(saveWhole(options, layout), before);
    }

    void missingFileSaysWhy()
    {
        TLetterLineModel layout;
        TOXLayoutOptionContainer options;
        QStringList errors;
        // Opening a path that cannot exist yields exactly one message, and it names the path.
        QVERIFY(!LoadLayoutFile("/nonexistent/x.vxl", options, layout, &errors));
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains("/nonexistent/x.vxl"));
    }

    // Entries missing from a text keep the values the layout and the options had.
    void missingEntriesKeepTheirValues()
    {
        // Each value set here is absent from the text below; only Align and MarginTop are listed,
        // so only those two may change.
        TLetterLineModel layout;
        layout.AutoFill = false;
        layout.MarginLeft = 9;
        TOXLayoutOptionContainer options;
        options.AspectRatio = 2;
        options.ActAsApplicationBar = true;
        TClassSaveString r("TOXLAYOUTOPTIONCONTAINER(Align=TALIGN(alTop););TLETTERLINEMODEL(MarginTop=INTEGER(4););");
        QVERIFY(LoadLayoutWithOptions(r, options, layout));
        QCOMPARE(options.Align, alTop);
        QCOMPARE(options.AspectRatio, 2.0f);
        QVERIFY(options.ActAsApplicationBar);
        QVERIFY(!layout.AutoFill);
        QCOMPARE(layout.MarginLeft, 9);
        QCOMPARE(layout.MarginTop, 4);
    }

    void unwritableValuesSayWhy_data()
    {
        // Each row makes one value impossible to write, either a NaN AspectRatio or a LetterType
        // of 25 that has no name; named is the entry the error must mention.
        QTest::addColumn<bool>("nanRatio");
        QTest::addColumn<int>("letterType");
        QTest::addColumn<QString>("named");
        QTest::newRow("NaN single") << true << int(ltSimpleKey) << "AspectRatio";
        QTest::newRow("letter type without name") << false << 25 << "LetterType";
    }

    void unwritableValuesSayWhy()
    {
        QFETCH(bool, nanRatio);
        QFETCH(int, letterType);
        QFETCH(QString, named);
        TLetterLineModel layout;
        // One key is needed so that a LetterType is written at all.
        layout.AddLetter(layout.AddLine(), sansFactory(layout).CreateLetter("a", "A", "", ""));
        layout.GetLetter(0, 0)->LetterType = static_cast<TLetterType>(letterType);
        TOXLayoutOptionContainer options;
        if (nanRatio)
            options.AspectRatio = std::numeric_limits<float>::quiet_NaN();

        TClassSaveString s;
        QString error;
        QVERIFY(!SaveLayoutWithOptions(s, options, layout, &error));
        QVERIFY2(error.contains(named), qPrintable(error));

        QTemporaryDir dir;
        const QString path = dir.filePath("value.vxl");
        QString fileError;
        QVERIFY(!SaveLayoutFile(path, options, layout, &fileError));
        QVERIFY2(fileError.contains(path) && fileError.contains(named), qPrintable(fileError));
        // The failed file save names both the file and the entry, and leaves no file behind.
        QVERIFY(!QFile::exists(path));
    }

    // A save that cannot write names the file and says why; an existing file stays as it was.
    void failedFileSavesSayWhy()
    {
        // plain is a file, so plain/x.vxl cannot be created under it; no/such/dir has missing
        // parent folders.
        QTemporaryDir dir;
        QVERIFY(writeAll(dir.filePath("plain"), "a file, not a folder"));
        const QString kept = dir.filePath("kept.vxl");
        QVERIFY(writeAll(kept, "old content"));
        TLetterLineModel layout;
        TOXLayoutOptionContainer options;
        layout.AddLetter(layout.AddLine(), sansFactory(layout).CreateLetter("a", "A", "", ""));

        const QStringList unwritable = {dir.filePath("no/such/dir/x.vxl"), dir.filePath("plain/x.vxl")};
        for (const QString& path : unwritable) {
            QString error;
            QVERIFY(!SaveLayoutFile(path, options, layout, &error));
            // The error must hold the path plus more than ten further characters, so a message
            // that only repeats the path fails.
            QVERIFY2(error.contains(path) && error.size() > path.size() + 10, qPrintable(error));
        }

        // FailingKey is appended to row 0 and throws while the keys are written; its message has
        // to reach the error text beside the path.
        layout.AddLetter(0, std::make_unique<FailingKey>());
        QString error;
        QVERIFY(!SaveLayoutFile(kept, options, layout, &error));
        QVERIFY2(error.contains(kept) && error.contains("disk full"), qPrintable(error));
        QCOMPARE(readAll(kept), QByteArray("old content"));
    }
};

QTEST_GUILESS_MAIN(TestLayoutText)
#include "TestLayoutText.moc"
