// Loading, binding and unloading the sample plug-in's variants, under AddressSanitizer: which
// variants are accepted as which version, which are refused, and what each of them saw.
#include "SampleLog.h"
#include "plugins/TKwPlugInInterface.h"

#include <QTest>

#include <sys/stat.h>

// Every test logs into the temporary folder, and init() drains the log so each test sees only its
// own calls.
class TestKwPlugInInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void load_data();
    void load();
    void onlyAbsolutePathsAreLoaded_data();
    void onlyAbsolutePathsAreLoaded();
    void unloadTellsThePlugInThenEveryService();
    void textsComeFromThePlugIn();
    void hostTextsWhenThePlugInLinksTheStringsItself();
    void theGuidesPlugInLoads();

private:
    // Holds the sample log and, for the path tests, the named pipe.
    QTemporaryDir m_dir;
};

void TestKwPlugInInterface::initTestCase()
{
    QVERIFY(m_dir.isValid());
    sample::useLogIn(m_dir);
}

void TestKwPlugInInterface::init()
{
    sample::takeLog();
}

void TestKwPlugInInterface::load_data()
{
    QTest::addColumn<QString>("variant");
    QTest::addColumn<int>("version"); // 0: refused
    QTest::addColumn<int>("services");
    QTest::addColumn<QStringList>("calls"); // what the plug-in saw, in order

    // Every variant first gets IsPlugIn with the host's ID. The expected calls are prefixed with
    // the variant's name below, as the sample logs them.
    const QString isPlugIn = QStringLiteral("IsPlugIn " ORVEX_HOST_ID);
    // clang-format off
    QTest::newRow("version 2")
        << "full" << 2 << 19 << QStringList{isPlugIn, "GetPlugInManagerVersion", "InitPlugIn KwOrvexPlugIns\\PluginsData"};
    // The version is known before GetPlugInManagerVersion is asked: v1 never gets that call and is
    // never initialised.
    QTest::newRow("version 1: no init, although it exports EXTP_InitPlugIn")
        << "v1" << 1 << 19 << QStringList{isPlugIn};
    QTest::newRow("version 2 without services")
        << "empty" << 2 << 0 << QStringList{isPlugIn, "GetPlugInManagerVersion", "InitPlugIn KwOrvexPlugIns\\PluginsData"};
    QTest::newRow("refuses the host")
        << "refuses" << 0 << 0 << QStringList{isPlugIn};
    // A plug-in that answers anything but 2 to GetPlugInManagerVersion is refused before
    // InitPlugIn, including one that answers 1 or 3.
    QTest::newRow("reports version 1 (with every name of version 1)")
        << "reports1" << 0 << 0 << QStringList{isPlugIn, "GetPlugInManagerVersion"};
    QTest::newRow("reports version 3")
        << "reports3" << 0 << 0 << QStringList{isPlugIn, "GetPlugInManagerVersion"};
    // A version-2 plug-in that lacks a required export is refused after its version is read and
    // before it is initialised.
    QTest::newRow("version 2 without EXTP_GetLastError")
        << "nolasterror" << 0 << 0 << QStringList{isPlugIn, "GetPlugInManagerVersion"};
    QTest::newRow("version 2 without EXTP_SetServiceInterface")
        << "nosetinterface" << 0 << 0 << QStringList{isPlugIn, "GetPlugInManagerVersion"};
    QTest::newRow("version 1 without EXTP_GetServiceOutput")
        << "v1nooutput" << 0 << 0 << QStringList{isPlugIn};
    // These are refused after InitPlugIn, and the check at the end proves they get no DonePlugIn.
    QTest::newRow("EXTP_InitPlugIn says no: no Done call")
        << "initfails" << 0 << 0 << QStringList{isPlugIn, "GetPlugInManagerVersion", "InitPlugIn KwOrvexPlugIns\\PluginsData"};
    QTest::newRow("absurd service count: no Done call")
        << "absurd" << 0 << 0 << QStringList{isPlugIn, "GetPlugInManagerVersion", "InitPlugIn KwOrvexPlugIns\\PluginsData"};
    // clang-format on
}

