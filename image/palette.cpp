/*
 * Builds logical palettes in LOGPALETTE blocks and, where asked, GDI palettes from them. The fill
 * functions only write a block; the creators go through create_filled or do the same themselves,
 * so the returned handle matches the block. The functions that return a heap block reuse those
 * creators, drop the handle and keep the entries. The custom palette is state shared with the rest
 * of the program, changed here by a display fill without a block and by loading a raw file.
 */
#include "image/palette.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "image/dib.h"
#include "image/dib_palette.h"
#include "image/display_palette.h"
#include "platform/global_blocks.h"
#include "platform/message_box.h"

namespace {

// Six levels each of red, green and blue: 6 * 6 * 6 = 216.
constexpr int kWebSafeCount = 216;
constexpr int kDisplayWebSafeMethod = 1;

// Zeroed, so entries and flags that a builder leaves alone read as 0. Release it with mem_free,
// which matches calloc.
LOGPALETTE* new_heap_block()
{
    return static_cast<LOGPALETTE*>(std::calloc(1, kPaletteBlockSize));
}

void set_entries(LOGPALETTE* block, const PALETTEENTRY* entries, int count)
{
    block->palVersion = kPaletteVersion;
    block->palNumEntries = static_cast<WORD>(count);
    std::memcpy(block->palPalEntry, entries, count * sizeof(PALETTEENTRY));
}

// Takes static colours 0 to 7 and 12 to 19, leaving out the four between, so the block's entries 8
// to 15 are static colours 12 to 19.
void fill_system16(LOGPALETTE* block)
{
    PALETTEENTRY entries[16];
    std::copy_n(kStaticColors, 8, entries);
    std::copy_n(kStaticColors + 12, 8, entries + 8);
    set_entries(block, entries, 16);
}

void fill_mono(LOGPALETTE* block)
{
    const PALETTEENTRY entries[2] = {kStaticColors[0], kStaticColors[19]};
    set_entries(block, entries, 2);
}

// A block builder followed by a palette made from the block, the pattern of the creators.
HPALETTE create_filled(LOGPALETTE* block, void (*fill)(LOGPALETTE*))
{
    if (!block)
        return nullptr;
    fill(block);
    return CreatePalette(block);
}

// A new heap block holding a builder's entries; its palette handle is not kept.
LOGPALETTE* heap_block_of(HPALETTE (*create)(LOGPALETTE*))
{
    LOGPALETTE* block = new_heap_block();
    // The creator is run for what it writes into the block; the handle it returns must be deleted
    // here or it would leak.
    if (block)
        DeleteObject(create(block));
    return block;
}

} // namespace

void palette_fill_halftone(LOGPALETTE* block)
{
    HPALETTE halftone = CreateHalftonePalette();
    if (!halftone)
        return;
    block->palVersion = kPaletteVersion;
    block->palNumEntries = 256;
    GetPaletteEntries(halftone, 0, 256, block->palPalEntry);
    DeleteObject(halftone);
}

void palette_fill_display(LOGPALETTE* block)
{
    LOGPALETTE* target = block ? block : custom_palette();
    if (display_palette_method() == kDisplayWebSafeMethod) {
        palette_fill_websafe(target);
        // Raises the count from 216 to 256 after the fill; entries 216 to 255 keep whatever the
        // block held before.
        target->palNumEntries = 256;
    } else {
        palette_fill_halftone(target);
    }
    if (!block)
        set_custom_palette_handle(CreatePalette(target));
}

void palette_from_dib(HGLOBAL dib, LOGPALETTE* block)
{
    GlobalLockGuard lock(dib);
    // The size of the global block bounds the check, so it has to pass before any header field is
    // read.
    if (!lock || !dib_validate(lock.get(), GlobalSize(dib)))
        return;
    if (dib_info_bit_count(lock.get()) > 8)
        palette_fill_display(block);
    else
        dib_get_color_table(lock.get(), block);
}

void palette_get_entries(HPALETTE palette, LOGPALETTE* block, int maxCount)
{
    if (!palette)
        return;
    block->palVersion = kPaletteVersion;
    // The clamp keeps the copy within the block's 256 entries: a maxCount of 300 asks for 256, a
    // negative one for 0.
    block->palNumEntries = static_cast<WORD>(
        GetPaletteEntries(palette, 0, std::clamp(maxCount, 0, 256), block->palPalEntry));
}

LOGPALETTE* palette_copy_entries(HPALETTE palette, int maxCount)
{
    if (!palette)
        return nullptr;
    LOGPALETTE* block = new_heap_block();
    if (block)
        palette_get_entries(palette, block, maxCount);
    return block;
}

void mem_free(void* block)
{
    std::free(block);
}

HPALETTE palette_create_system16(LOGPALETTE* block)
{
    return create_filled(block, fill_system16);
}

