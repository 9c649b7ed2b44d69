// Bitmap smoothing, coverage to colour, and smoothing at double size.

#include "image/bitmap_smoothing.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "image/dib_bits_scope.h"

namespace {

// Status and type are tested before the format because the pixel pointer and stride used elsewhere
// mean something only for an image surface in good state.
bool is_rgb24(cairo_surface_t* surface)
{
    return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
}

// The stride is in bytes, so the row offset is added to the byte pointer before the cast; widening
// y first keeps the product out of int range trouble on large surfaces.
std::uint32_t* surface_row(cairo_surface_t* surface, int y)
{
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                            std::size_t(y) * cairo_image_surface_get_stride(surface));
}

// A mask of rows of width - 1 bytes, read at any column of the surface.
class RowMask {
public:
    RowMask(const BYTE* mask, int width) : m_mask(mask), m_rowBytes(width - 1) {}
    // The x test comes before the lookup because the last column has no byte of its own. At width
    // 5 a row has 4 bytes, and reading x = 4 in row 0 would return the first byte of row 1.
    // Negative x is not tested, so callers must stay inside the surface.
    bool Counts(int x, int y) const
    {
        return !m_mask || (x < m_rowBytes && m_mask[std::size_t(y) * m_rowBytes + x] != 0);
    }

private:
    // Null means that every pixel counts, the last column included.
    const BYTE* m_mask;
    int m_rowBytes;
};

// The three colour bytes of a pixel in 16-bit lanes, so that sums of up to 257 pixels add
// lane by lane.
std::uint64_t spread_channels(std::uint32_t p)
{
    return (p & 0xFF) | std::uint64_t(p >> 8 & 0xFF) << 16 | std::uint64_t(p >> 16 & 0xFF) << 32;
}

// The mean plus a half, truncated, of n pixels whose channel sums are given.
std::uint32_t rounded_mean(unsigned blue, unsigned green, unsigned red, unsigned n)
{
    // Doubling both sides does the rounding in integers: a sum of 14 over 9 pixels gives (28 + 9)
    // / 18 = 2, a sum of 13 gives 35 / 18 = 1. n must not be 0.
    return (2 * red + n) / (2 * n) << 16 | (2 * green + n) / (2 * n) << 8 | (2 * blue + n) / (2 * n);
}

// Every pixel of the middle row but the first and last becomes the mean of all nine.
void smooth_row_unmasked(const std::uint32_t* const rows[3], std::uint32_t* out, int width,
                         std::vector<std::uint64_t>& columnSums)
{
    // Each column is summed once and then shared by up to three neighbouring windows. A lane holds
    // at most 9 x 255 = 2295 after the second addition, so nothing carries into the next colour.
    for (int x = 0; x < width; ++x)
        columnSums[x] = spread_channels(rows[0][x]) + spread_channels(rows[1][x]) +
                        spread_channels(rows[2][x]);
    for (int x = 1; x < width - 1; ++x) {
        const std::uint64_t sum = columnSums[x - 1] + columnSums[x] + columnSums[x + 1];
        // The top byte is no colour in this format and is carried over as it was.
        out[x] = (out[x] & 0xFF000000u) |
                 rounded_mean(sum & 0xFFFF, sum >> 16 & 0xFFFF, sum >> 32 & 0xFFFF, 9);
    }
}

// Lets a unique_ptr release the surface on every return path.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

} // namespace

BOOL SmoothBitmapMasked(cairo_surface_t* bitmap, BYTE* mask)
{
    if (!is_rgb24(bitmap))
        return FALSE;
    cairo_surface_flush(bitmap);
    const int width = cairo_image_surface_get_width(bitmap);
    const int height = cairo_image_surface_get_height(bitmap);
    // Below three rows or columns there are no inner pixels, so the surface is left alone and the
    // call still succeeds.
    if (width < 3 || height < 3)
        return TRUE;
    // The decisions and sums use the values from before the pass: the rows above and the
    // row itself are kept aside before they are written, as is the mask.
    std::vector<std::uint32_t> above(surface_row(bitmap, 0), surface_row(bitmap, 0) + width);
    std::vector<std::uint32_t> current(width);
    const std::size_t maskBytes = std::size_t(width - 1) * height;
    // Counts reads this copy while the loop writes to the caller's mask. Without it, a 255 just
    // set for one pixel would make that pixel count for its right and lower neighbours, and the
    // mask would spread across the bitmap in a single pass.
    std::vector<BYTE> maskBefore(mask ? mask : nullptr, mask ? mask + maskBytes : nullptr);
    const RowMask counts(mask ? maskBefore.data() : nullptr, width);
    std::vector<std::uint64_t> columnSums(mask ? 0 : width);
    for (int y = 1; y < height - 1; ++y) {
        std::uint32_t* row = surface_row(bitmap, y);
        std::memcpy(current.data(), row, width * sizeof(std::uint32_t));
        // The row below can be read straight from the surface because the pass has not reached it
        // yet.
        const std::uint32_t* const rows[3] = {above.data(), current.data(),
                                              surface_row(bitmap, y + 1)};
        if (!mask) {
            smooth_row_unmasked(rows, row, width, columnSums);
            above.swap(current);
            continue;
        }
        for (int x = 1; x < width - 1; ++x) {
            unsigned sums[3] = {};
            unsigned n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!counts.Counts(x + dx, y + dy))
                        continue;
                    const std::uint32_t p = rows[dy + 1][x + dx];
                    sums[0] += p & 0xFF;
                    sums[1] += p >> 8 & 0xFF;
                    sums[2] += p >> 16 & 0xFF;
                    ++n;
                }
            // Nothing counted: colour and mask value both stay, and the division by n is avoided.
            if (n == 0)
                continue;
            row[x] = (row[x] & 0xFF000000u) | rounded_mean(sums[0], sums[1], sums[2], n);
            mask[std::size_t(y) * (width - 1) + x] = 255;
        }
        // The unsmoothed copy of this row becomes the row above for the next y; the buffer swapped
        // out is overwritten by the next memcpy.
        above.swap(current);
    }
    cairo_surface_mark_dirty(bitmap);
    return TRUE;
}