void TestKwPlugInInterface::load()
{
    QFETCH(QString, variant);
    QFETCH(int, version);
    QFETCH(int, services);
    QFETCH(QStringList, calls);

    // A manager interface that answers IKwPlugInManager as the keyboard's does.
    struct FakeManager
    {
        IKwPlugInManager iface;
    };
    // This table is static, so it outlives every plug-in object made here. QueryInterface hands
    // back the object itself for any GUID, AddRef and Release always answer 1, and the last entry
    // fills in the data key.
    static const IKwPlugInManagerVtbl vtbl = {
        [](IKwPlugInManager* self, const OrvexGuid*, void** object) -> HRESULT {
            *object = self;
            return ORVEX_S_OK;
        },
        [](IKwPlugInManager*) -> std::uint32_t {
            return 1;
        },
        [](IKwPlugInManager*) -> std::uint32_t {
            return 1;
        },
        [](IKwPlugInManager*, BSTR* result) {
            // 26 is the length of "KwOrvexPlugIns\\PluginsData", the key that the InitPlugIn
            // entries expect.
            SysReAllocStringLen(result, u"KwOrvexPlugIns\\PluginsData", 26);
        },
    };
    FakeManager manager{{&vtbl}};

    {
        TKwPlugInInterface plugIn(reinterpret_cast<IUnknown*>(&manager));
        // This is the ID that IsPlugIn receives.
        plugIn.HostId = QStringLiteral(ORVEX_HOST_ID);
        const bool loaded = plugIn.LoadFromFile(sample::plugIn(variant));
        QCOMPARE(loaded, version != 0);
        QCOMPARE(plugIn.IsLoaded(), loaded);
        QCOMPARE(plugIn.ManagerVersion, version);
        QCOMPARE(plugIn.ServiceCount(), services);
        // FileName is set only when loading succeeds.
        QCOMPARE(plugIn.FileName, loaded ? sample::plugIn(variant) : QString());
        // Only the three load-time calls are compared, each tagged with the variant's name.
        QCOMPARE(sample::filtered(sample::readLog(), {"IsPlugIn", "GetPlugInManagerVersion", "InitPlugIn"}), [&] {
            QStringList tagged;
            for (const QString& call : calls)
                tagged << variant + QLatin1Char(' ') + call;
            return tagged;
        }());
        // Drains the load-time calls, so that after holds only what the destructor caused.
        sample::takeLog();
    }
    // A refused plug-in hears nothing more; an accepted one is told it goes.
    const QStringList after = sample::filtered(sample::takeLog(), {"DonePlugIn", "Done "});
    if (version == 0)
        QVERIFY2(after.isEmpty(), qPrintable(after.join(QLatin1Char('\n'))));
    else
        QCOMPARE(after.size(), (version == 2 ? 1 : 0) + services);
}

void TestKwPlugInInterface::onlyAbsolutePathsAreLoaded_data()
{
    QTest::addColumn<QString>("fileName");
    // clang-format off
    QTest::newRow("bare name")         << "sample_full.so";
    QTest::newRow("relative path")     << "plugins/sample_full.so";
    QTest::newRow("dot slash")         << "./sample_full.so";
    QTest::newRow("empty")             << "";
    QTest::newRow("missing file")      << "/nonexistent/sample_full.so";
    // The file exists but is no library.
    QTest::newRow("not a library")     << ORVEX_SAMPLE_PLUGIN_DIR "/../../CMakeCache.txt";
    QTest::newRow("a folder")          << ORVEX_SAMPLE_PLUGIN_DIR;
    // Opening it to load it would wait for a writer for good.
    QTest::newRow("a named pipe")      << m_dir.filePath("pipe.so");
    // clang-format on
    QFile::remove(m_dir.filePath("pipe.so"));
    // Removing any earlier pipe first lets mkfifo succeed, which returns 0 when it does.
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("pipe.so")).constData(), 0600), 0);
}

