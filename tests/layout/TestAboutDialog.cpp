// The about component and its window: texts and picture put in at each Execute, fixed captions, the
// last-change line and the mail and web links.
#include "layout/TAboutBox.h"
#include "layout/TKwAboutDialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Runs Execute and, once the modal window is up, calls inspect with the window and then clicks OK.
// Fails the test (instead of hanging) when Execute does not come back after the click.
void executeAndInspect(TKwAboutDialog& dialog, const std::function<void(TAboutBox&)>& inspect)
{
    // Set only inside the timer callback, and only once the window was seen up and modal. The
    // QVERIFY2 after Execute reads it, so a callback that never reached inspect fails the test.
    bool inspected = false;
    // A zero-delay single shot fires only when an event loop runs, and here that is Execute's
    // modal loop. So the lambda runs while the window is already shown. Passing dialog as the
    // context object drops the timer if the dialog is gone first.
    QTimer::singleShot(0, &dialog, [&] {
        TAboutBox* box = dialog.AboutBox();
        // With no window there is nothing to inspect, so inspected stays false.
        if (!box)
            return;
        // Both conditions are required, so a window that was shown but not modal does not count as
        // inspected.
        if (box->isVisible() && box->isModal()) {
            inspect(*box);
            inspected = true;
            // The OK click is what the checks after Execute expect to have closed the window with
            // an Accepted result.
            QTest::mouseClick(box->OKButton(), Qt::LeftButton);
        }
        // Ends a modal loop the click did not end.
        QTimer::singleShot(5000, box, [box] {
            // Runs five seconds later. A window still visible then is rejected, so Execute returns
            // and the Accepted comparison below fails, instead of the test waiting forever.
            if (box->isVisible())
                box->reject();
        });
    });
    // Blocks until the modal window closes: by the OK click, or by the delayed reject.
    dialog.Execute();
    QVERIFY2(inspected, "Execute did not show the window modally");
    // Both checks run after Execute has returned, on the same window the callback saw.
    QVERIFY(!dialog.AboutBox()->isVisible());
    QCOMPARE(dialog.AboutBox()->result(), int(QDialog::Accepted));
}

// Builds a w by h bitmap in one ground colour with a single pixel at (w/2, h/2) in another. For
// example, 32 by 32 puts the odd pixel at (16, 16), which pictureAndTransparency reads back.
TBitmap picture(int w, int h, QColor ground, QColor centre)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(ground);
    image.setPixelColor(w / 2, h / 2, centre);
    TBitmap bitmap;
    bitmap.Assign(image);
    return bitmap;
}

} // namespace

class TestAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode points the standard locations at test-only directories, so these tests do not
        // read or write the user's real ones.
        QStandardPaths::setTestModeEnabled(true);
    }

    // Defaults before any Execute: the flags, empty texts and picture, then the German fixed
    // captions and the window size. Equal minimum and maximum sizes mean the window cannot be
    // resized.
    void newDialog()
    {
        TKwAboutDialog dialog;
        QVERIFY(!dialog.PicTransparent);
        QVERIFY(dialog.ShowVersion);
        QVERIFY(dialog.EMail.isEmpty() && dialog.URL.isEmpty() && dialog.ProductName.isEmpty());
        QVERIFY(dialog.Picture().Empty());

        TAboutBox* box = dialog.AboutBox();
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Informationen"));
        QCOMPARE(box->OKButton()->text(), QStringLiteral("OK"));
        QVERIFY(box->OKButton()->isDefault());
        QCOMPARE(box->ContactLabel()->text(), QStringLiteral("Kontakt:"));
        QCOMPARE(box->size(), QSize(298, 349));
        QCOMPARE(box->minimumSize(), box->maximumSize());
        // The last-change line is made for the running program's own file, with the same function
        // lastChangeText tests directly.
        QCOMPARE(box->LastChangesLabel()->text(), TAboutBox::LastChangeText(QCoreApplication::applicationFilePath()));
        QVERIFY(box->LastChangesLabel()->text().startsWith(QStringLiteral("Letzte Änderung am : ")));
    }

    // One dialog, executed twice with different texts. Each run records the seven labels, so seen
    // must hold set 1 followed by set 2. That shows the texts are put into the window at each
    // Execute rather than once.
    void executeShowsTheCurrentTexts()
    {
        TKwAboutDialog dialog;
        TAboutBox* const box = dialog.AboutBox();
        const auto fill = [&](const QString& tag) {
            dialog.ProductName = "Orvex " + tag;
            dialog.ProducerName = "Hersteller " + tag;
            dialog.Version = "Version " + tag;
            dialog.Copyright = "Copyright " + tag;
            dialog.Comments = "Kommentar " + tag;
            dialog.EMail = "hilfe" + tag + "@orvex.example";
            dialog.URL = "www.orvex.example/" + tag;
        };
        QStringList seen;
        const auto record = [&](TAboutBox& shown) {
            QCOMPARE(&shown, box); // one window for every call
            for (QLabel* l : {shown.ProductName(),
                              shown.ProducerName(),
                              shown.Version(),
                              shown.Copyright(),
                              shown.Comments(),
                              shown.EMailLabel(),
                              shown.URLLabel()})
                seen << l->text();
        };
        // The fields are set before each Execute; the window reads them during that call.
        fill("1");
        executeAndInspect(dialog, record);
        fill("2");
        executeAndInspect(dialog, record);
        QCOMPARE(seen,
                 (QStringList{"Orvex 1",
                              "Hersteller 1",
                              "Version 1",
                              "Copyright 1",
                              "Kommentar 1",
                              "hilfe1@orvex.example",
                              "www.orvex.example/1",
                              "Orvex 2",
                              "Hersteller 2",
                              "Version 2",
                              "Copyright 2",
                              "Kommentar 2",
                              "hilfe2@orvex.example",
                              "www.orvex.example/2"}));
    }

    // "Kontakt:" stands before the addresses, and only where there is one.
    void contactOnlyWithAnAddress_data()
    {
        // shown is whether the "Kontakt:" label should be visible for that mail and web pair.
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("shown");
        QTest::newRow("no address") << QString() << QString() << false;
        QTest::newRow("mail only") << "hilfe@orvex.example" << QString() << true;
        QTest::newRow("web only") << QString() << "www.orvex.example" << true;
    }

    void contactOnlyWithAnAddress()
    {
        QFETCH(QString, email);
        QFETCH(QString, url);
        QFETCH(bool, shown);
        TKwAboutDialog dialog;
        dialog.EMail = email;
        dialog.URL = url;
        // Starts at the opposite of the expected value, so if the callback never ran, the
        // comparison cannot pass by chance.
        bool contactShown = !shown;
        executeAndInspect(dialog, [&](TAboutBox& box) {
            // Read while the modal window is up; isVisible is false for a label the window has
            // hidden.
            contactShown = box.ContactLabel()->isVisible();
        });
        QCOMPARE(contactShown, shown);
    }

    void pictureAndTransparency()
    {
        TKwAboutDialog dialog;
        const QColor ground(0, 128, 128);
        // A 32 by 32 teal picture with one red pixel at (16, 16).
        dialog.SetPicture(picture(32, 32, ground, Qt::red));
        QCOMPARE(dialog.Picture().Width(), 32);

        // With transparency on, the bottom-left pixel's colour is dropped everywhere it appears.
        // The red centre, a different colour, stays.
        dialog.PicTransparent = true;
        executeAndInspect(dialog, [&](TAboutBox& box) {
            const QImage shown = box.ProgramIcon()->pixmap().toImage();
            QCOMPARE(shown.size(), QSize(32, 32));
            QCOMPARE(qAlpha(shown.pixel(0, 31)), 0); // the bottom-left pixel's colour is left out
            QCOMPARE(shown.pixelColor(16, 16), QColor(Qt::red));
        });

        dialog.PicTransparent = false;
        executeAndInspect(dialog, [&](TAboutBox& box) {
            // Without transparency the same corner pixel shows the teal ground colour as it is.
            QCOMPARE(box.ProgramIcon()->pixmap().toImage().pixelColor(0, 31), ground);
        });

        // An empty picture empties the image rather than leaving the previous one.
        dialog.SetPicture(TBitmap());
        executeAndInspect(dialog, [&](TAboutBox& box) {
            // A null pixmap means no picture is shown at all.
            QVERIFY(box.ProgramIcon()->pixmap().isNull());
        });
    }

    // SetPicture must keep its own copy: emptying the original afterwards leaves the dialog's
    // picture 8 pixels wide.
    void pictureIsCopied()
    {
        TKwAboutDialog dialog;
        TBitmap original = picture(8, 8, Qt::blue, Qt::blue);
        dialog.SetPicture(original);
        original.Assign(QImage());
        QCOMPARE(dialog.Picture().Width(), 8);
    }

    void links()
    {
        TKwAboutDialog dialog;
        QList<QUrl> opened;
        // Replaces the link handler so each clicked address is recorded for the comparison at the
        // end.
        dialog.AboutBox()->OpenUrl = [&](const QUrl& url) {
            opened << url;
        };
        dialog.EMail = "hilfe@orvex.example";
        dialog.URL = "www.orvex.example";
        executeAndInspect(dialog, [&](TAboutBox& box) {
            QCOMPARE(box.EMailLabel()->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY(box.URLLabel()->font().underline());
            QTest::mouseClick(box.EMailLabel(), Qt::LeftButton);
            QTest::mouseClick(box.URLLabel(), Qt::LeftButton);
            QTest::mouseClick(box.URLLabel(), Qt::RightButton); // not a click
        });
        QCOMPARE(opened, (QList<QUrl>{QUrl("mailto:hilfe@orvex.example"), QUrl("http://www.orvex.example")}));
    }

    // The date and time in German whatever the user's locale (the window is German), as vexedit writes
    // dates: the short date, the time of day with seconds.
    void lastChangeText_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // The file time set below, 4 March 2021 at 05:06:07, must give this text: a two-digit year
        // short date, three spaces, and the time with seconds.
        const QString changed = QStringLiteral("Letzte Änderung am : 04.03.21   um : 05:06:07");
        // clang-format off
        QTest::newRow("German user")            << true  << "de_DE" << changed;
        QTest::newRow("Austrian user")          << true  << "de_AT" << changed;
        QTest::newRow("no locale (C)")          << true  << "C"     << changed;
        QTest::newRow("English user")           << true  << "en_US" << changed;
        QTest::newRow("British user")           << true  << "en_GB" << changed;
        // A path with no file behind it gives "unbekannt" instead of a date.
        QTest::newRow("no such file")           << false << "de_DE" << "unbekannt";
        // clang-format on
    }

    void lastChangeText()
    {
        QFETCH(bool, exists);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // The temporary directory and the file in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath("vexpad");
        if (exists) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A fixed modification time makes the expected text fixed for every row.
            QVERIFY(file.setFileTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)), QFileDevice::FileModificationTime));
        }
        // The default locale is changed only around the call and set back straight after, so later
        // rows and tests see the system locale again.
        QLocale::setDefault(QLocale(locale));
        const QString text = TAboutBox::LastChangeText(path);
        QLocale::setDefault(QLocale::system());
        QCOMPARE(text, expected);
    }
};

// Creates the application object and runs the private slots in order, each data slot feeding its
// test.
QTEST_MAIN(TestAboutDialog)
#include "TestAboutDialog.moc"
