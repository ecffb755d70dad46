// The key-type dialog's frame and its page of simple kinds: what each kind writes into all 21 fields
// of a key, what each of the 20 key types shows, the key-code edits, and the dialog's guards.
#include "DialogDriver.h"
#include "KeyFields.h"
#include "editor/dialogs/TSelectKeyTypeForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace vexedit;

using namespace DialogDriver;
using KeyFields::Fields;

namespace {

// The simple kinds as the dialog offers them: button, type written, standard caption and pictures of
// the special keys (-1 = none).
struct Kind
{
    // Object name of the kind's button: the tests find the button by this name, and kindOf looks
    // the kind up by it.
    const char* button;
    TLetterType type;
    const char* caption;
    // Picture written when the key is 16 pixels and the standard-picture box is on; picture32 is
    // used instead for a 32-pixel key.
    int picture16;
    int picture32;
};

// clang-format off
const Kind kinds[] = {
    {"letterKindButton",    ltSimpleKey,          nullptr,     -1, -1},
    {"textKindButton",      ltMultipleSimpleKeys, nullptr,     -1, -1},
    {"shiftKindButton",     ltShift,              "Umschalt",  27, 39},
    {"altLKindButton",      ltAltL,               "Alt L",     -1, -1},
    {"altGrKindButton",     ltAltR,               "Alt Gr",    -1, -1},
    {"controlKindButton",   ltControl,            "Strg",      -1, -1},
    {"tabKindButton",       ltTab,                "TAB",       26, 43},
    {"enterKindButton",     ltEnter,              "Eingabe",   -1, 44},
    {"spaceKindButton",     ltSpace,              "Leer",      -1, -1},
    {"backSpaceKindButton", ltBackSpace,          "Korrektur", 19, 31},
    {"escapeKindButton",    ltESC,                "ESC",       -1, -1},
    {"noneKindButton",      ltNone,               nullptr,     -1, -1},
    {"keyCodeKindButton",   ltKeyCodeOnly,        nullptr,     -1, -1},
    {"keyCodesKindButton",  ltMultipleKeyCodes,   nullptr,     -1, -1},
};
// clang-format on

TSelectKeyTypeForm::SimpleKind kindOf(const QString& button)
{
    // Finds the kind by its row in kinds and casts that row straight to SimpleKind, so the table's
    // order must match the enum's; a name not in the table, an empty one included, gives
    // NoSimpleKind.
    for (int k = 0; k < int(std::size(kinds)); ++k)
        if (button == QLatin1String(kinds[k].button))
            return static_cast<TSelectKeyTypeForm::SimpleKind>(k);
    return TSelectKeyTypeForm::NoSimpleKind;
}

} // namespace

// A Qt Test class: each private slot runs as one test, and a slot ending in _data supplies the
// rows that the slot of the same name runs once each.
class TestSelectKeyTypeForm : public QObject
{
    Q_OBJECT

private slots:
    // Every simple kind, on a 16- and a 32-pixel key, with the special keys' boxes on and off, with
    // its edit empty and filled: all 21 fields, those the table does not name unchanged.
    void simpleWriters_data()
    {
        // 14 kinds × 2 sizes × 2 box settings × 2 edit states give 112 rows.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("boxes");
        QTest::addColumn<bool>("filled");
        // The sizes go in as int because the column holds int; simpleWriters casts them back to
        // TKwLPImageType.
        for (int k = 0; k < int(std::size(kinds)); ++k)
            for (int size : {int(TKwLPIT_16), int(TKwLPIT_32)})
                for (bool boxes : {false, true})
                    for (bool filled : {false, true})
                        QTest::addRow("%s %s boxes %s %s",
                                      kinds[k].button,
                                      size == TKwLPIT_16 ? "16" : "32",
                                      boxes ? "on" : "off",
                                      filled ? "filled" : "empty")
                            << k << size << boxes << filled;
    }

