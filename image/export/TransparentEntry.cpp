/*
 * Deals with pixels below an alpha threshold in two ways: one overwrites them in place with
 * neighbouring visible values, the other builds a new palette DIB whose entry 0 is theirs alone.
 * Both read alpha as one byte per pixel without row padding, through a pointer that advances with
 * x, so their loops must visit the pixels row by row and skip none. The new DIB is made by
 * collecting the indexes that visible pixels use, numbering them from 1, choosing a depth, and
 * copying the pixels through the old-to-new table.
 */
#include "image/export/TransparentEntry.h"

#include <array>
#include <climits>
#include <vector>

#include "image/dib.h"
#include "image/export/ConvertDibDepth.h"

namespace {

constexpr int kMaxEntries = 256;

bool is_plain(HGLOBAL dib, BITMAPINFOHEADER& header)
{
    return dib_handle_validate(dib) && dib_get_info_header(dib, &header) &&
           header.biCompression == BI_RGB;
}

// An index past the colour table gives black instead of reading pixel data as a colour. The table
// is taken to start right after the header, which holds because callers let only BI_RGB through,
// so no colour masks lie between.
PALETTEENTRY entry_of(const BYTE* dib, DWORD index)
{
    if (index >= dib_info_color_count(dib))
        return {};
    const auto* table = reinterpret_cast<const RGBQUAD*>(
        dib + reinterpret_cast<const BITMAPINFOHEADER*>(dib)->biSize);
    return {table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue, 0};
}

int distance(const PALETTEENTRY& a, const PALETTEENTRY& b)
{
    const int red = a.peRed - b.peRed;
    const int green = a.peGreen - b.peGreen;
    const int blue = a.peBlue - b.peBlue;
    return red * red + green * green + blue * blue;
}

// The entries that pixels which show use, in index order.
std::vector<int> entries_in_use(BYTE* dib, const BYTE* alpha, int threshold)
{
    const LONG width = dib_width(dib);
    const LONG height = dib_height(dib);
    const int bits = dib_info_bit_count(dib);
    std::array<bool, kMaxEntries> used{};
    for (LONG y = 0; y < height; ++y) {
        const BYTE* row = dib_pixel_ptr(dib, 0, int(y));
        for (LONG x = 0; x < width; ++x, ++alpha) {
            DWORD index = 0;
            if (*alpha >= threshold && dib_row_get_pixel(int(x), &index, row, bits))
                used[index & 0xFF] = true;
        }
    }
    std::vector<int> entries;
    for (int i = 0; i < kMaxEntries; ++i)
        if (used[i])
            entries.push_back(i);
    return entries;
}

// Positions in `kept` of the two entries nearest to each other (the first pair of equals).
std::pair<std::size_t, std::size_t> nearest_pair(const BYTE* dib, const std::vector<int>& kept)
{
    // The starting pair is valid only for two or more entries; the caller comes here with 256.
    std::pair<std::size_t, std::size_t> best{0, 1};
    int bestDistance = INT_MAX;
    for (std::size_t i = 0; i < kept.size(); ++i)
        for (std::size_t j = i + 1; j < kept.size(); ++j) {
            const int d = distance(entry_of(dib, DWORD(kept[i])), entry_of(dib, DWORD(kept[j])));
            if (d < bestDistance) {
                best = {i, j};
                bestDistance = d;
            }
        }
    return best;
}

// Keeps the source depth while the entries fit. A 1-bit image showing both its colours needs 3
// entries with the transparent one, over 1 << 1 = 2, so it becomes 4-bit; 17 entries from a 4-bit
// image give 8.
WORD depth_for(std::size_t entries, WORD bits)
{
    if (entries <= (std::size_t(1) << bits))
        return bits;
    return entries <= 16 ? 4 : 8;
}

} // namespace

