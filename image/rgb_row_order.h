#pragma once
// Red and blue exchanged in place in a row of 3-byte pixels: the red, green, blue order of
// files turned into the blue, green, red order of DIBs, or back.

#include <cstddef>

#include "platform/win_types.h"

void swap_red_blue_row(BYTE* row, std::size_t pixels);
