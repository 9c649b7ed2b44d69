#pragma once
// Colour closeness and the brush-mask colour tests: masks built or narrowed from how close
// each source pixel is to a mask colour, so that painting spares (exclude) or touches only
// (include) pixels of that colour. Colours are byte arrays in storage order.

#include "platform/win_types.h"

struct PixelRegion;

// Closeness 0..255 of colour b to colour a (whose alpha byte follows its colour bytes). With
// `hasAlpha`, a transparent b gives 0 at once and the alpha bytes count in the distance d
// (the largest byte difference). With antialias and a threshold, x = 1.5 - d / threshold
// gives 0 for x <= 0, x * 512 for x < 0.5, else 255; otherwise 255 when d <= threshold.
int fuzzy_select_pixel_value(const BYTE* colorA, const BYTE* colorB, const BYTE* alphaB,
                             BOOL antialias, int threshold, int bytes, BOOL hasAlpha);

// The four tests write mask bytes q from each src pixel. With a tolerance and antialias the
// closeness v decides: exclude q = 255 - v, include q = v (the _within forms only where q is
// not 0). Otherwise the colour must match exactly: exclude sets 255 where it differs, include
// 255 where it matches; exclude_within clears matching pixels, include_within differing ones.
void pixel_region_color_mask_exclude(const PixelRegion* src, const PixelRegion* mask,
                                     const BYTE* color, int bytes, int tolerance, BOOL antialias);
void pixel_region_color_mask_exclude_within(const PixelRegion* src, const PixelRegion* mask,
                                            const BYTE* color, int bytes, int tolerance,
                                            BOOL antialias);
void pixel_region_color_mask_include(const PixelRegion* src, const PixelRegion* mask,
                                     const BYTE* color, int bytes, int tolerance, BOOL antialias);
void pixel_region_color_mask_include_within(const PixelRegion* src, const PixelRegion* mask,
                                            const BYTE* color, int bytes, int tolerance,
                                            BOOL antialias);
