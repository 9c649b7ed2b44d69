/*
 * Queues changed rectangles, drains them through DrainDirtyRects and checks which areas reach the
 * callback, which union comes back and that the queue ends up empty.
 */
#include "view/RepaintQueue.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(RepaintQueue, OverlappingChangesAreCompositedOnceWithTheirMargin)
{
    CRectList queue;
    queue.AddRect({10, 10, 20, 20});
    queue.AddRect({60, 60, 61, 61});
    // Enters as a third entry; draining must join it with the first into (10, 10)-(30, 30), which
    // leaves two calls.
    queue.AddRect({15, 15, 30, 30}); // overlaps the first, not the newest
    std::vector<RECT> composited;
    const RECT all = DrainDirtyRects(queue, 0.5f, 100, 100,
                                     [&](const RECT& r) { composited.push_back(r); });
    ASSERT_EQ(composited.size(), 2u);
    EXPECT_TRUE(queue.IsEmpty());
    // At 50 % a one-pixel change gets 4 pixels on every side.
    const RECT& dot = composited[0].left == 56 ? composited[0] : composited[1];
    EXPECT_EQ(dot.left, 56);
    EXPECT_EQ(dot.right, 65);
    // 10 - 4 from the joined area and 61 + 4 from the dot.
    EXPECT_EQ(all.left, 6);
    EXPECT_EQ(all.bottom, 65);
}

TEST(RepaintQueue, EmptyQueueGivesAnEmptyUnion)
{
    CRectList queue;
    int calls = 0;
    const RECT all = DrainDirtyRects(queue, 4.0f, 100, 100, [&](const RECT&) { ++calls; });
    EXPECT_TRUE(IsRectEmpty(all));
    EXPECT_EQ(calls, 0);
}

} // namespace
