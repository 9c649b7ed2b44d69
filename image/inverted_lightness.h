#pragma once
// A layer's own inverted grey as its picture and its mask in one pass: what desaturating by
// lightness, inverting a rectangle and making a mask of the greys leave, in one walk over the
// pixels instead of four.

#include "platform/win_types.h"

class CDibImage;

// Every pixel of the 24-bit `image` becomes its lightness grey, inverted inside `invert`
// (image pixels, right and bottom exclusive); `mask`, an 8-bit image of the same size, takes
// that grey weighted by the pixel's alpha, as a mask made from a layer's greys holds (the
// luma of a grey is the grey itself). False, with nothing changed, when the sizes differ or
// the pixels cannot be locked.
bool inverted_lightness_with_mask(CDibImage* image, const RECT& invert, CDibImage* mask);
