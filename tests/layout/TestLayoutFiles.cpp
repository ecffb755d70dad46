// Reading and writing layouts: the panel's line-model block, whole layout files with their option
// block, failure without loss, and the layout-roundtrip tool.
#include "MixedLayout.h"

#include "layout/LetterPanel.h"
#include "layout/OrvexShared.h"
#include "persistence/Exceptions.h"
#include "persistence/TClassSaveStream.h"
#include "persistence/TClassSaveString.h"
#include "persistence/UniCodeTools.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <stdexcept>
#include <sys/stat.h>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one. The tests always compare against known non-empty content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only if the file opens and every byte is written; a short write counts as a failure.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes the panel and options as one text into memory and returns it; an empty array means the
// save failed. The tests use this as a fingerprint: equal fingerprints before and after a refused
// load show that nothing changed.
QByteArray saveWhole(TLetterPanel& panel, TOXLayoutOptionContainer& options)
{
    TClassSaveString s;
    return SaveLayoutWithOptions(s, options, panel) ? QByteArray::fromStdString(s.Text) : QByteArray();
}

// The mixed layout in the panel, with options other than the defaults.
void fillMixedLayout(TLetterPanel& panel)
{
    // The controls are dropped first and then the model is emptied, so addMixedKeys starts with
    // neither old keys nor old buttons.
    TLetterLineModel& m = *panel.LetterLineModel();
    panel.ClearLetterButtons();
    m.Clear();
    addMixedKeys(m, panel);
    // These three values are read back by saveLoadSaveIsByteIdentical after the reload.
    panel.UniCode = true;
    panel.MarginLeft = 2;
    panel.SetColor(0x102030);
}