void CoverTransparentPixels(HGLOBAL dib, const BYTE* alpha, int threshold)
{
    BITMAPINFOHEADER header;
    if (!alpha || !is_plain(dib, header))
        return;
    GlobalLockGuard lock(dib);
    BYTE* bytes = lock.get();
    const LONG width = header.biWidth;
    const LONG height = header.biHeight;
    const int bits = header.biBitCount;
    const std::size_t pixels = std::size_t(width) * std::size_t(height);
    std::size_t first = 0;
    while (first < pixels && alpha[first] < threshold)
        ++first;
    if (first == pixels)
        return;
    DWORD shown = 0;
    // The alpha offset is turned back into coordinates: offset 7 in a width of 5 is x 2, y 1.
    // Loading this value first gives the leading transparent pixels something to take.
    dib_get_pixel(int(first % std::size_t(width)), int(first / std::size_t(width)), &shown, bytes);
    for (LONG y = 0; y < height; ++y) {
        BYTE* row = dib_pixel_ptr(bytes, 0, int(y));
        // The value carries over row ends. With t for transparent, t t 5 t 7 t becomes 5 5 5 5 7
        // 7.
        for (LONG x = 0; x < width; ++x, ++alpha) {
            if (*alpha < threshold)
                dib_row_set_pixel(int(x), shown, row, bits);
            else
                dib_row_get_pixel(int(x), &shown, row, bits);
        }
    }
}

HGLOBAL ReserveTransparentEntry(HGLOBAL dib, const BYTE* alpha, int threshold, COLORREF colour)
{
    BITMAPINFOHEADER header;
    if (!alpha || !is_plain(dib, header) || header.biBitCount > 8)
        return nullptr;
    GlobalLockGuard lock(dib);
    BYTE* source = lock.get();
    std::vector<int> kept = entries_in_use(source, alpha, threshold);

    // Old index to new: 0 stays the transparent entry's.
    std::array<BYTE, kMaxEntries> newIndex{};
    int merged = -1;
    int mergedInto = -1;
    // With all 256 indexes in use the transparent entry would be the 257th. Dropping one leaves
    // 255 + 1, so the new indexes still fit a byte.
    if (kept.size() == kMaxEntries) {
        const auto [keep, drop] = nearest_pair(source, kept);
        // Both old indexes are read before the erase, which shifts the positions behind the
        // dropped one.
        mergedInto = kept[keep];
        merged = kept[drop];
        kept.erase(kept.begin() + std::ptrdiff_t(drop));
    }
    std::vector<PALETTEENTRY> entries{
        PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0}};
    for (int old : kept) {
        // The size before the push is the index the entry is about to get: kept indexes 3 and 7
        // become 1 and 2.
        newIndex[std::size_t(old)] = BYTE(entries.size());
        entries.push_back(entry_of(source, DWORD(old)));
    }
    // Must follow the loop, which gives the surviving entry its new index.
    if (merged >= 0)
        newIndex[std::size_t(merged)] = newIndex[std::size_t(mergedInto)];

    const WORD bits = depth_for(entries.size(), header.biBitCount);
    HGLOBAL result = NewIndexedDib(header.biWidth, header.biHeight, bits, entries.data(),
                                   UINT(entries.size()));
    if (!result)
        return nullptr;
    GlobalLockGuard out(result);
    for (LONG y = 0; y < header.biHeight; ++y) {
        const BYTE* in = dib_pixel_ptr(source, 0, int(y));
        BYTE* row = dib_pixel_ptr(out.get(), 0, int(y));
        for (LONG x = 0; x < header.biWidth; ++x, ++alpha) {
            // Stays 0, the transparent entry, unless the pixel shows.
            DWORD index = 0;
            if (*alpha >= threshold) {
                dib_row_get_pixel(int(x), &index, in, header.biBitCount);
                index = newIndex[index & 0xFF];
            }
            dib_row_set_pixel(int(x), index, row, bits);
        }
    }
    return result;
}
