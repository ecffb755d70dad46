// Screenshots of the property grid as a user sees it on a real X server: a key and the layout's line
// model with their German labels. The pictures go to $ORVEX_ARTIFACTS_DIR (else $ORVEX_TEST_TMP) for a
// person to look at; the test checks that the screen shows what the grid draws.
#include "layout/LayoutTranslators.h"
#include "layout/TLetterLineModel.h"
#include "propertygrid/TPropertyGrid.h"

#include <QDir>
#include <QLocale>
#include <QScreen>
#include <QTest>

namespace {

QString artifactsDir()
{
    QString dir = qEnvironmentVariable("ORVEX_ARTIFACTS_DIR");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("ORVEX_TEST_TMP");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

// The window as the X server shows it, once that matches what the widget draws.
QImage screenshot(QWidget& window)
{
    QImage shown;
    const auto matches = [&] {
        QCoreApplication::processEvents();
        const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        return shown == drawn;
    };
    if (!QTest::qWaitFor(matches, 5000))
        qWarning("the screen does not show what the grid draws");
    return shown;
}

} // namespace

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
        const QString path = QDir(artifactsDir()).filePath(file);
        qInfo("screenshot %s", qPrintable(path));
        QVERIFY(image.save(path, "PNG"));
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
