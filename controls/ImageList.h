#pragma once
// The pictures of a palette's list rows, all of one size. A picture is added from a row
// image with a key colour: pixels of that colour become transparent, so the list's row
// background shows through them.

#include <vector>

#include <QImage>

class CImageList {
public:
    // The index of the new picture.
    int Add(const QImage& row, QRgb keyColor);
    // FALSE for an index outside the list.
    bool Replace(int index, const QImage& row, QRgb keyColor);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // The picture with its transparent key; a null image outside the list.
    QImage Image(int index) const;
    void RemoveAll() { m_images.clear(); }

private:
    std::vector<QImage> m_images;
};
