/*
 * Pairs the command lock taken on construction with one release, which m_released keeps from
 * happening twice.
 */
#include "dialogs/ModelessDialogHold.h"

#include "base/state/frame_globals.h"
#include "document/CommandLock.h"

ModelessDialogHold::ModelessDialogHold()
{
    SetCommandLock(TRUE);
}

void ModelessDialogHold::Open(HWND dialog)
{
    m_dialog = dialog;
    g_openEffectDialog = dialog;
}

bool ModelessDialogHold::Release()
{
    if (m_released)
        return false;
    m_released = true;
    SetCommandLock(FALSE);
    // Another dialog may have taken the slot since; its handle must stay.
    if (m_dialog && g_openEffectDialog == m_dialog)
        g_openEffectDialog = nullptr;
    return true;
}
