// Key delivery: the key-event sequences of every key type, the modifier tables, the message kinds,
// repeated delivery, the hook points and the click queue, against the recording platform fakes. No
// widget is involved: the modes are a value and the text mirror a small fake.
#include "keyboard/delivery/KeyDelivery.h"
#include "keyboard/delivery/LetterModelKeyboard.h"
#include "keyboard/delivery/TextMirror.h"
#include "layout/TLetterLineModel.h"
#include "layout/TLetterModel.h"
#include "persistence/Kwobjecttools.h"
#include "platform/fake/ControlTextFake.h"
#include "platform/fake/KeyInjectorFake.h"
#include "platform/fake/KeyMapFake.h"
#include "platform/fake/KeyMessageSenderFake.h"
#include "platform/fake/WindowSystemFake.h"
#include "plugins/PlugInHookPoints.h"

#include <QRegularExpression>
#include <QTest>

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

Q_DECLARE_METATYPE(TLetterType)

namespace {

// One log for key events and hook calls, so that their order shows.
QStringList* g_log = nullptr;

class RecordingInjector : public KeyInjectorFake
{
public:
    void sendKeyEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extra) override
    {
        KeyInjectorFake::sendKeyEvent(vk, scan, flags, extra);
        *g_log << log().last();
    }
    PlatformResult typeCharacter(char32_t c) override
    {
        const PlatformResult r = KeyInjectorFake::typeCharacter(c);
        *g_log << log().last();
        return r;
    }
    void releaseHeldKeys() override
    {
        KeyInjectorFake::releaseHeldKeys();
        *g_log << QStringLiteral("release held");
    }
};

class RecordingHooks : public PlugInHookPoints
{
public:
    void NotifyBeforeFocusChange(TLetterModel*) override
    {
        *g_log << QStringLiteral("hook13");
    }
    void NotifyAfterFocusChange(TLetterModel*) override
    {
        *g_log << QStringLiteral("hook14");
    }
    QString FilterLetterText(TLetterModel* key, const QString& text) override
    {
        keys.push_back(key);
        if (throwInTextFilter)
            throw std::runtime_error("filter failed");
        *g_log << QStringLiteral("hook20 ") + text;
        return replaceText.isNull() ? text : replaceText;
    }
    void NotifyAfterTextKey(TLetterModel*) override
    {
        *g_log << QStringLiteral("hook21");
    }
    void NotifyBeforeKeyEvents(TLetterModel* key, std::uint8_t vk, std::uint8_t flag) override
    {
        keys.push_back(key);
        *g_log << QStringLiteral("hook22 %1 %2").arg(vk).arg(flag);
    }
    void NotifyAfterKeyEvents(TLetterModel*, std::uint8_t vk, std::uint8_t flag) override
    {
        *g_log << QStringLiteral("hook23 %1 %2").arg(vk).arg(flag);
    }
    std::uint8_t FilterVirtualKey(std::uint8_t vk) override
    {
        return vk == replaceFrom ? replaceTo : vk;
    }
    QString replaceText;
    // The keys hooks 20 and 22 were handed, in order.
    std::vector<TLetterModel*> keys;
    bool throwInTextFilter = false;
    std::uint8_t replaceFrom = 0;
    std::uint8_t replaceTo = 0;
};

class MirrorFake : public TextMirror
{
public:
    QString text() const override
    {
        return m_text;
    }
    int selectionStart() const override
    {
        return m_start;
    }
    int selectionEnd() const override
    {
        return m_end;
    }
    void setText(const QString& text) override
    {
        m_text = text;
        m_start = m_end = static_cast<int>(text.size());
    }
    void setSelection(int start, int end) override
    {
        m_start = start;
        m_end = end;
    }

private:
    QString m_text;
    int m_start = 0;
    int m_end = 0;
};

using Modes = ModifierModes;

// The US keymap with a few keys of other layouts: "@" on AltGr+Q and "›" on Shift+AltGr+Y as on a
// German keyboard, "ł" on AltGr+L as on a Polish one.
KeyMapFake testKeyMap()
{
    KeyMapFake keyMap;
    keyMap.setKey(U'@', CharacterKey{'Q', 6});
    keyMap.setKey(U'›', CharacterKey{'Y', 7});
    keyMap.setKey(U'ł', CharacterKey{'L', 6});
    return keyMap;
}

struct Fixture
{
    Fixture()
    {
        g_log = &log;
        // Every wait is logged and over at once, unless a test holds the waits to look half-way.
        delivery.SetWait([this](int ms, std::function<void()> then) {
            log << QStringLiteral("wait %1").arg(ms);
            if (holdWaits)
                heldWaits.push_back(std::move(then));
            else
                then();
        });
        windows.addWindow(100);
        windows.addWindow(101);
    }
    ~Fixture()
    {
        g_log = nullptr;
    }

    std::unique_ptr<TLetterModel> key(TLetterType type, const char* value = "", const char* shift = "")
    {
        auto k = std::make_unique<TLetterModel>();
        k->LetterType = type;
        k->LetterValue = value;
        k->ShiftValue = shift;
        return k;
    }
    QStringList deliver(TLetterModel& k)
    {
        log.clear();
        delivery.SimulateLetter(&k, k.LetterType != ltSimpleKey && k.LetterType != ltSpace);
        return log;
    }
    // Ends the oldest held wait; false when none is held.
    bool endWait()
    {
        if (heldWaits.empty())
            return false;
        std::function<void()> then = std::move(heldWaits.front());
        heldWaits.pop_front();
        then();
        return true;
    }

    QStringList log;
    Modes modes;
    KeyMapFake keyMap = testKeyMap();
    MirrorFake mirror;
    RecordingInjector injector;
    KeyMessageSenderFake messages;
    ControlTextFake controlText;
    WindowSystemFake windows;
    RecordingHooks hooks;
    bool holdWaits = false;
    std::deque<std::function<void()>> heldWaits;
    KeyDelivery delivery{[this] {
                             return modes;
                         },
                         mirror,
                         keyMap,
                         injector,
                         messages,
                         controlText,
                         windows,
                         hooks};
};

} // namespace

Q_DECLARE_METATYPE(ModifierModes)

