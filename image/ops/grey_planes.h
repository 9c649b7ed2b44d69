#pragma once
// Pictures whose three colour bytes are one grey, held as one byte a pixel: made from a colour
// image by Desaturate's grey or by each pixel's value, and spread back into the three colour
// bytes of a colour image. A filter that treats every byte alike gives the one byte what it
// gives each of three equal ones, in a third of the work.

#include "image/ops/op_frame.h"
#include "platform/win_types.h"

class CDibImage;
struct Lut;

// The grey of Desaturate and Black and White: 0.30 red + 0.59 green + 0.11 blue in doubles,
// truncated, so that (1, 1, 1) becomes 0.
inline BYTE desaturated_grey(int r, int g, int b)
{
    return static_cast<BYTE>(grey_weighted(r, g, b));
}

// The greys of `width` stored blue, green, red pixels at `bgr` into `grey`.
void desaturated_grey_row(const BYTE* bgr, BYTE* grey, int width);

// The greys of a 24-bit image as a new 8-bit image of its size and place, with a copy of the
// image's alpha plane when `withAlpha` is set and it has one; null for another depth or when
// memory is short.
CDibImage* desaturated_grey_image(const CDibImage& image, bool withAlpha);
// desaturated_grey_image, without alpha, of the image as `lut`'s three tables (red, green,
// blue) would leave it: each colour byte looked up in its table on the way, the image itself
// unchanged. Null for another depth or number of tables, or when memory is short.
CDibImage* desaturated_grey_image_mapped(const CDibImage& image, const Lut& lut);
// Each pixel's value (its largest colour byte, the grey of CDibImage::CreateValueMap) as a new
// 8-bit image of a 24-bit image's size and place, without alpha; null as above.
CDibImage* value_grey_image(const CDibImage& image);
// Every grey byte into the three colour bytes of the pixel of `colour`, a 24-bit image of the
// grey's size; its alpha stays. False when the sizes differ or the pixels cannot be locked.
bool spread_grey(const CDibImage& grey, CDibImage& colour);
