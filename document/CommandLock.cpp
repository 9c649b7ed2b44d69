/*
 * Keeps one global flag that command updates are answered from; it is not counted, so a single
 * unlock ends the lock.
 */
#include "document/CommandLock.h"

#include "platform/command_router.h"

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

BOOL IsCommandLocked(CCmdUI* ui)
{
    if (!g_commandLock)
        return FALSE;
    if (ui)
        ui->Enable(FALSE);
    return TRUE;
}

void UpdateCommandUnlessLocked(CCmdUI* ui)
{
    ui->Enable(!g_commandLock);
}
