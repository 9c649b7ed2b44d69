/*
 * Checks the palette builders, the raw palette file loader and the functions that put a palette
 * into a DIB's colour table or derive one from a DIB. Builders either fill a PaletteBlock or
 * return a block the test must release, and expect_entry then compares single colours. Ownership
 * differs by source: DeleteObject for palette handles, GlobalFree for DIBs, mem_free for heap
 * blocks and FreeLockedGlobal for the used-colour blocks. The display and raw file tests share the
 * block behind custom_palette(), so each sets or overwrites what it later reads there.
 */
#include "image/palette.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/dib.h"
#include "image/dib_palette.h"
#include "image/display_palette.h"
#include "image/make_dib_palette.h"
#include "image/palette_reduce.h"
#include "platform/global_blocks.h"
#include "platform/message_box.h"

namespace {

// Holds ints so that expected colours can be written as plain numbers without casts. The flags
// byte of an entry is not compared.
struct Rgb {
    int r, g, b;
};

// The index is not checked against palNumEntries, so callers check the count themselves. The trace
// adds the index to a failure, as many calls share these lines.
void expect_entry(const LOGPALETTE* block, int index, Rgb rgb)
{
    SCOPED_TRACE(testing::Message() << "entry " << index);
    const PALETTEENTRY& e = block->palPalEntry[index];
    EXPECT_EQ(e.peRed, rgb.r);
    EXPECT_EQ(e.peGreen, rgb.g);
    EXPECT_EQ(e.peBlue, rgb.b);
}

using HeapBlock = std::unique_ptr<LOGPALETTE, decltype(&mem_free)>;

// Records prompts for the length of a test.
struct Prompts {
    // Shared ownership lets the test read the recorded prompts while the recorder is installed.
    // The destructor uninstalls it even when a failed ASSERT leaves the test early.
    std::shared_ptr<RecordingPrompter> recorder = std::make_shared<RecordingPrompter>();
    Prompts() { SetMessagePrompter(recorder); }
    ~Prompts() { SetMessagePrompter(nullptr); }
};

// Writes the bytes 0, 1, 2 and so on, starting again at 0 after 250, so an entry's colour follows
// from its position: entry 1 is bytes 3, 4, 5. The caller removes the file.
std::string write_file(const std::string& name, std::size_t bytes)
{
    std::string path = (std::filesystem::temp_directory_path() / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (std::size_t i = 0; i < bytes; ++i)
        std::fputc(int(i % 251), f);
    std::fclose(f);
    return path;
}

} // namespace

TEST(Palette, WebSafeCubeRunsFromWhiteToBlack)
{
    PaletteBlock block;
    HPALETTE web = palette_create_websafe(block.get());
    ASSERT_TRUE(web);
    EXPECT_EQ(block.get()->palVersion, 0x300);
    EXPECT_EQ(block.get()->palNumEntries, 216);
    // With a null buffer GetPaletteEntries copies nothing and returns the number of entries, which
    // checks the GDI object apart from the block.
    EXPECT_EQ(GetPaletteEntries(web, 0, 0, nullptr), 216u);
    // Blue runs fastest, then green, then red, each falling from 255 in steps of 51. The index is
    // 36 * red steps + 6 * green steps + blue steps: entry 30 is five green steps down (255, 0,
    // 255), and entry 180 five red steps down (0, 255, 255).
    expect_entry(block.get(), 0, {255, 255, 255});
    expect_entry(block.get(), 1, {255, 255, 204});
    expect_entry(block.get(), 5, {255, 255, 0});
    expect_entry(block.get(), 6, {255, 204, 255});
    expect_entry(block.get(), 30, {255, 0, 255});
    expect_entry(block.get(), 36, {204, 255, 255});
    expect_entry(block.get(), 180, {0, 255, 255});
    expect_entry(block.get(), 215, {0, 0, 0});
    DeleteObject(web);
    EXPECT_EQ(palette_create_websafe(nullptr), nullptr);
}

TEST(Palette, SystemColoursAndMono)
{
    PaletteBlock block;
    HPALETTE system = palette_create_system16(block.get());
    ASSERT_TRUE(system);
    EXPECT_EQ(block.get()->palNumEntries, 16);
    expect_entry(block.get(), 7, {192, 192, 192});
    expect_entry(block.get(), 8, {128, 128, 128});
    expect_entry(block.get(), 15, {255, 255, 255});
    for (int i = 0; i < 16; ++i) {
        const PALETTEENTRY& e = block.get()->palPalEntry[i];
        // No system entry may equal one of the static colours 8 to 11. A clash needs all three
        // channels to match, so sharing one or two is fine.
        for (int s = 8; s <= 11; ++s)
            EXPECT_FALSE(e.peRed == kStaticColors[s].peRed &&
                         e.peGreen == kStaticColors[s].peGreen &&
                         e.peBlue == kStaticColors[s].peBlue)
                << i;
    }
    DeleteObject(system);

    PaletteBlock mono;
    HPALETTE pair = palette_create_mono(mono.get());
    EXPECT_EQ(mono.get()->palNumEntries, 2);
    expect_entry(mono.get(), 0, {0, 0, 0});
    expect_entry(mono.get(), 1, {255, 255, 255});
    DeleteObject(pair);

    PaletteBlock snapped;
    // The cube's levels are multiples of 51. 128 is 26 away from 102 but 25 from 153, and 192 is
    // 12 away from 204 but 39 from 153.
    HPALETTE web16 = palette_create_system16_websafe(snapped.get());
    EXPECT_EQ(snapped.get()->palNumEntries, 16);
    expect_entry(snapped.get(), 1, {153, 0, 0});     // 128 lies nearest 153
    expect_entry(snapped.get(), 7, {204, 204, 204}); // silver
    DeleteObject(web16);
}

TEST(Palette, CopyingEntries)
{
    CPalette web;
    palette_make_websafe(&web);
    ASSERT_EQ(web.GetEntryCount(), 216);
    // Asking for more than the palette holds is allowed: the count is cut from 300 to 216.
    HeapBlock copy(palette_copy_entries(web, 300), mem_free);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->palNumEntries, 216);
    HeapBlock few(palette_copy_entries(web, 3), mem_free);
    EXPECT_EQ(few->palNumEntries, 3);
    // Entry 3 of the cube is (255, 255, 102), so a red of 0 shows that copying stopped after three
    // entries. Reading it relies on the block being larger than its count.
    EXPECT_EQ(few->palPalEntry[3].peRed, 0); // the rest of the block stays zero
    EXPECT_EQ(palette_copy_entries(nullptr, 5), nullptr);
    // HeapBlock does not call its deleter for a null pointer, so null is passed here directly.
    mem_free(nullptr);
}

