/*
 * Converts packed DIBs between 1, 4, 8 and 24 bits per pixel. ConvertDibDepth chooses the route: a
 * plain copy when depth and compression already match, ConvertDibGeneral for compressed or other
 * depths, and otherwise dithering, reduction, expansion or a palette-to-palette mapping. A
 * reduction first settles its target palette, then turns pixels into palette indices by nearest
 * search, by a quantiser's own mapping or by error diffusion. Quantising and diffusion work on
 * 24-bit pixels, so palette images are expanded into a temporary block for them. No state is kept
 * between calls.
 */
#include "image/export/ConvertDibDepth.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/dib.h"
#include "image/export/ErrorDiffusion.h"
#include "image/export/ExactPalette.h"
#include "image/export/HistogramQuantize.h"
#include "image/export/InverseColourMap.h"
#include "image/export/MedianCutQuantize.h"
#include "image/export/QuantizerPalettes.h"
#include "image/make_dib_palette.h"
#include "image/palette.h"
#include "platform/nearest_palette_index.h"

namespace {

// The gate for this file's converters: ConvertDibDepth sends a source or target depth that fails
// it to ConvertDibGeneral, while ReduceRgb24 refuses it.
bool is_plain_depth(WORD bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 24;
}

// The quantisers: their palettes approximate, so an image they need not reduce keeps its
// exact colours instead.
bool is_quantiser(PaletteKind kind)
{
    return kind == kPaletteHistogram || kind == kPaletteMedianCut;
}

// The largest colour table a depth can index. Anything but 1 or 4 bits yields 256, so callers pass
// reduced depths and not 24.
int colours_for_depth(WORD bits)
{
    return bits == 1 ? 2 : bits == 4 ? 16 : 256;
}

// Deletes a palette handle when it goes out of scope.
struct PaletteHandle {
    HPALETTE handle = nullptr;
    ~PaletteHandle()
    {
        if (handle)
            DeleteObject(handle);
    }
};

// Frees a working block when it goes out of scope.
struct WorkingDib {
    HGLOBAL handle = nullptr;
    ~WorkingDib()
    {
        if (handle)
            GlobalFree(handle);
    }
};

// The fixed palette of a target depth: black and white, the system colours, the web-safe
// cube or the halftone palette. Null where the kind gives none.
HPALETTE fixed_target_palette(WORD bits, PaletteKind kind, LOGPALETTE* block)
{
    // At 1 bit the kind is ignored, and at 4 bits every kind but web-safe takes the system
    // colours. A dithering caller reads the colours back from `block`, so block and handle must
    // describe the same palette.
    switch (bits) {
    case 1: return palette_create_mono(block);
    case 4:
        return kind == kPaletteWebSafe ? palette_create_system16_websafe(block)
                                       : palette_create_system16(block);
    case 8:
        if (kind == kPaletteWebSafe)
            return palette_create_websafe(block);
        // Quantiser palettes depend on the image and a caller's palette is passed separately, so
        // neither has a fixed 8-bit form and both end in null here.
        if (kind != kPaletteHalftone)
            return nullptr;
        palette_fill_halftone(block);
        return CreatePalette(block);
    default: return nullptr;
    }
}

// The palette a dithered reduction to `bits` maps to.
HPALETTE dither_palette(HGLOBAL dib, WORD sourceBits, WORD bits, PaletteKind kind, int option,
                        const LOGPALETTE* palette, LOGPALETTE* block)
{
    // The quantisers read 24-bit pixels, so a palette image is expanded first. That temporary
    // block lives until the palette has been built and is freed on return.
    if (is_quantiser(kind)) {
        WorkingDib expanded;
        if (sourceBits < 24) {
            expanded.handle = ExpandToRgb24(dib);
            if (!expanded.handle)
                return nullptr;
        }
        HGLOBAL rgb = expanded.handle ? expanded.handle : dib;
        return kind == kPaletteHistogram
                   ? BuildHistogramPalette(rgb, block, colours_for_depth(bits), option)
                   : BuildMedianCutPalette(rgb, block, colours_for_depth(bits));
    }
    // The copy puts the caller's colours where the diffusion reads them. It takes
    // kPaletteBlockSize bytes whatever the entry count, so `palette` must point to a full-sized
    // block. Without a palette this kind falls through to the fixed ones: 1 and 4 bits still get
    // theirs, 8 bits gets null.
    if (kind == kPaletteCaller && palette) {
        std::memcpy(block, palette, kPaletteBlockSize);
        return CreatePalette(block);
    }
    return fixed_target_palette(bits, kind, block);
}

// Quantises a 24-bit image to 256 colours and copies the resulting indices into a new 8-bit DIB.
// The source must already be 24-bit, because the stride and row copies assume three bytes per
// pixel.
HGLOBAL median_cut_to_8_bits(HGLOBAL dib)
{
    GlobalLockGuard lock(dib);
    if (!lock)
        return nullptr;
    const LONG width = dib_width(lock.get());
    const LONG height = dib_height(lock.get());
    const std::size_t w = std::size_t(width);
    const std::size_t h = std::size_t(height);
    const std::size_t stride = std::size_t(dib_stride(width, 24));
    const BYTE* rows = dib_bits(lock.get());
    std::vector<BYTE> pixels(w * h * 3);
    // The quantiser takes rows without padding, while DIB rows are padded to four bytes. At width
    // 5 a row holds 15 bytes of pixels in a stride of 16, so each row is copied on its own.
    for (std::size_t row = 0; row < h; ++row)
        std::memcpy(pixels.data() + row * w * 3, rows + row * stride, w * 3);
    std::vector<BYTE> indices(w * h);
    BYTE blue[256] = {};
    BYTE green[256] = {};
    BYTE red[256] = {};
    // A non-zero return means failure.
    if (MedianCutQuantize(pixels.data(), w, h, indices.data(), blue, green, red, 256))
        return nullptr;
    PALETTEENTRY entries[256];
    for (int i = 0; i < 256; ++i)
        entries[i] = {red[i], green[i], blue[i], 0};
    // The table gets all 256 entries, however many of them the indices use.
    HGLOBAL result = NewIndexedDib(width, height, 8, entries, 256);
    if (!result)
        return nullptr;
    GlobalLockGuard out(result);
    const std::size_t outStride = std::size_t(dib_stride(width, 8));
    BYTE* outRows = dib_bits(out.get());
    // Source and result are both walked in stored order, so no row flip is needed. The padding
    // bytes keep the zeros NewIndexedDib gave them.
    for (std::size_t row = 0; row < h; ++row)
        std::memcpy(outRows + row * outStride, indices.data() + row * w, w);
    return result;
}

// HistogramQuantize yields the palette and fills the inverse map in one pass over the job;
// MapToHistogramPalette then needs that same pair, so the map must not be combined with another
// palette.
HGLOBAL histogram_to_8_bits(HGLOBAL dib, int option)
{
    GlobalLockGuard lock(dib);
    if (!lock)
        return nullptr;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(lock.get());
    std::vector<BYTE> inverseMap(kInverseMapSize);
    PaletteBlock block;
    PaletteHandle palette{HistogramQuantize(header, inverseMap.data(), block.get(), 256, option)};
    if (!palette.handle)
        return nullptr;
    return MapToHistogramPalette(header, nullptr, palette.handle, inverseMap.data());
}

// Every pixel of the source to its nearest palette index; `colourOf` gives a source pixel's
// colour. Null when a pixel cannot be read or written.
template <typename ColourOf>
HGLOBAL map_to_palette(const BYTE* source, HPALETTE palette, WORD bits, ColourOf colourOf)
{
    PALETTEENTRY entries[256];
    // The count actually read sets the size of the result's colour table, so a palette of 20
    // entries gives a table of 20.
    const UINT count = GetPaletteEntries(palette, 0, 256, entries);
    const LONG width = dib_width(source);
    const LONG height = dib_height(source);
    HGLOBAL result = NewIndexedDib(width, height, bits, entries, count);
    if (!result)
        return nullptr;
    bool ok = true;
    {
        // This inner scope unlocks the result before the failure path below frees it.
        NearestPaletteIndex nearest(palette);
        GlobalLockGuard out(result);
        const int sourceBits = dib_info_bit_count(source);
        for (LONG y = 0; y < height && ok; ++y) {
            // The cast serves the pointer helper's signature; the source row is only read.
            const BYTE* in = dib_pixel_ptr(const_cast<BYTE*>(source), 0, y);
            BYTE* row = dib_pixel_ptr(out.get(), 0, y);
            ok = in && row;
            for (LONG x = 0; x < width && ok; ++x) {
                DWORD value = 0;
                // The value is an index for a palette source and a colour for a 24-bit one, and
                // `colourOf` hides the difference. A failed read or write clears `ok`, which ends
                // both loops and discards the partial result.
                ok = dib_row_get_pixel(x, &value, in, sourceBits) &&
                     dib_row_set_pixel(x, nearest(colourOf(value)), row, bits);
            }
        }
    }
    if (!ok) {
        GlobalFree(result);
        return nullptr;
    }
    return result;
}

// Rows diffused in one call.
constexpr int kDitherBatch = 16;

// Writes `width` palette indices into a row of `bits` per pixel.
void store_indices(const BYTE* indices, LONG width, BYTE* row, WORD bits)
{
    // Indices at 8 bits are already one byte each and can be copied whole; narrower depths need
    // several packed into a byte.
    if (bits == 8) {
        std::memcpy(row, indices, std::size_t(width));
        return;
    }
    for (LONG x = 0; x < width; ++x)
        dib_row_set_pixel(x, indices[x], row, bits);
}

// Diffuses the error of the 24-bit image at `dib` down its rows in batches and hands each
// row to `done(y, levels, indices)` once it is finished: the levels of the entries chosen
// and their indices, or for the lowest row, which only receives errors, its levels and null.
template <typename RowDone>
void diffuse_image(BYTE* dib, ErrorDiffusion& diffusion, RowDone done)
{
    // Needs at least one row. Each row is loaded before `done` is called for it, which lets
    // DitherToPalette write its output over the image being read.
    const LONG width = dib_width(dib);
    const LONG height = dib_height(dib);
    const std::size_t w = std::size_t(width);
    // One row more than a batch: the extra one receives the errors of the batch's last row.
    std::vector<DiffusionLevels> levels((kDitherBatch + 1) * w);
    std::vector<BYTE> indices(kDitherBatch * w);
    DiffusionLevels* rows[kDitherBatch + 1];
    BYTE* indexRows[kDitherBatch];
    for (int r = 0; r <= kDitherBatch; ++r)
        rows[r] = levels.data() + r * w;
    for (int r = 0; r < kDitherBatch; ++r)
        indexRows[r] = indices.data() + r * w;
    // The first row of a batch holds the errors the batch before passed down.
    LoadDiffusionLevels(dib_pixel_ptr(dib, 0, 0), width, rows[0]);
    // The lowest row has nothing below it to pass errors to, so it is left out of the batches. A
    // height of 40 gives batches of 16, 16 and 7 rows, then row 39 alone; a height of 1 skips the
    // loop.
    for (LONG y = 0; y + 1 < height;) {
        const int batch = int(std::min<LONG>(kDitherBatch, height - 1 - y));
        for (int r = 1; r <= batch; ++r)
            LoadDiffusionLevels(dib_pixel_ptr(dib, 0, y + r), width, rows[r]);
        diffusion.DiffuseRows(rows, batch, width, indexRows);
        for (int r = 0; r < batch; ++r, ++y)
            done(y, rows[r], indexRows[r]);
        // The row below the batch already carries errors, so it is moved up and not loaded again,
        // which would lose them. It sits at `batch`, not kDitherBatch, because the last batch may
        // be shorter.
        std::copy(rows[batch], rows[batch] + w, rows[0]);
    }
    done(height - 1, rows[0], nullptr);
}

// Error diffusion of a 24-bit image straight to the indices of a DIB of `bits`: the same
// indices as diffusing into a 24-bit copy and mapping that to the palette, without the copy.
// `block` holds the colours whose errors are passed on; the palette's own entries are the
// ones searched.
HGLOBAL dither_to_indices(HGLOBAL rgb, HPALETTE palette, const LOGPALETTE* block, WORD bits)
{
    PALETTEENTRY entries[256];
    const UINT count = GetPaletteEntries(palette, 0, 256, entries);
    InverseColourMap nearest(palette);
    if (!nearest.ok())
        return nullptr;
    GlobalLockGuard lock(rgb);
    if (!lock || dib_info_bit_count(lock.get()) != 24)
        return nullptr;
    const LONG width = dib_width(lock.get());
    HGLOBAL result = NewIndexedDib(width, dib_height(lock.get()), bits, entries, count);
    if (!result)
        return nullptr;
    // The entry that mapping a diffused pixel, now the colour of its chosen entry, gives.
    BYTE mapped[256];
    // Diffusion returns positions in `block`, which may differ from what a search of the palette
    // gives. If entries 3 and 7 share a colour, both become the single index the search finds for
    // it. All 256 entries are read, so the block must have room for them.
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = block->palPalEntry[i];
        mapped[i] = nearest(e.peRed, e.peGreen, e.peBlue);
    }
    GlobalLockGuard out(result);
    // Index storage for the lowest row, for which diffuse_image passes null.
    std::vector<BYTE> lowest(static_cast<std::size_t>(width));
    ErrorDiffusion diffusion(block->palPalEntry, nearest);
    diffuse_image(lock.get(), diffusion, [&](LONG y, const DiffusionLevels* levels, BYTE* indices) {
        if (indices) {
            for (LONG x = 0; x < width; ++x)
                indices[x] = mapped[indices[x]];
        } else {
            indices = lowest.data();
            // Levels are stored blue, green, red, while the search takes red first.
            for (LONG x = 0; x < width; ++x)
                indices[x] = nearest(levels[x][2], levels[x][1], levels[x][0]);
        }
        store_indices(indices, width, dib_pixel_ptr(out.get(), 0, y), bits);
    });
    return result;
}

} // namespace

