// The settings files of both programs: values read as Qt's INI reader reads them (so files written
// before keep their meaning), names in any letter case, values set in place with every other line
// kept, values written so that both readers get them back, and the two number forms.
#include "persistence/IniFile.h"

#include "FileBytes.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// What QSettings reads for a value, in the form IniFile gives it.
std::optional<QString> qtValue(const QString& path, const QString& section, const QString& key)
{
    QSettings settings(path, QSettings::IniFormat);
    const QVariant v = settings.value(section + u'/' + key);
    // An absent key gives an invalid QVariant; mapping it to nullopt lets rows such as missing
    // value or commented out compare equal to IniFile's empty optional.
    if (!v.isValid())
        return std::nullopt;
    // QSettings hands back a QStringList for an unquoted value with commas, so its items are
    // joined with comma and blank to compare with the single string IniFile gives.
    return v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", ")) : v.toString();
}

QString shown(const std::optional<QString>& value)
{
    // Quotes a present value and writes (none) for an absent one, so a failure message can tell an
    // empty value from a missing one.
    return value ? u'"' + *value + u'"' : QStringLiteral("(none)");
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void readsAsQtReads_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key"); // in section [S]
        // clang-format off
        QTest::newRow("plain")                   << QByteArray("[S]\nk=value\n")                 << "k";
        QTest::newRow("blanks around")           << QByteArray("[S]\n  k  =  a b  \n")          << "k";
        QTest::newRow("comment after the value") << QByteArray("[S]\nk=v1 ; note\n")             << "k";
        QTest::newRow("semicolon in quotes")     << QByteArray("[S]\nk=\"q;v\" x\n")            << "k";
        QTest::newRow("quoted blanks")           << QByteArray("[S]\nk=\" lead \"\n")            << "k";
        QTest::newRow("escapes")                 << QByteArray("[S]\nk=a\\tb\\nc\\\"d\\\\e\n")  << "k";
        QTest::newRow("hex and unknown escapes") << QByteArray("[S]\nk=\\x41\\u00e4\\x\n")       << "k";
        QTest::newRow("octal escape")            << QByteArray("[S]\nk=\\101b\n")                << "k";
        // A backslash at the end of a line joins it with the next; the following row reads z from
        // the same text to show that the line after the join is still parsed as its own entry.
        QTest::newRow("continued line")          << QByteArray("[S]\nk=one\\\n two\nz=1\n")      << "k";
        QTest::newRow("after a continued line")  << QByteArray("[S]\nk=one\\\n two\nz=1\n")      << "z";
        QTest::newRow("unquoted list")           << QByteArray("[S]\nk=/a , b.wav,c\n")          << "k";
        QTest::newRow("quoted items")            << QByteArray("[S]\nk=\" a\",\"b \"\n")         << "k";
        QTest::newRow("commas in quotes")        << QByteArray("[S]\nk=\"/opt/a,b.so\"\n")      << "k";
        QTest::newRow("doubled at sign")         << QByteArray("[S]\nk=@@x\n")                   << "k";
        // @Invalid() is read by Qt as no value at all, so IniFile must also report none here
        // rather than the literal text; the rows around it cover the other @ forms.
        QTest::newRow("no value")                << QByteArray("[S]\nk=@Invalid()\n")           << "k";
        QTest::newRow("byte array")              << QByteArray("[S]\nk=@ByteArray(raw)\n")      << "k";
        QTest::newRow("UTF-8")                   << QByteArray("[S]\nk=/home/j\xC3\xB6rg/\xE2\x82\xAC.so\n") << "k";
        QTest::newRow("CR LF")                   << QByteArray("[S]\r\nk=v\r\nz=2\r\n")          << "k";
        // Duplicates: the last assignment wins, and a section opened a second time adds to the
        // same section, while the k in [T] stays apart.
        QTest::newRow("set twice: the last")     << QByteArray("[S]\nk=1\nk=2\n")                << "k";
        QTest::newRow("section twice")           << QByteArray("[S]\nk=1\n[T]\nk=3\n[S]\nz=2\n") << "k";
        QTest::newRow("empty value")             << QByteArray("[S]\nk=\n")                      << "k";
        QTest::newRow("equals in the value")     << QByteArray("[S]\nk=a=b=c\n")                 << "k";
        // An unclosed quote: whatever Qt makes of the rest of the file, IniFile has to make the
        // same.
        QTest::newRow("quote open to the end")   << QByteArray("[S]\nk=\"open\nz=7\n")           << "k";
        QTest::newRow("byte order mark")         << QByteArray("\xEF\xBB\xBF[S]\nk=v\n")         << "k";
        QTest::newRow("missing value")           << QByteArray("[S]\nother=1\n")                 << "k";
        QTest::newRow("in another section")      << QByteArray("[T]\nk=1\n")                     << "k";
        QTest::newRow("commented out")           << QByteArray("[S]\n;k=1\n")                    << "k";
        // A line without an equals sign does not end the parse, and later keys of the section are
        // still read.
        QTest::newRow("after a broken line")     << QByteArray("[S]\njunk line\nk=5\n")          << "k";
        // clang-format on
    }

    void readsAsQtReads()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        QVERIFY(writeBytes(path, text));
        IniFile ini;
        QVERIFY(ini.load(path));
        // No row states an expected value of its own; Qt's reader is the reference for each row,
        // and IniFile must agree with it, including on absence.
        const std::optional<QString> ours = ini.value("S", key);
        const std::optional<QString> qt = qtValue(path, "S", key);
        // The message prints both sides in the form shown gives, so a mismatch shows at once which
        // reader found nothing.
        QVERIFY2(ours == qt, qPrintable(shown(ours) + " / Qt: " + shown(qt)));
    }

    // Section and value names in any letter case, as the registry finds them.
    void namesInAnyLetterCase()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        // The section appears twice in different case and the key left twice in different case;
        // lookups fold case, so both blocks form one section and the later left=6 overrides
        // LEFT=5.
        QVERIFY(writeBytes(path, "[options]\nLEFT=5\n[OPTIONS]\nTop=3\nleft=6\n"));
        IniFile ini;
        QVERIFY(ini.load(path));
        QVERIFY(ini.hasSection("Options"));
        QVERIFY(!ini.hasSection("Other"));
        QCOMPARE(ini.value("Options", "Left"), std::optional<QString>("6"));
        QCOMPARE(ini.value("oPTIONS", "top"), std::optional<QString>("3"));
        // Each name is listed once, in the spelling and position of its first appearance: LEFT
        // from the first block, then Top, with the later left not added again.
        QCOMPARE(ini.keys("Options"), QStringList({"LEFT", "Top"}));
        // Names that differ only in case are not counted as unreadable.
        QVERIFY(ini.unreadableLines().isEmpty());
    }

    void unreadableLinesAreNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        QVERIFY(writeBytes(path, "[Options]\njunk line\n=4\nLeft=5\n[Broken\nx=1\n"));
        IniFile ini;
        QVERIFY(ini.load(path));
        QCOMPARE(ini.unreadableLines(), QList<int>({2, 3, 5}));
        QCOMPARE(ini.value("Options", "Left"), std::optional<QString>("5"));
        // A header missing its bracket is still counted as unreadable yet opens the section
        // Broken, so x=1 is found there.
        QCOMPARE(ini.value("Broken", "x"), std::optional<QString>("1"));
    }

    // Setting a value changes its own line and nothing else.
    void setValue_data()
    {
        // Each row gives the whole file before and after; in the first row the found line is
        // rewritten in the caller's spelling (left becomes Left), while comments and other lines
        // stay byte for byte.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // clang-format off
        QTest::newRow("in place, comments kept")
            << QByteArray("; mine\n[Options]\n; left edge\nleft=5\nTop=3\n") << "Options" << "Left" << "7"
            << QByteArray("; mine\n[Options]\n; left edge\nLeft=7\nTop=3\n");
        // A new key goes right after the section's last value line, ahead of the blank line and
        // the comment that lead into the next section.
        QTest::newRow("new value after the section's last one")
            << QByteArray("[Options]\nLeft=5\n\n; next\n[Other]\nx=1\n") << "Options" << "Top" << "3"
            << QByteArray("[Options]\nLeft=5\nTop=3\n\n; next\n[Other]\nx=1\n");
        // The existing section is matched despite its case and keeps its own spelling.
        QTest::newRow("section in lower case")
            << QByteArray("[options]\nLeft=5\n") << "Options" << "ShowStartUpInfo" << "false"
            << QByteArray("[options]\nLeft=5\nShowStartUpInfo=false\n");
        QTest::newRow("section without values")
            << QByteArray("[Options]\n[Other]\nx=1\n") << "Options" << "Left" << "1"
            << QByteArray("[Options]\nLeft=1\n[Other]\nx=1\n");
        // The file lacks a final newline, so one is added, then a blank line separates the new
        // section.
        QTest::newRow("new section after a last line without its end")
            << QByteArray("[Other]\nx=1") << "Options" << "Left" << "1"
            << QByteArray("[Other]\nx=1\n\n[Options]\nLeft=1\n");
        // An empty file gets the section and value with no blank line in front.
        QTest::newRow("empty file")
            << QByteArray() << "Options" << "Left" << "1"
            << QByteArray("[Options]\nLeft=1\n");
        // The changed line keeps the file's CR LF ending.
        QTest::newRow("CR LF kept")
            << QByteArray("[Options]\r\nLeft=5\r\n") << "Options" << "Left" << "7"
            << QByteArray("[Options]\r\nLeft=7\r\n");
        // Both physical lines of the continued value are replaced by a single line.
        QTest::newRow("continued value replaced whole")
            << QByteArray("[A]\nk=one\\\n two\nz=1\n") << "A" << "k" << "x"
            << QByteArray("[A]\nk=x\nz=1\n");
        // Of two k lines only the last one counts, so that one is rewritten, in the spelling K
        // passed by the caller.
        QTest::newRow("the value that counts of two")
            << QByteArray("[A]\nk=1\nk=2\n") << "A" << "K" << "3"
            << QByteArray("[A]\nk=1\nK=3\n");
        // A bare comma would make Qt read a list and a semicolon would start a comment, so the
        // value is written in quotes.
        QTest::newRow("commas and semicolons quoted")
            << QByteArray("[Plugins]\n") << "Plugins" << "Plugin0" << "/opt/a,b;c.so"
            << QByteArray("[Plugins]\nPlugin0=\"/opt/a,b;c.so\"\n");
        // clang-format on
    }

    void setValue()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.ini");
        QVERIFY(writeBytes(path, before));
        IniFile ini;
        QVERIFY(ini.load(path));
        ini.setValue(section, key, value);
        QCOMPARE(ini.text(), after);
        // Reading back through value checks that the parsed state agrees with the rewritten text.
        QCOMPARE(ini.value(section, key), std::optional<QString>(value));
    }

    // What is written reads back the same, here and in Qt's reader.
    void writtenValuesReadBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks around") << " lead and trail ";
        QTest::newRow("comma") << "/opt/a,b/c.so";
        QTest::newRow("semicolon and equals") << "x;y=z";
        QTest::newRow("quote and backslash") << "q\"\\";
        QTest::newRow("umlauts and euro") << "/opt/Größe €.so";
        QTest::newRow("at sign first") << "@Invalid()";
        // Two literals are joined so that the \x01 escape ends before the digit 1 that follows it.
        QTest::newRow("control characters") << "tab\tnew\nline\x01"
                                               "1";
        QTest::newRow("hash first") << "#hash";
    }

    void writtenValuesReadBack()
    {
        QFETCH(QString, value);
        QTemporaryDir dir;
        // The folder sub does not exist: load of a missing path succeeds as an empty file, and
        // save has to succeed all the same.
        const QString path = dir.filePath("sub/settings.ini");
        IniFile ini;
        QVERIFY(ini.load(path));
        ini.setValue("S", "k", value);
        QString error;
        QVERIFY2(ini.save(path, &error), qPrintable(error));
        IniFile back;
        QVERIFY(back.load(path));
        QCOMPARE(back.value("S", "k"), std::optional<QString>(value));
        // The same file must give the exact value to QSettings too, so the quoting and escaping
        // IniFile writes is one both readers undo.
        QCOMPARE(qtValue(path, "S", "k"), std::optional<QString>(value));
    }

    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("integer"); // empty: none
        QTest::addColumn<QString>("boolean"); // "1", "0" or empty: none
        QTest::newRow("zero") << "0"
                              << "0"
                              << "0";
        QTest::newRow("one") << "1"
                             << "1"
                             << "1";
        // toBoolean takes any integer other than 0 as true, so -7 gives 1.
        QTest::newRow("any other number") << "-7"
                                          << "-7"
                                          << "1";
        // Blanks around the text are ignored by both conversions.
        QTest::newRow("blanks around") << " 12 "
                                       << "12"
                                       << "1";
        // true and false are accepted by toBoolean in any letter case, but toInteger refuses them.
        QTest::newRow("true in any case") << "TRUE"
                                          << ""
                                          << "1";
        QTest::newRow("false") << "false"
                               << ""
                               << "0";
        QTest::newRow("a word") << "ja"
                                << ""
                                << "";
        QTest::newRow("number with a unit") << "12px"
                                            << ""
                                            << "";
        // Only plain decimal digits count: a 0x prefix, a unit or a number beyond int give no
        // integer, and then no boolean either.
        QTest::newRow("hexadecimal") << "0x10"
                                     << ""
                                     << "";
        QTest::newRow("past int") << "99999999999"
                                  << ""
                                  << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(QString, integer);
        QFETCH(QString, boolean);
        // Missing results become the empty string so that a row can state none with an empty
        // column.
        const auto i = IniFile::toInteger(text);
        QCOMPARE(i ? QString::number(*i) : QString(), integer);
        const auto b = IniFile::toBoolean(text);
        QCOMPARE(b ? QString::number(int(*b)) : QString(), boolean);
    }

    // A file that is no settings file is not read (and so never overwritten by a save built on it).
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason"); // empty: read, as an empty file
        QTest::newRow("missing: empty") << "missing.ini"
                                        << "";
        QTest::newRow("named pipe") << "pipe.ini"
                                    << "eine benannte Pipe";
        QTest::newRow("folder") << "folder.ini"
                                << "ein Ordner";
        QTest::newRow("too long") << "long.ini"
                                  << "zu groß";
    }

    void unreadableFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // Every run makes all three special entries, whichever row is tested, so each row's file
        // sits beside the others.
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.ini")).constData(), 0600), 0);
        QVERIFY(QDir(dir.path()).mkdir("folder.ini"));
        // The value alone is MaxFileSize bytes, and the header, key and newline bring the file
        // past the limit.
        QVERIFY(writeBytes(dir.filePath("long.ini"), "[S]\nk=" + QByteArray(IniFile::MaxFileSize, 'x') + "\n"));
        IniFile ini;
        QString error;
        // load returns true only for the missing file; the error must contain the row's reason,
        // and an empty reason is contained in any text.
        QCOMPARE(ini.load(dir.filePath(name), &error), reason.isEmpty());
        QVERIFY2(error.contains(reason), qPrintable(error));
        // After a refused load the object holds no section and no text.
        QVERIFY(!ini.hasSection("S"));
        QCOMPARE(ini.text(), QByteArray());
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "TestIniFile.moc"
