/*
 * Turns the bottom-up preview bitmap of a brush into a top-down grey QImage.
 */
#include "dialogs/BrushPreviewImage.h"

#include <cstring>
#include <memory>

#include "image/DibImage.h"
#include "tools/brush_preview.h"

QImage BrushPreviewImage(const CGBrush* brush, QSize cell)
{
    const RECT box{0, 0, cell.width(), cell.height()};
    std::unique_ptr<CDibImage> preview(MakeBrushPreview(brush, box));
    if (!preview)
        return QImage();
    const int width = preview->GetWidth(), height = preview->GetHeight();
    QImage image(width, height, QImage::Format_Grayscale8);
    // Rows are copied one by one, width bytes each, so the preview must hold one byte per pixel.
    // With a height of 10, image row 0 comes from bitmap row 9.
    const BYTE* bits = preview->GetBits();
    if (image.isNull() || !bits)
        return QImage();
    // The DIB's rows run bottom-up.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y),
                    bits + static_cast<std::ptrdiff_t>(height - 1 - y) * preview->GetStride(),
                    static_cast<std::size_t>(width));
    return image;
}
