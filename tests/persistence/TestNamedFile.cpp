// Files named by a user or a caller: regular files (and links to them) are read, bounded by the
// caller's limit; a named pipe, a folder and a device are refused at once with a sentence that names
// the file, and opening never waits.
#include "FileBytes.h"
#include "persistence/NamedFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestNamedFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeBytes(m_dir.filePath("layout.vxl"), "0123456789"));
        QVERIFY(QFile::link("layout.vxl", m_dir.filePath("link.vxl")));
        QVERIFY(QFile::link("gone.vxl", m_dir.filePath("dangling.vxl")));
        QVERIFY(QDir(m_dir.path()).mkdir("folder.vxl"));
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("pipe.vxl")).constData(), 0600), 0);
        QVERIFY(QFile::link("pipe.vxl", m_dir.filePath("pipelink.vxl")));
    }

    void readAll_data()
    {
        QTest::addColumn<QString>("name"); // in the test's folder, or an absolute path
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QByteArray>("bytes"); // what is read when it is read
        QTest::addColumn<QString>("refusal");  // what the reason says when it is refused
        // clang-format off
        QTest::newRow("regular file")         << "layout.vxl"   << qint64(100) << QByteArray("0123456789") << "";
        QTest::newRow("just fits the limit")  << "layout.vxl"   << qint64(10)  << QByteArray("0123456789") << "";
        QTest::newRow("link to a file")       << "link.vxl"     << qint64(100) << QByteArray("0123456789") << "";
        QTest::newRow("over the limit")       << "layout.vxl"   << qint64(9)   << QByteArray() << "ist mit 1 MB zu groß (höchstens 1 MB)";
        QTest::newRow("missing")              << "missing.vxl"  << qint64(100) << QByteArray() << "kann nicht geöffnet werden: Datei oder Ordner gibt es nicht";
        QTest::newRow("link to nothing")      << "dangling.vxl" << qint64(100) << QByteArray() << "kann nicht geöffnet werden";
        QTest::newRow("folder")               << "folder.vxl"   << qint64(100) << QByteArray() << "ist keine gewöhnliche Datei, sondern ein Ordner";
        QTest::newRow("named pipe")           << "pipe.vxl"     << qint64(100) << QByteArray() << "ist keine gewöhnliche Datei, sondern eine benannte Pipe";
        QTest::newRow("link to a named pipe") << "pipelink.vxl" << qint64(100) << QByteArray() << "eine benannte Pipe";
        QTest::newRow("device without end")   << "/dev/zero"    << qint64(100) << QByteArray() << "ist keine gewöhnliche Datei, sondern ein Gerät";
        QTest::newRow("no name")              << ""             << qint64(100) << QByteArray() << "Es ist keine Datei angegeben.";
        // clang-format on
    }

    void readAll()
    {
        QFETCH(QString, name);
        QFETCH(qint64, limit);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        const QString path = name.isEmpty() || name.startsWith('/') ? name : m_dir.filePath(name);
        QByteArray data("untouched");
        QString error;
        const bool read = NamedFile::readAll(path, limit, data, &error);
        QCOMPARE(read, refusal.isEmpty());
        if (read) {
            QCOMPARE(data, bytes);
            return;
        }
        QCOMPARE(data, QByteArray("untouched"));
        QVERIFY2(error.contains(refusal), qPrintable(error));
        if (!path.isEmpty())
            QVERIFY2(error.contains('"' + path + '"'), qPrintable(error));
    }

    // Reading in parts, as the layout reader does: its beginning first, then the rest.
    void readsInParts()
    {
        NamedFile file(m_dir.filePath("layout.vxl"));
        QVERIFY(file.isOpen());
        QCOMPARE(file.size(), qint64(10));
        QByteArray data;
        QVERIFY(file.read(4, data));
        QCOMPARE(data, QByteArray("0123"));
        QVERIFY(file.read(100, data));
        QCOMPARE(data, QByteArray("0123456789"));
        QVERIFY(file.read(100, data));
        QCOMPARE(data, QByteArray("0123456789"));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestNamedFile)
#include "TestNamedFile.moc"
