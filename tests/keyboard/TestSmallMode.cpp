// Small mode: which window is shown where with which caption, the small window's buttons in thirds,
// bounds that could not be seen corrected on the way (the stored ones kept), the arrows, and the way
// back to the keyboard or out of it.
#include "keyboard/KeyboardOptions.h"
#include "keyboard/windows/SmallMode.h"
#include "keyboard/windows/TSmallForm.h"
#include "keyboard/windows/TSmallestForm.h"
#include "layout/TKwSpeedButton.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {

// SmallMode sees this 1024 x 768 screen through screenRect, and correctedBounds passes it
// directly, so every expected clamp in this file is worked out against it.
const QRect kScreen(0, 0, 1024, 768);

} // namespace

class TestSmallMode : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QWidget> m_keyboard;
    std::unique_ptr<SmallMode> m_small;
    KeyboardOptions m_options;

private slots:
    void init()
    {
        // The keyboard window is shown first, so the tests can check that entering small mode
        // hides it and NormalMode shows it again.
        m_keyboard = std::make_unique<QWidget>();
        m_keyboard->show();
        m_small = std::make_unique<SmallMode>(*m_keyboard);
        // The screen used for correcting bounds is fixed, so the results do not depend on the
        // screen the tests run on.
        m_small->screenRect = [] {
            return kScreen;
        };
        // The options are rebuilt for each test because entry and correctedBounds change fields of
        // m_options. The caption set here is the one the windows are expected to carry.
        m_options = KeyboardOptions();
        m_options.SmallestFormCaption = QStringLiteral("Tastatur");
        m_small->ApplyOptions(m_options);
    }
    void cleanup()
    {
        // Destroys the small mode before the keyboard widget it was built from, the reverse of
        // construction.
        m_small.reset();
        m_keyboard.reset();
    }

    void arrangeButtons_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("left");
        QTest::addColumn<QRect>("right");
        QTest::addColumn<QRect>("up");
        QTest::addColumn<QRect>("down");
        QTest::addColumn<QRect>("centre");
        // clang-format off
        QTest::newRow("160 x 32: columns 53, 54, 53") << QSize(160, 32)
            << QRect(0, 0, 53, 32) << QRect(107, 0, 53, 32) << QRect(53, 0, 54, 10) << QRect(53, 22, 54, 10) << QRect(53, 10, 54, 12);
        // Columns are the width divided by three, and the centre column takes the rest. Rows split
        // the same way. For 160 x 32: 160/3 = 53, so the centre is 54 wide; 32/3 = 10, so the
        // centre row is 12 high. For 149 x 123: columns 49, 51, 49 and rows 41 each.
        QTest::newRow("design size 149 x 123") << QSize(149, 123)
            << QRect(0, 0, 49, 123) << QRect(100, 0, 49, 123) << QRect(49, 0, 51, 41) << QRect(49, 82, 51, 41) << QRect(49, 41, 51, 41);
        QTest::newRow("3 x 3") << QSize(3, 3)
            << QRect(0, 0, 1, 3) << QRect(2, 0, 1, 3) << QRect(1, 0, 1, 1) << QRect(1, 2, 1, 1) << QRect(1, 1, 1, 1);
        // A zero size leaves every button empty at the origin, the right button included.
        QTest::newRow("0 x 0") << QSize(0, 0)
            << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0) << QRect(0, 0, 0, 0);
        // clang-format on
    }

    void arrangeButtons()
    {
        QFETCH(QSize, client);
        TSmallForm form;
        form.resize(client);
        // The form is never shown; ArrangeButtons is called directly after resize and lays the
        // buttons out from the new size.
        form.ArrangeButtons();
        QTEST(form.SpeedButton4()->geometry(), "left");
        QTEST(form.SpeedButton5()->geometry(), "right");
        QTEST(form.SpeedButton1()->geometry(), "up");
        QTEST(form.SpeedButton3()->geometry(), "down");
        QTEST(form.SpeedButton2()->geometry(), "centre");
    }

    // Each button's arrow or square is drawn whole inside its own button, clear of its edges: in a flat
    // window (the default 160 x 32) too, where a third is 10 pixels high.
    void captionsInsideTheirButtons_data()
    {
        QTest::addColumn<QSize>("client");
        QTest::newRow("default 160 x 32") << QSize(160, 32);
        QTest::newRow("design size 149 x 123") << QSize(149, 123);
        QTest::newRow("wide 400 x 40") << QSize(400, 40);
        QTest::newRow("narrow 60 x 150") << QSize(60, 150);
    }

    void captionsInsideTheirButtons()
    {
        QFETCH(QSize, client);
        TSmallForm form;
        form.resize(client);
        form.ArrangeButtons();
        const QImage picture = form.grab().toImage();
        // The unshown form is rendered to an image, and its top-left pixel is taken as the face
        // colour. Every other colour counts as ink.
        const QRgb face = picture.pixel(0, 0);
        for (const TKwSpeedButton* button : {form.SpeedButton1(),
                                             form.SpeedButton2(),
                                             form.SpeedButton3(),
                                             form.SpeedButton4(),
                                             form.SpeedButton5()}) {
            const QRect bounds = button->geometry();
            QRect ink;
            for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
                for (int x = bounds.left(); x <= bounds.right(); ++x) {
                    if (picture.pixel(x, y) != face)
                        ink |= QRect(x, y, 1, 1);
                }
            }
            const QString where = button->objectName()
                                  + QStringLiteral(" drawn at %1,%2 %3x%4 in %5,%6 %7x%8")
                                        .arg(ink.x())
                                        .arg(ink.y())
                                        .arg(ink.width())
                                        .arg(ink.height())
                                        .arg(bounds.x())
                                        .arg(bounds.y())
                                        .arg(bounds.width())
                                        .arg(bounds.height());
            QVERIFY2(!ink.isEmpty(), qPrintable(where));
            // Each button must draw something, and all of it must lie inside the button shrunk by
            // one pixel per side. For the 10-pixel-high up button of the 160 x 32 form, that means
            // only rows 1 to 8 may carry ink.
            QVERIFY2(bounds.adjusted(1, 1, -1, -1).contains(ink), qPrintable(where));
        }
    }

    void entry_data()
    {
        QTest::addColumn<QString>("how");         // stored, at, caption
        QTest::addColumn<bool>("optionSmallest"); // the option "Smallest"
        QTest::addColumn<bool>("smallest");       // the argument of EnterSmallModeAt/-WithCaption
        QTest::addColumn<bool>("expectSmallest");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<QString>("caption");
        // These given bounds fit inside kScreen, so the at and caption rows expect them unchanged.
        const QRect given(10, 20, 300, 40);
        // clang-format off
        QTest::newRow("stored smallest: defaults")       << "stored"  << true  << false << true  << QRect(160, 32, 160, 32) << "Tastatur";
        // On the stored path the argument is ignored and the Smallest option decides the window.
        // Small bounds come from the values entry sets, 170, 40, 150, 90. The smallest bounds are
        // never set in the options and are expected as 160, 32, 160, 32.
        QTest::newRow("stored small")                    << "stored"  << false << true  << false << QRect(170, 40, 150, 90) << "Tastatur";
        // On the at and caption paths the argument decides, and each row sets the option to the
        // opposite value to show that the option is ignored.
        QTest::newRow("at smallest: given bounds")       << "at"      << false << true  << true  << given << "Tastatur";
        QTest::newRow("at small: given bounds")          << "at"      << true  << false << false << given << "Tastatur";
        // Only the caption path replaces the caption; the other paths keep the caption from the
        // options.
        QTest::newRow("caption smallest: given caption") << "caption" << false << true  << true  << given << "Hier";
        QTest::newRow("caption small")                   << "caption" << true  << false << false << given << "Hier";
        // clang-format on
    }

    void entry()
    {
        QFETCH(QString, how);
        QFETCH(bool, optionSmallest);
        QFETCH(bool, smallest);
        QFETCH(bool, expectSmallest);
        QFETCH(QRect, bounds);
        QFETCH(QString, caption);
        m_options.Smallest = optionSmallest;
        m_options.SmallFormLeft = 170;
        m_options.SmallFormTop = 40;
        m_options.SmallFormClientWidth = 150;
        m_options.SmallFormClientHeight = 90;
        m_small->ApplyOptions(m_options);
        if (how == "stored")
            m_small->EnterSmallMode();
        else if (how == "at")
            m_small->EnterSmallModeAt(smallest, 10, 20, 300, 40);
        else
            m_small->EnterSmallModeWithCaption("Hier", smallest, 10, 20, 300, 40);

        QWidget& shown = expectSmallest ? static_cast<QWidget&>(m_small->SmallestForm())
                                        : static_cast<QWidget&>(m_small->SmallForm());
        QWidget& other = expectSmallest ? static_cast<QWidget&>(m_small->SmallForm())
                                        : static_cast<QWidget&>(m_small->SmallestForm());
        // Entering hides the keyboard and shows only the chosen window at the row's bounds. The
        // two mode flags are exclusive.
        QVERIFY(!m_keyboard->isVisible());
        QVERIFY(shown.isVisible());
        QVERIFY(!other.isVisible());
        QCOMPARE(shown.geometry(), bounds);
        QCOMPARE(m_small->InSmallestMode(), expectSmallest);
        QCOMPARE(m_small->InSmallMode(), !expectSmallest);
        // The caption is checked on the smallest form even when the small window is the one shown.
        QCOMPARE(m_small->SmallestForm().Caption(), caption);
        QCOMPARE(m_small->SmallestForm().windowTitle(), caption);
        // The stored bounds stay what the options say.
        QCOMPARE(m_small->StoredSmallBounds(), QRect(170, 40, 150, 90));
        // The smallest bounds stay at the option values even after the at or caption path showed
        // that window at 10, 20, 300, 40.
        QCOMPARE(m_small->StoredSmallestBounds(), QRect(160, 32, 160, 32));

        // NormalMode undoes everything: the keyboard is shown again, both windows are hidden and
        // both mode flags are cleared.
        m_small->NormalMode();
        QVERIFY(m_keyboard->isVisible());
        QVERIFY(!m_small->SmallForm().isVisible() && !m_small->SmallestForm().isVisible());
        QVERIFY(!m_small->InSmallMode() && !m_small->InSmallestMode());
    }

    void correctedBounds_data()
    {
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("shown");
        // clang-format off
        QTest::newRow("fits")                 << QRect(160, 32, 160, 32)   << QRect(160, 32, 160, 32);
        QTest::newRow("8 x 8 is enough")      << QRect(0, 0, 8, 8)         << QRect(0, 0, 8, 8);
        // A dimension under 8 is replaced on its own, width by 160 and height by 32, while the
        // other dimension is kept. The "8 x 8" row shows that 8 is accepted.
        QTest::newRow("width 7: default")     << QRect(10, 10, 7, 50)      << QRect(10, 10, 160, 50);
        QTest::newRow("height 0: default")    << QRect(10, 10, 50, 0)      << QRect(10, 10, 50, 32);
        QTest::newRow("negative size")        << QRect(10, 10, -5, -5)     << QRect(10, 10, 160, 32);
        // The position is clamped so the window lies on the screen: x 5000 becomes 1024 - 160 =
        // 864.
        QTest::newRow("off to the right")     << QRect(5000, 100, 160, 32) << QRect(1024 - 160, 100, 160, 32);
        QTest::newRow("above and left")       << QRect(-400, -90, 160, 32) << QRect(0, 0, 160, 32);
        QTest::newRow("over the bottom edge") << QRect(100, 750, 160, 32)  << QRect(100, 768 - 32, 160, 32);
        // The size is corrected before the position is clamped. 1 x 1 becomes 160 x 32, x -3000
        // becomes 0, and y 9000 becomes 768 - 32 = 736.
        QTest::newRow("tiny and off screen")  << QRect(-3000, 9000, 1, 1)  << QRect(0, 768 - 32, 160, 32);
        QTest::newRow("larger than screen")   << QRect(0, 0, 3000, 2000)   << kScreen;
        // clang-format on
    }

    void correctedBounds()
    {
        QFETCH(QRect, wanted);
        QFETCH(QRect, shown);
        // The static correction is checked first. The same result must then appear when showing
        // through the stored options and through given bounds.
        QCOMPARE(SmallMode::CorrectedBounds(wanted, kScreen), shown);
        // Shown through the options and through the given bounds alike; the options stay as they are.
        m_options.SmallestFormLeft = wanted.left();
        m_options.SmallestFormTop = wanted.top();
        m_options.SmallestFormClientWidth = wanted.width();
        m_options.SmallestFormClientHeight = wanted.height();
        m_small->ApplyOptions(m_options);
        m_small->EnterSmallMode();
        QCOMPARE(m_small->SmallestForm().geometry(), shown);
        // The options keep the uncorrected values.
        QCOMPARE(m_small->StoredSmallestBounds(), wanted);
        m_small->EnterSmallModeAt(false, wanted.left(), wanted.top(), wanted.width(), wanted.height());
        QCOMPARE(m_small->SmallForm().geometry(), shown);
    }

    // Bounds set from outside (the automation interface) are corrected as for showing, and the change
    // is logged; the stored bounds stay.
    void boundsSetFromOutside_data()
    {
        QTest::addColumn<bool>("smallest");
        QTest::addColumn<QRect>("wanted");
        QTest::addColumn<QRect>("shown");
        // clang-format off
        QTest::newRow("smallest fits")          << true  << QRect(300, 200, 100, 40)  << QRect(300, 200, 100, 40);
        QTest::newRow("smallest without width") << true  << QRect(300, 200, 0, 40)    << QRect(300, 200, 160, 40);
        // y 32767 clamps to 768 - 32 = 736 and x -32768 to 0.
        QTest::newRow("small off the screen")   << false << QRect(-32768, 32767, 160, 32) << QRect(0, 768 - 32, 160, 32);
        QTest::newRow("small larger than the screen") << false << QRect(0, 0, 32767, 32767) << kScreen;
        // clang-format on
    }

    void boundsSetFromOutside()
    {
        QFETCH(bool, smallest);
        QFETCH(QRect, wanted);
        QFETCH(QRect, shown);
        const QRect stored = smallest ? m_small->StoredSmallestBounds() : m_small->StoredSmallBounds();
        // When nothing needs correcting, any warning containing the window word fails the test.
        // Otherwise one warning must be logged, for either window, ending in the corrected size
        // and position, for example 160×32 at 0/736.
        if (wanted == shown)
            QTest::failOnWarning(QRegularExpression(QStringLiteral("Fenster")));
        else
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral("^(Kleines|Kleinstes) Fenster .* es wird %1×%2 bei %3/%4\\.$")
                                       .arg(shown.width())
                                       .arg(shown.height())
                                       .arg(shown.x())
                                       .arg(shown.y())));
        m_small->SetWindowBounds(smallest, wanted);
        QWidget& window = smallest ? static_cast<QWidget&>(m_small->SmallestForm()) : m_small->SmallForm();
        QCOMPARE(window.geometry(), shown);
        // Setting bounds from outside leaves the stored bounds as they were.
        QCOMPARE(smallest ? m_small->StoredSmallestBounds() : m_small->StoredSmallBounds(), stored);
    }

    void arrowsMoveTheSmallWindow_data()
    {
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("up") << "up" << QPoint(200, 0);
        // The window is 150 x 90 at 200, 300. Down moves it to y 768 - 90 - 1 = 677 and right to x
        // 1024 - 150 - 1 = 873, one pixel short of the screen edge. Up and left go to 0.
        QTest::newRow("down") << "down" << QPoint(200, 768 - 90 - 1);
        QTest::newRow("left") << "left" << QPoint(0, 300);
        QTest::newRow("right") << "right" << QPoint(1024 - 150 - 1, 300);
    }

    void arrowsMoveTheSmallWindow()
    {
        QFETCH(QString, arrow);
        QFETCH(QPoint, position);
        m_small->EnterSmallModeAt(false, 200, 300, 150, 90);
        TSmallForm& form = m_small->SmallForm();
        // The arrow buttons are SpeedButton1 up, SpeedButton3 down, SpeedButton4 left and
        // SpeedButton5 right, matching their places in arrangeButtons.
        TKwSpeedButton* button = arrow == "up"     ? form.SpeedButton1()
                                 : arrow == "down" ? form.SpeedButton3()
                                 : arrow == "left" ? form.SpeedButton4()
                                                   : form.SpeedButton5();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form.pos(), position);
        QCOMPARE(form.size(), QSize(150, 90));
        // Moving with the arrows does not change the stored bounds, which keep the values from
        // init's options.
        QCOMPARE(m_small->StoredSmallBounds(), QRect(160, 32, 160, 32));
        QVERIFY(m_small->InSmallMode());
    }

    void mainButtons_data()
    {
        QTest::addColumn<bool>("smallest");
        QTest::newRow("small window") << false;
        QTest::newRow("smallest window") << true;
    }

    void mainButtons()
    {
        QFETCH(bool, smallest);
        // The main button is the first button of the smallest window and the centre button of the
        // small one. The lambda picks it again before each click.
        const auto mainButton = [&]() -> TKwSpeedButton* {
            return smallest ? m_small->SmallestForm().SpeedButton1() : m_small->SmallForm().SpeedButton2();
        };
        QSignalSpy end(m_small.get(), &SmallMode::endRequested);
        m_small->EnterSmallModeAt(smallest, 100, 100, 160, 60);
        // A right click only emits endRequested. The later left click returns to the keyboard
        // without emitting it again, so the count stays at 1.
        QTest::mouseClick(mainButton(), Qt::RightButton);
        QCOMPARE(end.count(), 1);
        QTest::mouseClick(mainButton(), Qt::LeftButton);
        QVERIFY(m_keyboard->isVisible());
        QVERIFY(!m_small->InSmallMode() && !m_small->InSmallestMode());
        QCOMPARE(end.count(), 1);
    }

    void windowsForTheDesktop()
    {
        for (QWidget* w :
             {static_cast<QWidget*>(&m_small->SmallForm()), static_cast<QWidget*>(&m_small->SmallestForm())}) {
            // Both windows stay on top, are frameless, take no focus and are shown without being
            // activated.
            const Qt::WindowFlags f = w->windowFlags();
            QVERIFY(f.testFlag(Qt::WindowStaysOnTopHint));
            QVERIFY(f.testFlag(Qt::WindowDoesNotAcceptFocus));
            QVERIFY(f.testFlag(Qt::FramelessWindowHint));
            QVERIFY(w->testAttribute(Qt::WA_ShowWithoutActivating));
        }
        // The small window's title comes from the options caption set in init, and each window has
        // its own role.
        QCOMPARE(m_small->SmallForm().windowTitle(), QStringLiteral("Tastatur"));
        QCOMPARE(m_small->SmallForm().windowRole(), QStringLiteral("frmSmall"));
        QCOMPARE(m_small->SmallestForm().windowRole(), QStringLiteral("frmSmallest"));
        m_small->EnterSmallModeWithCaption("Zurück", true, 0, 0, 100, 30);
        QCOMPARE(m_small->SmallestForm().windowTitle(), QStringLiteral("Zurück"));
        // At 100 x 30 the bounds need no correction, and the smallest window's button is one pixel
        // less in each direction.
        QCOMPARE(m_small->SmallestForm().SpeedButton1()->geometry(), QRect(0, 0, 99, 29));
    }
};

QTEST_MAIN(TestSmallMode)
#include "TestSmallMode.moc"
