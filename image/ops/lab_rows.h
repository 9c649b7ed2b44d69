#pragma once
// Whole rows of 24-bit pixels converted in place between RGB and the L*a*b* bytes of
// lab_convert.h, giving every byte that rgb_to_lab and lab_to_rgb give pixel by pixel at a
// fraction of their cost.

#include "platform/win_types.h"

// Which form converts: the widest this processor has, the 256-bit one, or no vectors at all
// (the same bytes each way; the narrower forms are there for processors without the wider
// ones, and for the tests).
enum class LabRowVectors { Widest, Avx2, Plain };

void rgb_row_to_lab(BYTE* row, int width, LabRowVectors vectors = LabRowVectors::Widest);
void lab_row_to_rgb(BYTE* row, int width, LabRowVectors vectors = LabRowVectors::Widest);
