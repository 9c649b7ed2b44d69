#pragma once
// Two-pass median-cut colour quantiser over packed 3-byte pixels, with serpentine
// Floyd-Steinberg dithering of the index image.

#include <cstddef>

#include "platform/win_types.h"

// Chooses up to `colours` (at most 256) colours for width x height pixels of 3 bytes each,
// rows without padding, into map0..map2 (component 0, 1, 2 of each colour; entries past the
// number made keep what they held). With `indices`, every pixel's colour index is written
// there in pixel order. 0 on success, 1 when memory is short.
int MedianCutQuantize(const BYTE* pixels, std::size_t width, std::size_t height, BYTE* indices,
                      BYTE* map0, BYTE* map1, BYTE* map2, int colours);