class TestKeyDelivery : public QObject
{
    Q_OBJECT

private slots:
    // A queued click types from a copy of its key. Every published field of a key (what a layout file
    // holds) reaches the copy, so that a field added to the key and not to the copy shows here; the
    // picture alone stays behind.
    void copyForDeliveryHoldsEveryField()
    {
        TLetterLineModel layout;
        TLetterModel key;
        key.Lines = &layout;
        const TKwPropertyList properties = GetPropertyList(&key, TTypeKinds::all());
        QVERIFY(properties.size() > 20);
        for (const TKwPropertyInfo& property : properties) {
            const TPropInfo info = property.propInfo();
            // Line is the key's row, reckoned from its layout (a copy is in no row).
            if (IsReadOnlyProperty(info))
                continue;
            switch (info.PropType->Kind) {
            case tkString:
            case tkLString:
                SetStrPropValue(&key, info, "value of " + info.Name);
                break;
            case tkEnumeration:
            case tkSet:
                // Not the default of any of them, and a value each of them has.
                SetOrdPropValue(&key, info, 1);
                break;
            case tkInteger:
            case tkChar:
                SetOrdPropValue(&key, info, 2);
                break;
            default:
                break;
            }
        }
        const std::unique_ptr<TLetterModel> copy = CopyKeyForDelivery(key);
        for (const TKwPropertyInfo& property : properties) {
            const TPropInfo info = property.propInfo();
            const QByteArray name = QByteArray::fromStdString(info.Name);
            if (IsReadOnlyProperty(info))
                continue;
            switch (info.PropType->Kind) {
            case tkString:
            case tkLString:
                QVERIFY2(GetStrPropValue(copy.get(), info) == GetStrPropValue(&key, info), name);
                break;
            case tkClass:
                // The picture is the one thing the copy leaves; the layout it names it shares.
                if (name == "LetterGlyph")
                    break;
                [[fallthrough]];
            default:
                QVERIFY2(GetOrdPropValue(copy.get(), info) == GetOrdPropValue(&key, info), name);
                break;
            }
        }
    }

