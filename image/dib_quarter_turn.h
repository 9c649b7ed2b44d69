#pragma once
// Quarter and half turns of planes of whole-byte pixels (1 to 4 bytes each): colour rows of a
// DIB or an alpha plane. The output is a permutation of the input, the same bytes on every
// processor and for any number of cores.

#include "image/plane_rows.h"

enum class QuarterTurn { Clockwise, Half, CounterClockwise };

// Writes the w x h plane `src`, turned, to `dst` (h x w for a quarter turn, w x h for a half);
// the planes must not overlap. Every pixel of `dst` in that size is set, nothing else.
void turn_plane(int bpp, const PlaneRows& src, const PlaneRows& dst, int w, int h,
                QuarterTurn turn);

// Writes each row of the w x h plane `src` reversed to the same row of `dst` (the planes must
// not overlap): a mirror image about a vertical line.
void mirror_plane(int bpp, const PlaneRows& src, const PlaneRows& dst, int w, int h);

// Reverses each row of a w x h plane where it lies.
void mirror_plane_in_place(int bpp, const PlaneRows& rows, int w, int h);

// A half turn of a w x h plane where it lies.
void turn_half_in_place(int bpp, const PlaneRows& rows, int w, int h);
