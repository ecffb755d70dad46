// Where a program finds the data it ships: in an installed tree (the data folder the install puts next to
// the program's folder) before the build's place beside the program, and, when the file is nowhere, the
// place a message should name: the installed one in an installed tree, the one beside the program in a build.
#include "platform/ShippedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestShippedFiles : public QObject
{
    Q_OBJECT

private slots:
    void dataPath_data()
    {
        QTest::addColumn<bool>("installedFolder"); // the installed data folder exists
        QTest::addColumn<bool>("installedFile");   // the file is in it
        QTest::addColumn<bool>("besideFile");      // the file is beside the program
        QTest::addColumn<QString>("expected");     // "installed" or "beside"
        // clang-format off
        QTest::newRow("installed tree")                 << true  << true  << false << "installed";
        QTest::newRow("build tree")                     << false << false << true  << "beside";
        QTest::newRow("both: the installed first")      << true  << true  << true  << "installed";
        QTest::newRow("installed folder without it")    << true  << false << true  << "beside";
        QTest::newRow("missing in an installed tree")   << true  << false << false << "installed";
        QTest::newRow("missing in a build tree")        << false << false << false << "beside";
        // clang-format on
    }

    void dataPath()
    {
        QFETCH(bool, installedFolder);
        QFETCH(bool, installedFile);
        QFETCH(bool, besideFile);
        QFETCH(QString, expected);
        QTemporaryDir prefix;
        const QDir bin(prefix.filePath("bin"));
        QVERIFY(QDir().mkpath(bin.path()));
        const QString data = QDir::cleanPath(bin.filePath(ORVEX_DATA_DIR_FROM_BINDIR));
        if (installedFolder)
            QVERIFY(QDir().mkpath(data));
        const auto touch = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly);
        };
        if (installedFile)
            QVERIFY(touch(data + "/oxstartupinfo.html"));
        if (besideFile)
            QVERIFY(touch(bin.filePath("oxstartupinfo.html")));

        const QString path = ShippedFiles::dataPath(bin.path(), "oxstartupinfo.html");
        QCOMPARE(path, expected == "installed" ? data + "/oxstartupinfo.html" : bin.filePath("oxstartupinfo.html"));
    }

    // A folder of data (the characters) is found as a file is.
    void dataFolder()
    {
        QTemporaryDir prefix;
        const QDir bin(prefix.filePath("bin"));
        const QString characters = QDir::cleanPath(bin.filePath(ORVEX_DATA_DIR_FROM_BINDIR "/characters"));
        QVERIFY(QDir().mkpath(bin.path()));
        QVERIFY(QDir().mkpath(characters));
        QCOMPARE(ShippedFiles::dataPath(bin.path(), "characters"), characters);
    }
};

QTEST_GUILESS_MAIN(TestShippedFiles)
#include "TestShippedFiles.moc"
