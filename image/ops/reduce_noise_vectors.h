#pragma once
// Reduce Noise over whole rows, 32 pixels at a time with AVX-512 or 16 with AVX2, bands of
// rows shared over the cores, giving the bytes of the plain loop.

#include <functional>

#include "platform/win_types.h"

// Output pixels 2 .. width - 3 of every row y of `target` from the 5 x 5 windows of `source`
// (rows of 3 * width bytes, B, G, R) whose top row is min(max(y - 2, 0), height - 5).
// `source` and `target` may be the same rows: the work is then done in place.
// `rowsDone(rows)` runs on the calling thread; `widest` takes the widest form the processor
// has, else the AVX2 one. False, with nothing written, when the processor has no AVX2 or
// memory is short.
bool ReduceNoiseVectors(const BYTE* const* source, BYTE* const* target, int width, int height,
                        const std::function<void(int rows)>& rowsDone, bool widest = true);
