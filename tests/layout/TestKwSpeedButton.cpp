/*
 * Drives TKwSpeedButton through Qt Test: each slot builds buttons as children of a fresh host
 * widget, acts on them with simulated mouse, keyboard and enter events or with property setters,
 * and then checks the button's state, the signals it sent or the pixels of a grab of the host.
 * init runs before and cleanup after every slot and data row, so buttons made by makeButton are
 * owned by m_host and go away with it. Slots that need real window-system input first show the
 * host and wait for it to be exposed or active. The drawing checks depend on the palette in which
 * every role has its own colour, so a pixel's colour shows which role painted it.
 */
#include "layout/ColorConversion.h"
#include "layout/TKwSpeedButton.h"
#include "persistence/Exceptions.h"

#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

// Colours that the buttons under test draw with, chosen so that no two roles share a value.
namespace {

// Window colour of the host. Because init turns on autoFillBackground, a grab shows this colour
// wherever a transparent or flat button paints nothing.
const QColor hostBackground(0, 128, 128);
const QColor face(192, 192, 192);
const QColor light(255, 255, 255);
const QColor midlight(223, 223, 223);
const QColor dark(128, 128, 128);
const QColor shadow(0, 0, 0);
// Fill colour of glyph squares. isRed matches it exactly, so boundsWhere can find the glyph in a
// grab.
const QColor red(255, 0, 0);
// Glyph ground colour. glyphStrip fills each image with it first, so the bottom-left pixel is
// olive, and the comment above glyphStrip says that pixel makes olive transparent.
const QColor olive(128, 128, 0);
// TColor values for the colour setters. The tests expect text drawn with the font colour clNavy to
// appear as QColor(0, 0, 128); see ampersandCaptions and markedFrameAndExtraBorder.
constexpr TColor clNavy = 0x800000;
constexpr TColor clYellow = 0x00FFFF;

// Gives every role the drawing tests read its own colour, so a single pixel tells which role drew
// it. Mid gets its own grey so it cannot be mistaken for Dark.
QPalette classicPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, hostBackground);
    p.setColor(QPalette::Button, face);
    p.setColor(QPalette::Light, light);
    p.setColor(QPalette::Midlight, midlight);
    p.setColor(QPalette::Dark, dark);
    p.setColor(QPalette::Mid, QColor(160, 160, 160));
    p.setColor(QPalette::Shadow, shadow);
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    return p;
}

// A size x size glyph: olive ground (its bottom-left pixel makes olive transparent) with a solid square
// of `fill` inset by `inset` pixels. Several of them side by side make a multi-image bitmap.
QImage glyphStrip(const QList<QColor>& fills, int size = 12, int inset = 2)
{
    // The width is size times the number of fills. With the defaults, one fill gives a 12 x 12
    // image and four give 48 x 12. With inset 2, each square is 8 x 8 and starts 2 pixels in,
    // which is why the placement tests expect red squares of 8 x 8.
    QImage image(size * static_cast<int>(fills.size()), size, QImage::Format_RGB32);
    image.fill(olive);
    QPainter p(&image);
    for (int i = 0; i < fills.size(); ++i)
        p.fillRect(i * size + inset, inset, size - 2 * inset, size - 2 * inset, fills[i]);
    return image;
}

// Returns the smallest rectangle holding every pixel inside `within` for which match is true,
// built by uniting 1 x 1 rectangles. If nothing matches, it stays a null QRect, which the tests
// use to check that something is absent. Both ends of `within` are included, because the loops run
// to bottom() and right().
QRect boundsWhere(const QImage& image, const QRect& within, const std::function<bool(QColor)>& match)
{
    QRect bounds;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            if (match(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

bool isNavyText(QColor c)
{
    // Anti-aliased caption pixels blend with the face, so there is no exact colour to compare. A
    // pixel counts as navy text when its blue is more than 30 above both red and green. Face grey
    // (192, 192, 192) and white fail this test, while navy (0, 0, 128) passes by 128.
    return c.blue() - c.red() > 30 && c.blue() - c.green() > 30;
}

bool isRed(QColor c)
{
    // An exact comparison is enough, because fillRect on whole pixels leaves no blended edge
    // around the square.
    return c == red;
}

} // namespace

// QTEST_MAIN runs each slot declared under private Q_SLOTS in declaration order, with init before
// it and cleanup after it.
class TestKwSpeedButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function and each of its data rows, and calls cleanup
    // afterwards, so every check starts with a new host.
    void init();
    void cleanup();

    // Each name_data slot adds rows, and Qt Test then runs the slot of the same name once per row,
    // fetching the columns with QFETCH.
    void clickButtons_data();
    void clickButtons();
    void releasePosition_data();
    void releasePosition();
    void independentButtonNeverStaysDown();
    void groupKeepsOneButtonDown();
    void groupAllowAllUp();
    void doubleClick_data();
    void doubleClick();
    void mnemonicClicks();
    void neverTakesFocus();
    void propertyLimits();
    void imageCountFromBitmap_data();
    void imageCountFromBitmap();
    void extraBorderAssign();

    void frameLooks_data();
    void frameLooks();
    void transparencyAndColor_data();
    void transparencyAndColor();
    void halfTransparency_data();
    void halfTransparency();
    void glyphAndCaptionPlacement_data();
    void glyphAndCaptionPlacement();
    void glyphImageOfState_data();
    void glyphImageOfState();
    void uniCodeCaption();
    void ampersandCaptions_data();
    void ampersandCaptions();
    void disabledLook();
    void markedFrameAndExtraBorder_data();
    void markedFrameAndExtraBorder();
    void hotTracking();
    void highDpiRendering();
    void gallery();

private:
    // Creates a shown button as a child of m_host, so the host owns it and no test deletes it.
    TKwSpeedButton* makeButton(const QRect& geometry);
    // Grabs the host over the button's geometry and returns RGB32 pixels, one per device pixel.
    QImage snapshot(const TKwSpeedButton* button) const;
    // Maps a button-local point into top-level window coordinates, for events sent through the
    // window handle.
    static QPoint windowPos(const TKwSpeedButton* button, QPoint local);

    // Owns the host and, through Qt parenting, every button made by makeButton. It is reset in
    // cleanup.
    std::unique_ptr<QWidget> m_host;
};

void TestKwSpeedButton::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->setPalette(classicPalette());
    // Without auto-fill the host background would be undefined in a grab, and the hostBackground
    // checks would have nothing to compare with.
    m_host->setAutoFillBackground(true);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size rather than a point size keeps caption sizes the same whatever the screen
    // resolution.
    font.setPixelSize(12);
    m_host->setFont(font);
    // Large enough for the buttons of every slot except gallery, which resizes the host itself.
    m_host->resize(320, 200);
}

void TestKwSpeedButton::cleanup()
{
    m_host.reset();
}

TKwSpeedButton* TestKwSpeedButton::makeButton(const QRect& geometry)
{
    auto* button = new TKwSpeedButton(m_host.get());
    button->setGeometry(geometry);
    // The host itself is shown only by tests that need window-system input. The drawing tests grab
    // it without showing it.
    button->show();
    return button;
}

