/*
 * Creates and frees the one program state block. Creating first destroys any earlier block, so a
 * second call starts again from the field defaults and freshly loaded settings.
 */
#include "base/state/program_state.h"

#include <new>

#include "base/settings/app_settings.h"
#include "platform/global_blocks.h"

ProgramState* g_pProgramState = nullptr;

BOOL CreateProgramState()
{
    DestroyProgramState();
    g_pProgramState = new (std::nothrow) ProgramState();
    if (!g_pProgramState)
        return FALSE;
    LoadSettings(*g_pProgramState);
    return TRUE;
}

void DestroyProgramState()
{
    if (!g_pProgramState)
        return;
    DeleteObject(g_pProgramState->customPaletteHandle);
    FreeLockedGlobal(g_pProgramState->customPalette);
    delete g_pProgramState;
    g_pProgramState = nullptr;
}
