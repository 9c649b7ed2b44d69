/*
 * Checks the bitmap strips that show brushes, gradients and patterns side by side in equal cells.
 * The builders return a global memory block holding a bitmap header, a colour table for the 8-bit
 * brush strip, and then the pixels. The tests lock the block, compare sizes and chosen pixels, and
 * free it themselves. The source tables must be loaded before a strip is built, and redrawing
 * works on an existing strip.
 */
#include "tools/picker_strips.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "base/state/frame_globals.h"
#include "pixel/brush_mask.h"
#include "image/DibImage.h"
#include "tests/settings_test_support.h"
#include "tools/brush_table.h"
#include "tools/gradients.h"
#include "tools/patterns.h"

namespace {

// Offset of what follows the header: the pixels in the 24-bit strips, the colour table in the
// brush strip.
constexpr int kHeader = sizeof(BITMAPINFOHEADER);

// Returns a copy, so the block is already unlocked when the caller reads the fields.
BITMAPINFOHEADER header_of(HGLOBAL block)
{
    BITMAPINFOHEADER header{};
    GlobalLockGuard lock(block);
    std::memcpy(&header, lock.get(), kHeader);
    return header;
}

TEST(BrushStrip, CellsHoldTheMasksCentred)
{
    // Uses no fixture, so the masks and the brushes are set up and released within the test
    // itself.
    brush_masks_init();
    brushes_load_builtin();
    CGBrush* saved = builtin_brushes[3];
    builtin_brushes[3] = nullptr; // as if it failed to load
    HGLOBAL strip = CreateBrushStripBitmap();
    // Put back before the first check that can end the test, and before the brushes are freed, so
    // that this brush is not lost.
    builtin_brushes[3] = saved;
    ASSERT_NE(strip, nullptr);
    // 40 bytes of header, 256 * 4 = 1024 of colour table and 840 * 28 = 23520 of pixels. The width
    // is 30 cells of 28, a multiple of 4, so rows need no padding.
    EXPECT_EQ(GlobalSize(strip), 24584u);
    const BITMAPINFOHEADER h = header_of(strip);
    EXPECT_EQ(h.biWidth, 840);
    // A negative height means the top row is stored first, which is why the pixel lookup below
    // needs no flip.
    EXPECT_EQ(h.biHeight, -28);
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biSizeImage, 23520u);
    EXPECT_EQ(h.biClrUsed, 256u);
    {
        GlobalLockGuard lock(strip);
        const auto* table = reinterpret_cast<const RGBQUAD*>(lock.get() + kHeader);
        // The samples fit a reversed grey ramp, 255 minus the index: mask value 0 shows white, 55
        // shows 200 and 255 shows black.
        EXPECT_EQ(table[0].rgbRed, 255);
        EXPECT_EQ(table[255].rgbGreen, 0);
        EXPECT_EQ(table[55].rgbBlue, 200);
        const BYTE* pixels = lock.get() + kHeader + 256 * sizeof(RGBQUAD);
        auto at = [&](int x, int y) { return pixels[y * 840 + x]; };
        // Cell 0: the 1 x 1 brush, one full pixel at (13, 13) of an empty cell.
        int marked = 0;
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 28; ++x)
                marked += at(x, y) != 0;
        EXPECT_EQ(marked, 1);
        // Centring halves the free space and rounds down: (28 - 1) / 2 = 13. For the 10 x 10 brush
        // it is (28 - 10) / 2 = 9, so its last pixel is at 18 and the neighbours at 8 and 19 stay
        // empty.
        EXPECT_EQ(at(13, 13), 255);
        // Cell 3 stays white; cell 22 holds the 10 x 10 square from (9, 9).
        for (int y = 0; y < 28; ++y)
            for (int x = 3 * 28; x < 4 * 28; ++x)
                ASSERT_EQ(at(x, y), 0);
        EXPECT_EQ(at(22 * 28 + 9, 9), 255);
        EXPECT_EQ(at(22 * 28 + 18, 18), 255);
        EXPECT_EQ(at(22 * 28 + 8, 9), 0);
        EXPECT_EQ(at(22 * 28 + 19, 18), 0);
    }
    GlobalFree(strip);
    brushes_free_builtin();
    brush_masks_exit();
}

