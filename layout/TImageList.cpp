/*
 * Holds pictures all fitted to one fixed size, either stored at once (Add) or kept as a function
 * whose result is made, fitted and cached on the first Image or Draw call for that index
 * (AddDrawn).
 */
#include "layout/TImageList.h"

#include <QPainter>

TImageList::TImageList(int width, int height)
    : m_width(width)
    , m_height(height)
{}

QImage TImageList::fitted(const QImage& image) const
{
    QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (img.width() != m_width || img.height() != m_height)
        img = img.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return img;
}

void TImageList::Add(const QImage& image)
{
    m_images.push_back({{}, fitted(image)});
}

void TImageList::AddDrawn(std::function<QImage()> draw)
{
    m_images.push_back({std::move(draw), std::nullopt});
}

const QImage& TImageList::imageAt(int index) const
{
    // The index must be in range; Image and Draw check it before calling.
    const Entry& entry = m_images[static_cast<std::size_t>(index)];
    if (!entry.image)
        entry.image = fitted(entry.draw());
    return *entry.image;
}

QImage TImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return imageAt(index);
}

void TImageList::Draw(QPainter& painter, int x, int y, int index) const
{
    if (index < 0 || index >= Count())
        return;
    painter.drawImage(x, y, imageAt(index));
}
