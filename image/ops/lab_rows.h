#pragma once
// Whole rows of 24-bit pixels converted in place between RGB and the L*a*b* bytes of
// lab_convert.h, giving every byte that rgb_to_lab and lab_to_rgb give pixel by pixel at a
// fraction of their cost.

#include "platform/win_types.h"

void rgb_row_to_lab(BYTE* row, int width);
void lab_row_to_rgb(BYTE* row, int width);
