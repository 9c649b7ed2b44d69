/*
 * Paints the inverted mask into a white byte buffer of the cell's size and turns that buffer into
 * a grey image, which is freed again if its creation fails.
 */
#include "tools/brush_preview.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "tools/brush_record.h"

CDibImage* MakeBrushPreview(const CGBrush* brush, const RECT& cell)
{
    const TempBuffer* mask = brush ? brush->GetMask() : nullptr;
    const int cw = cell.right - cell.left, ch = cell.bottom - cell.top;
    if (!mask || cw < 1 || ch < 1)
        return nullptr;
    const int mw = mask->width, mh = mask->height;
    // The step q is rounded up so that the reduced mask fits both ways, and is never below 1, so
    // small masks are not enlarged. A 41 x 41 mask in a 20 x 20 cell gives q = 3 and shows 13 x 13
    // pixels.
    const int q = std::max({1, static_cast<int>(std::ceil(static_cast<double>(mw) / cw)),
                            static_cast<int>(std::ceil(static_cast<double>(mh) / ch))});
    const int left = cw / 2 - mw / (2 * q);
    const int top = ch / 2 - mh / (2 * q);
    const int shownWidth = std::min(cw - left, mw / q);
    const int endRow = std::min(ch, mh / q + top);

    std::vector<BYTE> pixels(static_cast<std::size_t>(cw) * ch, 255);
    for (int y = std::max(top, 0); y < endRow; ++y) {
        BYTE* row = pixels.data() + static_cast<std::ptrdiff_t>(y) * cw;
        const BYTE* source = mask->data + static_cast<std::ptrdiff_t>(y - top) * q * mw;
        for (int x = 0; x < shownWidth; ++x)
            row[left + x] = static_cast<BYTE>(255 - source[x * q]);
    }
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateGrayDIBFromBytes(cw, ch, pixels.data()))
        return nullptr;
    return image.release();
}
