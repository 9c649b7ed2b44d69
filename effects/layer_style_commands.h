#pragma once
// The commands of Layers > Layer Styles as data: each opens its style dialog, which runs the
// style's routine for its previews and for OK. Neither the commands nor the routines become
// the last filter.

#include <span>

#include "platform/win_types.h"
#include "platform/window_messages.h"

class CImageDoc;
class CProgressCtrl;

using LayerStyleRoutine = int (CImageDoc::*)(HWND status, CProgressCtrl* progress);

struct LayerStyleCommand {
    UINT id;
    LayerStyleRoutine routine;
};

std::span<const LayerStyleCommand> LayerStyleCommands();
// The row of the command; null for another id.
const LayerStyleCommand* FindLayerStyleCommand(UINT id);
