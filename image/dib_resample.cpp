// The filtered two-pass resize: columns first, then rows. Each destination column (row) has
// a list of source indices and weights built once, so the inner loops only multiply and add.
// Rows of the first pass are made as the second pass reaches them and kept only while it
// needs them, not as a whole intermediate image.

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "image/dib.h"
#include "image/dib_palette.h"
#include "image/dib_resample_lists.h"
#include "image/dib_resize.h"
#include "image/image_limits.h"
#include "image/palette.h"
#include "platform/gdi_palette.h"
#include "platform/parallel_for.h"
#include "platform/status.h"
#include "platform/vector_clones.h"

namespace {

using Contribution = ResampleContribution;
using ContributionLists = ResampleLists;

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

// A row of blue, green, red values as doubles, so that each is converted once however many
// sums it enters.
void ReadAsDoubles(const RowCodec& codec, const BYTE* row, int width, std::vector<BYTE>& colors,
                   double* out)
{
    codec.Read(row, width, colors.data());
    for (std::size_t i = 0; i < std::size_t(width) * 3; ++i)
        out[i] = colors[i];
}

// Pass one, a row at a time as pass two asks for it: source row i resampled across into a row
// of the destination's width and depth (so truncated, or mapped to the palette), then read
// back as doubles. Slot i % count keeps row i while the window of rows that destination rows
// sum passes over it; a list never spans more rows than there are slots, so its own rows
// never push each other out, and a row made again comes out the same.
class IntermediateRows {
public:
    IntermediateRows(const RowCodec& codec, const BYTE* sourceBits, LONG sourceStride,
                     int sourceWidth, const ContributionLists& columns, int width, int bitCount,
                     int slots)
        : m_codec(codec), m_sourceBits(sourceBits), m_sourceStride(sourceStride),
          m_sourceWidth(sourceWidth), m_columns(columns), m_width(width),
          m_sourceColors(std::size_t(sourceWidth) * 3), m_sourceValues(m_sourceColors.size()),
          m_sums(std::size_t(width) * 3), m_row(std::size_t(dib_stride(width, bitCount))),
          m_colors(m_sums.size()), m_rows(std::size_t(slots)), m_index(std::size_t(slots), -1)
    {
        for (auto& row : m_rows)
            row.resize(m_sums.size());
    }

    const double* Row(int index)
    {
        const std::size_t slot = std::size_t(index) % m_rows.size();
        if (m_index[slot] != index) {
            Make(index, m_rows[slot].data());
            m_index[slot] = index;
        }
        return m_rows[slot].data();
    }

private:
    void Make(int index, double* out)
    {
        ReadAsDoubles(m_codec, m_sourceBits + std::size_t(m_sourceStride) * index, m_sourceWidth,
                      m_sourceColors, m_sourceValues.data());
        for (int x = 0; x < m_width; ++x) {
            double b = 0, g = 0, r = 0;
            for (int k = m_columns.first[x]; k < m_columns.first[x + 1]; ++k) {
                const Contribution& c = m_columns.entries[k];
                const double* p = &m_sourceValues[std::size_t(c.index) * 3];
                b += c.weight * p[0];
                g += c.weight * p[1];
                r += c.weight * p[2];
            }
            m_sums[3 * x] = b;
            m_sums[3 * x + 1] = g;
            m_sums[3 * x + 2] = r;
        }
        m_codec.Write(m_sums.data(), m_width, m_row.data());
        ReadAsDoubles(m_codec, m_row.data(), m_width, m_colors, out);
    }

