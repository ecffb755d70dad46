// The plug-in manager: the list in KwOrvexPlugIns.ini with its system-wide fallback, gaps and counts,
// what a save writes, the manager interface plug-ins get, and the plug-in menu.
#include "SampleLog.h"
#include "plugins/PlugInListSettings.h"
#include "plugins/TKwPlugInManager.h"

#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

namespace {

// Both list files and the plug-in data key are taken from this section name. With it,
// GetPlugInDataKey gives "KwOrvexPlugIns\\PluginsData".
const QString kSection = QStringLiteral("KwOrvexPlugIns");

// Writes one list file: "PluginCount" (null: none) and the entries Plugin0.. (null: missing).
void writeList(const QString& file, const QString& count, const QStringList& entries)
{
    // Removing the old file makes it hold exactly this call's values, with nothing left over from
    // an earlier row.
    QFile::remove(file);
    QSettings settings(file, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Plugins"));
    if (!count.isNull())
        settings.setValue(QStringLiteral("PluginCount"), count);
    for (int i = 0; i < entries.size(); ++i) {
        // A null entry is left out of the file, while an empty one is written as the empty text,
        // so the two kinds of gap can be tested apart.
        if (!entries[i].isNull())
            settings.setValue(QStringLiteral("Plugin%1").arg(i), entries[i]);
    }
}

} // namespace

// The list files are deleted before each test, so every test builds exactly the files it needs.
class TestKwPlugInManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void readingTheList_data();
    void readingTheList();
    void savingWritesTheLoadedPlugIns();
    void pathsWithBlanksAndCommasSurvive_data();
    void pathsWithBlanksAndCommasSurvive();
    void plugInsGetTheDataKeyThroughTheManagerInterface();
    void menu_data();
    void menu();
    void longNamesShownBounded();

private:
    // Holds the sample log for the whole run.
    QTemporaryDir m_dir;
};

void TestKwPlugInManager::initTestCase()
{
    QVERIFY(m_dir.isValid());
    sample::useLogIn(m_dir);
}

void TestKwPlugInManager::init()
{
    QFile::remove(PlugInListSettings::UserFile(kSection));
    QFile::remove(PlugInListSettings::SystemFile(kSection));
    sample::takeLog();
}

void TestKwPlugInManager::readingTheList_data()
{
    QTest::addColumn<QString>("userCount"); // null: the user's file has no [Plugins] group
    QTest::addColumn<QStringList>("userEntries");
    QTest::addColumn<QString>("systemCount");
    QTest::addColumn<QStringList>("systemEntries");
    QTest::addColumn<QStringList>("loaded"); // variants, in order

    // The expected and written entries are the samples' full paths.
    const QString full = sample::plugIn(QStringLiteral("full"));
    const QString v1 = sample::plugIn(QStringLiteral("v1"));
    const QString second = sample::plugIn(QStringLiteral("second"));
    const QString refuses = sample::plugIn(QStringLiteral("refuses"));
    const QStringList none;
    // clang-format off
    QTest::newRow("user's list")
        << "2" << QStringList{full, v1} << QString() << none << QStringList{"full", "v1"};
    // Gaps are skipped without shortening the read: count 3 reads Plugin0 to Plugin2, so only full
    // and second load.
    QTest::newRow("a gap: count 3 with Plugin1 empty")
        << "3" << QStringList{full, "", second} << QString() << none << QStringList{"full", "second"};
    QTest::newRow("a missing entry is a gap too")
        << "3" << QStringList{full, QString(), second} << QString() << none << QStringList{"full", "second"};
    // Count 1 reads only Plugin0, although Plugin1 is present.
    QTest::newRow("count bounds the list")
        << "1" << QStringList{full, second} << QString() << none << QStringList{"full"};
    // An empty count writes a [Plugins] group without PluginCount. Nothing is loaded and the
    // system-wide list is not used either.
    QTest::newRow("no count: nothing")
        << QString("") << QStringList{full} << QString() << none << QStringList{};
    QTest::newRow("count that is no number: nothing")
        << "zwei" << QStringList{full, second} << QString() << none << QStringList{};
    QTest::newRow("negative count: nothing")
        << "-1" << QStringList{full} << QString() << none << QStringList{};
    // The refused sample, the bare name and the missing file are each skipped, and v1 still loads.
    QTest::newRow("not a plug-in and relative names are left out")
        << "4" << QStringList{refuses, "sample_full.so", v1, "/nonexistent.so"} << QString() << none << QStringList{"v1"};
    // Only a user file without any [Plugins] group falls back to the system-wide list.
    QTest::newRow("no [Plugins] for the user: the system-wide list")
        << QString() << none << "1" << QStringList{second} << QStringList{"second"};
    QTest::newRow("an empty user's list wins over the system-wide one")
        << "0" << none << "1" << QStringList{second} << QStringList{};
    QTest::newRow("neither file")
        << QString() << none << QString() << none << QStringList{};
    // clang-format on
}

