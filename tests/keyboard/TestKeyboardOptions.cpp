// Option values the keyboard cannot use: each is reported in one line naming the value used instead,
// and values that can be used pass without a word.
#include "FileBytes.h"
#include "keyboard/KeyboardOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

namespace {

// Creates the folder of KeyboardOptions::userFile() if needed and writes the given lines under an
// "[Options]" header, so callers pass only name=value lines. A failing QVERIFY here records the
// failure and returns from this helper only; the calling test goes on and then fails on its own
// checks.
void writeOptions(const QByteArray& options)
{
    const QString path = KeyboardOptions::userFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(writeBytes(path, "[Options]\n" + options));
}

// The system-wide file, the default user's options.
void writeSystemOptions(const QByteArray& text)
{
    // Unlike writeOptions, no section header is added: the caller passes the whole text, so a
    // system file with any section, or none, can be written.
    const QString path = KeyboardOptions::systemFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(writeBytes(path, text));
}

// Reads an int option by its name, so one data table can check ten different fields. The name must
// be one of the ten keys listed below, spelled exactly as there.
int valueOf(const KeyboardOptions& o, const QString& name)
{
    // Built once and kept for all rows; each entry is a pointer to an int member of
    // KeyboardOptions.
    static const QHash<QString, int KeyboardOptions::*> fields = {
        {"Width", &KeyboardOptions::Width},
        {"ClientHeight", &KeyboardOptions::ClientHeight},
        {"Left", &KeyboardOptions::Left},
        {"Top", &KeyboardOptions::Top},
        {"Transparency", &KeyboardOptions::Transparency},
        {"FocusIntervall", &KeyboardOptions::FocusIntervall},
        {"PostMessageDelay", &KeyboardOptions::PostMessageDelay},
        {"SimulateKind", &KeyboardOptions::SimulateKind},
        {"ScreenAlign", &KeyboardOptions::ScreenAlign},
        {"LetterStyle", &KeyboardOptions::LetterStyle},
    };
    // Applies the looked-up member pointer to o, e.g. "Transparency" yields o.Transparency.
    return o.*fields.value(name);
}

} // namespace

class TestKeyboardOptions : public QObject
{
    Q_OBJECT

private slots:
    // QStandardPaths test mode moves the standard writable folders to test-only ones, so files
    // placed in those folders leave the running user's real settings alone.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    // Runs after every test function and after every data row, so each row starts with neither
    // options file; removing a file that is not there does nothing.
    void cleanup()
    {
        QFile::remove(KeyboardOptions::userFile());
        QFile::remove(KeyboardOptions::systemFile());
    }

