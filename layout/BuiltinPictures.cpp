/*
 * Draws the program's built-in key pictures as vector shapes and serves them as two image lists of
 * 16 and 32 pixels. Each drawer paints in a 32 x 32 design grid with a painter that makeList
 * prepares: no pen, a black brush, scaled by size / 32. Drawers that outline save the painter,
 * switch to a pen with no brush and restore it, so any later fill in the same drawer uses the
 * black brush again. The two tables map an index to a drawer and a German name, and
 * BuiltinImageList16/32 and BuiltinPictureName read the same tables, so an image and its name at
 * one index always come from the same entry.
 */
#include "layout/BuiltinPictures.h"

#include "layout/TImageList.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Sizes both tables and is what BuiltinPictureCount reports; each table lists exactly this many
// entries, indices 0 to 47.
constexpr int kPictureCount = 48;

// Every picture is drawn in a 32 x 32 design grid and scaled to the list's size, in black on a
// transparent ground so that it takes the key's face colour.
using Drawer = void (*)(QPainter&);

// Draws a block arrow about the grid centre: a triangular head with its tip 12 units left of
// centre and a 15 x 6 shaft behind it, then turned. Qt turns clockwise on screen, so the tip (-12,
// 0) turned by 90 lands at (0, -12), pointing up, and 270 points down. doubled adds a second head
// right behind the first; bar adds a 3-unit stop bar just past the tip, from x -15 to -12.
void arrow(QPainter& p, double angleDeg, bool doubled = false, bool bar = false)
{
    p.save();
    p.translate(16, 16);
    p.rotate(angleDeg); // 0 points left
    QPainterPath head;
    head.moveTo(-12, 0);
    head.lineTo(-2, -9);
    head.lineTo(-2, 9);
    head.closeSubpath();
    p.drawPath(head);
    p.drawRect(QRectF(-3, -3, 15, 6));
    if (doubled) {
        QPainterPath second;
        second.moveTo(-2, 0);
        second.lineTo(8, -9);
        second.lineTo(8, 9);
        second.closeSubpath();
        p.drawPath(second);
    }
    if (bar)
        p.drawRect(QRectF(-15, -11, 3, 22));
    p.restore();
}

void drawLeft(QPainter& p)
{
    arrow(p, 0);
}
void drawRight(QPainter& p)
{
    arrow(p, 180);
}
void drawUp(QPainter& p)
{
    arrow(p, 90);
}
void drawDown(QPainter& p)
{
    arrow(p, 270);
}
void drawPageUp(QPainter& p)
{
    arrow(p, 90, true, true);
}
void drawPageDown(QPainter& p)
{
    arrow(p, 270, true, true);
}
// A thin horizontal arrow across the design grid at height y, pointing right or left, with a stop bar
// at its tip.
void barArrow(QPainter& p, double y, bool right)
{
    p.save();
    // Mirrors the grid about x = 16, so the left arrow is the right one reflected: the tip at x 27
    // lands at 5.
    if (!right) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    // Shaft from x 3 to 23, head from 19 to the tip at 27, stop bar just beyond the tip from 27 to
    // 29.5.
    p.drawRect(QRectF(3, y - 1.5, 20, 3));
    p.drawPolygon(QPolygonF({QPointF(19, y - 6), QPointF(27, y), QPointF(19, y + 6)}));
    p.drawRect(QRectF(27, y - 7, 2.5, 14));
    p.restore();
}

// An arrow to a corner: Home points to the top left, End to the bottom right.
void cornerArrow(QPainter& p, bool home)
{
    p.save();
    // A half turn about the grid centre moves the corner the bars form from the top left to the
    // bottom right.
    if (!home) {
        p.translate(32, 32);
        p.rotate(180);
    }
    p.drawRect(QRectF(4, 4, 24, 3));
    p.drawRect(QRectF(4, 4, 3, 24));
    // The head's triangle has its tip at the origin and points along -x; turned by 45 degrees
    // about (11, 11), it points up and left into the corner, with its shaft running 6 to 20 units
    // down the diagonal behind it.
    p.translate(11, 11);
    p.rotate(45);
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(7, -6), QPointF(7, 6)}));
    p.drawRect(QRectF(6, -1.75, 14, 3.5));
    p.restore();
}

void drawHome(QPainter& p)
{
    cornerArrow(p, true);
}
void drawEnd(QPainter& p)
{
    cornerArrow(p, false);
}

void drawTab(QPainter& p)
{
    // The upper arrow points right at y 10, the lower one left at y 22.
    barArrow(p, 10, true);
    barArrow(p, 22, false);
}

