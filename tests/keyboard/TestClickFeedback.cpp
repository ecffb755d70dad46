// Click sound and speech after a delivered key, over the recording sound player and voice: which keys
// make a sound, what is spoken for a key, the routing to the character or the voice, preparing and
// releasing with the window, greeter mode, and a voice that never finishes.
#include "TMainFormProbe.h"
#include "keyboard/TLayoutCommandEvent.h"
#include "keyboard/TMainForm.h"
#include "keyboard/delivery/KeyDelivery.h"
#include "keyboard/feedback/CharacterWindow.h"
#include "keyboard/feedback/ClickFeedback.h"
#include "keyboard/feedback/SpeechQueue.h"
#include "keyboard/feedback/TKwAgent.h"
#include "layout/TLetterModel.h"
#include "platform/Platform.h"
#include "platform/ShippedFiles.h"
#include "platform/fake/SoundPlayerFake.h"
#include "platform/fake/SpeechVoiceFake.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TLetterType)
Q_DECLARE_METATYPE(ModifierModes)

namespace {

// Builds a bare key of the given type whose plain value is the given text. Shift and AltR values
// are left as the model's defaults, so a test that needs them sets them on the returned key.
std::unique_ptr<TLetterModel> makeKey(TLetterType type, const char* value = "")
{
    auto k = std::make_unique<TLetterModel>();
    k->LetterType = type;
    k->LetterValue = value;
    return k;
}

// The feedback with fakes it makes on demand, and the character shipped with the build.
struct Feedback
{
    // The three makers go to ClickFeedback, which calls them when it needs a sound player, a voice
    // or a character. The first two record the fake they hand out. Until a maker has run, sound
    // and voice stay null, and tests use that to check nothing was made.
    Feedback()
        : feedback(ClickFeedback::Makers{[this] {
                                             auto p = std::make_unique<SoundPlayerFake>();
                                             sound = p.get();
                                             return p;
                                         },
                                         [this] {
                                             // The voice flags are read when the maker runs, not
                                             // when Feedback is built. A test can therefore set
                                             // hangingVoice, silentVoice or failingVoice after
                                             // constructing Feedback, as long as it does so before
                                             // prepare.
                                             auto v = std::make_unique<SpeechVoiceFake>();
                                             voice = v.get();
                                             voice->hang = hangingVoice;
                                             voice->neverStarts = silentVoice;
                                             voice->fails = failingVoice;
                                             return v;
                                         },
                                         [] {
                                             // No pointer is kept to the character; tests reach it
                                             // through feedback.Character().
                                             auto agent = std::make_unique<TKwAgent>();
                                             return agent;
                                         }})
    {
        // Speech is on for every test unless it turns it off, so each KeyDelivered also routes
        // text to the chosen module.
        feedback.SpeakOnClick = true;
    }
    // Prepares as showing the keyboard does, and lets the event loop run the preparation.
    void prepare(int module)
    {
        // Prepare only schedules the preparation. QTRY_VERIFY spins the event loop until
        // PreparePending reports it done, so the module's makers have run when prepare returns.
        // The rows below use 0 for the character, 1 for the voice, and 2 or -1 for nothing.
        feedback.SpeakOnClickModule = module;
        feedback.Prepare();
        QTRY_VERIFY(!feedback.PreparePending());
    }
    QStringList spoken() const
    {
        // Returns an empty list when no voice was ever made, so tests can compare without a null
        // check.
        return voice ? voice->spoken() : QStringList();
    }

    SoundPlayerFake* sound = nullptr;
    SpeechVoiceFake* voice = nullptr;
    // These three flags are copied into the voice when it is made: hang keeps it speaking,
    // neverStarts keeps it from starting, and fails makes speech fail.
    bool hangingVoice = false;
    bool silentVoice = false;
    bool failingVoice = false;
    // Declared after the fields the makers write. Members are initialised in declaration order, so
    // sound, voice and the flags already hold their defaults before feedback is built. This means
    // a maker call can never be overwritten by a later initialiser.
    ClickFeedback feedback;
};

} // namespace

