#pragma once
// The edge-preserving selective blur behind CDibImage::SelectiveBlur: a Gaussian average in
// which a neighbour takes part only when its value lies within the maximum delta of the
// pixel's own.

#include <cstdint>
#include <vector>

#include "platform/win_types.h"

class CProgressCtrl;

// The n Gaussian weights w[0..n-1] of the radius (n = truncate(radius + 1)).
void SelectiveBlurKernel(double radius, double* w, int n);

// The weights as 16-bit integers summing to at most 4096 over a row: k[n - 1 + i] weighs
// offset i.
std::vector<std::uint16_t> SelectiveBlurIntegerWeights(const double* w, int n);

// Blurs a packed buffer of width x height pixels of `bytes` bytes (the alpha byte last when
// `hasAlpha`) into `result`. Neighbours are weighted by 16-bit integer weights summing to at
// most 4096 per row, and by their alpha when there is one; neighbours outside the buffer are
// left out. Progress reports percentages every 16 rows unless `previewMode` is set.
void SelectiveBlurRegion(const BYTE* source, BYTE* result, int width, int height, const double* w,
                         int n, int bytes, BOOL hasAlpha, int maximumDelta, BOOL previewMode,
                         CProgressCtrl* progress);
// The same, always by the plain loop; SelectiveBlurRegion takes a vector form for buffers
// without alpha where the processor has one, with the same bytes.
void SelectiveBlurRegionPlain(const BYTE* source, BYTE* result, int width, int height,
                              const double* w, int n, int bytes, BOOL hasAlpha, int maximumDelta,
                              BOOL previewMode, CProgressCtrl* progress);
