#pragma once
// The pixel work of the red-eye tool: through a mask, the red taken out of the pixels or the
// pixels moved toward a colour.

#include "platform/win_types.h"

struct PixelRegion;

// Where the mask is not 0, red becomes (green + blue) / 2.
void red_eye_remove_region(const PixelRegion* image, const PixelRegion* mask);
// Where the mask is not 0, the pixel moves toward `colour` (3 bytes, stored order) by the
// mask value: fully at 255.
void red_eye_fill_region(const PixelRegion* image, const PixelRegion* mask, const BYTE* colour);