    void systemSequences_data()
    {
        QTest::addColumn<TLetterType>("type");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<Modes>("modes");
        QTest::addColumn<bool>("realControls");
        QTest::addColumn<QStringList>("expected");
        const Modes none;
        Modes shift;
        shift.Shift = true;
        Modes altR;
        altR.AltR = true;
        Modes control;
        control.Control = true;
        // clang-format off
        QTest::newRow("letter") << ltSimpleKey << QByteArray("a") << none << true
            << QStringList{"hook20 a", "hook22 65 0", "char U+0061", "hook23 65 0"};
        QTest::newRow("capital by real Shift") << ltSimpleKey << QByteArray("A") << none << true
            << QStringList{"hook20 A", "hook22 65 0", "16 down scan=42", "char U+0041", "16 up scan=42", "hook23 65 0"};
        QTest::newRow("capital, Shift mode on") << ltSimpleKey << QByteArray("A") << shift << true
            << QStringList{"hook20 A", "hook22 65 0", "char U+0041", "hook23 65 0"};
        QTest::newRow("small letter, Shift mode on") << ltSimpleKey << QByteArray("a") << shift << true
            << QStringList{"hook20 a", "hook22 65 0", "16 up scan=42", "char U+0061", "16 down scan=42", "hook23 65 0"};
        QTest::newRow("capital without real controls") << ltSimpleKey << QByteArray("A") << none << false
            << QStringList{"hook20 A", "hook22 65 0", "16 down scan=42", "char U+0041", "16 up scan=42", "165 up scan=56",
                           "17 up scan=29", "hook23 65 0"};
        QTest::newRow("AltGr character") << ltSimpleKey << QByteArray("@") << none << true
            << QStringList{"hook20 @", "hook22 81 0", "165 down scan=56", "char U+0040", "165 up scan=56", "hook23 81 0"};
        // The modifier table holds: with AltR on, the held AltGr types the character.
        QTest::newRow("AltGr character, AltR mode on") << ltSimpleKey << QByteArray("@") << altR << true
            << QStringList{"hook20 @", "hook22 81 0", "char U+0040", "hook23 81 0"};
        // Right Alt held for the AltR mode is AltGr: it goes up around a plain character, and down once after.
        QTest::newRow("plain letter, AltR mode on") << ltSimpleKey << QByteArray("a") << altR << true
            << QStringList{"hook20 a", "hook22 65 0", "165 up scan=56", "char U+0061", "165 down scan=56", "hook23 65 0"};
        QTest::newRow("Shift+AltGr character") << ltSimpleKey << QByteArray("\x9b") << none << true
            << QStringList{QString::fromUtf8("hook20 ›"), "hook22 89 0", "16 down scan=42", "164 down scan=56",
                           "17 down scan=29", "char U+203A", "16 up scan=42", "164 up scan=56", "17 up scan=29",
                           "hook23 89 0"};
        QTest::newRow("Shift+AltGr character, AltR mode on") << ltSimpleKey << QByteArray("\x9b") << altR << true
            << QStringList{QString::fromUtf8("hook20 ›"), "hook22 89 0", "16 down scan=42", "char U+203A",
                           "16 up scan=42", "hook23 89 0"};
        // A character outside Windows-1252 that the keymap has a key for is typed on that key.
        QTest::newRow("unicode key, character on an AltGr level") << ltUniCodeKey << QByteArray("$0142") << none << true
            << QStringList{QString::fromUtf8("hook20 ł"), "hook22 0 0", "165 down scan=56", "char U+0142", "wait 20",
                           "165 up scan=56", "hook23 0 0", "hook21"};
        QTest::newRow("character without a key") << ltSimpleKey << QByteArray("\xe4") << none << true
            << QStringList{QString::fromUtf8("hook20 ä"), "hook22 0 0", "char U+00E4", "hook23 0 0"};
        QTest::newRow("character without a key, Shift on") << ltSimpleKey << QByteArray("\x80") << shift << true
            << QStringList{QString::fromUtf8("hook20 €"), "hook22 0 0", "16 up scan=42", "char U+20AC",
                           "16 down scan=42", "hook23 0 0"};
        QTest::newRow("Control mode keeps real keys") << ltSimpleKey << QByteArray("A") << control << true
            << QStringList{"hook20 A", "hook22 65 0", "char U+0041", "hook23 65 0"};
        QTest::newRow("empty value") << ltSimpleKey << QByteArray("") << none << true << QStringList{};
        QTest::newRow("several characters") << ltMultipleSimpleKeys << QByteArray("aB\xe4") << none << true
            << QStringList{"hook22 0 0", "char U+0061", "16 down scan=42", "char U+0042", "16 up scan=42", "char U+00E4",
                           "hook23 0 0"};
        QTest::newRow("several, empty") << ltMultipleSimpleKeys << QByteArray("") << none << true
            << QStringList{"hook22 0 0", "hook23 0 0"};
        QTest::newRow("unicode key") << ltUniCodeKey << QByteArray("$20AC;$0061") << none << true
            << QStringList{QString::fromUtf8("hook20 €a"), "hook22 0 0", "char U+20AC", "char U+0061", "wait 20",
                           "hook23 0 0", "hook21"};
        QTest::newRow("unicode key, invalid notation typed as written") << ltUniCodeKey << QByteArray("x$") << none << true
            << QStringList{"hook20 x$", "hook22 0 0", "char U+0078", "wait 20", "16 down scan=42", "char U+0024", "wait 20",
                           "16 up scan=42", "hook23 0 0", "hook21"};
        QTest::newRow("several unicode") << ltMultipleUniCodeKeys << QByteArray("$0061;$0167") << none << true
            << QStringList{"hook22 0 0", "hook20 a", "char U+0061", "wait 20", "hook23 0 0", "hook21",
                           "hook22 0 0", QString::fromUtf8("hook20 ŧ"), "char U+0167", "hook23 0 0", "hook21"};
        QTest::newRow("tab") << ltTab << QByteArray() << shift << true << QStringList{"hook22 9 0", "9 down", "hook23 9 0"};
        QTest::newRow("enter") << ltEnter << QByteArray() << none << true << QStringList{"hook22 13 0", "13 down", "hook23 13 0"};
        QTest::newRow("space") << ltSpace << QByteArray(" ") << none << true << QStringList{"hook22 32 0", "32 down", "hook23 32 0"};
        QTest::newRow("backspace") << ltBackSpace << QByteArray() << none << true << QStringList{"hook22 8 0", "8 down", "hook23 8 0"};
        QTest::newRow("escape") << ltESC << QByteArray() << none << true << QStringList{"hook22 27 0", "27 down", "hook23 27 0"};
        QTest::newRow("key codes") << ltMultipleKeyCodes << QByteArray() << none << true
            << QStringList{"hook22 0 0", "27 down", "13 down", "hook23 0 0"};
        QTest::newRow("key codes, modes as real keys") << ltMultipleKeyCodes << QByteArray() << shift << false
            << QStringList{"hook22 0 0", "16 down scan=42", "164 up scan=56", "165 up scan=56", "17 up scan=29",
                           "27 down", "13 down", "16 up scan=42", "165 up scan=56", "17 up scan=29", "hook23 0 0"};
        // A modifier sent as a key code goes up after the sequence: nothing else would release it.
        QTest::newRow("control and C as codes") << ltMultipleKeyCodes << QByteArray("1143") << none << true
            << QStringList{"hook22 0 0", "17 down scan=29", "67 down", "17 up scan=29", "hook23 0 0"};
        QTest::newRow("windows key as code") << ltMultipleKeyCodes << QByteArray("5B") << none << true
            << QStringList{"hook22 0 0", "91 down", "91 up", "hook23 0 0"};
        QTest::newRow("several unicode, bad and empty items") << ltMultipleUniCodeKeys << QByteArray("$0041;;x") << none << true
            << QStringList{"hook22 0 0", "hook20 A", "16 down scan=42", "char U+0041", "wait 20", "16 up scan=42", "hook23 0 0",
                           "hook21", "hook22 0 0", "hook20 ", "hook23 0 0", "hook21", "hook22 0 0", "hook20 x", "char U+0078",
                           "wait 20", "hook23 0 0", "hook21"};
        QTest::newRow("several unicode, surrogate pair") << ltMultipleUniCodeKeys << QByteArray("$D83D;$DE00") << none << true
            << QStringList{"hook22 0 0", QString::fromUtf8("hook20 😀"), "char U+1F600", "hook23 0 0", "hook21"};
        QTest::newRow("action") << ltAction << QByteArray("cp") << none << true << QStringList{};
        QTest::newRow("toggle") << ltToggle << QByteArray() << none << true << QStringList{};
        QTest::newRow("none") << ltNone << QByteArray() << none << true << QStringList{};
        // clang-format on
    }

    void systemSequences()
    {
        QFETCH(TLetterType, type);
        QFETCH(QByteArray, value);
        QFETCH(Modes, modes);
        QFETCH(bool, realControls);
        QFETCH(QStringList, expected);
        Fixture f;
        f.modes = modes;
        f.delivery.SetRealControls(realControls);
        auto k = f.key(type, value.constData());
        if (type == ltMultipleKeyCodes) {
            k->ActionName = value.isEmpty() ? "1b0D" : value.toStdString();
            k->LetterValue.clear();
        }
        QCOMPARE(f.deliver(*k), expected);
        if (realControls && modes == Modes{})
            QVERIFY(f.injector.heldKeys().empty());
    }

    void modifierToggles()
    {
        Fixture f;
        auto shift = f.key(ltShift);
        f.modes.Shift = true;
        QCOMPARE(f.deliver(*shift), (QStringList{"hook22 16 0", "16 down scan=42", "hook23 16 0"}));
        f.modes.Shift = false;
        QCOMPARE(f.deliver(*shift),
                 (QStringList{"hook22 16 2", "160 up scan=42", "161 up scan=54", "16 up scan=42", "hook23 16 2"}));

        auto altL = f.key(ltAltL), altR = f.key(ltAltR), ctrl = f.key(ltControl);
        f.modes.AltL = true;
        QCOMPARE(f.deliver(*altL), (QStringList{"hook22 164 0", "164 down scan=56", "hook23 164 0"}));
        f.modes.AltR = true;
        QCOMPARE(f.deliver(*altR), (QStringList{"hook22 165 0", "165 down scan=56", "hook23 165 0"}));
        f.modes.Control = false;
        QCOMPARE(f.deliver(*ctrl), (QStringList{"hook22 17 2", "17 up scan=29", "hook23 17 2"}));

        f.delivery.SetRealControls(false);
        QVERIFY(f.deliver(*shift).isEmpty());
        QVERIFY(f.deliver(*altR).isEmpty());
    }