TEST(Palette, BlocksByKindAndByCount)
{
    struct Row {
        const char* name;
        LOGPALETTE* block;
        int count;
        Rgb first;
    };
    // The count is a request and not the resulting size: 256 stops at the cube's 216 colours, 1
    // still gives two entries, and 16 selects the snapped system colours instead of the first 16
    // of the cube.
    const Row rows[] = {
        {"kind 4: system colours", palette_create_by_kind(4), 16, {0, 0, 0}},
        {"kind 1: mono", palette_create_by_kind(1), 2, {0, 0, 0}},
        {"kind 16: the whole halftone", palette_create_by_kind(16), 256, {0, 0, 0}},
        {"count 20: the cube's first 20", palette_create_by_count(20), 20, {255, 255, 255}},
        {"count 256: the whole cube", palette_create_by_count(256), 216, {255, 255, 255}},
        {"count 16: web-snapped system", palette_create_by_count(16), 16, {0, 0, 0}},
        {"count 1: mono", palette_create_by_count(1), 2, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The table holds raw pointers. Ownership passes to the HeapBlock here, one row at a time.
        HeapBlock block(row.block, mem_free);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->palVersion, 0x300);
        EXPECT_EQ(block->palNumEntries, row.count);
        expect_entry(block.get(), 0, row.first);
    }
}

TEST(Palette, HalftoneCoversTheCubeAndKeepsStaticColours)
{
    PaletteBlock block;
    palette_fill_halftone(block.get());
    EXPECT_EQ(block.get()->palNumEntries, 256);
    expect_entry(block.get(), 0, {0, 0, 0});
    expect_entry(block.get(), 255, {255, 255, 255});
    HPALETTE halftone = CreateHalftonePalette();
    // Every cube colour is present exactly.
    for (int r = 0; r < 6; ++r)
        for (int b = 0; b < 6; ++b) {
            PALETTEENTRY e;
            // A nearest entry that equals the requested colour proves the colour is in the
            // palette. Green stays at 102, so the loops sample 36 of the cube's 216 colours.
            UINT i = GetNearestPaletteIndex(halftone, RGB(r * 51, 102, b * 51));
            GetPaletteEntries(halftone, i, 1, &e);
            EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), RGB(r * 51, 102, b * 51));
        }
    DeleteObject(halftone);
}

