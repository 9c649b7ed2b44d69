#pragma once
// The dialogs that take colours clicked in the image, installed by the frame: made for a
// view, each returns the receiver of the picked colours. Null: the command does nothing.

#include "platform/win_types.h"

class CImageObjectView;

using ColorDialogMaker = HWND (*)(CImageObjectView* view);
// "Create Transparency".
extern ColorDialogMaker g_colorAlphaDialogMaker;
// "Select By Color Range".
extern ColorDialogMaker g_byColorDialogMaker;