void drawShift(QPainter& p)
{
    // An outlined upward arrow: the point at (16, 3), shoulders at y 17 and a stem 12 units wide
    // down to y 29.
    QPainterPath path;
    path.moveTo(16, 3);
    path.lineTo(29, 17);
    path.lineTo(22, 17);
    path.lineTo(22, 29);
    path.lineTo(10, 29);
    path.lineTo(10, 17);
    path.lineTo(3, 17);
    path.closeSubpath();
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.5));
    p.drawPath(path);
    p.restore();
}

void drawEnter(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    QPainterPath path;
    // The bent stroke runs down the right side and turns left at y 20.
    path.moveTo(26, 5);
    path.lineTo(26, 20);
    path.lineTo(12, 20);
    p.drawPath(path);
    p.restore();
    // Drawn after restore, so the black brush fills the head; its base at x 13 overlaps the
    // stroke's end at 12, which hides the join.
    QPainterPath head;
    head.moveTo(3, 20);
    head.lineTo(13, 11);
    head.lineTo(13, 29);
    head.closeSubpath();
    p.drawPath(head);
}

void drawPrint(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.5));
    p.drawRect(QRectF(4, 11, 24, 12));
    p.drawRect(QRectF(9, 4, 14, 7));
    p.drawRect(QRectF(9, 19, 14, 9));
    p.restore();
}

