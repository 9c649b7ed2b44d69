#pragma once
// Reduction and enlargement of a brush mask by area averaging, in 1/256-pixel fixed point:
// the paint core scales the brush by pen pressure with it.

#include "pixel/temp_buffer.h"

// A new one-byte buffer of width x height whose every pixel is the average of the source area
// it covers, each target pixel taking the next 256 x width / target-width units along x (and
// likewise along y). Null for a null mask, a target under 1 pixel or short memory.
TempBuffer* brush_scale_mask(const TempBuffer* mask, int width, int height);
