#include "layout/TBitmap.h"

#include <QBuffer>

const TClassInfo& TBitmap::staticClassInfo()
{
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
    if (bmp.isEmpty()) {
        m_bmp.clear();
        m_image = QImage();
        m_decoded = true;
        return true;
    }
    QImage image;
    if (!bmp.startsWith("BM") || !image.loadFromData(bmp, "BMP") || image.isNull())
        return false;
    m_bmp = bmp;
    m_image = image;
    m_decoded = true;
    return true;
}

void TBitmap::Assign(const QImage& image)
{
    QByteArray bytes;
    if (!image.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP");
    }
    m_bmp = bytes;
    m_decoded = false;
}

std::unique_ptr<TBitmap> TBitmap::Clone() const
{
    auto copy = std::make_unique<TBitmap>();
    copy->m_bmp = m_bmp;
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
