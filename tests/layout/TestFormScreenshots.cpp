// Screenshots of the shared windows as a user sees them on a real X server: the keyboard panel in the
// German, US and French styles, with the keyboard's own layouts (Standard1, Demo1, the logon layout) and
// with a layout of every key kind, a sheet of the built-in pictures, the about window and the splash
// window. The pictures go to $ORVEX_ARTIFACTS_DIR (else $ORVEX_TEST_TMP) for a person to look at; the
// test checks that the screen shows what the widgets draw.
#include "Screenshots.h"

#include "layout/BuiltinPictures.h"
#include "layout/LetterPanel.h"
#include "layout/OrvexPictures.h"
#include "layout/OrvexShared.h"
#include "layout/TAboutBox.h"
#include "layout/TImageList.h"
#include "layout/TKwAboutDialog.h"
#include "layout/TStartPicture.h"
#include "layout/TStartPictureForm.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

// Samples every third pixel in both directions against the top-left one and returns true at the
// first difference. A capture of a single colour, such as a blank window, gives false.
bool hasSeveralColours(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

void preparePanel(TLetterPanel& panel)
{
    // Gives the panel the built-in 16 and 32 pixel picture lists, so keys with an internal picture
    // number can draw it.
    panel.SetImageList16(&BuiltinImageList16());
    panel.SetImageList32(&BuiltinImageList32());
    // A fixed 900 by 300 size makes the screenshot size known in advance, as the builtinStyles
    // check requires.
    panel.resize(900, 300);
}

TLetterSpeedButton* buttonOf(TLetterPanel& panel, const TLetterModel* key)
{
    // qobject_cast gives null if the widget found for the key is not a TLetterSpeedButton;
    // mixedLayout verifies this before clicking.
    return qobject_cast<TLetterSpeedButton*>(panel.FindLetterButton(key));
}

// A 24 x 24 key picture of a pocket calculator on an olive ground (the transparent colour).
TBitmap calculatorGlyph()
{
    // The olive fill is the colour left out when the bitmap is drawn transparent, so only the
    // calculator shape shows.
    QImage image(24, 24, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 0));
    QPainter p(&image);
    p.fillRect(QRect(4, 1, 16, 22), QColor(40, 40, 40));
    p.fillRect(QRect(6, 3, 12, 5), QColor(170, 220, 170));
    // A 3 by 3 keypad of 3-pixel squares on a 4-pixel pitch starting at (6, 10). The right-hand
    // column is orange, the rest white.
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            p.fillRect(QRect(6 + col * 4, 10 + row * 4, 3, 3), col == 2 ? QColor(230, 120, 40) : Qt::white);
    }
    p.end();
    TBitmap bitmap;
    bitmap.Assign(image);
    bitmap.Transparent = true;
    return bitmap;
}

} // namespace

class TestFormScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void builtinStyles_data()
    {
        QTest::addColumn<TLetterPanelStyle>("style");
        QTest::addColumn<QString>("file");
        QTest::newRow("German") << lpsStandardGerman << "panel-german.png";
        QTest::newRow("US") << lpsStandardUS << "panel-us.png";
        QTest::newRow("French") << lpsStandardFrench << "panel-french.png";
    }

    void builtinStyles()
    {
        QFETCH(TLetterPanelStyle, style);
        QFETCH(QString, file);
        TLetterPanel panel;
        preparePanel(panel);
        panel.SetStyle(style);
        panel.show();
        // Waits until the window is on screen, so the rebuild and the capture see real window
        // content.
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.RebuildLetterButtons();
        // Five rows of 14 keys plus 10 in the last row: 80 buttons.
        QCOMPARE(panel.LetterButtons().size(), std::size_t(14 * 5 + 10));
        const QImage shot = screenshot(panel);
        QCOMPARE(shot.size(), QSize(900, 300));
        QVERIFY(hasSeveralColours(shot));
        QVERIFY(saveArtifact(shot, file));
    }

    // The keyboard's own layouts, as vexpad shows them: every picture must say what its key does.
    void keyboardLayouts_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("file");
        QTest::newRow("Standard1") << "intern_standard1VXL.vxl"
                                   << "panel-standard1.png";
        QTest::newRow("Demo1") << "intern_demo1VXL.vxl"
                               << "panel-demo1.png";
        QTest::newRow("logon") << "intern_logonVXL.vxl"
                               << "panel-logon.png";
    }

    void keyboardLayouts()
    {
        QFETCH(QString, layout);
        QFETCH(QString, file);
        TLetterPanel panel;
        preparePanel(panel);
        TOXLayoutOptionContainer options;
        QStringList errors;
        // Load errors are collected into errors and joined into the failure message.
        QVERIFY2(LoadLayoutFile(QStringLiteral(ORVEX_KEYBOARD_LAYOUTS_DIR "/") + layout, options, panel, &errors),
                 qPrintable(errors.join(QStringLiteral("; "))));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.RebuildLetterButtons();
        const QImage shot = screenshot(panel);
        QVERIFY(hasSeveralColours(shot));
        QVERIFY(saveArtifact(shot, file));
    }

    // Every built-in picture, both sizes, with its number and name, to check them by eye.
    void pictureSheet()
    {
        // Each picture gets a 150-pixel-wide cell, six to a row, in 48-pixel rows. The height
        // rounds the count up to whole rows; for example, 50 pictures make 9 rows, 432 pixels.
        constexpr int cell = 150;
        constexpr int columns = 6;
        const int count = BuiltinPictureCount();
        QImage sheet(columns * cell, (count + columns - 1) / columns * 48, QImage::Format_RGB32);
        sheet.fill(QColor(0xE0, 0xE0, 0xE0));
        QPainter p(&sheet);
        QFont font = p.font();
        font.setPixelSize(10);
        p.setFont(font);
        for (int i = 0; i < count; ++i) {
            const QPoint at((i % columns) * cell, (i / columns) * 48);
            // Within a cell the 16-pixel picture sits at (4, 8), the 32-pixel one at (24, 0), and
            // the text starts at x 60.
            p.drawImage(at + QPoint(4, 8), BuiltinImageList16().Image(i));
            p.drawImage(at + QPoint(24, 0), BuiltinImageList32().Image(i));
            p.drawText(QRect(at + QPoint(60, 2), QSize(cell - 62, 44)),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                       QStringLiteral("%1: %2 / %3")
                           .arg(i)
                           .arg(BuiltinPictureName(TKwLPIT_16, i), BuiltinPictureName(TKwLPIT_32, i)));
        }
        p.end();
        QVERIFY(saveArtifact(sheet, QStringLiteral("builtin-pictures.png")));
    }

    void mixedLayout()
    {
        TLetterPanel panel;
        preparePanel(panel);
        // Unicode display is switched on so the Unicode-notation captions below are shown as
        // characters.
        panel.UniCode = true;
        TLetterLineModel& layout = *panel.LetterLineModel();
        // Empties the panel's layout so it holds only the three rows built here.
        layout.Clear();
        // The raw pointer is taken before ownership moves into the layout, so the test can still
        // change the key after adding it.
        const auto add = [&](int row, std::unique_ptr<TLetterModel> key) {
            TLetterModel* raw = key.get();
            layout.AddLetter(row, std::move(key));
            return raw;
        };
        // Makes a key whose caption and value are both text, with the given type and a background
        // colour defaulting to clBtnFace.
        const auto caption = [&](int row, const char* text, TLetterType type, TColor colour = clBtnFace) {
            auto key = panel.CreateCaptionLetter(text, text, type);
            key->Color = colour;
            return add(row, std::move(key));
        };
        constexpr TColor grey = 0xA5A5A5;
        constexpr TColor lightGrey = 0xE6E6E6;

        const int r0 = layout.AddLine();
        caption(r0, "", ltNone, 0x80FFFF); // a gap shown in light yellow
        TLetterModel* coloured = add(r0, panel.CreateLetter("q", "Q", "@", ""));
        coloured->Color = 0xF0D0A0;
        coloured->LetterColor = 0x0000C0;
        add(r0, panel.CreateLetter("\xE4", "\xC4", "", "")); // ä Ä in Windows-1252
        TLetterModel* serif = add(r0, panel.CreateLetter("g", "G", "", ""));
        serif->LetterFontName = "DejaVu Serif";
        serif->LetterFontSize = 16;
        serif->LetterFontStyle = fontStyleBit(fsBold) | fontStyleBit(fsItalic);
        caption(r0, "abc", ltMultipleSimpleKeys);
        caption(r0, "$03A9", ltUniCodeKey);                      // Ω
        caption(r0, "$0416;$0451;$20AC", ltMultipleUniCodeKeys); // Жё€
        caption(r0, "", ltNone);

        const int r1 = layout.AddLine();
        TLetterModel* shift = caption(r1, "Umschalt", ltShift, lightGrey);
        caption(r1, "Alt L", ltAltL, lightGrey);
        caption(r1, "Alt Gr", ltAltR, lightGrey);
        caption(r1, "Strg", ltControl, lightGrey);
        TLetterModel* tab = caption(r1, "", ltTab, grey);
        // Internal picture numbers pick from the built-in lists set in preparePanel; the Enter key
        // asks for the 32-pixel size.
        tab->InternalGlyphIndex = 26;
        TLetterModel* enter = caption(r1, "", ltEnter, grey);
        enter->InternalGlyphIndex = 44;
        enter->InternalGlyphSize = TKwLPIT_32;
        caption(r1, "Leer", ltSpace)->WidthScale = 2;

        const int r2 = layout.AddLine();
        TLetterModel* back = caption(r2, "", ltBackSpace, grey);
        back->InternalGlyphIndex = 19;
        caption(r2, "ESC", ltESC, grey);
        add(r2, panel.CreateKeyCodeLetter("F5", 116))->Color = grey;
        caption(r2, "Strg+C", ltMultipleKeyCodes);
        TLetterModel* action = caption(r2, "Rechner", ltAction);
        action->SetLetterGlyph(calculatorGlyph().Clone());
        caption(r2, "Klein", ltInternalAction);
        TLetterModel* toggleAction = caption(r2, "Sprache", ltToggleAction);
        TLetterModel* toggle = caption(r2, "Maus", ltToggle);
        add(r2, panel.CreateGlyphKeyCodeLetter(39, 20));
        // Applying the panel font overwrites every key's font, which is why the serif key's
        // settings are put back just after.
        panel.ApplyFontToLetters(&panel.font());
        serif->LetterFontName = "DejaVu Serif"; // the panel font went to every key; this one keeps its own
        serif->LetterFontSize = 16;
        serif->LetterFontStyle = fontStyleBit(fsBold) | fontStyleBit(fsItalic);

        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        panel.RebuildLetterButtons();
        // Row 0 holds 8 keys, row 1 holds 7 and row 2 holds 9, so there are 24 buttons.
        QCOMPARE(panel.LetterButtons().size(), std::size_t(8 + 7 + 9));
        // Active frames: a pressed Shift and a toggle and an action toggle that are on.
        for (TLetterModel* key : {shift, toggle, toggleAction}) {
            TLetterSpeedButton* button = buttonOf(panel, key);
            QVERIFY(button);
            // Each click switches the key on, and Active reports the frame drawn for it. The Shift
            // click also sets the panel's Shift state, so the q key shows its shifted caption "Q".
            button->click();
            QVERIFY(button->Active());
        }
        QVERIFY(panel.Shift());
        QCOMPARE(buttonOf(panel, coloured)->caption(), QStringLiteral("Q"));
        // Index 5 of row 0 is the $03A9 key, which must show as the character Ω.
        QCOMPARE(buttonOf(panel, layout.GetLetter(r0, 5))->uniCodeCaption(), QStringLiteral("Ω"));

        const QImage shot = screenshot(panel);
        QVERIFY(hasSeveralColours(shot));
        QVERIFY(saveArtifact(shot, "mixed-layout.png"));
    }

    void aboutWindow()
    {
        TKwAboutDialog dialog;
        dialog.ProductName = "Orvex";
        dialog.Version = "Version 0.1.0";
        dialog.ProducerName = "Orvex-Projekt";
        dialog.Copyright = "Copyright © 2024 Orvex-Projekt";
        dialog.Comments = "vexpad, die Bildschirmtastatur, und vexedit, der Editor für ihre Layouts.";
        dialog.EMail = "hilfe@orvex.example";
        dialog.URL = "www.orvex.example";
        dialog.SetPicture(OrvexProgramPicture("vexpad"));
        dialog.PicTransparent = true;
        QImage shot;
        // The zero-delay timer runs inside Execute's modal loop. It captures the shown window,
        // then OKButtonClick closes it so Execute returns.
        QTimer::singleShot(0, &dialog, [&] {
            TAboutBox* box = dialog.AboutBox();
            // If the window is never exposed, shot stays null and the size comparison after
            // Execute fails.
            if (QTest::qWaitForWindowExposed(box))
                shot = screenshot(*box);
            box->OKButtonClick();
        });
        dialog.Execute();
        QCOMPARE(shot.size(), QSize(298, 349));
        QVERIFY(saveArtifact(shot, "about-window.png"));
    }

    void splashWindow()
    {
        TStartPicture splash;
        splash.TimerInterval = 4000;
        splash.SetPicture(OrvexSplashPicture("vexedit", "Layout-Editor"));
        splash.Loaded();
        splash.Show();
        TStartPictureForm* form = splash.Form();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QImage shot = screenshot(*form);
        QCOMPARE(shot.size(), QSize(480, 280));
        QVERIFY(saveArtifact(shot, "splash-window.png"));
        // The splash form must be centred on the screen it is shown on.
        QCOMPARE(form->geometry().center(), form->screen()->geometry().center());
        // Closing the splash must hide its form.
        splash.Close();
        QVERIFY(!form->isVisible());
    }
};

QTEST_MAIN(TestFormScreenshots)
#include "TestFormScreenshots.moc"