QImage TestKwSpeedButton::snapshot(const TKwSpeedButton* button) const
{
    // Grabbing the host over the button's area, rather than the button alone, includes the host
    // background under the unpainted parts. Converting to RGB32 makes pixelColor comparisons
    // independent of the grab's format. Resetting the pixel ratio to 1 makes coordinates count
    // device pixels.
    QImage image = m_host->grab(button->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1.0);
    return image;
}

QPoint TestKwSpeedButton::windowPos(const TKwSpeedButton* button, QPoint local)
{
    // Events sent to the window handle, not to the widget, go through Qt's own routing. That is
    // how double clicks are synthesised and how focus changes on a click.
    return button->mapTo(button->window(), local);
}

// --- Mouse, groups and keyboard ---------------------------------------------------------------------

void TestKwSpeedButton::clickButtons_data()
{
    // Stored as int because the flags type Qt::MouseButtons is converted back in the test with
    // Qt::MouseButtons(clickButtons).
    QTest::addColumn<int>("clickButtons");
    QTest::addColumn<Qt::MouseButton>("pressed");
    QTest::addColumn<bool>("clicks");

    const int left = Qt::LeftButton;
    // Each row pairs the set of buttons that click with the one button pressed. Only a pressed
    // button that is in the set should click.
    const int leftRight = Qt::LeftButton | Qt::RightButton;
    // clang-format off
    QTest::newRow("left only, left")        << left      << Qt::LeftButton   << true;
    QTest::newRow("left only, right")       << left      << Qt::RightButton  << false;
    QTest::newRow("left and right, right")  << leftRight << Qt::RightButton  << true;
    QTest::newRow("left and right, middle") << leftRight << Qt::MiddleButton << false;
    QTest::newRow("right only, left")       << int(Qt::RightButton) << Qt::LeftButton << false;
    // clang-format on
}

void TestKwSpeedButton::clickButtons()
{
    QFETCH(int, clickButtons);
    QFETCH(Qt::MouseButton, pressed);
    QFETCH(bool, clicks);

    TKwSpeedButton* button = makeButton({10, 10, 40, 30});
    button->setClickButtons(Qt::MouseButtons(clickButtons));
    QSignalSpy clicked(button, &TKwSpeedButton::clicked);
    QSignalSpy down(button, &TKwSpeedButton::mousePressed);
    QSignalSpy up(button, &TKwSpeedButton::mouseReleased);

    // Only a button that is allowed to click shows the pressed look and starts a drag. Any other
    // button leaves it up and not dragging.
    QTest::mousePress(button, pressed, {}, QPoint(20, 15));
    QCOMPARE(button->state(), clicks ? bsDown : bsUp);
    QCOMPARE(button->isDragging(), clicks);
    QTest::mouseRelease(button, pressed, {}, QPoint(20, 15));

    QCOMPARE(clicked.count(), clicks ? 1 : 0);
    QCOMPARE(button->state(), bsUp);
    // The mouse events go out for every button, whether it clicks or not.
    QCOMPARE(down.count(), 1);
    // mousePressed carries the pressed button as argument 0 and the local position as argument 2.
    QCOMPARE(down.at(0).at(0).value<Qt::MouseButton>(), pressed);
    QCOMPARE(down.at(0).at(2).toPoint(), QPoint(20, 15));
    QCOMPARE(up.count(), 1);
}

void TestKwSpeedButton::releasePosition_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("inside");

    // The button is 40 x 30.
    // clang-format off
    QTest::newRow("centre")            << QPoint(20, 15) << true;
    QTest::newRow("last column")       << QPoint(39, 15) << true;
    // Worked edges for the 40 x 30 button: y = 30, one past the last pixel row, still counts as
    // inside, but x = 40, one past the last column, does not. The hit area the test expects
    // includes the bottom edge and excludes the right edge.
    QTest::newRow("bottom edge")       << QPoint(20, 30) << true;
    QTest::newRow("right edge")        << QPoint(40, 15) << false;
    QTest::newRow("below bottom edge") << QPoint(20, 31) << false;
    QTest::newRow("left of it")        << QPoint(-1, 15) << false;
    QTest::newRow("above it")          << QPoint(20, -1) << false;
    // clang-format on
}

void TestKwSpeedButton::releasePosition()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, inside);

    TKwSpeedButton* button = makeButton({10, 10, 40, 30});
    QSignalSpy clicked(button, &TKwSpeedButton::clicked);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 15));
    // While the drag goes on, moving outside shows the button up and moving back in would show it
    // down again.
    QTest::mouseMove(button, pos);
    QCOMPARE(button->state(), inside ? bsDown : bsUp);
    QTest::mouseRelease(button, Qt::LeftButton, {}, pos);
    QCOMPARE(clicked.count(), inside ? 1 : 0);
    QCOMPARE(button->state(), bsUp);
    // The release always ends the drag, whether or not it clicked.
    QVERIFY(!button->isDragging());

    // Released there without a move reported first: the same outcome.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 15));
    QTest::mouseRelease(button, Qt::LeftButton, {}, pos);
    // The count is cumulative over both halves, so inside rows expect 2 and outside rows 0.
    QCOMPARE(clicked.count(), inside ? 2 : 0);
    QCOMPARE(button->state(), bsUp);
}

void TestKwSpeedButton::independentButtonNeverStaysDown()
{
    TKwSpeedButton* button = makeButton({10, 10, 40, 30});
    // With group index 0 (the default), setDown(true) is ignored and the button reads up. Clicking
    // it does not leave it down either.
    button->setDown(true);
    QVERIFY(!button->isDown());
    QCOMPARE(button->state(), bsUp);

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!button->isDown());
    QCOMPARE(button->state(), bsUp);
}

void TestKwSpeedButton::groupKeepsOneButtonDown()
{
    TKwSpeedButton* a = makeButton({10, 10, 40, 30});
    TKwSpeedButton* b = makeButton({60, 10, 40, 30});
    TKwSpeedButton* c = makeButton({110, 10, 40, 30});
    TKwSpeedButton* otherGroup = makeButton({160, 10, 40, 30});
    // A stack widget owns elsewhere. It is a different parent from m_host, so elsewhere is outside
    // a's group even though it has the same group index.
    QWidget otherParent;
    auto* elsewhere = new TKwSpeedButton(&otherParent);
    for (TKwSpeedButton* button : {a, b, c, elsewhere})
        button->setGroupIndex(1);
    otherGroup->setGroupIndex(2);
    // These two are set down before any click in group 1, so the final checks show that clicks in
    // group 1 did not touch them.
    otherGroup->setDown(true);
    elsewhere->setDown(true);
    QSignalSpy clickedB(b, &TKwSpeedButton::clicked);

    QTest::mouseClick(a, Qt::LeftButton);
    QVERIFY(a->isDown());
    // The first click brings a down. A grouped down button reports bsExclusive rather than bsDown.
    QCOMPARE(a->state(), bsExclusive);

    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(b->isDown());
    QVERIFY(!a->isDown());
    QCOMPARE(a->state(), bsUp);
    QCOMPARE(clickedB.count(), 1);

    // Clicking the down button again keeps it down and still clicks.
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(b->isDown());
    QCOMPARE(b->state(), bsExclusive);
    QCOMPARE(clickedB.count(), 2);

    // Code cannot push it up either; only another button going down does.
    b->setDown(false);
    QVERIFY(b->isDown());
    c->setDown(true);
    QVERIFY(c->isDown());
    QVERIFY(!b->isDown());
    QCOMPARE(b->state(), bsUp);

    // A press on an up button released outside changes nothing.
    QTest::mousePress(a, Qt::LeftButton, {}, QPoint(5, 5));
    // The release lies at x = -5, left of the button, so it is not a click.
    QTest::mouseRelease(a, Qt::LeftButton, {}, QPoint(-5, 5));
    QVERIFY(!a->isDown());
    QCOMPARE(a->state(), bsUp);
    QVERIFY(c->isDown());

    // Other groups and other parents are not part of the group.
    QVERIFY(otherGroup->isDown());
    QVERIFY(elsewhere->isDown());
}

