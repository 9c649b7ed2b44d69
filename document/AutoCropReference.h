#pragma once
// The colour Auto Crop treats as empty border, chosen from the image's corners.

#include "platform/win_types.h"

struct PixelRegion;

// Whether two packed pixels match: every byte equal, or, for 2- and 4-byte pixels (alpha
// last), both fully transparent whatever their colour.
BOOL ComparePixels(const BYTE* a, const BYTE* b, int bytesPerPixel);

// The reference pixel of a width x height region with `bytesPerPixel` packed bytes (alpha
// counted) into `out`. The result says how sure the choice is: 3 three corners agree, 2 two
// corners agree or two corners on one side are transparent, 1 a corner agrees with its
// neighbour along the edge, 0 the mean of the four corners.
int FindReferencePixel(PixelRegion* region, int width, int height, int bytesPerPixel,
                       BOOL hasAlpha, BYTE* out);
