// Replacing a file as a whole: what a successful save leaves, and every failure leaving the old file
// byte for byte with no temporary file beside it and a reason for the user.
#include "persistence/AtomicFile.h"

#include "FileBytes.h"
#include "FileSizeLimit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

const QByteArray kOld = QByteArrayLiteral("the old file's bytes\r\n");

mode_t modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class TestAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheContent_data()
    {
        QTest::addColumn<QByteArray>("old"); // empty: no file before
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("new file") << QByteArray() << QByteArray("new\r\n");
        QTest::newRow("shorter than before") << QByteArray(100000, 'x') << QByteArray("short");
        QTest::newRow("longer than before") << kOld << QByteArray(300000, 'y');
        QTest::newRow("emptied") << kOld << QByteArray();
    }

    void replacesTheContent()
    {
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.vxl");
        if (!old.isEmpty())
            QVERIFY(writeBytes(path, old));
        QString error;
        QVERIFY2(WriteFileAtomically(path, bytes, &error), qPrintable(error));
        QCOMPARE(readAll(path), bytes);
        QCOMPARE(namesIn(dir.path()), QStringList{"file.vxl"});
    }

    // The file keeps what the user set on it: its permissions, and a symbolic link stays a link to
    // the file that was saved.
    void keepsPermissionsAndLinks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("file.vxl");
        QVERIFY(writeBytes(path, kOld));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        QVERIFY(WriteFileAtomically(path, QByteArray("one")));
        QCOMPARE(modeOf(path), mode_t(0640));

        const QString link = dir.filePath("link.vxl");
        QVERIFY(QFile::link("file.vxl", link));
        QVERIFY(WriteFileAtomically(link, QByteArray("two")));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(path), QByteArray("two"));
        QCOMPARE(modeOf(path), mode_t(0640));
    }

    // A write that stops short, as on a full disk: with a file smaller than any write buffer the
    // failure shows only when the buffer is flushed, with a larger one at the last write.
    void shortWritesKeepTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("limit");
        QTest::newRow("small file, flushed at the end") << 3000 << 1024;
        QTest::newRow("large file, its last bytes") << 300000 << 200000;
    }

    void shortWritesKeepTheOldFile()
    {
        QFETCH(int, size);
        QFETCH(int, limit);
        QTemporaryDir dir;
        const QString path = dir.filePath("file.vxl");
        QVERIFY(writeBytes(path, kOld));
        // The child cannot hand its reason back: it tells by its exit code whether it had one.
        const int outcome = runUnderFileSizeLimit(rlim_t(limit), [&] {
            QString error;
            return WriteFileAtomically(path, QByteArray(size, 'n'), &error)
                   || !error.contains("größer, als das System erlaubt");
        });
        QCOMPARE(outcome, 1);
        QCOMPARE(readAll(path), kOld);
        QCOMPARE(namesIn(dir.path()), QStringList{"file.vxl"});
    }

    // Nothing but a regular file is replaced, and nothing is created where the folder is missing.
    void refusedTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder missing") << "missing/file.vxl"
                                        << "gibt es nicht";
        QTest::newRow("a folder in its place") << "folder"
                                               << "Ordner";
        QTest::newRow("a named pipe in its place") << "fifo"
                                                   << "keine gewöhnliche Datei";
        QTest::newRow("no name") << ""
                                 << "kein Dateiname";
    }

    void refusedTargets()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifo")).constData(), 0600), 0);
        const QStringList before = namesIn(dir.path());
        QString error;
        QVERIFY(!WriteFileAtomically(target.isEmpty() ? QString() : dir.filePath(target), kOld, &error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(namesIn(dir.path()), before);
        QVERIFY(!QFileInfo(dir.filePath("fifo")).isFile());
        QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "TestAtomicFile.moc"
