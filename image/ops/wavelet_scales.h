#pragma once
// The arithmetic of the wavelet decomposition, on rows of bytes where each byte of a pixel is
// a channel of its own. Scale d smooths the smoothing before it (the image itself for d = 1)
// with weights 1-2-1 down and across, the taps 2^(d - 1) pixels apart and neighbours past an
// edge mirrored back into the image; the weighted sum of 16 is rounded once. The scale's
// detail is what its smoothing took away, around 128 and clamped to a byte.

#include <functional>

#include "image/plane_rows.h"

// Index k mirrored about both ends of a line of `length`, repeatedly until it lies inside.
int wavelet_mirror(int k, int length);

// Writes the details of scales 1 .. `scales` to details[0 .. scales - 1] and the last
// smoothing to `residual`: width x height pixels of `pixelBytes` bytes, like `source`, which
// stays. Bands of rows are shared over the cores. scalesDone(count), when given, runs on the
// calling thread as the scales finish. False when work memory is short, before anything is
// written.
bool wavelet_scales(const PlaneRows& source, int width, int height, int pixelBytes,
                    const PlaneRows* details, int scales, const PlaneRows& residual,
                    const std::function<void(int scalesDone)>& scalesDone = {});
