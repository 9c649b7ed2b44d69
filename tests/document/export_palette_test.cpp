// The palette helpers of an export with a matte: the matte's place in a palette, and the
// blend over the matte.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/ExportPalette.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "image/dib.h"
#include "image/export/MatteBlend.h"

namespace {

// A 1032-byte palette block with `count` grey entries 0, 1, 2 ...
std::vector<BYTE> GreyPalette(int count)
{
    // LOGPALETTE itself is 8 bytes with one entry inside, so 8 + 256 * 4 = 1032 holds a full
    // palette with one entry to spare. The caller must keep the vector alive while it uses a
    // pointer into it.
    std::vector<BYTE> block(1032, 0);
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(count);
    // The count may be at most 256, as a larger one would repeat greys and run past the block.
    for (int i = 0; i < count; ++i)
        palette->palPalEntry[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
    return block;
}

COLORREF Entry(const LOGPALETTE* palette, int i)
{
    const PALETTEENTRY& e = palette->palPalEntry[i];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

} // namespace

TEST(ExportPalette, MatteJoinsAPaletteWithRoomAndReplacesTheLastOfAFullOne)
{
    CImageDoc doc; // no composite: no edge colours
    std::vector<BYTE> block = GreyPalette(100);
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
    // With 100 of 256 places used, the matte is appended at index 100 and the count becomes 101.
    AddMatteToPalette(&doc, RGB(255, 0, 0), 256, palette);
    EXPECT_EQ(palette->palNumEntries, 101);
    EXPECT_EQ(Entry(palette, 100), RGB(255, 0, 0));
    AddMatteToPalette(&doc, RGB(255, 0, 0), 256, palette); // already there
    EXPECT_EQ(palette->palNumEntries, 101);

    block = GreyPalette(256);
    // Assigning a new block replaces the vector's storage, so the palette pointer has to be taken
    // again.
    palette = reinterpret_cast<LOGPALETTE*>(block.data());
    AddMatteToPalette(&doc, RGB(255, 0, 0), 256, palette);
    EXPECT_EQ(palette->palNumEntries, 256);
    EXPECT_EQ(Entry(palette, 255), RGB(255, 0, 0));
    // Only the last entry gives way to the matte; its neighbour keeps its grey.
    EXPECT_EQ(Entry(palette, 254), RGB(254, 254, 254));
    block = GreyPalette(3);
    palette = reinterpret_cast<LOGPALETTE*>(block.data());
    AddMatteToPalette(&doc, COLORREF(-1), 256, palette); // None is white
    EXPECT_EQ(Entry(palette, 3), RGB(255, 255, 255));
    block = GreyPalette(256);
    palette = reinterpret_cast<LOGPALETTE*>(block.data());
    AddMatteToPalette(&doc, RGB(9, 9, 9), 256, palette); // a full one that has it
    // Grey 9 is already at index 9, so the white in the last place is not sacrificed.
    EXPECT_EQ(Entry(palette, 255), RGB(255, 255, 255));
}

TEST(ExportPalette, MatteBlendOverAColourAndHardOverWhite)
{
    HGLOBAL dib = dib_create(4, 1, 24);
    ASSERT_NE(dib, nullptr);
    {
        GlobalLockGuard lock(dib);
        for (int x = 0; x < 4; ++x)
            dib_set_pixel(x, 0, RGB(0, 0, 200), lock.get());
    }
    const BYTE alpha[4] = {0, 51, 127, 255};
    ASSERT_EQ(DibMatteBlend(dib, RGB(255, 0, 0), alpha), 1);
    std::vector<DWORD> got(4);
    {
        GlobalLockGuard lock(dib);
        for (int x = 0; x < 4; ++x)
            dib_get_pixel(x, 0, &got[x], lock.get());
    }
    // Each channel is (colour * alpha + matte * (255 - alpha)) / 255, rounded down. Alpha 51 gives
    // red 255 * 204 / 255 = 204 and blue 200 * 51 / 255 = 40; alpha 127 gives blue 99.6, stored as
    // 99.
    EXPECT_EQ(got, (std::vector<DWORD>{RGB(255, 0, 0), RGB(204, 0, 40), RGB(128, 0, 99),
                                       RGB(0, 0, 200)}));

    // These values straddle the hard edge: without a matte colour 127 turns white and 128 keeps
    // the pixel, with nothing blended between.
    const BYTE edge[4] = {0, 127, 128, 255};
    {
        // The first blend changed the pixels in place, so the row is painted again.
        GlobalLockGuard lock(dib);
        for (int x = 0; x < 4; ++x)
            dib_set_pixel(x, 0, RGB(0, 0, 200), lock.get());
    }
    ASSERT_EQ(DibMatteBlend(dib, COLORREF(-1), edge), 1);
    {
        GlobalLockGuard lock(dib);
        for (int x = 0; x < 4; ++x)
            dib_get_pixel(x, 0, &got[x], lock.get());
    }
    EXPECT_EQ(got, (std::vector<DWORD>{RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 200),
                                       RGB(0, 0, 200)}));
    EXPECT_EQ(DibMatteBlend(nullptr, 0, edge), 0);
    EXPECT_EQ(DibMatteBlend(dib, 0, nullptr), 0);
    // The blend leaves the handle with its caller, which frees it here.
    GlobalFree(dib);
}
