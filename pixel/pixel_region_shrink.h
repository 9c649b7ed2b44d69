#pragma once
// Cubic and Lanczos resampling where the image shrinks on at least one axis. On a shrinking
// axis the kernel is stretched over the source footprint of a destination pixel (its reach
// grows by the reduction), so fine detail is filtered out instead of folding back as moire;
// on an axis that keeps or grows its size the kernel keeps its own reach. Colour is
// premultiplied by alpha, edges repeat their pixels, and a pixel that gathers (almost) no
// alpha comes out all zeros. Not a public interface: pixel_region_scale chooses it.

#include "pixel/pixel_region.h"

enum class ShrinkKernel {
    Cubic,   // Catmull-Rom, reach 2
    Lanczos, // the Lanczos weight table, reach 3
};

// Fills the whole dst window from the whole src window, which have the packed layout of
// resample_packed_bytes; rows are shared over the cores. False, with nothing written, when
// memory is short.
bool pixel_region_scale_shrinking(const PixelRegion* src, const PixelRegion* dst, int packed,
                                  ShrinkKernel kernel);
