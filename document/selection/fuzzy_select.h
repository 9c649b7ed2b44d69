#pragma once
// Selection masks from the colours of an image: the contiguous area around a seed pixel whose
// pixels are close enough to the seed's colour (the magic wand and the bucket fill). Each
// pixel's mask value is its closeness to the seed (fuzzy_select_pixel_value, or the hue test).

#include "platform/win_types.h"

class CChannel;
class CDibImage;
class CImageDoc;

// 255 when the pixel's hue lies within `threshold` of the seed's (hues 0..255, those below 50
// counted past 255 so that reds compare close) and its saturation and value are close enough,
// else 0. Pixels are blue, green, red; with `hasAlpha` and an alpha pointer, a transparent
// pixel gives 0. `antialias` and `bytes` are not used.
int fuzzy_select_pixel_value_hue(const BYTE* seed, const BYTE* pixel, const BYTE* pixelAlpha,
                                 BOOL antialias, int threshold, int bytes, BOOL hasAlpha);

// A new selection channel of the image's size (made for `doc`) holding, for every pixel
// 4-connected to the seed (x, y) through pixels of non-zero closeness, that closeness, and 0
// elsewhere. `mode` 0 tests colour distance, 1 hue. The seed's alpha takes part when the image
// has an alpha plane; a transparent seed selects nothing. Null when the seed lies outside the
// image, the image has fewer than 8 bits per pixel, or memory is short. The caller owns the
// channel.
CChannel* fuzzy_select_create_mask(CImageDoc* doc, CDibImage* image, BOOL antialias,
                                   int threshold, int x, int y, BOOL mode);

// The same with the fill kept inside `limit` (right and bottom exclusive, clipped to the
// image); the channel still has the image's size and is 0 outside the rectangle. A seed inside
// the image but outside the rectangle gives an empty channel.
CChannel* fuzzy_select_create_mask_in_rect(CImageDoc* doc, CDibImage* image, BOOL antialias,
                                           int threshold, int x, int y, const RECT& limit,
                                           BOOL mode);