HPALETTE palette_create_system16_websafe(LOGPALETTE* block)
{
    if (!block)
        return nullptr;
    // This temporary block comes from AllocLogPalette and so goes back through FreeLockedGlobal,
    // not mem_free.
    LOGPALETTE* cube = AllocLogPalette();
    if (!cube)
        return nullptr;
    HPALETTE web = palette_create_websafe(cube);
    fill_system16(block);
    for (int i = 0; i < 16; ++i) {
        const PALETTEENTRY& e = block->palPalEntry[i];
        // The index found in the web palette is valid in the cube block too, because the palette
        // was made from that block in the same order.
        block->palPalEntry[i] =
            cube->palPalEntry[GetNearestPaletteIndex(web, RGB(e.peRed, e.peGreen, e.peBlue))];
    }
    DeleteObject(web);
    FreeLockedGlobal(cube);
    return CreatePalette(block);
}

HPALETTE palette_create_mono(LOGPALETTE* block)
{
    return create_filled(block, fill_mono);
}

void palette_fill_websafe(LOGPALETTE* block)
{
    block->palVersion = kPaletteVersion;
    block->palNumEntries = kWebSafeCount;
    PALETTEENTRY* e = block->palPalEntry;
    // Counts down with blue fastest, so the entry index is (5 - r) * 36 + (5 - g) * 6 + (5 - b).
    // Levels are multiples of 51: r = 5, g = 4, b = 3 lands at index 8 as 255, 204, 153.
    for (int r = 5; r >= 0; --r)
        for (int g = 5; g >= 0; --g)
            for (int b = 5; b >= 0; --b, ++e) {
                e->peRed = BYTE(r * 255 / 5);
                e->peGreen = BYTE(g * 255 / 5);
                e->peBlue = BYTE(b * 255 / 5);
            }
}

HPALETTE palette_create_websafe(LOGPALETTE* block)
{
    return create_filled(block, palette_fill_websafe);
}

void palette_make_websafe(CPalette* palette)
{
    LOGPALETTE* block = new_heap_block();
    if (!block)
        return;
    palette_fill_websafe(block);
    palette->CreatePalette(block);
    mem_free(block);
}

LOGPALETTE* palette_create_by_kind(int request)
{
    if (request == 4)
        return heap_block_of(palette_create_system16);
    if (request == 1)
        return heap_block_of(palette_create_mono);
    HPALETTE halftone = CreateHalftonePalette();
    // A null halftone handle gives a null block here, which is then the result.
    LOGPALETTE* block = palette_copy_entries(halftone, 256);
    DeleteObject(halftone);
    return block;
}

LOGPALETTE* palette_create_by_count(int request)
{
    if (request == 16)
        return heap_block_of(palette_create_system16_websafe);
    if (request == 1)
        return heap_block_of(palette_create_mono);
    CPalette web;
    palette_make_websafe(&web);
    // The copy is independent of the local palette, which is destroyed on return. A request of 256
    // yields 216 entries.
    return palette_copy_entries(web, std::min(request, kWebSafeCount));
}

RawPaletteRead palette_read_raw_file(const char* path, PALETTEENTRY* entries, int* count)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return RawPaletteRead::CannotOpen;
    int read = 0;
    for (; read < 256; ++read) {
        int r = std::fgetc(file);
        // After an end of file the remaining reads are skipped and EOF carries through to b, so
        // one test covers all three. A file of 8 bytes gives 2 entries and drops the last 2 bytes.
        int g = r == EOF ? EOF : std::fgetc(file);
        int b = g == EOF ? EOF : std::fgetc(file);
        if (b == EOF)
            break;
        entries[read] = PALETTEENTRY{BYTE(r), BYTE(g), BYTE(b), 0};
    }
    // Asked before fclose, since the stream is gone afterwards; it tells a read error from a plain
    // end of file, as fgetc returns EOF for both.
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed)
        return RawPaletteRead::ReadError;
    *count = read;
    return RawPaletteRead::Ok;
}

int palette_load_raw_file(const char* path)
{
    // Read into a copy so that a failed read leaves the custom palette as it was.
    PALETTEENTRY entries[256];
    int count = 0;
    switch (palette_read_raw_file(path, entries, &count)) {
    case RawPaletteRead::CannotOpen:
        AfxMessageBox("Unable to open palette file for reading", MB_OK);
        return 0;
    case RawPaletteRead::ReadError:
        AfxMessageBox("Error during reading palette", MB_OK);
        return 0;
    case RawPaletteRead::Ok:
        break;
    }
    LOGPALETTE* custom = custom_palette();
    custom->palVersion = kPaletteVersion;
    custom->palNumEntries = static_cast<WORD>(count);
    // Entries from count on keep their old colours; only the count field excludes them.
    for (int i = 0; i < count; ++i) {
        // The flags of the custom palette are left as they are.
        custom->palPalEntry[i].peRed = entries[i].peRed;
        custom->palPalEntry[i].peGreen = entries[i].peGreen;
        custom->palPalEntry[i].peBlue = entries[i].peBlue;
    }
    return 1;
}
