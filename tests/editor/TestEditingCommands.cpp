// The editing commands: keys and rows added, inserted and deleted around the active key, the active
// key and row after each, fast key input, colours, fonts and pictures through the dialog seam, the
// built-in layouts and the panel's pop-up menu.
#include "EditorTestSupport.h"
#include "editor/EditingCommands.h"
#include "editor/EditorActions.h"
#include "editor/PanelPopup.h"
#include "layout/ColorConversion.h"
#include "layout/TLetterSpeedButton.h"
#include "persistence/TClassSaveString.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTest>

namespace {

// Separators show up as "-", so a menu's full layout can be compared as one list.
QStringList menuTexts(const QMenu* menu)
{
    QStringList result;
    for (const QAction* a : menu->actions())
        result << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return result;
}

// Returns nullptr if the panel's widget for the key is not a TLetterSpeedButton.
TLetterSpeedButton* buttonOf(TMainForm& form, TLetterModel* key)
{
    return qobject_cast<TLetterSpeedButton*>(form.LetterPanel1()->FindLetterButton(key));
}

} // namespace

// Tests of the editing commands. Each test builds its own EditorUnderTest and drives it through
// the form's actions, the popup menu or input events.
class TestEditingCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps QStandardPaths lookups out of the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
    }

    // A layout string has keys separated by spaces and rows by "|", and "<?>" is a freshly made
    // key. lineAfter is -1 when no row is active.
    void command_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("active"); // caption of the active key; empty: none
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("activeAfter");
        QTest::addColumn<int>("lineAfter");
        // clang-format off
        QTest::newRow("append, no active key: row 0")       << "a b|c" << ""  << "AppendLetterAction"       << "a b <?>|c"    << "<?>" << 0;
        QTest::newRow("append to the active key's row")     << "a b|c" << "c" << "AppendLetterAction"       << "a b|c <?>"    << "<?>" << 1;
        // An empty layout gets a row, so the appended key has somewhere to go.
        QTest::newRow("append to a layout without rows")    << ""      << ""  << "AppendLetterAction"       << "<?>"          << "<?>" << 0;
        QTest::newRow("insert before")                      << "a b|c" << "b" << "InsertLetterBeforeAction" << "a <?> b|c"    << "<?>" << 0;
        // Without an active key, insertion does nothing: the layout, the active key and the row
        // all stay empty.
        QTest::newRow("insert before, no active key")       << "a b|c" << ""  << "InsertLetterBeforeAction" << "a b|c"        << ""    << -1;
        QTest::newRow("insert after, inside the row")       << "a b|c" << "a" << "InsertLetterAfterAction"  << "a <?> b|c"    << "<?>" << 0;
        // Inserting after a row's last key is the same as appending to that row.
        QTest::newRow("insert after the last key appends")  << "a b|c" << "b" << "InsertLetterAfterAction"  << "a b <?>|c"    << "<?>" << 0;
        QTest::newRow("insert after, no active key")        << "a b|c" << ""  << "InsertLetterAfterAction"  << "a b|c"        << ""    << -1;
        // Deleting the active key leaves no key active and sets the row to -1.
        QTest::newRow("delete the active key")              << "a b|c" << "a" << "DeleteActiveLetterAction" << "b|c"          << ""    << -1;
        // Deleting the only key of row 1 removes that row too, so "a b|c" becomes "a b".
        QTest::newRow("delete the last key of a row")       << "a b|c" << "c" << "DeleteActiveLetterAction" << "a b"          << ""    << -1;
        QTest::newRow("delete, no active key")              << "a b|c" << ""  << "DeleteActiveLetterAction" << "a b|c"        << ""    << -1;
        // Adding a row keeps the active key "a" and its row 0. The new row gets one new key.
        QTest::newRow("append a row")                       << "a b|c" << "a" << "AppendLineAction"         << "a b|c|<?>"    << "a"   << 0;
        // With "c" active in row 1, the new row takes index 1 and "c" moves to row 2. The active
        // row stays 1.
        QTest::newRow("insert a row before")                << "a b|c" << "c" << "InsertLineBeforeAction"   << "a b|<?>|c"    << "c"   << 1;
        QTest::newRow("insert a row before, no active key") << "a b|c" << ""  << "InsertLineBeforeAction"   << "a b|c"        << ""    << -1;
        // With "a" active in row 0, the new row goes in as row 1, and "a" stays active in row 0.
        QTest::newRow("insert a row after")                 << "a b|c" << "a" << "InsertLineAfterAction"    << "a b|<?>|c"    << "a"   << 0;
        QTest::newRow("insert a row after the last")        << "a b|c" << "c" << "InsertLineAfterAction"    << "a b|c|<?>"    << "c"   << 1;
        // Deleting row 0, which holds "b", leaves only "c", with nothing active.
        QTest::newRow("delete the active row")              << "a b|c" << "b" << "DeleteActiveLineAction"   << "c"            << ""    << -1;
        QTest::newRow("delete a row, no active key")        << "a b|c" << ""  << "DeleteActiveLineAction"   << "a b|c"        << ""    << -1;
        // clang-format on
    }

    // The "action" column holds a QAction's object name, looked up on the form with findChild.
    void command()
    {
        QFETCH(QString, before);
        QFETCH(QString, active);
        QFETCH(QString, action);
        QFETCH(QString, after);
        QFETCH(QString, activeAfter);
        QFETCH(int, lineAfter);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), before);
        if (!active.isEmpty())
            form.SetActiveLetter(findKey(editor.lines(), active));
        form.findChild<QAction*>(action)->trigger();
        QCOMPARE(describeLayout(editor.lines()), after);
        TLetterModel* key = form.GetActiveLetter();
        // A null active key compares as an empty caption.
        QCOMPARE(key ? QString::fromLatin1(key->Caption.c_str()) : QString(), activeAfter);
        QCOMPARE(form.Editing().ActiveLine(), lineAfter);
        // The document counts as changed exactly when the layout text changed. For example,
        // "insert before, no active key" keeps "a b|c" and stays unchanged.
        QCOMPARE(form.Document().Modified(), before != after);
        // The active key is marked on its (new) button, and no other button is.
        for (QWidget* control : form.LetterPanel1()->LetterButtons()) {
            auto* button = qobject_cast<TLetterSpeedButton*>(control);
            // Every control on the panel must be a key button.
            QVERIFY(button);
            QCOMPARE(button->Active(), key && button->LetterModel() == key);
        }
    }

    // A new key is "<?>" with value "?", a character key, and everything else as a key model starts:
    // written to a file, it is the same key as a fresh model given those three values (no font of the
    // panel's, which would go into the file).
    void newKey()
    {
        EditorUnderTest editor;
        setLayout(*editor.form->LetterPanel1(), "a");
        editor.form->Actions().AppendLetterAction->trigger();
        TLetterModel* key = editor.form->GetActiveLetter();
        QVERIFY(key);
        // The new key points to the panel's own model.
        QCOMPARE(key->Lines, &editor.lines());
        TLetterModel expected;
        expected.Caption = "<?>";
        expected.LetterValue = "?";
        expected.LetterType = ltSimpleKey;
        // Both keys are written to text and compared. Any field that differs from a fresh model,
        // such as a panel font, makes the texts differ.
        TClassSaveString written;
        key->SaveToStream(written);
        TClassSaveString reference;
        expected.SaveToStream(reference);
        QCOMPARE(QString::fromLatin1(written.Text.c_str()), QString::fromLatin1(reference.Text.c_str()));
    }

    // "Zeile davor einfügen" leaves the row index, which now names the new row: deleting the row at
    // once deletes the inserted row.
    void insertRowBeforeThenDeleteRow()
    {
        // Starts with "b" active in row 1. The action names come from the form's EditorActions.
        EditorUnderTest editor;
        setLayout(*editor.form->LetterPanel1(), "a|b");
        editor.form->SetActiveLetter(findKey(editor.lines(), "b"));
        editor.form->Actions().InsertLineBeforeAction->trigger();
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("a|<?>|b"));
        editor.form->Actions().DeleteActiveLineAction->trigger();
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("a|b"));
    }

    // What a key typed on the window does; which characters count and what they write is FastKeyInput's
    // (TestFastKeyInput). The window hands over the typed character in the layout's code page.
    void fastInput_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("typed");
        // "q" gives Caption "Q", value "q", shift caption and shift value "Q", and an empty
        // AltRValue. Rows that leave the key unchanged keep "k/k/K/K/@".
        QTest::addColumn<QByteArray>("captions"); // Windows-1252: Caption/LetterValue/ShiftCaption/ShiftValue/AltRValue
        // clang-format off
        QTest::newRow("q")                     << true  << "q"  << QByteArray("Q/q/Q/Q/");
        // The euro sign is byte 0x80 in Windows-1252, so that byte fills all four text fields.
        QTest::newRow("euro sign")             << true  << "€"  << QByteArray("\x80/\x80/\x80/\x80/");
        // A character with no Windows-1252 byte, two characters, or input that is not allowed all
        // leave the key unchanged.
        QTest::newRow("no Windows-1252 byte")  << true  << "Ω"  << QByteArray("k/k/K/K/@");
        QTest::newRow("two characters")        << true  << "qq" << QByteArray("k/k/K/K/@");
        QTest::newRow("not allowed")           << false << "q"  << QByteArray("k/k/K/K/@");
        // clang-format on
    }

    // Types once without an active key and once with one. The fields are then compared as one
    // joined string.
    void fastInput()
    {
        QFETCH(bool, allowed);
        QFETCH(QString, typed);
        QFETCH(QByteArray, captions);
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), "k");
        TLetterModel* key = findKey(editor.lines(), "k");
        // Shift and AltR fields are set beforehand, so the table can show which of them fast input
        // overwrites.
        key->ShiftCaption = key->ShiftValue = "K";
        key->AltRValue = "@";
        form.Actions().AllowFastKeyInputAction->setChecked(allowed);
        // Without an active key nothing happens.
        typeInto(form, typed);
        QCOMPARE(key->Caption, AnsiString("k"));
        form.SetActiveLetter(key);
        typeInto(form, typed);
        const AnsiString got = key->Caption + "/" + key->LetterValue + "/" + key->ShiftCaption + "/" + key->ShiftValue
                               + "/" + key->AltRValue;
        QCOMPARE(QByteArray(got.c_str()), captions);
        // Every row that leaves the key unchanged starts with 'k'. The document counts as changed
        // exactly in the other rows.
        QCOMPARE(form.Document().Modified(), !captions.startsWith('k'));
    }

    // The key press of the window reaches fast input.
    void fastInputByKeyPress()
    {
        EditorUnderTest editor;
        setLayout(*editor.form->LetterPanel1(), "k");
        editor.form->Actions().AllowFastKeyInputAction->setChecked(true);
        editor.form->SetActiveLetter(findKey(editor.lines(), "k"));
        // A plain W key press on the window reaches fast input, which writes an upper-case "W"
        // caption.
        QTest::keyClick(editor.form.get(), Qt::Key_W, Qt::NoModifier);
        QCOMPARE(editor.form->GetActiveLetter()->Caption, AnsiString("W"));
    }

    void colorsAndFonts()
    {
        // Covers the colour dialogs, the standard colours, one key's font and the font for all
        // keys, all through the fake dialogs.
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        EditorActions& a = form.Actions();
        setLayout(*form.LetterPanel1(), "a b");
        TLetterModel* key = findKey(editor.lines(), "a");
        // Without an active key the dialogs do not open (all but "Schrift für Alle").
        a.SelectColorAction->trigger();
        a.SelectLetterFontAction->trigger();
        QCOMPARE(editor.dialogs.calls.size(), 0);

        form.SetActiveLetter(key);
        // Three queued answers: one colour, a cancel (nullopt), and another colour.
        editor.dialogs.colorAnswers = {QColor(0x11, 0x22, 0x33), std::nullopt, QColor(0x44, 0x55, 0x66)};
        a.SelectColorAction->trigger();
        // The red byte ends up lowest in the TColor. Example: QColor(0x11, 0x22, 0x33) becomes
        // 0x332211.
        QCOMPARE(key->Color, TColor(0x332211));
        a.SelectColorAction->trigger(); // cancelled
        QCOMPARE(key->Color, TColor(0x332211));
        a.SelectLetterColorAction->trigger();
        QCOMPARE(key->LetterColor, TColor(0x665544));
        // Each run starts with what the dialog last held.
        QCOMPARE(editor.dialogs.colorInitials[1], QColor(0x11, 0x22, 0x33));
        QCOMPARE(editor.dialogs.colorInitials[2], QColor(0x11, 0x22, 0x33));
        // Standard colours give button face and black letters.
        a.SetStandardColorsAction->trigger();
        QCOMPARE(key->Color, clBtnFace);
        QCOMPARE(key->LetterColor, clBlack);

        // The font's family, size and italic setting go into the key's name, size and style bit.
        QFont font(QStringLiteral("DejaVu Serif"), 20);
        font.setItalic(true);
        editor.dialogs.fontAnswers = {font};
        a.SelectLetterFontAction->trigger();
        QCOMPARE(key->LetterFontName, AnsiString("DejaVu Serif"));
        QCOMPARE(key->LetterFontSize, 20);
        QCOMPARE(key->LetterFontStyle, fontStyleBit(fsItalic));
        QCOMPARE(findKey(editor.lines(), "b")->LetterFontSize, 0); // untouched

        // With no key active, the font for all keys still runs and sets name, size and bold on
        // every key.
        form.SetActiveLetter(nullptr);
        QFont all(QStringLiteral("DejaVu Sans"), 9);
        all.setBold(true);
        editor.dialogs.fontAnswers = {all};
        a.SelectAllLetterFontAction->trigger();
        for (const char* caption : {"a", "b"}) {
            QCOMPARE(findKey(editor.lines(), caption)->LetterFontName, AnsiString("DejaVu Sans"));
            QCOMPARE(findKey(editor.lines(), caption)->LetterFontSize, 9);
            QCOMPARE(findKey(editor.lines(), caption)->LetterFontStyle, fontStyleBit(fsBold));
        }
        // No dialog opened beyond the queued answers, and the document counts as changed.
        QCOMPARE(editor.dialogs.unexpectedCalls, 0);
        QVERIFY(form.Document().Modified());
    }

    void pictures()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), "a");
        TLetterModel* key = findKey(editor.lines(), "a");
        // A built-in glyph index is set first, so the test can show that loading a picture resets
        // it to -1.
        key->InternalGlyphIndex = 4;
        form.SetActiveLetter(key);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(editor.path("red.bmp"), "BMP"));
        // A file with a .bmp name whose contents are plain text, so loading it as a picture fails.
        QFile text(editor.path("text.bmp"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("no picture");
        text.close();

        editor.dialogs.openAnswers = {editor.path("red.bmp")};
        form.Actions().OpenExternalPictureAction->trigger();
        QVERIFY(key->LetterGlyph());
        QCOMPARE(key->LetterGlyph()->Width(), 8);
        QCOMPARE(key->InternalGlyphIndex, -1);
        // The loaded picture's bytes are kept, so they can be compared after the failed load.
        const QByteArray loaded = key->LetterGlyph()->SaveToBytes();

        // A file that is no bitmap changes nothing and says why.
        editor.dialogs.openAnswers = {editor.path("text.bmp")};
        form.Actions().OpenExternalPictureAction->trigger();
        // Two open dialogs and one message were recorded. The failed load leaves the earlier
        // picture in place.
        QCOMPARE(editor.dialogs.kinds(), QStringList({"open", "open", "message"}));
        QVERIFY(editor.dialogs.calls.last().text.startsWith("Bild konnte nicht geladen werden.\n<"));
        QCOMPARE(key->LetterGlyph()->SaveToBytes(), loaded);

        // Clearing removes the picture and leaves the glyph index at -1.
        form.Actions().ClearPictureAction->trigger();
        QVERIFY(!key->LetterGlyph());
        QCOMPARE(key->InternalGlyphIndex, -1);
    }

    // The built-in layout key takes a layout file's lines, each ended by CR LF.
    void builtInLayoutKey()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), "a");
        form.SetActiveLetter(findKey(editor.lines(), "a"));
        QFile file(editor.path("l.vxl"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file mixes LF and CR LF. Each line gets exactly one CR LF, so "ZWEI\r\n" is not
        // doubled.
        file.write("EINS(\nZWEI\r\n);\n");
        file.close();
        editor.dialogs.openAnswers = {editor.path("l.vxl")};
        form.Actions().GetBuiltInLayoutKeyAction->trigger();
        TLetterModel* key = form.GetActiveLetter();
        // The open dialog for the layout file carries its own title.
        QCOMPARE(editor.dialogs.calls.first().request.title, QStringLiteral("Layoutdatei öffnen"));
        QCOMPARE(key->LetterValue, AnsiString("EINS(\r\nZWEI\r\n);\r\n"));
        QCOMPARE(key->LetterType, ltInternalAction);
        // The key becomes an internal action key of kind "changelayoutaction", with "builtin" in
        // its shift value.
        QCOMPARE(key->ActionName, AnsiString("changelayoutaction"));
        QCOMPARE(key->ShiftValue, AnsiString("builtin"));
    }

    void builtInLayout()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        setLayout(*form.LetterPanel1(), "a");
        form.Document().SetDocumentFileName(editor.path("doc.vxl"));
        form.SetActiveLetter(findKey(editor.lines(), "a"));
        // Applying a built-in layout clears the active key and sets the panel's style. It leaves
        // the document name as it was.
        form.ApplyInternalLayout(lpsSimple);
        QVERIFY(!form.GetActiveLetter());
        QCOMPARE(form.LetterPanel1()->Style(), lpsSimple);
        QVERIFY(describeLayout(editor.lines()).startsWith("a b c"));
        QCOMPARE(form.Document().DocumentFileName(), editor.path("doc.vxl"));
    }

    // Right-click on the active key: "löschen", which deletes it; on another key the built-in layouts
    // and "UniCode-Taste erstellen..."; elsewhere the menu keeps what it held. The active key stays.
    void popup()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        // A fixed window size gives the buttons a geometry, so their centres can be used as click
        // points.
        form.resize(600, 400);
        setLayout(*form.LetterPanel1(), "a b|c");
        TLetterModel* a = findKey(editor.lines(), "a");
        form.SetActiveLetter(a);
        const auto centreOf = [&](const char* caption) {
            QWidget* button = buttonOf(form, findKey(editor.lines(), caption));
            return button->geometry().center();
        };
        PanelPopup& popup = form.Popup();
        // A key that is not active gets the built-in layouts submenu and the Unicode item.
        popup.Fill(centreOf("b"));
        QCOMPARE(menuTexts(popup.MainPopup()),
                 QStringList({"internes Layout einstellen", "-", "&UniCode-Taste erstellen..."}));
        QMenu* layouts = popup.MainPopup()->actions().first()->menu();
        QCOMPARE(menuTexts(layouts),
                 QStringList({"Alphabet",
                              "einfache Schreibmaschine",
                              "ganze Zahlen",
                              "Zahlen mit Komma",
                              "Standard-Deutsch",
                              "Standard-Englisch (UK)",
                              "Standard-Englisch (US)",
                              "Standard-Französisch"}));
        // The last built-in layout entry must be disabled.
        QVERIFY(!layouts->actions().last()->isEnabled());
        QCOMPARE(form.GetActiveLetter(), a);

        // A point with no key under it leaves the menu with the three entries from before.
        popup.Fill(QPoint(-5, -5)); // no key there: unchanged
        QCOMPARE(popup.MainPopup()->actions().size(), 3);

        // On the active key, the menu offers only "löschen", which deletes the key and leaves
        // nothing active.
        popup.Fill(centreOf("a"));
        QCOMPARE(menuTexts(popup.MainPopup()), QStringList({"löschen"}));
        popup.MainPopup()->actions().first()->trigger();
        QCOMPARE(describeLayout(editor.lines()), QStringLiteral("b|c"));
        QVERIFY(!form.GetActiveLetter());

        popup.Fill(centreOf("c"));
        layouts = popup.MainPopup()->actions().first()->menu();
        // Entry 2 is "ganze Zahlen", which sets the integer-numbers style.
        layouts->actions().at(2)->trigger();
        QCOMPARE(form.LetterPanel1()->Style(), lpsIntegerNumbersOnly);
    }

    // A click on a key makes it active.
    void clickSelects()
    {
        EditorUnderTest editor;
        TMainForm& form = *editor.form;
        form.resize(600, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        setLayout(*form.LetterPanel1(), "a b|c");
        TLetterModel* c = findKey(editor.lines(), "c");
        // A left click on the button of "c" makes it the active key, in row 1, and marks its
        // button.
        QTest::mouseClick(buttonOf(form, c), Qt::LeftButton);
        QCOMPARE(form.GetActiveLetter(), c);
        QCOMPARE(form.Editing().ActiveLine(), 1);
        QVERIFY(buttonOf(form, c)->Active());
        // Another page deselects.
        form.findChild<QTabWidget*>(QStringLiteral("MainPageControl"))->setCurrentIndex(1);
        QVERIFY(!form.GetActiveLetter());
    }
};

QTEST_MAIN(TestEditingCommands)
#include "TestEditingCommands.moc"
