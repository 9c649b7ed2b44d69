/*
 * Moves colours between logical palettes and the colour tables of packed DIBs, swapping between
 * red-first palette entries and blue-first table entries. Replacing a palette starts with prepare,
 * which vets the DIB and fetches the new entries. If the entry count matches the existing table,
 * the table is overwritten in place; otherwise rebuild_with_table makes a new block, because a
 * table of another length moves the pixels. Remapping also translates each pixel byte, using a map
 * built from the old table before that is overwritten.
 */
#include "image/dib_palette.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "image/dib.h"
#include "image/palette.h"

namespace {

// Both header kinds begin with their own size, which tells a 12-byte core header from the info
// headers.
DWORD header_size(const BYTE* dib)
{
    DWORD size;
    std::memcpy(&size, dib, sizeof size);
    return size;
}

void write_quads(BYTE* table, const PALETTEENTRY* entries, int count)
{
    for (int i = 0; i < count; ++i, table += sizeof(RGBQUAD))
        *reinterpret_cast<RGBQUAD*>(table) =
            RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
}

// The palette's entries, their count, and the DIB's checks that both functions below share:
// an uncompressed DIB with an info header, and a table the DIB's depth can index.
struct PaletteTransfer {
    // Not initialised; only the first `count` entries hold colours after prepare succeeds.
    PALETTEENTRY entries[256];
    int count = 0;
};

bool prepare(const BYTE* dib, std::size_t blockSize, CPalette* palette, PaletteTransfer& out)
{
    if (!palette || !dib_validate(dib, blockSize))
        return false;
    DWORD size = header_size(dib);
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    // The size test comes first because a core header has no compression field to read.
    if (size == sizeof(BITMAPCOREHEADER) || h->biCompression != BI_RGB)
        return false;
    out.count = static_cast<int>(palette->GetPaletteEntries(0, 256, out.entries));
    // Up to 8 bits the table may not outgrow the index range: a 4-bit DIB takes 16 entries but
    // refuses 17. Deeper DIBs accept any count from 1 to 256.
    return out.count > 0 && (h->biBitCount > 8 || out.count <= (1 << h->biBitCount));
}

// A new block with the DIB's header, `transfer`'s entries as colour table and the DIB's
// pixels; left unlocked. Null when memory is short.
HGLOBAL rebuild_with_table(BYTE* dib, const PaletteTransfer& transfer, std::size_t pixelBytes)
{
    DWORD size = header_size(dib);
    HGLOBAL block = GlobalAlloc(GHND, size + transfer.count * sizeof(RGBQUAD) + pixelBytes);
    if (!block)
        return nullptr;
    GlobalLockGuard lock(block);
    BYTE* to = lock.get();
    std::memcpy(to, dib, size);
    // The new count must be in the header before dib_info_bits locates the pixels, which follow
    // the table: 200 entries after a 40-byte header put them at 40 + 800 = 840.
    reinterpret_cast<BITMAPINFOHEADER*>(to)->biClrUsed = transfer.count;
    write_quads(to + size, transfer.entries, transfer.count);
    std::memcpy(dib_info_bits(to), dib_info_bits(dib), pixelBytes);
    return block;
}

std::size_t pixel_bytes(const BYTE* dib)
{
    return std::size_t(dib_stride(dib_width(dib), dib_info_bit_count(dib))) * dib_height(dib);
}

} // namespace

void dib_get_color_table(const BYTE* dib, LOGPALETTE* block)
{
    // Tables of 24-bit DIBs may be longer than the block has room for.
    int count = std::min<int>(dib_color_count(dib), 256);
    DWORD size = header_size(dib);
    // Core headers are followed by 3-byte entries, info headers by 4-byte ones; both start blue,
    // green, red.
    int entryBytes = size == sizeof(BITMAPCOREHEADER) ? 3 : 4;
    const BYTE* table = dib + size;
    block->palVersion = kPaletteVersion;
    block->palNumEntries = static_cast<WORD>(count);
    for (int i = 0; i < count; ++i, table += entryBytes)
        block->palPalEntry[i] = PALETTEENTRY{table[2], table[1], table[0], 0};
}