    // Every field starts with a distinct value and is snapshotted, then only the fields this kind
    // should change are overwritten in the snapshot; comparing the whole map catches any stray
    // write.
    void simpleWriters()
    {
        QFETCH(int, kind);
        QFETCH(int, size);
        QFETCH(bool, boxes);
        QFETCH(bool, filled);
        TLetterModel key;
        // The size given here is the key's own, and it decides later whether picture16 or
        // picture32 is expected.
        KeyFields::fillDistinct(key, static_cast<TKwLPImageType>(size));
        Fields expected = KeyFields::of(key);

        TSelectKeyTypeForm dialog;
        // No key is passed, so the dialog starts with nothing loaded and only the button click
        // below chooses the kind.
        dialog.Prepare(nullptr);
        dialog.show();
        click(dialog.findChild<TKwSpeedButton*>(kinds[kind].button));
        // The selected kind must equal the row's index in kinds, the same order kindOf relies on.
        QCOMPARE(int(dialog.SelectedSimpleKind()), kind);
        // Both boxes always get the same setting, so no row has one box on and the other off.
        dialog.findChild<QCheckBox*>("standardPictureCheckBox")->setChecked(boxes);
        dialog.findChild<QCheckBox*>("standardCaptionCheckBox")->setChecked(boxes);
        // Both the letter and the text edits are set in every row, whatever the kind, so a kind
        // that reads the wrong edit shows up as a changed field.
        for (const char* name : {"letterLineEdit", "textLineEdit"}) {
            auto* edit = dialog.findChild<QLineEdit*>(name);
            edit->clear();
            if (filled)
                QTest::keyClicks(edit, name == QLatin1String("letterLineEdit") ? "q" : "ab c");
        }
        auto* keyCode = dialog.findChild<QLineEdit*>("keyCodeLineEdit");
        auto* keyCodes = dialog.findChild<QLineEdit*>("keyCodesLineEdit");
        keyCode->clear();
        keyCodes->clear();
        if (filled) {
            // A is recorded as 65, which skKeyCode expects in VirtualKeyCode.
            QTest::keyClick(keyCode, Qt::Key_A);
            // B and then Shift go into the multi-code edit as hex pairs 42 and 10, which
            // skKeyCodes expects in LetterValue as "4210".
            QTest::keyClick(keyCodes, Qt::Key_B);
            QTest::keyClick(keyCodes, Qt::Key_Shift);
        }
        // Apply succeeds for every row, including those with empty edits.
        QVERIFY(dialog.ApplyToLetter(&key));

        const Kind& k = kinds[kind];
        // Every kind writes its type, whatever else it leaves alone.
        expected["LetterType"] = QString::number(k.type);
        const auto set = [&](std::initializer_list<const char*> fields, const QString& value) {
            for (const char* f : fields)
                expected[f] = value;
        };
        switch (kindOf(k.button)) {
        // A filled letter goes into Caption, LetterValue and both Alt and Control fields
        // unchanged, while the Shift fields get its upper case ("q" gives "Q"). An empty edit
        // writes only the type.
        case TSelectKeyTypeForm::skLetter:
            if (filled) {
                set({"Caption",
                     "LetterValue",
                     "AltLCaption",
                     "AltLValue",
                     "AltRCaption",
                     "AltRValue",
                     "ControlCaption",
                     "ControlValue"},
                    "q");
                set({"ShiftCaption", "ShiftValue"}, "Q");
            }
            break;
        // Text fills only the plain and Shift fields, with the Shift fields in upper case ("ab c"
        // gives "AB C"). Alt and Control keep their old values.
        case TSelectKeyTypeForm::skText:
            if (filled) {
                set({"Caption", "LetterValue"}, "ab c");
                set({"ShiftCaption", "ShiftValue"}, "AB C");
            }
            break;
        // None clears all ten caption and value fields and sets the picture to -1, whether or not
        // the edits are filled.
        case TSelectKeyTypeForm::skNone:
            set({"Caption",
                 "LetterValue",
                 "ShiftCaption",
                 "ShiftValue",
                 "ControlCaption",
                 "ControlValue",
                 "AltLCaption",
                 "AltLValue",
                 "AltRCaption",
                 "AltRValue"},
                "");
            expected["InternalGlyphIndex"] = "-1";
            break;
        case TSelectKeyTypeForm::skKeyCode:
            if (filled)
                expected["VirtualKeyCode"] = "65";
            break;
        case TSelectKeyTypeForm::skKeyCodes:
            // The list of codes is stored as hex pairs in LetterValue.
            if (filled)
                expected["LetterValue"] = "4210";
            break;
        // Covers the special keys from Shift to Escape. LetterValue is always cleared; with the
        // boxes on, the caption and the picture for the key's size are set. For example, Tab on a
        // 32-pixel key gives "TAB" and 43, and Enter on a 16-pixel key gives -1.
        default:
            expected["LetterValue"] = "";
            if (boxes) {
                expected["Caption"] = QString::fromUtf8(k.caption);
                expected["InternalGlyphIndex"] = QString::number(size == TKwLPIT_32 ? k.picture32 : k.picture16);
            }
            break;
        }
        // Fields this switch did not set must still hold the distinct values from fillDistinct.
        QCOMPARE(KeyFields::of(key), expected);
    }

