// Under a window manager the splash window comes up in front of a program the user is typing in
// without taking the keyboard focus from it.
#include "layout/OrvexPictures.h"
#include "layout/TStartPicture.h"
#include "layout/TStartPictureForm.h"

#include <QLineEdit>
#include <QTest>

class TestSplashFocus : public QObject
{
    Q_OBJECT

private slots:
    void splashLeavesTheFocusAlone()
    {
        QLineEdit typing;
        typing.setWindowTitle("Schreiben");
        typing.resize(300, 40);
        typing.show();
        typing.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&typing));

        TStartPicture splash;
        splash.SetPicture(OrvexSplashPicture("vexedit", "Layout-Editor"));
        splash.Loaded();
        splash.Show();
        TStartPictureForm* form = splash.Form();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // A window manager that gives a new window the focus does so while it maps it. It handles
        // requests in order: once a window shown after the splash is on the screen, the splash's
        // focus change, if any, has reached us too.
        QWidget marker;
        marker.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        marker.setAttribute(Qt::WA_ShowWithoutActivating);
        marker.resize(10, 10);
        marker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&marker));
        QCoreApplication::processEvents();
        QVERIFY(!form->isActiveWindow());
        QVERIFY(typing.isActiveWindow());
        QVERIFY(typing.hasFocus());
        splash.Close();
        QVERIFY(!form->isVisible());
    }
};

QTEST_MAIN(TestSplashFocus)
#include "TestSplashFocus.moc"
