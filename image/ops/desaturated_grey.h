#pragma once
// The grey of Desaturate and Black and White: 0.30 red + 0.59 green + 0.11 blue in doubles,
// truncated, so that (1, 1, 1) becomes 0.

#include "image/ops/op_frame.h"
#include "platform/win_types.h"

inline BYTE desaturated_grey(int r, int g, int b)
{
    return static_cast<BYTE>(grey_weighted(r, g, b));
}

// The greys of `width` stored blue, green, red pixels at `bgr` into `grey`.
void desaturated_grey_row(const BYTE* bgr, BYTE* grey, int width);

class CDibImage;

// The greys of a 24-bit image as a new 8-bit image of its size and place, with a copy of the
// image's alpha plane when `withAlpha` is set and it has one; null for another depth or when
// memory is short.
CDibImage* desaturated_grey_image(const CDibImage& image, bool withAlpha);
