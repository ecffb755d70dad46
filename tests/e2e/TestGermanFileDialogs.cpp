// Qt's file dialog in both programs speaks German whatever the user's locale variables say: the
// program started with an English locale shows the dates and sizes of its folder the German way
// ("15.12.23 14:02", "6,35 KiB"). vexedit's "Öffnen..." and vexpad's "Layout laden" of the action
// window, each read from outside (FileDialogProbe).
#include "E2eHarness.h"
#include "FileDialogProbe.h"
#include "VexeditSession.h"
#include "common/ProgramLocale.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace e2e;

namespace {

constexpr unsigned long XK_Return = 0xff0d;
constexpr unsigned long XK_Escape = 0xff1b;
constexpr unsigned long XK_F1 = 0xffbe;
constexpr int kTimeoutMs = 15000;
const QString kGermanDate = QStringLiteral("15.12.23 14:02");

// A user whose locale is English through and through.
QProcessEnvironment englishUser()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    return environment;
}

// A folder with one layout, last changed at a known time.
QString folderWithALayout(const QTemporaryDir& dir)
{
    const QString file = dir.filePath(QStringLiteral("layout.vxl"));
    if (!writeDemoLayout(file))
        return QString();
    QFile opened(file);
    if (!opened.open(QIODevice::ReadWrite)
        || !opened.setFileTime(QDateTime(QDate(2023, 12, 15), QTime(14, 2)), QFileDevice::FileModificationTime))
        return QString();
    return file;
}

QString germanSize(const QString& file)
{
    return QLocale(QLocale::German, QLocale::Germany).formattedDataSize(QFileInfo(file).size());
}

} // namespace

class TestGermanFileDialogs : public QObject
{
    Q_OBJECT

private slots:
    // The twins of the dialogs lay out their German texts as the programs do.
    void initTestCase()
    {
        ProgramLocale::installGermanTranslations();
    }

    void vexeditOpenDialog()
    {
        QTemporaryDir dir;
        const QString file = folderWithALayout(dir);
        QVERIFY(!file.isEmpty());
        XConnection x;
        QVERIFY(x.isOpen());
        VexeditSession editor(x);
        editor.process().setProcessEnvironment(englishUser());
        QVERIFY2(editor.start(file, dir.path()), qPrintable(editor.errorString()));

        // "Öffnen..." (F1) shows the working folder.
        QVERIFY(x.tapKeysym(XK_F1));
        XWindow dialog = 0;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = x.activeWindow()) != editor.mainWindow() && dialog != 0, kTimeoutMs);
        QVERIFY(x.ping(dialog));
        QFileDialog twin(nullptr, QStringLiteral("Layoutdatei als Projekt öffnen"), dir.path());
        twin.setOption(QFileDialog::DontUseNativeDialog);
        twin.setNameFilters({QStringLiteral("OX-Layout Dateien (*.vxl)"), QStringLiteral("Alle Dateien (*)")});
        FileDialogProbe probe(x, dialog, twin);
        QCOMPARE(probe.firstRowTextOnceItIs(3, kGermanDate), kGermanDate);
        QCOMPARE(probe.firstRowTextOnceItIs(1, germanSize(file)), germanSize(file));

        QVERIFY(x.tapKeysym(XK_Escape));
        QVERIFY2(editor.waitUntilActive(), qPrintable(editor.errorString()));
        QVERIFY2(editor.close(), qPrintable(editor.errorString()));
    }

    void vexpadLayoutDialog()
    {
        QTemporaryDir dir;
        const QString file = folderWithALayout(dir);
        QVERIFY(!file.isEmpty());
        XConnection x;
        QVERIFY(x.isOpen());
        VexpadProcess vexpad(QStringLiteral(ORVEX_BIN_DIR "/vexpad"));
        vexpad.setEnvironment(englishUser());
        QVERIFY2(vexpad.start({}), qPrintable(vexpad.errorString()));

        // The action window (a right click on the lowest side button), its "Layout laden".
        const QRect keyboard = x.geometry(vexpad.window());
        XWindow actions = 0;
        for (int attempt = 0; attempt < 3 && !actions; ++attempt) {
            x.click(keyboard.topLeft() + QPoint(VexpadProcess::SideBarWidth / 2, keyboard.height() * 5 / 6), 3);
            (void)QTest::qWaitFor(
                [&] {
                    return (actions = x.findWindowByRole(vexpad.processId(), "frmActions")) != 0;
                },
                4000);
        }
        QVERIFY(actions);
        XWindow dialog = 0;
        for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
            QTRY_VERIFY_WITH_TIMEOUT(x.geometry(actions).isValid(), kTimeoutMs);
            x.click(x.geometry(actions).topLeft() + QPoint(8 + 217 / 2, 32 + 11));
            QVERIFY(x.waitUntilPointerFree());
            (void)QTest::qWaitFor(
                [&] {
                    return (dialog = x.findWindow(vexpad.processId(), "vexpad", QStringLiteral("Layout laden"))) != 0;
                },
                4000);
        }
        QVERIFY(dialog);
        QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), dialog, kTimeoutMs);
        QVERIFY(x.ping(dialog));
        // The name field has the focus: the folder, typed with Return, is shown.
        QVERIFY(x.typeText(QFile::encodeName(dir.path())));
        QVERIFY(x.tapKeysym(XK_Return));
        QVERIFY(x.ping(dialog));
        QFileDialog twin(nullptr,
                         QStringLiteral("Layout laden"),
                         dir.path(),
                         QStringLiteral("Keyboard-Layout-Dateien (*.vxl);;Alle Dateien (*)"));
        twin.setOption(QFileDialog::DontUseNativeDialog);
        FileDialogProbe probe(x, dialog, twin);
        QCOMPARE(probe.firstRowTextOnceItIs(3, kGermanDate), kGermanDate);
        QCOMPARE(probe.firstRowTextOnceItIs(1, germanSize(file)), germanSize(file));
        QVERIFY(x.tapKeysym(XK_Escape));
        QTRY_VERIFY_WITH_TIMEOUT(!x.isViewable(dialog), kTimeoutMs);
        QVERIFY2(vexpad.terminate(), qPrintable(vexpad.errorString()));
    }
};

QTEST_MAIN(TestGermanFileDialogs)
#include "TestGermanFileDialogs.moc"
