#pragma once

#include <QImage>

#include <vector>

class QPainter;

// A list of pictures of one size, the source of the keys' built-in pictures.
class TImageList
{
public:
    TImageList(int width, int height);

    int Width() const
    {
        return m_width;
    }
    int Height() const
    {
        return m_height;
    }
    int Count() const
    {
        return static_cast<int>(m_images.size());
    }
    // Adds a picture, scaled to the list's size when it differs.
    void Add(const QImage& image);
    // The picture at index; a null image for an index out of range.
    QImage Image(int index) const;
    // Draws picture index with its transparency at (x, y); nothing for an index out of range.
    void Draw(QPainter& painter, int x, int y, int index) const;

private:
    int m_width;
    int m_height;
    std::vector<QImage> m_images;
};
