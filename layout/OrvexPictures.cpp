/*
 * Paints the programs' pictures in memory with QPainter and returns them as TBitmap. drawKeyboard
 * and drawPen are shared by the 64 x 64 program picture and the 480 x 280 splash. Each picture
 * ends its painter before toBitmap converts the finished image.
 */
#include "layout/OrvexPictures.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor deepBlue(22, 58, 110);
const QColor teal(18, 128, 140);
const QColor keyFace(245, 247, 250);
const QColor ground(239, 239, 239);

// A keyboard of three rows of keys and a space bar inside rect, keys as rounded squares.
void drawKeyboard(QPainter& p, const QRectF& rect, const QColor& body, const QColor& keys)
{
    // All measures scale with the rect's height. For the program picture (58 x 36): radius 4.32,
    // pad 3.6 and gap 2.16, which give keyW = (58 - 7.2 - 12.96) / 7 ≈ 5.41 and keyH = (36 - 7.2 -
    // 6.48) / 4 = 5.58.
    const double radius = rect.height() * 0.12;
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(rect, radius, radius);

    const int columns = 7;
    const double pad = rect.height() * 0.1;
    const double gap = rect.height() * 0.06;
    const double keyW = (rect.width() - 2 * pad - (columns - 1) * gap) / columns;
    // The height is split into four rows: three rows of keys and one for the space bar.
    const double keyH = (rect.height() - 2 * pad - 3 * gap) / 4;
    p.setBrush(keys);
    for (int row = 0; row < 3; ++row) {
        // Each lower row moves right by a quarter key and has one key fewer (7, 6, 6), like a
        // staggered keyboard.
        const double shift = row * keyW * 0.25;
        const int count = row == 0 ? columns : columns - 1;
        for (int col = 0; col < count; ++col) {
            const QRectF key(
                rect.left() + pad + shift + col * (keyW + gap), rect.top() + pad + row * (keyH + gap), keyW, keyH);
            p.drawRoundedRect(key, keyH * 0.2, keyH * 0.2);
        }
    }
    // The space bar starts at the third column and is three keys plus two gaps wide.
    const QRectF space(
        rect.left() + pad + 2 * (keyW + gap), rect.top() + pad + 3 * (keyH + gap), 3 * keyW + 2 * gap, keyH);
    p.drawRoundedRect(space, keyH * 0.2, keyH * 0.2);
}

void drawPen(QPainter& p, const QPointF& tip, double length, double angleDeg)
{
    // save and restore keep the translation and rotation from leaking into later drawing. After
    // translate and rotate, the pen lies along +x starting at its tip.
    p.save();
    p.translate(tip);
    p.rotate(angleDeg);
    const double w = length * 0.16;
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(242, 180, 40));
    // The body runs from the end of the cone at 1.4 w to the full length. The red cap drawn
    // afterwards paints over its last 0.8 w.
    p.drawRect(QRectF(w * 1.4, -w / 2, length - w * 1.4, w));
    p.setBrush(QColor(232, 200, 160));
    QPainterPath cone;
    cone.moveTo(0, 0);
    cone.lineTo(w * 1.4, -w / 2);
    cone.lineTo(w * 1.4, w / 2);
    cone.closeSubpath();
    p.drawPath(cone);
    p.setBrush(QColor(200, 70, 70));
    p.drawRect(QRectF(length - w * 0.8, -w / 2, w * 0.8, w));
    p.restore();
}

TBitmap toBitmap(const QImage& image)
{
    TBitmap bitmap;
    bitmap.Assign(image);
    return bitmap;
}

} // namespace

TBitmap OrvexProgramPicture(const QString& programName)
{
    QImage image(64, 64, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the ground colour is filled in before drawing.
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawKeyboard(p, QRectF(3, 14, 58, 36), deepBlue, keyFace);
    if (programName == QStringLiteral("vexedit"))
        drawPen(p, QPointF(30, 46), 34, -42);
    p.end();
    return toBitmap(image);
}

TBitmap OrvexSplashPicture(const QString& programName, const QString& description)
{
    const QSize size(480, 280);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, deepBlue);
    sky.setColorAt(1, teal);
    // The gradient covers the whole image, so no separate fill is needed.
    p.fillRect(image.rect(), sky);

    drawKeyboard(p, QRectF(300, 150, 150, 92), QColor(255, 255, 255, 40), QColor(255, 255, 255, 210));
    if (programName == QStringLiteral("vexedit"))
        drawPen(p, QPointF(365, 220), 90, -40);

    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(64);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(32, 40, 420, 80), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvex"));

    QFont name(QStringLiteral("Sans Serif"));
    name.setPixelSize(28);
    p.setFont(name);
    p.setPen(QColor(210, 235, 245));
    p.drawText(QRect(36, 122, 260, 40), Qt::AlignLeft | Qt::AlignVCenter, programName);

    QFont line(QStringLiteral("Sans Serif"));
    line.setPixelSize(16);
    p.setFont(line);
    p.drawText(QRect(36, 162, 260, 28), Qt::AlignLeft | Qt::AlignVCenter, description);

    p.setPen(QPen(QColor(255, 255, 255, 120), 2));
    // This divider sits just above the program name's box, which starts at y 122.
    p.drawLine(36, 118, 240, 118);
    p.end();
    return toBitmap(image);
}
