// Key buttons and cells: built-in pictures from the panel's image lists, bringing a button up to date
// with its key, and the panel options that reach the layout.
#include "layout/BuiltinPictures.h"
#include "layout/LetterPanel.h"
#include "layout/TImageList.h"

#include <QTest>

namespace {

std::unique_ptr<TLetterModel> pictureKey(TLetterPanel& panel, TLetterType type, int picture, TKwLPImageType size)
{
    auto key = panel.CreateCaptionLetter("", "", type);
    key->InternalGlyphIndex = picture;
    key->InternalGlyphSize = size;
    return key;
}

} // namespace

class TestKeyButtons : public QObject
{
    Q_OBJECT

private slots:
    void builtinPicturesFromTheLists()
    {
        TLetterPanel panel;
        panel.resize(300, 60);
        TLetterLineModel& m = *panel.LetterLineModel();
        m.Clear();
        m.AddLine();
        m.AddLetter(0, pictureKey(panel, ltEnter, 44, TKwLPIT_32));
        m.AddLetter(0, pictureKey(panel, ltNone, 19, TKwLPIT_16));
        m.AddLetter(0, pictureKey(panel, ltTab, 26, TKwLPIT_16));

        // Without lists: the keys get empty bitmaps, the buttons show nothing.
        panel.RebuildLetterButtons();
        auto* enter = qobject_cast<TLetterSpeedButton*>(panel.LetterButtons()[0]);
        QVERIFY(m.GetLetter(0, 0)->LetterGlyph());
        QVERIFY(m.GetLetter(0, 0)->LetterGlyph()->Empty());
        QVERIFY(enter->glyph().isNull());

        panel.SetImageList16(&BuiltinImageList16());
        panel.SetImageList32(&BuiltinImageList32());
        panel.RebuildLetterButtons();
        enter = qobject_cast<TLetterSpeedButton*>(panel.LetterButtons()[0]);
        QCOMPARE(enter->glyph().size(), QSize(32, 32));
        QCOMPARE(m.GetLetter(0, 2)->LetterGlyph()->Width(), 16);
        // A cell's picture is rendered into its key but never shown.
        QCOMPARE(m.GetLetter(0, 1)->LetterGlyph()->Width(), 16);
        QVERIFY(qobject_cast<TLetterControl*>(panel.LetterButtons()[1]));
    }

    void applyModelLook()
    {
        TLetterPanel panel;
        panel.resize(300, 60);
        panel.SetImageList16(&BuiltinImageList16());
        TLetterLineModel& m = *panel.LetterLineModel();
        m.Clear();
        m.AddLine();
        m.AddLetter(0, pictureKey(panel, ltTab, 26, TKwLPIT_16));
        panel.RebuildLetterButtons();
        auto* button = qobject_cast<TLetterSpeedButton*>(panel.LetterButtons()[0]);
        TLetterModel* key = button->LetterModel();
        const QImage before = button->glyph();
        QVERIFY(!before.isNull());

        // A plug-in changed colours and the picture: the button follows, caption and state stay.
        button->setCaption("Tab");
        button->SetActive(true);
        key->Color = 0x00FF00;
        key->LetterColor = 0x0000FF;
        key->InternalGlyphSize = TKwLPIT_32; // no 32-pixel list: the key gets an empty bitmap,
        key->InternalGlyphIndex = 3;         // the button keeps the picture it shows
        button->ApplyModelLook();
        QCOMPARE(button->color(), 0x00FF00);
        QCOMPARE(button->fontColor(), 0x0000FF);
        QCOMPARE(button->glyph(), before);
        QVERIFY(key->LetterGlyph()->Empty());
        QCOMPARE(button->caption(), QString("Tab"));
        QVERIFY(button->Active());

        // An empty font name and size 0 keep the button's font.
        key->LetterFontName.clear();
        key->LetterFontSize = 0;
        QFont f("DejaVu Serif", 17);
        button->setFont(f);
        button->ApplyModelLook();
        QCOMPARE(button->font().family(), QString("DejaVu Serif"));
        QCOMPARE(button->font().pointSize(), 17);

        // Outside a panel only font and colours change, also for a key with a built-in picture.
        TLetterSpeedButton lone;
        TLetterModel other;
        other.InternalGlyphIndex = 5;
        other.Color = 0x112233;
        lone.SetLetterModel(&other);
        lone.ApplyModelLook();
        QCOMPARE(lone.color(), 0x112233);
        QVERIFY(lone.glyph().isNull());
        QCOMPARE(other.LetterGlyph(), nullptr);
    }

    void nationalKeysWithoutLists()
    {
        TLetterPanel panel;
        panel.resize(800, 300);
        panel.SetStyle(lpsStandardGerman);
        panel.RebuildLetterButtons();
        // Tab (row 2, first key) and Enter (row 2, last key) have neither picture nor caption.
        for (QWidget* w : {panel.FindLetterButton(panel.LetterLineModel()->GetLetter(2, 0)),
                           panel.FindLetterButton(panel.LetterLineModel()->GetLetter(2, 13))}) {
            auto* b = qobject_cast<TLetterSpeedButton*>(w);
            QVERIFY(b->glyph().isNull());
            QVERIFY(b->caption().isEmpty());
        }
    }

    void optionsReachTheLayout()
    {
        TLetterPanel panel;
        panel.AutoFill = false;
        panel.Transparent = false;
        panel.UniCode = true;
        panel.MarginLeft = 3;
        panel.SetColor(0x445566);
        panel.Loaded();
        const TLetterLineModel& m = *panel.LetterLineModel();
        QVERIFY(!m.AutoFill);
        QVERIFY(!m.Transparent);
        QVERIFY(!m.UniCode); // Loaded does not copy UniCode
        QCOMPARE(m.MarginLeft, 3);
        QCOMPARE(m.BackgroundColor, 0x445566);
    }

    void layoutFilenameRegeneratesTheStyle()
    {
        TLetterPanel panel;
        panel.resize(300, 100);
        panel.SetStyle(lpsIntegerNumbersOnly);
        panel.LetterLineModel()->DeleteColumn(0);
        panel.SetKeyboardLayoutFilename("/whatever/it.vxl"); // opens no file
        QCOMPARE(panel.KeyboardLayoutFilename(), QString("/whatever/it.vxl"));
        QCOMPARE(panel.LetterLineModel()->LineCount(), 3);
        QCOMPARE(panel.LetterButtons().size(), std::size_t(11));
    }

    void updateRefreshesCaptions()
    {
        TLetterPanel panel;
        panel.resize(300, 100);
        panel.SetStyle(lpsSimple);
        panel.RebuildLetterButtons();
        auto* a = qobject_cast<TLetterSpeedButton*>(panel.LetterButtons()[0]);
        panel.SetShift(true);
        QCOMPARE(a->caption(), QString("a")); // the setter alone refreshes nothing
        panel.Update();
        QCOMPARE(a->caption(), QString("A"));
    }
};

QTEST_MAIN(TestKeyButtons)
#include "TestKeyButtons.moc"
