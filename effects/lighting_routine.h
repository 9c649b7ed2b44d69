#pragma once
// The lighting effect without its dialog, for repeating it: the default light (a white point
// light unless the settings store names another colour) on the document's active image.

#include "platform/progress.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CImageDoc;

// Lights the active image as one undo step "Lighting", sending "Create lighting" and "Done"
// to the status window and stepping the progress control; either may be null. Resets the
// engine's settings first, so whatever the dialog chose last is not repeated. 1, also with no
// active image; 0 only when the undo snapshot could not be taken (nothing changed then).
int ApplyLighting(HWND status, CProgressCtrl* progress, CImageDoc* doc);