void TestKwPlugInManager::readingTheList()
{
    QFETCH(QString, userCount);
    QFETCH(QStringList, userEntries);
    QFETCH(QString, systemCount);
    QFETCH(QStringList, systemEntries);
    QFETCH(QStringList, loaded);

    if (!userCount.isNull()) {
        // An empty userCount becomes a null count here, so the file gets entries but no
        // PluginCount.
        writeList(PlugInListSettings::UserFile(kSection), userCount.isEmpty() ? QString() : userCount, userEntries);
    } else {
        // A file without the group: other settings only.
        QSettings other(PlugInListSettings::UserFile(kSection), QSettings::IniFormat);
        other.setValue(QStringLiteral("PluginsData/Farbe"), 3);
    }
    if (!systemCount.isNull()) {
        // The system-wide folder may not exist yet, and writeList would then have nowhere to
        // write.
        QDir().mkpath(QFileInfo(PlugInListSettings::SystemFile(kSection)).path());
        writeList(PlugInListSettings::SystemFile(kSection), systemCount, systemEntries);
    }

    TKwPlugInManager manager;
    manager.RegistrySection = kSection;
    int loadedEvents = 0;
    manager.OnLoaded = [&loadedEvents](TKwPlugInManager*) {
        ++loadedEvents;
    };
    // OnLoaded fires exactly once per Loaded(), even when nothing gets loaded.
    manager.Loaded();
    QCOMPARE(loadedEvents, 1);
    QStringList expected;
    for (const QString& variant : loaded)
        expected << sample::plugIn(variant);
    QCOMPARE(manager.FileNames(), expected);
    QCOMPARE(manager.Count(), int(loaded.size()));
    // The index equal to Count and -1 are both out of range and give null.
    QCOMPARE(manager.PlugIns(manager.Count()), nullptr);
    QCOMPARE(manager.PlugIns(-1), nullptr);
}

