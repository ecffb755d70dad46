// Every writer of a settings file, when it cannot write its file: a write that stops short (as on a
// full disk) and a file that cannot be read (so that its other lines would be lost) both fail with a
// reason that names the file, leave the file as it was and leave nothing beside it.
#include "automation/AutomationRegistration.h"
#include "editor/EditorSettings.h"
#include "keyboard/KeyboardOptions.h"
#include "plugins/PlugInListSettings.h"

#include "FileBytes.h"
#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <functional>
#include <sys/stat.h>

using vexedit::EditorSettings;

namespace {

struct Writer
{
    std::function<QString()> file;
    std::function<bool(QString* error)> write;
};

Writer writer(const QString& name)
{
    if (name == QLatin1String("keyboard"))
        return {&KeyboardOptions::userFile, [](QString* error) {
                    return KeyboardOptions::writeShowStartUpInfo(false, error);
                }};
    if (name == QLatin1String("editor"))
        return {&EditorSettings::userFile, [](QString* error) {
                    return EditorSettings().write(EditorSettings::userFile(), error);
                }};
    if (name == QLatin1String("plug-ins"))
        return {[] {
                    return PlugInListSettings::UserFile(QStringLiteral("KwOrvexPlugIns"));
                },
                [](QString* error) {
                    return PlugInListSettings::Write(
                        QStringLiteral("KwOrvexPlugIns"), {QStringLiteral("/opt/orvex/ein modul.so")}, false, error);
                }};
    return {&AutomationRegistration::serviceFilePath, [](QString* error) {
                return AutomationRegistration::registerServer(QByteArrayLiteral("/usr/local/bin/vexpad"), error);
            }};
}

bool writeInFolder(const QString& path, const QByteArray& bytes)
{
    return QDir().mkpath(QFileInfo(path).absolutePath()) && writeBytes(path, bytes);
}

} // namespace

class TestSettingsWriters : public QObject
{
    Q_OBJECT

private slots:
    void writers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("old"); // shorter than anything the writer writes
        QTest::newRow("keyboard's start-up flag") << "keyboard" << QByteArray("; mine\n[Options]\nLeft=5\n");
        QTest::newRow("editor's settings") << "editor" << QByteArray("; mine\n[KeyInspector]\n");
        QTest::newRow("plug-in list") << "plug-ins" << QByteArray("; mine\n[Plugins]\n");
        QTest::newRow("bus activation file") << "activation" << QByteArray("[D-BUS Service]\n");
    }

    void cleanup()
    {
        for (const char* name : {"keyboard", "editor", "plug-ins", "activation"})
            QFile::remove(writer(QString::fromLatin1(name)).file());
    }

    // The file would grow past what the system lets it have: the last write fails.
    void shortWriteKeepsTheFile_data()
    {
        writers_data();
    }

    void shortWriteKeepsTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, old);
        const Writer w = writer(name);
        const QString path = w.file();
        QVERIFY(writeInFolder(path, old));
        const QStringList before = namesIn(QFileInfo(path).absolutePath());
        // The child tells by its exit code that it failed with the reason expected.
        const int outcome = runUnderFileSizeLimit(rlim_t(old.size()), [&] {
            QString error;
            return w.write(&error) || !error.contains(path) || !error.contains("größer, als das System erlaubt");
        });
        QCOMPARE(outcome, 1);
        QCOMPARE(readAll(path), old);
        QCOMPARE(namesIn(QFileInfo(path).absolutePath()), before);
        // Without the limit the same writer succeeds.
        QString error;
        QVERIFY2(w.write(&error), qPrintable(error));
        QVERIFY(readAll(path).size() > old.size());
    }

    // A named pipe where the file should be: never waited on, never replaced.
    void fileThatIsNoRegularFileStays_data()
    {
        writers_data();
    }

    void fileThatIsNoRegularFileStays()
    {
        QFETCH(QString, name);
        const Writer w = writer(name);
        const QString path = w.file();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const QStringList before = namesIn(QFileInfo(path).absolutePath());
        QString error;
        QVERIFY(!w.write(&error));
        QVERIFY2(error.contains(path), qPrintable(error));
        QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
        QCOMPARE(namesIn(QFileInfo(path).absolutePath()), before);
    }
};

QTEST_MAIN(TestSettingsWriters)
#include "TestSettingsWriters.moc"
