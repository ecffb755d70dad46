#include "layout/TButtonGlyph.h"

#include "layout/ColorConversion.h"

#include <QPalette>

#include <algorithm>

namespace {

constexpr int maxImages = 4;

QRgb opaque(QRgb c)
{
    return c | 0xFF000000u;
}

bool sameColor(QRgb a, QRgb b)
{
    return opaque(a) == opaque(b);
}

} // namespace

TButtonGlyph::TButtonGlyph()
    : m_transparentColor(opaque(colorFromTColor(clOlive, QPalette()).rgb()))
{}

void TButtonGlyph::setGlyph(const QImage& bitmap)
{
    releaseImages();
    // Work in pixels of the bitmap: a layout's pictures carry no device pixel ratio of their own.
    m_original = bitmap.convertToFormat(QImage::Format_ARGB32);
    m_original.setDevicePixelRatio(1.0);
    if (m_original.isNull())
        return;
    m_transparentColor = opaque(m_original.pixel(0, m_original.height() - 1));
    if (m_original.width() % m_original.height() == 0) {
        const int count = m_original.width() / m_original.height();
        m_numGlyphs = count > maxImages ? 1 : count;
    }
}

bool TButtonGlyph::setNumGlyphs(int count)
{
    if (count < 1)
        return false;
    count = std::min(count, maxImages);
    if (count == m_numGlyphs)
        return false;
    releaseImages();
    m_numGlyphs = count;
    if (!m_original.isNull())
        m_transparentColor = opaque(m_original.pixel(0, m_original.height() - 1));
    return true;
}

QSize TButtonGlyph::imageSize() const
{
    if (m_original.isNull())
        return {0, 0};
    return {m_original.width() / m_numGlyphs, m_original.height()};
}

const QImage& TButtonGlyph::stateImage(TButtonState state, const QPalette& palette) const
{
    const auto slot = static_cast<std::size_t>(state);
    if (!m_built[slot]) {
        if (m_original.isNull() || imageSize().width() == 0)
            m_images[slot] = QImage();
        else if (state == bsDisabled)
            m_images[slot] = disabledImage(palette);
        else
            m_images[slot] = maskedPart(imageIndex(state));
        m_built[slot] = true;
    }
    return m_images[slot];
}

void TButtonGlyph::releaseImages() const
{
    m_images = {};
    m_built = {};
}

int TButtonGlyph::imageIndex(TButtonState state) const
{
    int index = static_cast<int>(state);
    // A bitmap of one or two images has no down image of its own: pressing shows the up image.
    if (state == bsDown && m_numGlyphs < 3)
        index = 0;
    return index < m_numGlyphs ? index : 0;
}

QImage TButtonGlyph::part(int index) const
{
    const QSize size = imageSize();
    return m_original.copy(index * size.width(), 0, size.width(), size.height());
}

QImage TButtonGlyph::maskedPart(int index) const
{
    // Each image is masked by its own bottom-left pixel, as images taken from a bitmap in the
    // automatic transparency mode are.
    QImage image = part(index);
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (sameColor(line[x], key))
                line[x] = 0;
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage TButtonGlyph::disabledImage(const QPalette& palette) const
{
    const QRgb face = opaque(colorFromTColor(clBtnFace, palette).rgb());
    const QRgb highlight = opaque(colorFromTColor(clBtnHighlight, palette).rgb());
    const QRgb shadow = opaque(colorFromTColor(clBtnShadow, palette).rgb());
    const QRgb white = qRgb(255, 255, 255);
    const QRgb gray = opaque(colorFromTColor(clGray, palette).rgb());

    if (m_numGlyphs >= 2) {
        // The bitmap brings its own disabled image; only its classic colours follow the palette.
        QImage image = part(1);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(line[x]) < 128 || sameColor(line[x], m_transparentColor))
                    line[x] = face;
                else if (sameColor(line[x], white))
                    line[x] = highlight;
                else if (sameColor(line[x], gray))
                    line[x] = shadow;
                else
                    line[x] = opaque(line[x]);
            }
        }
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    // One image: the monochrome shape of every pixel that is neither transparent nor white, embossed:
    // once one pixel right and down in clBtnHighlight, then in place in clBtnShadow.
    const QImage source = part(0);
    const QRgb key = source.pixel(0, source.height() - 1);
    auto inShape = [&](int x, int y) {
        const QRgb c = source.pixel(x, y);
        return qAlpha(c) >= 128 && !sameColor(c, key) && !sameColor(c, white);
    };
    QImage image(source.size(), QImage::Format_ARGB32);
    image.fill(face);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            if (inShape(x, y) && x + 1 < image.width() && y + 1 < image.height())
                image.setPixel(x + 1, y + 1, highlight);
        }
    }
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            if (inShape(x, y))
                image.setPixel(x, y, shadow);
        }
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
