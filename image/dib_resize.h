#pragma once
// Resizing a whole packed DIB into a new one at its own bit depth: a nearest-neighbour scaler
// with integer stepping, and a two-pass filtered resampler whose weights are computed once
// per destination column and row. The source is never changed; new blocks are left locked
// once, as dib_create_plain leaves them.

#include "platform/global_memory.h"
#include "platform/win_types.h"

// Flag bits of dib_resize.
inline constexpr DWORD kResizeFiltered = 0x10000;  // the filtered resampler
inline constexpr DWORD kResizeTriangle = 0x100000; // with it: triangle kernel, else Lanczos 3

using ResizeKernel = double (*)(double distance);

// The widest kernel support dib_resample takes; the kernels here reach 3 at most.
inline constexpr double kWidestSupport = 16;

// The filtered resampler with kResizeFiltered, else the nearest-neighbour scaler. Null when
// a size is not positive or past the image limit, or memory is short.
HGLOBAL dib_resize(HGLOBAL dib, int width, int height, DWORD flags);
// dib_resample with the triangle (support 1) or Lanczos 3 (support 3) kernel, under the wait
// cursor.
HGLOBAL dib_resize_filtered(HGLOBAL dib, int width, int height, BOOL triangle);
// Two passes, columns then rows, each pixel a weighted sum over the kernel's support
// (widened by the shrink factor), clamped to 0..255 and truncated. Borders mirror. Palette
// images sum the colours of their indices and write the nearest entry. 1, 4, 8, 24 and 32
// bits; null for others, and for a support that is not a number in (0, kWidestSupport].
HGLOBAL dib_resample(HGLOBAL dib, ResizeKernel kernel, double support, int width, int height);
// Pixels copied as they are (indices or colours). Shrinking steps with integer error terms
// (4 to 2 takes rows and columns 0 and 2); enlarging repeats each source pixel evenly.
// 16- and 32-bit DIBs come out with every pixel 0.
HGLOBAL dib_scale_nearest(HGLOBAL dib, int width, int height);

// A target size from a source size: with flag 0x10 the values are sizes, with 0x1 factors;
// 0x100 keeps the height to the width's proportion, 0x1000 the width to the height's.
// FALSE, with nothing written, when neither 0x10 nor 0x1 is set.
BOOL dib_scale_size(int width, int height, SIZE* out, double xValue, double yValue,
                    DWORD flags);

// Kernels: a weight for a distance.
double filter_hermite(double x);
double filter_box(double x);
double filter_triangle(double x);
double filter_bell(double x);
double filter_bspline(double x);
double filter_sinc(double x);
double filter_lanczos3(double x);
double filter_mitchell(double x);