void TestKwSpeedButton::groupAllowAllUp()
{
    TKwSpeedButton* a = makeButton({10, 10, 40, 30});
    TKwSpeedButton* b = makeButton({60, 10, 40, 30});
    // Both buttons share group index 3 and the same parent, so they form one group.
    a->setGroupIndex(3);
    b->setGroupIndex(3);
    // Every button of the group takes the setting of the one that was set last.
    a->setAllowAllUp(true);
    QVERIFY(b->allowAllUp());

    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(b->isDown());
    // With allowAllUp, a second click on the down button brings it up again. Without it, the click
    // would keep the button down, as in groupKeepsOneButtonDown.
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(!b->isDown());
    QCOMPARE(b->state(), bsUp);

    a->setDown(true);
    // setDown(false) brings a down button up only because allowAllUp is set for the group.
    a->setDown(false);
    QVERIFY(!a->isDown());
    QVERIFY(!b->isDown());
}

void TestKwSpeedButton::doubleClick_data()
{
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<bool>("startDown");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("doubleClicks");

    // clang-format off
    QTest::newRow("independent, left")     << 0 << false << Qt::LeftButton  << 2 << 0;
    QTest::newRow("grouped down, left")    << 1 << true  << Qt::LeftButton  << 2 << 1;
    QTest::newRow("grouped down, right")   << 1 << true  << Qt::RightButton << 0 << 0;
    // clang-format on
}

void TestKwSpeedButton::doubleClick()
{
    QFETCH(int, groupIndex);
    QFETCH(bool, startDown);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, clicks);
    QFETCH(int, doubleClicks);

    TKwSpeedButton* b = makeButton({10, 10, 40, 30});
    b->setGroupIndex(groupIndex);
    // For the independent row setDown(true) is ignored, so only the grouped row starts down.
    b->setDown(startDown);
    m_host->show();
    // The window must be exposed before events are sent to its handle, or they may never reach the
    // button.
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    QSignalSpy clicked(b, &TKwSpeedButton::clicked);
    QSignalSpy doubled(b, &TKwSpeedButton::doubleClicked);
    QSignalSpy pressed(b, &TKwSpeedButton::mousePressed);

    // Through the window, so that Qt itself turns the second press into a double click, as it does
    // with a real mouse. Both presses of a fast double click type, as two clicks on a key must.
    QTest::mouseDClick(m_host->windowHandle(), button, {}, windowPos(b, QPoint(20, 15)));
    // Each press is reported through mousePressed whether or not it clicks.
    QCOMPARE(pressed.count(), 2);
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(doubled.count(), doubleClicks);
}

void TestKwSpeedButton::mnemonicClicks()
{
    TKwSpeedButton* button = makeButton({10, 10, 60, 30});
    TKwSpeedButton* wide = makeButton({80, 10, 60, 30});
    // The ampersand makes N the accelerator, so Alt+N clicks the button.
    button->setCaption(QStringLiteral("&Neu"));
    wide->setUniCode(true);
    wide->setUniCodeCaption(QStringLiteral("&Alt"));
    m_host->show();
    m_host->activateWindow();
    // Shortcuts fire only in the active window, so the test waits for activation before sending
    // keys.
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    QSignalSpy clicked(button, &TKwSpeedButton::clicked);
    QSignalSpy wideClicked(wide, &TKwSpeedButton::clicked);

    QTest::keyClick(m_host.get(), Qt::Key_N, Qt::AltModifier);
    QCOMPARE(clicked.count(), 1);
    // The pressed look is for the mouse only; the accelerator clicks at once.
    QCOMPARE(button->state(), bsUp);

    // The wide caption has no accelerator.
    QTest::keyClick(m_host.get(), Qt::Key_A, Qt::AltModifier);
    QCOMPARE(wideClicked.count(), 0);

    button->setEnabled(false);
    QTest::keyClick(m_host.get(), Qt::Key_N, Qt::AltModifier);
    // While the button is disabled, its accelerator does not click it; the count stays at 1.
    QCOMPARE(clicked.count(), 1);
    button->setEnabled(true);

    // A new caption brings its own accelerator and drops the old one.
    button->setCaption(QStringLiteral("&Zurück"));
    QTest::keyClick(m_host.get(), Qt::Key_N, Qt::AltModifier);
    QCOMPARE(clicked.count(), 1);
    QTest::keyClick(m_host.get(), Qt::Key_Z, Qt::AltModifier);
    QCOMPARE(clicked.count(), 2);

    // "&&" is an ampersand, not an accelerator.
    button->setCaption(QStringLiteral("&&Z"));
    QTest::keyClick(m_host.get(), Qt::Key_Z, Qt::AltModifier);
    QCOMPARE(clicked.count(), 2);
}

void TestKwSpeedButton::neverTakesFocus()
{
    // An edit that holds the focus, to show that clicking the button does not take the focus away
    // from it.
    auto* edit = new QLineEdit(m_host.get());
    edit->setGeometry(10, 100, 100, 24);
    TKwSpeedButton* button = makeButton({10, 10, 40, 30});
    m_host->show();
    m_host->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    edit->setFocus();
    QVERIFY(edit->hasFocus());

    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    // Clicking through the window handle lets Qt apply the button's focus policy, as it would for
    // a real click.
    QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, {}, windowPos(button, QPoint(20, 15)));
    QVERIFY(edit->hasFocus());
    QVERIFY(!button->hasFocus());
}

