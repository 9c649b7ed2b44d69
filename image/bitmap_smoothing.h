#pragma once
// Smoothing of small bitmaps (cairo image surfaces) and the colour image of a coverage
// bitmap. A mask, where one is given, holds one byte per pixel in rows of width - 1 bytes:
// the last column has no mask byte and counts as unmasked-out (0).

#include "platform/win_types.h"

typedef struct _cairo_surface cairo_surface_t;
class CDibImage;

// Replaces every pixel of an RGB24 surface that is not on its border by the rounded mean of
// the pixels of its 3 x 3 neighbourhood whose mask value is not 0 (all nine without a mask),
// and sets the mask value of each pixel so averaged to 255; a pixel whose neighbourhood has
// no such pixel keeps its value. FALSE for another format.
BOOL SmoothBitmapMasked(cairo_surface_t* bitmap, BYTE* mask);

// A new 24-bit image (the caller owns it) of `width` columns of the A8 coverage surface from
// column x, each pixel the colour laid over white by its coverage a: colour x a / 255 +
// (255 - a). Columns outside the surface are white. Null for another format or width, and
// when the image cannot be made (message 165 when it cannot be locked).
CDibImage* BitmapToImage(cairo_surface_t* coverage, int x, int width, COLORREF colour);

// Smooths an RGB24 surface at twice its size: doubled, smoothed through the doubled mask,
// halved again. With a mask, each mask value becomes the mean of two samples of the smoothed
// doubled mask where that exceeds 64. 1, or 0 when the doubled surface cannot be made.
int AntialiasBitmap(cairo_surface_t* bitmap, BYTE* mask);
