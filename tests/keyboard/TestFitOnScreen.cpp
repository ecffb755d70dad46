// Fitting a freely placed keyboard onto the screen: whole, usable, and every change reported.
#include "keyboard/placement/FitOnScreen.h"

#include <QTest>

namespace {

// A single 1920×1080 screen at the origin, used as the available area by every row that does not
// name another screen.
const QRect kScreen(0, 0, 1920, 1080);
// The smallest size passed to FitOnScreen in every row; a wanted size below it is raised to it
// unless the screen itself is smaller.
const QSize kMinimum(100, 40);

} // namespace

// Checks FitOnScreen's fitted rectangle and the exact, ordered list of messages it reports for
// each wanted and available area.
class TestFitOnScreen : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the wanted rectangle, the available screen area, the expected fitted
    // rectangle and the messages in the order they must be reported.
    void fit_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("used");
        QTest::addColumn<QStringList>("problems");

        // The screen as the messages name it, size first and origin after.
        const QString onScreen = "(1920×1080 bei 0/0)";
        // clang-format off
        QTest::newRow("inside") << QRect(30, 40, 500, 150) << kScreen << QRect(30, 40, 500, 150) << QStringList();
        QTest::newRow("the whole screen") << kScreen << kScreen << kScreen << QStringList();
        QTest::newRow("at the bottom right corner") << QRect(1280, 900, 640, 180) << kScreen
            << QRect(1280, 900, 640, 180) << QStringList();
        // Only the width is reported and clamped; the position and height stay as wanted.
        QTest::newRow("too wide") << QRect(0, 0, 3000, 180) << kScreen << QRect(0, 0, 1920, 180)
            << QStringList{"\"Width\" = 3000 ist breiter als der Bildschirm; 1920 gilt."};
        QTest::newRow("too high") << QRect(0, 0, 640, 2000) << kScreen << QRect(0, 0, 640, 1080)
            << QStringList{"\"ClientHeight\" = 2000 ist höher als der Bildschirm; 1080 gilt."};
        QTest::newRow("too large both ways") << QRect(0, 0, 100000, 100000) << kScreen << kScreen
            << QStringList{"\"Width\" = 100000 ist breiter als der Bildschirm; 1920 gilt.",
                           "\"ClientHeight\" = 100000 ist höher als der Bildschirm; 1080 gilt."};
        // The size is clamped first, and only then is the position judged: a 1920×1080 window at
        // 100/50 overflows, and the only position that fits is 0/0.
        QTest::newRow("too large and moved") << QRect(100, 50, 100000, 100000) << kScreen << kScreen
            << QStringList{"\"Width\" = 100000 ist breiter als der Bildschirm; 1920 gilt.",
                           "\"ClientHeight\" = 100000 ist höher als der Bildschirm; 1080 gilt.",
                           "\"Left\"/\"Top\" = 100/50 lassen das Fenster über den Rand des Bildschirms " + onScreen
                               + " ragen; das Fenster wird nach 0/0 gesetzt."};
        // Width 20 becomes 100 and height 10 becomes 40, while the position stays 10/10.
        QTest::newRow("below the minimum") << QRect(10, 10, 20, 10) << kScreen << QRect(10, 10, 100, 40)
            << QStringList{"\"Width\" = 20 ist schmaler als das Mindestmaß; 100 gilt.",
                           "\"ClientHeight\" = 10 ist niedriger als das Mindestmaß; 40 gilt."};
        // 1900 + 640 = 2540 passes the right edge at 1920, so left becomes 1920 − 640 = 1280 and
        // top is kept.
        QTest::newRow("off to the right") << QRect(1900, 100, 640, 180) << kScreen << QRect(1280, 100, 640, 180)
            << QStringList{"\"Left\"/\"Top\" = 1900/100 lassen das Fenster über den Rand des Bildschirms " + onScreen
                               + " ragen; das Fenster wird nach 1280/100 gesetzt."};
        QTest::newRow("off to the bottom") << QRect(100, 1000, 640, 180) << kScreen << QRect(100, 900, 640, 180)
            << QStringList{"\"Left\"/\"Top\" = 100/1000 lassen das Fenster über den Rand des Bildschirms " + onScreen
                               + " ragen; das Fenster wird nach 100/900 gesetzt."};
        QTest::newRow("off to the left") << QRect(-300, 10, 640, 180) << kScreen << QRect(0, 10, 640, 180)
            << QStringList{"\"Left\"/\"Top\" = -300/10 lassen das Fenster über den Rand des Bildschirms " + onScreen
                               + " ragen; das Fenster wird nach 0/10 gesetzt."};
        QTest::newRow("off to the top") << QRect(10, -100, 640, 180) << kScreen << QRect(10, 0, 640, 180)
            << QStringList{"\"Left\"/\"Top\" = 10/-100 lassen das Fenster über den Rand des Bildschirms " + onScreen
                               + " ragen; das Fenster wird nach 10/0 gesetzt."};
        // Still overlapping the screen by a few pixels, so the message says the window sticks out.
        // The same clamp as at the corner gives 1280/900.
        QTest::newRow("a few pixels visible") << QRect(1915, 1075, 640, 180) << kScreen << QRect(1280, 900, 640, 180)
            << QStringList{"\"Left\"/\"Top\" = 1915/1075 lassen das Fenster über den Rand des Bildschirms " + onScreen
                               + " ragen; das Fenster wird nach 1280/900 gesetzt."};
        // No overlap at all gives the other message, but the position is clamped the same way as
        // when the window only sticks out.
        QTest::newRow("wholly off") << QRect(5000, 5000, 640, 180) << kScreen << QRect(1280, 900, 640, 180)
            << QStringList{"\"Left\"/\"Top\" = 5000/5000 liegen außerhalb des Bildschirms " + onScreen
                               + "; das Fenster wird nach 1280/900 gesetzt."};
        // The left edge at 1920 lies just past the screen's last column, 1919, so this counts as
        // wholly outside.
        QTest::newRow("just past the right edge") << QRect(1920, 0, 640, 180) << kScreen << QRect(1280, 0, 640, 180)
            << QStringList{"\"Left\"/\"Top\" = 1920/0 liegen außerhalb des Bildschirms " + onScreen
                               + "; das Fenster wird nach 1280/0 gesetzt."};
        // The size is clamped to the screen before the position, so the off-screen position can
        // only be corrected to the screen's origin.
        QTest::newRow("far off and huge") << QRect(100000, -100000, 100000, 100000) << kScreen << kScreen
            << QStringList{"\"Width\" = 100000 ist breiter als der Bildschirm; 1920 gilt.",
                           "\"ClientHeight\" = 100000 ist höher als der Bildschirm; 1080 gilt.",
                           "\"Left\"/\"Top\" = 100000/-100000 liegen außerhalb des Bildschirms " + onScreen
                               + "; das Fenster wird nach 0/0 gesetzt."};
        // A second monitor: its area does not start at 0/0.
        const QRect second(1920, 0, 1280, 1024);
        QTest::newRow("second screen, inside") << QRect(2000, 100, 640, 180) << second << QRect(2000, 100, 640, 180)
            << QStringList();
        QTest::newRow("second screen, on the first") << QRect(0, 0, 640, 180) << second << QRect(1920, 0, 640, 180)
            << QStringList{"\"Left\"/\"Top\" = 0/0 liegen außerhalb des Bildschirms (1280×1024 bei 1920/0); "
                           "das Fenster wird nach 1920/0 gesetzt."};
        // The second screen spans x 1920 to 3199 and y 0 to 1023. The window is placed at 3200 −
        // 640 = 2560 across and 1024 − 180 = 844 down.
        QTest::newRow("second screen, over its right edge") << QRect(3000, 900, 640, 180) << second
            << QRect(2560, 844, 640, 180)
            << QStringList{"\"Left\"/\"Top\" = 3000/900 lassen das Fenster über den Rand des Bildschirms "
                           "(1280×1024 bei 1920/0) ragen; das Fenster wird nach 2560/844 gesetzt."};
        QTest::newRow("second screen, too wide") << QRect(1920, 0, 1600, 180) << second << QRect(1920, 0, 1280, 180)
            << QStringList{"\"Width\" = 1600 ist breiter als der Bildschirm; 1280 gilt."};
        const QRect leftOfFirst(-1280, 0, 1280, 1024);
        // This screen ends at x = 0, so a window at −100 that is 640 wide is placed at 0 − 640 =
        // −640.
        QTest::newRow("screen left of the first") << QRect(-100, 0, 640, 180) << leftOfFirst
            << QRect(-640, 0, 640, 180)
            << QStringList{"\"Left\"/\"Top\" = -100/0 lassen das Fenster über den Rand des Bildschirms "
                           "(1280×1024 bei -1280/0) ragen; das Fenster wird nach -640/0 gesetzt."};
        // The screen is smaller than kMinimum, and the screen wins. The size becomes 80×30 with
        // only the two screen messages and no minimum message.
        QTest::newRow("screen smaller than the minimum") << QRect(0, 0, 640, 180) << QRect(0, 0, 80, 30)
            << QRect(0, 0, 80, 30)
            << QStringList{"\"Width\" = 640 ist breiter als der Bildschirm; 80 gilt.",
                           "\"ClientHeight\" = 180 ist höher als der Bildschirm; 30 gilt."};
        // An empty available area leaves the wanted rectangle unchanged and reports nothing, even
        // far off.
        QTest::newRow("no screen area") << QRect(5000, 5000, 640, 180) << QRect() << QRect(5000, 5000, 640, 180)
            << QStringList();
        // clang-format on
    }

    void fit()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, available);
        QFETCH(QRect, used);
        QFETCH(QStringList, problems);
        // Starts empty, so the comparison below checks both the count and the order of what
        // FitOnScreen appended.
        QStringList reported;
        QCOMPARE(FitOnScreen(wanted, available, kMinimum, &reported), used);
        QCOMPARE(reported, problems);
        // Without a list to report to the window is fitted all the same.
        QCOMPARE(FitOnScreen(wanted, available, kMinimum, nullptr), used);
    }
};

// Runs without a GUI application object, since FitOnScreen works only on rectangles and sizes.
QTEST_GUILESS_MAIN(TestFitOnScreen)
#include "TestFitOnScreen.moc"
