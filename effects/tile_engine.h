#pragma once
// Makes an image, or its selection's bounding rectangle, seamlessly tileable: every pixel is
// blended with its diagonal partner half a width and half a height away, keeping its own
// value at the centre lines and taking its partner's at the edges.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

// The share of byte value `v` of pixel (x, y) of a w x h rectangle that stays in place.
// Defined for rectangles of width and height 1 or at least 4.
int tile_seam_weight(int w, int h, int x, int y, int v);

// Blends the rectangle and records one undo step "Tile". A rectangle 2 or 3 pixels wide or
// high has no seam weights (they would divide by zero or blank it): it is left as it is,
// with no step; so is an image whose snapshot cannot be made. FALSE when nothing was blended.
BOOL tile_make_seamless(CDibImage* image, CImageDoc* doc);
