/*
 * Checks guide hit-testing and snapping without a view. A case builds a few guide records, wraps
 * them in a context with both flags on and calls the function under test. The default mapping
 * gives guides and points the same coordinates, so expected values read directly.
 */
#include "view/GuideSnapping.h"

#include <gtest/gtest.h>

namespace {

struct Guides {
    std::vector<GuideRecord> records;
    std::vector<GuideRecord*> list;

    // The list holds addresses of elements in records, so records must not be resized afterwards.
    explicit Guides(std::initializer_list<GuideRecord> r) : records(r)
    {
        for (GuideRecord& g : records)
            list.push_back(&g);
    }
    GuideContext Context(ViewMapping m = {}) const { return {&list, m, true, true}; }
};

GuideRecord Vertical(int pos) { return {0, pos, 1}; }
GuideRecord Horizontal(int pos) { return {0, pos, 0}; }

TEST(GuideSnapping, FindGuideAtIsStrictlyWithinFivePixels)
{
    Guides g{Horizontal(-1), Vertical(20), Horizontal(40)};
    const GuideContext ctx = g.Context({2.0f, 10, 0, 30, 0}); // vertical line at 40-30+10 = 20
    struct Case {
        double x, y;
        const GuideRecord* expected;
    };
    // The horizontal guide at 40 lands on 40 * 2 = 80. 24.9 is 4.9 away and hits; 25 and 15 are
    // exactly 5 away and miss.
    const Case cases[] = {
        {20, 500, &g.records[1]}, {24.9, 500, &g.records[1]}, {25, 500, nullptr},
        {15, 500, nullptr},       {500, 80, &g.records[2]},   {500, -2, nullptr}, // unplaced
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindGuideAt(ctx, c.x, c.y), c.expected) << c.x << "," << c.y;

    GuideContext hidden = ctx;
    hidden.shown = false;
    EXPECT_EQ(FindGuideAt(hidden, 20, 500), nullptr);
}

TEST(GuideSnapping, AxesSnapIndependently)
{
    Guides g{Vertical(12), Horizontal(52)};
    double x = 0, y = 0;
    EXPECT_TRUE(SnapToGuides(g.Context(), 10, 50, &x, &y));
    EXPECT_DOUBLE_EQ(x, 12);
    EXPECT_DOUBLE_EQ(y, 52);
    // 100 is far from the guide at 12, so x passes through unchanged; one snapped axis is enough
    // for TRUE.
    EXPECT_TRUE(SnapToGuides(g.Context(), 100, 50, &x, &y));
    EXPECT_DOUBLE_EQ(x, 100);
    EXPECT_DOUBLE_EQ(y, 52);
}

TEST(GuideSnapping, TiesGoToTheEarlierGuideAndSnapOffLeavesThePoint)
{
    Guides g{Vertical(14), Vertical(7), Vertical(13)};
    double x = 0, y = 0;
    EXPECT_TRUE(SnapToGuides(g.Context(), 10, 50, &x, &y));
    EXPECT_DOUBLE_EQ(x, 7); // 3 away beats 4 away
    Guides tie{Vertical(13), Vertical(7)};
    EXPECT_TRUE(SnapToGuides(tie.Context(), 10, 50, &x, &y));
    EXPECT_DOUBLE_EQ(x, 13);

    // The outputs are written even when nothing snaps.
    GuideContext off = g.Context();
    off.snap = false;
    EXPECT_FALSE(SnapToGuides(off, 10, 50, &x, &y));
    EXPECT_DOUBLE_EQ(x, 10);
    EXPECT_DOUBLE_EQ(y, 50);
}

TEST(GuideSnapping, UnplacedGuidesStillSnap)
{
    Guides g{Vertical(-1)};
    double x = 0, y = 0;
    EXPECT_TRUE(SnapToGuides(g.Context({1.0f, 0, 0, 0, 0}), 1, 0, &x, &y));
    EXPECT_DOUBLE_EQ(x, -1);
}

TEST(GuideSnapping, RectangleSnapsByItsFirstCornerElseShifts)
{
    Guides g{Vertical(100), Horizontal(200)};
    double x = 0, y = 0;
    // 198 lies 2 short of the guide at 200, so y becomes 10 + 2 = 12.
    SnapRectToGuides(g.Context(), 98, 10, 150, 198, &x, &y);
    EXPECT_DOUBLE_EQ(x, 100); // first corner on the vertical guide
    EXPECT_DOUBLE_EQ(y, 12);  // shifted so the second corner meets the horizontal one
    SnapRectToGuides(g.Context(), 50, 10, 60, 20, &x, &y);
    EXPECT_DOUBLE_EQ(x, 50);
    EXPECT_DOUBLE_EQ(y, 10);
}

} // namespace