// Sets pure red and pure blue as the two global colours before loading, so the gradients that
// depend on them have known ends. The old colours are put back afterwards.
class GradientStrip : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        m_fg = g_foregroundColor;
        m_bg = g_backgroundColor;
        g_foregroundColor = RGB(255, 0, 0);
        g_backgroundColor = RGB(0, 0, 255);
        gradients_load_all();
    }
    void TearDown() override
    {
        gradients_free_all();
        g_foregroundColor = m_fg;
        g_backgroundColor = m_bg;
        FreshProfileTest::TearDown();
    }

    // The strip's pixels, rows from the top, three bytes (blue, green, red) a pixel.
    static std::vector<BYTE> TopDown(HGLOBAL strip)
    {
        // The strip has a positive height, so its bottom row is stored first; reading from row 23
        // down turns it over. A row is 2928 * 3 = 8784 bytes, already a multiple of 4.
        GlobalLockGuard lock(strip);
        const BYTE* pixels = lock.get() + kHeader;
        std::vector<BYTE> out;
        for (int y = 23; y >= 0; --y)
            out.insert(out.end(), pixels + y * 8784, pixels + (y + 1) * 8784);
        return out;
    }

    COLORREF m_fg = 0, m_bg = 0;
};

TEST_F(GradientStrip, PreviewsOverAChequerboard)
{
    HGLOBAL strip = CreateGradientStripBitmap();
    ASSERT_NE(strip, nullptr);
    // 61 cells of 48 pixels make the width of 2928, and 8784 * 24 rows give 210816 bytes after the
    // header.
    EXPECT_EQ(GlobalSize(strip), 40u + 210816u);
    const BITMAPINFOHEADER h = header_of(strip);
    EXPECT_EQ(h.biWidth, 2928);
    EXPECT_EQ(h.biHeight, 24);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biSizeImage, 210816u);
    // Building the strip also leaves a preview in each gradient's record.
    for (int i = 0; i < 61; ++i)
        EXPECT_NE(gradient_get(gradients_list, i)->preview, nullptr);

    const std::vector<BYTE> px = TopDown(strip);
    auto red = [&](int x, int y) { return px[std::size_t(y) * 8784 + x * 3 + 2]; };
    auto blue = [&](int x, int y) { return px[std::size_t(y) * 8784 + x * 3]; };
    // FG to BG: red on the left of cell 0, blue on the right.
    EXPECT_EQ(red(0, 0), 255);
    EXPECT_EQ(blue(47, 0), 255);
    // FG to Transparent (cell 2) ends in the chequerboard: 0.4 and 0.6 grey in 4 x 4 squares.
    const int right = 2 * 48 + 47; // column 47 of the cell: (47 / 4) is odd
    EXPECT_EQ(red(2 * 48, 0), 255);
    // At the transparent end only the board is left. Column 47 lies in square 11, so row 0 gives
    // the lighter grey, 153, and row 4, one square down, the darker, 102.
    EXPECT_EQ(blue(right, 0), static_cast<int>(0.6 * 255));
    EXPECT_EQ(blue(right, 4), static_cast<int>(0.4 * 255));
    // Black to White.
    EXPECT_EQ(red(3 * 48, 10), 0);
    EXPECT_EQ(red(3 * 48 + 47, 10), 255);
    GlobalFree(strip);
}

