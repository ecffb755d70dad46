// The side buttons: three equal parts of the window height, arrows along the edge the window can
// move to, and which clicks the bar reports.
#include "keyboard/windows/SideButtonBar.h"
#include "layout/TKwSpeedButton.h"

#include <QSignalSpy>
#include <QTest>

class TestSideButtonBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registering the pointer type lets QSignalSpy keep the TKwSpeedButton* argument of
        // rightButtonReleased, which is read back at the end of clicksAreReported.
        qRegisterMetaType<TKwSpeedButton*>();
    }

    void arrangeStacksThreeEqualButtons_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("part");
        QTest::newRow("180") << 180 << 60;
        // Each part is the height divided by three, truncated. For 100 that gives 33, so the three
        // buttons cover rows 0 to 98 and the last row stays uncovered. For 2 it gives 0, so all
        // three buttons have zero height.
        QTest::newRow("not divisible") << 100 << 33;
        QTest::newRow("tiny") << 2 << 0;
    }

    void arrangeStacksThreeEqualButtons()
    {
        QFETCH(int, height);
        QFETCH(int, part);
        SideButtonBar bar;
        bar.Arrange(height, true);
        // Every button is one pixel narrower than BarWidth.
        const int w = SideButtonBar::BarWidth - 1;
        QCOMPARE(bar.UpButton()->geometry(), QRect(0, 0, w, part));
        QCOMPARE(bar.SmallButton()->geometry(), QRect(0, part, w, part));
        QCOMPARE(bar.DownButton()->geometry(), QRect(0, 2 * part, w, part));
    }

    void arrowsFollowTheEdge()
    {
        SideButtonBar bar;
        bar.Arrange(90, true);
        // The second argument of Arrange picks vertical arrows. The up and down glyphs must differ
        // from each other, and both must change when the other edge is chosen.
        QVERIFY(bar.ShowsVerticalArrows());
        const QImage up = bar.UpButton()->glyph();
        const QImage down = bar.DownButton()->glyph();
        QVERIFY(!up.isNull());
        QVERIFY(up != down);
        bar.Arrange(90, false);
        QVERIFY(!bar.ShowsVerticalArrows());
        QVERIFY(bar.UpButton()->glyph() != up);
        QVERIFY(bar.DownButton()->glyph() != down);
        QVERIFY(bar.UpButton()->glyph() != bar.DownButton()->glyph());
    }

    void clicksAreReported()
    {
        SideButtonBar bar;
        // The bar is sized and shown so the mouse clicks reach visible buttons.
        bar.resize(SideButtonBar::BarWidth, 90);
        bar.Arrange(90, true);
        bar.show();
        QSignalSpy up(&bar, &SideButtonBar::upClicked);
        QSignalSpy small(&bar, &SideButtonBar::smallClicked);
        QSignalSpy down(&bar, &SideButtonBar::downClicked);
        QSignalSpy right(&bar, &SideButtonBar::rightButtonReleased);
        QTest::mouseClick(bar.UpButton(), Qt::LeftButton);
        QTest::mouseClick(bar.DownButton(), Qt::LeftButton);
        QCOMPARE(up.count(), 1);
        QCOMPARE(down.count(), 1);
        QCOMPARE(small.count(), 0);
        QCOMPARE(right.count(), 0); // the left button is no right click
        // A right click on the small button is reported as rightButtonReleased, carrying the
        // released button as its argument.
        QTest::mouseClick(bar.SmallButton(), Qt::RightButton);
        QCOMPARE(right.count(), 1);
        QCOMPARE(right.first().first().value<TKwSpeedButton*>(), bar.SmallButton());
    }
};

QTEST_MAIN(TestSideButtonBar)
#include "TestSideButtonBar.moc"