void dib_copy_color_table(const BYTE* source, BYTE* dest)
{
    PaletteBlock block;
    dib_get_color_table(source, block.get());
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(dest + header_size(dest));
    // Whichever table is shorter sets the limit: 256 source colours into a 64-byte table write 16
    // entries. Entries of `dest` beyond the source's count keep their values.
    const int count = std::min<int>(block.get()->palNumEntries,
                                    dib_palette_size(dest) / sizeof(RGBQUAD));
    for (int i = 0; i < count; ++i) {
        const PALETTEENTRY& e = block.get()->palPalEntry[i];
        table[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
}

int dib_fill_color_table(BYTE* dib, HPALETTE palette, int mode)
{
    if (!dib)
        return 0;
    if (!palette)
        palette = GetDefaultPalette();
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    int count = dib_info_color_count(dib);
    if (count == 3 && header_size(dib) != sizeof(BITMAPCOREHEADER) &&
        h->biCompression == BI_BITFIELDS)
        count = 0; // the three words are colour masks
    // A table is at most 256 entries, whatever biClrUsed claims.
    count = std::min(count, 256);
    BYTE* table = dib + header_size(dib);
    if (mode == 1) {
        for (int i = 0; i < count; ++i) {
            WORD index = static_cast<WORD>(i);
            std::memcpy(table + i * sizeof(WORD), &index, sizeof index);
        }
    } else {
        PALETTEENTRY entries[256];
        // The palette may deliver fewer than `count` entries; the rest of the table is then left
        // as it was.
        int n = static_cast<int>(GetPaletteEntries(palette, 0, count, entries));
        write_quads(table, entries, n);
    }
    return 1;
}

HGLOBAL dib_set_palette(HGLOBAL dib, CPalette* palette)
{
    GlobalLockGuard lock(dib);
    PaletteTransfer transfer;
    if (!lock || !prepare(lock.get(), GlobalSize(dib), palette, transfer))
        return nullptr;
    BYTE* p = lock.get();
    // Equal counts leave the pixel offset unchanged, so the caller gets the same handle back. A
    // different handle means that the old block still has to be freed by the caller.
    if (transfer.count == dib_color_count(p)) {
        write_quads(p + header_size(p), transfer.entries, transfer.count);
        return dib;
    }
    return rebuild_with_table(p, transfer, pixel_bytes(p));
}

HGLOBAL dib_remap_palette(HGLOBAL dib, CPalette* palette)
{
    GlobalLockGuard lock(dib);
    PaletteTransfer transfer;
    if (!lock || !prepare(lock.get(), GlobalSize(dib), palette, transfer) ||
        dib_info_bit_count(lock.get()) != 8)
        return nullptr;
    BYTE* p = lock.get();

    // Where each old index goes; an index past the old table counts as black.
    PaletteBlock old;
    dib_get_color_table(p, old.get());
    BYTE remap[256];
    // The map covers each possible byte, so no pixel value can fall outside it. If old entry 5 is
    // nearest to new entry 2, remap[5] is 2.
    for (int i = 0; i < 256; ++i) {
        PALETTEENTRY e = i < old.get()->palNumEntries ? old.get()->palPalEntry[i] : PALETTEENTRY{};
        remap[i] =
            static_cast<BYTE>(palette->GetNearestPaletteIndex(RGB(e.peRed, e.peGreen, e.peBlue)));
    }

    std::size_t bytes = pixel_bytes(p);
    HGLOBAL target = dib;
    if (transfer.count != dib_color_count(p)) {
        // Nothing has been written to the old DIB yet, so a failure here leaves it intact.
        target = rebuild_with_table(p, transfer, bytes);
        if (!target)
            return nullptr;
    } else {
        write_quads(p + header_size(p), transfer.entries, transfer.count);
    }
    // When `target` is `dib` itself, this is a second, nested lock on the same block.
    GlobalLockGuard to(target);
    BYTE* pixels = dib_info_bits(to.get());
    // One byte is one pixel at 8 bits. Row padding is translated too, which changes no pixel.
    for (std::size_t i = 0; i < bytes; ++i)
        pixels[i] = remap[pixels[i]];
    return target;
}
