#include "platform/fake/DocumentOpenerFake.h"
#include "platform/fake/ProcessStarterFake.h"
#include "platform/posix/DocumentOpenerXdg.h"
#include "platform/posix/ProcessStarterPosix.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes an executable file.
bool writeExecutable(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
    return file.setPermissions(file.permissions() | QFile::ExeOwner);
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The opener decides what is started for a target; the process starter's own tests cover how.
class TestDocumentOpener : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsTheRightProgram_data();
    void startsTheRightProgram();
    void refusesOptionLikeTargets_data();
    void refusesOptionLikeTargets();
    void reportsAFailedStart();
    void notAProgramIsOpenedAsADocument();
    void realDocumentsAndBareNames_data();
    void realDocumentsAndBareNames();
    void fakeRecordsAndRefuses();

private:
    QTemporaryDir m_folder;
    // Programs on PATH: "onpath", and an "xdg-open" that writes what it was asked to open to "opened".
    QString m_path;
};

void TestDocumentOpener::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QFile tool(m_folder.filePath(QStringLiteral("tool.sh")));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n");
    tool.close();
    QVERIFY(tool.setPermissions(tool.permissions() | QFile::ExeOwner));
    QFile text(m_folder.filePath(QStringLiteral("notes; rm -rf x.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("sub folder")));
    QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("bin")));
    m_path = m_folder.filePath(QStringLiteral("bin"));
    QVERIFY(writeExecutable(m_path + QStringLiteral("/onpath"), "#!/bin/sh\n"));
    QVERIFY(writeExecutable(m_path + QStringLiteral("/xdg-open"),
                            "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n"));
    // Only these, and the shell the scripts need: no real xdg-open may open anything.
    qputenv("PATH", QFile::encodeName(m_path + QStringLiteral(":/bin:/usr/bin")));
}

void TestDocumentOpener::startsTheRightProgram_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    const QString tool = m_folder.filePath(QStringLiteral("tool.sh"));
    const QString xdgOpen = QStringLiteral("xdg-open");
    // clang-format off
    QTest::newRow("url")              << "https://example.org/a b?x=$(y)" << xdgOpen
                                      << QStringList("https://example.org/a b?x=$(y)");
    QTest::newRow("document")         << "notes; rm -rf x.txt" << xdgOpen << QStringList("notes; rm -rf x.txt");
    QTest::newRow("missing document") << "gone.txt" << xdgOpen << QStringList("gone.txt");
    QTest::newRow("folder")           << "sub folder" << xdgOpen << QStringList("sub folder");
    QTest::newRow("bare name on PATH") << "onpath" << m_path + "/onpath" << QStringList();
    // A bare name is never a program of the working folder: only a path names one.
    QTest::newRow("bare name of a program in the folder") << "tool.sh" << xdgOpen << QStringList("tool.sh");
    QTest::newRow("relative path to a program") << "./tool.sh" << tool << QStringList();
    QTest::newRow("executable path")  << tool << tool << QStringList();
    // clang-format on
}

void TestDocumentOpener::startsTheRightProgram()
{
    QFETCH(QString, target);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);

    ProcessStarterFake starter;
    DocumentOpenerXdg opener(starter);
    QVERIFY(opener.open(target, m_folder.path()).ok());
    QCOMPARE(starter.starts().size(), std::size_t(1));
    QCOMPARE(starter.starts().front().program, program);
    QCOMPARE(starter.starts().front().arguments, arguments);
    QCOMPARE(starter.starts().front().workingFolder, m_folder.path());
}

void TestDocumentOpener::refusesOptionLikeTargets_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("short option") << "-h";
    QTest::newRow("long option") << "--version";
    QTest::newRow("dash only") << "-";
    QTest::newRow("empty") << "";
}

