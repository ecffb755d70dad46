// The built-in picture dialog: what it shows for a key, what it answers, and how the editor applies it.
#include "DialogDriver.h"
#include "editor/dialogs/TSelectInternalPictureForm.h"
#include "layout/BuiltinPictures.h"
#include "layout/TImageList.h"
#include "layout/TLetterModel.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

using namespace vexedit;

using namespace DialogDriver;

namespace {

// Converts to ARGB32 so that qAlpha reads every pixel the same way whatever the pixmap's own
// format is. The result is true only when no pixel has any alpha at all. A null pixmap gives a 0×0
// image, the loops never run, and the result is also true.
bool blank(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
        }
    }
    return true;
}

} // namespace

class TestSelectInternalPictureForm : public QObject
{
    Q_OBJECT

    struct Shown
    {
        // List texts in display order, read while the dialog is open because the test inspects
        // them only after Execute has returned.
        QStringList entries;
        // The dialog's own answer from GetPictureIndex; -1 means nothing is selected.
        int selected = -1;
        int size = 0;
        QSize previewSize;
        // Starts true, so a snapshot that was never taken looks like "no picture".
        bool previewBlank = true;
    };

    // Takes one snapshot of what the dialog shows, looking its widgets up by object name. Renaming
    // "pictureListWidget" or "previewLabel" in the form makes findChild return null, and this then
    // dereferences it.
    static Shown look(TSelectInternalPictureForm& dialog)
    {
        Shown s;
        auto* list = dialog.findChild<QListWidget*>("pictureListWidget");
        for (int i = 0; i < list->count(); ++i)
            s.entries << list->item(i)->text();
        s.selected = dialog.GetPictureIndex();
        s.size = dialog.GetPictureSize();
        const QPixmap preview = dialog.findChild<QLabel*>("previewLabel")->pixmap();
        s.previewSize = preview.size();
        s.previewBlank = blank(preview);
        return s;
    }

private slots:
    // The rows pair TKwLPIT_32 with size answer 2 and TKwLPIT_16 with 1. The preview's edge
    // follows the glyph size. An index of 9999, past the list's end, is shown as no selection
    // (-1), the same as a key without a picture.
    void showsKey_data()
    {
        QTest::addColumn<int>("glyphSize");
        QTest::addColumn<int>("glyphIndex");
        QTest::addColumn<int>("expectedSize");
        QTest::addColumn<int>("expectedSelected");
        QTest::addColumn<int>("previewPixels");
        // clang-format off
        QTest::newRow("32 pixel, picture 5")      << int(TKwLPIT_32) << 5  << 2 << 5  << 32;
        QTest::newRow("16 pixel, picture 27")     << int(TKwLPIT_16) << 27 << 1 << 27 << 16;
        QTest::newRow("32 pixel, no picture")     << int(TKwLPIT_32) << -1 << 2 << -1 << 32;
        QTest::newRow("index beyond the list")    << int(TKwLPIT_16) << 9999 << 1 << -1 << 16;
        // clang-format on
    }

    // The callback runs once the dialog is visible: it takes the snapshot and then cancels. The
    // checks afterwards therefore see the state before any user input. Example: "32 pixel, picture
    // 5" expects size 2, item 5 selected and a non-blank 32×32 preview.
    void showsKey()
    {
        QFETCH(int, glyphSize);
        QFETCH(int, glyphIndex);
        QFETCH(int, expectedSize);
        QFETCH(int, expectedSelected);
        QFETCH(int, previewPixels);
        TLetterModel key;
        key.InternalGlyphSize = static_cast<TKwLPImageType>(glyphSize);
        key.InternalGlyphIndex = glyphIndex;
        TSelectInternalPictureForm dialog;
        Shown shown;
        whenShown(&dialog, [&] {
            shown = look(dialog);
            click(dialog.findChild<TKwSpeedButton*>("cancelButton"));
        });
        // Execute blocks until the dialog closes, so the callback must be registered before this
        // call. Cancel makes Execute answer false.
        QVERIFY(!dialog.Execute(&key, &BuiltinImageList16(), &BuiltinImageList32()));
        QCOMPARE(shown.size, expectedSize);
        QCOMPARE(shown.entries.size(), BuiltinPictureCount());
        QCOMPARE(shown.entries.first(), "Bild0");
        QCOMPARE(shown.entries.at(1), "Bild1");
        QCOMPARE(shown.selected, expectedSelected);
        QCOMPARE(shown.previewSize, QSize(previewPixels, previewPixels));
        // The preview is empty exactly when nothing is selected, e.g. the rows with -1 and 9999.
        QCOMPARE(shown.previewBlank, expectedSelected < 0);
        QCOMPARE(key.InternalGlyphIndex, glyphIndex); // the dialog never writes the key
    }

