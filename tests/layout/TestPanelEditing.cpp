// The panel's editing operations and key factories.
#include "PanelRows.h"

#include "layout/LetterPanel.h"

#include <QTest>

using namespace PanelRows;

class TestPanelEditing : public QObject
{
    Q_OBJECT

private slots:
    // Each row names a layout, a move, the key to move, the target key and the rows expected
    // afterwards; keys are separated by spaces and rows by '|'.
    void moves_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("result");
        // clang-format off
        QTest::newRow("before A C")  << "A B C" << "before" << "A" << "C" << "B C A";
        // The expected rows put the moved key at the target's position as counted before the key
        // leaves its row: A is at 0 in A B C, and removing C and inserting at 0 gives C A B.
        QTest::newRow("before C A")  << "A B C" << "before" << "C" << "A" << "C A B";
        // Counted the same way, B is at 1 in A B C, so "after" puts A at 2 in B C, giving B C A
        // rather than B A C.
        QTest::newRow("after A B")   << "A B C" << "after"  << "A" << "B" << "B C A";
        QTest::newRow("after C A")   << "A B C" << "after"  << "C" << "A" << "A C B";
        // A leaves row 0 and row 1 is untouched, so Y is still at 1 there and A goes in at 1,
        // giving X A Y.
        QTest::newRow("before rows") << "A B|X Y" << "before" << "A" << "Y" << "B|X A Y";
        QTest::newRow("after rows")  << "A B|X Y" << "after"  << "A" << "Y" << "B|X Y A";
        // A swap exchanges the two places, across rows too, and no other key moves.
        QTest::newRow("swap rows")   << "A B|X Y" << "swap"   << "A" << "Y" << "Y B|X A";
        QTest::newRow("swap row")    << "A B|X Y" << "swap"   << "A" << "B" << "B A|X Y";
        QTest::newRow("swap back")   << "A B C"   << "swap"   << "C" << "A" << "C B A";
        // clang-format on
    }

    // Runs one row of moves_data: it builds the layout, looks both keys up by text, applies the
    // chosen operation and compares the rows.
    void moves()
    {
        QFETCH(QString, layout);
        QFETCH(QString, operation);
        QFETCH(QString, letter);
        QFETCH(QString, target);
        QFETCH(QString, result);
        TLetterPanel panel;
        panel.resize(300, 100);
        setRows(panel, layout);
        TLetterModel* l = find(panel, letter.toLatin1().constData());
        TLetterModel* t = find(panel, target.toLatin1().constData());
        if (operation == "before")
            panel.MoveLetterBefore(l, t);
        else if (operation == "after")
            panel.MoveLetterAfter(l, t);
        else
            panel.SwapLetters(l, t);
        QCOMPARE(rowsOf(panel), result);
        // The buttons must match the new layout; the key count is spaces plus bars plus one, so
        // "B|X A Y" gives 2 + 1 + 1 = 4.
        QCOMPARE(panel.LetterButtons().size(), std::size_t(result.count(' ') + result.count('|') + 1));
    }

    // A key whose partner is not in the layout stays where it is instead of getting lost.
    void movesWithOutsideKeysLoseNothing()
    {
        TLetterPanel panel;
        setRows(panel, "A B|C");
        // CreateLetter attaches the new key to the panel's line model (see createLetter), so
        // clearing Lines below makes it a key that no row holds.
        auto stranger = panel.CreateLetter("s", "S", "", "");
        stranger->Lines = nullptr;
        TLetterModel* a = find(panel, "A");
        panel.MoveLetterBefore(a, stranger.get());
        panel.MoveLetterAfter(a, stranger.get());
        panel.SwapLetters(a, stranger.get());
        panel.SwapLetters(stranger.get(), a);
        panel.MoveLetterBefore(stranger.get(), a);
        // A null key to move must be ignored as well.
        panel.MoveLetterBefore(nullptr, a);
        // After every one of these calls the layout still holds all three keys in their places.
        QCOMPARE(rowsOf(panel), QString("A B|C"));
    }

    void deletes()
    {
        TLetterPanel panel;
        panel.resize(300, 100);
        setRows(panel, "A B|C|D");
        // C is the only key of its row, so deleting it removes the whole row, and one button fewer
        // is left.
        panel.DeleteLetter(find(panel, "C"));
        QCOMPARE(rowsOf(panel), QString("A B|D"));
        QCOMPARE(panel.LetterButtons().size(), std::size_t(3));

        int rebuilds = 0;
        // Counts button creation, so the out-of-range deletes can be shown to trigger no rebuild.
        panel.OnCreateLetterButton = [&](QObject*, TLetterSpeedButton*) {
            ++rebuilds;
        };
        // With two rows only 0 and 1 are valid, so -1 and 2 must change nothing.
        panel.DeleteLine(-1);
        panel.DeleteLine(2);
        QCOMPARE(rebuilds, 0);
        panel.DeleteLine(0);
        QCOMPARE(rowsOf(panel), QString("D"));

        // Deleting the last key of the last row leaves no lines and no buttons.
        panel.DeleteLetter(find(panel, "D"));
        QCOMPARE(panel.LetterLineModel()->LineCount(), 0);
        QVERIFY(panel.LetterButtons().empty());
    }

    void findLetterButton()
    {
        TLetterPanel panel;
        panel.resize(600, 100);
        panel.SetStyle(lpsStandardGerman);
        panel.RebuildLetterButtons();
        // GetLetter takes a row, then a key index within that row; 16 is the button position that
        // this style is expected to give row 1, key 2.
        TLetterModel* third = panel.LetterLineModel()->GetLetter(1, 2);
        QWidget* w = panel.FindLetterButton(third);
        QCOMPARE(w, panel.LetterButtons()[16]);
        QCOMPARE(qobject_cast<TLetterSpeedButton*>(w)->LetterModel(), third);
        // A model that no button shows, and null, both give null.
        TLetterModel outside;
        QCOMPARE(panel.FindLetterButton(&outside), nullptr);
        QCOMPARE(panel.FindLetterButton(nullptr), nullptr);
    }

    // Columns: the panel's AutoFill and AutoUpperCaption settings, the four texts passed to
    // CreateLetter, and the five captions and values expected back.
    void createLetter_data()
    {
        QTest::addColumn<bool>("autoFill");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<QStringList>("texts");    // letter, shift, altR, altL
        QTest::addColumn<QStringList>("captions"); // plain, shift, altR, altL, control
        QTest::addColumn<QStringList>("values");
        // clang-format off
        QTest::newRow("fill upper") << true << true << QStringList{"q", "Q", "@", ""}
                                    << QStringList{"Q", "Q", "@", "Q", "Q"} << QStringList{"q", "Q", "@", "q", "q"};
        // Without AutoFill the AltL text passed in is dropped, and the empty slots stay empty.
        QTest::newRow("no fill drops altL") << false << false << QStringList{"a", "A", "", "!"}
                                    << QStringList{"a", "A", "", "", ""} << QStringList{"a", "A", "", "", ""};
        QTest::newRow("no fill keeps altR") << false << false << QStringList{"a", "A", "@", ""}
                                    << QStringList{"a", "A", "@", "", ""} << QStringList{"a", "A", "@", "", ""};
        // With AutoUpperCaption this Latin-1 letter keeps its own form in every caption, unlike q,
        // whose captions become Q; AutoFill copies it into the AltR, AltL and Control slots.
        QTest::newRow("umlaut stays") << true << true << QStringList{"\xe4", "\xc4", "", ""}
                                    << QStringList{"\xe4", "\xc4", "\xe4", "\xe4", "\xe4"}
                                    << QStringList{"\xe4", "\xc4", "\xe4", "\xe4", "\xe4"};
        // clang-format on
    }

    void createLetter()
    {
        QFETCH(bool, autoFill);
        QFETCH(bool, upper);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, values);
        TLetterPanel panel;
        panel.AutoFill = autoFill;
        panel.AutoUpperCaption = upper;
        // Texts and expectations both go through the same Latin-1 conversion to AnsiString, so
        // they compare byte for byte.
        auto s = [](const QString& t) {
            return AnsiString(t.toLatin1().constData());
        };
        auto key = panel.CreateLetter(s(texts[0]), s(texts[1]), s(texts[2]), s(texts[3]));
        const QList<AnsiString> gotCaptions = {
            key->Caption, key->ShiftCaption, key->AltRCaption, key->AltLCaption, key->ControlCaption};
        const QList<AnsiString> gotValues = {
            key->LetterValue, key->ShiftValue, key->AltRValue, key->AltLValue, key->ControlValue};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(gotCaptions[i], s(captions[i]));
            QCOMPARE(gotValues[i], s(values[i]));
        }
        // Whatever the texts, a new key is a simple key in the panel's line model, with these
        // colour and font defaults.
        QCOMPARE(key->LetterType, ltSimpleKey);
        QCOMPARE(key->Lines, panel.LetterLineModel());
        QCOMPARE(key->Color, clBtnFace);
        QCOMPARE(key->LetterFontName, AnsiString("Sans Serif"));
        QCOMPARE(key->LetterFontSize, 10);
    }

    void otherFactories()
    {
        TLetterPanel panel;
        // The caption ends up in ControlCaption and the value in AltRValue.
        auto c = panel.CreateCaptionLetter("Leer", " ", ltSpace);
        QCOMPARE(c->ControlCaption, AnsiString("Leer"));
        QCOMPARE(c->AltRValue, AnsiString(" "));
        // A key code key carries its caption in AltRCaption only and no letter value; the code
        // comes back from VirtualKeyCode.
        auto k = panel.CreateKeyCodeLetter("F1", 112);
        QCOMPARE(k->LetterType, ltKeyCodeOnly);
        QCOMPARE(k->AltRCaption, AnsiString("F1"));
        QCOMPARE(k->ControlCaption, AnsiString());
        QCOMPARE(k->LetterValue, AnsiString());
        QCOMPARE(k->VirtualKeyCode(), std::uint8_t(112));
        // A glyph key gets the given glyph index, the TKwLPIT_16 glyph size and no caption.
        auto g = panel.CreateGlyphKeyCodeLetter(37, 19);
        QCOMPARE(g->InternalGlyphIndex, 19);
        QCOMPARE(g->InternalGlyphSize, TKwLPIT_16);
        QCOMPARE(g->Caption, AnsiString());

        setRows(panel, "A B");
        // A null font leaves the keys' default font as it was.
        panel.ApplyFontToLetters(nullptr);
        QCOMPARE(find(panel, "A")->LetterFontName, AnsiString("Sans Serif"));
        QFont f("DejaVu Serif", 14);
        f.setItalic(true);
        // Name, point size and the italic style of the font are copied into each key of the
        // layout.
        panel.ApplyFontToLetters(&f);
        QCOMPARE(find(panel, "B")->LetterFontName, AnsiString("DejaVu Serif"));
        QCOMPARE(find(panel, "B")->LetterFontSize, 14);
        QCOMPARE(find(panel, "B")->LetterFontStyle, fontStyleBit(fsItalic));
    }
};

QTEST_MAIN(TestPanelEditing)
#include "TestPanelEditing.moc"