    const RowCodec& m_codec;
    const BYTE* m_sourceBits;
    LONG m_sourceStride;
    int m_sourceWidth;
    const ContributionLists& m_columns;
    int m_width;
    std::vector<BYTE> m_sourceColors;
    std::vector<double> m_sourceValues;
    std::vector<double> m_sums;
    std::vector<BYTE> m_row;
    std::vector<BYTE> m_colors;
    std::vector<std::vector<double>> m_rows;
    std::vector<int> m_index;
};

// sums[i] += weight x values[i] along a row.
VELMORA_VECTOR_CLONES void add_weighted(double* sums, const double* values, double weight,
                                        std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        sums[i] += weight * values[i];
}

int LongestList(const ContributionLists& lists)
{
    int longest = 1;
    for (std::size_t i = 0; i + 1 < lists.first.size(); ++i)
        longest = std::max(longest, lists.first[i + 1] - lists.first[i]);
    return longest;
}

// Pass two: every destination row a weighted sum of whole intermediate rows. Each pixel adds
// its list's entries in list order, as a per-pixel loop would. Bands of rows go to the cores,
// each thread with rows of pass one of its own (a row two bands need is made twice, the
// same both times).
void ResampleRows(std::vector<IntermediateRows>& across, const ContributionLists& lists,
                  BYTE* destBits, LONG stride, int width, int destRows, const RowCodec& codec)
{
    constexpr int kBandRows = 128;
    const std::size_t count = std::size_t(width) * 3;
    std::vector<std::vector<double>> sums(across.size(), std::vector<double>(count));
    ParallelFor(destRows, kBandRows, [&](int begin, int end, int slot) {
        std::vector<double>& sum = sums[slot];
        for (int row = begin; row < end; ++row) {
            std::fill(sum.begin(), sum.end(), 0.0);
            for (int k = lists.first[row]; k < lists.first[row + 1]; ++k) {
                const Contribution& c = lists.entries[k];
                add_weighted(sum.data(), across[slot].Row(c.index), c.weight, count);
            }
            codec.Write(sum.data(), width, destBits + std::size_t(stride) * row);
        }
    });
}

// A pass's lists with the sizes and kernel they were built for. Resampling between the same
// sizes again (another frame, another layer, a preview redrawn) reuses them rather than
// evaluating the kernel for every entry once more.
class KeptLists {
public:
    const ContributionLists& For(int sourceSize, int destSize, ResizeKernel kernel,
                                 double support)
    {
        if (sourceSize != m_sourceSize || destSize != m_destSize || kernel != m_kernel ||
            support != m_support) {
            m_sourceSize = -1; // stale until built, should building throw
            BuildResampleLists(sourceSize, destSize, kernel, support, m_lists);
            m_sourceSize = sourceSize;
            m_destSize = destSize;
            m_kernel = kernel;
            m_support = support;
        }
        return m_lists;
    }

private:
    ContributionLists m_lists;
    int m_sourceSize = -1;
    int m_destSize = -1;
    ResizeKernel m_kernel = nullptr;
    double m_support = 0;
};

} // namespace

void BuildResampleLists(int sourceSize, int destSize, ResizeKernel kernel, double support,
                        ResampleLists& lists)
{
    const double scale = static_cast<double>(destSize) / sourceSize;
    const double width = scale < 1.0 ? support / scale : support;
    lists.first.clear();
    lists.entries.clear();
    lists.first.reserve(destSize + 1);
    lists.entries.reserve(std::size_t(destSize) * std::size_t(2 * std::ceil(width) + 1));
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
}

HGLOBAL dib_resample(HGLOBAL dib, ResizeKernel kernel, double support, int width, int height)
{
    if (!ImageAreaWithinLimit(width, height) || !(support > 0 && support <= kWidestSupport))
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

    HGLOBAL result = nullptr;
    try {
        // Kept by the thread between calls, like the colour passes' scratch: fresh memory
        // costs a page fault every few thousand entries.
        thread_local KeptLists keptColumns, keptRows;
        const ContributionLists& columns = keptColumns.For(sourceWidth, width, kernel, support);
        const ContributionLists& rows = keptRows.For(sourceHeight, height, kernel, support);
        // Both passes set every byte of a 24-bit pixel; other depths may rely on zeroes.
        result = bitCount == 24 ? dib_create_unset(width, height, bitCount)
                                : dib_create_plain(width, height, bitCount);
        GlobalLockGuard dest(result);
        if (dest) {
            dib_copy_color_table(src, dest.get());
            const LONG sourceStride = dib_stride(sourceWidth, bitCount);
            const LONG destStride = dib_stride(width, bitCount);
            if (!ResampleColourPasses(dib_info_bits(src), sourceStride, sourceHeight, bitCount,
                                      columns, rows, dib_bits(dest.get()), destStride, width,
                                      height)) {
                std::vector<IntermediateRows> across;
                across.reserve(std::size_t(ParallelWorkerCount()));
                for (int slot = 0; slot < ParallelWorkerCount(); ++slot)
                    across.emplace_back(codec, dib_info_bits(src), sourceStride, sourceWidth,
                                        columns, width, bitCount, LongestList(rows));
                ResampleRows(across, rows, dib_bits(dest.get()), destStride, width, height, codec);
            }
        }
    } catch (const std::bad_alloc&) {
        if (result)
            result = GlobalFree(result);
    } catch (const std::length_error&) {
        if (result)
            result = GlobalFree(result);
    }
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