void TestKwPlugInManager::savingWritesTheLoadedPlugIns()
{
    const QString file = PlugInListSettings::UserFile(kSection);
    writeList(file,
              QStringLiteral("3"),
              {sample::plugIn(QStringLiteral("full")), QString(), sample::plugIn(QStringLiteral("second"))});
    TKwPlugInManager manager;
    manager.RegistrySection = kSection;
    manager.Loaded();
    // The two loaded plug-ins are saved as PluginCount 2 with Plugin0 and Plugin1.
    QVERIFY(manager.SavePlugInList());
    QSettings settings(file, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Plugins/PluginCount")).toString(), QStringLiteral("2"));
    QCOMPARE(settings.value(QStringLiteral("Plugins/Plugin1")).toString(), sample::plugIn(QStringLiteral("second")));
    // An entry beyond the new count stays: the count bounds what is read.
    QCOMPARE(settings.value(QStringLiteral("Plugins/Plugin2")).toString(), sample::plugIn(QStringLiteral("second")));

    // Emptied (as a confirmed empty dialog does): count 0, nothing loaded next time.
    manager.ReplacePlugIns({});
    QVERIFY(manager.SavePlugInList());
    // Reading back gives the empty list.
    QCOMPARE(PlugInListSettings::Read(kSection), QStringList());
    // Without OptionsForAllUsers the system-wide file is not written. With it set and its folder
    // present, saving writes that file too.
    QVERIFY(!QFile::exists(PlugInListSettings::SystemFile(kSection)));
    manager.OptionsForAllUsers = true;
    QDir().mkpath(QFileInfo(PlugInListSettings::SystemFile(kSection)).path());
    QVERIFY(manager.SavePlugInList());
    QVERIFY(QFile::exists(PlugInListSettings::SystemFile(kSection)));
}

void TestKwPlugInManager::pathsWithBlanksAndCommasSurvive_data()
{
    QTest::addColumn<QString>("fileName");
    // clang-format off
    QTest::newRow("blanks")            << "/opt/Meine Plug-ins/ein modul.so";
    QTest::newRow("commas")            << "/opt/a,b/c,d.so";
    QTest::newRow("leading blank")     << "/opt/ x/y.so";
    QTest::newRow("quotes, semicolon") << "/opt/\"x\";y/z=1.so";
    QTest::newRow("umlauts")           << "/opt/Erweiterungen/Größe.so";
    // clang-format on
}

void TestKwPlugInManager::pathsWithBlanksAndCommasSurvive()
{
    QFETCH(QString, fileName);
    const QStringList files{fileName, sample::plugIn(QStringLiteral("full"))};
    // Writing and reading back must keep every name unchanged and in order.
    QVERIFY(PlugInListSettings::Write(kSection, files, false));
    QCOMPARE(PlugInListSettings::Read(kSection), files);
}

void TestKwPlugInManager::plugInsGetTheDataKeyThroughTheManagerInterface()
{
    TKwPlugInManager manager;
    manager.RegistrySection = kSection;
    QCOMPARE(manager.GetPlugInDataKey(), QStringLiteral("KwOrvexPlugIns\\PluginsData"));
    QVERIFY(manager.AddPlugIn(sample::plugIn(QStringLiteral("full"))));
    // InitPlugIn received the same key that GetPlugInDataKey gives.
    QCOMPARE(sample::filtered(sample::takeLog(), {"InitPlugIn"}),
             QStringList{QStringLiteral("full InitPlugIn KwOrvexPlugIns\\PluginsData")});
    // Counting references on the manager changes nothing; it lives as long as the keyboard.
    IUnknown* iface = manager.ManagerInterface();
    // AddRef and Release both answer 1, so no count is kept.
    QCOMPARE(iface->lpVtbl->AddRef(iface), 1u);
    QCOMPARE(iface->lpVtbl->Release(iface), 1u);
    void* object = nullptr;
    // An interface the manager does not offer is refused with ORVEX_E_NOINTERFACE.
    QCOMPARE(iface->lpVtbl->QueryInterface(iface, &IID_ILetterModel, &object), ORVEX_E_NOINTERFACE);
}

void TestKwPlugInManager::menu_data()
{
    QTest::addColumn<bool>("autoMenuInsert");
    QTest::addColumn<bool>("withMenu");
    QTest::addColumn<QList<int>>("visibleKinds");
    QTest::addColumn<QStringList>("events");    // "plug-in name/service name p s"
    QTest::addColumn<QStringList>("menuItems"); // "plug-in name/service name"

    const QString full = QStringLiteral("Orvex Beispiel full");
    // clang-format off
    QTest::newRow("off, as on the keyboard: nothing")
        << false << true << QList<int>{PISK_Output} << QStringList{} << QStringList{};
    QTest::newRow("layout service visible")
        << true << true << QList<int>{PISK_Output}
        << QStringList{full + "/Layout 0 14"} << QStringList{full + "/Layout"};
    QTest::newRow("without a menu the events still come")
        << true << false << QList<int>{PISK_Export, 8}
        << QStringList{full + "/Export 0 16", full + "/Art8 0 18"} << QStringList{};
    QTest::newRow("no visible kind: no item for the plug-in")
        << true << true << QList<int>{PISK_StartOnly + 1} << QStringList{} << QStringList{};
    // clang-format on
}

void TestKwPlugInManager::menu()
{
    QFETCH(bool, autoMenuInsert);
    QFETCH(bool, withMenu);
    QFETCH(QList<int>, visibleKinds);
    QFETCH(QStringList, events);
    QFETCH(QStringList, menuItems);

    TKwPlugInManager manager;
    QMenu menu;
    QVERIFY(manager.AddPlugIn(sample::plugIn(QStringLiteral("full"))));
    manager.AutoMenuInsert = autoMenuInsert;
    if (withMenu)
        manager.MenuItem = &menu;
    for (int kind : visibleKinds)
        manager.VisibleTypes.set(std::size_t(kind));
    QStringList seen;
    int clears = 0;
    manager.OnClearMenuItems = [&clears](TKwPlugInManager*) {
        ++clears;
    };
    manager.OnAddMenuItem = [&seen](TKwPlugInManager*, const QString& plugIn, const QString& service, int p, int s) {
        seen << QStringLiteral("%1/%2 %3 %4").arg(plugIn, service).arg(p).arg(s);
    };
    manager.BuildPlugInMenu();
    QCOMPARE(seen, events);
    // OnClearMenuItems fires once per build, and only when AutoMenuInsert is on.
    QCOMPARE(clears, autoMenuInsert ? 1 : 0);
    QStringList items;
    for (QAction* plugIn : menu.actions()) {
        // Only actions that carry a submenu count: one per plug-in, holding one action per listed
        // service.
        if (!plugIn->menu())
            continue;
        for (QAction* service : plugIn->menu()->actions())
            items << plugIn->text() + QLatin1Char('/') + service->text();
    }
    QCOMPARE(items, menuItems);
    // A menu item runs its service alone, without a host.
    if (!menuItems.isEmpty()) {
        sample::takeLog();
        // Triggering the first service item runs that service's Execute with no host, and the log
        // shows no Init or Done call around it.
        menu.actions().first()->menu()->actions().first()->trigger();
        QCOMPARE(sample::filtered(sample::takeLog(), {"Init", "Execute", "Done"}),
                 QStringList{QStringLiteral("full Execute 14 layout nohost")});
    }
}

// A plug-in's name of megabytes is shown cut, in the menu and in the events that build other menus.
void TestKwPlugInManager::longNamesShownBounded()
{
    // Makes the sample report a name of 3,000,000 characters. The guard removes the variable even
    // when a check fails early.
    qputenv("ORVEX_SAMPLE_NAME_LENGTH", "3000000");
    const auto unset = qScopeGuard([] {
        qunsetenv("ORVEX_SAMPLE_NAME_LENGTH");
    });
    TKwPlugInManager manager;
    QMenu menu;
    const bool added = manager.AddPlugIn(sample::plugIn(QStringLiteral("full")));
    manager.AutoMenuInsert = true;
    manager.MenuItem = &menu;
    manager.VisibleTypes.set(std::size_t(PISK_Output));
    QString announced;
    manager.OnAddMenuItem = [&announced](TKwPlugInManager*, const QString& plugIn, const QString&, int, int) {
        announced = plugIn;
    };
    manager.BuildPlugInMenu();
    QVERIFY(added);
    // The plug-in keeps its full-length name; only what is shown is cut.
    QCOMPARE(manager.PlugIns(0)->PlugInName().size(), 3000000);
    QCOMPARE(menu.actions().size(), 1);
    const QString shown = menu.actions().first()->text();
    // The menu text is cut to the first 400 characters, followed by an ellipsis character, and
    // OnAddMenuItem receives that same cut text.
    QCOMPARE(shown, QString(400, QLatin1Char('N')) + QChar(0x2026));
    QCOMPARE(announced, shown);
}

QTEST_MAIN(TestKwPlugInManager)
#include "TestKwPlugInManager.moc"