HGLOBAL NewIndexedDib(LONG width, LONG height, WORD bits, const PALETTEENTRY* entries,
                      UINT count)
{
    // `height` must be positive, since it is converted to an unsigned size. With a count of 0
    // `entries` is not read and may be null, as for 24-bit results.
    const std::size_t stride = std::size_t(dib_stride(width, bits));
    // GHND zeroes the block, so row padding and pixels not yet written are 0.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + count * sizeof(RGBQUAD) +
                                          stride * std::size_t(height));
    if (!block)
        return nullptr;
    GlobalLockGuard lock(block);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biSizeImage = DWORD(stride * std::size_t(height));
    // Readers find the pixels from this count. With 20 entries they start at byte 40 + 20 * 4 =
    // 120, not after a full 256-entry table.
    header.biClrUsed = count;
    std::memcpy(lock.get(), &header, sizeof(header));
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(header));
    for (UINT i = 0; i < count; ++i)
        table[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    return block;
}

HGLOBAL ExpandToRgb24(HGLOBAL dib)
{
    const WORD bits = dib_handle_bit_count(dib);
    if (bits == 24 || !dib_handle_validate(dib))
        return nullptr;
    PaletteBlock block;
    // The handle shows whether a palette could be made; the colours themselves are looked up in
    // `block`.
    PaletteHandle palette{MakeDibPalette(dib, block.get(), kPaletteHalftone, 256, 0)};
    if (!palette.handle)
        return nullptr;
    GlobalLockGuard lock(dib);
    const LONG width = dib_width(lock.get());
    const LONG height = dib_height(lock.get());
    HGLOBAL result = NewIndexedDib(width, height, 24, nullptr, 0);
    if (!result)
        return nullptr;
    GlobalLockGuard out(result);
    const LOGPALETTE* table = block.get();
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            DWORD index = 0;
            // The pixels not reached stay zero, which is black.
            if (!dib_get_pixel(x, y, &index, lock.get()))
                return result; // as far as it got
            // An index past the end of the table becomes black: with 16 entries, a pixel of 200
            // reads nothing beyond them.
            const PALETTEENTRY e =
                index < table->palNumEntries ? table->palPalEntry[index] : PALETTEENTRY{};
            dib_set_pixel(x, y, RGB(e.peRed, e.peGreen, e.peBlue), out.get());
        }
    return result;
}