void TestKwSpeedButton::propertyLimits()
{
    TKwSpeedButton* button = makeButton({10, 10, 40, 30});
    // Defaults: margin -1, spacing 4, only the left button clicks, and the button is transparent.
    QCOMPARE(button->margin(), -1);
    QCOMPARE(button->spacing(), 4);
    QCOMPARE(button->clickButtons(), Qt::MouseButtons(Qt::LeftButton));
    QVERIFY(button->isTransparent());

    // -1 is the only negative margin the button keeps. -2 is refused and leaves the previous
    // value, whether that is -1 or 5.
    button->setMargin(-2);
    QCOMPARE(button->margin(), -1);
    button->setMargin(5);
    button->setMargin(-2);
    QCOMPARE(button->margin(), 5);
    button->setMargin(-1);
    QCOMPARE(button->margin(), -1);

    // After 7, 0 and -3 the count reads 4 each time.
    button->setNumGlyphs(7);
    QCOMPARE(button->numGlyphs(), 4);
    button->setNumGlyphs(0);
    QCOMPARE(button->numGlyphs(), 4);
    button->setNumGlyphs(-3);
    QCOMPARE(button->numGlyphs(), 4);

    TKwSpeedButton fresh;
    // An unparented button starts at 23 x 22.
    QCOMPARE(fresh.size(), QSize(23, 22));
}

void TestKwSpeedButton::imageCountFromBitmap_data()
{
    QTest::addColumn<QSize>("bitmap");
    QTest::addColumn<int>("preset");
    QTest::addColumn<int>("expected");

    // clang-format off
    QTest::newRow("80 x 16: five images count as one") << QSize(80, 16) << 3 << 1;
    QTest::newRow("64 x 16: four")                     << QSize(64, 16) << 1 << 4;
    QTest::newRow("32 x 16: two")                      << QSize(32, 16) << 1 << 2;
    QTest::newRow("16 x 16: one")                      << QSize(16, 16) << 3 << 1;
    QTest::newRow("20 x 16 keeps the count")           << QSize(20, 16) << 3 << 3;
    QTest::newRow("empty bitmap keeps the count")      << QSize(0, 0)   << 2 << 2;
    // clang-format on
}

void TestKwSpeedButton::imageCountFromBitmap()
{
    QFETCH(QSize, bitmap);
    QFETCH(int, preset);
    QFETCH(int, expected);

    TKwSpeedButton button;
    button.setNumGlyphs(preset);
    QImage image;
    // QSize(0, 0) is empty, so that row passes a null QImage.
    if (!bitmap.isEmpty()) {
        image = QImage(bitmap, QImage::Format_RGB32);
        image.fill(Qt::gray);
    }
    button.setGlyph(image);
    QCOMPARE(button.numGlyphs(), expected);
    // The bitmap is stored at its own size; the image count does not cut it into pieces.
    QCOMPARE(button.glyph().size(), image.size());
}

void TestKwSpeedButton::extraBorderAssign()
{
    TKwSpeedButtonExtraBorderOptions source;
    source.DrawExtraBorder = true;
    source.ExtraBorderColor = clRed;
    source.ExtraBorderWidth = 3;
    source.ExtraBorderRoundPercent = 12;
    source.ExtraBorderMargin = 2;
    source.ExtraBorderSecondWidth = 5;
    source.ExtraBorderSecondColor = clBlue;

    TKwSpeedButtonExtraBorderOptions target;
    // Assign copies every field, so the two compare equal afterwards.
    target.Assign(&source);
    QVERIFY(target == source);

    // A plain TPersistent is not a TKwSpeedButtonExtraBorderOptions, so Assign must throw
    // EConvertError naming both classes.
    const TPersistent other;
    try {
        target.Assign(&other);
        QFAIL("Assign from another class must fail");
    } catch (const EConvertError& e) {
        QCOMPARE(QString::fromLatin1(e.what()),
                 QStringLiteral("cannot Assign \"TPersistent\" to \"TKwSpeedButtonExtraBorderOptions\"."));
    }
    QVERIFY_THROWS_EXCEPTION(EConvertError, target.Assign(nullptr));
    // Neither failed Assign changed the target's fields.
    QVERIFY(target == source);

    TKwSpeedButton button;
    button.setExtraBorder(source);
    // The button keeps a copy of the options that compares equal to what was set.
    QVERIFY(button.extraBorder() == source);
}

// --- Drawing ----------------------------------------------------------------------------------------

void TestKwSpeedButton::frameLooks_data()
{
    QTest::addColumn<bool>("flat");
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<bool>("hot");
    // Columns give the expected colours of pixel (0, 0), of (39, 29) (the last pixel of the 40 x
    // 30 button) and of (1, 1). checker tells whether two neighbouring pixels at the centre must
    // differ.
    QTest::addColumn<QColor>("topLeft");
    QTest::addColumn<QColor>("bottomRight");
    QTest::addColumn<QColor>("innerTopLeft");
    QTest::addColumn<bool>("checker");

    // Grouped rows start down (exclusive); "pressed" holds the left button down on the button.
    // clang-format off
    QTest::newRow("raised")              << false << 0 << false << false << light  << shadow << midlight << false;
    QTest::newRow("pushed")              << false << 0 << true  << false << shadow << light  << dark     << false;
    QTest::newRow("exclusive")           << false << 1 << false << false << shadow << light  << dark     << true;
    // An idle flat button paints no edges, so all three pixels show the host.
    QTest::newRow("flat idle")           << true  << 0 << false << false << hostBackground << hostBackground << hostBackground << false;
    QTest::newRow("flat hot")            << true  << 0 << false << true  << light  << dark   << hostBackground << false;
    QTest::newRow("flat pushed")         << true  << 0 << true  << true  << dark   << light  << hostBackground << false;
    // QColor() is invalid, so frameLooks skips the (1, 1) check for this row.
    QTest::newRow("flat exclusive")      << true  << 1 << false << false << dark   << light  << QColor() << true;
    // A hot flat exclusive button keeps its sunken outer edge but shows no checker.
    QTest::newRow("flat exclusive, hot") << true  << 1 << false << true  << dark   << light  << hostBackground << false;
    // clang-format on
}

void TestKwSpeedButton::frameLooks()
{
    QFETCH(bool, flat);
    QFETCH(int, groupIndex);
    QFETCH(bool, pressed);
    QFETCH(bool, hot);
    QFETCH(QColor, topLeft);
    QFETCH(QColor, bottomRight);
    QFETCH(QColor, innerTopLeft);
    QFETCH(bool, checker);

    TKwSpeedButton* button = makeButton({10, 10, 40, 30});
    button->setFlat(flat);
    button->setGroupIndex(groupIndex);
    // Only grouped rows can start down, because setDown(true) is ignored at group index 0.
    button->setDown(groupIndex != 0);
    if (hot) {
        // An enter event sent straight to the button marks the mouse as over it without moving a
        // real cursor. The local position comes first, then the window and screen positions.
        QEnterEvent enter(QPointF(20, 15), QPointF(30, 25), QPointF(30, 25));
        QCoreApplication::sendEvent(button, &enter);
    }
    if (pressed)
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 15));

    const QImage image = snapshot(button);
    QCOMPARE(image.pixelColor(0, 0), topLeft);
    QCOMPARE(image.pixelColor(39, 29), bottomRight);
    if (innerTopLeft.isValid())
        QCOMPARE(image.pixelColor(1, 1), innerTopLeft);
    // The face of an exclusive button shows the checker of face and highlight colour.
    const QColor a = image.pixelColor(20, 15);
    const QColor b = image.pixelColor(21, 15);
    // Two horizontally neighbouring face pixels differ only where the face is drawn as a checker.
    QCOMPARE(a != b, checker);
    if (checker)
        QVERIFY((a == face && b == light) || (a == light && b == face));
}

