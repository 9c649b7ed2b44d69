#pragma once
// How the palette panes of the frame's side share its height on a first start. The panes
// wanted most stand one above the other, each at the height that shows its palettes whole;
// a pane that finds no room joins the tabs of the stack it makes least taller, so that it is
// one click away and still shows whole when brought to the front.

#include <vector>

// The stacks of panes from top to bottom, each listing its panes with the one in front
// first. `heights` gives each pane's height that shows it whole (title included), in the
// frame's order from the top; `rank` the panes by index, most wanted first. The stacks
// together, `gap` apart, keep within `room` where they can; a stack of tabs is `tabBar`
// taller than its tallest pane. The stacks keep the frame's order of their front panes.
std::vector<std::vector<int>> PlanPaneColumn(const std::vector<int>& heights,
                                             const std::vector<int>& rank, int room,
                                             int tabBar, int gap);