TEST(Palette, DisplayPaletteFillsTheCustomPaletteWhenNoBlockIsGiven)
{
    PaletteBlock block;
    palette_fill_display(block.get());
    EXPECT_EQ(block.get()->palNumEntries, 256);
    // A null block redirects the result to the block shared through custom_palette().
    palette_fill_display(nullptr);
    EXPECT_EQ(custom_palette()->palNumEntries, 256);
}

TEST(Palette, RawPaletteFiles)
{
    struct Row {
        const char* name;
        std::size_t bytes;
        int count;
    };
    // An entry takes three bytes. Seven bytes hold two whole entries and the odd byte is ignored;
    // 800 bytes would hold 266 entries and are cut to 256. An empty file counts as a successful
    // load with no entries.
    const Row rows[] = {{"seven bytes give two entries", 7, 2},
                        {"800 bytes give 256 entries", 800, 256},
                        {"an empty file gives none", 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Created inside the loop, so the check for no prompts covers this row alone.
        Prompts prompts;
        std::string path = write_file("velmora-raw-palette.pal", row.bytes);
        EXPECT_EQ(palette_load_raw_file(path.c_str()), 1);
        EXPECT_TRUE(prompts.recorder->prompts.empty());
        EXPECT_EQ(custom_palette()->palVersion, 0x300);
        EXPECT_EQ(custom_palette()->palNumEntries, row.count);
        if (row.count > 1)
            expect_entry(custom_palette(), 1, {3, 4, 5});
        std::filesystem::remove(path);
    }
}

TEST(Palette, RawPaletteFileThatCannotBeOpened)
{
    Prompts prompts;
    // A marker value: if it is still 9 after a failed load, the failure left the count in the
    // shared block alone.
    custom_palette()->palNumEntries = 9;
    EXPECT_EQ(palette_load_raw_file("/nonexistent/velmora.pal"), 0);
    ASSERT_EQ(prompts.recorder->prompts.size(), 1u);
    EXPECT_EQ(prompts.recorder->prompts[0].text, "Unable to open palette file for reading");
    EXPECT_EQ(custom_palette()->palNumEntries, 9);

    // A folder opens but cannot be read.
    std::string folder = std::filesystem::temp_directory_path().string();
    // On Linux fopen can open a folder for reading and the failure comes with the first read,
    // which leads to the second message. The recorder still holds the first prompt, so this one
    // has index 1.
    EXPECT_EQ(palette_load_raw_file(folder.c_str()), 0);
    ASSERT_EQ(prompts.recorder->prompts.size(), 2u);
    EXPECT_EQ(prompts.recorder->prompts[1].text, "Error during reading palette");
    EXPECT_EQ(custom_palette()->palNumEntries, 9);
}

namespace {

// An 8-bit DIB with a 4-entry table and pixels 0, 1, 2, 3, 3, 2.
HGLOBAL four_colour_dib()
{
    HGLOBAL dib = dib_create_vga(8, 3, 2, 4);
    BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
    const BYTE pixels[6] = {0, 1, 2, 3, 3, 2};
    // Row 0 becomes 0, 1, 2 and row 1 becomes 3, 3, 2. The pointer from GlobalLock is used only
    // until GlobalUnlock, and the caller frees the returned handle.
    for (int i = 0; i < 6; ++i)
        dib_set_pixel(i % 3, i / 3, pixels[i], p);
    GlobalUnlock(dib);
    return dib;
}

// Fills a caller's palette instead of returning one, because ASSERT macros can be used only in
// functions that return void.
void make_palette(CPalette& palette, std::vector<Rgb> colours)
{
    PaletteBlock block;
    block.get()->palVersion = 0x300;
    block.get()->palNumEntries = WORD(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i)
        block.get()->palPalEntry[i] = {BYTE(colours[i].r), BYTE(colours[i].g), BYTE(colours[i].b),
                                       0};
    ASSERT_TRUE(palette.CreatePalette(block.get()));
}

// Fits only the 3 x 2 DIB of four_colour_dib. Rows are padded to four bytes, so this copies eight
// bytes, padding included. The bits are found through the header, which keeps it valid when the
// table has another size.
std::vector<BYTE> pixel_bytes(HGLOBAL dib)
{
    GlobalLockGuard lock(dib);
    BYTE* bits = dib_info_bits(lock.get());
    return std::vector<BYTE>(bits, bits + dib_stride(3, 8) * 2);
}

} // namespace

TEST(DibPalette, SetPaletteOfTheSameSizeRewritesTheTable)
{
    HGLOBAL dib = four_colour_dib();
    CPalette palette;
    make_palette(palette, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}});
    std::vector<BYTE> before = pixel_bytes(dib);
    // Four colours replace four, so the table is rewritten in place and the same handle comes
    // back. The pixel indices must stay untouched.
    EXPECT_EQ(dib_set_palette(dib, &palette), dib);
    EXPECT_EQ(pixel_bytes(dib), before);
    PaletteBlock table;
    palette_from_dib(dib, table.get());
    EXPECT_EQ(table.get()->palNumEntries, 4);
    expect_entry(table.get(), 3, {10, 11, 12});
    GlobalFree(dib);
}

