#pragma once
// Sample functions of the noise operations and the hull pass of speckle removal. The image
// operations themselves are CDibImage::AddNoise, AutoContrast, Equalize and Despeckle.
//
// Noise draws continue the shared run-time random sequence (platform/crt_random.h); nothing
// here seeds it. A uniform draw is crt_rand() / 32767.0; the first draw of a sample is taken
// as 1 when it is exactly 0, so it lies in (0, 1].

#include "platform/win_types.h"

// Noise types of AddNoise and of the "noise" settings.
constexpr int kNoiseUniform = 0;
constexpr int kNoiseGaussian = 1;
constexpr int kNoiseSpeckle = 2;
constexpr int kNoiseSaltAndPepper = 3;
constexpr int kNoiseLaplacian = 4;
constexpr int kNoisePoisson = 5;
constexpr int kNoiseRandomLevel = 6;

// `value` (0..255) with one noise sample of `noiseType` added; amount 0..1 (level / 100).
// Unknown types are uniform. The result is clamped and rounded to 0..255.
int noise_value(int value, int noiseType, double amount);

// The unclamped sample of the glass effect's noise: salt and pepper (3), Laplacian (4) and
// random level (6) scaled by `amount`; every other type uniform.
double noise_value_raw(BYTE value, int noiseType, float amount);

// One hull pass of speckle removal over a plane of (columns + 2) x (rows + 2) ints with a
// border of cells that stay as they are. Each interior cell moves one level toward its
// neighbour at offset (xOffset, yOffset): upward for polarity > 0, downward otherwise.
// `scratch` is a second plane of the same size whose border cells are 0.
void despeckle_hull(int xOffset, int yOffset, int polarity, int columns, int rows, int* plane,
                    int* scratch);
