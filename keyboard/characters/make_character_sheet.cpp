// Draws the picture sheet of the character the keyboard ships ("Orvi", Orvi.oxc), run by the build:
// eight frames of 96 x 96 pixels, four in a row. Usage: make_character_sheet <output.png>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

// Each frame is a 96-pixel square; with four columns and two rows the sheet is 384 x 192.
constexpr int kFrame = 96;
constexpr int kColumns = 4;

enum class Eyes
{
    Open,
    Closed,
    Aside,
};
enum class Mouth
{
    Smile,
    Small,
    Wide,
    Round,
};

// One frame: the body grown to scale (0..1), with its eyes and mouth.
void drawFrame(QPainter& p, int index, double scale, Eyes eyes, Mouth mouth)
{
    // Frame index to cell: index 6 lies in column 6 % 4 = 2, row 6 / 4 = 1, so its cell starts at
    // (192, 96).
    const QPointF origin((index % kColumns) * kFrame, (index / kColumns) * kFrame);
    p.save();
    // The origin moves to the cell's bottom centre, 6 pixels above its edge, so a scaled-down body
    // shrinks toward its feet.
    p.translate(origin + QPointF(kFrame / 2.0, kFrame - 6));
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    // Shadow, feet, body.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawEllipse(QPointF(0, 0), 30, 5);
    p.setBrush(QColor(230, 140, 30));
    p.drawEllipse(QPointF(-14, -4), 10, 5);
    p.drawEllipse(QPointF(14, -4), 10, 5);
    QLinearGradient body(QPointF(0, -84), QPointF(0, 0));
    body.setColorAt(0, QColor(90, 170, 255));
    body.setColorAt(1, QColor(30, 90, 200));
    p.setBrush(body);
    p.setPen(QPen(QColor(20, 50, 120), 2));
    // The body spans y -80 to -4, resting on the feet's centres; the key cap drawn next overlaps
    // its top.
    p.drawEllipse(QRectF(-34, -80, 68, 76));
    // A key cap on the head: the keyboard's own creature.
    p.setBrush(QColor(245, 245, 245));
    p.drawRoundedRect(QRectF(-12, -90, 24, 16), 4, 4);
    // Eyes.
    p.setPen(QPen(QColor(20, 30, 60), 2));
    for (const double x : {-12.0, 12.0}) {
        if (eyes == Eyes::Closed) {
            p.drawLine(QPointF(x - 7, -52), QPointF(x + 7, -52));
            continue;
        }
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x, -52), 8, 10);
        p.setBrush(QColor(20, 30, 60));
        // Aside moves each pupil 3.5 units right, within the white's radius of 8.
        p.drawEllipse(QPointF(x + (eyes == Eyes::Aside ? 3.5 : 0), -50), 3.5, 4.5);
    }
    // Mouth.
    p.setPen(QPen(QColor(90, 20, 20), 2));
    switch (mouth) {
    case Mouth::Smile: {
        QPainterPath smile;
        smile.moveTo(-12, -30);
        smile.quadTo(0, -20, 12, -30);
        // The brush is cleared so the curve is drawn as a stroke; the brush left from the eyes or
        // key cap would fill it.
        p.setBrush(Qt::NoBrush);
        p.drawPath(smile);
        break;
    }
    case Mouth::Small:
        p.setBrush(QColor(150, 30, 40));
        p.drawEllipse(QPointF(0, -28), 8, 4);
        break;
    case Mouth::Wide:
        p.setBrush(QColor(150, 30, 40));
        p.drawEllipse(QPointF(0, -27), 11, 8);
        break;
    case Mouth::Round:
        p.setBrush(QColor(150, 30, 40));
        p.drawEllipse(QPointF(0, -27), 5, 6);
        break;
    }
    p.restore();
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 for wrong usage, 1 when the file cannot be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_character_sheet <output.png>\n");
        return 2;
    }
    QImage sheet(kFrame * kColumns, kFrame * 2, QImage::Format_ARGB32);
    // The ARGB32 image starts undefined, so it is cleared to transparent before any frame is
    // drawn.
    sheet.fill(Qt::transparent);
    QPainter p(&sheet);
    // Frames 0 to 2 grow the body to full size; 3 to 7 vary the eyes, then the mouth.
    drawFrame(p, 0, 0.3, Eyes::Closed, Mouth::Smile);
    drawFrame(p, 1, 0.65, Eyes::Open, Mouth::Smile);
    drawFrame(p, 2, 1.0, Eyes::Open, Mouth::Smile);
    drawFrame(p, 3, 1.0, Eyes::Closed, Mouth::Smile);
    drawFrame(p, 4, 1.0, Eyes::Aside, Mouth::Smile);
    drawFrame(p, 5, 1.0, Eyes::Open, Mouth::Small);
    drawFrame(p, 6, 1.0, Eyes::Open, Mouth::Wide);
    drawFrame(p, 7, 1.0, Eyes::Open, Mouth::Round);
    p.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "make_character_sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
