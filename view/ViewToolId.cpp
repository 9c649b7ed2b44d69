#include "view/ViewToolId.h"

namespace {
int g_viewToolId = VIEW_TOOL_NONE;
} // namespace

int GetViewToolId()
{
    return g_viewToolId;
}

void SetViewToolId(int id)
{
    g_viewToolId = id;
}