// Bytes this process has read from files so far (/proc/self/io, "rchar").
qint64 bytesRead()
{
    // Returns -1 where the file is missing. Two such calls give a difference of 0, and the size
    // check in hostileFilesAreRefusedAtTheirBeginning then passes without measuring anything.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // For example, "rchar: 12345" becomes " 12345" after mid(6), then 12345 after trimmed().
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// A file of size bytes that begins with head; the rest is a hole, so a test needs no disk for it.
bool writeSparse(const QString& path, const QByteArray& head, qint64 size)
{
    QFile f(path);
    // The resize extends the file past the written head. Reading the extension gives zeros. For
    // example, a 17-byte "TLETTERLINEMODEL(" head with a size of 200 MB reads as those 17 bytes
    // followed by zeros.
    return f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(size);
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows that the slot of the
// same name fetches with QFETCH.
class TestLayoutFiles : public QObject
{
    Q_OBJECT

private slots:
    // The layout is saved, written to a file, loaded into a fresh panel and saved again, and the
    // two texts must match byte for byte. The mixed layout includes a bitmap and a caption with
    // both kinds of quote. That caption shows the apostrophe written as #39 between quoted runs,
    // while double quotes stay literal.
    void saveLoadSaveIsByteIdentical()
    {
        TLetterPanel panel;
        panel.resize(800, 300);
        fillMixedLayout(panel);
        TOXLayoutOptionContainer options;
        options.Align = alBottom;
        options.ActAsApplicationBar = true;
        options.AspectRatio = 3.25f;
        // This is the reference text; the file, and later the reloaded panel, must reproduce it
        // exactly.
        const QByteArray first = saveWhole(panel, options);
        QVERIFY(first.contains("TBITMAP("));
        QVERIFY(first.contains("'it'#39's \"quoted\"'"));

        QTemporaryDir dir;
        const QString path = dir.filePath("mixed.vxl");
        QVERIFY(SaveLayoutFile(path, options, panel));
        QCOMPARE(readAll(path), first); // the in-memory text is the file's text

        TLetterPanel back;
        back.resize(800, 300);
        TOXLayoutOptionContainer readOptions;
        // The options are read into a fresh container, so every checked value must come from the
        // file.
        QVERIFY(LoadLayoutFile(path, readOptions, back));
        QCOMPARE(readOptions.Align, alBottom);
        QVERIFY(readOptions.ActAsApplicationBar);
        QCOMPARE(readOptions.AspectRatio, 3.25f);
        QVERIFY(back.UniCode);
        QCOMPARE(back.MarginLeft, 2);
        QCOMPARE(back.Color(), 0x102030);
        // Saving the reloaded state gives the first text again, so loading lost nothing that the
        // writer emits.
        QCOMPARE(saveWhole(back, readOptions), first);
    }

    // This is text as the panel's own save writes it, starting directly with the line model and
    // with no option block. Loading it through the options loader resets the options to alNone and
    // 0 instead of keeping alLeft and 2. Compare missingEntriesKeepTheirValues, where a present
    // but partial block keeps the old values.
    void textWithoutOptionBlock()
    {
        TLetterPanel source;
        source.SetStyle(lpsSimple);
        TClassSaveString s;
        QVERIFY(source.SaveLayoutToStream(s));
        QVERIFY(s.Text.starts_with("TLETTERLINEMODEL("));

        TLetterPanel panel;
        TOXLayoutOptionContainer options;
        options.Align = alLeft;
        options.AspectRatio = 2;
        TClassSaveString r(s.Text);
        QVERIFY(LoadLayoutWithOptions(r, options, panel));
        QCOMPARE(options.Align, alNone);
        QCOMPARE(options.AspectRatio, 0.0f);
        // The lpsSimple layout has four lines.
        QCOMPARE(panel.LetterLineModel()->LineCount(), 4);
    }

    // The text mixes CRLF and LF, upper-, lower- and mixed-case class names, and includes an empty
    // row. The aspect ratio is written with a decimal comma, "2,5", and reads as 2.5.
    void builtinLayoutSeparators()
    {
        // The keyboard's built-in layouts put the option block's ");" on a line of its own, use any
        // letter case and lay out separators freely.
        const AnsiString text = "TOXLayoutOptionContainer(\r\n ActAsApplicationBar=BOOLEAN(True);\r\n"
                                "Align=TALIGN(alTop);AspectRatio=SINGLE(2,5);\r\n);\r\n"
                                "TLetterLineModel(\r\nAutoFill=BOOLEAN(False);\n"
                                "newletterline(\r\n  TLETTERMODEL(Caption=STRING('a');LetterValue=STRING('a');"
                                "LetterType=TLETTERTYPE(ltSimpleKey););\r\n);\r\n"
                                "NEWLETTERLINE(\r\n);\r\n"
                                "NEWLETTERLINE(TLETTERMODEL(Caption=STRING('b');WidthScale=INTEGER(-2););"
                                "TLETTERMODEL(Caption=STRING('c');WidthScale=INTEGER(0);););\r\n);";
        TLetterPanel panel;
        TOXLayoutOptionContainer options;
        TClassSaveString r(text);
        QVERIFY(LoadLayoutWithOptions(r, options, panel));
        QVERIFY(options.ActAsApplicationBar);
        QCOMPARE(options.Align, alTop);
        QCOMPARE(options.AspectRatio, 2.5f);
        const TLetterLineModel& m = *panel.LetterLineModel();
        // The three lines are the 'a' line, the empty line at index 1, and the b/c line.
        QCOMPARE(m.LineCount(), 3);
        QCOMPARE(m.LetterCount(1), 0);
        // The text gives widths of -2 and 0, and both read back as 1.
        QCOMPARE(m.GetLetter(2, 0)->WidthScale, 1);
        QCOMPARE(m.GetLetter(2, 1)->WidthScale, 1);
        // Each loaded key points back to the model that holds it.
        QCOMPARE(m.GetLetter(2, 1)->Lines, &m);
        // The panel's AutoFill reflects the entry read into its line model.
        QVERIFY(!panel.AutoFill);
    }

    // A failed load changes neither the panel's layout nor the options.
    void failedLoadsLoseNothing_data()
    {
        // Each row fails at a different stage: in the option block, in the line model after a
        // complete option block, while truncated, when empty, as non-text bytes, with a bad
        // number, with a "#" character code that has no digits, or truncated after a complete key.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("unknown option entry")
            << QByteArray("TOXLAYOUTOPTIONCONTAINER(Bogus=BOOLEAN(True););TLETTERLINEMODEL(NEWLETTERLINE(););");
        // This option block is complete and valid. Align still being alLeft afterwards shows that
        // options are applied only once the whole text has been read.
        QTest::newRow("damaged line model after complete options")
            << QByteArray("TOXLAYOUTOPTIONCONTAINER(Align=TALIGN(alRight););TLETTERLINEMODEL(NEWLETTERLINE("
                          "TLETTERMODEL(Caption=STRING('x'));");
        QTest::newRow("option block class only") << QByteArray("TOXLAYOUTOPTIONCONTAINER(");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02\xff((((;;");
        QTest::newRow("number that is none") << QByteArray("TLETTERLINEMODEL(MarginTop=INTEGER(abc););");
        QTest::newRow("# without digits") << QByteArray("TLETTERLINEMODEL(NEWLETTERLINE(TLETTERMODEL(Caption=STRING(#"
                                                        "););););");
        QTest::newRow("truncated after a key")
            << QByteArray("TLETTERLINEMODEL(NEWLETTERLINE(TLETTERMODEL(Caption=STRING('x'););");
    }

    // Each text is refused three ways: by the stream loader, by the file loader with an error
    // list, and by the panel's own file load. After each refusal, the fingerprint and the control
    // count must be unchanged.
    void failedLoadsLoseNothing()
    {
        QFETCH(QByteArray, text);
        TLetterPanel panel;
        panel.resize(400, 100);
        panel.SetStyle(lpsIntegerNumbersOnly);
        // The buttons are built so there are controls to count; a refused load must not drop them.
        panel.RebuildLetterButtons();
        TOXLayoutOptionContainer options;
        options.Align = alLeft;
        // The fingerprint includes alLeft, so an option applied during a refused load would show
        // here.
        const QByteArray before = saveWhole(panel, options);
        const std::size_t controls = panel.LetterButtons().size();

        // The row's bytes go in unchanged, including the non-text bytes of the "garbage" row.
        TClassSaveString r(text.toStdString());
        QVERIFY(!LoadLayoutWithOptions(r, options, panel));
        QCOMPARE(options.Align, alLeft);
        QCOMPARE(panel.Style(), lpsIntegerNumbersOnly);
        QCOMPARE(panel.LetterButtons().size(), controls);
        QCOMPARE(saveWhole(panel, options), before);

        QTemporaryDir dir;
        const QString path = dir.filePath("broken.vxl");
        QVERIFY(writeAll(path, text));
        QStringList errors;
        QVERIFY(!LoadLayoutFile(path, options, panel, &errors));
        QVERIFY(!errors.isEmpty()); // a failed load always says something
        // The panel's own file loader refuses the same file and also leaves the fingerprint as it
        // was.
        QVERIFY(!panel.LoadLayoutFromFile(path));
        QCOMPARE(saveWhole(panel, options), before);
    }

    // Entries missing from a text keep the values they had (here: the panel's and the options').
    void missingEntriesKeepTheirValues()
    {
        // The panel is set up through its line model and read back through the panel, so these
        // panel values follow the model.
        TLetterPanel panel;
        panel.LetterLineModel()->AutoFill = false;
        panel.LetterLineModel()->MarginLeft = 9;
        TOXLayoutOptionContainer options;
        options.AspectRatio = 2;
        options.ActAsApplicationBar = true;
        // The text names only Align and MarginTop; every other entry keeps the value set above.
        TClassSaveString r("TOXLAYOUTOPTIONCONTAINER(Align=TALIGN(alTop););TLETTERLINEMODEL(MarginTop=INTEGER(4););");
        QVERIFY(LoadLayoutWithOptions(r, options, panel));
        QCOMPARE(options.Align, alTop);
        QCOMPARE(options.AspectRatio, 2.0f);
        QVERIFY(options.ActAsApplicationBar);
        QVERIFY(!panel.AutoFill);
        QCOMPARE(panel.MarginLeft, 9);
        QCOMPARE(panel.MarginTop, 4);
    }

    // A file that is no layout, or one far too long for any layout, is refused after its first bytes:
    // what is read stays small however large the file, and the message says why.
    void hostileFilesAreRefusedAtTheirBeginning_data()
    {
        // Size is checked before content: the second row starts like a layout but is still refused
        // as too large ("zu groß"). Files within the limit are judged by their first bytes. Those
        // with no class name followed by "(" give "kein Layout", and those with nothing or only
        // blanks give "ist leer".
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("why");
        // That is 1,048,576 bytes, so 200 * mb is 209,715,200 bytes.
        const qint64 mb = 1 << 20;
        // clang-format off
        QTest::newRow("200 MB, no layout")          << QByteArray("\x7f" "ELF\x02\x01\x01") << 200 * mb << "zu groß";
        QTest::newRow("200 MB, begins like one")    << QByteArray("TOXLAYOUTOPTIONCONTAINER(") << 200 * mb << "zu groß";
        // One byte over the limit is enough to be refused.
        QTest::newRow("just over the limit")        << QByteArray("TLETTERLINEMODEL(")  << qint64(TClassSaveStream::MaxFileSize + 1) << "zu groß";
        // With an empty head, the whole 30 MB file is a hole and reads as zeros.
        QTest::newRow("30 MB of zeros")             << QByteArray()                     << 30 * mb  << "kein Layout";
        QTest::newRow("30 MB, a picture")           << QByteArray("\x89PNG\r\n\x1a\n") << 30 * mb  << "kein Layout";
        QTest::newRow("30 MB, a word, no class")    << QByteArray("TLETTERLINEMODEL=")  << 30 * mb  << "kein Layout";
        QTest::newRow("empty")                      << QByteArray()                     << qint64(0) << "ist leer";
        // The head is exactly 7 bytes (space, CR, LF, two spaces, CR, LF), so the file has no
        // hole.
        QTest::newRow("blanks only")                << QByteArray(" \r\n  \r\n")       << qint64(7) << "ist leer";
        // The first 8192 bytes are letters but no "(" follows, and the 60 MB size stays under the
        // 64 MB limit, so the content decides.
        QTest::newRow("60 MB of one long word")     << QByteArray(8192, 'A')            << 60 * mb  << "kein Layout";
        // A class name one character longer than MaxWordLength is refused even though a "("
        // follows it.
        QTest::newRow("a name too long for a class") << QByteArray(TClassSaveStream::MaxWordLength + 1, 'A') + '('
                                                    << 30 * mb  << "kein Layout";
        // clang-format on
    }

    // The same sparse file is refused by the whole-file loader, by the panel's file load, and by
    // the stream constructor, which throws EFOpenError. All three together must read less than
    // 1,048,576 bytes, against files of up to 200 MB.
    void hostileFilesAreRefusedAtTheirBeginning()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, size);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hostile.vxl"));
        QVERIFY(writeSparse(path, head, size));
        TLetterPanel panel;
        TOXLayoutOptionContainer options;
        options.Align = alLeft;
        const QByteArray before = saveWhole(panel, options);

        // The count is taken just before the three refusals, so it covers only what they read.
        const qint64 readBefore = bytesRead();
        QStringList errors;
        QVERIFY(!LoadLayoutFile(path, options, panel, &errors));
        QVERIFY(!panel.LoadLayoutFromFile(path));
        // The stream's constructor itself throws, so the refusal happens when the stream is
        // opened, not later during parsing.
        QVERIFY_THROWS_EXCEPTION(EFOpenError, TClassSaveStream(path, fmOpenRead));
        const qint64 read = bytesRead() - readBefore;
        QVERIFY2(read < (1 << 20), qPrintable(QStringLiteral("%1 bytes read").arg(read)));
        // Exactly one message, naming both the reason and the path.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(why), qPrintable(errors.first()));
        QVERIFY2(errors.first().contains(path), qPrintable(errors.first()));
        QCOMPARE(saveWhole(panel, options), before);
    }

    // Only a regular file is read: a named pipe nobody writes to would hold the program for good, a
    // device can give bytes without end. Each is refused at once as the file it is.
    void fileThatIsNoRegularFileIsRefused_data()
    {
        QTest::addColumn<QString>("name"); // in the test's folder, or an absolute path
        QTest::addColumn<QString>("why");
        // The pipe and the folder are created in the test's temporary folder; the device is an
        // absolute path used as it is.
        QTest::newRow("named pipe") << "pipe.vxl"
                                    << "eine benannte Pipe";
        QTest::newRow("folder") << "folder.vxl"
                                << "ein Ordner";
        QTest::newRow("device") << "/dev/zero"
                                << "ein Gerät";
    }

    void fileThatIsNoRegularFileIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, why);
        QTemporaryDir dir;
        // Every row creates both the pipe and the folder, and only the one named by the row is
        // loaded. Opening a FIFO for reading with no writer blocks, so this test returns only if
        // the type is checked before any such open.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.vxl")).constData(), 0600), 0);
        QVERIFY(QDir(dir.path()).mkdir("folder.vxl"));
        // Names starting with '/' are used unchanged; all others go into the temporary folder.
        const QString path = name.startsWith('/') ? name : dir.filePath(name);
        TLetterPanel panel;
        TOXLayoutOptionContainer options;
        const QByteArray before = saveWhole(panel, options);
        QStringList errors;
        QVERIFY(!LoadLayoutFile(path, options, panel, &errors));
        QVERIFY(!panel.LoadLayoutFromFile(path));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().contains(why) && errors.first().contains(path), qPrintable(errors.first()));
        // The refusal leaves panel and options exactly as they were before.
        QCOMPARE(saveWhole(panel, options), before);
    }

    // What the refusal looks at lets every real layout through: blanks before the first class and a
    // layout that just fits.
    void layoutBeginningsThatLoad_data()
    {
        // Both rows must pass the beginning check used by the hostile-file test, so that check is
        // no stricter than the parser.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("blanks and line ends first") << QByteArray(
            " \r\n\r\n  TOXLAYOUTOPTIONCONTAINER(Align=TALIGN(alTop););TLETTERLINEMODEL(NEWLETTERLINE(););");
        // The class name is in lower case, with a blank between the name and "(".
        QTest::newRow("lower case, blank before the parenthesis")
            << QByteArray("tletterlinemodel (NEWLETTERLINE(TLETTERMODEL(Caption=STRING('a');););););");
    }

    void layoutBeginningsThatLoad()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("fine.vxl"));
        QVERIFY(writeAll(path, text));
        TLetterPanel panel;
        TOXLayoutOptionContainer options;
        QStringList errors;
        // On failure, the collected messages are joined into the failure text.
        QVERIFY2(LoadLayoutFile(path, options, panel, &errors), qPrintable(errors.join(QStringLiteral("; "))));
    }

    // A value that cannot be read is reported with its entry and its line, ahead of what the reader
    // could no longer find after it; so is what the reader found missing. Alone: the entry is the only one of the
    // layout's only key, so that the value's ");" stands where the row's and the model's ends could be.
    void badValuesNameEntryAndLine_data()
    {
        // Entry is the text put into a key, alone chooses between the two layout shapes below, and
        // message is the exact first error expected.
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("alone");
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("integer of letters") << QByteArray("WidthScale=INTEGER(abc);") << false
                                            << R"(Zeile 8: Wert von "WidthScale" ist keine Zahl: "abc")";
        QTest::newRow("integer empty")      << QByteArray("LetterFontSize=INTEGER();") << false
                                            << R"(Zeile 8: Wert von "LetterFontSize" ist keine Zahl: "")";
        QTest::newRow("colour of letters")  << QByteArray("Color=TCOLOR(red);") << false
                                            << R"(Zeile 8: Wert von "Color" ist keine Zahl: "red")";
        QTest::newRow("unknown key type")   << QByteArray("LetterType=TLETTERTYPE(ltBogus);") << false
                                            << R"(Zeile 8: Wert von "LetterType" ist keiner der Werte von "TLetterType": "ltBogus")";
        // A string value without quotes gives "nicht lesbar", with no value quoted.
        QTest::newRow("string of a word")   << QByteArray("Caption=STRING(abc);") << false
                                            << R"(Zeile 8: Wert von "Caption" ist nicht lesbar)";
        QTest::newRow("integer of letters alone") << QByteArray("WidthScale=INTEGER(abc);") << true
                                            << R"(Zeile 6: Wert von "WidthScale" ist keine Zahl: "abc")";
        QTest::newRow("colour of letters alone") << QByteArray("Color=TCOLOR(red);") << true
                                            << R"(Zeile 6: Wert von "Color" ist keine Zahl: "red")";
        QTest::newRow("unknown key type alone") << QByteArray("LetterType=TLETTERTYPE(ltBogus);") << true
                                            << R"(Zeile 6: Wert von "LetterType" ist keiner der Werte von "TLetterType": "ltBogus")";
        // What the reader misses is said with the line too, not with the number it counts it by.
        QTest::newRow("paren missing")      << QByteArray("WidthScale=INTEGER(1;") << false
                                            << "Zeile 8: \")\" erwartet.";
        QTest::newRow("paren missing alone") << QByteArray("WidthScale=INTEGER(1;") << true
                                            << "Zeile 6: \")\" erwartet.";
        // An unknown entry stops the reader, which reports how far the layout was readable.
        QTest::newRow("unknown entry")      << QByteArray("Farbe=INTEGER(1);") << false
                                            << "Zeile 8: Das Layout ist bis hierher lesbar, danach nicht.";
        // clang-format on
    }

    void badValuesNameEntryAndLine()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, alone);
        QFETCH(QString, message);
        const QByteArray head = "TOXLAYOUTOPTIONCONTAINER(\r\n);\r\nTLETTERLINEMODEL(\r\n NEWLETTERLINE(\r\n";
        const QByteArray key = "  TLETTERMODEL(\r\n   Caption=STRING('a');\r\n   LetterValue=STRING('a');\r\n";
        const QByteArray rest = "   LetterType=TLETTERTYPE(ltSimpleKey);\r\n   WidthScale=INTEGER(1);\r\n  );\r\n";
        // In the alone shape, one key holds only the entry, followed by the closing lines of the
        // key, row and model. In the full shape, the entry sits inside the first key of the first
        // row and is followed by the rest of that key and a second key. A second row with one key
        // comes after. The rest adds its own WidthScale, so the WidthScale rows have that entry
        // twice in one key.
        const QByteArray text = alone ? head + "  TLETTERMODEL(\r\n   " + entry + "\r\n  );\r\n );\r\n);\r\n"
                                      : head + key + "   " + entry + "\r\n" + rest + key + rest
                                            + " );\r\n NEWLETTERLINE(\r\n" + key + rest + " );\r\n);\r\n";
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.vxl"));
        QVERIFY(writeAll(path, text));
        TLetterPanel panel;
        TOXLayoutOptionContainer options;
        options.Align = alLeft;
        const QByteArray before = saveWhole(panel, options);
        QStringList errors;
        QVERIFY(!LoadLayoutFile(path, options, panel, &errors));
        QVERIFY(!errors.isEmpty());
        // Only the first message is compared exactly; what the reader could no longer find may
        // follow it.
        QCOMPARE(errors.first(), message);
        QVERIFY(!panel.LoadLayoutFromFile(path));
        QCOMPARE(saveWhole(panel, options), before);
    }

    // A NaN aspect ratio and a LetterType cast from 25 each make the save return false; each case
    // uses a fresh stream.
    void unwritableValuesFailTheSave()
    {
        TLetterPanel panel;
        TOXLayoutOptionContainer options;
        options.AspectRatio = std::numeric_limits<float>::quiet_NaN();
        TClassSaveString s;
        QVERIFY(!SaveLayoutWithOptions(s, options, panel));
        // The aspect ratio is reset so that the second failure comes from the key alone.
        options.AspectRatio = 0;
        // The default panel has at least one key at row 0, position 0.
        panel.LetterLineModel()->GetLetter(0, 0)->LetterType = static_cast<TLetterType>(25);
        TClassSaveString t;
        QVERIFY(!SaveLayoutWithOptions(t, options, panel));
    }

    // A file that does not exist is refused by both loaders, and the fingerprint stays the same.
    void missingFile()
    {
        TLetterPanel panel;
        TOXLayoutOptionContainer options;
        const QByteArray before = saveWhole(panel, options);
        QVERIFY(!LoadLayoutFile("/nonexistent/x.vxl", options, panel));
        QVERIFY(!panel.LoadLayoutFromFile("/nonexistent/x.vxl"));
        QCOMPARE(saveWhole(panel, options), before);
    }

    // The key's save throws EWriteError, and both file saves report false instead of letting the
    // exception escape. The old file still holds its earlier bytes.
    void failedSaveKeepsTheFile()
    {
        struct FailingKey : TLetterModel
        {
            void SaveToStream(TClassSaveStream&) const override
            {
                throw EWriteError("disk full");
            }
        };
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.vxl");
        QVERIFY(writeAll(path, "old content"));
        TLetterPanel panel;
        // The key whose save throws is put into row 0.
        panel.LetterLineModel()->AddLetter(0, std::make_unique<FailingKey>());
        TOXLayoutOptionContainer options;
        QVERIFY(!SaveLayoutFile(path, options, panel));
        QVERIFY(!panel.SaveLayoutToFile(path));
        QCOMPARE(readAll(path), QByteArray("old content"));
        // Saving into a folder that does not exist also returns false.
        QVERIFY(!SaveLayoutFile(dir.filePath("no/such/dir/x.vxl"), options, panel));
    }

    // A layout longer than any file the reader takes is not written: the file it would replace stays.
    void layoutTooLargeForTheReaderIsNotSaved()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("kept.vxl");
        QVERIFY(writeAll(path, "old content"));
        TLetterPanel panel;
        TOXLayoutOptionContainer options;
        // The caption alone is exactly MaxFileSize bytes, and the class names, entry names and
        // quotes around it push the text past the limit.
        panel.LetterLineModel()->GetLetter(0, 0)->Caption = AnsiString(TClassSaveStream::MaxFileSize, 'W');
        QString error;
        QVERIFY(!SaveLayoutFile(path, options, panel, &error));
        // The whole-file save names both the limit and the path; for the panel's save, only the
        // limit is checked.
        QVERIFY2(error.contains("zu groß für eine Layoutdatei (höchstens 64 MB)") && error.contains(path),
                 qPrintable(error));
        error.clear();
        QVERIFY(!panel.SaveLayoutToFile(path, &error));
        QVERIFY2(error.contains("höchstens 64 MB"), qPrintable(error));
        QCOMPARE(readAll(path), QByteArray("old content"));
    }

    // The panel's saves say why they failed; a file save names the file.
    void panelSavesSayWhy()
    {
        QTemporaryDir dir;
        TLetterPanel panel;
        TOXLayoutOptionContainer options;
        const QString missing = dir.filePath("no/such/dir/x.vxl");
        QString error;
        // A folder that does not exist makes both file saves fail with a message naming the path.
        QVERIFY(!SaveLayoutFile(missing, options, panel, &error));
        QVERIFY2(error.contains(missing), qPrintable(error));
        error.clear();
        QVERIFY(!panel.SaveLayoutToFile(missing, &error));
        QVERIFY2(error.contains(missing), qPrintable(error));

        // A NaN aspect ratio makes the message name its entry, AspectRatio.
        options.AspectRatio = std::numeric_limits<float>::quiet_NaN();
        TClassSaveString s;
        QVERIFY(!SaveLayoutWithOptions(s, options, panel, &error));
        QVERIFY2(error.contains("AspectRatio"), qPrintable(error));
        options.AspectRatio = 0;
        // A bad key type makes the message name LetterType, both for the stream save and for the
        // file save. The file save's message also includes the path.
        panel.LetterLineModel()->GetLetter(0, 0)->LetterType = static_cast<TLetterType>(25);
        TClassSaveString t;
        QVERIFY(!panel.SaveLayoutToStream(t, &error));
        QVERIFY2(error.contains("LetterType"), qPrintable(error));
        const QString path = dir.filePath("bad-type.vxl");
        QVERIFY(!SaveLayoutFile(path, options, panel, &error));
        QVERIFY2(error.contains(path) && error.contains("LetterType"), qPrintable(error));
    }

    // The load and save events run once the work is done: the options of the file are in place during
    // the load event, and a handler that throws does not turn a finished load or save into a failure.
    void throwingEventHandlersUndoNothing()
    {
        // The source text carries Align alRight together with the numbers-only keys.
        TLetterPanel source;
        source.SetStyle(lpsIntegerNumbersOnly);
        TOXLayoutOptionContainer sourceOptions;
        sourceOptions.Align = alRight;
        const QByteArray text = saveWhole(source, sourceOptions);

        TLetterPanel panel;
        TOXLayoutOptionContainer options;
        TAlign alignDuringEvent = alNone;
        int loads = 0;
        // The handler records Align at the moment the event runs and then throws. The load still
        // returns true, and alRight being seen inside the handler shows that options are applied
        // before the event.
        panel.OnLoadExternalLayout = [&](const QString&) {
            ++loads;
            alignDuringEvent = options.Align;
            throw std::runtime_error("handler failed");
        };
        TClassSaveString r(text.toStdString());
        QVERIFY(LoadLayoutWithOptions(r, options, panel));
        QCOMPARE(loads, 1);
        QCOMPARE(alignDuringEvent, alRight);
        QCOMPARE(options.Align, alRight);
        // Loading a text through the options loader sets the style to lpsOwner.
        QCOMPARE(panel.Style(), lpsOwner);
        // The handler's exception did not change the loaded state: saving gives the source text
        // again.
        QCOMPARE(saveWhole(panel, options), text);

        QTemporaryDir dir;
        const QString block = dir.filePath("block.vxl");
        // The panel's own file save writes no option block. Loading that file fires the load event
        // a second time and gives the three lines of the numbers layout.
        QVERIFY(source.SaveLayoutToFile(block));
        panel.SetStyle(lpsSimple);
        QVERIFY(panel.LoadLayoutFromFile(block));
        QCOMPARE(loads, 2);
        QCOMPARE(panel.LetterLineModel()->LineCount(), 3);

        int saves = 0;
        // The handler throws on every save, yet each save still succeeds; the count checks that it
        // ran each time.
        panel.OnSaveExternalLayout = [&](const QString&) {
            ++saves;
            throw std::runtime_error("handler failed");
        };
        const QString whole = dir.filePath("whole.vxl");
        QString error;
        QVERIFY(SaveLayoutFile(whole, options, panel, &error));
        // The error stays empty even though the handler threw.
        QVERIFY(error.isEmpty());
        QCOMPARE(readAll(whole), saveWhole(panel, options));
        const QString alone = dir.filePath("alone.vxl");
        QVERIFY(panel.SaveLayoutToFile(alone, &error));
        QVERIFY(QFile::exists(alone));
        QCOMPARE(saves, 3); // the whole-file save, saveWhole and the panel's file save
    }

    // Load and save events receive an empty string for stream operations and the file's path for
    // file operations.
    void rowsAndEvents()
    {
        TLetterPanel source;
        source.SetStyle(lpsIntegerNumbersOnly);
        source.UniCode = true;
        QStringList saved;
        source.OnSaveExternalLayout = [&](const QString& s) {
            saved << s;
        };
        TClassSaveString text;
        QVERIFY(source.SaveLayoutToStream(text));
        QVERIFY(source.LetterLineModel()->UniCode); // saving copies the option into the layout

        TLetterPanel panel;
        QStringList loaded;
        panel.OnLoadExternalLayout = [&](const QString& s) {
            loaded << s;
        };
        TClassSaveString r(text.Text);
        QVERIFY(panel.LoadLayoutFromStream(r));
        QCOMPARE(panel.LetterLineModel()->LineCount(), 3); // the extra row is removed again
        // A stream load sets the style to lpsOwner.
        QCOMPARE(panel.Style(), lpsOwner);

        QTemporaryDir dir;
        const QString path = dir.filePath("block.vxl");
        QVERIFY(source.SaveLayoutToFile(path));
        panel.SetStyle(lpsSimple);
        QVERIFY(panel.LoadLayoutFromFile(path));
        QCOMPARE(panel.Style(), lpsSimple); // the file load keeps the style
        // The first entry comes from the stream load and the second from the file load, in that
        // order.
        QCOMPARE(loaded, (QStringList{QString(), path}));
        QCOMPARE(saved, (QStringList{QString(), path}));
    }

    // A block with no rows loads successfully and leaves the model with 0 lines. The 11 controls
    // built for the numbers style remain, and the first one still refers to its key.
    void blockWithoutRowsKeepsOldControlsAlive()
    {
        TLetterPanel panel;
        panel.resize(300, 100);
        panel.SetStyle(lpsIntegerNumbersOnly);
        panel.RebuildLetterButtons();
        auto* first = qobject_cast<TLetterSpeedButton*>(panel.LetterButtons()[0]);
        TClassSaveString r("TLETTERLINEMODEL(AutoFill=BOOLEAN(True););");
        QVERIFY(panel.LoadLayoutFromStream(r));
        QCOMPARE(panel.LetterLineModel()->LineCount(), 0);
        // These are the 11 controls built for the numbers style before the load.
        QCOMPARE(panel.LetterButtons().size(), std::size_t(11));
        // The old controls still refer to live keys: clicking one is safe.
        QCOMPARE(first->LetterModel()->Caption, AnsiString("1"));
        first->click();
        // The click appends the key's caption to the panel's text.
        QCOMPARE(panel.CurrentText(), AnsiString("1"));
    }

    // A style switch replaces the model but keeps the existing controls working; only a rebuild
    // replaces them. After the rebuild there are 80 controls for lpsStandardFrench.
    void styleSwitchKeepsShownKeysAlive()
    {
        TLetterPanel panel;
        panel.resize(300, 100);
        panel.SetStyle(lpsIntegerNumbersOnly);
        panel.RebuildLetterButtons();
        auto* first = qobject_cast<TLetterSpeedButton*>(panel.LetterButtons()[0]);
        panel.SetStyle(lpsStandardFrench); // the model changes, the controls stay until a rebuild
        QCOMPARE(first->LetterModel()->Caption, AnsiString("1"));
        first->click();
        QCOMPARE(panel.CurrentText(), AnsiString("1"));
        panel.RebuildLetterButtons();
        QCOMPARE(panel.LetterButtons().size(), std::size_t(80));
    }

    // One row per style file in the test data folder.
    void roundtripTool_data()
    {
        QTest::addColumn<QString>("input");
        for (const char* style : {"lpsSimple", "lpsStandardGerman", "lpsStandardFrench", "lpsFloatNumbersOnly"})
            QTest::newRow(style) << QStringLiteral(ORVEX_TEST_DATA_DIR "/styles/%1.vxl").arg(QLatin1String(style));
    }

    // The tool reads the input and writes the output. Exit 0 and output bytes equal to the input
    // show that each style file is already in the exact form the writer emits.
    void roundtripTool()
    {
        QFETCH(QString, input);
        QTemporaryDir dir;
        const QString out = dir.filePath("out.vxl");
        QProcess p;
        p.start(QStringLiteral(ORVEX_BIN_DIR "/layout-roundtrip"), {input, out});
        // The tool gets up to 30000 ms to finish.
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(readAll(out), readAll(input));
    }

    // An unreadable input gives exit code 1, creates no output file, and puts "erwartet." on
    // stderr. An output path whose folder is missing gives exit code 2.
    void roundtripToolFailures()
    {
        QTemporaryDir dir;
        const QString broken = dir.filePath("broken.vxl");
        QVERIFY(writeAll(broken, "TLETTERLINEMODEL(Bogus=STRING('x'););"));
        const QString out = dir.filePath("out.vxl");
        QProcess p;
        p.start(QStringLiteral(ORVEX_BIN_DIR "/layout-roundtrip"), {broken, out});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 1);
        QVERIFY(!QFile::exists(out));
        QVERIFY(p.readAllStandardError().contains("erwartet."));

        QProcess q;
        q.start(QStringLiteral(ORVEX_BIN_DIR "/layout-roundtrip"),
                {QStringLiteral(ORVEX_TEST_DATA_DIR "/styles/lpsSimple.vxl"), dir.filePath("missing/dir/out.vxl")});
        QVERIFY(q.waitForFinished(30000));
        QCOMPARE(q.exitCode(), 2);
    }

    // A save that cannot write every byte, as on a full disk, fails and leaves the file it would have
    // replaced as it was: a layout smaller than a write buffer shows the failure only when the
    // buffer is flushed. The tool runs with a file size limit of 4 KB and SIGXFSZ ignored.
    void roundtripToolUnderAFileSizeLimit_data()
    {
        // Both layouts are larger than the 4 KB limit the tool runs under.
        QTest::addColumn<QString>("input");
        QTest::newRow("9 KB layout") << QStringLiteral(ORVEX_TEST_DATA_DIR "/styles/lpsIntegerNumbersOnly.vxl");
        QTest::newRow("28 KB layout") << QStringLiteral(ORVEX_TEST_DATA_DIR "/styles/lpsSimple.vxl");
    }

    void roundtripToolUnderAFileSizeLimit()
    {
        QFETCH(QString, input);
        QTemporaryDir dir;
        const QString out = dir.filePath("target.vxl");
        QVERIFY(writeAll(out, "the layout that was there"));
        QProcess p;
        // In the script, $0 is the tool's path and $@ its arguments. Ignoring XFSZ makes writes
        // past the limit fail with an error instead of killing the process. exec replaces the
        // shell, so the exit code is the tool's own.
        p.start(QStringLiteral("sh"),
                {"-c", R"(trap '' XFSZ; ulimit -f 4; exec "$0" "$@")", ORVEX_BIN_DIR "/layout-roundtrip", input, out});
        QVERIFY(p.waitForFinished(30000));
        const QByteArray err = p.readAllStandardError();
        // Exit code 2 is the same code given for an output that cannot be written.
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(err.contains("größer, als das System erlaubt"), err.constData());
        QCOMPARE(readAll(out), QByteArray("the layout that was there"));
        // Only the old target remains in the folder, with no other entry, hidden or not.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"target.vxl"});
    }
};

// This creates the application and runs every test slot; the moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestLayoutFiles)
#include "TestLayoutFiles.moc"
