#pragma once

#include "persistence/TypeInfo.h"

#include <QByteArray>
#include <QImage>

#include <memory>

// A key's picture. It keeps the BMP file image it was loaded from byte for byte, so a layout saved again
// holds exactly the picture it was read with; the decoded image is made on demand for drawing. A picture
// the program drew (Assign) is kept as that image, and its BMP file image is made only when someone asks
// for the bytes (saving a layout, comparing two pictures): drawing a key needs no round trip.
// Publishes no properties: in layout text its block holds only the binary data.
class TBitmap : public TPersistent
{
public:
    TBitmap() = default;

    static const TClassInfo& staticClassInfo();
    const TClassInfo* ClassInfo() const override
    {
        return &staticClassInfo();
    }

    // Takes a BMP file image. False, leaving the bitmap unchanged, when the bytes are no readable BMP;
    // an empty byte array gives an empty bitmap.
    bool LoadFromBytes(const QByteArray& bmp);
    // The BMP file image (empty for an empty bitmap).
    const QByteArray& SaveToBytes() const;
    // Replaces the picture with an image, kept without alpha as a BMP file image would keep it.
    void Assign(const QImage& image);
    std::unique_ptr<TBitmap> Clone() const;

    bool Empty() const
    {
        return m_bytesMade ? m_bmp.isEmpty() : m_image.isNull();
    }
    int Width() const;
    int Height() const;
    const QImage& Image() const;

    // Transparent drawing with the colour of the bottom-left pixel as transparent colour.
    bool Transparent = false;

    friend bool operator==(const TBitmap& a, const TBitmap& b)
    {
        return a.SaveToBytes() == b.SaveToBytes();
    }

private:
    // m_bmp holds the picture's bytes once m_bytesMade; until then m_image is the picture.
    mutable QByteArray m_bmp;
    mutable bool m_bytesMade = true;
    mutable QImage m_image;
    mutable bool m_decoded = false;
};