TEST_F(GradientStrip, RefreshFollowsTheColoursInTheFirstThreeCellsOnly)
{
    HGLOBAL strip = CreateGradientStripBitmap();
    ASSERT_NE(strip, nullptr);
    const std::vector<BYTE> before = TopDown(strip);
    // Only the foreground changes, from red to green, and the background stays blue. The existing
    // block is redrawn in place.
    g_foregroundColor = RGB(0, 255, 0);
    RefreshGradientPreviews(strip, 3);
    const std::vector<BYTE> after = TopDown(strip);
    for (int cell = 0; cell < 61; ++cell) {
        bool changed = false;
        // A cell takes 48 * 3 = 144 bytes of a row. Comparing whole rows of the cell shows that
        // the redraw did not spill into cell 3.
        for (int y = 0; y < 24; ++y)
            changed |= std::memcmp(&before[std::size_t(y) * 8784 + cell * 144],
                                   &after[std::size_t(y) * 8784 + cell * 144], 144) != 0;
        EXPECT_EQ(changed, cell < 3) << cell;
    }
    GlobalFree(strip);

    // With no gradients loaded there is no strip to build, and null comes back. TearDown frees the
    // list a second time, so freeing an empty list has to be harmless.
    gradients_free_all();
    EXPECT_EQ(CreateGradientStripBitmap(), nullptr);
}

class PatternStrip : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        patterns_load_all();
    }
    void TearDown() override
    {
        patterns_free_all();
        FreshProfileTest::TearDown();
    }

    // Blue, green, red of strip pixel (x, y), y from the top.
    static const BYTE* At(const GlobalLockGuard& lock, int x, int y)
    {
        // Rows are stored bottom first, so row 0 is the last of 28. A row is 63 cells * 28 pixels
        // * 3 = 5292 bytes. The pointer is good only while the caller's lock lives.
        return lock.get() + kHeader + (27 - y) * 5292 + x * 3;
    }
};

TEST_F(PatternStrip, CellsShowTheMiddleOfLargePatternsAndCentreSmallOnes)
{
    HGLOBAL strip = CreatePatternStripBitmap();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(GlobalSize(strip), 40u + 148176u);
    const BITMAPINFOHEADER h = header_of(strip);
    EXPECT_EQ(h.biWidth, 1764);
    EXPECT_EQ(h.biHeight, 28);
    EXPECT_EQ(h.biBitCount, 24);

    // A 100 x 80 pattern whose pixel (x, y) is red x, green y shows from (36, 26).
    CDibImage large;
    // The colours encode the position, so a strip pixel tells which pattern pixel it came from.
    // The middle 28 x 28 part starts at (100 - 28) / 2 = 36 and (80 - 28) / 2 = 26.
    ASSERT_TRUE(large.CreateDIB(100, 80, 24));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            large.SetPixelRGB(x, y, RGB(x, y, 7));
    DrawPatternStripCell(strip, &large, 5);
    // An 8-bit 10 x 6 pattern in a grey palette sits centred at (9, 11) of its cell.
    CDibImage small;
    ASSERT_TRUE(small.CreateGrayDIB(10, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x)
            small.SetPixel(x, y, 1);
    DrawPatternStripCell(strip, &small, 62);
    // Cell 62 is the last; cell 63 would start at x = 1764, the width of the strip.
    DrawPatternStripCell(strip, &small, 63); // past the strip: nothing
    {
        GlobalLockGuard lock(strip);
        const BYTE* corner = At(lock, 5 * 28, 0);
        EXPECT_EQ(corner[2], 36);
        EXPECT_EQ(corner[1], 26);
        // The far corner of the cell shows column 36 + 27 = 63, so the pattern is cut and not
        // scaled down.
        EXPECT_EQ(At(lock, 5 * 28 + 27, 27)[2], 63);
        EXPECT_EQ(At(lock, 62 * 28 + 9, 11)[0], 1);
        EXPECT_EQ(At(lock, 62 * 28 + 18, 16)[1], 1);
        // The small pattern covers columns 9 to 18 and rows 11 to 16 of its cell. These two pixels
        // lie just outside it.
        EXPECT_NE(At(lock, 62 * 28 + 8, 11)[0], 1);
        EXPECT_NE(At(lock, 62 * 28 + 19, 17)[0], 1);
    }
    GlobalFree(strip);
}

} // namespace
