/*
 * Passes show and hide requests to the installed callback, kept in a function-local static so that
 * it exists before its first use.
 */
#include "view/ToolOptionsPane.h"

namespace {
std::function<void(BOOL)>& Shower()
{
    static std::function<void(BOOL)> shower;
    return shower;
}
} // namespace

void SetToolOptionsPaneShower(std::function<void(BOOL show)> shower)
{
    Shower() = std::move(shower);
}

void ShowToolOptionsPane(BOOL show)
{
    if (Shower())
        Shower()(show);
}
