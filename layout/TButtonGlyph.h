#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>

#include <array>
#include <cstdint>

class QPalette;

// Drawing state of a speed button. The order is fixed: a state's ordinal is the index of its image in a
// glyph bitmap that holds several images side by side.
enum TButtonState : std::uint8_t
{
    bsUp,
    bsDisabled,
    bsDown,
    bsExclusive,
};

// The glyph of a speed button: the bitmap as set, which holds one to four images of equal width side by
// side (up, disabled, down, exclusive), and the per-state images made from it for drawing, built on
// first need and kept until the bitmap, the number of images or the palette changes.
//
// Transparency follows the bitmap convention of layout files: the colour of an image's bottom-left
// pixel marks its transparent pixels. A bitmap with an alpha channel keeps its alpha as well.
class TButtonGlyph
{
public:
    TButtonGlyph();

    const QImage& glyph() const
    {
        return m_original;
    }
    // Takes a copy of the bitmap and drops the images made so far. A bitmap whose width is a whole
    // multiple of its height sets the number of images to width / height, or to 1 when that is above 4;
    // other sizes keep the number of images as it is.
    void setGlyph(const QImage& bitmap);

    int numGlyphs() const
    {
        return m_numGlyphs;
    }
    // Values above 4 become 4; values below 1 are ignored. True when the number changed.
    bool setNumGlyphs(int count);

    // The colour of the bitmap's bottom-left pixel (olive before any bitmap was set).
    QRgb transparentColor() const
    {
        return m_transparentColor;
    }

    // Size of one image in pixels: (bitmap width / number of images, bitmap height); empty without bitmap.
    QSize imageSize() const;

    // The image drawn for a state. Up, down and exclusive images are copies of their part of the bitmap
    // with the transparent colour made transparent. The disabled image is opaque: with one image an
    // embossed shape of it on clBtnFace, with two or more image 1 with white, grey and the transparent
    // colour turned into clBtnHighlight, clBtnShadow and clBtnFace of the palette.
    const QImage& stateImage(TButtonState state, const QPalette& palette) const;

    // Drops the images made so far (the palette they were made with has changed).
    void releaseImages() const;

private:
    int imageIndex(TButtonState state) const;
    QImage part(int index) const;
    QImage maskedPart(int index) const;
    QImage disabledImage(const QPalette& palette) const;

    QImage m_original;
    int m_numGlyphs = 1;
    QRgb m_transparentColor;
    mutable std::array<QImage, 4> m_images;
    mutable std::array<bool, 4> m_built{};
};
