// The start-up window: the page or, when it is missing, the message naming the path; the check box;
// closing notes "ShowStartUpInfo" in the user's options.
#include "keyboard/KeyboardOptions.h"
#include "keyboard/windows/TStartUpInfoForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

// Each test builds its own TStartUpInfoForm and sets pagePath before ShowInfo, so the test alone
// decides which page is loaded.
class TestStartUpInfoForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode makes QStandardPaths hand out separate test locations; it is switched on once,
        // before any test runs, so every later lookup in these tests sees it.
        QStandardPaths::setTestModeEnabled(true);
    }

    void cleanup()
    {
        // Deleting the user options file after every test and every data row lets the next row
        // start without one; the "no file" row relies on this.
        QFile::remove(KeyboardOptions::userFile());
    }

    void showsThePageBesideTheProgram()
    {
        TStartUpInfoForm form;
        form.pagePath = QStringLiteral(ORVEX_BIN_DIR "/oxstartupinfo.html");
        form.ShowInfo();
        QCOMPARE(form.windowTitle(), QStringLiteral("erster Start"));
        QVERIFY(form.isVisible());
        // The form must appear without taking the focus from the window that has it.
        QVERIFY(form.testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(form.MainWebBrowser()->toPlainText().contains(QStringLiteral("Bildschirmtastatur")));
        QVERIFY(form.MainWebBrowser()->openExternalLinks());
        QCOMPARE(form.StartUpInfoAtNextStart()->text(), QStringLiteral("Dieses Fenster beim nächsten Start anzeigen."));
        // Right after showing, the check box is ticked but cannot be changed.
        QVERIFY(form.StartUpInfoAtNextStart()->isChecked());
        QVERIFY(!form.StartUpInfoAtNextStart()->isEnabled());
    }

    void missingPageShowsItsPath()
    {
        QTemporaryDir dir;
        TStartUpInfoForm form;
        // A name inside a fresh, empty temporary directory, so the page surely does not exist.
        form.pagePath = dir.filePath(QStringLiteral("oxstartupinfo.html"));
        form.ShowInfo();
        // In place of the page comes a message with the missing path between angle brackets, and
        // the form is still shown.
        QCOMPARE(form.MainWebBrowser()->toPlainText(),
                 QStringLiteral("Die StartUp-Info wurde nicht gefunden. <%1>").arg(form.pagePath));
        QVERIFY(form.isVisible());
    }

    void closingWritesTheFlagAndNothingElse_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // clang-format off
        QTest::newRow("no file") << QByteArray() << QByteArray("[Options]\nShowStartUpInfo=true\n");
        // Each row gives the file's bytes before the form is shown and the exact bytes expected
        // after it is closed; an empty "before" means no file exists at all.
        QTest::newRow("other section only")
            << QByteArray("; mine\n[Other]\nA = 1\n")
            << QByteArray("; mine\n[Other]\nA = 1\n\n[Options]\nShowStartUpInfo=true\n");
        // Comments, spacing around "=", quoted values and the following section stay as written;
        // the key is added at the end of the Options section, before its blank line.
        QTest::newRow("options kept as written")
            << QByteArray("[Options]\nLeft = 30\n; comment\nsoundonclickname=\"a, b.wav\"\n\n[Next]\nX=1\n")
            << QByteArray("[Options]\nLeft = 30\n; comment\nsoundonclickname=\"a, b.wav\"\nShowStartUpInfo=true\n\n[Next]\nX=1\n");
        // Section and key are found regardless of case; the key gets its own spelling back, its
        // value becomes true, and the CR LF line ends remain.
        QTest::newRow("value replaced in any case")
            << QByteArray("[options]\r\nshowstartupinfo=0\r\nTop=5\r\n")
            << QByteArray("[options]\r\nShowStartUpInfo=true\r\nTop=5\r\n");
        // clang-format on
    }

    void closingWritesTheFlagAndNothingElse()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QString path = KeyboardOptions::userFile();
        if (!before.isEmpty()) {
            // The test location's directory may not exist yet, so it is created first.
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // f is closed when the block ends, so the bytes are on disk before the form is
            // created.
            f.write(before);
        }
        TStartUpInfoForm form;
        form.pagePath = QStringLiteral(ORVEX_BIN_DIR "/oxstartupinfo.html");
        form.ShowInfo();
        // close() returns true only when the close event is accepted.
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The comparison is byte for byte, so any rewriting of an untouched line fails the row.
        QCOMPARE(f.readAll(), after);
    }
};

QTEST_MAIN(TestStartUpInfoForm)
#include "TestStartUpInfoForm.moc"