TEST(DibPalette, SetPaletteOfAnotherSizeMakesANewBlock)
{
    HGLOBAL dib = four_colour_dib();
    CPalette palette;
    make_palette(palette, {{1, 2, 3}, {4, 5, 6}});
    // The pixels follow the colour table, so a table of two entries instead of four moves them and
    // needs another block. The old DIB stays valid and the caller frees both.
    HGLOBAL changed = dib_set_palette(dib, &palette);
    ASSERT_TRUE(changed);
    ASSERT_NE(changed, dib);
    EXPECT_TRUE(dib_handle_validate(changed));
    BITMAPINFOHEADER h;
    ASSERT_TRUE(dib_get_info_header(changed, &h));
    EXPECT_EQ(h.biClrUsed, 2u);
    EXPECT_EQ(pixel_bytes(changed), pixel_bytes(dib));
    GlobalFree(changed);
    GlobalFree(dib);

    CPalette empty;
    HGLOBAL other = four_colour_dib();
    // A palette without a GDI object is refused with null, and the DIB still belongs to the
    // caller.
    EXPECT_EQ(dib_set_palette(other, &empty), nullptr);
    GlobalFree(other);
}

TEST(DibPalette, RemapMovesIndicesToTheNearestNewEntry)
{
    // VGA table: 0 black, 1 maroon, 2 green, 3 olive.
    HGLOBAL dib = four_colour_dib();
    CPalette palette;
    make_palette(palette, {{0, 120, 0}, {130, 0, 0}, {0, 0, 0}});
    // Black moves to entry 2, maroon to 1 and green to 0. Olive has no match: its squared distance
    // is 16388 to (130, 0, 0), 16448 to (0, 120, 0) and 32768 to black, so it joins maroon at 1.
    HGLOBAL remapped = dib_remap_palette(dib, &palette);
    ASSERT_TRUE(remapped);
    EXPECT_NE(remapped, dib);
    {
        GlobalLockGuard lock(remapped);
        DWORD v;
        const BYTE expected[6] = {2, 1, 0, 1, 1, 0}; // olive (128,128,0) lies nearest (130,0,0)
        for (int i = 0; i < 6; ++i) {
            dib_get_pixel(i % 3, i / 3, &v, lock.get());
            EXPECT_EQ(v, expected[i]) << i;
        }
    }
    GlobalFree(remapped);
    GlobalFree(dib);
}

TEST(DibPalette, FillColorTable)
{
    HGLOBAL dib = dib_create(2, 2, 4);
    BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
    CPalette web;
    palette_make_websafe(&web);
    // The last argument selects what the table holds: 0 writes RGBQUAD colours, 1 writes WORD
    // palette indices counting up from 0. Both start right after the 40-byte header, so the second
    // call overwrites the first.
    EXPECT_EQ(dib_fill_color_table(p, web, 0), 1);
    auto* table = reinterpret_cast<const RGBQUAD*>(p + 40);
    EXPECT_EQ(table[1].rgbRed, 255);
    EXPECT_EQ(table[1].rgbBlue, 204);
    EXPECT_EQ(dib_fill_color_table(p, web, 1), 1);
    const WORD* indices = reinterpret_cast<const WORD*>(p + 40);
    EXPECT_EQ(indices[5], 5);
    EXPECT_EQ(dib_fill_color_table(p, nullptr, 0), 1); // the default palette
    EXPECT_EQ(table[1].rgbRed, 128);
    EXPECT_EQ(dib_fill_color_table(nullptr, web, 0), 0);
    GlobalFree(dib);

    // Bit fields with three colours used: the words are masks and stay.
    std::vector<BYTE> fields(40 + 12 + 8);
    // With BI_BITFIELDS the three DWORDs after the header are channel masks. Writing the cube's
    // white there would turn byte 40 into 255, so 0xAB must survive, although the call still
    // reports success.
    BITMAPINFOHEADER h{40, 2, 2, 1, 16, BI_BITFIELDS, 0, 0, 0, 3, 0};
    std::memcpy(fields.data(), &h, 40);
    fields[40] = 0xAB;
    EXPECT_EQ(dib_fill_color_table(fields.data(), web, 0), 1);
    EXPECT_EQ(fields[40], 0xAB);
}

