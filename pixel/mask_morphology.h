#pragma once
// Growing, shrinking, bordering and feathering selection masks and alpha channels in place,
// and the distance map of a mask for shaped gradient fills. The regions are 1-byte masks;
// values of 128 and above count as inside where a yes/no answer is needed.

#include "platform/win_types.h"

struct PixelRegion;

// Each pixel becomes the largest value within the ellipse of radii xr, yr around it. Rows
// above and below and columns right of the region read as 0, columns left of it as its first
// column. Nothing happens when a radius is 0 or less.
void pixel_region_grow(const PixelRegion* region, short xr, short yr);
// Each pixel becomes the smallest value within the ellipse. Without edge lock everything
// outside the region reads as 0; with it, rows outside repeat the nearest edge row, columns
// left repeat the first column and columns right read as 255.
void pixel_region_shrink(const PixelRegion* region, short xr, short yr, bool edgeLock);
// A soft band along the mask's edge: each pixel becomes the largest elliptical falloff
// density towards the inside pixels that touch the outside within xr, yr. Radius 1 gives the
// edge pixels themselves (255); a radius of 0 clears the region; a negative one does nothing.
void pixel_region_border(const PixelRegion* region, short xr, short yr);
// Separable Gaussian of the last byte of each pixel, the columns first (radius_y), then the
// rows (radius_x); a radius below 1 (or not a number) skips its pass, whose curve would span
// less than one pixel. Values beyond a line's ends continue its end values.
void pixel_region_gaussian_blur(const PixelRegion* region, double radiusX, double radiusY);
// For each pixel of the source window, a distance to the outside of the mask (first byte of
// each source pixel) as a float, written to the same place of `dst` (4 bytes per pixel).
// Returns the largest distance written.
float pixel_region_distance_map(const PixelRegion* src, const PixelRegion* dst);

// The column half-heights of the grow and shrink ellipse, for offsets -xr..xr (index i + xr).
void ellipse_half_heights(int xr, int yr, int* heights);