void drawCircle(QPainter& p)
{
    p.drawEllipse(QRectF(7, 7, 18, 18));
}
void drawRing(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(QRectF(6, 6, 20, 20));
    p.restore();
}
void drawSquare(QPainter& p)
{
    p.drawRect(QRectF(7, 7, 18, 18));
}
void drawFrame(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(QRectF(6, 6, 20, 20));
    p.restore();
}
void drawMinus(QPainter& p)
{
    p.drawRect(QRectF(5, 13, 22, 6));
}
void drawCross(QPainter& p)
{
    p.save();
    p.translate(16, 16);
    p.rotate(45);
    p.drawRect(QRectF(-3, -12, 6, 24));
    p.drawRect(QRectF(-12, -3, 24, 6));
    p.restore();
}
void drawCheck(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Round caps and joins keep the thick 5-unit stroke from leaving sharp corners at the bend.
    p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(13, 24), QPointF(26, 8)}));
    p.restore();
}
void drawStar(QPainter& p)
{
    QPainterPath path;
    // Ten points alternate between radius 13 for even i and 6 for odd i, 36 degrees apart from the
    // top: i = 0 is (16, 3), and i = 1, at -54 degrees, is about (19.5, 11.1).
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2) ? 6 : 13;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(16 + r * std::cos(a), 16 + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    p.drawPath(path);
}
void drawTriangleUp(QPainter& p)
{
    p.drawPolygon(QPolygonF({QPointF(16, 6), QPointF(27, 25), QPointF(5, 25)}));
}
void drawTriangleDown(QPainter& p)
{
    p.drawPolygon(QPolygonF({QPointF(5, 7), QPointF(27, 7), QPointF(16, 26)}));
}
void drawDiamond(QPainter& p)
{
    p.drawPolygon(QPolygonF({QPointF(16, 4), QPointF(28, 16), QPointF(16, 28), QPointF(4, 16)}));
}
void drawSpace(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 3));
    p.drawPolyline(QPolygonF({QPointF(4, 14), QPointF(4, 24), QPointF(28, 24), QPointF(28, 14)}));
    p.restore();
}
void drawBackspaceBox(QPainter& p)
{
    // A box whose left side comes to a point at (3, 16), with an X of two strokes inside.
    QPainterPath path;
    path.moveTo(3, 16);
    path.lineTo(11, 7);
    path.lineTo(29, 7);
    path.lineTo(29, 25);
    path.lineTo(11, 25);
    path.closeSubpath();
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.5));
    p.drawPath(path);
    p.drawLine(QPointF(15, 12), QPointF(23, 20));
    p.drawLine(QPointF(23, 12), QPointF(15, 20));
    p.restore();
}
void drawCapsLock(QPainter& p)
{
    drawShift(p);
    // The shift outline with the bottom of its stem filled as a solid bar from y 26 to 29.
    p.drawRect(QRectF(10, 26, 12, 3));
}
void drawSpeaker(QPainter& p)
{
    p.drawPolygon(
        QPolygonF({QPointF(4, 12), QPointF(10, 12), QPointF(18, 5), QPointF(18, 27), QPointF(10, 20), QPointF(4, 20)}));
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.5));
    // Angles count in sixteenths of a degree: the arc runs from -60 to +60 degrees, a sound wave
    // on the right of the cone.
    p.drawArc(QRectF(14, 9, 12, 14), -60 * 16, 120 * 16);
    p.restore();
}
void drawWindow(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.5));
    p.drawRect(QRectF(4, 6, 24, 20));
    p.restore();
    // A filled title strip 5 units high across the frame's top, drawn after restore so the brush
    // fills it.
    p.drawRect(QRectF(4, 6, 24, 5));
}
void drawMouse(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.5));
    p.drawRoundedRect(QRectF(9, 4, 14, 24), 7, 7);
    p.drawLine(QPointF(16, 4), QPointF(16, 13));
    p.restore();
}
void drawClose(QPainter& p)
{
    // The cross's arms reach about 8.5 units from the centre along the diagonals (12 / sqrt 2),
    // inside the frame's inner edge at 10.
    drawFrame(p);
    drawCross(p);
}
void drawGear(QPainter& p)
{
    p.save();
    p.translate(16, 16);
    // Eight teeth, each 5 wide and reaching from 8 to 14 units above the centre, turned 45 degrees
    // apart; the 4-unit ring of radius 8 then closes the wheel.
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-2.5, -14, 5, 6));
        p.rotate(45);
    }
    p.restore();
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 4));
    p.drawEllipse(QRectF(8, 8, 16, 16));
    p.restore();
}
void drawKeyboard(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(QRectF(3, 9, 26, 15));
    p.restore();
    // Two rows of five keys 4.5 units apart; the last key ends at x 27, inside the frame's right
    // edge at 29.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 5; ++c)
            p.drawRect(QRectF(6 + 4.5 * c, 12 + 4 * r, 3, 2.5));
    p.drawRect(QRectF(9, 20, 14, 2));
}
void drawDelete(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.5));
    p.drawRect(QRectF(9, 9, 14, 19));
    p.drawLine(QPointF(6, 8), QPointF(26, 8));
    p.drawLine(QPointF(13, 5), QPointF(19, 5));
    p.restore();
}
void drawInsert(QPainter& p)
{
    p.drawRect(QRectF(14, 5, 4, 22));
    p.drawRect(QRectF(9, 5, 14, 3));
    p.drawRect(QRectF(9, 24, 14, 3));
}
void drawEscape(QPainter& p)
{
    drawRing(p);
    p.drawRect(QRectF(14, 2, 4, 12));
}
void drawHourglass(QPainter& p)
{
    // The points are listed so that two edges cross at the centre: the polygon fills as two
    // triangles meeting at (16, 16).
    p.drawPolygon(QPolygonF({QPointF(7, 4), QPointF(25, 4), QPointF(7, 28), QPointF(25, 28)}));
}
void drawHalf(QPainter& p)
{
    // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree: 90 * 16 starts
    // at the top and 180 * 16 sweeps through the left to the bottom, filling the left half inside
    // the ring.
    p.drawPie(QRectF(6, 6, 20, 20), 90 * 16, 180 * 16);
    drawRing(p);
}
void drawDots(QPainter& p)
{
    // Three dots 8 units apart, at x 5, 13 and 21.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(5 + 8 * i, 14, 5, 5));
}
void drawLines(QPainter& p)
{
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(5, 7 + 8 * i, 22, 3));
}
void drawSmall(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.5));
    p.drawRect(QRectF(4, 4, 24, 24));
    p.restore();
    p.drawRect(QRectF(16, 16, 12, 12));
}
void drawArrowsBoth(QPainter& p)
{
    p.save();
    // Each arrow is squeezed to half width: arrow's own centre (16, 16) lands at x 8 for the
    // left-pointing one, and after the shift by 16 at x 24 for the right-pointing one.
    p.scale(0.5, 1);
    arrow(p, 0);
    p.restore();
    p.save();
    p.translate(16, 0);
    p.scale(0.5, 1);
    arrow(p, 180);
    p.restore();
}
// Leaving: an open door with an arrow going out of it.
void drawExit(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // The door frame is left open on the right between y 9 and 23, where the arrow leaves.
    p.drawPolyline(
        QPolygonF({QPointF(17, 9), QPointF(17, 4), QPointF(4, 4), QPointF(4, 28), QPointF(17, 28), QPointF(17, 23)}));
    p.restore();
    // The filled leaf hangs on the frame's left edge; the arrow's shaft runs from x 12 to 25 and
    // its head reaches x 31.
    p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(13, 8), QPointF(13, 31), QPointF(4, 28)}));
    p.drawRect(QRectF(12, 14, 13, 4));
    p.drawPolygon(QPolygonF({QPointF(23, 9), QPointF(31, 16), QPointF(23, 23)}));
}
// Ctrl+Alt+Del, the key sequence that guards logging on: a padlock (three key caps cannot be told
// apart at 16 x 16).
void drawCtrlAltDel(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 4));
    // The shackle is the top half of an ellipse (0 to 180 degrees in sixteenths), with short legs
    // down into the body.
    p.drawArc(QRectF(9, 3, 14, 18), 0, 180 * 16);
    p.drawLine(QPointF(9, 12), QPointF(9, 15));
    p.drawLine(QPointF(23, 12), QPointF(23, 15));
    p.restore();
    QPainterPath body;
    body.addRect(QRectF(5, 14, 22, 16));
    QPainterPath hole;
    hole.addEllipse(QRectF(13.5, 18, 5, 5));
    hole.addRect(QRectF(15, 21, 2, 5));
    // Subtracting the keyhole leaves it unpainted, so the key's face shows through the body.
    p.drawPath(body.subtracted(hole));
}
// A letter: an envelope.
void drawEnvelope(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(3, 8, 26, 17));
    p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
    p.restore();
}
// The internet: a globe with its meridians and parallels.
void drawGlobe(QPainter& p)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.2));
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.drawEllipse(QRectF(10, 3, 12, 26));
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(5.5, 9.5), QPointF(26.5, 9.5));
    p.drawLine(QPointF(5.5, 22.5), QPointF(26.5, 22.5));
    p.restore();
}
// Several characters at once: "abc" followed by an ellipsis.
void drawCharacters(QPainter& p)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(15);
    font.setBold(true);
    QPainterPath path;
    path.addText(QPointF(1, 19), font, QStringLiteral("abc"));
    const QRectF bounds = path.boundingRect();
    p.save();
    // Centres the text's bounding box on (16, 13) whatever the font's actual metrics, which leaves
    // room below for the dots at y 24.
    p.translate(16 - bounds.center().x(), 13 - bounds.center().y());
    p.drawPath(path);
    p.restore();
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(8 + 6.5 * i, 24, 3.5, 3.5));
}

