#pragma once
// The uniform noise of noise_value over whole rows: a row's draws taken from the shared
// sequence in one go, then four bytes at a time with AVX2 in the same double-precision
// operations as the per-byte form, so the bytes and the sequence left behind are the same.

#include <vector>

#include "platform/win_types.h"

// noise_value(v, kNoiseUniform, amount) for every byte of `pixels` pixels of `channels` bytes,
// the last byte of each pixel first, as CDibImage::AddNoise takes them. `draws` is scratch
// space. False, with nothing done and no draw taken, where the processor has no AVX2.
bool uniform_noise_row_in_vectors(BYTE* row, int pixels, int channels, double amount,
                                  std::vector<int>& draws);