    void valuesOutOfRange_data()
    {
        // The option name is both the valueOf key and the left side of the line written to the
        // user file.
        QTest::addColumn<QString>("name");
        // The right side of the line, kept as text so negative and unreadable values can be
        // written as they stand.
        QTest::addColumn<QString>("text");
        // The value the field must hold after reading.
        QTest::addColumn<int>("used");
        // The reported line after "<file>: ", empty when the value is used as it stands.
        QTest::addColumn<QString>("problem");

        // clang-format off
        QTest::newRow("no width") << "Width" << "0" << 640 << "\"Width\" = 0 ist kleiner als 100; 640 gilt.";
        // Two kinds of report appear. A value under a lower bound gets "ist kleiner als" and the
        // default, so -100 < 100 gives Width 640. A value outside a two-sided range gets "liegt
        // außerhalb von" and the nearer bound, so 250000 gives 100000.
        QTest::newRow("negative width") << "Width" << "-100" << 640 << "\"Width\" = -100 ist kleiner als 100; 640 gilt.";
        // Bounds are inclusive: 100 and 100000 are read without a report.
        QTest::newRow("narrowest width") << "Width" << "100" << 100 << "";
        QTest::newRow("screen-wide width") << "Width" << "100000" << 100000 << "";
        QTest::newRow("width past any screen") << "Width" << "250000" << 100000
            << "\"Width\" = 250000 liegt außerhalb von 100..100000; 100000 gilt.";
        QTest::newRow("no height") << "ClientHeight" << "0" << 180 << "\"ClientHeight\" = 0 ist kleiner als 40; 180 gilt.";
        // 39 is one below the lower bound 40, so the default 180 is used, not 40.
        QTest::newRow("too low") << "ClientHeight" << "39" << 180 << "\"ClientHeight\" = 39 ist kleiner als 40; 180 gilt.";
        QTest::newRow("lowest height") << "ClientHeight" << "40" << 40 << "";
        QTest::newRow("left off the screen") << "Left" << "5000" << 5000 << ""; // the screen decides
        // Left and Top may be negative; only beyond -100000..100000 are they clamped, as the next
        // two rows show.
        QTest::newRow("negative top") << "Top" << "-100" << -100 << "";
        QTest::newRow("left past any screen") << "Left" << "-2000000" << -100000
            << "\"Left\" = -2000000 liegt außerhalb von -100000..100000; -100000 gilt.";
        QTest::newRow("top past any screen") << "Top" << "2000000" << 100000
            << "\"Top\" = 2000000 liegt außerhalb von -100000..100000; 100000 gilt.";
        QTest::newRow("too opaque") << "Transparency" << "999" << 255 << "\"Transparency\" = 999 liegt außerhalb von 0..255; 255 gilt.";
        // Transparency is clamped at both ends: -3 becomes 0 and 999 becomes 255.
        QTest::newRow("below clear") << "Transparency" << "-3" << 0 << "\"Transparency\" = -3 liegt außerhalb von 0..255; 0 gilt.";
        QTest::newRow("clear") << "Transparency" << "0" << 0 << "";
        QTest::newRow("opaque") << "Transparency" << "255" << 255 << "";
        // For FocusIntervall the lower bound and the default are both 0, so -5 ends as 0.
        QTest::newRow("negative interval") << "FocusIntervall" << "-5" << 0 << "\"FocusIntervall\" = -5 ist kleiner als 0; 0 gilt.";
        QTest::newRow("no interval") << "FocusIntervall" << "0" << 0 << "";
        QTest::newRow("negative delay") << "PostMessageDelay" << "-1" << 0 << "\"PostMessageDelay\" = -1 ist kleiner als 0; 0 gilt.";
        QTest::newRow("unknown kind") << "SimulateKind" << "6" << 5 << "\"SimulateKind\" = 6 liegt außerhalb von 0..5; 5 gilt.";
        // SimulateKind outside 0..5 takes 5 on either side, so -1 gives 5, not the nearer bound 0;
        // ScreenAlign below likewise takes 0 on either side.
        QTest::newRow("negative kind") << "SimulateKind" << "-1" << 5 << "\"SimulateKind\" = -1 liegt außerhalb von 0..5; 5 gilt.";
        QTest::newRow("first kind") << "SimulateKind" << "0" << 0 << "";
        QTest::newRow("unknown alignment") << "ScreenAlign" << "9" << 0 << "\"ScreenAlign\" = 9 liegt außerhalb von 0..4; 0 gilt.";
        QTest::newRow("negative alignment") << "ScreenAlign" << "-1" << 0 << "\"ScreenAlign\" = -1 liegt außerhalb von 0..4; 0 gilt.";
        QTest::newRow("right edge") << "ScreenAlign" << "4" << 4 << "";
        // A negative LetterStyle falls back to 5 and names that layout in the line, while a number
        // above 11 is kept as it is and only reported, as the next two rows show.
        QTest::newRow("negative style") << "LetterStyle" << "-3" << 5
            << "\"LetterStyle\" = -3 ist keine bekannte Stil-Nummer (0..11); 5 gilt (\"Standard: deutsch\").";
        QTest::newRow("style past the list") << "LetterStyle" << "99" << 99
            << "\"LetterStyle\" = 99 ist keine bekannte Stil-Nummer (0..11); es wird kein Layout gewählt, "
               "die Tastatur behält ihr erstes Layout \"einfache Schreibmaschiene\".";
        // 12 is the first number past 0..11 and is already reported when read gets no count of
        // extra layouts.
        QTest::newRow("first past the list") << "LetterStyle" << "12" << 12
            << "\"LetterStyle\" = 12 ist keine bekannte Stil-Nummer (0..11); es wird kein Layout gewählt, "
               "die Tastatur behält ihr erstes Layout \"einfache Schreibmaschiene\".";
        QTest::newRow("last listed layout") << "LetterStyle" << "11" << 11 << "";
        QTest::newRow("layout file") << "LetterStyle" << "0" << 0 << "";
        // clang-format on
    }

