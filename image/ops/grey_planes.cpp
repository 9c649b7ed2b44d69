/*
 * Converts between 24-bit pictures and one-byte grey planes, row by row. The three functions that
 * make a grey image differ only in the row function they hand to grey_image, which does the
 * checks, allocation, locking, alpha and offset. spread_grey goes the other way, into an image the
 * caller already has.
 */
#include "image/ops/grey_planes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "image/DibImage.h"
#include "pixel/lut.h"
#include "platform/vector_clones.h"

namespace {

VELMORA_VECTOR_CLONES void value_grey_row(const BYTE* bgr, BYTE* grey, int width)
{
    for (int x = 0; x < width; ++x, bgr += 3)
        grey[x] = std::max({bgr[0], bgr[1], bgr[2]});
}

VELMORA_VECTOR_CLONES void spread_grey_row(const BYTE* grey, BYTE* bgr, int width)
{
    for (int x = 0; x < width; ++x, bgr += 3)
        bgr[0] = bgr[1] = bgr[2] = grey[x];
}

// A new 8-bit image of the 24-bit image's size and place whose rows `row` makes from the
// image's rows.
template <class Row> CDibImage* grey_image(const CDibImage& image, bool withAlpha, Row row)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    auto grey = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage);
    // The depth is checked before any row is read, because the row functions step three bytes a
    // pixel. Until the release at the end, every early return frees the new image.
    if (!grey || image.GetBitCount() != 24 || !grey->CreateGrayDIB(width, height))
        return nullptr;
    withAlpha = withAlpha && image.HasAlpha();
    if (withAlpha && !grey->CreateAlpha(255))
        return nullptr;
    LockedBits from(image);
    LockedBits to(*grey);
    if (!from || !to)
        return nullptr;
    for (int y = 0; y < height; ++y)
        row(from.Row(y), to.Row(y), width);
    // Copies one alpha byte a pixel with no padding between rows, replacing the whole initial fill
    // of 255.
    if (withAlpha)
        std::memcpy(grey->GetAlphaPlane(), image.GetAlphaPlane(), std::size_t(width) * height);
    int x, y;
    image.GetOffset(x, y);
    grey->SetOffset(x, y);
    // Ownership passes to the caller, who must delete the image.
    return grey.release();
}

// The three terms of desaturated_grey for every byte a table gives: the products it would
// form, so that their sum is its sum.
struct WeightedTables {
    // Kept as doubles: rounding the products to float could move a sum across a whole number and
    // change the truncated byte.
    double red[256], green[256], blue[256];
};

void mapped_grey_row(const WeightedTables& w, const BYTE* bgr, BYTE* grey, int width)
{
    // Pixels are stored blue first, so red is bgr[2].
    for (int x = 0; x < width; ++x, bgr += 3)
        grey[x] = static_cast<BYTE>(w.red[bgr[2]] + w.green[bgr[1]] + w.blue[bgr[0]]);
}

} // namespace

VELMORA_VECTOR_CLONES void desaturated_grey_row(const BYTE* bgr, BYTE* grey, int width)
{
    for (int x = 0; x < width; ++x, bgr += 3)
        grey[x] = desaturated_grey(bgr[2], bgr[1], bgr[0]);
}

CDibImage* desaturated_grey_image(const CDibImage& image, bool withAlpha)
{
    return grey_image(image, withAlpha, desaturated_grey_row);
}

CDibImage* desaturated_grey_image_mapped(const CDibImage& image, const Lut& lut)
{
    // Checked before the tables are indexed below.
    if (lut.tables.size() != 3)
        return nullptr;
    WeightedTables w;
    for (int i = 0; i < 256; ++i) {
        // grey_weighted's products, in its order of terms.
        w.red[i] = 0.30 * lut.tables[0][i];
        w.green[i] = 0.59 * lut.tables[1][i];
        w.blue[i] = 0.11 * lut.tables[2][i];
    }
    // Capturing w by reference is sound because grey_image has finished with the function when it
    // returns.
    return grey_image(image, false, [&w](const BYTE* bgr, BYTE* grey, int width) {
        mapped_grey_row(w, bgr, grey, width);
    });
}

CDibImage* value_grey_image(const CDibImage& image)
{
    return grey_image(image, false, value_grey_row);
}

bool spread_grey(const CDibImage& grey, CDibImage& colour)
{
    const int width = grey.GetWidth(), height = grey.GetHeight();
    // Both loops run on the grey image's size, so a smaller colour image would be written past its
    // end.
    if (grey.GetBitCount() != 8 || colour.GetBitCount() != 24 || colour.GetWidth() != width ||
        colour.GetHeight() != height)
        return false;
    LockedBits from(grey);
    LockedBits to(colour);
    if (!from || !to)
        return false;
    for (int y = 0; y < height; ++y)
        spread_grey_row(from.Row(y), to.Row(y), width);
    return true;
}
