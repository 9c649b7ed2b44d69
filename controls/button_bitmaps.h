#pragma once
// The small bitmaps buttons show, drawn by the program itself.

#include <QImage>

#include "platform/win_types.h"

// The bitmap of `id` (res/button_bitmaps.h) on its key colour; a null image for an unknown id.
QImage LoadButtonBitmap(UINT id);
