// Screenshots of the property grid as a user sees it on a real X server: a key and the layout's line
// model with their German labels. The pictures go to $ORVEX_ARTIFACTS_DIR (else $ORVEX_TEST_TMP) for a
// person to look at; the test checks that the screen shows what the grid draws.
#include "Screenshots.h"

#include "layout/LayoutTranslators.h"
#include "layout/TLetterLineModel.h"
#include "propertygrid/TPropertyGrid.h"

#include <QLocale>
#include <QTest>

class TestGridScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        RegisterLayoutPropertyTranslators();
    }
    void shots_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("key") << "propertygrid-key.png";
        QTest::newRow("line model") << "propertygrid-linemodel.png";
    }
    void shots()
    {
        QFETCH(QString, file);
        TLetterModel key;
        key.Caption = "\xC4";
        key.ShiftCaption = "\xE4";
        key.LetterValue = "\xC4";
        key.LetterFontName = "Arial";
        key.LetterFontSize = 12;
        key.LetterFontStyle = fontStyleBit(fsBold);
        TLetterLineModel layout;
        layout.MarginLeft = 4;
        TPropertyGrid grid;
        grid.setWindowTitle(QStringLiteral("Tasteninspektor"));
        grid.Types = {tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkWChar, tkLString, tkWString};
        grid.resize(380, file.contains(QLatin1String("key")) ? 560 : 250);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        if (file.contains(QLatin1String("key")))
            grid.SetObject(&key);
        else
            grid.SetObject(&layout);
        const QImage image = screenshot(grid);
        QVERIFY(!image.isNull());
        QVERIFY(saveArtifact(image, file));
        // Every row has its label and its control on its cell.
        for (int r = 0; r < grid.RowCount(); ++r) {
            QVERIFY(grid.GetCellControl(0, r));
            if (grid.CellRect(1, r).width() > 0)
                QCOMPARE(grid.GetCellControl(1, r)->geometry().topLeft(), grid.CellRect(1, r).topLeft());
        }
    }
};

QTEST_MAIN(TestGridScreenshots)
#include "TestGridScreenshots.moc"
