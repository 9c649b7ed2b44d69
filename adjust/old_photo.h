#pragma once
// The "Old Photo" look and the adjustment panel's spare commands: panel control ids its window
// never shows, which act only when such a command reaches the panel.

#include <functional>

#include "platform/win_types.h"
#include "platform/window_messages.h"

class CImageDoc;
class ToolView;

// The adjustment panel, told (WM_DOC_CHANGED) before "Old Photo" runs so that it commits the
// adjustment it has in progress; null while there is none. The panel registers itself.
void SetAdjustmentPanelWindow(HWND panel);
HWND AdjustmentPanelWindow();

// The active layer grey by lightness, then darker and flatter, then warm shadows, inside the
// selection, as one "Old Photo" group. Callers prepare the active layer first.
void old_photo_apply(CImageDoc* doc);

// The panel's commit of the adjustment in progress.
using PanelCommit = std::function<void()>;

// The document command a spare forwarding command sends to the image view (1669 "Auto
// Contrast" ... 1618 "Invert"); 0 for any other control id.
UINT SpareCommandTarget(int controlId);

// Runs spare command `controlId`: a forwarding command commits, then (with a document whose
// active layer is prepared and an image view) sends the view its document command; 1713
// prepares the layer and runs "Old Photo" under a wait cursor. False for another id.
bool RunSpareCommand(int controlId, CImageDoc* doc, HWND imageView, const PanelCommit& commit);

// The colour-cast pick's end: the picked colour made neutral by automatic levels of the active
// image, as one "Color Cast" group, under a wait cursor.
void ApplyColorCast(ToolView* view, CImageDoc* doc, COLORREF picked);