void TestKwSpeedButton::transparencyAndColor_data()
{
    QTest::addColumn<bool>("flat");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<int>("color");
    QTest::addColumn<QColor>("centre");

    const QColor yellow(255, 255, 0);
    // clang-format off
    QTest::newRow("flat, transparent")          << true  << true  << int(clYellow)  << hostBackground;
    QTest::newRow("flat, opaque")               << true  << false << int(clYellow)  << yellow;
    QTest::newRow("flat, opaque, clBtnFace")    << true  << false << int(clBtnFace) << face;
    QTest::newRow("raised, transparent, colour")<< false << true  << int(clYellow)  << yellow;
    QTest::newRow("raised, clBtnFace")          << false << true  << int(clBtnFace) << face;
    // clang-format on
}

void TestKwSpeedButton::transparencyAndColor()
{
    QFETCH(bool, flat);
    QFETCH(bool, transparent);
    QFETCH(int, color);
    QFETCH(QColor, centre);

    TKwSpeedButton* button = makeButton({10, 10, 40, 30});
    button->setFlat(flat);
    button->setTransparent(transparent);
    // The colour is a TColor passed as int.
    button->setColor(color);
    const QImage image = snapshot(button);
    QCOMPARE(image.pixelColor(20, 15), centre);
    if (!flat && color != clBtnFace) {
        // The colour also covers the inner top-left edge line, not the inner bottom-right one.
        QCOMPARE(image.pixelColor(1, 15), centre);
        // The inner bottom-right edge keeps the palette's Dark colour instead of taking on the
        // button's colour.
        QCOMPARE(image.pixelColor(38, 15), dark);
    }
}

void TestKwSpeedButton::halfTransparency_data()
{
    QTest::addColumn<bool>("flat");
    QTest::addColumn<bool>("rings");

    QTest::newRow("flat") << true << true;
    // A raised button ignores half transparency and keeps its light edge and face.
    QTest::newRow("raised: none") << false << false;
}

void TestKwSpeedButton::halfTransparency()
{
    QFETCH(bool, flat);
    QFETCH(bool, rings);

    TKwSpeedButton* button = makeButton({10, 10, 40, 30});
    button->setFlat(flat);
    // With half transparency at 1, a flat button draws concentric one-pixel rings.
    button->setHalfTransparency(1);
    const QImage image = snapshot(button);
    // Ring colours from the outermost inwards, one pixel each.
    const QList<QColor> fromOutside{QColor(255, 0, 0), QColor(0, 128, 0), QColor(0, 0, 255), Qt::white, Qt::black};
    if (!rings) {
        QCOMPARE(image.pixelColor(0, 15), light);
        QCOMPARE(image.pixelColor(20, 15), face);
        return;
    }
    for (int i = 0; i < fromOutside.size(); ++i) {
        QCOMPARE(image.pixelColor(i, 15), fromOutside[i]);
        // The right and bottom edges of each rectangle are left out, so the last column stays unpainted.
        QCOMPARE(image.pixelColor(38 - i, 15), fromOutside[i]);
        QCOMPARE(image.pixelColor(20, 28 - i), fromOutside[i]);
    }
    // Inside the five rings the face is black.
    QCOMPARE(image.pixelColor(20, 15), QColor(Qt::black));
    // The rings are one pixel narrower on the right and bottom, so column 39 and row 29 still show
    // the host.
    QCOMPARE(image.pixelColor(39, 15), hostBackground);
    QCOMPARE(image.pixelColor(20, 29), hostBackground);
}

void TestKwSpeedButton::glyphAndCaptionPlacement_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QRect>("glyph"); // the red square, 8 x 8 inside the 12 x 12 glyph
    QTest::addColumn<QString>("caption_is");

    // The button is 80 x 60 and raised: its face is (2, 2) to (77, 57), 76 x 56.
    // clang-format off
    QTest::newRow("left, margin 3")      << int(blGlyphLeft)   << 3  << 4 << "W" << false << QRect(7, 26, 8, 8)  << "right of glyph";
    QTest::newRow("right, margin 3")     << int(blGlyphRight)  << 3  << 4 << "W" << false << QRect(65, 26, 8, 8) << "left of glyph";
    // Top and bottom put the box at x = 2 + (76 - 12) / 2 = 34, so the square starts at 36. It
    // lies at y = 2 + 3 = 5 for top and ends at 57 - 3 = 54 for bottom, giving squares at y = 7
    // and 45.
    QTest::newRow("top, margin 3")       << int(blGlyphTop)    << 3  << 4 << "W" << false << QRect(36, 7, 8, 8)  << "below glyph";
    QTest::newRow("bottom, margin 3")    << int(blGlyphBottom) << 3  << 4 << "W" << false << QRect(36, 45, 8, 8) << "above glyph";
    // With no caption and margin -1, the glyph is centred both ways.
    QTest::newRow("centred, no caption") << int(blGlyphLeft)   << -1 << 4 << ""  << false << QRect(36, 26, 8, 8) << "none";
    // Right to left mirrors blGlyphLeft, giving the same placement as the blGlyphRight row.
    QTest::newRow("right to left")       << int(blGlyphLeft)   << 3  << 4 << "W" << true  << QRect(65, 26, 8, 8) << "left of glyph";
    QTest::newRow("auto margin and spacing, no caption")
                                         << int(blGlyphTop)    << -1 << -1 << "" << false << QRect(36, 26, 8, 8) << "none";
    // clang-format on
}

void TestKwSpeedButton::glyphAndCaptionPlacement()
{
    QFETCH(int, layout);
    QFETCH(int, margin);
    QFETCH(int, spacing);
    QFETCH(QString, caption);
    QFETCH(bool, rightToLeft);
    QFETCH(QRect, glyph);
    QFETCH(QString, caption_is);

    TKwSpeedButton* button = makeButton({10, 10, 80, 60});
    button->setGlyph(glyphStrip({red}));
    button->setButtonLayout(static_cast<TButtonLayout>(layout));
    button->setMargin(margin);
    button->setSpacing(spacing);
    button->setCaption(caption);
    button->setFontColor(clNavy);
    if (rightToLeft)
        button->setLayoutDirection(Qt::RightToLeft);

    const QRect faceRect(2, 2, 76, 56);
    QImage image = snapshot(button);
    QCOMPARE(boundsWhere(image, faceRect, isRed), glyph);
    const QRect text = boundsWhere(image, faceRect, isNavyText);
    // Grows the 8 x 8 square back to the 12 x 12 glyph it sits in, so caption gaps are measured
    // from the glyph's edge.
    const QRect glyphBox = glyph.adjusted(-2, -2, 2, 2);
    if (caption_is == QLatin1String("none")) {
        QVERIFY(text.isNull());
    } else if (caption_is == QLatin1String("right of glyph")) {
        // The caption must start at least spacing pixels past the glyph. On failure its actual
        // left edge is printed.
        QVERIFY2(text.left() >= glyphBox.right() + 1 + spacing, qPrintable(QString::number(text.left())));
        // The caption must overlap the glyph vertically, which shows it lies beside the glyph and
        // not in another row.
        QVERIFY(text.top() < glyph.bottom() && text.bottom() > glyph.top());
    } else if (caption_is == QLatin1String("left of glyph")) {
        QVERIFY(text.right() <= glyphBox.left() - 1 - spacing);
        QVERIFY(text.top() < glyph.bottom() && text.bottom() > glyph.top());
    } else if (caption_is == QLatin1String("below glyph")) {
        QVERIFY(text.top() >= glyphBox.bottom() + 1 + spacing);
        QVERIFY(text.left() < glyph.right() && text.right() > glyph.left());
    } else if (caption_is == QLatin1String("above glyph")) {
        QVERIFY(text.bottom() <= glyphBox.top() - 1 - spacing);
        QVERIFY(text.left() < glyph.right() && text.right() > glyph.left());
    }

    // Pressed, glyph and caption move one pixel right and down.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    image = snapshot(button);
    QCOMPARE(boundsWhere(image, faceRect, isRed), glyph.translated(1, 1));
    QCOMPARE(boundsWhere(image, faceRect, isNavyText), text.isNull() ? QRect() : text.translated(1, 1));
}

