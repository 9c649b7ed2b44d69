/*
 * Keeps pictures as ARGB32 copies whose key-coloured pixels are transparent. Add and Replace both
 * go through KeyedCopy, so the caller's image is left untouched.
 */
#include "controls/ImageList.h"

namespace {
QImage KeyedCopy(const QImage& row, QRgb keyColor)
{
    QImage image = row.convertToFormat(QImage::Format_ARGB32);
    // Alpha is forced to opaque on both sides, so only red, green and blue are compared: key
    // 0x00FF00FF matches pixel 0xFFFF00FF.
    const QRgb key = keyColor | 0xFF000000u;
    for (int y = 0; y < image.height(); ++y) {
        auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((pixel[x] | 0xFF000000u) == key)
                pixel[x] = 0;
    }
    return image;
}
} // namespace

int CImageList::Add(const QImage& row, QRgb keyColor)
{
    m_images.push_back(KeyedCopy(row, keyColor));
    return GetImageCount() - 1;
}

bool CImageList::Replace(int index, const QImage& row, QRgb keyColor)
{
    if (index < 0 || index >= GetImageCount())
        return false;
    m_images[static_cast<size_t>(index)] = KeyedCopy(row, keyColor);
    return true;
}

QImage CImageList::Image(int index) const
{
    if (index < 0 || index >= GetImageCount())
        return {};
    return m_images[static_cast<size_t>(index)];
}
