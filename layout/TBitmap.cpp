/*
 * Keeps a key picture in two forms that fill each other on demand: the BMP file bytes (m_bmp,
 * valid once m_bytesMade) and the decoded image (m_image, valid once m_decoded). LoadFromBytes
 * sets both at once. Assign sets only the image and leaves encoding to SaveToBytes. Image decodes
 * the bytes only when no image is held yet. Width and Height read through Image, so either form
 * can be the one that was set.
 */
#include "layout/TBitmap.h"

#include <QBuffer>

const TClassInfo& TBitmap::staticClassInfo()
{
    // Built on the first call only, as a function-local static, and chained to TPersistent's class
    // info through Parent.
    static const TClassInfo info = [] {
        TClassInfo c;
        c.ClassName = "TBitmap";
        c.Parent = &TPersistent::staticClassInfo();
        return c;
    }();
    return info;
}

bool TBitmap::LoadFromBytes(const QByteArray& bmp)
{
    // An empty array is a valid, empty picture: both forms are marked ready, so neither decoding
    // nor encoding is ever tried for it.
    if (bmp.isEmpty()) {
        m_bmp.clear();
        m_bytesMade = true;
        m_image = QImage();
        m_decoded = true;
        return true;
    }
    QImage image;
    // The "BM" signature is checked before decoding; on any failure no member is touched, so the
    // previous picture stays.
    if (!bmp.startsWith("BM") || !image.loadFromData(bmp, "BMP") || image.isNull())
        return false;
    m_bmp = bmp;
    m_bytesMade = true;
    m_image = image;
    m_decoded = true;
    return true;
}

void TBitmap::Assign(const QImage& image)
{
    // What the BMP file image would give back when decoded: the same pixels, without alpha.
    m_image = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    m_decoded = true;
    m_bmp.clear();
    // A null image needs no encoding: its bytes are the empty array. Any other image leaves the
    // bytes to be made by SaveToBytes.
    m_bytesMade = m_image.isNull();
}

const QByteArray& TBitmap::SaveToBytes() const
{
    // Encodes the image once; later calls return the stored bytes.
    if (!m_bytesMade) {
        QBuffer buffer(&m_bmp);
        buffer.open(QIODevice::WriteOnly);
        m_image.save(&buffer, "BMP");
        m_bytesMade = true;
    }
    return m_bmp;
}

std::unique_ptr<TBitmap> TBitmap::Clone() const
{
    auto copy = std::make_unique<TBitmap>();
    copy->m_bmp = m_bmp;
    copy->m_bytesMade = m_bytesMade;
    copy->m_image = m_image;
    copy->m_decoded = m_decoded;
    copy->Transparent = Transparent;
    return copy;
}

const QImage& TBitmap::Image() const
{
    if (!m_decoded) {
        m_image = QImage();
        if (!m_bmp.isEmpty())
            m_image.loadFromData(m_bmp, "BMP");
        m_decoded = true;
    }
    return m_image;
}

int TBitmap::Width() const
{
    return Image().width();
}

int TBitmap::Height() const
{
    return Image().height();
}