    // A key written by "Buchstabe" opens with its letter; other simple keys with the letter edit empty.
    void letterRoundTrip()
    {
        TLetterModel key;
        TSelectKeyTypeForm dialog;
        dialog.Prepare(nullptr);
        dialog.show();
        // KindButton gives the same button that the kinds table names by object name.
        click(dialog.KindButton(TSelectKeyTypeForm::skLetter));
        QTest::keyClicks(dialog.findChild<QLineEdit*>("letterLineEdit"), "a");
        QVERIFY(dialog.ApplyToLetter(&key));
        QCOMPARE(key.Caption, "a");
        QCOMPARE(key.ShiftValue, "A");
        // A key written by the letter kind counts as uniform: all of its letter-style fields agree
        // with a single letter.
        QVERIFY(TSelectKeyTypeForm::IsUniformSimpleKey(key));
        // The edit is emptied first, so the "a" seen after Prepare can only come from the key.
        dialog.findChild<QLineEdit*>("letterLineEdit")->clear();
        dialog.Prepare(&key);
        QCOMPARE(dialog.findChild<QLineEdit*>("letterLineEdit")->text(), "a");

        // A different AltGr caption breaks uniformity, so Prepare must not offer a single letter
        // for this key.
        key.AltRCaption = "@";
        QVERIFY(!TSelectKeyTypeForm::IsUniformSimpleKey(key));
        dialog.Prepare(&key);
        QCOMPARE(dialog.findChild<QLineEdit*>("letterLineEdit")->text(), "");
        QVERIFY(dialog.ApplyToLetter(&key)); // "Buchstabe" with an empty edit: only the type
        QCOMPARE(key.AltRCaption, "@");
        QCOMPARE(key.Caption, "a");
    }

