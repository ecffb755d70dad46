// German throughout, whatever the user's locale variables say: Qt's system locale (the dates and sizes
// of its file dialog), its translated texts, the decimal comma of the default locale, and the German
// types of the file dialog shown in full. The user's variables stay as they were, for the programs
// started from ours. Each case runs in a child process of this test, started with the user's
// variables, that does what both programs' main() does first.
#include "common/ProgramLocale.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kAsProgram = "--as-program";
const char* const kVariables[] = {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LANG", "LANGUAGE"};

QString variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QStringLiteral("(unset)");
}

// What the program sees once it is up, one "name=value" a line.
int runAsProgram(int argc, char** argv)
{
    ProgramLocale::readGermanSystemLocale();
    QApplication app(argc, argv);
    ProgramLocale::installGermanTranslations();
    QStringList lines;
    for (const char* name : kVariables)
        lines << QString::fromLatin1(name) + u'=' + variable(name);
    const QLocale system = QLocale::system();
    lines << QStringLiteral("system=") + system.name();
    lines << QStringLiteral("date=")
                 + system.toString(QDateTime(QDate(2023, 12, 15), QTime(14, 2)), QLocale::ShortFormat);
    lines << QStringLiteral("size=") + system.formattedDataSize(6504);
    lines << QStringLiteral("number=") + QLocale().toString(1.5);
    lines << QStringLiteral("open=") + QCoreApplication::translate("QFileDialog", "&Open");

    // Qt's own file dialog, in its detail view, on a folder with a file of a long German type.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("layout.txt")));
    // The longest size Qt gives in bytes.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(999, 'x')) != 999)
        return 2;
    file.close();
    QFileDialog dialog(nullptr, QStringLiteral("Layout laden"), dir.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.resize(624, 412);
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!model || !view)
        return 3;
    QEventLoop loop;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &loop, [&loop] {
        // The dialog's own answer to the same signal comes first: it was connected first.
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    dialog.show();
    loop.exec();
    const QModelIndex entry = model->index(file.fileName());
    lines << QStringLiteral("size=") + entry.siblingAtColumn(1).data().toString();
    lines << QStringLiteral("type=") + entry.siblingAtColumn(2).data().toString();
    const auto* itemView = static_cast<const QAbstractItemView*>(view);
    for (int column : {1, 2})
        lines << QStringLiteral("column%1ShownInFull=%2")
                     .arg(column)
                     .arg(view->columnWidth(column) >= itemView->sizeHintForColumn(column));
    const int allColumns = view->header()->length();
    lines << QStringLiteral("dateInView=%1").arg(allColumns <= view->viewport()->width());
    std::fputs(qPrintable(lines.join(u'\n') + u'\n'), stdout);
    return 0;
}

} // namespace

class TestProgramLocale : public QObject
{
    Q_OBJECT

private slots:
    void germanWhateverTheUserSays_data()
    {
        QTest::addColumn<QStringList>("user"); // the locale variables set, "NAME=value"
        // clang-format off
        QTest::newRow("English everywhere") << QStringList{"LC_ALL=en_US.UTF-8", "LANG=en_US.UTF-8", "LANGUAGE=en"};
        QTest::newRow("C")                  << QStringList{"LANG=C"};
        QTest::newRow("nothing set")        << QStringList{};
        QTest::newRow("French dates")       << QStringList{"LANG=en_GB.UTF-8", "LC_TIME=fr_FR.UTF-8", "LC_NUMERIC=fr_FR.UTF-8"};
        // clang-format on
    }

    void germanWhateverTheUserSays()
    {
        QFETCH(QStringList, user);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : kVariables)
            environment.remove(QString::fromLatin1(name));
        for (const QString& setting : user)
            environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kAsProgram)});
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        const QStringList lines = QString::fromLocal8Bit(program.readAllStandardOutput()).split(u'\n');
        QStringList expected;
        for (const char* name : kVariables)
            expected << QString::fromLatin1(name) + u'=' + environment.value(QString::fromLatin1(name), "(unset)");
        expected << "system=de_DE"
                 << "date=15.12.23 14:02"
                 << "size=6,35 KiB"
                 << "number=1,5"
                 << "open=&Öffnen"
                 << "size=999 Bytes"
                 << "type=Einfaches Textdokument"
                 << "column1ShownInFull=1"
                 << "column2ShownInFull=1"
                 << "dateInView=1"
                 << "";
        QCOMPARE(lines, expected);
    }
};

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kAsProgram) == 0)
        return runAsProgram(argc, argv);
    QApplication app(argc, argv);
    TestProgramLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestProgramLocale.moc"