CDibImage* BitmapToImage(cairo_surface_t* coverage, int x, int width, COLORREF colour)
{
    if (!coverage || cairo_surface_status(coverage) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(coverage) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(coverage) != CAIRO_FORMAT_A8 || width <= 0)
        return nullptr;
    cairo_surface_flush(coverage);
    const int sourceWidth = cairo_image_surface_get_width(coverage);
    const int height = cairo_image_surface_get_height(coverage);
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateDIB(width, height, 24))
        return nullptr;
    // Declared after the image, so on an early return the scope ends before the image it refers to
    // is destroyed.
    DibBitsScope bits(*image);
    if (!bits.get())
        return nullptr;
    // Blue, green, red is the order in which the bytes of a 24-bit DIB pixel are stored.
    const int c[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    const BYTE* data = cairo_image_surface_get_data(coverage);
    const int stride = cairo_image_surface_get_stride(coverage);
    for (int y = 0; y < height; ++y) {
        BYTE* out = image->GetPixelPtr(0, y, bits.get());
        for (int i = 0; i < width; ++i, out += 3) {
            // Computed in 64 bits so that an x near the int limit cannot overflow; columns outside
            // the surface get coverage 0 below and so come out white.
            const long long column = static_cast<long long>(x) + i;
            const int a = column >= 0 && column < sourceWidth
                              ? data[std::size_t(y) * stride + std::size_t(column)]
                              : 0;
            // Full coverage gives the colour itself and none gives 255. In between, c = 100 with a
            // = 128 gives 12800 / 255 = 50, plus 127, so 177. The sum never exceeds 255.
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<BYTE>(c[k] * a / 255 + (255 - a));
        }
    }
    return image.release();
}

int AntialiasBitmap(cairo_surface_t* bitmap, BYTE* mask)
{
    if (!is_rgb24(bitmap))
        return 0;
    cairo_surface_flush(bitmap);
    const int width = cairo_image_surface_get_width(bitmap);
    const int height = cairo_image_surface_get_height(bitmap);
    const int largeWidth = 2 * width;
    const int largeHeight = 2 * height;
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> large(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, largeWidth, largeHeight));
    // Cairo reports a failed creation through the status of the returned surface, not through a
    // null pointer.
    if (cairo_surface_status(large.get()) != CAIRO_STATUS_SUCCESS || width < 1 || height < 1)
        return 0;
    for (int y = 0; y < largeHeight; ++y) {
        const std::uint32_t* in = surface_row(bitmap, y / 2);
        std::uint32_t* out = surface_row(large.get(), y);
        for (int x = 0; x < largeWidth; ++x)
            out[x] = in[x / 2];
    }
    cairo_surface_mark_dirty(large.get());
    // Both masks have rows of width - 1 bytes; doubled, each byte covers two columns.
    std::vector<BYTE> largeMask;
    if (mask) {
        // Starting from 0 matters for the last byte of each doubled row: the loop stops at column
        // 2 * width - 3, and column 2 * width - 2 belongs to the source column that has no mask
        // byte.
        largeMask.assign(std::size_t(largeWidth - 1) * largeHeight, 0);
        for (int y = 0; y < largeHeight; ++y)
            for (int x = 0; x / 2 < width - 1; ++x)
                largeMask[std::size_t(y) * (largeWidth - 1) + x] =
                    mask[std::size_t(y / 2) * (width - 1) + x / 2];
    }
    SmoothBitmapMasked(large.get(), mask ? largeMask.data() : nullptr);
    cairo_surface_flush(large.get());
    // Halved by pixel centres: each pixel takes the large pixel at (2x + 1, 2y + 1).
    for (int y = 0; y < height; ++y) {
        // Large column 2x + 1 has neighbours that come from source columns x, x and x + 1, and
        // rows behave alike. Unmasked, a pixel thus becomes 4/9 itself, 2/9 its right neighbour,
        // 2/9 the one below and 1/9 the diagonal one. The bottom row and right column land on the
        // large border, which smoothing skips, and keep their colours.
        const std::uint32_t* in = surface_row(large.get(), 2 * y + 1);
        std::uint32_t* out = surface_row(bitmap, y);
        for (int x = 0; x < width; ++x)
            out[x] = in[2 * x + 1];
    }
    cairo_surface_mark_dirty(bitmap);
    if (mask)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width - 1; ++x) {
                // The two samples lie on the diagonal of the pixel's 2 x 2 block. At the top left
                // corner with an empty mask byte, the first is on the border and stays 0 while the
                // second may become 255, which gives 127 and is stored. Means of 64 or less leave
                // the old value.
                const int average = (largeMask[std::size_t(2 * y) * (largeWidth - 1) + 2 * x] +
                                     largeMask[std::size_t(2 * y + 1) * (largeWidth - 1) +
                                               2 * x + 1]) /
                                    2;
                if (average > 64)
                    mask[std::size_t(y) * (width - 1) + x] = static_cast<BYTE>(average);
            }
    return 1;
}
