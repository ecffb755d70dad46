// The built-in styles as layouts: the layout of each style written with the model's whole-file saver
// against golden files (fixed US keymap, the panel's default font), and the factory's options and font
// shaping the keys.
#include "layout/LayoutText.h"
#include "layout/LetterFactory.h"
#include "layout/StyleLayouts.h"
#include "persistence/TClassSaveString.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The declaration lets QTest carry TLetterPanelStyle in a data column;
// addColumn<TLetterPanelStyle> and QFETCH need it.
Q_DECLARE_METATYPE(TLetterPanelStyle)

namespace {

// The result is empty when the file cannot be opened, so a missing golden file fails the isEmpty
// check instead of producing a confusing byte mismatch.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The panel's default font: the golden files were made with it.
LetterFactory defaultFactory()
{
    LetterFactory f;
    f.FontName = "Sans Serif";
    f.FontSize = 10;
    return f;
}

} // namespace

class TestStyleLayouts : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a style with its golden file under the test data's styles folder and the
    // number of rows its layout must have. That is four for the two plain styles, three for the
    // number pads and six for the national keyboards.
    void matchesGolden_data()
    {
        QTest::addColumn<TLetterPanelStyle>("style");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        // clang-format off
        QTest::newRow("simple")     << lpsSimple             << "lpsSimple.vxl"             << 4;
        QTest::newRow("typewriter") << lpsTypewriter         << "lpsTypewriter.vxl"         << 4;
        QTest::newRow("integers")   << lpsIntegerNumbersOnly << "lpsIntegerNumbersOnly.vxl" << 3;
        QTest::newRow("floats")     << lpsFloatNumbersOnly   << "lpsFloatNumbersOnly.vxl"   << 3;
        QTest::newRow("german")     << lpsStandardGerman     << "lpsStandardGerman.vxl"     << 6;
        QTest::newRow("uk")         << lpsStandardUK         << "lpsStandardUK.vxl"         << 6;
        QTest::newRow("us")         << lpsStandardUS         << "lpsStandardUS.vxl"         << 6;
        QTest::newRow("french")     << lpsStandardFrench     << "lpsStandardFrench.vxl"     << 6;
        // clang-format on
    }

    void matchesGolden()
    {
        QFETCH(TLetterPanelStyle, style);
        QFETCH(QString, file);
        QFETCH(int, rows);
        const QByteArray golden = readAll(QStringLiteral(ORVEX_TEST_DATA_DIR "/styles/") + file);
        // An empty golden here means readAll could not open the file.
        QVERIFY(!golden.isEmpty());

        std::unique_ptr<TLetterLineModel> layout = CreateStyleLayout(style, defaultFactory());
        QVERIFY(layout);
        QCOMPARE(layout->LineCount(), rows);
        // Every key of every row must have Lines set to the very layout that was returned, not to
        // a copy or to another model.
        for (int r = 0; r < layout->LineCount(); ++r) {
            for (int i = 0; i < layout->LetterCount(r); ++i)
                QCOMPARE(layout->GetLetter(r, i)->Lines, layout.get());
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        // The options are left at their defaults, so the saved file holds the options block as a
        // freshly made container writes it.
        const TOXLayoutOptionContainer options;
        QVERIFY(SaveLayoutFile(path, options, *layout));
        const QByteArray written = readAll(path);
        // On a mismatch, comparing line by line reports the first differing line rather than two
        // whole files. The size comparison afterwards catches a file that only adds or drops lines
        // at its end.
        if (written != golden) {
            const QList<QByteArray> a = written.split('\n'), b = golden.split('\n');
            for (int i = 0; i < std::min(a.size(), b.size()); ++i)
                QCOMPARE(a[i], b[i]);
            QCOMPARE(a.size(), b.size());
        }

        // Read back: the same layout, written again byte for byte.
        TLetterLineModel back;
        // Align starts at alTop so that reading alNone proves the loader replaced the option with
        // what the file holds.
        TOXLayoutOptionContainer readOptions;
        readOptions.Align = alTop;
        QVERIFY(LoadLayoutFile(path, readOptions, back));
        QCOMPARE(readOptions.Align, alNone);
        TClassSaveString again;
        // Writing the loaded layout again, this time into a string, must reproduce the golden
        // bytes exactly.
        QVERIFY(SaveLayoutWithOptions(again, readOptions, back));
        QCOMPARE(QByteArray::fromStdString(again.Text), golden);
    }

    void ownerStyleHasNoLayout()
    {
        // The owner-drawn style has no built-in layout, so the factory returns a null pointer
        // rather than an empty model.
        QVERIFY(!CreateStyleLayout(lpsOwner, defaultFactory()));
    }

    // With AutoFill off, the simple style's first key keeps only its right-alt caption and leaves
    // the other fields empty. With AutoFill and AutoUpperCaption on, the typewriter's first key
    // gains an upper-case caption over its lower-case value, plus a left-alt and a control
    // caption.
    void factoryShapesTheKeys()
    {
        LetterFactory f = defaultFactory();
        f.AutoFill = false;
        auto simple = CreateStyleLayout(lpsSimple, f);
        const TLetterModel* a = simple->GetLetter(0, 0);
        QCOMPARE(a->AltRCaption, AnsiString("@"));
        QCOMPARE(a->AltLCaption, AnsiString());
        QCOMPARE(a->ControlValue, AnsiString());

        f.AutoFill = true;
        f.AutoUpperCaption = true;
        auto typewriter = CreateStyleLayout(lpsTypewriter, f);
        const TLetterModel* q = typewriter->GetLetter(0, 0);
        QCOMPARE(q->Caption, AnsiString("Q"));
        QCOMPARE(q->LetterValue, AnsiString("q"));
        QCOMPARE(q->AltLCaption, AnsiString("!"));
        QCOMPARE(q->ControlCaption, AnsiString("Q"));
        QCOMPARE(typewriter->GetLetter(1, 10)->Caption, AnsiString("\xe4")); // only ASCII letters are upper-cased

        // The factory's size 12 and bold reach an ordinary key. The keys at row 4, positions 12
        // and 13, keep size 10 whatever size the factory sets.
        f.FontSize = 12;
        f.FontStyle = fontStyleBit(fsBold);
        auto us = CreateStyleLayout(lpsStandardUS, f);
        QCOMPARE(us->GetLetter(4, 12)->Caption, AnsiString("Entf"));
        QCOMPARE(us->GetLetter(4, 12)->LetterFontSize, 10);
        QCOMPARE(us->GetLetter(4, 13)->LetterFontSize, 10);
        QCOMPARE(us->GetLetter(2, 3)->LetterFontSize, 12);
        QCOMPARE(us->GetLetter(2, 3)->LetterFontStyle, fontStyleBit(fsBold));
        QCOMPARE(us->GetLetter(5, 2)->WidthScale, 4); // the space bar
    }
};

QTEST_GUILESS_MAIN(TestStyleLayouts)
#include "TestStyleLayouts.moc"
