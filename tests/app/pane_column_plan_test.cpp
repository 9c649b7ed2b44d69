// How the grouped palette panes share the side's height on a first start.

#include <gtest/gtest.h>

#include <vector>

#include "app/shell/pane_column_plan.h"

namespace {

using Column = std::vector<std::vector<int>>;

// The panes' heights from the top: paint palettes, navigator and info, layers, history.
const std::vector<int> kHeights = {223, 331, 500, 257};
const std::vector<int> kRank = {2, 3, 1, 0};
constexpr int kTabBar = 25;
constexpr int kGap = 6;

TEST(PaneColumnPlan, PanesThatFindNoRoomJoinTheTabsOfAStackThatHoldsThemWhole)
{
    const struct {
        int room;
        Column column;
    } cases[] = {
        // Room for all: one above the other in the frame's order.
        {1329, {{0}, {1}, {2}, {3}}},
        // The paint palettes go behind the stack they make least taller (layers).
        {1328, {{1}, {2, 0}, {3}}},
        // Navigator and info as well.
        {889, {{2, 1, 0}, {3}}},
        // Too low for two stacks: everything waits behind the layers' tabs.
        {600, {{2, 3, 1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(PlanPaneColumn(kHeights, kRank, c.room, kTabBar, kGap), c.column);
    }
}

TEST(PaneColumnPlan, IndicesOutsideTheHeightsAreLeftOut)
{
    EXPECT_EQ(PlanPaneColumn({100, 200}, {1, 5, -1, 0}, 1000, kTabBar, kGap),
              (Column{{0}, {1}}));
}

} // namespace