struct Picture
{
    Drawer draw;
    const char* name; // what the picture says, as a person would call it
};

// Index -> picture, one table for each size: a layout names a picture by size and number, and the two
// lists differ where the keyboard's own layouts give a number another meaning in the large list. The
// numbers the national and the built-in layouts use must keep their meaning (see BuiltinPictures.h).
constexpr Picture kPictures16[kPictureCount] = {
    {drawCircle, "Punkt"},
    {drawSquare, "Quadrat"},
    {drawTriangleUp, "Dreieck oben"},
    {drawTriangleDown, "Dreieck unten"},
    {drawDiamond, "Raute"},
    {drawPageUp, "Bild auf"},
    {drawStar, "Stern"},
    {drawPageDown, "Bild ab"},
    {drawCtrlAltDel, "Strg+Alt+Entf"},
    {drawMinus, "Minus"},
    {drawCross, "Kreuz"},
    {drawCheck, "Haken"},
    {drawRing, "Ring"},
    {drawFrame, "Rahmen"},
    {drawSpace, "Leertaste"},
    {drawBackspaceBox, "Rücktaste"},
    {drawCapsLock, "Feststelltaste"},
    {drawExit, "Tastatur beenden"},
    {drawWindow, "Fenster"},
    {drawLeft, "Pfeil links"},
    {drawRight, "Pfeil rechts"},
    {drawUp, "Pfeil oben"},
    {drawDown, "Pfeil unten"},
    {drawMouse, "Maus"},
    {drawClose, "Schließen"},
    {drawGear, "Einstellungen"},
    {drawTab, "Tabulator"},
    {drawShift, "Umschalt"},
    {drawKeyboard, "Tastatur"},
    {drawPrint, "Drucken"},
    {drawHome, "Pos1"},
    {drawEnd, "Ende"},
    {drawDelete, "Entfernen"},
    {drawInsert, "Einfügen"},
    {drawEscape, "Abbrechen"},
    {drawHourglass, "Sanduhr"},
    {drawHalf, "Halbkreis"},
    {drawDots, "Punkte"},
    {drawLines, "Zeilen"},
    {drawSmall, "Verkleinern"},
    {drawArrowsBoth, "Pfeile links und rechts"},
    {drawSpeaker, "Lautsprecher"},
    {drawMouse, "Maus"},
    {drawGear, "Einstellungen"},
    {drawEnter, "Eingabe"},
    {drawKeyboard, "Tastatur"},
    {drawWindow, "Fenster"},
    {drawStar, "Stern"},
};
// Differs from kPictures16 at indices 7, 8, 9, 19 and 31: envelope, enter, several characters,
// globe and backspace in place of page down, Ctrl+Alt+Del, minus, left arrow and End. In both
// tables some drawers sit at more than one index, e.g. drawMouse at 23 and 42.
constexpr Picture kPictures32[kPictureCount] = {
    {drawCircle, "Punkt"},
    {drawSquare, "Quadrat"},
    {drawTriangleUp, "Dreieck oben"},
    {drawTriangleDown, "Dreieck unten"},
    {drawDiamond, "Raute"},
    {drawPageUp, "Bild auf"},
    {drawStar, "Stern"},
    {drawEnvelope, "E-Mail"},
    {drawEnter, "Eingabe"},
    {drawCharacters, "Mehrere Zeichen"},
    {drawCross, "Kreuz"},
    {drawCheck, "Haken"},
    {drawRing, "Ring"},
    {drawFrame, "Rahmen"},
    {drawSpace, "Leertaste"},
    {drawBackspaceBox, "Rücktaste"},
    {drawCapsLock, "Feststelltaste"},
    {drawExit, "Tastatur beenden"},
    {drawWindow, "Fenster"},
    {drawGlobe, "Internet"},
    {drawRight, "Pfeil rechts"},
    {drawUp, "Pfeil oben"},
    {drawDown, "Pfeil unten"},
    {drawMouse, "Maus"},
    {drawClose, "Schließen"},
    {drawGear, "Einstellungen"},
    {drawTab, "Tabulator"},
    {drawShift, "Umschalt"},
    {drawKeyboard, "Tastatur"},
    {drawPrint, "Drucken"},
    {drawHome, "Pos1"},
    {drawBackspaceBox, "Rücktaste"},
    {drawDelete, "Entfernen"},
    {drawInsert, "Einfügen"},
    {drawEscape, "Abbrechen"},
    {drawHourglass, "Sanduhr"},
    {drawHalf, "Halbkreis"},
    {drawDots, "Punkte"},
    {drawLines, "Zeilen"},
    {drawSmall, "Verkleinern"},
    {drawArrowsBoth, "Pfeile links und rechts"},
    {drawSpeaker, "Lautsprecher"},
    {drawMouse, "Maus"},
    {drawGear, "Einstellungen"},
    {drawEnter, "Eingabe"},
    {drawKeyboard, "Tastatur"},
    {drawWindow, "Fenster"},
    {drawStar, "Stern"},
};

