#pragma once
// A layer's own inverted grey as its picture and its mask in one pass: what desaturating by
// lightness, inverting a rectangle and making a mask of the greys leave, in one walk over the
// pixels instead of four.

#include "platform/win_types.h"

class CDibImage;

// Every pixel of the 24-bit `image` becomes the lightness grey of the same pixel of `source`,
// another 24-bit image of its size, inverted inside `invert` (image pixels, right and bottom
// exclusive); `mask`, an 8-bit image of the same size, takes that grey weighted by the alpha of
// `image`'s pixel, as a mask made from a layer's greys holds (the luma of a grey is the grey
// itself). `image`'s pixels are not read: a layer copied from `source` with its pixels left
// unset gets what desaturating and inverting its copy would leave. False, with nothing
// changed, when the sizes differ or the pixels cannot be locked.
bool inverted_lightness_with_mask(const CDibImage& source, CDibImage* image, const RECT& invert,
                                  CDibImage* mask);
