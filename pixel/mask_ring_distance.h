#pragma once
// How far each pixel of a hard-edged mask lies from the mask's edge, counted in the steps of
// pixel_region_grow and pixel_region_shrink: the grow that first takes an unselected pixel in,
// the shrink that first leaves a selected one out. One pass over the mask answers what a
// series of grows and shrinks of one mask would, pixel by pixel.

#include <functional>

#include "platform/win_types.h"

// Receives the rings of row `y`, w values, once for each row, the rows in order.
using RingRowSink = std::function<void(int y, const short* rings)>;

// `mask` holds w x h values, row after row, each 0 or 255. `row` receives, per pixel:
// - unselected: -d, d the smallest radius whose grow (the largest value within the circle
//   of pixel_region_grow over the whole mask) selects the pixel, 1 .. maxOut; -(maxOut + 1)
//   when no grow up to maxOut does;
// - selected: e, the smallest radius whose shrink (the smallest value within the circle,
//   without edge lock, so beyond the mask counts as unselected) drops the pixel,
//   1 .. maxIn; maxIn + 1 when no shrink up to maxIn does.
// False, no row given, when a value is neither 0 nor 255 or a limit lies outside 0 .. 1000.
bool mask_ring_distances(const BYTE* mask, int w, int h, int maxOut, int maxIn,
                         const RingRowSink& row);
