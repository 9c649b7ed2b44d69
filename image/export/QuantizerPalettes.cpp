/*
 * Makes GDI palettes from a DIB handle by two routes, each filling the caller's LOGPALETTE and
 * returning a new palette that the caller must delete, or null. The histogram route has a full
 * palette built and, for fewer colours, keeps the most used entries. The median-cut route takes
 * 24-bit images only and strips the row padding before handing the pixels over.
 */
#include "image/export/QuantizerPalettes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "image/dib.h"
#include "image/export/HistogramQuantize.h"
#include "image/export/MedianCutQuantize.h"
#include "image/palette.h"

namespace {

// Entry indices of `entries` ordered by the number of pixels using each, most used first.
std::vector<int> RankPaletteByUse(const BYTE* dib, HPALETTE palette, int entries)
{
    std::vector<std::size_t> uses(std::size_t(entries), 0);
    const int width = dib_width(dib);
    const int height = dib_height(dib);
    const bool indexed = dib_color_count(dib) > 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            DWORD value = 0;
            if (!dib_get_pixel(x, y, &value, dib))
                continue;
            const UINT index = indexed ? value : GetNearestPaletteIndex(palette, value);
            if (index < uses.size())
                ++uses[index];
        }
    std::vector<int> order(static_cast<std::size_t>(entries));
    std::iota(order.begin(), order.end(), 0);
    // A stable sort leaves equally used entries in palette order: uses of 5, 9 and 5 give the
    // order 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return uses[a] > uses[b]; });
    return order;
}

} // namespace

namespace {

// The quantiser walks every stored row of a plain DIB: run-length data, or a block too short
// for its rows (a damaged record or clipboard block), must not reach it.
bool holds_every_row(BYTE* dib, std::size_t blockSize)
{
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    if (header->biCompression == BI_RLE8 || header->biCompression == BI_RLE4)
        return false;
    const std::size_t stride = std::size_t(dib_stride(header->biWidth, header->biBitCount));
    // A negative height marks a DIB stored from the top down; only the number of rows matters
    // here.
    const std::size_t rows = std::size_t(std::abs(header->biHeight));
    const std::size_t offset = std::size_t(dib_bits(dib) - dib);
    // Testing the offset first keeps the subtraction from wrapping, and dividing avoids a product
    // of rows and stride that could overflow. A block of 1000 bytes with bits at 40 and a stride
    // of 100 has room for 9 rows.
    return stride != 0 && offset <= blockSize && rows <= (blockSize - offset) / stride;
}

} // namespace

HPALETTE BuildHistogramPalette(HGLOBAL dib, LOGPALETTE* out, int colours, int option)
{
    if (!out || !dib_handle_validate(dib))
        return nullptr;
    GlobalLockGuard lock(dib);
    // The quantiser reads an info header; core headers have no colours-used field.
    if (!lock || reinterpret_cast<const BITMAPINFOHEADER*>(lock.get())->biSize < 40)
        return nullptr;
    if (!holds_every_row(lock.get(), GlobalSize(dib)))
        return nullptr;
    std::vector<BYTE> inverseMap(kInverseMapSize);
    // Asks for 256 colours even when fewer are wanted; the reduction happens below, by use.
    HPALETTE full = HistogramQuantize(reinterpret_cast<const BITMAPINFOHEADER*>(lock.get()),
                                      inverseMap.data(), out, 256, option);
    if (!full || colours >= 256)
        return full;
    const int available = out->palNumEntries;
    const std::vector<int> order = RankPaletteByUse(lock.get(), full, available);
    // A copy is needed because the entries are reordered within out: with the order 2, 0 the first
    // write would destroy entry 0 before it is read.
    std::vector<PALETTEENTRY> entries(out->palPalEntry, out->palPalEntry + available);
    // The palette may hold fewer entries than were asked for. Entries placed by `option` get no
    // preference in the selection.
    const int kept = std::clamp(colours, 0, available);
    for (int i = 0; i < kept; ++i)
        out->palPalEntry[i] = entries[std::size_t(order[std::size_t(i)])];
    out->palNumEntries = WORD(kept);
    // Only the reduced palette is returned, so the full one has to be freed here.
    DeleteObject(full);
    return CreatePalette(out);
}

HPALETTE BuildMedianCutPalette(HGLOBAL dib, LOGPALETTE* out, int colours)
{
    if (!out || !dib_handle_validate(dib) || dib_handle_bit_count(dib) != 24)
        return nullptr;
    GlobalLockGuard lock(dib);
    if (!lock)
        return nullptr;
    const std::size_t width = std::size_t(dib_width(lock.get()));
    const std::size_t height = std::size_t(dib_height(lock.get()));
    const std::size_t stride = std::size_t(dib_stride(LONG(width), 24));
    const BYTE* rows = dib_bits(lock.get());
    std::vector<BYTE> pixels(width * height * 3);
    // Drops the padding to 4 bytes: a row 5 pixels wide has 15 bytes of colour in a stride of 16.
    // Rows stay in stored order, which has no effect on the counts.
    for (std::size_t row = 0; row < height; ++row)
        std::memcpy(pixels.data() + row * width * 3, rows + row * stride, width * 3);
    BYTE blue[256] = {};
    BYTE green[256] = {};
    BYTE red[256] = {};
    colours = std::clamp(colours, 1, 256);
    // Blue comes first because 24-bit DIB pixels are stored as blue, green, red. Null indices skip
    // the dithering.
    if (MedianCutQuantize(pixels.data(), width, height, nullptr, blue, green, red, colours))
        return nullptr;
    out->palVersion = kPaletteVersion;
    // The palette has the requested size even when fewer colours were found; the remaining entries
    // are black from the zeroed arrays.
    out->palNumEntries = WORD(colours);
    for (int i = 0; i < colours; ++i)
        out->palPalEntry[i] = {red[i], green[i], blue[i], 0};
    return CreatePalette(out);
}