    // What each of the 20 key types shows; the kinds the dialog cannot show choose nothing.
    void loads_data()
    {
        QTest::addColumn<int>("type");
        // Page 0 holds the simple kinds; page 1 holds the action fields.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("editText");
        // Title of the one tab expected visible on page 0, or empty when no tab should show.
        QTest::addColumn<QString>("sheet");
        // clang-format off
        QTest::newRow("ltNone")                << int(ltNone)                << 0 << "noneKindButton"      << ""                 << ""     << "";
        QTest::newRow("ltSimpleKey")           << int(ltSimpleKey)           << 0 << "letterKindButton"    << "letterLineEdit"   << "x"    << "einfacher Buchstabe";
        QTest::newRow("ltMultipleSimpleKeys")  << int(ltMultipleSimpleKeys)  << 0 << "textKindButton"      << "textLineEdit"     << "x"    << "mehrere Buchstaben";
        // The Unicode kinds have no button: nothing is selected and no tab is visible, yet the
        // dialog stays on page 0.
        QTest::newRow("ltUniCodeKey")          << int(ltUniCodeKey)          << 0 << ""                    << ""                 << ""     << "";
        QTest::newRow("ltMultipleUniCodeKeys") << int(ltMultipleUniCodeKeys) << 0 << ""                    << ""                 << ""     << "";
        QTest::newRow("ltShift")               << int(ltShift)               << 0 << "shiftKindButton"     << ""                 << ""     << "Spezialtaste";
        QTest::newRow("ltAltL")                << int(ltAltL)                << 0 << "altLKindButton"      << ""                 << ""     << "Spezialtaste";
        QTest::newRow("ltAltR")                << int(ltAltR)                << 0 << "altGrKindButton"     << ""                 << ""     << "Spezialtaste";
        QTest::newRow("ltControl")             << int(ltControl)             << 0 << "controlKindButton"   << ""                 << ""     << "Spezialtaste";
        QTest::newRow("ltTab")                 << int(ltTab)                 << 0 << "tabKindButton"       << ""                 << ""     << "Spezialtaste";
        QTest::newRow("ltEnter")               << int(ltEnter)               << 0 << "enterKindButton"     << ""                 << ""     << "Spezialtaste";
        QTest::newRow("ltSpace")               << int(ltSpace)               << 0 << "spaceKindButton"     << ""                 << ""     << "Spezialtaste";
        QTest::newRow("ltBackSpace")           << int(ltBackSpace)           << 0 << "backSpaceKindButton" << ""                 << ""     << "Spezialtaste";
        QTest::newRow("ltESC")                 << int(ltESC)                 << 0 << "escapeKindButton"    << ""                 << ""     << "Spezialtaste";
        // The key code is loaded from the 77 set by SetVirtualKeyCode and shown in decimal.
        QTest::newRow("ltKeyCodeOnly")         << int(ltKeyCodeOnly)         << 0 << "keyCodeKindButton"   << "keyCodeLineEdit"  << "77"   << "virtueller KeyCode";
        // The multi-code edit shows LetterValue as it is, here "x".
        QTest::newRow("ltMultipleKeyCodes")    << int(ltMultipleKeyCodes)    << 0 << "keyCodesKindButton"  << "keyCodesLineEdit" << "x"    << "mehrere virtuelle KeyCodes";
        // Only ltAction shows the action name; the other two action types leave the edit empty.
        QTest::newRow("ltAction")              << int(ltAction)              << 1 << ""                    << "externalActionLineEdit" << "act" << "";
        QTest::newRow("ltInternalAction")      << int(ltInternalAction)      << 1 << ""                    << "externalActionLineEdit" << ""    << "";
        QTest::newRow("ltToggleAction")        << int(ltToggleAction)        << 1 << ""                    << "externalActionLineEdit" << ""    << "";
        QTest::newRow("ltToggle")              << int(ltToggle)              << 0 << ""                    << ""                 << ""     << "";
        // clang-format on
    }

    void loads()
    {
        QFETCH(int, type);
        QFETCH(int, page);
        QFETCH(QString, button);
        QFETCH(QString, edit);
        QFETCH(QString, editText);
        QFETCH(QString, sheet);
        TLetterModel key;
        key.LetterType = static_cast<TLetterType>(type);
        // Every text field holds "x", or "X" for Shift, so an edit showing "x" proves it loaded
        // from the key and not from an earlier state.
        key.Caption = key.LetterValue = key.AltLCaption = key.AltLValue = key.AltRCaption = key.AltRValue = "x";
        key.ControlCaption = key.ControlValue = "x";
        key.ShiftCaption = key.ShiftValue = "X";
        key.ActionName = "act";
        key.SetVirtualKeyCode(77);
        TSelectKeyTypeForm dialog;
        // The page last used must not decide: start on the other one.
        dialog.SetCurrentPage(page == 0 ? 1 : 0);
        dialog.Prepare(&key);
        dialog.show();
        QCOMPARE(dialog.CurrentPage(), page);
        // A row with no button expects -1 for the selected kind.
        QCOMPARE(int(dialog.SelectedSimpleKind()), button.isEmpty() ? -1 : int(kindOf(button)));
        if (!edit.isEmpty())
            QCOMPARE(dialog.findChild<QLineEdit*>(edit)->text(), editText);
        // Collects the titles of the visible tabs, which on page 0 must be exactly the expected
        // tab or none.
        auto* sheets = dialog.findChild<QTabWidget*>("propsTabWidget");
        QStringList visible;
        for (int i = 0; i < sheets->count(); ++i)
            if (sheets->isTabVisible(i))
                visible << sheets->tabText(i);
        if (page == 0)
            QCOMPARE(visible, sheet.isEmpty() ? QStringList() : QStringList{sheet});

        // Whatever the key, "Übernehmen" without a new choice leaves a key the dialog cannot show as it is.
        if (type == ltUniCodeKey || type == ltMultipleUniCodeKeys || type == ltToggle) {
            const Fields before = KeyFields::of(key);
            QVERIFY(dialog.ApplyToLetter(&key));
            QCOMPARE(KeyFields::of(key), before);
        }
    }