void TestKwSpeedButton::glyphImageOfState_data()
{
    QTest::addColumn<int>("images");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QColor>("shown");

    // Colours of the images in strip order: up, disabled, down, exclusive.
    const QColor up(255, 0, 0);
    const QColor disabled(0, 0, 255);
    const QColor down(0, 160, 0);
    const QColor exclusive(255, 0, 255);
    // clang-format off
    QTest::newRow("4 images, up")        << 4 << "up"        << up;
    QTest::newRow("4 images, pressed")   << 4 << "pressed"   << down;
    QTest::newRow("4 images, exclusive") << 4 << "exclusive" << exclusive;
    QTest::newRow("4 images, disabled")  << 4 << "disabled"  << disabled;
    // With two images, pressed and exclusive fall back to the up image. With three, pressed has
    // its own image, but exclusive, which has no fourth image, falls back to up.
    QTest::newRow("2 images, pressed")   << 2 << "pressed"   << up;
    QTest::newRow("2 images, exclusive") << 2 << "exclusive" << up;
    QTest::newRow("3 images, pressed")   << 3 << "pressed"   << down;
    QTest::newRow("3 images, exclusive") << 3 << "exclusive" << up;
    // clang-format on
}

void TestKwSpeedButton::glyphImageOfState()
{
    QFETCH(int, images);
    QFETCH(QString, state);
    QFETCH(QColor, shown);

    const QList<QColor> all{QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 160, 0), QColor(255, 0, 255)};
    TKwSpeedButton* button = makeButton({10, 10, 40, 30});
    // mid takes the first `images` colours, so the strip has exactly that many images.
    button->setGlyph(glyphStrip(all.mid(0, images)));
    QCOMPARE(button->numGlyphs(), images);
    if (state == QLatin1String("pressed")) {
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    } else if (state == QLatin1String("exclusive")) {
        button->setGroupIndex(1);
        button->setDown(true);
    } else if (state == QLatin1String("disabled")) {
        button->setEnabled(false);
    }
    const QImage image = snapshot(button);
    const QPoint offset =
        state == QLatin1String("pressed") || state == QLatin1String("exclusive") ? QPoint(1, 1) : QPoint(0, 0);
    // Glyph centred in the 36 x 26 face from (2, 2): its 12 x 12 box starts at (14, 9).
    QCOMPARE(image.pixelColor(QPoint(20, 15) + offset), shown);
    // The olive ground is transparent (showing the face or its checker), except in the disabled image,
    // which brings clBtnFace itself.
    const QColor ground = image.pixelColor(QPoint(15, 10) + offset);
    // The checker can show light through an exclusive glyph's transparent ground; otherwise the
    // face must show.
    QVERIFY(ground == face || (state == QLatin1String("exclusive") && ground == light));
}

void TestKwSpeedButton::uniCodeCaption()
{
    TKwSpeedButton* button = makeButton({10, 10, 60, 30});
    button->setFontColor(clNavy);
    button->setCaption(QStringLiteral("Abc"));
    const QRect faceRect(2, 2, 56, 26);
    QVERIFY(!boundsWhere(snapshot(button), faceRect, isNavyText).isNull());

    // With UniCode on, the plain caption is not drawn, and the empty UniCodeCaption shows nothing.
    button->setUniCode(true);
    QVERIFY(boundsWhere(snapshot(button), faceRect, isNavyText).isNull());

    // A Cyrillic letter checks that the wide caption draws characters outside Latin-1.
    button->setUniCodeCaption(QStringLiteral("\u0416"));
    QVERIFY(!boundsWhere(snapshot(button), faceRect, isNavyText).isNull());
}

void TestKwSpeedButton::ampersandCaptions_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("drawnAs");

    QTest::newRow("double ampersand") << QStringLiteral("&&") << QStringLiteral("&");
    QTest::newRow("inside text") << QStringLiteral("A&&B") << QStringLiteral("A&B");
    QTest::newRow("accelerator") << QStringLiteral("&Wxyz") << QStringLiteral("Wxyz");
}

void TestKwSpeedButton::ampersandCaptions()
{
    QFETCH(QString, caption);
    QFETCH(QString, drawnAs);

    TKwSpeedButton* button = makeButton({10, 10, 80, 30});
    button->setFontColor(clNavy);
    button->setCaption(caption);
    // Only the navy pixels inside the face are measured, ignoring the button's edges.
    const QRect drawn = boundsWhere(snapshot(button), QRect(2, 2, 76, 26), isNavyText);

    QImage reference(80, 30, QImage::Format_RGB32);
    reference.fill(face);
    {
        QPainter p(&reference);
        p.setFont(button->font());
        p.setPen(QColor(0, 0, 128));
        // Without Qt::TextShowMnemonic, drawText prints ampersands literally, so drawnAs gives the
        // text as it should appear after the button has handled the ampersands.
        p.drawText(reference.rect(), Qt::AlignCenter, drawnAs);
    }
    const QRect expected = boundsWhere(reference, reference.rect(), isNavyText);
    QVERIFY(!drawn.isNull());
    // Widths must agree within one pixel. The reference text is not placed the way the button
    // places it, so only the width is compared.
    QVERIFY2(qAbs(drawn.width() - expected.width()) <= 1,
             qPrintable(QStringLiteral("%1 vs %2").arg(drawn.width()).arg(expected.width())));
}

