#pragma once
// The picture of a brush in a cell of a brush list: dark where the brush paints, on white.

#include "platform/win_types.h"

class CDibImage;
class CGBrush;

// A new 8-bit grey image of the cell's size with the brush's mask centred on white, shown as
// 255 - mask, reduced by point sampling (every q-th pixel) when the mask is larger than the
// cell. The caller owns it; null for a null brush or mask, an empty cell or short memory.
CDibImage* MakeBrushPreview(const CGBrush* brush, const RECT& cell);
