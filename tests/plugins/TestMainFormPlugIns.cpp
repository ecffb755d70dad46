// The keyboard window with its plug-ins (fake platform, no display): the listed plug-ins loaded before
// the layout list asks the providers, the host operations bound to the parts that do them, always-running
// services with the window's showing and hiding, and the plug-in dialog opened from the window: a
// confirmed new list takes effect at once.
#include "SampleLog.h"
#include "TMainFormProbe.h"
#include "keyboard/KeyboardOptions.h"
#include "keyboard/LayoutCommands.h"
#include "keyboard/TLayoutCommandEvent.h"
#include "keyboard/TMainForm.h"
#include "platform/Platform.h"
#include "plugins/TEditPlugInsForm.h"
#include "plugins/TKwPlugInManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

class TestMainFormPlugIns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void providedLayoutIsListed();
    void hostOperationsReachTheParts();
    void alwaysRunningServicesFollowTheWindow();
    void confirmedDialogTakesEffectAtOnce();
    void theGreeterOpensNoPlugInDialog();

private:
    std::unique_ptr<TMainForm> start(const QStringList& arguments = {});

    QTemporaryDir m_dir;
    PlatformServices m_platform;
};

void TestMainFormPlugIns::initTestCase()
{
    QVERIFY(m_dir.isValid());
    sample::useLogIn(m_dir);
    qputenv("ORVEX_SAMPLE_LAYOUT_FILE", ORVEX_KEYBOARD_LAYOUTS_DIR "/intern_demo1VXL.vxl");
    QSettings list(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KwOrvexPlugIns"));
    list.setValue(QStringLiteral("Plugins/PluginCount"), 1);
    list.setValue(QStringLiteral("Plugins/Plugin0"), sample::plugIn(QStringLiteral("full")));
}

std::unique_ptr<TMainForm> TestMainFormPlugIns::start(const QStringList& arguments)
{
    m_platform = createPlatformServices(PlatformChoice::Fake);
    auto form = std::make_unique<TMainForm>(m_platform, arguments);
    form->ReadOptions();
    QCoreApplication::sendPostedEvents(form.get(), TLayoutCommandEvent::type());
    return form;
}

void TestMainFormPlugIns::providedLayoutIsListed()
{
    auto form = start();
    QCOMPARE(parts(*form).PlugInManager().Count(), 1);
    QCOMPARE(parts(*form).Layouts().LayoutList().size(), std::size_t(4));
    QCOMPARE(parts(*form).Layouts().LayoutList().back().DisplayName, QStringLiteral("Beispiel-Layout"));
    QCOMPARE(parts(*form).Layouts().LayoutList().back().UniqueId, QStringLiteral("sample-layout-id"));
    QVERIFY(!parts(*form).Layouts().LayoutList().back().LayoutText.empty());
    // Selected by its id, as a plug-in's host call would.
    QVERIFY(parts(*form).HostActions().SetLayoutByUniqueId(QStringLiteral("sample-layout-id")));
}

namespace {

QByteArray contents(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// What a plug-in asks through the host interface is done by the part that owns it: each operation the
// window binds reaches its part (a missing binding would end the program at the plug-in's call).
void TestMainFormPlugIns::hostOperationsReachTheParts()
{
    auto form = start();
    form->show();
    OrvexHostActions& host = parts(*form).HostActions();
    SmallMode& small = parts(*form).SmallModeWindows();

    QCOMPARE(&host.Delivery(), static_cast<DeliveryControl*>(&parts(*form).Delivery()));

    host.SmallMode();
    QVERIFY(small.InSmallMode() || small.InSmallestMode());
    QVERIFY(!form->isVisible());
    host.NormalMode();
    QVERIFY(!small.InSmallMode() && !small.InSmallestMode());
    QVERIFY(form->isVisible());

    // The layout saved, another style shown, the saved one loaded again: the panel holds it as saved.
    LayoutCommands& layouts = parts(*form).Layouts();
    const QString saved = m_dir.filePath(QStringLiteral("host layout.vxl"));
    const QString other = m_dir.filePath(QStringLiteral("other style.vxl"));
    const QString reloaded = m_dir.filePath(QStringLiteral("reloaded.vxl"));
    QVERIFY(layouts.SaveLayoutFile(saved));
    layouts.SetLetterStyle(layouts.LetterStyle() == lpsStandardUS ? lpsStandardGerman : lpsStandardUS);
    QVERIFY(layouts.SaveLayoutFile(other));
    QVERIFY(host.LoadLayoutFile(saved));
    QVERIFY(layouts.SaveLayoutFile(reloaded));
    QCOMPARE(contents(reloaded), contents(saved));
    QVERIFY(contents(reloaded) != contents(other));
    QVERIFY(!host.LoadLayoutFile(m_dir.filePath(QStringLiteral("missing.vxl"))));

    // Read again from the options file, as at start-up.
    QDir().mkpath(QFileInfo(KeyboardOptions::userFile()).absolutePath());
    QFile options(KeyboardOptions::userFile());
    QVERIFY(options.open(QIODevice::WriteOnly));
    options.write("[Options]\nSimulateKind=2\n");
    options.close();
    host.LoadOptions();
    QCOMPARE(parts(*form).Delivery().SimulateKind(), std::uint8_t(2));
    QVERIFY(QFile::remove(KeyboardOptions::userFile()));

    // No state to read back; bound, and callable on the shown keyboard.
    QVERIFY(host.ArrangeSideButtons && host.RefreshToggleStates && host.KeepOnTop);
    host.ArrangeSideButtons();
    host.RefreshToggleStates();
    host.KeepOnTop();
}

void TestMainFormPlugIns::alwaysRunningServicesFollowTheWindow()
{
    auto form = start();
    sample::takeLog();
    form->show();
    QCOMPARE(sample::filtered(sample::readLog(), {"Init 15", "Done 15"}), QStringList{"full Init 15"});
    sample::takeLog();
    form->hide();
    QCOMPARE(sample::filtered(sample::readLog(), {"Init 15", "Done 15"}), QStringList{"full Done 15"});
    sample::takeLog();
    form->show();
    QCOMPARE(sample::filtered(sample::takeLog(), {"Init 15", "Done 15"}), QStringList{"full Init 15"});
    form.reset();
    // Stopped with the window, then told again when the plug-in is unloaded.
    QCOMPARE(sample::filtered(sample::takeLog(), {"Done 15", "DonePlugIn"}),
             (QStringList{"full Done 15", "full DonePlugIn", "full Done 15"}));
}

void TestMainFormPlugIns::confirmedDialogTakesEffectAtOnce()
{
    auto form = start();
    form->show();
    TEditPlugInsForm& dialog = parts(*form).PlugInManager().EditForm();
    QStringList messages;
    dialog.ShowMessage = [&messages](const QString& message) {
        messages << message;
    };
    dialog.AskFileName = [] {
        return sample::plugIn(QStringLiteral("second"));
    };
    sample::takeLog();
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.findChild<QPushButton*>(QStringLiteral("ClearPLGsButton"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("AddPLGButton"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    QVERIFY(form->ShowPlugInsDialog());
    QVERIFY(messages.isEmpty());
    QCOMPARE(parts(*form).PlugInManager().FileNames(), QStringList{sample::plugIn(QStringLiteral("second"))});
    // The old service stopped before its plug-in went; the new one runs without showing the window again.
    QCOMPARE(
        sample::filtered(sample::readLog(), {"Init 15", "DonePlugIn"}).filter(QStringLiteral("full DonePlugIn")).size(),
        2);
    QVERIFY(sample::readLog().contains(QStringLiteral("second Init 15")));
    QSettings list(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KwOrvexPlugIns"));
    QCOMPARE(list.value(QStringLiteral("Plugins/Plugin0")).toString(), sample::plugIn(QStringLiteral("second")));

    // Cancelled: nothing changes, nothing is saved.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.findChild<QPushButton*>(QStringLiteral("ClearPLGsButton"))->click();
        dialog.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
    });
    QVERIFY(!form->ShowPlugInsDialog());
    QCOMPARE(parts(*form).PlugInManager().Count(), 1);
    list.sync();
    QCOMPARE(list.value(QStringLiteral("Plugins/PluginCount")).toString(), QStringLiteral("1"));
}

void TestMainFormPlugIns::theGreeterOpensNoPlugInDialog()
{
    auto form = start({QStringLiteral("logon")});
    QVERIFY(form->LogonMode());
    // Returns at once: a dialog shown here would wait for a click that never comes.
    QVERIFY(!form->ShowPlugInsDialog());
    QVERIFY(!parts(*form).PlugInManager().EditForm().isVisible());
}

QTEST_MAIN(TestMainFormPlugIns)
#include "TestMainFormPlugIns.moc"