    // The key-code edits take every key, Tab, Enter and Escape included, and keep the focus.
    void keyCodeRecording_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("A")             << "keyCodeLineEdit"  << QList<int>{Qt::Key_A}                       << "65";
        QTest::newRow("last key wins") << "keyCodeLineEdit"  << QList<int>{Qt::Key_A, Qt::Key_F5}           << "116";
        // Tab, Enter and Escape would normally move the focus or close the dialog; here they must
        // only be recorded.
        QTest::newRow("Tab")           << "keyCodeLineEdit"  << QList<int>{Qt::Key_Tab}                     << "9";
        QTest::newRow("Enter")         << "keyCodeLineEdit"  << QList<int>{Qt::Key_Return}                  << "13";
        QTest::newRow("Escape")        << "keyCodeLineEdit"  << QList<int>{Qt::Key_Escape}                  << "27";
        // The multi-code edit appends two uppercase hex digits per key: A is 41 and Shift is 10.
        QTest::newRow("A then Shift")  << "keyCodesLineEdit" << QList<int>{Qt::Key_A, Qt::Key_Shift}        << "4110";
        // Leading zeros are kept: Tab 09, keypad Enter 0D, Escape 1B.
        QTest::newRow("Tab Enter Esc") << "keyCodesLineEdit" << QList<int>{Qt::Key_Tab, Qt::Key_Enter, Qt::Key_Escape} << "090D1B";
        // Left is 25 and Down is 28 in hex, even though the result looks like decimal.
        QTest::newRow("arrows")        << "keyCodesLineEdit" << QList<int>{Qt::Key_Left, Qt::Key_Down}      << "2528";
        // clang-format on
    }

    void keyCodeRecording()
    {
        QFETCH(QString, edit);
        QFETCH(QList<int>, keys);
        QFETCH(QString, text);
        TSelectKeyTypeForm dialog;
        TLetterModel key;
        // The key's type makes Execute open on the matching key-code kind.
        key.LetterType = edit == "keyCodeLineEdit" ? ltKeyCodeOnly : ltMultipleKeyCodes;
        QString recorded;
        bool focusKept = true;
        // The lambda runs once Execute has shown the dialog, so the keys reach it while it is
        // open.
        whenShown(&dialog, [&] {
            auto* e = dialog.findChild<QLineEdit*>(edit);
            e->clear();
            // The window is made active first so that setFocus takes effect and focusWidget
            // reports the edit.
            QApplication::setActiveWindow(&dialog);
            e->setFocus();
            focusKept = QApplication::focusWidget() == e;
            for (int k : keys) {
                QTest::keyClick(e, static_cast<Qt::Key>(k));
                // The visibility check catches Enter or Escape closing the dialog instead of being
                // recorded.
                focusKept = focusKept && QApplication::focusWidget() == e && dialog.isVisible();
            }
            recorded = e->text();
            // Cancel ends Execute with false, which the test checks after the lambda.
            click(dialog.findChild<TKwSpeedButton*>("cancelButton"));
        });
        QVERIFY(!dialog.Execute(&key));
        QCOMPARE(recorded, text);
        QVERIFY(focusKept);
    }

    void clearButtonsClearTheirOwnEdit()
    {
        TSelectKeyTypeForm dialog;
        dialog.show();
        auto* keyCode = dialog.findChild<QLineEdit*>("keyCodeLineEdit");
        auto* keyCodes = dialog.findChild<QLineEdit*>("keyCodesLineEdit");
        QTest::keyClick(keyCode, Qt::Key_A);
        QTest::keyClick(keyCodes, Qt::Key_A);
        // Each clear button must empty only its own edit; the single-code edit keeps its 65.
        dialog.findChild<QPushButton*>("keyCodesClearButton")->click();
        QCOMPARE(keyCodes->text(), "");
        QCOMPARE(keyCode->text(), "65");
        dialog.findChild<QPushButton*>("keyCodeClearButton")->click();
        QCOMPARE(keyCode->text(), "");
    }

    void keyHexDigits_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("hex");
        // Codes are written as two uppercase hex digits, zero-padded, so 0 gives "00" and 255
        // gives "FF".
        QTest::newRow("0") << 0 << "00";
        QTest::newRow("16") << 16 << "10";
        QTest::newRow("255") << 255 << "FF";
    }

    void keyHexDigits()
    {
        QFETCH(int, code);
        QFETCH(QString, hex);
        QCOMPARE(TSelectKeyTypeForm::KeyCodeToHex(static_cast<std::uint8_t>(code)), hex);
    }

    // Text the layout's 8-bit strings cannot hold is refused with a message; the dialog stays open.
    void refusesCharactersOutsideWindows1252()
    {
        TSelectKeyTypeForm dialog;
        TLetterModel key;
        key.Caption = "old";
        QString message;
        bool stayedOpen = false;
        whenShown(&dialog, [&] {
            click(dialog.KindButton(TSelectKeyTypeForm::skText));
            // The ó fits Windows-1252, but Ł and ź do not.
            dialog.findChild<QLineEdit*>("textLineEdit")->setText(QString::fromUtf8("Łódź"));
            // Clicks OK on the next message box and keeps its text for the checks after Execute.
            answerNextMessageBox(&dialog, QMessageBox::Ok, &message);
            click(dialog.findChild<TKwSpeedButton*>("applyButton"));
            stayedOpen = dialog.isVisible();
            // € does fit Windows-1252, so this second apply is accepted and closes the dialog.
            dialog.findChild<QLineEdit*>("textLineEdit")->setText(QString::fromUtf8("€uro"));
            click(dialog.findChild<TKwSpeedButton*>("applyButton"));
        });
        // True because the second apply succeeded; the refused first one did not end Execute.
        QVERIFY(dialog.Execute(&key));
        QVERIFY(stayedOpen);
        // The message lists only the characters that do not fit, in their order.
        QVERIFY2(message.contains(QString::fromUtf8("Łź")), qPrintable(message));
        QVERIFY(message.contains("Text:"));
        // The € is stored as its single Windows-1252 byte, 0x80.
        QCOMPARE(key.Caption, "\x80uro");
        QCOMPARE(key.LetterType, ltMultipleSimpleKeys);
    }

    // A key turned into a Shift key with its standard picture, through the dialog as the editor opens it.
    void executeShiftKey()
    {
        TSelectKeyTypeForm dialog;
        TLetterModel key;
        key.Caption = "q";
        key.LetterValue = "q";
        // On a 32-pixel key the Shift picture is picture32, 39.
        key.InternalGlyphSize = TKwLPIT_32;
        whenShown(&dialog, [&] {
            click(dialog.KindButton(TSelectKeyTypeForm::skShift));
            for (const char* box : {"standardPictureCheckBox", "standardCaptionCheckBox"}) {
                auto* check = dialog.findChild<QCheckBox*>(box);
                // Each click toggles its box, so the expectations below hold only if both boxes
                // end up checked.
                QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(8, check->height() / 2)); // on the box
            }
            click(dialog.findChild<TKwSpeedButton*>("applyButton"));
        });
        QVERIFY(dialog.Execute(&key));
        QCOMPARE(key.LetterType, ltShift);
        QCOMPARE(key.Caption, "Umschalt");
        // Special keys always clear LetterValue, even though "q" was set before.
        QCOMPARE(key.LetterValue, "");
        QCOMPARE(key.InternalGlyphIndex, 39);
        QVERIFY(dialog.Applied());
    }

    void cancelWritesNothing()
    {
        TSelectKeyTypeForm dialog;
        TLetterModel key;
        // No size is passed here, unlike in simpleWriters; only the equality of all fields
        // matters.
        KeyFields::fillDistinct(key);
        const Fields before = KeyFields::of(key);
        whenShown(&dialog, [&] {
            // None would clear ten fields if it were applied, so any write after cancel would show
            // in the comparison.
            click(dialog.KindButton(TSelectKeyTypeForm::skNone));
            click(dialog.findChild<TKwSpeedButton*>("cancelButton"));
        });
        QVERIFY(!dialog.Execute(&key));
        QCOMPARE(KeyFields::of(key), before);
    }
};

// Creates the application and runs every slot; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestSelectKeyTypeForm)
#include "TestSelectKeyTypeForm.moc"
