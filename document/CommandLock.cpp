#include "document/CommandLock.h"

namespace {
BOOL g_commandLock = FALSE;
}

BOOL IsCommandLocked()
{
    return g_commandLock;
}

void SetCommandLock(BOOL locked)
{
    g_commandLock = locked;
}