void TestDocumentOpener::refusesOptionLikeTargets()
{
    QFETCH(QString, target);
    ProcessStarterFake starter;
    DocumentOpenerXdg opener(starter);
    const PlatformResult result = opener.open(target, m_folder.path());
    QCOMPARE(result.status, PlatformResult::Status::Failed);
    QVERIFY(!result.message.isEmpty());
    QVERIFY(starter.starts().empty());

    DocumentOpenerFake fake;
    QCOMPARE(fake.open(target, m_folder.path()).status, PlatformResult::Status::Failed);
    QVERIFY(fake.log().isEmpty());
}

void TestDocumentOpener::reportsAFailedStart()
{
    ProcessStarterFake starter;
    starter.setStartResult(PlatformResult::failed(QStringLiteral("no executable program xdg-open")));
    DocumentOpenerXdg opener(starter);
    const PlatformResult result = opener.open(QStringLiteral("a.txt"), m_folder.path());
    QCOMPARE(result.status, PlatformResult::Status::Failed);
    QCOMPARE(result.message, QStringLiteral("no executable program xdg-open"));
}

// A file with the execute bit that the system cannot run (a document on a vfat stick) goes to xdg-open.
void TestDocumentOpener::notAProgramIsOpenedAsADocument()
{
    ProcessStarterFake starter;
    starter.setStartResult(PlatformResult::notSupported(QStringLiteral("Exec format error")));
    DocumentOpenerXdg opener(starter);
    const QString tool = m_folder.filePath(QStringLiteral("tool.sh"));
    (void)opener.open(tool, m_folder.path());
    QCOMPARE(starter.starts().size(), std::size_t(2));
    QCOMPARE(starter.starts()[0].program, tool);
    QCOMPARE(starter.starts()[1].program, QStringLiteral("xdg-open"));
    QCOMPARE(starter.starts()[1].arguments, QStringList(tool));
}

// With the real starter: what reaches xdg-open (a script of the test's), and that no program of the
// current folder runs for a bare name (it would write "ran").
void TestDocumentOpener::realDocumentsAndBareNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("bare");
    // clang-format off
    QTest::newRow("document with the execute bit") << "brief.pdf" << QByteArray("%PDF-1.4\n%\xe2\xe3\n") << false;
    QTest::newRow("text with the execute bit")     << "notiz.txt" << QByteArray("Einkaufen\n")            << false;
    QTest::newRow("bare name of a program here")   << "cprobe"    << QByteArray("#!/bin/sh\ntouch ran\n")  << true;
    // clang-format on
}

void TestDocumentOpener::realDocumentsAndBareNames()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, bare);
    QTemporaryDir here;
    QVERIFY(here.isValid());
    QVERIFY(writeExecutable(here.filePath(name), content));
    const QString opened = m_path + QStringLiteral("/opened");
    QFile::remove(opened);
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(here.path()));
    ProcessStarterPosix starter;
    DocumentOpenerXdg opener(starter);
    const QString target = bare ? name : here.filePath(name);
    const PlatformResult result = opener.open(target, {});
    QVERIFY(QDir::setCurrent(before));
    QVERIFY2(result.ok(), qPrintable(result.message));
    QTRY_COMPARE(contentOf(opened), QFile::encodeName(target));
    QVERIFY(!QFile::exists(here.filePath(QStringLiteral("ran"))));
}

void TestDocumentOpener::fakeRecordsAndRefuses()
{
    DocumentOpenerFake fake;
    QVERIFY(fake.open(QStringLiteral("a b.txt"), QStringLiteral("/tmp")).ok());
    fake.setResult(PlatformResult::failed(QStringLiteral("no handler")));
    QCOMPARE(fake.open(QStringLiteral("https://example.org"), {}).status, PlatformResult::Status::Failed);
    QCOMPARE(fake.log(), QStringList({"open a b.txt in /tmp", "open https://example.org in "}));
}

QTEST_GUILESS_MAIN(TestDocumentOpener)
#include "TestDocumentOpener.moc"