    void keyCodeKey()
    {
        Fixture f;
        auto k = f.key(ltKeyCodeOnly);
        k->SetVirtualKeyCode(112);
        QCOMPARE(f.deliver(*k), (QStringList{"hook22 112 0", "112 down", "hook23 112 0"}));
        f.delivery.SetRealControls(false);
        f.modes.AltL = true;
        QCOMPARE(f.deliver(*k),
                 (QStringList{"hook22 112 0",
                              "16 up scan=42",
                              "164 down scan=56",
                              "165 up scan=56",
                              "17 up scan=29",
                              "112 down",
                              "16 up scan=42",
                              "165 up scan=56",
                              "17 up scan=29",
                              "164 up scan=56",
                              "hook23 112 0"}));
        // A plug-in may replace the virtual key of any event.
        f.hooks.replaceFrom = 112;
        f.hooks.replaceTo = 113;
        f.delivery.SetRealControls(true);
        QVERIFY(f.deliver(*k).contains("113 down"));
    }

    // A character goes out as a character, but the plug-in filter still sees its key's virtual key: a
    // replaced key is pressed instead, with the character's modifiers around it.
    void filterReplacesTheKeyOfACharacter()
    {
        Fixture f;
        f.hooks.replaceFrom = 65;
        f.hooks.replaceTo = 66;
        auto k = f.key(ltSimpleKey, "A");
        QCOMPARE(
            f.deliver(*k),
            (QStringList{"hook20 A", "hook22 65 0", "16 down scan=42", "66 down", "16 up scan=42", "hook23 65 0"}));
    }

    void modifierTables_data()
    {
        QTest::addColumn<int>("need");
        QTest::addColumn<Modes>("modes");
        QTest::addColumn<QStringList>("adjust");
        QTest::addColumn<QStringList>("restore");
        Modes none, s, ar, al, c;
        s.Shift = true;
        ar.AltR = true;
        al.AltL = true;
        c.Control = true;
        // clang-format off
        QTest::newRow("shift needed")   << 1 << none << QStringList{"16 down scan=42"} << QStringList{"16 up scan=42"};
        QTest::newRow("shift held")     << 0 << s    << QStringList{"16 up scan=42"} << QStringList{"16 down scan=42"};
        QTest::newRow("altgr needed")   << 6 << none << QStringList{"165 down scan=56"} << QStringList{"165 up scan=56"};
        QTest::newRow("altgr held")     << 6 << ar   << QStringList{} << QStringList{};
        QTest::newRow("altr held, plain") << 0 << ar << QStringList{"165 up scan=56"} << QStringList{"165 down scan=56"};
        QTest::newRow("altr held, shift") << 1 << ar << QStringList{"16 down scan=42", "165 up scan=56"}
                                          << QStringList{"16 up scan=42", "165 down scan=56"};
        QTest::newRow("altr held, shift+altgr") << 7 << ar << QStringList{"16 down scan=42"}
                                                << QStringList{"16 up scan=42"};
        QTest::newRow("right alt bit")  << 8 << none << QStringList{"165 down scan=56"} << QStringList{"165 up scan=56"};
        QTest::newRow("alt and control") << 7 << none
            << QStringList{"16 down scan=42", "164 down scan=56", "17 down scan=29"}
            << QStringList{"16 up scan=42", "164 up scan=56", "17 up scan=29"};
        QTest::newRow("altl held")      << 0 << al   << QStringList{"164 up scan=56"} << QStringList{"164 down scan=56"};
        QTest::newRow("control held")   << 0 << c    << QStringList{"17 up scan=29"} << QStringList{"17 down scan=29"};
        // clang-format on
    }

    void modifierTables()
    {
        QFETCH(int, need);
        QFETCH(Modes, modes);
        QFETCH(QStringList, adjust);
        QFETCH(QStringList, restore);
        Fixture f;
        KeyEvents events(f.injector, f.keyMap, f.hooks);
        ModifierKeys modifiers(events);
        modifiers.adjust(std::uint8_t(need), modes);
        QCOMPARE(f.log, adjust);
        f.log.clear();
        modifiers.restore(std::uint8_t(need), modes);
        QCOMPARE(f.log, restore);
    }

    void pressAndReleaseModifiers()
    {
        Fixture f;
        f.delivery.PressModifiers(7);
        QCOMPARE(f.log, (QStringList{"16 down scan=42", "164 down scan=56", "17 down scan=29"}));
        f.log.clear();
        f.delivery.PressModifiers(6);
        QCOMPARE(f.log, QStringList{"165 down scan=56"});
        f.log.clear();
        f.delivery.ReleaseModifiers();
        // Left Alt that the delivery pressed goes up with the others.
        QCOMPARE(f.log, (QStringList{"16 up scan=42", "165 up scan=56", "17 up scan=29", "164 up scan=56"}));
        f.log.clear();
        f.delivery.ReleaseModifiers();
        QCOMPARE(f.log, (QStringList{"16 up scan=42", "165 up scan=56", "17 up scan=29"}));
        QVERIFY(f.injector.heldKeys().empty());
    }

    void closeReleasesEverything()
    {
        Fixture f;
        f.delivery.PressModifiers(1 | 8 | 2);
        f.log.clear();
        f.delivery.ReleaseAllModifiers();
        QCOMPARE(f.log,
                 (QStringList{"16 up scan=42",
                              "165 up scan=56",
                              "17 up scan=29",
                              "161 up scan=54",
                              "16 up scan=42",
                              "164 up scan=56",
                              "release held"}));
        QVERIFY(f.injector.heldKeys().empty());
    }

    void modifierState()
    {
        Fixture f;
        QCOMPARE(int(f.delivery.GetModifierState()), 0);
        f.modes = {true, true, false, false};
        QCOMPARE(int(f.delivery.GetModifierState()), 7);
        f.modes = {false, false, true, true};
        QCOMPARE(int(f.delivery.GetModifierState()), 10);
    }

