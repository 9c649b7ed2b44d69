#include "view/RectList.h"

#include <gtest/gtest.h>

namespace {

bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(RectList, AddRectMergesOnlyIntoTheNewestOverlappingEntry)
{
    CRectList list;
    list.AddRect({0, 0, 10, 10});
    list.AddRect({5, 5, 15, 15}); // overlaps the head: merged
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(Same(list.Rects().front(), {0, 0, 15, 15}));

    list.AddRect({100, 100, 110, 110});
    list.AddRect({1, 1, 2, 2}); // overlaps the older entry, not the head: new entry
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_TRUE(Same(list.Rects().front(), {1, 1, 2, 2}));

    list.Coalesce();
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST(RectList, TouchingRectanglesStaySeparate)
{
    CRectList list;
    list.AddRect({0, 0, 10, 10});
    list.AddRect({10, 0, 20, 10});
    list.Coalesce();
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST(RectList, CoalesceRestartsSoChainsCollapse)
{
    // C meets only the union of A and B.
    CRectList list;
    list.AddRect({0, 0, 10, 10});    // A
    list.AddRect({50, 0, 60, 10});   // C: overlaps neither A nor B alone
    list.AddRect({8, 8, 20, 20});    // B: overlaps A
    list.AddRect({15, 0, 55, 9});    // D: links B and C
    list.Coalesce();
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_TRUE(Same(list.Rects().front(), {0, 0, 60, 20}));

    list.DeleteAll();
    EXPECT_TRUE(list.IsEmpty());
    list.Coalesce();
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
