// Where a tool window goes at the editor's first start: where its defaults put it unless that covers
// the main window's title bar or menu bar; then beside the main window where the screen has room (made
// narrower if need be), else right below the menu bar.
#include "editor/ToolWindowPlacement.h"

#include <QTest>

using namespace vexedit;

namespace {

const QRect kScreen(0, 0, 1280, 1024);
const QMargins kFrame(1, 20, 1, 5);
// The main window as at the first start: 680 x 530 in the middle, its menu bar 25 rows high.
const QRect kMainOuter(299, 227, 682, 555);
const int kMenuBottom = 247 + 25 - 1;
const QRect kWideMain(150, 227, 1000, 555);

} // namespace

class TestToolWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void firstBounds_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("mainOuter");
        QTest::addColumn<QRect>("bounds");
        // clang-format off
        // The inspector's defaults: over the menus; 299 columns left of the main window, 298 right.
        QTest::newRow("inspector: beside, narrower")      << QRect(5, 5, 420, 480) << kMainOuter
            << QRect(0, 5, 297, 480);
        QTest::newRow("structure window: already clear")  << QRect(993, 273, 277, 263) << kMainOuter
            << QRect(993, 273, 277, 263);
        QTest::newRow("left of the main window")          << QRect(5, 5, 420, 480) << QRect(424, 227, 682, 555)
            << QRect(424 - 422, 5, 420, 480);
        QTest::newRow("right of a main window at the left") << QRect(5, 5, 420, 480) << QRect(100, 227, 682, 555)
            << QRect(782, 5, 420, 480);
        QTest::newRow("narrower on the side with more room") << QRect(5, 5, 420, 480) << QRect(100, 227, 782, 555)
            << QRect(882, 5, 1279 - 881 - 2, 480);
        // A main window wide enough to leave less than 210 columns on either side.
        QTest::newRow("below the menu bar")              << QRect(5, 5, 420, 480) << kWideMain
            << QRect(5, kMenuBottom + 1, 420, 480);
        QTest::newRow("below the menu bar, made shorter") << QRect(5, 5, 420, 900) << kWideMain
            << QRect(5, kMenuBottom + 1, 420, 1024 - (kMenuBottom + 1) - 25);
        QTest::newRow("below the title bar alone is not enough") << QRect(5, 250, 420, 480) << kWideMain
            << QRect(5, kMenuBottom + 1, 420, 480);
        QTest::newRow("just below the menu bar stays")   << QRect(5, kMenuBottom + 1, 420, 480) << kWideMain
            << QRect(5, kMenuBottom + 1, 420, 480);
        // clang-format on
    }

    void firstBounds()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, mainOuter);
        QFETCH(QRect, bounds);
        const int menuBottom = mainOuter.top() + kMenuBottom - kMainOuter.top();
        QCOMPARE(FirstToolWindowBounds(wanted, kFrame, mainOuter, menuBottom, kScreen), bounds);
    }

    // At the first start the inspector stands at the left edge, the structure window below it, the main
    // window right of them: on a screen with room the inspector at its full width and the main window as
    // wide as its tool bars need; on a smaller screen the column takes a third and the main window the
    // rest, the tool windows made lower on a low one; on a very small screen nothing changes.
    void firstStartArrangement_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<int>("mainWidth");
        QTest::addColumn<bool>("arranged");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QRect>("inspector");
        QTest::addColumn<QRect>("structure");
        // clang-format off
        QTest::newRow("1280 x 1024")        << kScreen << 760 << true
            << QRect(460, 247, 760, 530) << QRect(5, 5, 420, 480) << QRect(5, 519, 277, 263);
        QTest::newRow("below a top panel")  << QRect(0, 30, 1280, 994) << 760 << true
            << QRect(460, 247, 760, 530) << QRect(5, 35, 420, 480) << QRect(5, 549, 277, 263);
        QTest::newRow("narrow tool bars")   << kScreen << 500 << true
            << QRect(460, 247, 680, 530) << QRect(5, 5, 420, 480) << QRect(5, 519, 277, 263);
        // The inspector lower, so that the structure window keeps its height.
        QTest::newRow("1366 x 768")         << QRect(0, 0, 1366, 768) << 760 << true
            << QRect(460, 119, 760, 530) << QRect(5, 5, 420, 435) << QRect(5, 474, 277, 263);
        // A third for the column: the main window narrower than its tool bars, which break into rows.
        QTest::newRow("1024 x 768")         << QRect(0, 0, 1024, 768) << 760 << true
            << QRect(351, 119, 638, 530) << QRect(5, 5, 311, 435) << QRect(5, 474, 277, 263);
        // The structure window as narrow as the column, and lower: two fifths of it.
        QTest::newRow("800 x 600")          << QRect(0, 0, 800, 600) << 760 << true
            << QRect(276, 35, 489, 530) << QRect(5, 5, 236, 318) << QRect(5, 357, 236, 212);
        // The main window would be narrower than 400 columns.
        QTest::newRow("640 x 480")          << QRect(0, 0, 640, 480) << 760 << false
            << QRect(-20, -25, 680, 530) << QRect(5, 5, 420, 480) << QRect(353, 273, 277, 263);
        // clang-format on
    }

    void firstStartArrangement()
    {
        QFETCH(QRect, area);
        QFETCH(int, mainWidth);
        QFETCH(bool, arranged);
        QFETCH(QRect, main);
        QFETCH(QRect, inspector);
        QFETCH(QRect, structure);
        // The defaults on that screen: the main window in the middle, the structure window at the right.
        QRect m((area.right() + 1 - 680) / 2, (area.bottom() + 1 - 530) / 2, 680, 530);
        QRect i(5, 5, 420, 480);
        QRect s(area.right() + 1 - 277 - 10, 273, 277, 263);
        QCOMPARE(ArrangeFirstStart(m, i, s, mainWidth, area), arranged);
        QCOMPARE(m, main);
        QCOMPARE(i, inspector);
        QCOMPARE(s, structure);
        if (arranged) {
            // Nothing over another, all on the area, frames included.
            const auto outer = [](const QRect& bounds) {
                return QRect(bounds.topLeft(),
                             bounds.size() + QSize(kFrame.left() + kFrame.right(), kFrame.top() + kFrame.bottom()));
            };
            QVERIFY(!outer(m).intersects(outer(i)));
            QVERIFY(!outer(m).intersects(outer(s)));
            QVERIFY(!outer(i).intersects(outer(s)));
            for (const QRect& r : {m, i, s})
                QVERIFY(area.contains(outer(r)));
        }
    }
};

QTEST_GUILESS_MAIN(TestToolWindowPlacement)
#include "TestToolWindowPlacement.moc"
