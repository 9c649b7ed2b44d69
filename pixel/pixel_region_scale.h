#pragma once
// Resampling one pixel region into another of a different size: scaling layers, the image and
// channels with the interpolation the user chose, fitting an image into a filter preview, and
// reducing masks to thumbnails. Every routine reads whole source rows with
// pixel_region_read_row and writes whole destination rows with pixel_region_write_row, so
// pixels travel packed (colour bytes, then alpha when the region has it).
//
// Source and destination must have the same layout: equal colour bytes (1-3) and alpha on
// both or on neither. A call that does not fit, has an empty window or runs out of memory
// writes nothing and returns false.

#include <memory>

#include "pixel/pixel_region.h"

// The interpolation codes of pixel_region_scale (also the stored setting's values).
enum Interpolation {
    INTERPOLATION_NEAREST = 0,
    INTERPOLATION_LINEAR = 1,
    INTERPOLATION_CUBIC = 2,
    INTERPOLATION_LANCZOS = 3,
};

// Fills the whole dst window from the whole src window. Codes 1 and 2 (and any code outside
// 0..3) go to the separable scaler, which works on colour premultiplied by alpha. Cubic and
// Lanczos widen their kernel over every shrinking axis (pixel_region_shrink.h); linear
// shrinking averages by area.
bool pixel_region_scale(const PixelRegion* src, const PixelRegion* dst, int interpolation);
bool pixel_region_scale_nearest(const PixelRegion* src, const PixelRegion* dst);
// Lanczos with radius 3 from the weight table, widened on shrinking axes; equal sizes copy
// the rows, and a scale whose two factors multiply to less than 0.0001 writes nothing.
bool pixel_region_scale_lanczos(const PixelRegion* src, const PixelRegion* dst);

// Reads src with every `factor`-th row and column, then averages the (src.w / factor) x
// (src.h / factor) samples by area into the dst window. Colour is weighted by alpha; a pixel
// that gathers (almost) no alpha comes out all zeros.
bool pixel_region_subsample_area(const PixelRegion* src, const PixelRegion* dst, int factor);
// The same reduction with the alpha byte averaged like the colour bytes (no weighting): the
// layer and mask previews.
bool BoxScaleRegion(PixelRegion* source, PixelRegion* destination, int step);
// The same reduction under the name the tiled preview and the channel thumbnails use.
inline bool pixel_region_subsample(const PixelRegion* src, const PixelRegion* dst, int factor)
{
    return pixel_region_subsample_area(src, dst, factor);
}

// Entries of the Lanczos weight table: L(x) for x from 0 to 3 in steps of 3 / 15999. Readers
// index it at 4000 entries per unit of x (a quirk kept for identical results); index 16000
// reads as 0.
inline constexpr int kLanczosTableSize = 16000;
inline constexpr int kLanczosStepsPerUnit = 4000;
// A new weight table; null when memory is short.
std::unique_ptr<float[]> lanczos_lookup_table();

// The Catmull-Rom cubic through p1 (t = 0) and p2 (t = 1), 0 <= t < 1.
inline double cubic_interpolate(double t, double p0, double p1, double p2, double p3)
{
    const double a = 3 * p1 + p3 - p0 - 3 * p2;
    const double b = 2 * p0 + 4 * p2 - 5 * p1 - p3;
    return (t * (t * (t * a + b) + (p2 - p0)) + 2 * p1) / 2;
}
