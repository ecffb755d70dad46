// A picture or a layout text chosen for a key that the layout's file could not hold, or that is no
// regular file, is refused when it is chosen, with a message that says why, and the key stays as it
// was: the editor never makes a layout that no program can open again.
#include "EditorTestSupport.h"
#include "editor/EditorActions.h"
#include "editor/KeyAppearanceCommands.h"
#include "layout/TBitmap.h"
#include "persistence/TClassSaveStream.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QTest>

#include <sys/stat.h>

namespace {

constexpr qint64 kMb = 1 << 20;

// A file of size bytes that begins with head; the rest is a hole, so a test needs no disk for it.
bool writeSparse(const QString& path, const QByteArray& head, qint64 size)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(head) == head.size() && f.resize(size);
}

// The file the user chooses, made as the row describes: "pipe", "folder", "sparse <MB>", "picture
// <MB>" (a real bitmap of about that size) or "text <MB>" (lines of text).
QString makeChoice(const EditorUnderTest& editor, const QString& what)
{
    const QString path = editor.path(QStringLiteral("chosen"));
    const QString kind = what.section(u' ', 0, 0);
    const qint64 mb = what.section(u' ', 1, 1).toLongLong();
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    if (kind == QLatin1String("folder"))
        return QDir(editor.dir.path()).mkdir(QStringLiteral("chosen")) ? path : QString();
    if (kind == QLatin1String("sparse"))
        return writeSparse(path, "BM", mb * kMb) ? path : QString();
    if (kind == QLatin1String("picture")) {
        const int side = int(std::sqrt(double(mb * kMb) / 3));
        QImage image(side, side, QImage::Format_RGB888);
        image.fill(Qt::darkGreen);
        return image.save(path, "BMP") ? path : QString();
    }
    QFile f(path);
    const QByteArray line = QByteArray(62, 'x') + "\r\n";
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    for (qint64 written = 0; written < mb * kMb; written += line.size()) {
        if (f.write(line) != line.size())
            return QString();
    }
    return f.flush() ? path : QString();
}

} // namespace

class TestKeyAppearanceCommands : public QObject
{
    Q_OBJECT

private slots:
    void refusedChoices_data()
    {
        QTest::addColumn<QString>("command"); // "picture": "Bild laden...", "layout": "Built-In-Taste (Layout)"
        QTest::addColumn<QString>("choice");
        QTest::addColumn<qint64>("caption"); // MB of caption on another key, to fill the layout
        QTest::addColumn<QString>("message");
        // clang-format off
        QTest::newRow("picture longer than any picture") << "picture" << "sparse 40" << qint64(0) << "ist mit 40 MB zu groß (höchstens 32 MB)";
        QTest::newRow("picture: named pipe")  << "picture" << "pipe"   << qint64(0) << "eine benannte Pipe";
        QTest::newRow("picture: folder")      << "picture" << "folder" << qint64(0) << "ein Ordner";
        QTest::newRow("picture fits alone, not in the layout") << "picture" << "picture 8" << qint64(50)
            << "Damit wäre das Layout 66 MB groß; eine Layoutdatei darf höchstens 64 MB haben.";
        QTest::newRow("layout longer than any layout") << "layout" << "sparse 200" << qint64(0) << "ist mit 200 MB zu groß (höchstens 64 MB)";
        QTest::newRow("layout: named pipe")   << "layout"  << "pipe"   << qint64(0) << "eine benannte Pipe";
        QTest::newRow("layout fits alone, not in the layout") << "layout" << "text 16" << qint64(50)
            << "eine Layoutdatei darf höchstens 64 MB haben.";
        // clang-format on
    }

    void refusedChoices()
    {
        QFETCH(QString, command);
        QFETCH(QString, choice);
        QFETCH(qint64, caption);
        QFETCH(QString, message);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), "a b");
        findKey(editor.lines(), "b")->Caption = AnsiString(std::size_t(caption * kMb), 'W');
        TLetterModel* key = findKey(editor.lines(), "a");
        key->InternalGlyphIndex = 4;
        form.SetActiveLetter(key);
        const QString chosen = makeChoice(editor, choice);
        QVERIFY(!chosen.isEmpty());
        editor.dialogs.openAnswers = {chosen};
        (command == "picture" ? form.Actions().OpenExternalPictureAction : form.Actions().GetBuiltInLayoutKeyAction)
            ->trigger();
        QCOMPARE(editor.dialogs.kinds(), QStringList({"open", "message"}));
        const QString text = editor.dialogs.calls.last().text;
        QVERIFY2(text.contains(message), qPrintable(text));
        if (command == "picture")
            QVERIFY2(text.startsWith("Bild konnte nicht geladen werden.\n<"), qPrintable(text));
        else
            QVERIFY2(text.contains("\"chosen\""), qPrintable(text));
        QCOMPARE(key->InternalGlyphIndex, 4);
        QCOMPARE(key->LetterValue, AnsiString("a"));
        QCOMPARE(key->LetterType, ltSimpleKey);
        QVERIFY(!form.Document().Modified());
    }

    // Just within the limit the picture is taken.
    void pictureThatFitsIsTaken()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), "a b");
        findKey(editor.lines(), "b")->Caption = AnsiString(std::size_t(40 * kMb), 'W');
        TLetterModel* key = findKey(editor.lines(), "a");
        form.SetActiveLetter(key);
        const QString chosen = makeChoice(editor, QStringLiteral("picture 8"));
        editor.dialogs.openAnswers = {chosen};
        form.Actions().OpenExternalPictureAction->trigger();
        QCOMPARE(editor.dialogs.kinds(), QStringList({"open"}));
        QVERIFY(key->LetterGlyph());
        QVERIFY(form.Document().Modified());
    }
};

QTEST_MAIN(TestKeyAppearanceCommands)
#include "TestKeyAppearanceCommands.moc"
