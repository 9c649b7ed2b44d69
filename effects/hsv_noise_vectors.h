#pragma once
// The HSV-noise kernel in AVX2 lanes, four pixels at a time in one read of each row: each lane
// jumps the shared random sequence to its pixel's first draw (a grey pixel takes a different
// number of draws) and steps it on from there. Each lane does the arithmetic of the
// pixel-by-pixel kernel in the same order and precision, and consumes the same draws, so the
// bytes and the sequence left behind are the same.

#include <cstddef>

#include "platform/win_types.h"

struct HsvNoiseSettings;

// The kernel over `height` rows of `width` stored blue, green, red pixels, the rows `stride`
// bytes apart from `first`. False, with nothing done, where this processor has no such vectors
// or the settings leave the vector form (a distance of a whole turn or range or more, or
// more draws per amount than it takes).
bool hsv_noise_rows_in_vectors(BYTE* first, std::ptrdiff_t stride, int width, int height,
                               const HsvNoiseSettings& settings);
