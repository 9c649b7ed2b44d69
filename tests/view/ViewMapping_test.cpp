/*
 * Checks the arithmetic between client points, image pixels and scroll positions with small
 * numbers worked by hand. A ViewMapping is filled as zoom, x and y offset, x and y scroll; a
 * client point becomes an image point by taking off the offset, adding the scroll and dividing by
 * the zoom. The free functions for layout, repaint margin and scrolling after a zoom are tested
 * beside it.
 */
#include "canvas/ViewMapping.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewMapping, ClientToImageTruncatesTowardZero)
{
    struct Case {
        float zoom;
        int offX, scrollX, clientX, expected;
    };
    // The expected x is (clientX - offX + scrollX) / zoom without its fraction: (13 - 10) / 3 = 1,
    // (11 - 10) / 0.5 = 2, and (5 + 40) / 2 = 22.5 gives 22.
    const Case cases[] = {
        {3.0f, 10, 0, 10, 0}, {3.0f, 10, 0, 12, 0}, {3.0f, 10, 0, 13, 1},
        {0.5f, 10, 0, 10, 0}, {0.5f, 10, 0, 11, 2}, {2.0f, 0, 40, 5, 22},
        {3.0f, 10, 0, 8, 0}, // -2 / 3 truncates to 0, not -1
    };
    for (const Case& c : cases) {
        ViewMapping m{c.zoom, c.offX, 0, c.scrollX, 0};
        EXPECT_EQ(m.ClientToImage({c.clientX, 0}, true).x, c.expected)
            << c.zoom << " " << c.clientX;
    }
    ViewMapping m{2.0f, 0, 0, 40, 0};
    // With false the scroll of 40 is left out: 5 / 2 = 2.5 gives 2, not 22 as in the table.
    EXPECT_EQ(m.ClientToImage({5, 0}, false).x, 2);
}

TEST(ViewMapping, ImageToClientAndRectangles)
{
    ViewMapping m{1.5f, 7, 3, 20, 10};
    int cx = 0, cy = 0;
    m.ImageToClient(5, 4, &cx, &cy);
    EXPECT_EQ(cx, 7 + 7 - 20); // trunc(7.5) + offX - sX
    EXPECT_EQ(cy, 6 + 3 - 10);
    m.ImageToClient(5, 4, &cx, &cy, {2, 0}); // layer offset added first
    EXPECT_EQ(cx, 10 + 7 - 20);

    // View coordinates include the offset but not the scroll, client coordinates include both. The
    // right edge, 3 * 1.5 = 4.5, is cut to 4.
    const RECT view = m.ImageRectToView({1, 1, 3, 3});
    EXPECT_EQ(view.left, 1 + 7);
    EXPECT_EQ(view.right, 4 + 7);
    const RECT client = m.ImageRectToClient({1, 1, 3, 3});
    EXPECT_EQ(client.left, 8 - 20);
    EXPECT_EQ(client.top, 1 + 3 - 10);

    // The corners come in reverse order, so the smaller value of each pair has to become left or
    // top.
    const RECT back = m.NormalizedClientRectToImage(30, 40, 10, 10);
    EXPECT_EQ(back.left, static_cast<LONG>((10 - 7 + 20) / 1.5f));
    EXPECT_EQ(back.bottom, static_cast<LONG>((40 - 3 + 10) / 1.5f));

    double ix = 0, iy = 0;
    m.ClientToImageDouble(10, 10, &ix, &iy);
    EXPECT_DOUBLE_EQ(ix, 23 / 1.5);
}

TEST(ViewMapping, ScaleLayoutCentresASmallCanvas)
{
    // The scaled canvas is 200 x 100: (501 - 200) / 2 = 150.5 is cut to 150, and the right edge is
    // 150 + 200.
    const ScaleLayout small = ComputeScaleLayout(100, 50, 2.0f, 501, 300);
    EXPECT_EQ(small.scaled.cx, 200);
    EXPECT_EQ(small.offX, 150);
    EXPECT_EQ(small.offY, 100);
    EXPECT_EQ(small.imageRect.right, 350);

    // 4000 * 0.25 = 1000 is wider than 800, so the x offset stays 0 instead of going negative;
    // vertically (1000 - 750) / 2 = 125.
    const ScaleLayout large = ComputeScaleLayout(4000, 3000, 0.25f, 800, 1000);
    EXPECT_EQ(large.offX, 0);
    EXPECT_EQ(large.offY, 125);
    EXPECT_EQ(large.scaled.cx, 1000);
}

TEST(ViewMapping, RepaintMarginTable)
{
    struct Case {
        float zoom;
        LONG margin;
    };
    // The margins agree with 2 / zoom without its fraction: 4 at 0.5, 8 at 0.25, 0 at 3 and 4.
    const Case cases[] = {{1.0f, 2}, {0.5f, 4}, {3.0f, 0}, {4.0f, 0}, {0.25f, 8}};
    for (const Case& c : cases) {
        const RECT r = InflateForRepaint({50, 50, 51, 51}, c.zoom, 100, 100);
        EXPECT_EQ(r.left, 50 - c.margin) << c.zoom;
        EXPECT_EQ(r.bottom, 51 + c.margin) << c.zoom;
    }
    // A margin of 4 would reach from -4 to 104; the result is held to the 100 x 100 canvas.
    const RECT edge = InflateForRepaint({0, 0, 100, 100}, 0.5f, 100, 100);
    EXPECT_EQ(edge.left, 0);
    EXPECT_EQ(edge.right, 100);
}

} // namespace

namespace {

TEST(ViewMapping, ZoomKeepsThePointUnderTheCursor)
{
    // 100 % to 200 %, canvas point (50, 40) was under the cursor at (50, 40).
    const ViewMapping at200{2.0f, 0, 0, 0, 0};
    // The scroll is the scaled canvas point less the cursor position: 50 * 2 - 50 = 50 and 40 * 2
    // - 40 = 40.
    POINT s = ScrollToKeepPoint(at200, {50, 40}, {50, 40}, {200, 200}, {1000, 1000});
    EXPECT_EQ(s.x, 50);
    EXPECT_EQ(s.y, 40);
    EXPECT_EQ(at200.ClientToImage({50 + s.x, 0}, false).x, 50);

    // Above 200 % the middle of the magnified pixel goes under the cursor.
    const ViewMapping at400{4.0f, 0, 0, 0, 0};
    s = ScrollToKeepPoint(at400, {50, 40}, {50, 40}, {200, 200}, {1000, 1000});
    EXPECT_EQ(s.x, 50 * 4 - 50 + 2);

    // Clamped by the scroll limit; a point off the canvas keeps the position.
    s = ScrollToKeepPoint(at200, {50, 40}, {0, 0}, {200, 200}, {30, 0});
    // Without the limits of 30 and 0 the scroll would be 50 * 2 - 0 = 100 and 40 * 2 - 0 = 80.
    EXPECT_EQ(s.x, 30);
    EXPECT_EQ(s.y, 0);
    s = ScrollToKeepPoint({2.0f, 0, 0, 7, 9}, {-1, -1}, {0, 0}, {200, 200}, {100, 100});
    EXPECT_EQ(s.x, 7);
    EXPECT_EQ(s.y, 9);
}

} // namespace
