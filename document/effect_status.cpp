/*
 * Sends an effect's step texts and closing result to a status window, doing nothing without one;
 * the ending also resets the progress control and passes the result through.
 */
#include "document/effect_status.h"

#include "platform/window_messages.h"
#include "res/effect_strings.h"

void effect_send_status(HWND status, const std::string& text)
{
    if (status)
        SendMessage(status, WM_EFFECT_STATUS, reinterpret_cast<WPARAM>(&text));
}

int effect_finish(HWND status, CProgressCtrl* progress, int applied)
{
    if (!status)
        return applied;
    effect_send_status(status, applied ? kEffectDone : kEffectError);
    if (progress)
        progress->SetPos(0);
    return applied;
}
