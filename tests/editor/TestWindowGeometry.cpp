// Where a window goes from the bounds in the editor's settings: the frame's outer corner where it was
// saved, the client area as large as it was, and the whole window, title bar included, on the screen.
#include "editor/WindowGeometry.h"

#include <QTest>

using namespace vexedit;

class TestWindowGeometry : public QObject
{
    Q_OBJECT

private slots:
    void fitted_data()
    {
        QTest::addColumn<QRect>("saved"); // frame corner, client size
        QTest::addColumn<QRect>("client");
        // A screen of 1280 x 1024 whose top 30 pixels a panel takes; a frame of 1 pixel with a title
        // bar of 20.
        // clang-format off
        QTest::newRow("fits: the frame where it was")  << QRect(100, 200, 680, 530)    << QRect(101, 220, 680, 530);
        QTest::newRow("title bar above the screen")    << QRect(100, -500, 680, 530)   << QRect(101, 50, 680, 530);
        QTest::newRow("under the panel")               << QRect(100, 10, 680, 530)     << QRect(101, 50, 680, 530);
        QTest::newRow("taller than the screen")        << QRect(900, 273, 277, 100000) << QRect(901, 50, 277, 973);
        QTest::newRow("wider than the screen")         << QRect(-50, 200, 9000, 300)   << QRect(1, 220, 1278, 300);
        QTest::newRow("off the right and bottom edge") << QRect(5000, 5000, 200, 100)  << QRect(1079, 923, 200, 100);
        QTest::newRow("at the bottom right corner")    << QRect(1078, 903, 200, 100)   << QRect(1079, 923, 200, 100);
        // clang-format on
    }

    void fitted()
    {
        QFETCH(QRect, saved);
        QFETCH(QRect, client);
        const QRect screen(0, 30, 1280, 994);
        QCOMPARE(WindowGeometry::Fitted(saved, QMargins(1, 20, 1, 1), screen), client);
    }

    // Before the window manager has told the frame, the window is placed as if it had none.
    void withoutFrame()
    {
        QCOMPARE(WindowGeometry::Fitted(QRect(100, -500, 680, 530), QMargins(), QRect(0, 0, 1280, 1024)),
                 QRect(100, 0, 680, 530));
    }
};

QTEST_GUILESS_MAIN(TestWindowGeometry)
#include "TestWindowGeometry.moc"