    void messageKinds()
    {
        Fixture f;
        f.delivery.SetCurrentFocusHandle(101);
        f.controlText.setControl(101, "xy");
        auto capital = f.key(ltSimpleKey, "A");
        auto small = f.key(ltSimpleKey, "a");
        auto tab = f.key(ltTab);
        auto missing = f.key(ltSimpleKey, "\xe4");
        auto codes = f.key(ltMultipleKeyCodes);
        codes->ActionName = "1B0D";

        f.delivery.SetSimulateKind(VKBSK_KEYDOWN);
        QCOMPARE(f.deliver(*capital),
                 (QStringList{"16 down scan=42", "16 up scan=42", "165 up scan=56", "17 up scan=29"}));
        QCOMPARE(f.messages.log(), QStringList{"keydown 65 shift=1"});
        f.messages.clear();
        f.delivery.SetSimulateKind(VKBSK_KEYDOWNUP);
        f.deliver(*small);
        QCOMPARE(f.messages.log(), (QStringList{"keydown 65 shift=0", "keyup 65 shift=0"}));
        f.messages.clear();
        f.deliver(*missing); // a character without a key is not sent
        f.deliver(*codes);
        QVERIFY(f.messages.log().isEmpty());
        f.delivery.SetSimulateKind(VKBSK_CHAR);
        f.deliver(*small);
        f.deliver(*tab);
        f.deliver(*missing);
        QCOMPARE(f.messages.log(),
                 (QStringList{"char U+0061 shift=0", "char U+0009 shift=0", "char U+00E4 shift=255"}));
        f.delivery.SetSimulateKind(VKBSK_SETTEXT);
        f.mirror.setText(QString::fromUtf8("Grüße"));
        f.deliver(*codes);
        QCOMPARE(f.controlText.log(), QStringList{QString::fromUtf8("settext Grüße")});
        QCOMPARE(f.controlText.control(101).text, QString::fromUtf8("Grüße"));
    }