void TestKwSpeedButton::disabledLook()
{
    TKwSpeedButton* button = makeButton({10, 10, 60, 30});
    button->setFontColor(clNavy);
    button->setCaption(QStringLiteral("Wxyz"));
    button->setEnabled(false);
    // A disabled button reports bsDisabled.
    QCOMPARE(button->state(), bsDisabled);

    const QImage image = snapshot(button);
    const QRect faceRect(2, 2, 56, 26);
    // A disabled caption is drawn in the palette's Dark and Light colours, not in the font colour.
    QVERIFY(boundsWhere(image, faceRect, isNavyText).isNull());
    const QRect shadowText = boundsWhere(image, faceRect, [](QColor c) {
        return c == dark;
    });
    const QRect lightText = boundsWhere(image, faceRect, [](QColor c) {
        return c == light;
    });
    QVERIFY(!shadowText.isNull());
    // The highlight copy lies one pixel right and down of the shadow text.
    QVERIFY(!lightText.isNull());
    // Light text extends past the dark text on the right and at the bottom, as a copy offset by
    // one pixel would.
    QVERIFY(lightText.right() > shadowText.right() && lightText.bottom() > shadowText.bottom());

    // One-image glyph: its shape embossed in the shadow colour, no trace of the original colour.
    button->setCaption(QString());
    button->setGlyph(glyphStrip({red}));
    const QImage glyphImage = snapshot(button);
    QVERIFY(boundsWhere(glyphImage, faceRect, isRed).isNull());
    // Worked numbers: the 12 x 12 glyph centred in the 56 x 26 face from (2, 2) starts at x = 2 +
    // 22 = 24 and y = 2 + 7 = 9. With inset 2, its 8 x 8 shape lies at (26, 11).
    QCOMPARE(boundsWhere(glyphImage,
                         faceRect,
                         [](QColor c) {
                             return c == dark;
                         }),
             QRect(26, 11, 8, 8));
    // (34, 19) is one pixel right of and below the shape's last pixel (33, 18), where the light
    // copy reaches past the dark one.
    QCOMPARE(glyphImage.pixelColor(34, 19), light);

    // Enabled again, a grouped down button is exclusive and an independent one up.
    button->setGroupIndex(1);
    button->setDown(true);
    // Going down while disabled does not change the reported state; it stays bsDisabled until the
    // button is enabled again.
    QCOMPARE(button->state(), bsDisabled);
    button->setEnabled(true);
    QCOMPARE(button->state(), bsExclusive);
    TKwSpeedButton* independent = makeButton({100, 10, 40, 30});
    independent->setEnabled(false);
    independent->setEnabled(true);
    // An independent button re-enabled after being disabled reports bsUp.
    QCOMPARE(independent->state(), bsUp);
}

void TestKwSpeedButton::markedFrameAndExtraBorder_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<int>("secondWidth");

    QTest::newRow("extra border") << false << 0;
    QTest::newRow("extra border over a second one") << false << 3;
    QTest::newRow("marked hides the extra border") << true << 3;
}

void TestKwSpeedButton::markedFrameAndExtraBorder()
{
    QFETCH(bool, marked);
    QFETCH(int, secondWidth);

    const QColor green(0, 128, 0);
    TKwSpeedButton* button = makeButton({10, 10, 60, 60});
    // A one-pixel green border with margin 10, and optionally a second red border of width
    // secondWidth.
    TKwSpeedButtonExtraBorderOptions border;
    border.DrawExtraBorder = true;
    border.ExtraBorderColor = clGreen;
    border.ExtraBorderWidth = 1;
    border.ExtraBorderMargin = 10;
    border.ExtraBorderRoundPercent = 6;
    border.ExtraBorderSecondWidth = secondWidth;
    border.ExtraBorderSecondColor = clRed;
    button->setExtraBorder(border);
    button->setFontColor(clNavy);
    button->setDrawMarked(marked);

    const QImage image = snapshot(button);
    // Row 30 is the middle of the 60 x 60 button, away from the rounded corners.
    const int y = 30;
    if (marked) {
        // Five pixels wide in the font colour on the outline (4, 4)..(54, 54), a white line in its middle.
        for (int x : {2, 3, 5, 6, 52, 53, 55, 56})
            QCOMPARE(image.pixelColor(x, y), QColor(0, 0, 128));
        QCOMPARE(image.pixelColor(4, y), QColor(Qt::white));
        QCOMPARE(image.pixelColor(54, y), QColor(Qt::white));
        QCOMPARE(image.pixelColor(30, 4), QColor(Qt::white));
        QCOMPARE(image.pixelColor(30, 54), QColor(Qt::white));
        // Where the extra border would run, at 10 and 48, only the face shows, so the marked frame
        // hides the extra border.
        QCOMPARE(image.pixelColor(10, y), face);
        QCOMPARE(image.pixelColor(48, y), face);
        return;
    }
    // The border's outline runs from (10, 10) to (48, 48) in a 60 x 60 button: margin 10, the right
    // and bottom edges of the box (10, 10, 49, 49) excluded.
    QCOMPARE(image.pixelColor(10, y), green);
    QCOMPARE(image.pixelColor(48, y), green);
    QCOMPARE(image.pixelColor(30, 10), green);
    QCOMPARE(image.pixelColor(30, 48), green);
    // The width-3 second border lies on the same outline, covering 9 to 11. The green line covers
    // its middle pixel, leaving red only on either side, and pixel 8 lies outside both borders.
    const QColor outside = secondWidth > 0 ? red : face;
    QCOMPARE(image.pixelColor(9, y), outside);
    QCOMPARE(image.pixelColor(11, y), outside);
    QCOMPARE(image.pixelColor(49, y), outside);
    QCOMPARE(image.pixelColor(8, y), face);
}

void TestKwSpeedButton::hotTracking()
{
    TKwSpeedButton* flat = makeButton({10, 10, 40, 30});
    TKwSpeedButton* raised = makeButton({60, 10, 40, 30});
    flat->setFlat(true);
    QEnterEvent enter(QPointF(20, 15), QPointF(30, 25), QPointF(30, 25));
    QEvent leave(QEvent::Leave);

    QCoreApplication::sendEvent(raised, &enter);
    // Only flat buttons track the mouse; a raised button ignores the enter event.
    QVERIFY(!raised->isMouseInControl());

    QCoreApplication::sendEvent(flat, &enter);
    QVERIFY(flat->isMouseInControl());
    // A hot flat button shows its raised light edge where the idle one shows the host.
    QCOMPARE(snapshot(flat).pixelColor(0, 0), light);
    QCoreApplication::sendEvent(flat, &leave);
    QVERIFY(!flat->isMouseInControl());
    QCOMPARE(snapshot(flat).pixelColor(0, 0), hostBackground);

    // A hover move finds the mouse over it too, when no enter notice came.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 15), QPointF(30, 25), Qt::NoButton, Qt::NoButton, {});
    // The event carries no buttons, so it is a plain move over the button.
    QCoreApplication::sendEvent(flat, &move);
    QVERIFY(flat->isMouseInControl());

    // A click released inside keeps it hot; released outside it is not.
    QTest::mouseClick(flat, Qt::LeftButton, {}, QPoint(20, 15));
    QVERIFY(flat->isMouseInControl());
    QTest::mousePress(flat, Qt::LeftButton, {}, QPoint(20, 15));
    // The release at x = 60 is outside the 40-pixel-wide button, so the mouse counts as gone.
    QTest::mouseRelease(flat, Qt::LeftButton, {}, QPoint(60, 15));
    QVERIFY(!flat->isMouseInControl());

    flat->setEnabled(false);
    QCoreApplication::sendEvent(flat, &enter);
    // A disabled button ignores the enter event.
    QVERIFY(!flat->isMouseInControl());
}