TImageList makeList(int size, const Picture (&pictures)[kPictureCount])
{
    TImageList list(size, size);
    // Drawn when a key first shows it: most layouts use a handful of the pictures.
    for (const Picture& picture : pictures) {
        // The lambda holds the size and a plain function pointer by value, so it can draw long
        // after makeList has returned.
        list.AddDrawn([size, draw = picture.draw] {
            QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
            // A transparent ground means everything the drawer does not paint lets the key's face
            // show through.
            image.fill(Qt::transparent);
            QPainter p(&image);
            // Antialiasing only at 32 pixels and above: at 16 the half-scale shapes keep hard
            // pixel edges.
            p.setRenderHint(QPainter::Antialiasing, size >= 32);
            // For the small list 16 / 32.0 = 0.5, so a 24-unit shape in the grid becomes 12
            // pixels.
            p.scale(size / 32.0, size / 32.0);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            draw(p);
            p.end();
            return image;
        });
    }
    return list;
}

} // namespace

const TImageList& BuiltinImageList16()
{
    // Built on the first call only; C++ runs a function-local static's initialisation once, even
    // when threads reach it together.
    static const TImageList list = makeList(16, kPictures16);
    return list;
}

const TImageList& BuiltinImageList32()
{
    static const TImageList list = makeList(32, kPictures32);
    return list;
}

int BuiltinPictureCount()
{
    return kPictureCount;
}

QString BuiltinPictureName(TKwLPImageType size, int index)
{
    // An index out of range gives an empty name instead of reading past the tables.
    if (index < 0 || index >= kPictureCount)
        return {};
    // Any size other than TKwLPIT_32 reads the 16-pixel table.
    const Picture& picture = size == TKwLPIT_32 ? kPictures32[index] : kPictures16[index];
    return QString::fromUtf8(picture.name);
}
