// The filtered two-pass resize: columns first into an intermediate DIB of the source's
// height, then rows. Each destination column (row) has a list of source indices and weights
// built once, so the inner loops only multiply and add.

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "image/dib.h"
#include "image/dib_palette.h"
#include "image/dib_resize.h"
#include "image/image_limits.h"
#include "image/palette.h"
#include "platform/gdi_palette.h"
#include "platform/status.h"

namespace {

struct Contribution {
    int index;
    double weight;
};

// Contribution lists of one pass: list i is entries[first[i] .. first[i + 1]).
struct ContributionLists {
    std::vector<int> first;
    std::vector<Contribution> entries;
};

// Index j mirrored into 0 .. size - 1. A support wider than the image mirrors past the far
// edge; clamping keeps such indices inside.
int Mirror(int j, int size)
{
    if (j < 0)
        j = -j;
    else if (j >= size)
        j = 2 * size - 1 - j;
    return std::clamp(j, 0, size - 1);
}

ContributionLists BuildLists(int sourceSize, int destSize, ResizeKernel kernel, double support)
{
    const double scale = static_cast<double>(destSize) / sourceSize;
    const double width = scale < 1.0 ? support / scale : support;
    ContributionLists lists;
    lists.first.reserve(destSize + 1);
    for (int i = 0; i < destSize; ++i) {
        lists.first.push_back(static_cast<int>(lists.entries.size()));
        const double centre = i / scale;
        const int left = static_cast<int>(std::ceil(centre - width));
        const int right = static_cast<int>(std::floor(centre + width));
        for (int j = left; j <= right; ++j) {
            const double weight =
                scale < 1.0 ? kernel((centre - j) * scale) * scale : kernel(centre - j);
            lists.entries.push_back({Mirror(j, sourceSize), weight});
        }
    }
    lists.first.push_back(static_cast<int>(lists.entries.size()));
    return lists;
}

BYTE ClampTruncate(double sum)
{
    return static_cast<BYTE>(std::clamp(sum, 0.0, 255.0));
}

// Reads and writes the pixels of one depth as blue, green, red triples; palette depths go
// through the source's colours and their nearest entry.
class RowCodec {
public:
    RowCodec(int bitCount, const LOGPALETTE* colors, HPALETTE palette)
        : m_bitCount(bitCount), m_colors(colors), m_palette(palette)
    {
    }

    void Read(const BYTE* row, int width, BYTE* bgr) const
    {
        if (m_bitCount >= 24) {
            const int step = m_bitCount / 8;
            for (int x = 0; x < width; ++x, row += step, bgr += 3) {
                bgr[0] = row[0];
                bgr[1] = row[1];
                bgr[2] = row[2];
            }
            return;
        }
        for (int x = 0; x < width; ++x, bgr += 3) {
            DWORD index = 0;
            dib_row_get_pixel(x, &index, row, m_bitCount);
            const PALETTEENTRY& e = m_colors->palPalEntry[std::min<DWORD>(index, 255)];
            bgr[0] = e.peBlue;
            bgr[1] = e.peGreen;
            bgr[2] = e.peRed;
        }
    }