void TestKwSpeedButton::highDpiRendering()
{
    TKwSpeedButton* button = makeButton({10, 10, 60, 60});
    button->setFontColor(clNavy);
    button->setCaption(QStringLiteral("Wxyz"));
    button->setDrawMarked(true);

    // A 120 x 120 image at pixel ratio 2 renders the 60 x 60 button at double resolution. The
    // black fill makes unpainted pixels stand out.
    QImage image(button->size() * 2, QImage::Format_RGB32);
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::black);
    button->render(&image);
    // Resetting the ratio makes pixelColor address device pixels, so the logical middle row 30 is
    // device row 60.
    image.setDevicePixelRatio(1.0);

    // One-pixel edges become two device pixels, the five-pixel mark ten, with its white middle line two.
    const int y = 60;
    // Logical edge pixels double: light at logical 0 gives device pixels 0 and 1, midlight at
    // logical 1 gives 2 and 3, and the mark at logical 2 to 6 gives 4 to 13, with its white line
    // at logical 4 giving 8 and 9. On the right, shadow at logical 59 covers 118 and 119, and dark
    // at logical 58 covers 116 and 117.
    QCOMPARE(image.pixelColor(1, y), light);
    QCOMPARE(image.pixelColor(2, y), midlight);
    QCOMPARE(image.pixelColor(3, y), midlight);
    for (int x = 4; x < 14; ++x)
        QCOMPARE(image.pixelColor(x, y), (x == 8 || x == 9) ? QColor(Qt::white) : QColor(0, 0, 128));
    QCOMPARE(image.pixelColor(14, y), face);
    QCOMPARE(image.pixelColor(119, y), shadow);
    QCOMPARE(image.pixelColor(117, y), dark);
    // The caption is drawn somewhere in the middle of the doubled face.
    QVERIFY(!boundsWhere(image, QRect(20, 20, 80, 80), isNavyText).isNull());
}

// Not a check: writes a picture of the common variants so that a person can look at them.
void TestKwSpeedButton::gallery()
{
    const QString dir = qEnvironmentVariable("ORVEX_TEST_TMP");
    // Without the output directory, the slot is skipped rather than failing.
    if (dir.isEmpty())
        QSKIP("ORVEX_TEST_TMP is not set");

    // Two 16 x 16 images on an olive ground. In the strip order used by glyphImageOfState, the
    // first (blue) is the up image and the second (grey) is the disabled image.
    QImage arrow(32, 16, QImage::Format_RGB32);
    arrow.fill(olive);
    {
        // Drawn without smoothing, like the pictures of layout files.
        QPainter p(&arrow);
        for (int i = 0; i < 2; ++i) {
            p.setBrush(i == 0 ? QColor(0, 0, 160) : QColor(Qt::gray));
            p.setPen(Qt::NoPen);
            p.drawPolygon(QPolygon({QPoint(i * 16 + 8, 2), QPoint(i * 16 + 14, 12), QPoint(i * 16 + 2, 12)}));
        }
    }

    m_host->resize(560, 240);
    int x = 10;
    int y = 10;
    // Places each button 110 pixels right of the last one. After a button at x = 450 the next x
    // would be 560, so it wraps to a new row 60 pixels lower, giving five buttons per row inside
    // the 560-pixel host.
    auto next = [&](const QString& caption) {
        TKwSpeedButton* b = makeButton({x, y, 100, 50});
        b->setCaption(caption);
        x += 110;
        if (x > 450) {
            x = 10;
            y += 60;
        }
        return b;
    };
    next(QStringLiteral("Normal"));
    // The press is never released, so the picture shows the pressed look.
    QTest::mousePress(next(QStringLiteral("&Gedrückt")), Qt::LeftButton);
    TKwSpeedButton* exclusive = next(QStringLiteral("Exklusiv"));
    exclusive->setGroupIndex(1);
    exclusive->setDown(true);
    next(QStringLiteral("Aus"))->setEnabled(false);
    TKwSpeedButton* glyphLeft = next(QStringLiteral("Glyph"));
    glyphLeft->setGlyph(arrow);
    TKwSpeedButton* glyphTop = next(QStringLiteral("oben"));
    glyphTop->setGlyph(arrow);
    glyphTop->setButtonLayout(blGlyphTop);
    TKwSpeedButton* disabledGlyph = next(QStringLiteral("Glyph aus"));
    disabledGlyph->setGlyph(arrow);
    disabledGlyph->setEnabled(false);
    TKwSpeedButton* embossed = next(QStringLiteral("ein Bild"));
    // Copying only the first 16 x 16 image leaves a single-image glyph, so the disabled look shows
    // the embossed shape.
    embossed->setGlyph(arrow.copy(0, 0, 16, 16));
    embossed->setEnabled(false);
    TKwSpeedButton* coloured = next(QStringLiteral("A&&B"));
    coloured->setColor(clYellow);
    coloured->setFontColor(clNavy);
    TKwSpeedButton* flat = next(QStringLiteral("Flach"));
    flat->setFlat(true);
    TKwSpeedButton* hot = next(QStringLiteral("Flach, heiß"));
    hot->setFlat(true);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // Marks the flat button hot without a real cursor, as in hotTracking.
    QCoreApplication::sendEvent(hot, &enter);
    TKwSpeedButton* half = next(QStringLiteral("Halb"));
    half->setFlat(true);
    half->setHalfTransparency(1);
    half->setFontColor(clWhite);
    TKwSpeedButton* marked = next(QStringLiteral("Markiert"));
    marked->setDrawMarked(true);
    TKwSpeedButton* border = next(QStringLiteral("Rand"));
    TKwSpeedButtonExtraBorderOptions options;
    options.DrawExtraBorder = true;
    options.ExtraBorderColor = clBlue;
    options.ExtraBorderWidth = 2;
    options.ExtraBorderRoundPercent = 12;
    options.ExtraBorderMargin = 4;
    options.ExtraBorderSecondWidth = 4;
    options.ExtraBorderSecondColor = clYellow;
    border->setExtraBorder(options);
    TKwSpeedButton* unicode = next(QString());
    unicode->setUniCode(true);
    unicode->setUniCodeCaption(QStringLiteral("\u00C4 \u20AC \u0416"));

    const QString path = dir + QStringLiteral("/speedbuttons.png");
    QVERIFY(m_host->grab().save(path));
    // A second picture at pixel ratio 2 shows the same buttons at double resolution.
    QImage hiDpi(m_host->size() * 2, QImage::Format_RGB32);
    hiDpi.setDevicePixelRatio(2.0);
    m_host->render(&hiDpi);
    QVERIFY(hiDpi.save(dir + QStringLiteral("/speedbuttons@2x.png")));
}

// QTEST_MAIN supplies main, creates the application and runs the slots. The moc include is needed
// because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestKwSpeedButton)
#include "TestKwSpeedButton.moc"
