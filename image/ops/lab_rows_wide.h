#pragma once
// The 512-bit forms of the Lab rows (lab_rows.h), for processors with
// lab_rows_wide_available(), and the per-pixel forms of lab_rows.cpp they hand their rare
// doubtful pixels to.

#include "platform/win_types.h"

bool lab_rows_wide_available();

// As rgb_row_to_lab and lab_row_to_rgb for a whole row.
void rgb_row_to_lab_wide(BYTE* row, int width);
void lab_row_to_rgb_wide(BYTE* row, int width);

// One pixel in place, the bytes of rgb_to_lab and lab_to_rgb (defined in lab_rows.cpp).
void rgb_pixel_to_lab(BYTE* pixel);
void lab_pixel_to_rgb(BYTE* pixel);
