/*
 * Tests tile_make_seamless, which blends each pixel with the one half a size away in both
 * directions so that the image can repeat without a seam. partner_of recomputes that pairing
 * independently, and the tests compare pixels through it. They also cover sizes too small to
 * process, the use of a selection's bounds, and the single undo step.
 */
#include "effects/tile_engine.h"

#include <gtest/gtest.h>

#include "effect_doc.h"

namespace {
// The partner coordinate half a size away; -1 on the middle line of an odd size.
int partner_of(int size, int at)
{
    // For size 9, half is 4 and odd is 1: 0 pairs with 5, 3 with 8, and 4 has no partner. For size
    // 8, 3 pairs with 7. Size 1 has only a middle line. Applying the function twice to a paired
    // coordinate gives it back.
    const int half = size / 2, odd = size % 2;
    if (at >= half + odd)
        return at - half - odd;
    return at < half ? at + half + odd : -1;
}
} // namespace

TEST(TileEngine, EveryPixelMatchesItsDiagonalPartnerAndMiddleLinesKeepTheirValues)
{
    const std::pair<int, int> sizes[] = {{8, 6}, {9, 7}, {12, 5}, {5, 12}, {1, 6}, {7, 1}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        AdjustDocument d{w, h, varied_pixel, true};
        const auto before = Pixels(d);
        tile_make_seamless(d.image, &d.doc);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int px = partner_of(w, x), py = partner_of(h, y);
                // A pixel on the middle line of either axis has no diagonal partner and must keep
                // its old value.
                if (px < 0 || py < 0)
                    EXPECT_EQ(d.At(x, y), before[y * w + x]) << x << "," << y;
                else
                    EXPECT_EQ(d.At(x, y), d.At(px, py)) << x << "," << y;
            }
        // The step is recorded even for widths or heights of 1, where no pixel changes.
        EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{"Tile"});
    }
}

TEST(TileEngine, CentreKeepsItsOwnValueAndEdgesTakeThePartners)
{
    // Left half black, right half white: next to the centre lines a pixel keeps its value,
    // on the outer edge it takes its partner's.
    AdjustDocument d{8, 8, [](int x, int) { return x < 4 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255}; },
                     false};
    tile_make_seamless(d.image, &d.doc);
    EXPECT_EQ(d.At(3, 3).r, 0);
    EXPECT_EQ(d.At(4, 4).r, 255);
    // (0, 0) pairs with (4, 4), which is white, and (7, 7) with (3, 3), which is black.
    EXPECT_EQ(d.At(0, 0).r, 255);
    EXPECT_EQ(d.At(7, 7).r, 0);
    // The weight is the pixel's own share: the full 200 beside the centre and 0 at the corner,
    // where the partner takes over.
    EXPECT_EQ(tile_seam_weight(8, 8, 3, 3, 200), 200);
    EXPECT_EQ(tile_seam_weight(8, 8, 0, 0, 200), 0);
}

TEST(TileEngine, OneUndoRestoresTheImage)
{
    AdjustDocument d{10, 8, varied_pixel, true};
    const auto before = Pixels(d);
    tile_make_seamless(d.image, &d.doc);
    EXPECT_NE(Pixels(d), before);
    d.doc.OnEditUndo();
    EXPECT_EQ(Pixels(d), before);
}

TEST(TileEngine, RectanglesTwoOrThreeWideOrHighAreLeftAloneWithoutAStep)
{
    const std::pair<int, int> sizes[] = {{10, 2}, {10, 3}, {2, 10}, {3, 10}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        AdjustDocument d{w, h, varied_pixel, false};
        const auto before = Pixels(d);
        tile_make_seamless(d.image, &d.doc);
        EXPECT_EQ(Pixels(d), before);
        EXPECT_TRUE(d.doc.GetUndoArray().empty());
    }
}

TEST(TileEngine, ASelectionTilesItsBoundingRectangleWithoutTheMask)
{
    AdjustDocument d{16, 16, varied_pixel, false};
    d.Select(2, 4, 10, 10, 255);
    // Only pixel (2, 4) is cleared. The rest of row 4 and of column 2 stay selected, so the bounds
    // do not shrink.
    d.Select(2, 4, 3, 5, 0); // a hole in the corner: still processed
    const auto before = Pixels(d);
    tile_make_seamless(d.image, &d.doc);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 2 && x < 10 && y >= 4 && y < 10;
            if (!inside)
                EXPECT_EQ(d.At(x, y), before[y * 16 + x]) << x << "," << y;
            else
                EXPECT_EQ(d.At(x, y), d.At(2 + partner_of(8, x - 2), 4 + partner_of(6, y - 4)));
        }
    EXPECT_NE(d.At(2, 4), before[4 * 16 + 2]);
}
