#pragma once
// The pieces dib_resample's two passes share: for each destination column (or row) the
// source indices it sums and their weights, and the colour-depth form of the passes.

#include <vector>

#include "image/dib_resize.h"
#include "platform/win_types.h"

struct ResampleContribution {
    int index;
    double weight;
};

// Contribution lists of one pass: list i is entries[first[i] .. first[i + 1]).
struct ResampleLists {
    std::vector<int> first;
    std::vector<ResampleContribution> entries;
};

// One list per destination index: the source indices within the kernel's support (widened
// by the shrink factor) around its centre, mirrored at the borders, with their weights.
// Replaces what `lists` held, reusing its memory.
void BuildResampleLists(int sourceSize, int destSize, ResizeKernel kernel, double support,
                        ResampleLists& lists);

// Both passes for 24- and 32-bit pixels: the same bytes as the double sums of dib_resample
// (each pixel its list's entries added in list order, clamped and truncated, the first pass
// truncated before the second), reached through float sums that fall back to those double
// sums wherever a float sum lies too near a whole number to decide the byte. False, with
// nothing written, when the weights are too large or not finite for the float sums to be
// trusted; the caller then takes the general path.
bool ResampleColourPasses(const BYTE* sourceBits, LONG sourceStride, int sourceHeight, int bitCount,
                          const ResampleLists& columns, const ResampleLists& rows, BYTE* destBits,
                          LONG destStride, int width, int height);
