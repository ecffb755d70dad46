#pragma once

#include <QImage>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

// A list of pictures of one size, the source of the keys' built-in pictures. A picture may be given as
// the way to draw it: it is drawn the first time it is asked for, so a list of many pictures costs
// nothing until its pictures are shown.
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
    // Adds a picture that draw makes when it is first needed (scaled like one added by Add).
    void AddDrawn(std::function<QImage()> draw);
    // The picture at index; a null image for an index out of range.
    QImage Image(int index) const;
    // Draws picture index with its transparency at (x, y); nothing for an index out of range.
    void Draw(QPainter& painter, int x, int y, int index) const;

private:
    int m_width;
    int m_height;
    const QImage& imageAt(int index) const;
    QImage fitted(const QImage& image) const;

    struct Entry
    {
        std::function<QImage()> draw;
        mutable std::optional<QImage> image;
    };
    std::vector<Entry> m_images;
};
