#pragma once
// The selective blur of a buffer without alpha, 32 pixels at a time with AVX-512 (with its
// dot-product instructions) or 16 with AVX2, bands of rows shared over the cores: the same
// integer sums, so the same bytes, as the plain loop of SelectiveBlurRegion.

#include <cstdint>
#include <functional>

#include "platform/win_types.h"

// Blurs like SelectiveBlurRegion with `k` its 2n - 1 integer weights (k[n - 1 + i] weighs
// offset i). `rowsDone(rows)` runs on the calling thread with the rows finished so far.
// `widest` takes the widest form the processor has, else the AVX2 one. False, with nothing
// written, when the processor has no AVX2, the reach n is beyond what the vector forms
// take, or memory is short: the caller then runs the plain loop.
bool SelectiveBlurOpaqueVectors(const BYTE* source, BYTE* result, int width, int height,
                                const std::uint16_t* k, int n, int bytes, int maximumDelta,
                                const std::function<void(int rows)>& rowsDone,
                                bool widest = true);
