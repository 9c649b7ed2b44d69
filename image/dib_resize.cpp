/*
 * Scales a packed DIB by copying pixels unmixed, passes filtered requests on to the resampler, and
 * works out target sizes. The scaler first turns each axis into a table of source positions, then
 * fills the destination row by row, looking up the source row in one table and its pixels in the
 * other. The size calculation stands apart: it reads no image and only fills in a SIZE.
 */
#include "image/dib_resize.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "image/dib.h"
#include "image/dib_palette.h"
#include "image/image_limits.h"

namespace {

// For each of n destination positions, the source position it copies. Shrinking steps with
// the integer error terms e = 2s - n; enlarging (where those terms run out of source before
// the last positions) takes the source pixel under each destination pixel's centre.
std::vector<int> NearestSourceIndices(int s, int n)
{
    std::vector<int> indices(n);
    if (n <= s) {
        int source = 0;
        long long e = 2LL * s - n;
        for (int i = 0; i < n; ++i) {
            indices[i] = source;
            // Position i comes out as i * s / n rounded, halves up: 5 to 3 gives 0, 2, 3. Because
            // s is at least n here, the last index stays below s.
            while (e >= 0) {
                ++source;
                e -= 2LL * n;
            }
            e += 2LL * s;
        }
    } else {
        // The centre (i + 0.5) * s / n with both sides doubled, so it stays in integers: 2 to 4
        // gives 0, 0, 1, 1.
        for (int i = 0; i < n; ++i)
            indices[i] = static_cast<int>((2LL * i + 1) * s / (2LL * n));
    }
    return indices;
}

void CopyRowNearest(const BYTE* source, BYTE* dest, const std::vector<int>& columns, int bitCount)
{
    const int width = static_cast<int>(columns.size());
    if (bitCount == 24) {
        for (int x = 0; x < width; ++x)
            std::memcpy(dest + 3 * x, source + 3 * columns[x], 3);
    } else if (bitCount == 8) {
        for (int x = 0; x < width; ++x)
            dest[x] = source[columns[x]];
    } else {
        // Pixels narrower than a byte share it with neighbours, so they go through the accessors.
        // One that cannot be read leaves the destination pixel as it was.
        for (int x = 0; x < width; ++x) {
            DWORD value = 0;
            if (dib_row_get_pixel(columns[x], &value, source, bitCount))
                dib_row_set_pixel(x, value, dest, bitCount);
        }
    }
}

} // namespace

HGLOBAL dib_scale_nearest(HGLOBAL dib, int width, int height)
{
    if (!ImageAreaWithinLimit(width, height))
        return nullptr;
    GlobalLockGuard source(dib);
    // The header is checked against the block's real size before its fields are used to address
    // pixels.
    if (!source || !dib_validate(source.get(), GlobalSize(dib)))
        return nullptr;
    const BYTE* src = source.get();
    const int bitCount = dib_info_bit_count(src);
    const int sourceWidth = dib_width(src);
    const int sourceHeight = dib_height(src);

    // Whole-byte rows are copied over entirely, so their pixels need no clearing first.
    const bool wholeBytes = bitCount == 8 || bitCount == 24;
    HGLOBAL result = wholeBytes ? dib_create_unset(width, height, bitCount)
                                : dib_create_plain(width, height, bitCount);
    GlobalLockGuard dest(result);
    if (!dest)
        return result;
    // Indices are copied unchanged, so they keep their meaning only with the source's own colour
    // table.
    dib_copy_color_table(src, dest.get());
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24)
        return result; // the pixel functions cannot address other depths: all pixels stay 0

    const std::vector<int> rows = NearestSourceIndices(sourceHeight, height);
    const std::vector<int> columns = NearestSourceIndices(sourceWidth, width);
    const LONG sourceStride = dib_stride(sourceWidth, bitCount);
    const LONG destStride = dib_stride(width, bitCount);
    const BYTE* sourceBits = dib_info_bits(const_cast<BYTE*>(src));
    BYTE* destBits = dib_bits(dest.get());
    for (int row = 0; row < height; ++row)
        CopyRowNearest(sourceBits + std::size_t(sourceStride) * rows[row],
                       destBits + std::size_t(destStride) * row, columns, bitCount);
    return result;
}

HGLOBAL dib_resize(HGLOBAL dib, int width, int height, DWORD flags)
{
    if (!ImageAreaWithinLimit(width, height))
        return nullptr;
    // kResizeTriangle on its own changes nothing: without kResizeFiltered the nearest-neighbour
    // scaler runs.
    if (flags & kResizeFiltered)
        return dib_resize_filtered(dib, width, height, (flags & kResizeTriangle) != 0);
    return dib_scale_nearest(dib, width, height);
}

BOOL dib_scale_size(int width, int height, SIZE* out, double xValue, double yValue,
                    DWORD flags)
{
    double rx = 1.0;
    double ry = 1.0;
    // With 0x10 the height follows from yValue, not from cx: 200 x 100 with both values 50 gives
    // 50 x 25. If both proportion flags are set, 0x100 wins.
    if (flags & 0x100)
        ry = static_cast<double>(height) / width;
    else if (flags & 0x1000)
        rx = static_cast<double>(width) / height;
    double cx, cy;
    if (flags & 0x10) {
        cx = std::floor(rx * xValue);
        cy = std::floor(ry * yValue);
    } else if (flags & 0x1) {
        cx = std::floor(rx * width * xValue);
        cy = std::floor(ry * height * yValue);
    } else {
        return FALSE;
    }
    // A size that is not a number within LONG range is refused.
    constexpr double kLeast = std::numeric_limits<LONG>::min();
    constexpr double kMost = std::numeric_limits<LONG>::max();
    // Written as a negated "within range" because comparisons with NaN are false, so NaN is
    // refused too, as is the infinity from a zero divisor.
    if (!(cx >= kLeast && cx <= kMost && cy >= kLeast && cy <= kMost))
        return FALSE;
    out->cx = static_cast<LONG>(cx);
    out->cy = static_cast<LONG>(cy);
    return TRUE;
}
