/*
 * Defines the start values of state shared as plain globals, and numbers untitled items from a
 * counter that is reachable through the two functions only.
 */
#include "base/state/frame_globals.h"

HWND g_hMainFrame = nullptr;
BOOL g_bGroupMode = TRUE;
BOOL g_bEditorStatus = TRUE;
COLORREF g_foregroundColor = 0x808080;
COLORREF g_backgroundColor = 0xFFFFFF;
int g_bStartInTray = 0;
int g_bTabletPresent = 0;
BOOL g_bSystemShutdown = FALSE;
BOOL g_bClosing = FALSE;
HWND g_openEffectDialog = nullptr;
BOOL g_bBatchOpen = FALSE;

namespace {
int g_nextUntitledNumber = 1;
} // namespace

int TakeUntitledNumber()
{
    // Hands out 1 first, then 2, until a reset.
    return g_nextUntitledNumber++;
}

void ResetUntitledNumbers()
{
    g_nextUntitledNumber = 1;
}
