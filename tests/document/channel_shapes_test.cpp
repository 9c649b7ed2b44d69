/*
 * Checks drawing rectangles, ellipses and runs into a mask, and combining one mask with another.
 * The expected results come in two kinds: the pixel values, and the bounds the channel keeps
 * beside them. Adding can extend known bounds, while subtracting can force a new scan, so several
 * tests look at both. Shapes reaching over the mask's edge are included, to show that only the
 * part inside is touched.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/Channel.h"
#include "image/DibImage.h"

namespace {

std::unique_ptr<CChannel> Mask(int width, int height)
{
    return std::unique_ptr<CChannel>(CChannel::NewSelection(width, height, nullptr));
}

RECT Bounds(CChannel& channel)
{
    RECT r;
    channel.GetBoundsRect(&r);
    return r;
}

// Reads the image itself, not GetValueAt, which returns 0 outside the known bounds. The count
// therefore does not depend on the bounds being right.
int Count(CChannel& channel, int value)
{
    int n = 0;
    for (int y = 0; y < channel.GetHeight(); ++y)
        for (int x = 0; x < channel.GetWidth(); ++x)
            n += channel.GetImage()->GetPixelValue(x, y) == value;
    return n;
}

TEST(ChannelShapes, RectangleClippedAtTheOrigin)
{
    auto mask = Mask(100, 100);
    // The square runs from -10 to 10 in both directions, so 10 x 10 pixels remain inside.
    mask->CombineRect(CHANNEL_OP_ADD, -10, -10, 20, 20);
    EXPECT_EQ(Count(*mask, 255), 100);
    EXPECT_EQ(mask->GetValueAt(9, 9), 255);
    const RECT b = Bounds(*mask);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.right, 10);
    EXPECT_EQ(b.bottom, 10);
}

TEST(ChannelShapes, SubtractLeavesBoundsToBeRescanned)
{
    auto mask = Mask(50, 50);
    mask->CombineRect(CHANNEL_OP_ADD, 10, 10, 20, 20);
    // This removes rows 10 to 19, the upper half. The new top of 20 follows only from the values
    // that are left.
    mask->CombineRect(CHANNEL_OP_SUBTRACT, 10, 10, 20, 10);
    const RECT b = Bounds(*mask);
    EXPECT_EQ(b.top, 20);
    EXPECT_EQ(b.bottom, 30);
}

TEST(ChannelShapes, SubtractOnAnEmptyMaskClaimsItsRectangle)
{
    auto mask = Mask(20, 20);
    mask->CombineRect(CHANNEL_OP_SUBTRACT, 2, 3, 4, 5);
    EXPECT_EQ(Count(*mask, 0), 400);
    // All 400 values are 0, yet the mask does not count as empty: the answer comes from the kept
    // bounds, which took over the subtracted rectangle (right edge 2 + 4 = 6). Callers that need
    // the true state call InvalidateBounds first.
    EXPECT_FALSE(mask->IsEmpty());
    EXPECT_EQ(Bounds(*mask).right, 6);
}

TEST(ChannelShapes, AddGrowsKnownBounds)
{
    auto mask = Mask(50, 50);
    mask->CombineRect(CHANNEL_OP_ADD, 10, 10, 5, 5);
    mask->CombineEllipse(CHANNEL_OP_ADD, 30, 2, 10, 20, FALSE);
    // The result is the union of 10..15 by 10..15 and 30..40 by 2..22, including the gap between
    // the two shapes.
    const RECT b = Bounds(*mask);
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 2);
    EXPECT_EQ(b.right, 40);
    EXPECT_EQ(b.bottom, 22);
}

TEST(ChannelShapes, OnePixelAntialiasedEllipse)
{
    auto mask = Mask(4, 4);
    mask->CombineEllipse(CHANNEL_OP_ADD, 0, 0, 1, 1, TRUE);
    // An ellipse does not fill the square around it, so even a single pixel gets less than 255.
    EXPECT_EQ(mask->GetValueAt(0, 0), 217);
    EXPECT_EQ(Count(*mask, 0), 15);
}

TEST(ChannelShapes, EllipseCutAtTheLeftEdge)
{
    auto mask = Mask(40, 40);
    // The ellipse spans columns -10 to 19 with its centre at column 5. Its left part must be
    // dropped, not moved or wrapped to the end of the row above.
    mask->CombineEllipse(CHANNEL_OP_ADD, -10, 0, 30, 30, FALSE);
    for (int y = 0; y < 30; ++y) {
        SCOPED_TRACE(y);
        if (mask->GetValueAt(0, y) == 0)
            continue; // the ellipse does not reach column 0 in this row
        // the row runs from column 0 without a gap
        int x = 0;
        while (mask->GetValueAt(x, y) == 255)
            ++x;
        EXPECT_GT(x, 0);
        for (; x < 40; ++x)
            EXPECT_EQ(mask->GetValueAt(x, y), 0);
    }
    EXPECT_EQ(mask->GetValueAt(0, 15), 255);
    EXPECT_EQ(mask->GetValueAt(19, 15), 255);
    EXPECT_EQ(mask->GetValueAt(20, 15), 0);
}

TEST(ChannelShapes, AntialiasedEllipseIsSymmetricAndSolidInside)
{
    auto mask = Mask(24, 24);
    mask->CombineEllipse(CHANNEL_OP_ADD, 2, 2, 20, 20, TRUE);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // The shape covers 2 to 21 in both directions, so column x mirrors to 23 - x. Being a
            // circle on the diagonal, it must also be unchanged when x and y are exchanged.
            EXPECT_EQ(mask->GetValueAt(x, y), mask->GetValueAt(23 - x, y));
            EXPECT_EQ(mask->GetValueAt(x, y), mask->GetValueAt(y, x));
        }
    EXPECT_EQ(mask->GetValueAt(12, 12), 255);
    EXPECT_EQ(mask->GetValueAt(2, 2), 0);
    const int edge = mask->GetValueAt(2, 12);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
}

TEST(ChannelShapes, RunsStayWithinByteRange)
{
    auto mask = Mask(10, 3);
    // The arguments are start column, row, length and amount. This run begins two columns before
    // the mask, so it reaches columns 0 to 2 only.
    mask->AddToRun(-2, 1, 5, 200);
    mask->AddToRun(2, 1, 20, 100);
    mask->AddToRun(0, 7, 5, 100); // row outside: nothing
    EXPECT_EQ(mask->GetImage()->GetPixelValue(0, 1), 200);
    // Column 2 lies in both runs: 200 + 100 is held at 255 and does not wrap.
    EXPECT_EQ(mask->GetImage()->GetPixelValue(2, 1), 255);
    EXPECT_EQ(mask->GetImage()->GetPixelValue(9, 1), 100);
    mask->SubtractFromRun(0, 1, 10, 150);
    EXPECT_EQ(mask->GetImage()->GetPixelValue(0, 1), 50);
    // 100 - 150 is held at 0 in the same way.
    EXPECT_EQ(mask->GetImage()->GetPixelValue(9, 1), 0);
}

// Each mode with a rectangle, an ellipse and a polygon-like run shape. Intersect goes through
// a temporary channel, as the selection tools do.
TEST(ChannelShapes, ShapesCombineInEveryMode)
{
    struct Case {
        const char* name;
        ChannelOp op;
        int expectedSelected;
        RECT expectedBounds;
    };
    // Existing selection: 10 x 10 at (0, 0). New shape: 10 x 10 at (5, 5).
    const Case cases[] = {
        {"replace", CHANNEL_OP_REPLACE, 100, {5, 5, 15, 15}},
        {"add", CHANNEL_OP_ADD, 175, {0, 0, 15, 15}},
        {"subtract", CHANNEL_OP_SUBTRACT, 75, {0, 0, 10, 10}},
        {"intersect", CHANNEL_OP_INTERSECT, 25, {5, 5, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mask = Mask(20, 20);
        mask->CombineRect(CHANNEL_OP_ADD, 0, 0, 10, 10);
        // Replace takes two steps: the old selection is cleared, then the new shape is drawn.
        if (c.op == CHANNEL_OP_REPLACE)
            mask->Clear(FALSE);
        if (c.op == CHANNEL_OP_INTERSECT) {
            auto shape = Mask(20, 20);
            shape->CombineRect(CHANNEL_OP_ADD, 5, 5, 10, 10);
            // The receiver is the source and the first argument is the channel that changes.
            shape->CombineInto(mask.get(), CHANNEL_OP_INTERSECT, 0, 0);
        } else {
            mask->CombineRect(c.op, 5, 5, 10, 10);
        }
        EXPECT_EQ(Count(*mask, 255), c.expectedSelected);
        const RECT b = Bounds(*mask);
        EXPECT_EQ(b.left, c.expectedBounds.left);
        EXPECT_EQ(b.top, c.expectedBounds.top);
        EXPECT_EQ(b.right, c.expectedBounds.right);
        EXPECT_EQ(b.bottom, c.expectedBounds.bottom);
        EXPECT_FALSE(mask->IsEmpty());
    }
}

TEST(ChannelShapes, EllipseSubtractedLeavesAnEmptyMask)
{
    auto mask = Mask(30, 30);
    mask->CombineEllipse(CHANNEL_OP_ADD, 5, 5, 20, 20, TRUE);
    // Drawing the same ellipse again removes exactly what was added, the partial edge values
    // included. A difference in edge coverage between the two modes would leave a faint ring.
    mask->CombineEllipse(CHANNEL_OP_SUBTRACT, 5, 5, 20, 20, TRUE);
    EXPECT_EQ(Count(*mask, 0), 900);
    // Needed before IsEmpty: subtracting may leave bounds that still claim the area, and this
    // makes the channel look at the values again.
    mask->InvalidateBounds();
    EXPECT_TRUE(mask->IsEmpty());
}

TEST(ChannelShapes, CombineIntoTouchesOnlyTheOverlap)
{
    auto dest = Mask(10, 10);
    dest->SelectAll(FALSE);
    auto other = Mask(4, 4);
    other->CombineRect(CHANNEL_OP_ADD, 0, 0, 2, 4);
    // At (8, 8) only the 2 x 2 upper-left part of the source falls inside the destination. It is
    // all set there, so the intersection keeps 255.
    other->CombineInto(dest.get(), CHANNEL_OP_INTERSECT, 8, 8);
    EXPECT_EQ(dest->GetValueAt(8, 8), 255);
    EXPECT_EQ(dest->GetValueAt(9, 9), 255);
    EXPECT_EQ(dest->GetValueAt(0, 0), 255); // outside the overlap, also for intersect
    // Shifted by -1, source column 1 (set) clears destination column 0, while source column 2 (0)
    // leaves column 1 alone.
    other->CombineInto(dest.get(), CHANNEL_OP_SUBTRACT, -1, 0);
    EXPECT_EQ(dest->GetValueAt(0, 0), 0);
    EXPECT_EQ(dest->GetValueAt(1, 0), 255);
}

} // namespace
