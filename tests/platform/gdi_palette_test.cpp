/*
 * Builds logical palettes from raw LOGPALETTE blocks, then reads them back through the entry,
 * nearest-colour and delete calls. Handles made here are deleted by the test that made them, while
 * the default palette is shared and must survive a delete attempt. The last test moves one handle
 * out of a CPalette and back in to show who has to free it.
 */
#include "platform/gdi_palette.h"

#include <gtest/gtest.h>

namespace {

// LOGPALETTE declares room for a single entry, so the longer byte array supplies storage for the
// rest. It starts zeroed, and fields a test leaves alone stay 0.
struct Block {
    BYTE bytes[kPaletteBlockSize] = {};
    LOGPALETTE* get() { return reinterpret_cast<LOGPALETTE*>(bytes); }
};

} // namespace

TEST(GdiPalette, KeepsItsOwnCopyOfTheEntries)
{
    Block block;
    block.get()->palVersion = 0x300;
    block.get()->palNumEntries = 3;
    block.get()->palPalEntry[0] = {10, 20, 30, 0};
    block.get()->palPalEntry[1] = {200, 0, 0, 0};
    block.get()->palPalEntry[2] = {10, 20, 30, 0};
    HPALETTE palette = CreatePalette(block.get());
    ASSERT_TRUE(palette);
    block.get()->palPalEntry[1] = {0, 0, 0, 0};

    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
    PALETTEENTRY e[4];
    // Three entries read from index 1 leave only two to copy, although four are asked for. e[0] is
    // therefore entry 1, still red 200 after the source was cleared.
    EXPECT_EQ(GetPaletteEntries(palette, 1, 4, e), 2u);
    EXPECT_EQ(e[0].peRed, 200);
    EXPECT_EQ(GetPaletteEntries(palette, 3, 1, e), 0u);

    // Exact matches win, the lower index on a tie.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(10, 20, 30)), 0u);
    // Entry 1 is off by 20, 10 and 0, a squared distance of 500, against 29900 for entry 0.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(180, 10, 0)), 1u);
    EXPECT_TRUE(DeleteObject(palette));
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    EXPECT_EQ(GetNearestPaletteIndex(nullptr, 0), 0u);
}

TEST(GdiPalette, HalftoneAndDefaultPalettes)
{
    HPALETTE halftone = CreateHalftonePalette();
    EXPECT_EQ(GetPaletteEntries(halftone, 0, 0, nullptr), 256u);
    PALETTEENTRY e[256];
    GetPaletteEntries(halftone, 0, 256, e);
    EXPECT_EQ(e[0].peRed, 0);
    EXPECT_EQ(e[9].peBlue, kStaticColors[9].peBlue);
    EXPECT_EQ(e[255].peGreen, 255);
    // Any colour finds an entry within half a cube step on each channel.
    for (int c = 0; c < 256; c += 15) {
        UINT i = GetNearestPaletteIndex(halftone, RGB(c, 255 - c, c / 2));
        EXPECT_LE(std::abs(e[i].peRed - c), 26);
        EXPECT_LE(std::abs(e[i].peGreen - (255 - c)), 26);
    }
    DeleteObject(halftone);

    HPALETTE standard = GetDefaultPalette();
    EXPECT_EQ(GetPaletteEntries(standard, 0, 0, nullptr), 20u);
    EXPECT_FALSE(DeleteObject(standard)); // shared, never deleted
    EXPECT_EQ(GetPaletteEntries(GetDefaultPalette(), 0, 0, nullptr), 20u);
}

TEST(GdiPalette, PaletteObjectOwnsItsHandle)
{
    Block block;
    block.get()->palNumEntries = 2;
    CPalette palette;
    EXPECT_EQ(palette.GetEntryCount(), 0);
    ASSERT_TRUE(palette.CreatePalette(block.get()));
    EXPECT_EQ(palette.GetEntryCount(), 2);
    // After Detach only this local holds the handle, so it must be attached again for DeleteObject
    // to free it.
    HPALETTE taken = palette.Detach();
    EXPECT_EQ(palette.GetSafeHandle(), nullptr);
    palette.Attach(taken);
    EXPECT_EQ(static_cast<HPALETTE>(palette), taken);
    EXPECT_TRUE(palette.DeleteObject());
    EXPECT_FALSE(palette.DeleteObject());
}