    // The message kinds cannot send every character: one the keymap lacks (key messages), or any when
    // no window is remembered. What is left out is said once per text or click, on the log.
    void messageKindsSayWhatTheyCouldNotSend_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<WindowHandle>("target");
        QTest::addColumn<bool>("asText");  // the automation interface's text, else a click on each key
        QTest::addColumn<QString>("said"); // empty: nothing
        // clang-format off
        QTest::newRow("key-down, all have keys") << int(VKBSK_KEYDOWN) << WindowHandle(101) << true << QString();
        QTest::newRow("characters, all sent")    << int(VKBSK_CHAR)    << WindowHandle(101) << true << QString();
        QTest::newRow("key-down, text")
            << int(VKBSK_KEYDOWN) << WindowHandle(101) << true
            << QStringLiteral("SimulateKind 0: 2 von 4 Zeichen nicht gesendet (ä €): die Tastaturbelegung hat keine "
                              "Taste dafür (SimulateKind 3 und 5 tippen auch solche Zeichen).");
        QTest::newRow("key-down and up, a click")
            << int(VKBSK_KEYDOWNUP) << WindowHandle(101) << false
            << QStringLiteral("SimulateKind 2: 1 von 1 Zeichen nicht gesendet (ä): die Tastaturbelegung hat keine "
                              "Taste dafür (SimulateKind 3 und 5 tippen auch solche Zeichen).");
        QTest::newRow("characters, no window")
            << int(VKBSK_CHAR) << WindowHandle(0) << true
            << QStringLiteral("SimulateKind 3: 4 von 4 Zeichen nicht gesendet (a ä b €): kein Fenster gemerkt, an das "
                              "sie gehen (mit AutoActivate=false merkt die Tastatur sich keines; SimulateKind 5 tippt "
                              "in das Fenster mit dem Fokus).");
        QTest::newRow("key-up, a click, no window")
            << int(VKBSK_KEYUP) << WindowHandle(0) << false
            << QStringLiteral("SimulateKind 1: 1 von 1 Zeichen nicht gesendet (ä): kein Fenster gemerkt, an das sie "
                              "gehen (mit AutoActivate=false merkt die Tastatur sich keines; SimulateKind 5 tippt in "
                              "das Fenster mit dem Fokus).");
        // clang-format on
    }

    void messageKindsSayWhatTheyCouldNotSend()
    {
        QFETCH(int, kind);
        QFETCH(WindowHandle, target);
        QFETCH(bool, asText);
        QFETCH(QString, said);
        Fixture f;
        f.delivery.SetCurrentFocusHandle(target);
        f.controlText.setControl(101, "");
        f.delivery.SetSimulateKind(static_cast<std::uint8_t>(kind));
        if (said.isEmpty())
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        else
            QTest::ignoreMessage(QtWarningMsg, qPrintable(said));
        if (asText) {
            const QString text = said.isEmpty() ? QStringLiteral("aBl") : QString::fromUtf8("aäb€");
            bool delivered = false;
            f.delivery.SimulateText(text, [&delivered](bool ok) {
                delivered = ok;
            });
            QVERIFY(delivered);
        } else {
            auto key = f.key(ltSimpleKey, "\xe4");
            f.deliver(*key);
        }
    }

    void repeatedDelivery()
    {
        Fixture f;
        f.delivery.SetCurrentFocusHandle(101);
        f.controlText.setControl(101, "old");
        f.delivery.SetRepeatedSimulation(true);
        f.delivery.SetSimulateKind(VKBSK_KEYDOWN);
        f.mirror.setText(QString::fromUtf8("aäB"));
        f.mirror.setSelection(1, 2);
        auto k = f.key(ltSimpleKey, "B");
        f.deliver(*k);
        QCOMPARE(f.controlText.log(), (QStringList{"settext ", "setsel 1 2"}));
        QCOMPARE(f.messages.log(), (QStringList{"keydown 65 shift=0", "keydown 66 shift=1"}));
        QVERIFY(f.log.contains("wait 150"));

        f.controlText.clear();
        f.messages.clear();
        f.delivery.SetSimulateKind(VKBSK_CHAR);
        f.deliver(*k);
        QCOMPARE(f.controlText.log(), QStringList{"settext "});
        QCOMPARE(f.messages.log(),
                 (QStringList{"char U+0061 shift=0", "char U+00E4 shift=255", "char U+0042 shift=1"}));

        // Without a key (text delivery of the automation interface) kind 5 types the text's characters
        // with the modifiers their keys need, without a Unicode key's wait, and no plug-in hook sees a key.
        f.delivery.SetSimulateKind(VKBSK_SYSTEMSIMULATION);
        f.log.clear();
        f.delivery.SimulateLetter(nullptr, false);
        QCOMPARE(f.log, (QStringList{"char U+0061", "char U+00E4", "16 down scan=42", "char U+0042", "16 up scan=42"}));
    }

    void activationAndActions()
    {
        Fixture f;
        f.windows.setForegroundWindow(101);
        f.delivery.SetAutoActivate(true);
        f.delivery.SetCurrentWindowHandle(100);
        int delivered = 0, internal = 0;
        KeyDelivery::Handlers handlers;
        handlers.keyDelivered = [&](TLetterModel*) {
            ++delivered;
        };
        handlers.internalAction = [&](TLetterModel&, TLetterModel*, bool) {
            ++internal;
        };
        f.delivery.SetHandlers(std::move(handlers));
        auto a = f.key(ltSimpleKey, "a");
        QCOMPARE(f.deliver(*a),
                 (QStringList{"hook13", "hook14", "hook20 a", "hook22 65 0", "char U+0061", "hook23 65 0"}));
        QCOMPARE(f.windows.activations(), std::vector<WindowHandle>{100});
        QCOMPARE(delivered, 1);

        f.delivery.SetAutoActivate(false);
        auto action = f.key(ltInternalAction);
        QVERIFY(f.deliver(*action).isEmpty());
        QCOMPARE(internal, 1);
        QCOMPARE(delivered, 1); // no sound or speech after an internal action
    }

    void mirrorTargetText()
    {
        Fixture f;
        f.delivery.SetAutoActivate(true);
        f.delivery.SetCurrentFocusHandle(101);
        f.controlText.setControl(101, "hello", 1, 3);
        f.delivery.MirrorTargetText();
        QCOMPARE(f.mirror.text(), QString("hello"));
        QCOMPARE(f.mirror.selectionStart(), 1);
        QCOMPARE(f.mirror.selectionEnd(), 3);
        f.delivery.SetCurrentFocusHandle(0);
        f.delivery.MirrorTargetText();
        QCOMPARE(f.mirror.text(), QString());
        QCOMPARE(f.mirror.selectionEnd(), 0);
        f.delivery.SetStupidEdit(true);
        f.mirror.setText("kept");
        f.delivery.SetCurrentFocusHandle(101);
        f.delivery.MirrorTargetText();
        QCOMPARE(f.mirror.text(), QString("kept"));
    }

    // An automation text by kind 5: the characters the keymap has go out without a Unicode key's wait,
    // one on a spare key waits for its key, all in order; a long text goes out in steps through the
    // event loop, so that the keyboard answers meanwhile.
    void simulatedTextWaitsOnlyForSpareKeys()
    {
        Fixture f;
        f.injector.setSettleMilliseconds(25);
        f.delivery.SetSimulateKind(VKBSK_SYSTEMSIMULATION);
        const QString text = QString(20, QLatin1Char('a')) + QString::fromUtf8("€") + QString(20, QLatin1Char('b'));
        bool delivered = false;
        f.delivery.SimulateText(text, [&delivered](bool ok) {
            delivered = ok;
        });
        QVERIFY(delivered);
        QString typed;
        QStringList waits;
        for (const QString& entry : f.log) {
            if (entry.startsWith(QLatin1String("char U+")))
                typed +=
                    QString::fromUcs4(std::array<char32_t, 1>{char32_t(entry.mid(7).toUInt(nullptr, 16))}.data(), 1);
            else if (entry.startsWith(QLatin1String("wait ")))
                waits << entry;
        }
        QCOMPARE(typed, text);
        QVERIFY2(!waits.contains(QStringLiteral("wait 20")), qPrintable(f.log.join(QLatin1String(", "))));
        QCOMPARE(f.log.at(f.log.indexOf(QString::fromUtf8("char U+20AC")) - 1), QStringLiteral("wait 25"));
        QVERIFY2(waits.contains(QStringLiteral("wait 0")), qPrintable(f.log.join(QLatin1String(", "))));
    }

    // A text is delivered once it has gone out: characters the injector still holds back (waiting for a
    // spare key) belong to it, and so the caller is answered after them; a close meanwhile fails it.
    void textIsDeliveredOnceTheInjectorHasSentIt_data()
    {
        QTest::addColumn<bool>("closeMeanwhile");
        QTest::newRow("sent") << false;
        QTest::newRow("closed first") << true;
    }
    void textIsDeliveredOnceTheInjectorHasSentIt()
    {
        QFETCH(bool, closeMeanwhile);
        Fixture f;
        f.holdWaits = true;
        f.delivery.SetSimulateKind(VKBSK_SYSTEMSIMULATION);
        f.injector.setHoldingBack(true);
        QStringList told;
        f.delivery.SimulateText(QStringLiteral("ab"), [&told](bool delivered) {
            told << (delivered ? QStringLiteral("delivered") : QStringLiteral("failed"));
        });
        QCOMPARE(f.injector.log(), (QStringList{"char U+0061", "char U+0062"}));
        QVERIFY(f.endWait());
        QVERIFY(told.isEmpty());
        if (closeMeanwhile)
            f.delivery.ReleaseAllModifiers();
        f.injector.setHoldingBack(false);
        while (f.endWait()) {
        }
        QCOMPARE(told, QStringList{closeMeanwhile ? QStringLiteral("failed") : QStringLiteral("delivered")});
    }

    // A click while a slow key waits is delivered after it, whole, with the modes it was clicked with;
    // the slow key keeps the modes of its own click (no Shift events around its characters). Internal
    // actions wait for their turn too.
    void queuedClicksKeepOrderAndModes()
    {
        Fixture f;
        f.holdWaits = true;
        f.injector.setSettleMilliseconds(25);
        KeyDelivery::Handlers handlers;
        handlers.internalAction = [&f](TLetterModel&, TLetterModel*, bool) {
            f.log << QStringLiteral("internal");
        };
        f.delivery.SetHandlers(std::move(handlers));
        auto slow = f.key(ltUniCodeKey, "$20AC;$0061");
        auto letter = f.key(ltSimpleKey, "b", "B");
        auto action = f.key(ltInternalAction);
        f.delivery.SimulateLetter(slow.get(), false);
        QCOMPARE(f.log, (QStringList{QString::fromUtf8("hook20 €a"), "hook22 0 0", "wait 25"}));
        QVERIFY(f.delivery.isBusy());
        f.modes.Shift = true;
        f.delivery.SimulateLetter(letter.get(), false);
        f.delivery.SimulateLetter(action.get(), true);
        QCOMPARE(f.log.size(), 3);
        while (f.endWait()) {
        }
        QCOMPARE(f.log,
                 (QStringList{QString::fromUtf8("hook20 €a"),
                              "hook22 0 0",
                              "wait 25",
                              "char U+20AC",
                              "char U+0061",
                              "wait 20",
                              "hook23 0 0",
                              "hook21",
                              "hook20 B",
                              "hook22 66 0",
                              "char U+0042",
                              "hook23 66 0",
                              "internal"}));
        QVERIFY(!f.delivery.isBusy());
    }

    // Keys go to whatever has the focus when they go out: a character that had to wait for its spare key
    // goes only to the program that was in front when it was clicked. Clicked for 100, which lost the
    // front to 101 while the character waited: it and the rest of its click are not typed (the log says
    // so), nor a click that waited behind it; the click made once 101 was in front is typed there.
    void aCharacterThatWaitedGoesOnlyToItsProgram()
    {
        Fixture f;
        f.holdWaits = true;
        f.injector.setSettleMilliseconds(25);
        f.windows.setForegroundWindow(100);
        auto slow = f.key(ltUniCodeKey, "$20AC;$0061");
        auto behind = f.key(ltSimpleKey, "b");
        auto later = f.key(ltSimpleKey, "c");
        f.delivery.SimulateLetter(slow.get(), false);
        f.delivery.SimulateLetter(behind.get(), false);
        f.windows.setForegroundWindow(101);
        f.delivery.SimulateLetter(later.get(), false);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("„€“ \\(U\\+20AC\\) und was danach")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Ein Klick wurde nicht getippt")));
        while (f.endWait()) {
        }
        QCOMPARE(f.injector.log(), QStringList{"char U+0063"});
        QVERIFY(!f.delivery.isBusy());
    }

    // A character the platform says cannot be typed (no place may change) is left out, the rest of the
    // text goes on.
    void aCharacterThatCannotBeTypedIsLeftOut()
    {
        Fixture f;
        f.injector.setUntypeable(U'ñ');
        f.delivery.SetSimulateKind(VKBSK_SYSTEMSIMULATION);
        bool delivered = false;
        f.delivery.SimulateText(QString::fromUtf8("añb"), [&delivered](bool ok) {
            delivered = ok;
        });
        QVERIFY(delivered);
        QCOMPARE(f.injector.log(), (QStringList{"char U+0061", "char U+0062"}));
    }

    // The layout may free its keys (a layout change) while their clicks wait in the queue.
    void queuedKeysMayBeFreed()
    {
        Fixture f;
        f.holdWaits = true;
        f.injector.setSettleMilliseconds(25);
        auto slow = f.key(ltSimpleKey, "\x80");
        auto letter = f.key(ltSimpleKey, "c");
        f.delivery.SimulateLetter(slow.get(), false);
        f.delivery.SimulateLetter(letter.get(), false);
        slow.reset();
        letter.reset();
        while (f.endWait()) {
        }
        QCOMPARE(f.injector.log(), (QStringList{"char U+20AC", "char U+0063"}));
    }

    // The hooks are handed the clicked key itself, also from the queue, so that what a plug-in changes
    // stays in the layout and is typed; a key the layout freed meanwhile is handed as none.
    void hooksAreHandedTheClickedKey()
    {
        Fixture f;
        f.holdWaits = true;
        f.injector.setSettleMilliseconds(25);
        auto slow = f.key(ltSimpleKey, "\x80");
        auto letter = f.key(ltSimpleKey, "c");
        auto freed = f.key(ltSimpleKey, "d");
        f.delivery.SimulateLetter(slow.get(), false);
        f.delivery.SimulateLetter(letter.get(), false);
        f.delivery.SimulateLetter(freed.get(), false);
        // Changed by a plug-in while its click waits: the key types what it holds when its turn comes.
        letter->LetterValue = "e";
        freed.reset();
        while (f.endWait()) {
        }
        QCOMPARE(f.hooks.keys,
                 (std::vector<TLetterModel*>{slow.get(), slow.get(), letter.get(), letter.get(), nullptr, nullptr}));
        QCOMPARE(f.injector.log(), (QStringList{"char U+20AC", "char U+0065", "char U+0064"}));
    }

    // Each click, text and step is told when its delivery has ended, in click order, and what waits
    // behind a slow key runs after it; a close tells those that were dropped, and runs no step.
    void eachClickIsToldWhenItsDeliveryEnds_data()
    {
        QTest::addColumn<bool>("dropHalfWay");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("delivered") << false << QStringList{"slow true", "letter true", "step", "text true", "idle"};
        QTest::newRow("dropped") << true << QStringList{"slow false", "letter false", "text false", "idle"};
    }
    void eachClickIsToldWhenItsDeliveryEnds()
    {
        QFETCH(bool, dropHalfWay);
        QFETCH(QStringList, told);
        Fixture f;
        f.holdWaits = true;
        f.injector.setSettleMilliseconds(25);
        QStringList tells;
        const auto tell = [&tells](const char* what) {
            return [&tells, what](bool delivered) {
                tells << QStringLiteral("%1 %2").arg(QLatin1String(what), delivered ? "true" : "false");
            };
        };
        auto slow = f.key(ltSimpleKey, "\x80");
        auto letter = f.key(ltSimpleKey, "c");
        f.delivery.SimulateLetter(slow.get(), false, tell("slow"));
        f.delivery.SimulateLetter(letter.get(), false, tell("letter"));
        f.delivery.RunInTurn(
            [&tells] {
                tells << QStringLiteral("step");
            },
            {});
        f.delivery.SetSimulateKind(VKBSK_SYSTEMSIMULATION);
        f.delivery.SimulateText(QStringLiteral("xy"), tell("text"));
        f.delivery.WhenIdle([&tells] {
            tells << QStringLiteral("idle");
        });
        QVERIFY(tells.isEmpty());
        if (dropHalfWay)
            f.delivery.ReleaseAllModifiers();
        while (f.endWait()) {
        }
        QCOMPARE(tells, told);
        QCOMPARE(f.injector.log().join(' ').contains(QLatin1String("U+0079")), !dropHalfWay);
    }

    // Closing drops what is queued, even half-way through a key, and releases every key; a wait that
    // ends afterwards resumes nothing, and later clicks are delivered as usual.
    void closeDropsTheQueue()
    {
        Fixture f;
        f.holdWaits = true;
        f.injector.setSettleMilliseconds(25);
        f.modes.Shift = true;
        auto slow = f.key(ltMultipleSimpleKeys, "\x80\x80");
        auto letter = f.key(ltSimpleKey, "c");
        f.delivery.SimulateLetter(slow.get(), false);
        f.delivery.SimulateLetter(letter.get(), false);
        f.log.clear();
        f.delivery.ReleaseAllModifiers();
        QVERIFY(!f.delivery.isBusy());
        while (f.endWait()) {
        }
        QCOMPARE(f.log,
                 (QStringList{"16 up scan=42",
                              "165 up scan=56",
                              "17 up scan=29",
                              "161 up scan=54",
                              "16 up scan=42",
                              "164 up scan=56",
                              "release held"}));
        f.modes.Shift = false;
        QCOMPARE(f.deliver(*letter), (QStringList{"hook20 c", "hook22 67 0", "char U+0063", "hook23 67 0"}));
    }

    // Without a test's wait, a delivery waits on a timer: the click returns at once, the rest follows
    // from the event loop.
    void waitsRunFromTheEventLoop()
    {
        Fixture f;
        f.injector.setSettleMilliseconds(25);
        KeyDelivery delivery{[] {
                                 return Modes{};
                             },
                             f.mirror,
                             f.keyMap,
                             f.injector,
                             f.messages,
                             f.controlText,
                             f.windows,
                             f.hooks};
        auto slow = f.key(ltSimpleKey, "\x80");
        auto letter = f.key(ltSimpleKey, "c");
        delivery.SimulateLetter(slow.get(), false);
        delivery.SimulateLetter(letter.get(), false);
        QVERIFY(f.injector.log().isEmpty());
        QTRY_COMPARE(f.injector.log(), (QStringList{"char U+20AC", "char U+0063"}));
        QVERIFY(!delivery.isBusy());
    }

    // A step that throws ends only its own key: the keyboard keeps running and delivers the next one.
    void aThrowingStepEndsOnlyItsKey()
    {
        Fixture f;
        auto letter = f.key(ltSimpleKey, "c");
        f.hooks.throwInTextFilter = true;
        QTest::ignoreMessage(QtWarningMsg, "key delivery: a step failed: filter failed");
        f.deliver(*letter);
        QVERIFY(!f.delivery.isBusy());
        f.hooks.throwInTextFilter = false;
        QCOMPARE(f.deliver(*letter), (QStringList{"hook20 c", "hook22 67 0", "char U+0063", "hook23 67 0"}));
    }

    // Every character the layout's keys may type goes to the injector to be kept ready, each once, once
    // the layout changes of one turn of the event loop are over; most needed first: what the keys type
    // without a modifier, in the layout's order, then with Shift, then with the other modifiers.
    void reservesTheCharactersOfTheLayout()
    {
        Fixture f;
        auto layout = std::make_unique<TLetterLineModel>();
        const int row = layout->AddLine();
        const auto add = [&](TLetterType type, const char* value, const char* shift = "", const char* altR = "") {
            auto k = f.key(type, value, shift);
            k->AltRValue = altR;
            layout->AddLetter(row, std::move(k));
        };
        add(ltSimpleKey, "a", "A", "\x80");
        add(ltSimpleKey, "ab"); // a simple key types the first character of its value
        add(ltMultipleSimpleKeys, "xy");
        add(ltUniCodeKey, "$0142;$0167");
        add(ltMultipleUniCodeKeys, "$00E6;$0111");
        add(ltTab, "");
        add(ltMultipleKeyCodes, "1B0D");
        f.delivery.ReserveCharactersOf(*layout);
        layout.reset(); // a new layout may have replaced it before the injector is asked
        const auto reserved = [&f] {
            const std::u32string& characters = f.injector.reservedCharacters();
            return QString::fromUcs4(characters.data(), static_cast<qsizetype>(characters.size()));
        };
        QVERIFY(reserved().isEmpty());
        QTRY_COMPARE(reserved(), QString::fromUtf8("axyłŧæđA€"));
    }

    void keyboardKeyFields()
    {
        Fixture f;
        auto k = f.key(ltSimpleKey, "a", "A");
        k->AltLValue = "l";
        k->AltRValue = "r";
        k->ControlValue = "";
        f.modes = {true, false, false, true};
        QCOMPARE(ValueForModifiers(*k, f.modes), AnsiString("A")); // an empty Control value does not replace
        f.modes = {true, true, true, false};
        QCOMPARE(ValueForModifiers(*k, f.modes), AnsiString("r")); // the last that applies wins

        k->LetterType = ltMultipleKeyCodes;
        k->ActionName = "1b0Dzz7";
        QCOMPARE(KeyCodeCount(*k), 3);
        QCOMPARE(int(KeyCodeAt(*k, 0)), 27);
        QCOMPARE(int(KeyCodeAt(*k, 1)), 13);
        QCOMPARE(int(KeyCodeAt(*k, 2)), 0); // not a hex pair
        QCOMPARE(int(KeyCodeAt(*k, 3)), 0);
        QCOMPARE(int(KeyCodeAt(*k, -1)), 0);
        k->LetterType = ltKeyCodeOnly;
        QCOMPARE(KeyCodeCount(*k), 0);
    }
};

QTEST_GUILESS_MAIN(TestKeyDelivery)
#include "TestKeyDelivery.moc"