TEST(DibPalette, UsedEntriesOfAnImage)
{
    HGLOBAL dib = dib_create(3, 1, 24);
    BYTE* p = static_cast<BYTE*>(GlobalLock(dib));
    dib_set_pixel(0, 0, RGB(250, 250, 250), p);
    dib_set_pixel(1, 0, RGB(255, 255, 255), p);
    dib_set_pixel(2, 0, RGB(0, 0, 10), p);
    GlobalUnlock(dib);
    // 250 and 255 both snap to 255, and 10 lies nearer to 0 than to 51, so three pixels use two
    // cube colours.
    LOGPALETTE* used = palette_used_websafe_of_dib(dib);
    ASSERT_TRUE(used);
    EXPECT_EQ(used->palNumEntries, 2);
    expect_entry(used, 0, {255, 255, 255});
    expect_entry(used, 1, {0, 0, 0});
    FreeLockedGlobal(used);

    LOGPALETTE* halftone = palette_used_halftone_of_dib(dib);
    ASSERT_TRUE(halftone);
    EXPECT_EQ(halftone->palNumEntries, 2);
    FreeLockedGlobal(halftone);
    GlobalFree(dib);

    CPalette mono;
    PaletteBlock block;
    // Attach hands the handle to mono, so the test does not delete it itself.
    mono.Attach(palette_create_mono(block.get()));
    LOGPALETTE* ofPalette = palette_used_websafe_of_palette(mono);
    ASSERT_TRUE(ofPalette);
    EXPECT_EQ(ofPalette->palNumEntries, 2);
    FreeLockedGlobal(ofPalette);
    EXPECT_EQ(palette_used_halftone_of_palette(nullptr), nullptr);

    HGLOBAL indexed = dib_create(2, 2, 8);
    // An 8-bit DIB is refused with null, unlike the 24-bit one above.
    EXPECT_EQ(palette_used_websafe_of_dib(indexed), nullptr);
    GlobalFree(indexed);
}

TEST(MakeDibPalette, FromTheColourTableOrByKind)
{
    HGLOBAL dib = four_colour_dib();
    PaletteBlock block;
    // The DIB's own colour table wins over the requested kind: four entries come back although
    // quantizing to 256 was asked for.
    HPALETTE table = MakeDibPalette(dib, block.get(), kDibPaletteQuantizeA, 256, 0);
    ASSERT_TRUE(table);
    EXPECT_EQ(block.get()->palNumEntries, 4);
    expect_entry(block.get(), 1, {128, 0, 0});
    DeleteObject(table);
    GlobalFree(dib);

    HGLOBAL wide = dib_create(2, 2, 24);
    // A 24-bit DIB has no colour table here, so the kind decides. Kind 4 and a null DIB both give
    // null. The block is reused, and the handles are counted through GDI instead.
    HPALETTE halftone = MakeDibPalette(wide, block.get(), kDibPaletteHalftone, 256, 0);
    EXPECT_EQ(GetPaletteEntries(halftone, 0, 0, nullptr), 256u);
    HPALETTE web = MakeDibPalette(wide, block.get(), kDibPaletteWebSafe, 256, 0);
    EXPECT_EQ(GetPaletteEntries(web, 0, 0, nullptr), 216u);
    EXPECT_EQ(MakeDibPalette(wide, block.get(), 4, 256, 0), nullptr);
    EXPECT_EQ(MakeDibPalette(nullptr, block.get(), kDibPaletteHalftone, 256, 0), nullptr);
    DeleteObject(halftone);
    DeleteObject(web);
    GlobalFree(wide);
}
