#pragma once
// Area-averaging resampling of 24-bit pixel rows (blue, green, red; every row padded to 4
// bytes): shrinking averages the source pixels each destination pixel covers, each weighted
// by the part of it that falls inside; enlarging blends the up to four source pixels a
// destination pixel overlaps.

#include <vector>

#include "platform/win_types.h"

// How one element of a row of n splits between the current and the next cell of the other
// row: w0 toward the current one, w1 toward the next. w1 is -1 where the element ends exactly
// on a border, 0 where it lies inside a cell.
struct AreaWeight {
    float w0;
    float w1;
};

// The weights of n elements walked against m (shrinking: n source pixels onto m destination
// pixels; enlarging: n destination pixels over m source pixels).
std::vector<AreaWeight> area_weights(int n, int m, bool shrink);

// The source (sw x sh) averaged down into the destination (dw x dh, each no larger); values
// truncated. FALSE for sizes that are not positive or that grow.
BOOL area_shrink_rgb(const BYTE* src, int sw, int sh, BYTE* dst, int dw, int dh);
// The source (sw x sh) blended up into the destination (dw x dh, each no smaller); values
// truncated. FALSE for sizes that are not positive or that shrink.
BOOL area_enlarge_rgb(const BYTE* src, int sw, int sh, BYTE* dst, int dw, int dh);