HGLOBAL MapRgb24ToPalette(HGLOBAL dib, HPALETTE palette, WORD bits)
{
    // The depth check matters because the pixel values are passed on unchanged as colours; indices
    // from a palette image would be taken for dark reds.
    if (!palette || !dib_handle_validate(dib) || dib_handle_bit_count(dib) != 24)
        return nullptr;
    GlobalLockGuard lock(dib);
    return map_to_palette(lock.get(), palette, bits, [](DWORD colour) { return colour; });
}

HGLOBAL DitherToPalette(HGLOBAL dib, HPALETTE palette, const LOGPALETTE* entries)
{
    if (!palette || !entries || !dib_handle_validate(dib))
        return nullptr;
    // The diffusion overwrites its image, so it works on a copy or an expansion and leaves the
    // source as it was.
    HGLOBAL work = dib_handle_bit_count(dib) >= 24 ? dib_copy(dib) : ExpandToRgb24(dib);
    if (!work)
        return nullptr;
    GlobalLockGuard lock(work);
    if (dib_info_bit_count(lock.get()) != 24) {
        GlobalFree(work);
        return nullptr;
    }
    InverseColourMap nearest(palette);
    if (!nearest.ok()) {
        GlobalFree(work);
        return nullptr;
    }
    ErrorDiffusion diffusion(entries->palPalEntry, nearest);
    const LONG width = dib_width(lock.get());
    // The indices are ignored because the chosen entries' levels are themselves the new pixels.
    // The lowest row is stored with the errors it received, not yet replaced by palette entries.
    diffuse_image(lock.get(), diffusion, [&](LONG y, const DiffusionLevels* levels, BYTE*) {
        StoreDiffusionLevels(levels, width, dib_pixel_ptr(lock.get(), 0, y));
    });
    return work;
}

