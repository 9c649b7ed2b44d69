#pragma once
// The HSV-noise kernel in vector lanes, a pixel a lane. With 512-bit vectors, eight pixels at a
// time, each row is read twice: once to convert its pixels to HSV and count the random draws
// each takes (a grey pixel takes a different number), then, with the row's draws taken from
// the shared sequence in one go, to noise the pixels. With AVX2, four pixels at a time in one
// read: each lane jumps the shared sequence to its pixel's first draw and steps it on from
// there. Each lane does the arithmetic of the pixel-by-pixel kernel in the same order and
// precision, and consumes the same draws, so the bytes and the sequence left behind are the
// same.

#include <cstddef>

#include "platform/win_types.h"

struct HsvNoiseSettings;

// The kernel over `height` rows of `width` stored blue, green, red pixels, the rows `stride`
// bytes apart from `first`. False, with nothing done, where this processor has no such vectors
// or the settings leave the vector form (a distance of a whole turn or range or more, or
// more draws per amount than it takes).
bool hsv_noise_rows_in_vectors(BYTE* first, std::ptrdiff_t stride, int width, int height,
                               const HsvNoiseSettings& settings);
