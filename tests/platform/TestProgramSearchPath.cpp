/*
 * Puts one executable copy of the same program in three places: a temporary "bin" folder, a "work"
 * folder made current for each test, and "work/tools" below it. The folders rows check that
 * ProgramSearchFolders keeps only PATH's absolute entries, in first-seen order and without
 * repeats. The find rows set PATH, call FindProgramOnPath, and accept only the copy in "bin" or an
 * empty string. initTestCase builds the tree once; init and cleanup save and restore PATH and the
 * current folder around every row.
 */
#include "platform/posix/ProgramSearchPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A bare program name is looked up in PATH's absolute folders only: never in the current folder, which
// an empty entry, "." or a relative entry would name.
class TestProgramSearchPath : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void folders_data();
    void folders();
    void find_data();
    void find();

private:
    // Owns the temporary tree, which is deleted together with the test object.
    QTemporaryDir m_root;
    QString m_onPath;
    QString m_current;
    QByteArray m_savedPath;
    QString m_savedCurrent;
};

namespace {

const QString Program = QStringLiteral("orvex-search-probe");

// Writes the 10-byte line "#!/bin/sh\n" and treats a short write as failure. It then adds
// owner-execute, so a search that checks executability can accept the file.
bool writeProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n") != 10)
        return false;
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

} // namespace

void TestProgramSearchPath::initTestCase()
{
    QVERIFY(m_root.isValid());
    // The same program in an absolute folder of PATH, in the current folder and in a folder below it.
    m_onPath = m_root.filePath(QStringLiteral("bin"));
    m_current = m_root.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(m_onPath));
    QVERIFY(QDir().mkpath(m_current + QStringLiteral("/tools")));
    QVERIFY(writeProgram(m_onPath + QLatin1Char('/') + Program));
    QVERIFY(writeProgram(m_current + QLatin1Char('/') + Program));
    QVERIFY(writeProgram(m_current + QStringLiteral("/tools/") + Program));
}

void TestProgramSearchPath::init()
{
    m_savedPath = qgetenv("PATH");
    m_savedCurrent = QDir::currentPath();
    // With "work" current, "." and the relative entry "tools" both name folders that really hold
    // the program. A search that followed them would return another path and fail the compare.
    QVERIFY(QDir::setCurrent(m_current));
}

void TestProgramSearchPath::cleanup()
{
    qputenv("PATH", m_savedPath);
    // Runs even after a failed row, so no row inherits another row's PATH or current folder.
    QDir::setCurrent(m_savedCurrent);
}

void TestProgramSearchPath::folders_data()
{
    QTest::addColumn<QString>("pathVariable");
    QTest::addColumn<QStringList>("folders");

    // clang-format off
    QTest::newRow("absolute folders, in order")   << "/usr/local/bin:/usr/bin:/bin" << QStringList{"/usr/local/bin", "/usr/bin", "/bin"};
    // Splits into "", "", "/usr/bin", "", "/bin", ""; every empty piece is dropped.
    QTest::newRow("empty entries")                << "::/usr/bin::/bin:"            << QStringList{"/usr/bin", "/bin"};
    QTest::newRow("dot")                          << ".:/usr/bin:."                 << QStringList{"/usr/bin"};
    QTest::newRow("relative entries")             << "bin:./tools:../x:/usr/bin"    << QStringList{"/usr/bin"};
    QTest::newRow("tilde is no home folder")      << "~/bin:/usr/bin"               << QStringList{"/usr/bin"};
    // The second "/bin" and second "/usr/bin" are dropped; each folder keeps the position where it
    // first appeared.
    QTest::newRow("duplicates once, first place") << "/bin:/usr/bin:/bin:/usr/bin"  << QStringList{"/bin", "/usr/bin"};
    QTest::newRow("nothing absolute")             << ".::bin"                       << QStringList{};
    QTest::newRow("empty PATH")                   << ""                             << QStringList{};
    // clang-format on
}

void TestProgramSearchPath::folders()
{
    QFETCH(QString, pathVariable);
    QFETCH(QStringList, folders);
    QCOMPARE(ProgramSearchFolders(pathVariable), folders);
}

void TestProgramSearchPath::find_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("pathVariable");
    QTest::addColumn<bool>("found");

    // Data rows are built after initTestCase, so m_onPath already names the created "bin" folder.
    const QString onPath = m_onPath;
    // clang-format off
    QTest::newRow("in an absolute folder")          << Program << onPath                        << true;
    QTest::newRow("dot before it")                  << Program << (".:" + onPath)               << true;
    QTest::newRow("empty entry before it")          << Program << (":" + onPath)                << true;
    QTest::newRow("relative folder before it")      << Program << ("tools:" + onPath)           << true;
    QTest::newRow("only dot")                       << Program << "."                           << false;
    QTest::newRow("only empty entries")             << Program << "::"                          << false;
    QTest::newRow("only a relative folder")         << Program << "tools"                       << false;
    QTest::newRow("not there")                      << "orvex-no-such-program" << onPath        << false;
    // The slash makes this a path, not a bare name. Resolving it against the current folder would
    // find work's copy, so an empty result is expected.
    QTest::newRow("a path is no bare name")         << ("./" + Program) << (".:" + onPath)      << false;
    QTest::newRow("empty name")                     << "" << onPath                             << false;
    // clang-format on
}

void TestProgramSearchPath::find()
{
    QFETCH(QString, program);
    QFETCH(QString, pathVariable);
    QFETCH(bool, found);

    // The environment holds bytes, so the QString is converted with the file-name encoding.
    qputenv("PATH", QFile::encodeName(pathVariable));
    const QString path = FindProgramOnPath(program);
    // Found means the one in PATH's absolute folder, never the current folder's or one below it.
    QCOMPARE(path, found ? m_onPath + QLatin1Char('/') + Program : QString());
}

QTEST_GUILESS_MAIN(TestProgramSearchPath)
#include "TestProgramSearchPath.moc"