void TestKwPlugInInterface::onlyAbsolutePathsAreLoaded()
{
    QFETCH(QString, fileName);
    // The current folder holds the samples: a relative name would find them.
    const QString old = QDir::currentPath();
    // The sample folder becomes the current folder, so a relative name would find the library. The
    // old folder is restored before any check, because a failing QVERIFY returns at once and later
    // tests would otherwise run in the sample folder.
    QDir::setCurrent(QStringLiteral(ORVEX_SAMPLE_PLUGIN_DIR));
    TKwPlugInInterface plugIn(nullptr);
    const bool loaded = plugIn.LoadFromFile(fileName);
    QDir::setCurrent(old);
    QVERIFY(!loaded);
    QVERIFY(!plugIn.IsLoaded());
    // A refused path leaves a non-empty error text, and no code of the sample ran.
    QVERIFY(!plugIn.ErrorString().isEmpty());
    QVERIFY(sample::readLog().isEmpty());
}

void TestKwPlugInInterface::unloadTellsThePlugInThenEveryService()
{
    TKwPlugInInterface plugIn(nullptr);
    QVERIFY(plugIn.LoadFromFile(sample::plugIn(QStringLiteral("full"))));
    sample::takeLog();
    plugIn.Unload();
    // Unloading calls DonePlugIn first and then Done for services 0 to 18 in order.
    QStringList expected{QStringLiteral("full DonePlugIn")};
    for (int i = 0; i < 19; ++i)
        expected << QStringLiteral("full Done %1").arg(i);
    QCOMPARE(sample::takeLog(), expected);
    QVERIFY(!plugIn.IsLoaded());
    QCOMPARE(plugIn.ServiceCount(), 0);
    // Unloading twice and asking an unloaded plug-in are harmless.
    plugIn.Unload();
    QCOMPARE(plugIn.PlugInName(), QString());
    QVERIFY(sample::readLog().isEmpty());
}

void TestKwPlugInInterface::textsComeFromThePlugIn()
{
    TKwPlugInInterface plugIn(nullptr);
    QVERIFY(plugIn.LoadFromFile(sample::plugIn(QStringLiteral("full"))));
    QCOMPARE(plugIn.PlugInName(), QStringLiteral("Orvex Beispiel full"));
    QCOMPARE(plugIn.PlugInProducer(), QStringLiteral("Orvex"));
    QCOMPARE(plugIn.PlugInVersion(), QStringLiteral("1.2.3"));
    QCOMPARE(plugIn.PlugInDescription(), QStringLiteral("Beispiel-Plug-in der Tests"));
    // The sample leaves the variable NULL: the empty text.
    QCOMPARE(plugIn.PlugInHelpFile(), QString());
    // Services are indexed from 0: service 9 is "Text" with ID 20, and service 18 has kind 8.
    QCOMPARE(plugIn.Services(9)->Name(), QStringLiteral("Text"));
    QCOMPARE(plugIn.Services(9)->Description(), QStringLiteral("Dienst 9"));
    QCOMPARE(plugIn.Services(9)->ID(), 20);
    QCOMPARE(plugIn.Services(18)->Kind(), 8);
    // Indexes outside 0 to 18, such as 19 and -1, give null.
    QCOMPARE(plugIn.Services(19), nullptr);
    QCOMPARE(plugIn.Services(-1), nullptr);
}

void TestKwPlugInInterface::hostTextsWhenThePlugInLinksTheStringsItself()
{
    // The same functions, reached through the library instead of the host: either side frees the other's.
    TKwPlugInInterface plugIn(nullptr);
    // This is the variant that links the string functions itself, and its texts must still read
    // correctly.
    QVERIFY(plugIn.LoadFromFile(sample::plugIn(QStringLiteral("linked"))));
    QCOMPARE(plugIn.PlugInName(), QStringLiteral("Orvex Beispiel linked"));
    QCOMPARE(plugIn.Services(0)->Name(), QStringLiteral("NachKlick"));
}

void TestKwPlugInInterface::theGuidesPlugInLoads()
{
    TKwPlugInInterface plugIn(nullptr);
    // On failure the error text becomes the message of the check.
    QVERIFY2(plugIn.LoadFromFile(sample::plugIn(QStringLiteral("guide"))), qPrintable(plugIn.ErrorString()));
    QCOMPARE(plugIn.ManagerVersion, 2);
    QCOMPARE(plugIn.PlugInName(), QStringLiteral("Uppercase"));
    QCOMPARE(plugIn.ServiceCount(), 1);
    QCOMPARE(plugIn.Services(0)->ID(), 20);
}

QTEST_GUILESS_MAIN(TestKwPlugInInterface)
#include "TestKwPlugInInterface.moc"
