#pragma once
// The progress messages that the batch dialog and the filters browser take from any sender:
// WM_EFFECT_PROGRESS_START (wParam the number of steps, lParam a text or null),
// WM_EFFECT_PROGRESS_STEP, WM_EFFECT_PROGRESS_END and WM_EFFECT_STATUS (wParam a text or
// null). Texts travel as const std::string* that stay the sender's.

#include <functional>
#include <string>

#include "platform/progress.h"
#include "platform/window_messages.h"

// Applies the message to the bar and shows its text through `show`; false for any other
// message.
bool HandleProgressMessage(UINT message, WPARAM wParam, LPARAM lParam, CProgressCtrl* progress,
                           const std::function<void(const std::string& text)>& show);

// The messages every modeless effect dialog answers alike: an effect's status text shown in
// its window (1), and the close box cancelling the dialog (0). False for any other message.
template <class Dialog, class Window>
bool HandleEffectDialogMessage(Dialog& dialog, Window* window, UINT message, WPARAM wParam,
                               LRESULT* result)
{
    switch (message) {
    case WM_EFFECT_STATUS:
        if (const auto* text = reinterpret_cast<const std::string*>(wParam); text && window)
            window->ShowStatus(*text);
        *result = 1;
        return true;
    case WM_CLOSE:
        dialog.OnCancel();
        *result = 0;
        return true;
    default:
        return false;
    }
}
