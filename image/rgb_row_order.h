#pragma once
// The red, green, blue order of files turned into the blue, green, red order of DIBs.

#include <cstddef>

#include "platform/win_types.h"

// Red and blue exchanged in place in a row of 3-byte pixels (or back).
void swap_red_blue_row(BYTE* row, std::size_t pixels);

// A row of red, green, blue, alpha pixels split into blue, green, red pixels and a row of
// alpha values.
void split_rgba_row(const BYTE* rgba, std::size_t pixels, BYTE* bgr, BYTE* alpha);
