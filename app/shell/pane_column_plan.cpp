/*
 * Places panes greedily in rank order: each gets its own stack while the column fits, later ones
 * join the stack that grows least. With heights 100, 80, 60, room 200, tabBar 20 and gap 5, panes
 * 0 and 1 stand alone (185); pane 2 would need 250, so it joins pane 0 and the column takes 205.
 */
#include "app/shell/pane_column_plan.h"

#include <algorithm>
#include <climits>

namespace {

struct Stack {
    std::vector<int> panes;
    int tallest = 0;
};

int StackHeight(const Stack& stack, int tabBar)
{
    return stack.tallest + (stack.panes.size() > 1 ? tabBar : 0);
}

} // namespace

std::vector<std::vector<int>> PlanPaneColumn(const std::vector<int>& heights,
                                             const std::vector<int>& rank, int room,
                                             int tabBar, int gap)
{
    std::vector<Stack> stacks;
    int used = 0;
    for (int pane : rank) {
        if (pane < 0 || pane >= static_cast<int>(heights.size()))
            continue;
        const int height = heights[static_cast<std::size_t>(pane)];
        const int alone = stacks.empty() ? height : used + gap + height;
        // The first pane gets a stack even when taller than `room`, so a later pane has one to
        // join.
        if (stacks.empty() || alone <= room) {
            stacks.push_back({{pane}, height});
            used = alone;
            continue;
        }
        // Among equals the stack of the pane wanted more takes it.
        Stack* joined = nullptr;
        int least = INT_MAX;
        for (Stack& stack : stacks) {
            // Only a stack's second pane pays for the tab bar; further ones add just their extra
            // height.
            const int growth =
                std::max(stack.tallest, height) + tabBar - StackHeight(stack, tabBar);
            if (growth < least) {
                joined = &stack;
                least = growth;
            }
        }
        joined->panes.push_back(pane);
        joined->tallest = std::max(joined->tallest, height);
        used += least;
    }
    // Sorted only now, because the ties above rely on the stacks standing in rank order.
    std::sort(stacks.begin(), stacks.end(),
              [](const Stack& a, const Stack& b) { return a.panes.front() < b.panes.front(); });
    std::vector<std::vector<int>> column;
    for (Stack& stack : stacks)
        column.push_back(std::move(stack.panes));
    return column;
}
