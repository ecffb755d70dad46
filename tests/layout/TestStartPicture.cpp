// The splash picture: window size and place from the picture, the timer that closes it, a click on the
// picture, and the close events.
#include "layout/TStartPicture.h"
#include "layout/TStartPictureForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// A timer that a click in a test always beats, on a machine as busy as may be. Where a test then wants
// the timer's end, it calls what the timer calls.
constexpr int kLongerThanAClickMs = 600000;

TBitmap picture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    TBitmap bitmap;
    bitmap.Assign(image);
    return bitmap;
}

// Records the events and whether the window was visible when each was raised.
struct EventLog
{
    QStringList events;
    void attach(TStartPicture& splash)
    {
        TStartPictureForm* form = splash.Form();
        const auto entry = [form](const char* name) {
            return QString::fromLatin1(name) + (form->isVisible() ? " visible" : " hidden");
        };
        splash.OnShow = [this, entry](QObject*) {
            events << entry("OnShow");
        };
        splash.OnClose = [this, entry](QObject*) {
            events << entry("OnClose");
        };
        splash.OnAfterClose = [this, entry](QObject*) {
            events << entry("OnAfterClose");
        };
    }
};

} // namespace

class TestStartPicture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void windowTakesPictureSizeCentred()
    {
        TStartPicture splash;
        QVERIFY(splash.Form());
        splash.TimerInterval = 4000;
        splash.SetPicture(picture(640, 480, Qt::darkBlue));
        splash.Loaded();
        splash.Show();
        TStartPictureForm* form = splash.Form();
        QVERIFY(form->isVisible());
        QCOMPARE(form->size(), QSize(640, 480));
        QCOMPARE(form->Image()->geometry(), QRect(0, 0, 640, 480));
        QCOMPARE(form->geometry().center(), QGuiApplication::primaryScreen()->geometry().center());
        QCOMPARE(form->Image()->pixmap().toImage().pixelColor(10, 10), QColor(Qt::darkBlue));
        QVERIFY(splash.Timer()->isActive());
        QCOMPARE(splash.Timer()->interval(), 4000);
    }

    void windowIsAFramelessSplashThatTakesNoFocus()
    {
        // Whether a window manager really leaves the focus alone is checked under X11 in
        // TestFormScreenshots; the offscreen platform activates every window it shows.
        TStartPicture splash;
        const Qt::WindowFlags flags = splash.Form()->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::SplashScreen);
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(splash.Form()->testAttribute(Qt::WA_ShowWithoutActivating));
        // It lies over the program starting behind it: clicks go through to that program's window.
        QVERIFY(flags.testFlag(Qt::WindowTransparentForInput));
        QVERIFY(flags.testFlag(Qt::X11BypassWindowManagerHint));
    }

    void clickInTheProgramHidesItAndReachesItsWidget()
    {
        QWidget window;
        QPushButton button(QStringLiteral("Taste"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&clicks] {
            ++clicks;
        });
        TStartPicture splash;
        EventLog log;
        log.attach(splash);
        // Far longer than a click takes on any machine: the click, not the timer, hides the picture.
        splash.TimerInterval = kLongerThanAClickMs;
        splash.SetPicture(picture(64, 64, Qt::white));
        splash.Loaded();
        splash.Show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QTRY_VERIFY(!splash.Form()->isVisible());
        QCOMPARE(log.events, QStringList{"OnShow hidden"});
        // The close events wait for the timer; its end (timerClosesTheWindow) is called here.
        QVERIFY(splash.Timer()->isActive());
        splash.Close();
        QTRY_COMPARE(log.events, (QStringList{"OnShow hidden", "OnClose hidden", "OnAfterClose hidden"}));
    }

    void timerClosesTheWindow()
    {
        TStartPicture splash;
        EventLog log;
        log.attach(splash);
        splash.TimerInterval = 20;
        splash.SetPicture(picture(64, 64, Qt::white));
        splash.Loaded();
        splash.Show();
        QTRY_VERIFY(!splash.Form()->isVisible());
        QCOMPARE(log.events, (QStringList{"OnShow hidden", "OnClose visible", "OnAfterClose hidden"}));
        QVERIFY(!splash.Timer()->isActive());

        // It can be shown again.
        splash.Show();
        QVERIFY(splash.Form()->isVisible());
        QTRY_COMPARE(log.events.size(), 6);
    }

    void clickHidesAtOnceButEventsWaitForTheTimer()
    {
        TStartPicture splash;
        EventLog log;
        log.attach(splash);
        splash.TimerInterval = kLongerThanAClickMs;
        splash.SetPicture(picture(64, 64, Qt::white));
        splash.Loaded();
        splash.Show();
        QTest::mouseClick(splash.Form()->Image(), Qt::LeftButton);
        QVERIFY(!splash.Form()->isVisible());
        QCOMPARE(log.events, QStringList{"OnShow hidden"});
        QVERIFY(splash.Timer()->isActive());
        splash.Close();
        QTRY_COMPARE(log.events, (QStringList{"OnShow hidden", "OnClose hidden", "OnAfterClose hidden"}));
    }

    void closeWhileHiddenRaisesTheEvents()
    {
        TStartPicture splash;
        EventLog log;
        log.attach(splash);
        splash.Close();
        QCOMPARE(log.events, (QStringList{"OnClose hidden", "OnAfterClose hidden"}));
    }

    void pictureIsTakenAtLoadedOnly()
    {
        TStartPicture splash;
        splash.SetPicture(picture(120, 90, Qt::red));
        splash.Loaded();
        splash.SetPicture(picture(300, 200, Qt::green));
        QCOMPARE(splash.Picture().Width(), 300);
        QCOMPARE(splash.Form()->size(), QSize(120, 90));
        QCOMPARE(splash.Form()->Image()->pixmap().toImage().pixelColor(0, 0), QColor(Qt::red));
    }

    void zeroIntervalNeverTicks()
    {
        TStartPicture splash;
        splash.SetPicture(picture(10, 10, Qt::white));
        splash.Loaded();
        splash.Show();
        QVERIFY(!splash.Timer()->isActive());
        QVERIFY(splash.Form()->isVisible());
    }

    void handlerMayFreeTheComponent()
    {
        auto splash = std::make_unique<TStartPicture>();
        splash->Loaded();
        splash->Show();
        bool closed = false;
        splash->OnClose = [&](QObject*) {
            closed = true;
            splash.reset();
        };
        TStartPicture* raw = splash.get();
        raw->Close();
        QVERIFY(closed);
        QVERIFY(!splash);
    }
};

QTEST_MAIN(TestStartPicture)
#include "TestStartPicture.moc"
