/*
 * Keeps a non-owning pointer to the currently installed bar.
 */
#include "view/ToolOptionsSite.h"

namespace {
ToolOptionsSite* g_site = nullptr;
}

ToolOptionsSite* GetToolOptionsSite()
{
    return g_site;
}

void SetToolOptionsSite(ToolOptionsSite* site)
{
    g_site = site;
}