    void Write(const double* sums, int width, BYTE* row) const
    {
        if (m_bitCount >= 24) {
            const int step = m_bitCount / 8;
            for (int x = 0; x < width; ++x, row += step, sums += 3) {
                row[0] = ClampTruncate(sums[0]);
                row[1] = ClampTruncate(sums[1]);
                row[2] = ClampTruncate(sums[2]);
            }
            return;
        }
        for (int x = 0; x < width; ++x, sums += 3) {
            const COLORREF color =
                RGB(ClampTruncate(sums[2]), ClampTruncate(sums[1]), ClampTruncate(sums[0]));
            dib_row_set_pixel(x, GetNearestPaletteIndex(m_palette, color), row, m_bitCount);
        }
    }

private:
    int m_bitCount;
    const LOGPALETTE* m_colors;
    HPALETTE m_palette;
};

// Pass one: every row of `source` resampled across into `dest`, which has the same rows.
void ResampleColumns(const BYTE* sourceBits, LONG sourceStride, int sourceWidth, int rows,
                     const ContributionLists& lists, BYTE* destBits, LONG destStride,
                     int destWidth, const RowCodec& codec)
{
    std::vector<BYTE> colors(std::size_t(sourceWidth) * 3);
    std::vector<double> sums(std::size_t(destWidth) * 3);
    for (int row = 0; row < rows; ++row) {
        codec.Read(sourceBits + std::size_t(sourceStride) * row, sourceWidth, colors.data());
        for (int x = 0; x < destWidth; ++x) {
            double b = 0, g = 0, r = 0;
            for (int k = lists.first[x]; k < lists.first[x + 1]; ++k) {
                const Contribution& c = lists.entries[k];
                const BYTE* p = &colors[std::size_t(c.index) * 3];
                b += c.weight * p[0];
                g += c.weight * p[1];
                r += c.weight * p[2];
            }
            sums[3 * x] = b;
            sums[3 * x + 1] = g;
            sums[3 * x + 2] = r;
        }
        codec.Write(sums.data(), destWidth, destBits + std::size_t(destStride) * row);
    }
}

// Pass two: every destination row a weighted sum of whole intermediate rows. Each pixel adds
// its list's entries in list order, as a per-pixel loop would.
void ResampleRows(const BYTE* sourceBits, LONG stride, int width, const ContributionLists& lists,
                  BYTE* destBits, int destRows, const RowCodec& codec)
{
    const std::size_t count = std::size_t(width) * 3;
    std::vector<BYTE> colors(count);
    std::vector<double> sums(count);
    for (int row = 0; row < destRows; ++row) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int k = lists.first[row]; k < lists.first[row + 1]; ++k) {
            const Contribution& c = lists.entries[k];
            codec.Read(sourceBits + std::size_t(stride) * c.index, width, colors.data());
            for (std::size_t i = 0; i < count; ++i)
                sums[i] += c.weight * colors[i];
        }
        codec.Write(sums.data(), width, destBits + std::size_t(stride) * row);
    }
}

} // namespace

HGLOBAL dib_resample(HGLOBAL dib, ResizeKernel kernel, double support, int width, int height)
{
    if (!ImageAreaWithinLimit(width, height))
        return nullptr;
    GlobalLockGuard source(dib);
    if (!source || !dib_validate(source.get(), GlobalSize(dib)))
        return nullptr;
    BYTE* src = source.get();
    const int bitCount = dib_info_bit_count(src);
    if (bitCount == 16) // 16-bit pixels are not colour triples
        return nullptr;
    const int sourceWidth = dib_width(src);
    const int sourceHeight = dib_height(src);

    PaletteBlock colors;
    CPalette palette;
    if (bitCount <= 8) {
        dib_get_color_table(src, colors.get());
        palette.CreatePalette(colors.get());
    }
    const RowCodec codec(bitCount, colors.get(), palette.GetSafeHandle());

    HGLOBAL intermediate = dib_create_plain(width, sourceHeight, bitCount);
    if (!intermediate)
        return nullptr;
    HGLOBAL result = nullptr;
    try {
        GlobalLockGuard middle(intermediate);
        dib_copy_color_table(src, middle.get());
        ResampleColumns(dib_info_bits(src), dib_stride(sourceWidth, bitCount), sourceWidth,
                        sourceHeight, BuildLists(sourceWidth, width, kernel, support),
                        dib_bits(middle.get()), dib_stride(width, bitCount), width, codec);

        const ContributionLists rows = BuildLists(sourceHeight, height, kernel, support);
        result = dib_create_plain(width, height, bitCount);
        GlobalLockGuard dest(result);
        if (dest) {
            dib_copy_color_table(middle.get(), dest.get());
            ResampleRows(dib_bits(middle.get()), dib_stride(width, bitCount), width, rows,
                         dib_bits(dest.get()), height, codec);
        }
    } catch (const std::bad_alloc&) {
        if (result)
            result = GlobalFree(result);
    }
    GlobalFree(intermediate);
    return result;
}

HGLOBAL dib_resize_filtered(HGLOBAL dib, int width, int height, BOOL triangle)
{
    BeginWaitCursor();
    HGLOBAL result = triangle ? dib_resample(dib, filter_triangle, 1.0, width, height)
                              : dib_resample(dib, filter_lanczos3, 3.0, width, height);
    EndWaitCursor();
    return result;
}
