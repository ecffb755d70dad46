// The character component: loading descriptions good and bad, unloading, assigning, the language
// and the character files found beside the program.
#include "keyboard/feedback/CharacterWindow.h"
#include "keyboard/feedback/TKwAgent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kShipped = QStringLiteral(ORVEX_BIN_DIR "/characters/Orvi.oxc");

// QVERIFY inside a helper only returns from the helper, so a failed open is recorded but the
// calling test goes on and fails at its own checks.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// A description of the shipped sheet with the animations replaced.
QByteArray description(const QByteArray& animations,
                       const QByteArray& picture = QByteArray(ORVEX_BIN_DIR "/characters/Orvi.png"))
{
    // Only the [Animations] section and the picture path vary, so each failing row differs from a
    // loading one in a single respect.
    return "[Character]\nName=Test\nPicture=" + picture + "\nFrameWidth=96\nFrameHeight=96\n[Animations]\n"
           + animations;
}

} // namespace

// Outside the anonymous namespace: its class name is what the error names.
class NotACharacter : public QObject
{
    Q_OBJECT
};

class TestCustomCharacter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs before every test. agentPicksTheShippedCharacter expects this folder to yield
        // exactly the shipped file.
        TCustomCharacter::SetCharactersFolder(QStringLiteral(ORVEX_BIN_DIR "/characters"));
        QVERIFY(QFile::exists(kShipped));
    }

    void load_data()
    {
        // An empty text does not mean an empty file: load() then uses kShipped itself.
        QTest::addColumn<QByteArray>("text"); // empty: the shipped character
        QTest::addColumn<bool>("loads");
        // All four of Show, Idle, Speak and Hide, which load() checks after every successful load.
        // The "speak missing" row shows that dropping one of them makes loading fail.
        const QByteArray all = "Show=0 1 2\nIdle=2 3\nSpeak=5 6\nHide=2 1 0\n";
        // clang-format off
        QTest::newRow("shipped character") << QByteArray() << true;
        // Commas are accepted between frame numbers just like blanks.
        QTest::newRow("commas between frames") << description("Show=0,1,2\nIdle=2\nSpeak=5,6\nHide=2,1,0\n") << true;
        // Animations beyond the four required ones are allowed.
        QTest::newRow("extra animation") << description(all + "Wave=4 4\n") << true;
        QTest::newRow("speak missing") << description("Show=0\nIdle=2\nHide=0\n") << false;
        // The same rows as "speak missing" but with all four names present, so only the bad frame
        // can cause the failure.
        QTest::newRow("frame beyond the sheet") << description("Show=0 8\nIdle=2\nSpeak=5\nHide=0\n") << false;
        QTest::newRow("frame no number") << description("Show=0 x\nIdle=2\nSpeak=5\nHide=0\n") << false;
        QTest::newRow("picture missing") << description(all, "nowhere.png") << false;
        // Picture and animations are valid here, so the missing FrameWidth and FrameHeight alone
        // make loading fail.
        QTest::newRow("no frame size") << QByteArray("[Character]\nPicture=" ORVEX_BIN_DIR "/characters/Orvi.png\n[Animations]\n") + all << false;
        // Binary content instead of a text description.
        QTest::newRow("no description") << QByteArray("\x89PNG\r\n\x1a\n garbage") << false;
        // clang-format on
    }

    void load()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, loads);
        // Created for every row but written only when the row brings its own text.
        QTemporaryDir dir;
        QString file = kShipped;
        if (!text.isEmpty()) {
            file = dir.filePath(QStringLiteral("test.oxc"));
            writeFile(file, text);
        }
        TCustomCharacter c;
        c.SetCharacterFile(file);
        // Load's result and IsLoaded must agree for every row.
        QCOMPARE(c.Load(), loads);
        QCOMPARE(c.IsLoaded(), loads);
        if (loads) {
            bool number = false;
            const int id = c.CharacterID().toInt(&number);
            QVERIFY(number && id >= 0 && id <= 65788);
            for (const char* name : {"Hide", "Idle", "Show", "Speak"})
                QVERIFY(c.AnimationNames().contains(QLatin1String(name)));
        } else {
            // After a failed load the character must stay inert. It has no ID and no animations,
            // Show does nothing visible, Speak returns 0 and no window exists.
            QVERIFY(c.CharacterID().isEmpty());
            QVERIFY(c.AnimationNames().isEmpty());
            c.Show();
            QCOMPARE(c.Speak(QStringLiteral("x")), 0);
            QVERIFY(!c.Window());
        }
    }

    void missingFileLoadsNothing()
    {
        TCustomCharacter c;
        c.SetCharacterFile(QStringLiteral("/nowhere/Peedy.oxc"));
        QVERIFY(!c.Load());
        QVERIFY(c.CharacterID().isEmpty());
        // A missing file is handled like a bad description: Speak answers 0 rather than failing.
        QCOMPARE(c.Speak(QStringLiteral("a")), 0);
    }

    void speakShowsTheBalloonAndSays()
    {
        TCustomCharacter c;
        QStringList said;
        // Language and text are collected in one string, so a single comparison checks both.
        c.OnSay = [&said](const QString& text, const QString& language) {
            said << language + QStringLiteral(": ") + text;
        };
        c.SetCharacterFile(kShipped);
        QVERIFY(c.Load());
        c.Show();
        // QTRY_VERIFY spins the event loop until the window is visible or the timeout runs out.
        QTRY_VERIFY(c.Window()->isVisible());
        // A positive result means the text was spoken; the failing cases above answer 0.
        QVERIFY(c.Speak(QStringLiteral("Hallo")) > 0);
        QCOMPARE(c.Window()->balloonText(), QStringLiteral("Hallo"));
        QCOMPARE(c.Window()->currentAnimation(), QStringLiteral("Speak"));
        // The language was never set, so the default 1031 applies, which languageID maps to
        // "de-DE".
        QCOMPARE(said, QStringList{QStringLiteral("de-DE: Hallo")});
    }

    void unloadKeepsTheId()
    {
        TCustomCharacter c;
        // Unload is allowed before any Load.
        c.Unload(); // nothing loaded: only the list is cleared
        QVERIFY(c.AnimationNames().isEmpty());
        c.SetCharacterFile(kShipped);
        QVERIFY(c.Load());
        const QString id = c.CharacterID();
        // QPointer becomes null once the window is deleted, so window.isNull() shows that Unload
        // destroyed it.
        QPointer<CharacterWindow> window = c.Window();
        c.Unload();
        QVERIFY(!c.IsLoaded());
        QVERIFY(window.isNull());
        QVERIFY(c.AnimationNames().isEmpty());
        // Unlike the window and the animation list, the ID survives Unload.
        QCOMPARE(c.CharacterID(), id);
    }

    void loadingAgainUnloadsTheFirst()
    {
        TCustomCharacter c;
        c.SetCharacterFile(kShipped);
        QVERIFY(c.Load());
        QPointer<CharacterWindow> first = c.Window();
        QVERIFY(c.Load());
        // A second Load on a loaded character deletes the first window before making a new one.
        QVERIFY(first.isNull());
        QVERIFY(c.Window());
    }

    void destroyingClosesTheWindow()
    {
        QPointer<CharacterWindow> window;
        {
            TCustomCharacter c;
            c.SetCharacterFile(kShipped);
            QVERIFY(c.Load());
            c.Show();
            window = c.Window();
            QTRY_VERIFY(window->isVisible());
        }
        // Leaving the scope destroyed c, and its window went with it.
        QVERIFY(window.isNull());
    }

    void assign_data()
    {
        // "nil" passes a null pointer, "other" a NotACharacter, and "loaded" and "unloaded" pass a
        // TKwAgent with or without Load.
        QTest::addColumn<QString>("source"); // "nil", "other", "loaded", "unloaded"
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("loaded");
        // clang-format off
        QTest::newRow("nothing") << "nil" << "cannot assign \"NIL\" to TCustomCharacter." << false;
        QTest::newRow("another class") << "other" << "cannot assign \"NotACharacter\" to TCustomCharacter." << false;
        QTest::newRow("loaded character") << "loaded" << "" << true;
        QTest::newRow("character not loaded") << "unloaded" << "" << false;
        // clang-format on
    }

    void assign()
    {
        QFETCH(QString, source);
        QFETCH(QString, error);
        QFETCH(bool, loaded);
        TKwAgent from;
        from.SetCharacterFile(kShipped);
        // 1033 differs from the default 1031, so the check after Assign shows the language was
        // copied and not left as it was.
        from.SetLanguageID(1033);
        if (source == QLatin1String("loaded"))
            QVERIFY(from.Load());
        NotACharacter other;
        const QObject* s = source == QLatin1String("nil")     ? nullptr
                           : source == QLatin1String("other") ? static_cast<const QObject*>(&other)
                                                              : &from;
        TCustomCharacter to;
        // A preset file lets the failing rows prove that a rejected Assign leaves the target
        // untouched.
        to.SetCharacterFile(QStringLiteral("/old.oxc"));
        QString thrown;
        try {
            // A bad source is reported by throwing ECharacterError, and the test keeps its what()
            // text. A good source throws nothing, so thrown stays empty.
            to.Assign(s);
        } catch (const ECharacterError& e) {
            thrown = QString::fromUtf8(e.what());
        }
        QCOMPARE(thrown, error);
        // The loaded state follows the source: only a loaded source leaves the target loaded.
        QCOMPARE(to.IsLoaded(), loaded);
        if (error.isEmpty()) {
            QCOMPARE(to.CharacterFile(), kShipped);
            QCOMPARE(to.LanguageID(), 1033);
        } else {
            QCOMPARE(to.CharacterFile(), QStringLiteral("/old.oxc"));
        }
    }

    void languageID_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << 1031 << "de-DE";
        QTest::newRow("Swiss German") << 2055 << "de-CH";
        QTest::newRow("US English") << 1033 << "en-US";
        // An id with no mapping gives an empty language, which the row's name calls the voice's
        // default.
        QTest::newRow("unknown: the voice's default") << 9999 << "";
    }

    void languageID()
    {
        QFETCH(int, id);
        QFETCH(QString, language);
        TCustomCharacter c;
        // 1031 is the default, and the "German" row maps it to "de-DE".
        QCOMPARE(c.LanguageID(), 1031);
        QStringList said;
        c.OnSay = [&said](const QString&, const QString& l) {
            said << l;
        };
        c.SetLanguageID(id);
        c.SetCharacterFile(kShipped);
        QVERIFY(c.Load());
        // The language set before Load reaches OnSay when the character speaks.
        c.Speak(QStringLiteral("x"));
        QCOMPARE(said, QStringList{language});
        // The same mapping is available without a character through the static LanguageName.
        QCOMPARE(TCustomCharacter::LanguageName(id), language);
    }

    void agentPicksTheShippedCharacter()
    {
        TKwAgent agent;
        // Constructing a TKwAgent already scans the characters folder and selects the one file
        // found, stored as an absolute path.
        QCOMPARE(agent.CharacterFiles(), QStringList{QFileInfo(kShipped).absoluteFilePath()});
        QCOMPARE(agent.CharacterFile(), QFileInfo(kShipped).absoluteFilePath());
        agent.EnumerateCharacters();
        // Enumerating again keeps the list but clears the selected file.
        QVERIFY(agent.CharacterFile().isEmpty());
        TCustomCharacter::SetCharactersFolder(QStringLiteral("/nowhere"));
        agent.EnumerateCharacters();
        QCOMPARE(agent.CharacterFiles().size(), 1); // none found: the old list stays
        // Puts the folder back so it points at the shipped characters once more.
        TCustomCharacter::SetCharactersFolder(QStringLiteral(ORVEX_BIN_DIR "/characters"));
    }
};

// QTEST_MAIN, unlike QTEST_GUILESS_MAIN, gives the character windows an application to run in.
QTEST_MAIN(TestCustomCharacter)
#include "TestCustomCharacter.moc"
