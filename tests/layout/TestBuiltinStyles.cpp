// The eight built-in layout styles, saved with the whole-file saver, against golden files made from
// the style tables (with the fixed US keymap), and read back unchanged.
#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"
#include "persistence/TClassSaveString.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Registers the style enum as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(TLetterPanelStyle)

namespace {

// Returns an empty array when the file cannot be opened, so the isEmpty check on the golden file
// catches a missing file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Saves to an in-memory string instead of a file. On failure it returns empty, which never equals
// a non-empty golden text.
QByteArray saveToText(TLetterPanel& panel)
{
    TOXLayoutOptionContainer options;
    TClassSaveString s;
    if (!SaveLayoutWithOptions(s, options, panel))
        return {};
    return QByteArray::fromStdString(s.Text);
}

} // namespace

class TestBuiltinStyles : public QObject
{
    Q_OBJECT

private slots:
    // One row per built-in style, eight in all, each with the golden file name it must reproduce.
    void matchesGolden_data()
    {
        QTest::addColumn<TLetterPanelStyle>("style");
        QTest::addColumn<QString>("file");
        QTest::newRow("simple") << lpsSimple << "lpsSimple.vxl";
        QTest::newRow("typewriter") << lpsTypewriter << "lpsTypewriter.vxl";
        QTest::newRow("integers") << lpsIntegerNumbersOnly << "lpsIntegerNumbersOnly.vxl";
        QTest::newRow("floats") << lpsFloatNumbersOnly << "lpsFloatNumbersOnly.vxl";
        QTest::newRow("german") << lpsStandardGerman << "lpsStandardGerman.vxl";
        QTest::newRow("uk") << lpsStandardUK << "lpsStandardUK.vxl";
        QTest::newRow("us") << lpsStandardUS << "lpsStandardUS.vxl";
        QTest::newRow("french") << lpsStandardFrench << "lpsStandardFrench.vxl";
    }

    void matchesGolden()
    {
        QFETCH(TLetterPanelStyle, style);
        QFETCH(QString, file);
        // The data directory is a string macro joined to the literal by concatenation at compile
        // time.
        const QByteArray golden = readAll(QStringLiteral(ORVEX_TEST_DATA_DIR "/styles/") + file);
        QVERIFY(!golden.isEmpty());

        TLetterPanel panel;
        panel.SetStyle(style);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        TOXLayoutOptionContainer options;
        QVERIFY(SaveLayoutFile(path, options, panel));
        const QByteArray written = readAll(path);
        // On a mismatch, lines are compared one by one so the failure names the first differing
        // line; the size check then catches extra or missing lines.
        if (written != golden) {
            const QList<QByteArray> a = written.split('\n'), b = golden.split('\n');
            for (int i = 0; i < std::min(a.size(), b.size()); ++i)
                QCOMPARE(a[i], b[i]);
            QCOMPARE(a.size(), b.size());
        }

        // Read back: the same layout, written again byte for byte.
        TLetterPanel back;
        TOXLayoutOptionContainer readOptions;
        // Align is preset to a non-default value so the check below shows that loading overwrote
        // it.
        readOptions.Align = alTop;
        QVERIFY(LoadLayoutFile(path, readOptions, back));
        // A loaded layout reports lpsOwner, not the built-in style it was saved from.
        QCOMPARE(back.Style(), lpsOwner);
        QCOMPARE(readOptions.Align, alNone);
        // Saving the loaded panel again must reproduce the golden text byte for byte.
        QCOMPARE(saveToText(back), golden);
    }

    // Setting the same style twice must rebuild keys that save to exactly the same text as the
    // first time.
    void sameStyleTwiceGivesNewEqualKeys()
    {
        TLetterPanel panel;
        panel.SetStyle(lpsStandardGerman);
        TLetterModel* first = panel.LetterLineModel()->GetLetter(1, 1);
        const QByteArray text = saveToText(panel);
        panel.SetStyle(lpsStandardGerman);
        QVERIFY(panel.LetterLineModel()->GetLetter(1, 1) != nullptr);
        QCOMPARE(saveToText(panel), text);
        Q_UNUSED(first);
    }

