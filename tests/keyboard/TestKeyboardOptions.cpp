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

void writeOptions(const QByteArray& options)
{
    const QString path = KeyboardOptions::userFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(writeBytes(path, "[Options]\n" + options));
}

// The system-wide file, the default user's options.
void writeSystemOptions(const QByteArray& text)
{
    const QString path = KeyboardOptions::systemFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(writeBytes(path, text));
}

int valueOf(const KeyboardOptions& o, const QString& name)
{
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
    return o.*fields.value(name);
}

} // namespace

class TestKeyboardOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
    }

    void cleanup()
    {
        QFile::remove(KeyboardOptions::userFile());
        QFile::remove(KeyboardOptions::systemFile());
    }

    void valuesOutOfRange_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("used");
        // The reported line after "<file>: ", empty when the value is used as it stands.
        QTest::addColumn<QString>("problem");

        // clang-format off
        QTest::newRow("no width") << "Width" << "0" << 640 << "\"Width\" = 0 ist kleiner als 100; 640 gilt.";
        QTest::newRow("negative width") << "Width" << "-100" << 640 << "\"Width\" = -100 ist kleiner als 100; 640 gilt.";
        QTest::newRow("narrowest width") << "Width" << "100" << 100 << "";
        QTest::newRow("screen-wide width") << "Width" << "100000" << 100000 << "";
        QTest::newRow("width past any screen") << "Width" << "250000" << 100000
            << "\"Width\" = 250000 liegt außerhalb von 100..100000; 100000 gilt.";
        QTest::newRow("no height") << "ClientHeight" << "0" << 180 << "\"ClientHeight\" = 0 ist kleiner als 40; 180 gilt.";
        QTest::newRow("too low") << "ClientHeight" << "39" << 180 << "\"ClientHeight\" = 39 ist kleiner als 40; 180 gilt.";
        QTest::newRow("lowest height") << "ClientHeight" << "40" << 40 << "";
        QTest::newRow("left off the screen") << "Left" << "5000" << 5000 << ""; // the screen decides
        QTest::newRow("negative top") << "Top" << "-100" << -100 << "";
        QTest::newRow("left past any screen") << "Left" << "-2000000" << -100000
            << "\"Left\" = -2000000 liegt außerhalb von -100000..100000; -100000 gilt.";
        QTest::newRow("top past any screen") << "Top" << "2000000" << 100000
            << "\"Top\" = 2000000 liegt außerhalb von -100000..100000; 100000 gilt.";
        QTest::newRow("too opaque") << "Transparency" << "999" << 255 << "\"Transparency\" = 999 liegt außerhalb von 0..255; 255 gilt.";
        QTest::newRow("below clear") << "Transparency" << "-3" << 0 << "\"Transparency\" = -3 liegt außerhalb von 0..255; 0 gilt.";
        QTest::newRow("clear") << "Transparency" << "0" << 0 << "";
        QTest::newRow("opaque") << "Transparency" << "255" << 255 << "";
        QTest::newRow("negative interval") << "FocusIntervall" << "-5" << 0 << "\"FocusIntervall\" = -5 ist kleiner als 0; 0 gilt.";
        QTest::newRow("no interval") << "FocusIntervall" << "0" << 0 << "";
        QTest::newRow("negative delay") << "PostMessageDelay" << "-1" << 0 << "\"PostMessageDelay\" = -1 ist kleiner als 0; 0 gilt.";
        QTest::newRow("unknown kind") << "SimulateKind" << "6" << 5 << "\"SimulateKind\" = 6 liegt außerhalb von 0..5; 5 gilt.";
        QTest::newRow("negative kind") << "SimulateKind" << "-1" << 5 << "\"SimulateKind\" = -1 liegt außerhalb von 0..5; 5 gilt.";
        QTest::newRow("first kind") << "SimulateKind" << "0" << 0 << "";
        QTest::newRow("unknown alignment") << "ScreenAlign" << "9" << 0 << "\"ScreenAlign\" = 9 liegt außerhalb von 0..4; 0 gilt.";
        QTest::newRow("negative alignment") << "ScreenAlign" << "-1" << 0 << "\"ScreenAlign\" = -1 liegt außerhalb von 0..4; 0 gilt.";
        QTest::newRow("right edge") << "ScreenAlign" << "4" << 4 << "";
        QTest::newRow("negative style") << "LetterStyle" << "-3" << 5
            << "\"LetterStyle\" = -3 ist keine bekannte Stil-Nummer (0..11); 5 gilt (\"Standard: deutsch\").";
        QTest::newRow("style past the list") << "LetterStyle" << "99" << 99
            << "\"LetterStyle\" = 99 ist keine bekannte Stil-Nummer (0..11); es wird kein Layout gewählt, "
               "die Tastatur behält ihr erstes Layout \"einfache Schreibmaschiene\".";
        QTest::newRow("first past the list") << "LetterStyle" << "12" << 12
            << "\"LetterStyle\" = 12 ist keine bekannte Stil-Nummer (0..11); es wird kein Layout gewählt, "
               "die Tastatur behält ihr erstes Layout \"einfache Schreibmaschiene\".";
        QTest::newRow("last listed layout") << "LetterStyle" << "11" << 11 << "";
        QTest::newRow("layout file") << "LetterStyle" << "0" << 0 << "";
        // clang-format on
    }

    void valuesOutOfRange()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, used);
        QFETCH(QString, problem);
        writeOptions(name.toLatin1() + "=" + text.toLatin1() + "\n");
        const KeyboardOptions o = KeyboardOptions::read(true);
        QCOMPARE(valueOf(o, name), used);
        const QStringList expected =
            problem.isEmpty() ? QStringList() : QStringList{KeyboardOptions::userFile() + ": " + problem};
        QCOMPARE(o.Problems, expected);
    }

    void oneLineForEachBadValue()
    {
        writeOptions("Width=-100\nClientHeight=0\nTransparency=999\nScreenAlign=9\nSimulateKind=x\n");
        const KeyboardOptions o = KeyboardOptions::read(true);
        QCOMPARE(o.Problems.size(), 5);
        for (const char* name : {"Width", "ClientHeight", "Transparency", "ScreenAlign", "SimulateKind"})
            QCOMPARE(o.Problems.filter(QString("\"%1\"").arg(QLatin1String(name))).size(), 1);
    }

    void letterStyleWithinTheListedLayouts()
    {
        // Plug-ins list layouts behind the built-in ones.
        writeOptions("LetterStyle=13\n");
        const KeyboardOptions o = KeyboardOptions::read(true, 5);
        QCOMPARE(o.LetterStyle, 13);
        QVERIFY(o.Problems.isEmpty());
    }

    void layoutChoiceUnreadWithAnArgument()
    {
        writeOptions("LetterStyle=-3\n");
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
        QTest::addColumn<bool>("sound");
        QTest::addColumn<int>("module");
        const QByteArray systemSound = "[Options]\nSoundOnClick=1\nSpeakOnClickModule=1\n";
        // clang-format off
        QTest::newRow("only the flag: system options") << QByteArray("[Options]\nShowStartUpInfo=true\n") << systemSound << "system" << true << 1;
        QTest::newRow("flag in any case") << QByteArray("[Options]\nshowstartupinfo=1\n") << systemSound << "system" << true << 1;
        QTest::newRow("flag and a value: user options") << QByteArray("[Options]\nShowStartUpInfo=true\nSpeakOnClickModule=0\n") << systemSound << "user" << false << 0;
        QTest::newRow("only the flag, no system file") << QByteArray("[Options]\nShowStartUpInfo=true\n") << QByteArray() << "" << false << 0;
        QTest::newRow("no user section") << QByteArray("[Other]\nShowStartUpInfo=true\n") << systemSound << "system" << true << 1;
        QTest::newRow("user sound") << QByteArray("[Options]\nSoundOnClick=true\nSoundOnClickName=/a, b.wav\nSpeakOnClick=1\n") << QByteArray() << "user" << true << 0;
        QTest::newRow("section name in any case") << QByteArray("[options]\nsoundonclick=1\nSpeakOnClickModule=1\n") << systemSound << "user" << true << 1;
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
        for (const auto& [path, text] :
             {std::pair{KeyboardOptions::userFile(), user}, std::pair{KeyboardOptions::systemFile(), system}}) {
            if (text.isEmpty())
                continue;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        const KeyboardOptions o = KeyboardOptions::read(true);
        const QString expected = source == QLatin1String("user")     ? KeyboardOptions::userFile()
                                 : source == QLatin1String("system") ? KeyboardOptions::systemFile()
                                                                     : QString();
        QCOMPARE(o.Source, expected);
        QCOMPARE(o.SoundOnClick, sound);
        QCOMPARE(o.SpeakOnClickModule, module);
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
        QCOMPARE(::mkfifo(QFile::encodeName(user).constData(), 0600), 0);
        writeSystemOptions("[Options]\nLeft=77\n");
        const KeyboardOptions o = KeyboardOptions::read(true);
        QCOMPARE(o.Source, KeyboardOptions::systemFile());
        QCOMPARE(o.Left, 77);
        QCOMPARE(o.Problems.size(), 1);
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
        QVERIFY(KeyboardOptions::writeShowStartUpInfo(true));
        const KeyboardOptions o = KeyboardOptions::read(true);
        QCOMPARE(o.Left, 77);
        QCOMPARE(o.Source, system);
    }
};

QTEST_GUILESS_MAIN(TestKeyboardOptions)
#include "TestKeyboardOptions.moc"
