#pragma once
// How an effect routine reports to its caller: step texts to a status window by
// WM_EFFECT_STATUS (wParam points to the text, which lives until the synchronous send
// returns) and a progress control that the kernels step. Both may be null: then nothing is
// sent and nothing stepped.

#include <string>

#include "platform/progress.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

// Sends `text` to the status window; nothing without one.
void effect_send_status(HWND status, const std::string& text);
// The common ending of a routine: "Done" (or "Error" when `applied` is 0) and the progress
// control back to 0, only when a status window is given. Returns `applied`.
int effect_finish(HWND status, CProgressCtrl* progress, int applied);
