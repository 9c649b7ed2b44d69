#pragma once
// The inner loops of dib_resample's colour passes (dib_resample_colour.cpp), one set per kind
// of vector. Pass one makes `lanes` source rows at once; every set gives the same bytes.

#include <cstdint>

#include "platform/win_types.h"

struct ResampleContribution;

// One destination row of pass two: the summed entries' rows and weights for the float sums,
// and every entry with its row for the sums made again in double.
struct ResampleDownRow {
    const float* const* summed;
    const float* weights;
    int summedCount;
    const ResampleContribution* entries;
    const float* const* rows;
    int taps;
};

// Value `at` of the row summed in double over every entry, as the general path sums it.
BYTE ResampleDownExact(const ResampleDownRow& row, int at);

// A column of pass one with sums to make again in double: bit channel x lanes + row of
// `lanes` is set for each.
struct ResampleUnsureColumn {
    int column;
    std::uint64_t lanes;
};

struct ResamplePassKernels {
    int lanes;
    // Source values of `lanes` rows from column `first` on, `count` columns of three
    // channels, as floats with the rows side by side: out[(3 * column + channel) * lanes +
    // row]. `out` and `scratch` hold 3 x count rounded up to 64, times `lanes`, floats.
    // `aheadBytes` bytes from each of ahead[0 .. lanes), what the next call will read, are
    // fetched from memory meanwhile, a little with each piece of this call's work.
    void (*transposeSource)(const BYTE* const* rows, int step, int first, int count,
                            const BYTE* const* ahead, int aheadBytes, float* scratch,
                            float* out);
    // Pass one's float sums for `count` destination columns of a strip, settled to whole
    // numbers: sums[(3 x + channel) * lanes + row]. Columns with a sum the float sum cannot
    // decide are listed in `unsure`, with those sums' places; returns how many.
    int (*sumAcross)(const float* source, const int* first, const int* offset,
                     const float* weight, int count, float margin, float* sums,
                     ResampleUnsureColumn* unsure);
    // Settled sums laid back as rows: rows[row][m] = sums[m * lanes + row] for m < count, a
    // multiple of `lanes`.
    void (*transposeSums)(const float* sums, int count, float* const* rows);
    // Pass two for `values` values of `count` destination rows, as bytes into out[0 ..
    // count).
    void (*sumDown)(const ResampleDownRow* rows, int count, int values, float margin,
                    BYTE* const* out);
};

// The set for 512-bit vectors with fused multiply-add, sixteen rows at once; null where this
// build has none.
const ResamplePassKernels* ResampleKernels512();