HGLOBAL ReduceRgb24(HGLOBAL dib, WORD bits, PaletteKind kind, int option,
                    const LOGPALETTE* palette)
{
    if (!dib_handle_validate(dib) || dib_handle_bit_count(dib) != 24 || !is_plain_depth(bits) ||
        bits == 24)
        return nullptr;
    // A null here means no exact result was made, and the approximating paths below take over.
    if (is_quantiser(kind))
        if (HGLOBAL exact = ReduceToExactPalette(dib, bits))
            return exact;
    // At 8 bits each quantiser has a direct route from pixels to indices. At 1 and 4 bits it
    // supplies just a palette of 2 or 16 colours, and the pixels are matched to that afterwards.
    if (kind == kPaletteMedianCut && bits == 8)
        return median_cut_to_8_bits(dib);
    if (kind == kPaletteHistogram && bits == 8)
        return histogram_to_8_bits(dib, option);
    PaletteBlock block;
    PaletteHandle target{kind == kPaletteCaller && palette
                             ? CreatePalette(palette)
                             : MakeDibPalette(dib, block.get(), kind, colours_for_depth(bits),
                                              option)};
    return target.handle ? MapRgb24ToPalette(dib, target.handle, bits) : nullptr;
}

HGLOBAL ConvertPaletteDepth(HGLOBAL dib, WORD bits, PaletteKind kind, int option)
{
    if (!dib_handle_validate(dib))
        return nullptr;
    // The quantisers need 24-bit pixels, so the image is widened and then reduced again. A 24-bit
    // source gives null, since ExpandToRgb24 refuses it.
    if (is_quantiser(kind)) {
        WorkingDib expanded{ExpandToRgb24(dib)};
        return expanded.handle ? ReduceRgb24(expanded.handle, bits, kind, option, nullptr)
                               : nullptr;
    }
    PaletteBlock sourceBlock;
    PaletteHandle source{MakeDibPalette(dib, sourceBlock.get(), kPaletteHalftone, 256, option)};
    PaletteBlock targetBlock;
    // There is no parameter for a caller's palette, so that kind ends in null below, as does a
    // target depth without a fixed palette.
    PaletteHandle target{kind == kPaletteCaller
                             ? nullptr
                             : fixed_target_palette(bits, kind, targetBlock.get())};
    if (!source.handle || !target.handle)
        return nullptr;
    const LOGPALETTE* table = sourceBlock.get();
    GlobalLockGuard lock(dib);
    // Each source index is turned into its colour first and then matched to the target; indices
    // outside the source table count as black.
    return map_to_palette(lock.get(), target.handle, bits, [table](DWORD index) {
        const PALETTEENTRY e =
            index < table->palNumEntries ? table->palPalEntry[index] : PALETTEENTRY{};
        return RGB(e.peRed, e.peGreen, e.peBlue);
    });
}