class TestClickFeedback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode sends QStandardPaths to test locations, so the options the form reads do not
        // come from the user's real settings.
        QStandardPaths::setTestModeEnabled(true);
        // The characters folder is the build output. The check right after stops the run early if
        // the shipped character is missing, since every character row needs it.
        TCustomCharacter::SetCharactersFolder(QStringLiteral(ORVEX_BIN_DIR "/characters"));
        QVERIFY2(QFile::exists(QStringLiteral(ORVEX_BIN_DIR "/characters/Orvi.oxc")), "the build ships the character");
    }

    void spokenText_data()
    {
        QTest::addColumn<TLetterType>("type");
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("shift");
        QTest::addColumn<QByteArray>("altR");
        QTest::addColumn<ModifierModes>("modes");
        QTest::addColumn<QString>("spoken");

        // From the rows: the first field is shift and the third is AltR, since shiftAltR sets
        // both.
        const ModifierModes none;
        const ModifierModes shift{true, false, false, false};
        const ModifierModes shiftAltR{true, false, true, false};
        // clang-format off
        QTest::newRow("character") << ltSimpleKey << QByteArray("a") << QByteArray("A") << QByteArray() << none << "a";
        // Only the first character of the chosen value is spoken for a simple key, so "xy" gives
        // "x".
        QTest::newRow("first character only") << ltSimpleKey << QByteArray("xy") << QByteArray() << QByteArray() << none << "x";
        QTest::newRow("shift value") << ltSimpleKey << QByteArray("a") << QByteArray("A") << QByteArray() << shift << "A";
        // With shift on but an empty shift value, the plain value "7" is spoken instead of
        // nothing.
        QTest::newRow("empty shift value keeps plain") << ltSimpleKey << QByteArray("7") << QByteArray() << QByteArray() << shift << "7";
        // Shift and AltR are both on, and the AltR value "@" wins over the shift value "Q".
        QTest::newRow("last mode wins") << ltSimpleKey << QByteArray("q") << QByteArray("Q") << QByteArray("@") << shiftAltR << "@";
        // A lone backslash is spoken by its name rather than as the character.
        QTest::newRow("backslash by name") << ltSimpleKey << QByteArray("\\") << QByteArray() << QByteArray() << none << "Rückwärtsschrägstrich";
        // A single code-page byte must come out as the Unicode character given in the row, not as
        // the raw byte.
        QTest::newRow("code page character") << ltSimpleKey << QByteArray("\xE4") << QByteArray() << QByteArray() << none << "ä";
        // An empty value gives empty text rather than a failure.
        QTest::newRow("empty value") << ltSimpleKey << QByteArray() << QByteArray() << QByteArray() << none << "";
        // Keys of several characters speak the whole text. Unlike the simple key, they keep a
        // backslash as it is.
        QTest::newRow("several characters") << ltMultipleSimpleKeys << QByteArray("viele Zeichen...") << QByteArray() << QByteArray() << none << "viele Zeichen...";
        QTest::newRow("several, shifted") << ltMultipleSimpleKeys << QByteArray("mfg") << QByteArray("MfG") << QByteArray() << shift << "MfG";
        QTest::newRow("several, backslash kept") << ltMultipleSimpleKeys << QByteArray("a\\b") << QByteArray() << QByteArray() << none << "a\\b";
        // Enter, Unicode and space keys speak nothing, even when their value holds text.
        QTest::newRow("enter") << ltEnter << QByteArray("x") << QByteArray() << QByteArray() << none << "";
        QTest::newRow("unicode key") << ltUniCodeKey << QByteArray("$0041") << QByteArray() << QByteArray() << none << "";
        QTest::newRow("space") << ltSpace << QByteArray(" ") << QByteArray() << QByteArray() << none << "";
        // clang-format on
    }

    void spokenText()
    {
        QFETCH(TLetterType, type);
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, shift);
        QFETCH(QByteArray, altR);
        QFETCH(ModifierModes, modes);
        QFETCH(QString, spoken);
        auto key = makeKey(type, plain.constData());
        // makeKey fills only the plain value, so the shift and AltR values of the row are set
        // here.
        key->ShiftValue = shift.toStdString();
        key->AltRValue = altR.toStdString();
        // SpokenText is static, so the rules are checked without any player, voice or window.
        QCOMPARE(ClickFeedback::SpokenText(*key, modes), spoken);
    }

    // Through the keyboard window as it is wired: the sound comes after keys that were delivered, not
    // after internal actions and action keys.
    void soundAfterDeliveredKeys_data()
    {
        QTest::addColumn<TLetterType>("type");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("sound");
        // clang-format off
        QTest::newRow("character") << ltSimpleKey << QByteArray("a") << true;
        QTest::newRow("several characters") << ltMultipleSimpleKeys << QByteArray("abc") << true;
        QTest::newRow("enter") << ltEnter << QByteArray() << true;
        QTest::newRow("shift mode key") << ltShift << QByteArray() << true;
        QTest::newRow("control mode key") << ltControl << QByteArray() << true;
        QTest::newRow("internal action") << ltInternalAction << QByteArray() << false;
        QTest::newRow("action key") << ltAction << QByteArray() << false;
        // clang-format on
    }

    void soundAfterDeliveredKeys()
    {
        QFETCH(TLetterType, type);
        QFETCH(QByteArray, value);
        QFETCH(bool, sound);
        // Fake platform services, with the sound-player maker replaced so the test can catch the
        // player the form makes. player stays null if none was made.
        PlatformServices platform = createPlatformServices(PlatformChoice::Fake);
        SoundPlayerFake* player = nullptr;
        platform.makeSoundPlayer = [&player] {
            auto p = std::make_unique<SoundPlayerFake>();
            player = p.get();
            return p;
        };
        TMainForm form(platform, {});
        // After the options are read, the check below shows that no player exists until the click
        // sound is turned on.
        form.ReadOptions();
        QVERIFY2(!parts(form).Feedback().Sound(), "nothing is made while sound is off");
        parts(form).Feedback().SetClickSoundActive(true);
        parts(form).Feedback().SetClickSoundName(QStringLiteral("/sounds/klick.wav"));
        QCOMPARE(parts(form).Feedback().ClickSoundName(), QStringLiteral("/sounds/klick.wav"));
        // The wait used between delivery steps calls its continuation at once, so delivery
        // finishes inside the event loop that QTRY_VERIFY spins.
        parts(form).Delivery().SetWait([](int, std::function<void()> then) {
            then();
        });
        auto key = makeKey(type, value.constData());
        // The second argument is true for every type except a single simple key.
        parts(form).Delivery().SimulateLetter(key.get(), type != ltSimpleKey);
        QTRY_VERIFY(!parts(form).Delivery().isBusy());
        // One play of the configured name is expected for delivered keys, and none for internal
        // actions and action keys.
        const QStringList expected = sound ? QStringList{QStringLiteral("/sounds/klick.wav")} : QStringList();
        // A player that was never made counts as nothing played.
        QCOMPARE(player ? player->played() : QStringList(), expected);
    }

    // A sound named without a folder path from the root is one of the keyboard's data files, wherever the
    // keyboard was started: a file of that name in the working folder is not the one played.
    void soundNameAmongTheDataFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("played");
        // clang-format off
        QTest::newRow("path from the root") << "/sounds/klick.wav" << "/sounds/klick.wav";
        // Names not starting at the root are resolved with ShippedFiles::dataPath. Only the root
        // path row is played exactly as given.
        QTest::newRow("bare name")          << "klick.wav"         << ShippedFiles::dataPath("klick.wav");
        QTest::newRow("relative path")      << "sounds/klick.wav"  << ShippedFiles::dataPath("sounds/klick.wav");
        // clang-format on
    }

    void soundNameAmongTheDataFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, played);
        // The working folder gets files with the same names, so a lookup relative to the current
        // folder would find them instead of the data files.
        QTemporaryDir workingFolder;
        QVERIFY(QDir(workingFolder.path()).mkdir("sounds"));
        for (const char* file : {"klick.wav", "sounds/klick.wav"}) {
            QFile wave(QDir(workingFolder.path()).filePath(file));
            // Opening for writing creates each empty file. The QFile closes when it leaves the
            // loop body.
            QVERIFY(wave.open(QIODevice::WriteOnly));
        }
        const QString before = QDir::currentPath();
        // The current folder is switched before the feedback is made and the key is delivered. It
        // is restored right after the delivery, so later checks and tests see the original folder.
        QVERIFY(QDir::setCurrent(workingFolder.path()));
        Feedback f;
        // Speech is off and prepare is not called. The player is made on demand by KeyDelivered,
        // which f.sound being set afterwards confirms.
        f.feedback.SpeakOnClick = false;
        f.feedback.SoundOnClick = true;
        f.feedback.SoundOnClickName = name;
        auto key = makeKey(ltSimpleKey, "a");
        f.feedback.KeyDelivered(*key, {});
        QDir::setCurrent(before);
        QVERIFY(f.sound);
        QCOMPARE(f.sound->played(), QStringList{played});
        // Whatever the row, the path played is absolute; for the root row that is the name itself.
        QVERIFY2(QDir::isAbsolutePath(played), qPrintable(played));
        // What plays for an empty or missing name: the click among the data files.
        QCOMPARE(f.sound->defaultSound(), ShippedFiles::dataPath("klick.wav"));
    }

    void moduleRouting_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<QStringList>("voiceSaid");
        QTest::addColumn<QString>("balloon");
        // The character also says its text in the voice, in its language (1031: German).
        // clang-format off
        QTest::newRow("character") << 0 << QStringList{"say de-DE: k"} << "k";
        // The voice logs connect when it is prepared, then says the text. Modules 2 and -1 make no
        // voice and no balloon.
        QTest::newRow("voice") << 1 << QStringList{"connect", "say de-DE: k"} << "";
        QTest::newRow("no module") << 2 << QStringList{} << "";
        QTest::newRow("negative") << -1 << QStringList{} << "";
        // clang-format on
    }

    void moduleRouting()
    {
        QFETCH(int, module);
        QFETCH(QStringList, voiceSaid);
        QFETCH(QString, balloon);
        Feedback f;
        f.prepare(module);
        auto key = makeKey(ltSimpleKey, "k");
        f.feedback.KeyDelivered(*key, {});
        // Lets queued speech reach the voice before its log is read.
        QCoreApplication::processEvents();
        QCOMPARE(f.voice ? f.voice->log() : QStringList(), voiceSaid);
        TKwAgent* agent = f.feedback.Character();
        // A missing character or window counts as an empty balloon, which is what the
        // non-character rows expect.
        QCOMPARE(agent && agent->Window() ? agent->Window()->balloonText() : QString(), balloon);
        if (module == 0) {
            QVERIFY(agent->IsLoaded());
            // The window may only show after the event loop runs, hence QTRY_VERIFY.
            QTRY_VERIFY(agent->Window()->isVisible());
        }
    }

    void prepareAndReleaseWithTheWindow_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<bool>("speakOnClick");
        QTest::addColumn<QStringList>("voiceLog");
        QTest::addColumn<bool>("characterMade");
        // clang-format off
        QTest::newRow("voice") << 1 << true << QStringList{"connect", "disconnect", "connect"} << false;
        QTest::newRow("character") << 0 << true << QStringList{} << true;
        QTest::newRow("speech off") << 1 << false << QStringList{} << false;
        // clang-format on
    }

    void prepareAndReleaseWithTheWindow()
    {
        QFETCH(int, module);
        QFETCH(bool, speakOnClick);
        QFETCH(QStringList, voiceLog);
        QFETCH(bool, characterMade);
        Feedback f;
        f.feedback.SpeakOnClick = speakOnClick;
        f.prepare(module);
        TKwAgent* agent = f.feedback.Character();
        QCOMPARE(agent != nullptr, characterMade);
        if (agent)
            QVERIFY(agent->IsLoaded());
        // Release unloads the character and drops its window, but keeps the TKwAgent object, which
        // the second prepare loads again.
        f.feedback.Release();
        if (agent)
            QVERIFY2(!agent->IsLoaded() && !agent->Window(), "hiding the keyboard takes the character away");
        f.prepare(module);
        if (agent) {
            QCOMPARE(f.feedback.Character(), agent); // made once
            QVERIFY(agent->IsLoaded());
        }
        QCOMPARE(f.voice ? f.voice->log() : QStringList(), voiceLog);
        // Unlike Release, Close removes the character, so Character() is null afterwards.
        f.feedback.Close();
        QVERIFY(!f.feedback.Character());
    }

    void releaseBeforeThePreparationRanPreparesNothing()
    {
        Feedback f;
        f.feedback.SpeakOnClickModule = 1;
        f.feedback.Prepare();
        // Release comes before the scheduled preparation has run, so it is cancelled: even after
        // the event loop runs, no voice is made and speech is not available.
        f.feedback.Release();
        QCoreApplication::processEvents();
        QVERIFY(!f.voice);
        QVERIFY(!f.feedback.SpeechAvailable());
    }

    void greeterModeSpeaksNothing_data()
    {
        QTest::addColumn<int>("module");
        QTest::newRow("character") << 0;
        QTest::newRow("voice") << 1;
    }

    void greeterModeSpeaksNothing()
    {
        QFETCH(int, module);
        Feedback f;
        // In greeter mode nothing typed is spoken or shown in the balloon, but the click sound
        // still plays.
        f.feedback.GreeterMode = true;
        f.feedback.SoundOnClick = true;
        f.feedback.SoundOnClickName = QStringLiteral("/sounds/klick.wav");
        f.prepare(module);
        auto key = makeKey(ltSimpleKey, "p");
        f.feedback.KeyDelivered(*key, {});
        // SpeakText is called directly as well, to show that greeter mode blocks all speech, not
        // only the text for keys.
        f.feedback.SpeakText(QStringLiteral("Geheimnis"));
        QCoreApplication::processEvents();
        QVERIFY(f.spoken().isEmpty());
        // Character() is null in the voice row, so the balloon is checked only for the character.
        if (TKwAgent* agent = f.feedback.Character())
            QVERIFY(agent->Window()->balloonText().isEmpty());
        QCOMPARE(f.sound->played(), QStringList{QStringLiteral("/sounds/klick.wav")});
    }

    // A voice that hangs in "speaking", or never starts: clicks still sound at once, speech waits in a
    // bounded queue, and the watchdog stops the hanging utterance so the next one is said.
    void hangingVoiceDelaysNoClick_data()
    {
        QTest::addColumn<bool>("neverStarts");
        QTest::newRow("hangs speaking") << false;
        QTest::newRow("never starts") << true;
    }

    void hangingVoiceDelaysNoClick()
    {
        QFETCH(bool, neverStarts);
        Feedback f;
        // Exactly one of the two flags is set for each row.
        f.hangingVoice = !neverStarts;
        f.silentVoice = neverStarts;
        f.feedback.SoundOnClick = true;
        f.feedback.SoundOnClickName = QStringLiteral("klick.wav");
        f.prepare(1);
        // Short limits keep the watchdog at 50 ms whatever the text length, so the stop comes well
        // within the default QTRY wait.
        f.feedback.Speech()->watchdogBaseMs = 50;
        f.feedback.Speech()->startLimitMs = 50;
        f.feedback.Speech()->watchdogPerCharacterMs = 0;
        // Twelve letters, more than the queue can hold behind the first.
        const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
        for (const char* letter : letters) {
            auto key = makeKey(ltSimpleKey, letter);
            f.feedback.KeyDelivered(*key, {});
        }
        // All twelve clicks sound at once although speech is stuck. Only "a" reached the voice,
        // and the queue is full.
        QCOMPARE(f.sound->played().size(), 12);
        QCOMPARE(f.spoken(), QStringList{"a"});
        QCOMPARE(f.feedback.Speech()->waiting(), SpeechQueue::Capacity);
        // The oldest waiting texts made room for the newest; the hanging one is stopped in turn.
        QTRY_COMPARE(f.spoken().mid(0, 2), (QStringList{"a", "e"}));
        QVERIFY(f.voice->log().contains(QStringLiteral("stop")));
    }

    // Speech that failed is tried again with a new engine on a later click: not before the wait after
    // the failure (longer after each further one), a bounded number of times until the keyboard is
    // shown again, and texts meanwhile are not handed to the failed engine.
    void failedSpeechIsTriedAgain_data()
    {
        QTest::addColumn<int>("module");
        QTest::newRow("voice") << 1;
        QTest::newRow("character's voice") << 0;
    }

    void failedSpeechIsTriedAgain()
    {
        QFETCH(int, module);
        Feedback f;
        qint64 clock = 0;
        // The injected clock replaces the feedback's time source, so the retry waits are stepped
        // exactly without sleeping.
        f.feedback.now = [&clock] {
            return clock;
        };
        f.failingVoice = true;
        f.prepare(module);
        // Each click runs the event loop so the text reaches the voice before the checks.
        const auto click = [&f](const char* letter) {
            auto key = makeKey(ltSimpleKey, letter);
            f.feedback.KeyDelivered(*key, {});
            QCoreApplication::processEvents();
        };
        const auto reconnects = [&f] {
            // Each retry logs a disconnect before its connect, so counting disconnects counts the
            // retries.
            return f.voice ? int(f.voice->log().count(QStringLiteral("disconnect"))) : 0;
        };
        click("a");
        // The fake lists "a" as said even though it fails; that failure starts the first wait.
        QCOMPARE(f.spoken(), QStringList{"a"});

        // Not yet due: nothing goes to the failed engine, no new engine.
        clock += ClickFeedback::SpeechRetryAfterMs - 1;
        // One millisecond before the wait ends, "b" is dropped without touching the engine.
        click("b");
        QCOMPARE(f.spoken(), QStringList{"a"});
        QCOMPARE(reconnects(), 0);

        // Due: a new engine, and the text goes to it.
        clock += 1;
        // At exactly SpeechRetryAfterMs the wait is over, so "c" renews the engine and is said on
        // it.
        click("c");
        QCOMPARE(reconnects(), 1);
        QCOMPARE(f.voice->log().mid(f.voice->log().size() - 3), (QStringList{"disconnect", "connect", "say de-DE: c"}));

        // It failed again: the next try waits twice as long.
        clock += ClickFeedback::SpeechRetryAfterMs * 2 - 1;
        // "c" failed too, so the wait is now twice as long: at 2×SpeechRetryAfterMs − 1 nothing
        // happens, and one millisecond later the engine is renewed.
        click("d");
        QCOMPARE(reconnects(), 1);
        clock += 1;
        // The renewed engine works, so "e" is spoken and the failure streak ends.
        f.voice->fails = false;
        click("e");
        QCOMPARE(reconnects(), 2);
        QCOMPARE(f.spoken(), (QStringList{"a", "c", "e"}));
        // Working again: every click speaks, no new engine.
        click("f");
        // Once speech works, each click speaks on the same engine without a further reconnect.
        QCOMPARE(f.spoken().last(), QStringLiteral("f"));
        QCOMPARE(reconnects(), 2);
    }

    void failedSpeechIsTriedABoundedNumberOfTimes()
    {
        Feedback f;
        qint64 clock = 0;
        f.feedback.now = [&clock] {
            return clock;
        };
        f.failingVoice = true;
        f.prepare(1);
        const auto clickLater = [&] {
            // Clicks are an hour apart, so each retry is due when it comes.
            clock += 3600 * 1000;
            auto key = makeKey(ltSimpleKey, "x");
            f.feedback.KeyDelivered(*key, {});
            QCoreApplication::processEvents();
        };
        // The warning given when the retries run out must appear. QTest::ignoreMessage also fails
        // the test if it does not.
        QTest::ignoreMessage(QtWarningMsg, "Sprachausgabe bleibt aus, bis die Tastatur wieder gezeigt wird.");
        for (int i = 0; i < ClickFeedback::SpeechRetries + 5; ++i)
            clickLater();
        // SpeechRetries + 5 clicks make exactly SpeechRetries renewals. The spoken list holds the
        // first click plus one per retry, and the last five clicks are dropped.
        QCOMPARE(f.voice->log().count(QStringLiteral("disconnect")), ClickFeedback::SpeechRetries);
        QCOMPARE(f.spoken().size(), 1 + ClickFeedback::SpeechRetries);

        // Shown again: a new engine, and the retries start over.
        f.feedback.Release();
        f.prepare(1);
        f.voice->fails = false;
        clickLater();
        QCOMPARE(f.spoken().size(), 2 + ClickFeedback::SpeechRetries);
    }

    void characterWindowNeverTakesTheFocus()
    {
        Feedback f;
        f.prepare(0);
        CharacterWindow* window = f.feedback.Character()->Window();
        QVERIFY(window);
        // The character window must not take the focus, stays on top, and shows without
        // activating, so showing it leaves the focus where it was.
        QVERIFY(window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window->testAttribute(Qt::WA_ShowWithoutActivating));
    }
};

// QTEST_MAIN makes the application object and runs each private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestClickFeedback)
#include "TestClickFeedback.moc"