    // What "Übernehmen" answers after the user's clicks.
    void result_data()
    {
        // The "cancel" row still expects index 3 and size 1 from the getters, so a pick stays
        // readable even when Execute answers false.
        QTest::addColumn<bool>("switchToBig");
        QTest::addColumn<int>("pick");
        QTest::addColumn<bool>("apply");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        // clang-format off
        QTest::newRow("pick 3 of the small list") << false << 3  << true  << true  << 3  << 1;
        // The key's index 1 does not survive the switch: with no pick the answer is -1.
        QTest::newRow("switch to 32, no pick")    << true  << -1 << true  << true  << -1 << 2;
        QTest::newRow("switch to 32, pick 8")     << true  << 8  << true  << true  << 8  << 2;
        QTest::newRow("cancel")                   << false << 3  << false << false << 3  << 1;
        // clang-format on
    }

    // The key starts at picture 1, so the size-1 list opens with a selection. Switching to 32
    // pixels must leave the preview blank.
    void result()
    {
        QFETCH(bool, switchToBig);
        QFETCH(int, pick);
        QFETCH(bool, apply);
        QFETCH(bool, answer);
        QFETCH(int, index);
        QFETCH(int, size);
        TLetterModel key;
        key.InternalGlyphIndex = 1;
        TSelectInternalPictureForm dialog;
        bool blankAfterSwitch = false;
        // Starts true so that rows without a pick compare equal to pick < 0.
        bool blankAfterPick = true;
        whenShown(&dialog, [&] {
            if (switchToBig) {
                click(dialog.findChild<TKwSpeedButton*>("bigSizeButton"));
                blankAfterSwitch = blank(dialog.findChild<QLabel*>("previewLabel")->pixmap());
            }
            auto* list = dialog.findChild<QListWidget*>("pictureListWidget");
            if (pick >= 0) {
                // Scrolls first because visualItemRect of an item outside the viewport would place
                // the click outside the list.
                list->scrollToItem(list->item(pick));
                QTest::mouseClick(
                    list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(pick)).center());
                // The picture clicked with the mouse is shown at once.
                blankAfterPick = blank(dialog.findChild<QLabel*>("previewLabel")->pixmap());
            }
            click(dialog.findChild<TKwSpeedButton*>(apply ? "applyButton" : "cancelButton"));
        });
        // Only "applyButton" makes Execute answer true; the index and size are read from the
        // dialog afterwards, not from the key.
        QCOMPARE(dialog.Execute(&key, &BuiltinImageList16(), &BuiltinImageList32()), answer);
        QCOMPARE(dialog.GetPictureIndex(), index);
        QCOMPARE(dialog.GetPictureSize(), size);
        if (switchToBig)
            QVERIFY(blankAfterSwitch);
        QCOMPARE(blankAfterPick, pick < 0);
    }

    // The editor stores the answer; leaving the built-in pictures also drops their rendering.
    void applyChoice_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("glyphIndex");
        QTest::addColumn<int>("glyphSize");
        QTest::addColumn<bool>("hasGlyph");
        QTest::newRow("picture 4 at 32") << 4 << 2 << 4 << int(TKwLPIT_32) << true;
        QTest::newRow("no picture, size kept") << -1 << 0 << -1 << int(TKwLPIT_32) << false;
        QTest::newRow("picture 2 at 16") << 2 << 1 << 2 << int(TKwLPIT_16) << true;
    }

    // ApplyChoice is static and works without a dialog. The key starts at picture 7, 32 pixels,
    // with a rendered 32×32 bitmap. In the -1 row the size 0 is ignored (TKwLPIT_32 is kept), but
    // the rendering is dropped. A real picture keeps a rendering.
    void applyChoice()
    {
        QFETCH(int, index);
        QFETCH(int, size);
        QFETCH(int, glyphIndex);
        QFETCH(int, glyphSize);
        QFETCH(bool, hasGlyph);
        TLetterModel key;
        key.InternalGlyphIndex = 7;
        key.InternalGlyphSize = TKwLPIT_32;
        auto rendered = std::make_unique<TBitmap>();
        rendered->Assign(QImage(32, 32, QImage::Format_RGB32));
        key.SetLetterGlyph(std::move(rendered));
        TSelectInternalPictureForm::ApplyChoice(key, index, size);
        QCOMPARE(key.InternalGlyphIndex, glyphIndex);
        QCOMPARE(int(key.InternalGlyphSize), glyphSize);
        QCOMPARE(key.LetterGlyph() != nullptr, hasGlyph);
    }

    // Without a key the dialog opens on the 16-pixel list (size 1) with nothing selected. reject()
    // closes it with a false answer.
    void withoutKeyShowsSmallListUnselected()
    {
        TSelectInternalPictureForm dialog;
        Shown shown;
        whenShown(&dialog, [&] {
            shown = look(dialog);
            dialog.reject();
        });
        QVERIFY(!dialog.Execute(nullptr, &BuiltinImageList16(), &BuiltinImageList32()));
        QCOMPARE(shown.size, 1);
        QCOMPARE(shown.selected, -1);
        QCOMPARE(shown.entries.size(), BuiltinPictureCount());
    }
};

// QTEST_MAIN supplies main() and the application object. The .moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestSelectInternalPictureForm)
#include "TestSelectInternalPictureForm.moc"