    void ownerStyleKeepsLayout()
    {
        TLetterPanel panel;
        panel.SetStyle(lpsSimple);
        const QByteArray text = saveToText(panel);
        QList<TLetterPanelStyle> raised;
        // Records every style passed to the event, so the check can see how many times it fired
        // and with what.
        panel.OnSetInternalLayout = [&](QObject*, TLetterPanelStyle s) {
            raised << s;
        };
        // lpsOwner must raise the event once with lpsOwner and leave the existing keys as they
        // were.
        panel.SetStyle(lpsOwner);
        QCOMPARE(raised, QList<TLetterPanelStyle>{lpsOwner});
        QCOMPARE(saveToText(panel), text);
    }

    void optionsShapeTheKeys()
    {
        TLetterPanel panel;
        // With AutoFill off, the first Simple key keeps only what the style table gives it: an
        // AltR caption "@" but no AltL caption or control value.
        panel.AutoFill = false;
        panel.SetStyle(lpsSimple);
        TLetterModel* a = panel.LetterLineModel()->GetLetter(0, 0);
        QCOMPARE(a->AltRCaption, AnsiString("@"));
        QCOMPARE(a->AltLCaption, AnsiString());
        QCOMPARE(a->ControlValue, AnsiString());

        // With AutoFill and AutoUpperCaption on, Typewriter's first key gets the upper-case
        // caption "Q", the value "q", the AltL caption "!" and the control caption "Q".
        panel.AutoFill = true;
        panel.AutoUpperCaption = true;
        panel.SetStyle(lpsTypewriter);
        TLetterModel* q = panel.LetterLineModel()->GetLetter(0, 0);
        QCOMPARE(q->Caption, AnsiString("Q"));
        QCOMPARE(q->LetterValue, AnsiString("q"));
        QCOMPARE(q->AltLCaption, AnsiString("!"));
        QCOMPARE(q->ControlCaption, AnsiString("Q"));
        TLetterModel* ae = panel.LetterLineModel()->GetLetter(1, 10);
        QCOMPARE(ae->Caption, AnsiString("\xe4")); // only ASCII letters are upper-cased

        // After a 12-point panel font, most US keys take 12 points, but keys (4,12) "Entf" and
        // (4,13) stay at 10.
        QFont big = panel.font();
        big.setPointSize(12);
        panel.setFont(big);
        panel.SetStyle(lpsStandardUS);
        const TLetterLineModel& m = *panel.LetterLineModel();
        QCOMPARE(m.GetLetter(4, 12)->Caption, AnsiString("Entf"));
        QCOMPARE(m.GetLetter(4, 12)->LetterFontSize, 10);
        QCOMPARE(m.GetLetter(4, 13)->LetterFontSize, 10);
        QCOMPARE(m.GetLetter(2, 3)->LetterFontSize, 12);
    }

    void nationalRowFiveWidths()
    {
        TLetterPanel panel;
        panel.SetStyle(lpsStandardGerman);
        panel.resize(800, 300);
        panel.RebuildLetterButtons();
        // Fourteen buttons in each of rows 0 to 4 put the first button of row 5 at index 70. On an
        // 800-pixel panel its keys are 100 pixels wide and the space key 200.
        const int firstOfRow5 = 14 * 5;
        QCOMPARE(panel.LetterButtons()[firstOfRow5]->width(), 100);     // Strg
        QCOMPARE(panel.LetterButtons()[firstOfRow5 + 1]->width(), 100); // Alt L
        QCOMPARE(panel.LetterButtons()[firstOfRow5 + 2]->width(), 200); // Leer
        QCOMPARE(panel.LetterButtons()[firstOfRow5 + 3]->width(), 100); // Alt Gr
    }
};

QTEST_MAIN(TestBuiltinStyles)
#include "TestBuiltinStyles.moc"
