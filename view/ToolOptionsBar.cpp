/*
 * Holds the registered bar in one pointer, without owning it.
 */
#include "view/ToolOptionsBar.h"

namespace {
ToolOptionsBar* g_toolOptionsBar = nullptr;
} // namespace

ToolOptionsBar* GetToolOptionsBar()
{
    return g_toolOptionsBar;
}

void SetToolOptionsBar(ToolOptionsBar* bar)
{
    g_toolOptionsBar = bar;
}