HGLOBAL ConvertDibDepth(HGLOBAL dib, DWORD compression, WORD bits, BOOL dither, PaletteKind kind,
                        int option, const LOGPALETTE* palette)
{
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(dib, &header))
        return nullptr;
    const WORD sourceBits = header.biBitCount;
    // This comes first so that an image already in the wanted form, compressed ones included, is
    // duplicated without decoding.
    if (header.biCompression == compression && sourceBits == bits)
        return dib_copy(dib);
    // A target depth of 0 also goes this way, since it is not a plain depth. Dither, option and
    // palette are not passed on; of the palette choices just the kind is.
    if (header.biCompression != 0 || compression != 0 || !is_plain_depth(sourceBits) ||
        !is_plain_depth(bits))
        return ConvertDibGeneral(dib, bits, compression, kind);
    // Equal depths were copied above, so this is a true reduction to 1, 4 or 8 bits. Widening,
    // such as 4 to 8 bits, ignores the dither flag and continues below.
    if (dither && sourceBits >= bits) {
        // Colours that all fit leave no error to diffuse.
        if (sourceBits == 24 && is_quantiser(kind))
            if (HGLOBAL exact = ReduceToExactPalette(dib, bits))
                return exact;
        // The block must outlive the diffusion, which reads its colours while the handle serves
        // the nearest search.
        PaletteBlock block;
        PaletteHandle target{
            dither_palette(dib, sourceBits, bits, kind, option, palette, block.get())};
        if (!target.handle)
            return nullptr;
        WorkingDib expanded;
        if (sourceBits < 24) {
            expanded.handle = ExpandToRgb24(dib);
            if (!expanded.handle)
                return nullptr;
        }
        return dither_to_indices(expanded.handle ? expanded.handle : dib, target.handle,
                                 block.get(), bits);
    }
    // The order of these tests leaves just 1, 4 and 8-bit pairs of differing depth for the last
    // call.
    if (sourceBits == 24)
        return ReduceRgb24(dib, bits, kind, option, palette);
    if (bits == 24)
        return ExpandToRgb24(dib);
    return ConvertPaletteDepth(dib, bits, kind, option);
}
