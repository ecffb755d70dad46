#include "platform/fake/DocumentOpenerFake.h"
#include "platform/fake/ProcessStarterFake.h"
#include "platform/posix/DocumentOpenerXdg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
    void fakeRecordsAndRefuses();

private:
    QTemporaryDir m_folder;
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
    QTest::newRow("executable")       << "tool.sh" << tool << QStringList();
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