    // Each row writes a single line such as "Width=-100", reads the options and checks both the
    // field and the exact list of problem lines.
    void valuesOutOfRange()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, used);
        QFETCH(QString, problem);
        writeOptions(name.toLatin1() + "=" + text.toLatin1() + "\n");
        // true makes read take the layout choice into account, which the LetterStyle rows need;
        // with false LetterStyle is not checked at all (see layoutChoiceUnreadWithAnArgument).
        const KeyboardOptions o = KeyboardOptions::read(true);
        QCOMPARE(valueOf(o, name), used);
        // Every problem line is prefixed with the path of its file and ": "; an empty problem cell
        // means there must be no line at all.
        const QStringList expected =
            problem.isEmpty() ? QStringList() : QStringList{KeyboardOptions::userFile() + ": " + problem};
        QCOMPARE(o.Problems, expected);
    }

    void oneLineForEachBadValue()
    {
        // Four values out of range and one that is no number ("x"); each must give exactly one
        // line.
        writeOptions("Width=-100\nClientHeight=0\nTransparency=999\nScreenAlign=9\nSimulateKind=x\n");
        const KeyboardOptions o = KeyboardOptions::read(true);
        // Exactly five lines: no value is reported twice and nothing else is added.
        QCOMPARE(o.Problems.size(), 5);
        // Matching on the quoted name counts only the lines that name that option.
        for (const char* name : {"Width", "ClientHeight", "Transparency", "ScreenAlign", "SimulateKind"})
            QCOMPARE(o.Problems.filter(QString("\"%1\"").arg(QLatin1String(name))).size(), 1);
    }

    // A name in [Options] that is no option's is named, with the option it most likely meant; names
    // are matched in any letter case, and what the section or other sections hold besides is no slip.
    void unknownValueNames_data()
    {
        // The section body; writeOptions adds the header.
        QTest::addColumn<QByteArray>("options"); // after "[Options]\n"
        // Passed to read; false stands for a start with an argument, where the layout choice is
        // not read.
        QTest::addColumn<bool>("readLayoutChoice");
        // Expected lines without the path prefix, which unknownValueNames adds.
        QTest::addColumn<QStringList>("problems"); // each after "<file>: "
        // ScreenAlign after reading shows whether the value under a slipped name was applied; 0 is
        // its default.
        QTest::addColumn<int>("screenAlign");
        // Every option name in lower case with a valid value; reading it must report nothing, and
        // its ScreenAlign=2 shows the values are applied.
        const QByteArray everyOption =
            "stupidedit=0\nrepeatedsimulation=0\nuseunicode=0\nsimulatekind=5\npostmessagedelay=150\n"
            "focusintervall=800\nautobringtofront=1\nkeyboardmoveable=1\nkeyboardresizeable=1\nleft=0\ntop=0\n"
            "width=640\nclientheight=180\nscreenalign=2\nautouppercaption=0\nstartsmall=0\nsmallest=1\n"
            "smallformclientwidth=160\nsmallformclientheight=32\nsmallformleft=160\nsmallformtop=32\n"
            "smallestformclientwidth=160\nsmallestformclientheight=32\nsmallestformleft=160\nsmallestformtop=32\n"
            "smallestformcaption=Tastatur\nautoactivate=0\nrealcontrols=1\nleftmovebuttonsvisible=1\n"
            "actasapplicationbar=0\nspeakonclick=0\nsoundonclick=0\nsoundonclickname=klick.wav\n"
            "speakonclickmodule=0\ntransparency=255\nkeyboardlayoutfilename=\nletterstyle=5\n"
            "systemmonitorprogram=\nshowstartupinfo=0\n";
        // Builds the expected line for an unknown name; with meant given, the suggestion clause
        // goes before the closing full stop.
        const auto unknown = [](const char* name, const char* meant = nullptr) {
            QString line =
                QStringLiteral("\"%1\" ist keine bekannte Einstellung und wird übergangen").arg(QLatin1String(name));
            if (meant)
                line += QStringLiteral("; gemeint ist wohl \"%1\"").arg(QLatin1String(meant));
            return line + QLatin1Char('.');
        };
        // clang-format off
        QTest::newRow("misspelt") << QByteArray("ScreenAllign=2\n") << true << QStringList{unknown("ScreenAllign", "ScreenAlign")} << 0;
        // Names match in any letter case, so this row and the next apply ScreenAlign=2 without a
        // report.
        QTest::newRow("right name in lower case") << QByteArray("screenalign=2\n") << true << QStringList{} << 2;
        QTest::newRow("right name in upper case") << QByteArray("SCREENALIGN=2\n") << true << QStringList{} << 2;
        // The suggestion is spelled as the option is known, "ScreenAlign", not in the case of the
        // slip, and the slipped value is not applied, so ScreenAlign stays 0.
        QTest::newRow("slip in other case") << QByteArray("screenallign=2\n") << true << QStringList{unknown("screenallign", "ScreenAlign")} << 0;
        QTest::newRow("short slip") << QByteArray("Lefft=3\n") << true << QStringList{unknown("Lefft", "Left")} << 0;
        // "SmallesFormLeft" is one letter short of "SmallestFormLeft" and two letters longer than
        // "SmallFormLeft"; only the nearer one is suggested.
        QTest::newRow("nearest of two") << QByteArray("SmallesFormLeft=3\n") << true << QStringList{unknown("SmallesFormLeft", "SmallestFormLeft")} << 0;
        // Neither name gets a suggestion, not even "Lft", which is one letter short of "Left"; the
        // two lines keep the order of the file.
        QTest::newRow("no option like it") << QByteArray("Farbe=rot\nLft=1\n") << true << QStringList{unknown("Farbe"), unknown("Lft")} << 0;
        // Two spellings of one unknown name that differ only in case give one line, named as first
        // written.
        QTest::newRow("twice in two cases, named once") << QByteArray("ScreenAllign=1\nSCREENALLIGN=2\n") << true
            << QStringList{unknown("ScreenAllign", "ScreenAlign")} << 0;
        QTest::newRow("every option in lower case") << everyOption << true << QStringList{} << 2;
        // With readLayoutChoice false both layout names are still known names, so nothing is
        // reported.
        QTest::newRow("layout choice unread with an argument") << QByteArray("LetterStyle=3\nKeyboardLayoutFilename=/a.vxl\n") << false << QStringList{} << 0;
        QTest::newRow("resizing unread without moving") << QByteArray("KeyboardResizeAble=1\n") << true << QStringList{} << 0;
        // The start-up flag written as "false" next to another value raises nothing.
        QTest::newRow("only the start-up flag") << QByteArray("ShowStartUpInfo=false\nLeft=5\n") << true << QStringList{} << 0;
        // Only the [Options] section is checked: the slip under [Fenster] is neither reported nor
        // applied, and "[options2]" is another section, not [Options].
        QTest::newRow("other sections") << QByteArray("Left=5\n[Fenster]\nScreenAllign=2\n[options2]\nFarbe=rot\n") << true << QStringList{} << 0;
        // clang-format on
    }

    void unknownValueNames()
    {
        QFETCH(QByteArray, options);
        QFETCH(bool, readLayoutChoice);
        QFETCH(QStringList, problems);
        QFETCH(int, screenAlign);
        writeOptions(options);
        const KeyboardOptions o = KeyboardOptions::read(readLayoutChoice);
        // The expected lines get the same "<path>: " prefix that read puts on each problem.
        for (QString& problem : problems)
            problem.prepend(KeyboardOptions::userFile() + QStringLiteral(": "));
        QCOMPARE(o.Problems, problems);
        QCOMPARE(o.ScreenAlign, screenAlign);
    }

    void letterStyleWithinTheListedLayouts()
    {
        // Plug-ins list layouts behind the built-in ones.
        writeOptions("LetterStyle=13\n");
        // The second argument admits that many further LetterStyle numbers past the built-in
        // 0..11; with 5 more, 13 is kept without a report, whereas 12 is reported when no count is
        // given.
        const KeyboardOptions o = KeyboardOptions::read(true, 5);
        QCOMPARE(o.LetterStyle, 13);
        QVERIFY(o.Problems.isEmpty());
    }

    void layoutChoiceUnreadWithAnArgument()
    {
        writeOptions("LetterStyle=-3\n");
        // Read as for a start with an argument: LetterStyle is neither checked nor taken, so the
        // -3 in the file is dropped without a report and the default 5 stays.
        const KeyboardOptions o = KeyboardOptions::read(false);
        QCOMPARE(o.LetterStyle, 5);
        QVERIFY(o.Problems.isEmpty());
    }

    // Which file answers: the user's [Options] unless it holds nothing but the flag the start-up
    // window writes; then the system-wide options, as if the user had none.
    void fallbackWithShowStartUpInfo_data()
    {
        QTest::addColumn<QByteArray>("user");   // the user's file, empty: none
        QTest::addColumn<QByteArray>("system"); // the system-wide file, empty: none
        QTest::addColumn<QString>("source");    // "user", "system" or "" (defaults)
        // Expected SoundOnClick, from whichever file answered.
        QTest::addColumn<bool>("sound");
        // Expected SpeakOnClickModule; the system text sets it to 1, so 1 shows the system file
        // answered.
        QTest::addColumn<int>("module");
        // Sets both sound values that the built-in defaults leave at false and 0.
        const QByteArray systemSound = "[Options]\nSoundOnClick=1\nSpeakOnClickModule=1\n";
        // clang-format off
        QTest::newRow("only the flag: system options") << QByteArray("[Options]\nShowStartUpInfo=true\n") << systemSound << "system" << true << 1;
        // The flag name is matched in any case, so a lone lower-case "showstartupinfo=1" still
        // counts as nothing but the flag.
        QTest::newRow("flag in any case") << QByteArray("[Options]\nshowstartupinfo=1\n") << systemSound << "system" << true << 1;
        // One value besides the flag makes the user's file answer as a whole; values it lacks keep
        // the defaults false and 0, not the system's.
        QTest::newRow("flag and a value: user options") << QByteArray("[Options]\nShowStartUpInfo=true\nSpeakOnClickModule=0\n") << systemSound << "user" << false << 0;
        // No system file to fall back to: Source is empty and the built-in defaults apply.
        QTest::newRow("only the flag, no system file") << QByteArray("[Options]\nShowStartUpInfo=true\n") << QByteArray() << "" << false << 0;
        // A user file without an [Options] section counts as a user file with no options.
        QTest::newRow("no user section") << QByteArray("[Other]\nShowStartUpInfo=true\n") << systemSound << "system" << true << 1;
        // SoundOnClickName keeps its comma and space as part of one value; this row's extra checks
        // are at the end of fallbackWithShowStartUpInfo.
        QTest::newRow("user sound") << QByteArray("[Options]\nSoundOnClick=true\nSoundOnClickName=/a, b.wav\nSpeakOnClick=1\n") << QByteArray() << "user" << true << 0;
        // "[options]" is the user's section in any case, so with a value in it the user's file
        // answers.
        QTest::newRow("section name in any case") << QByteArray("[options]\nsoundonclick=1\nSpeakOnClickModule=1\n") << systemSound << "user" << true << 1;
        // The system section name is matched in any case too.
        QTest::newRow("system section in any case") << QByteArray() << QByteArray("[OPTIONS]\nSoundOnClick=1\n") << "system" << true << 0;
        // clang-format on
    }

    void fallbackWithShowStartUpInfo()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, system);
        QFETCH(QString, source);
        QFETCH(bool, sound);
        QFETCH(int, module);
        // Writes both files in one pass; an empty text leaves that file absent, since cleanup
        // removed it after the previous row.
        for (const auto& [path, text] :
             {std::pair{KeyboardOptions::userFile(), user}, std::pair{KeyboardOptions::systemFile(), system}}) {
            if (text.isEmpty())
                continue;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            // Truncate leaves exactly the row's text in the file.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        // Source names the file the options came from and is empty when neither answered.
        const KeyboardOptions o = KeyboardOptions::read(true);
        const QString expected = source == QLatin1String("user")     ? KeyboardOptions::userFile()
                                 : source == QLatin1String("system") ? KeyboardOptions::systemFile()
                                                                     : QString();
        QCOMPARE(o.Source, expected);
        QCOMPARE(o.SoundOnClick, sound);
        QCOMPARE(o.SpeakOnClickModule, module);
        // The row tag picks out the one row whose user file sets SpeakOnClick and
        // SoundOnClickName.
        if (QTest::currentDataTag() == QByteArray("user sound")) {
            QVERIFY(o.SpeakOnClick);
            QCOMPARE(o.SoundOnClickName, QStringLiteral("/a, b.wav"));
        }
    }

    // A user's file that cannot be read (here a named pipe, which would hold the keyboard until someone
    // writes to it) is reported and counts as missing.
    void unreadableUserFileIsReported()
    {
        const QString user = KeyboardOptions::userFile();
        QDir().mkpath(QFileInfo(user).absolutePath());
        // mkfifo returns 0 on success; the pipe, with owner read and write rights, takes the place
        // of the user's file.
        QCOMPARE(::mkfifo(QFile::encodeName(user).constData(), 0600), 0);
        // A readable system file to fall back to; Left=77 shows its values were taken.
        writeSystemOptions("[Options]\nLeft=77\n");
        const KeyboardOptions o = KeyboardOptions::read(true);
        QCOMPARE(o.Source, KeyboardOptions::systemFile());
        QCOMPARE(o.Left, 77);
        // Only the pipe is reported; the system file's values raise nothing.
        QCOMPARE(o.Problems.size(), 1);
        // The line must name the user's path and "benannte Pipe"; QVERIFY2 prints the line itself
        // when it does not.
        QVERIFY2(o.Problems.first().contains(user) && o.Problems.first().contains("benannte Pipe"),
                 qPrintable(o.Problems.first()));
    }

    // A line that is no setting is named; the values around it are read.
    void lineThatIsNoSettingIsReported()
    {
        writeOptions("Left=12\nthis is no setting\nTop=34\n");
        const KeyboardOptions o = KeyboardOptions::read(true);
        QCOMPARE(o.Left, 12);
        QCOMPARE(o.Top, 34);
        QCOMPARE(o.Problems,
                 QStringList{KeyboardOptions::userFile() + ": Zeile 3 ist keine Einstellung und wird übergangen."});
    }

    // Writing the flag into a file that has no options leaves the system-wide ones in force.
    void writingTheFlagKeepsTheSystemOptions()
    {
        const QString system = KeyboardOptions::systemFile();
        QDir().mkpath(QFileInfo(system).absolutePath());
        QFile f(system);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Options]\nLeft=77\n");
        f.close();
        // With no user file before, the flag alone is written, so the user's file holds nothing
        // else and the system file still answers.
        QVERIFY(KeyboardOptions::writeShowStartUpInfo(true));
        const KeyboardOptions o = KeyboardOptions::read(true);
        QCOMPARE(o.Left, 77);
        QCOMPARE(o.Source, system);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication; reading options uses no widgets.
QTEST_GUILESS_MAIN(TestKeyboardOptions)
#include "TestKeyboardOptions.moc"
