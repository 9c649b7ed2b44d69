#pragma once
// A 3 x 3 convolution kernel whose weights off the centre are an outer product a[i] x b[j],
// the centre being that product plus a term of its own: summed in single precision as a pass
// along each row (by b) and a pass down the columns (by a, plus the centre term), three
// products each instead of nine. A bound on how far a result can lie from the double
// formula's tells which bytes are sure; the others are left to the caller to sum in double.

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

struct SeparableKernel {
    float across[3] = {};   // b, by column
    float down[3] = {};     // a, by row, divided by the divisor
    float centre = 0;       // the centre's own term, divided by the divisor
    float lowRounding = 0;  // 0.5 less the bound, added before the rounding to a byte
    float highRounding = 0; // 0.5 plus the bound
    // A result s + lowRounding (not below 0) whose fraction is below this lies far enough
    // from the next step to truncate to the double formula's byte.
    float sureFraction = 0;
};

// Whether the n x n kernel (row by row, n = 3) splits that way with a bound small enough to
// pay, results being sums divided by `divisor`: fills k.
bool separable_kernel(const double* kernel, double divisor, SeparableKernel& k);

// The instructions the passes run on: plain code (which the compiler may still put in
// vectors, without fused multiply-adds), 256-bit vectors, or 512-bit vectors with fused
// multiply-adds. Every path gives each byte it is sure of as the double formula does; the
// first two also leave the same bytes in doubt.
enum class SeparablePath { Plain, Bits256, Bits512 };
bool separable_path_supported(SeparablePath path);
SeparablePath fastest_separable_path();

// A row kept for the passes: its own terms (see sum_row_across), its sums across and a copy
// of its bytes, each starting on a 64-byte boundary, so that wide vectors load and store
// whole cache lines. `floats` is the room it takes for a row of `count` bytes, `at` where it
// lies in that room.
struct SeparableRow {
    static std::size_t floats(std::size_t count)
    {
        return 2 * stride(count) + (count + 63) / 64 * kAlign + kAlign;
    }
    template <class Float> static SeparableRow at(Float* room, std::size_t count)
    {
        const auto address = reinterpret_cast<std::uintptr_t>(room);
        float* own = reinterpret_cast<float*>((address + 63) & ~std::uintptr_t(63));
        return {own, own + stride(count), reinterpret_cast<BYTE*>(own + 2 * stride(count))};
    }
    float* own;
    float* sums;
    BYTE* bytes;

private:
    static constexpr std::size_t kAlign = 16; // floats in 64 bytes
    static std::size_t stride(std::size_t count) { return (count + kAlign - 1) / kAlign * kAlign; }
};

// Sums the neighbours of each byte of a row of `width` pixels of `channels` bytes along the
// row by k.across into `sums`, wrapping at the ends, and writes the row's own terms to `own`:
// the values themselves on the plain and 256-bit paths; on the 512-bit path the part of a
// result the row gives as the middle one, k.down[1] x sums + k.centre x values +
// k.lowRounding, so that the column pass reads three rows instead of four. `next` (or null)
// is the row to be read after this one, asked for ahead meanwhile. `copy`, when given, gets
// a copy of the row's bytes, made as they are read.
void sum_row_across(const SeparableKernel& k, const BYTE* row, const BYTE* next, int width,
                    int channels, float* own, float* sums, BYTE* copy,
                    SeparablePath path = fastest_separable_path());
inline void sum_row_across(const SeparableKernel& k, const BYTE* row, const BYTE* next, int width,
                           int channels, float* own, float* sums,
                           SeparablePath path = fastest_separable_path())
{
    sum_row_across(k, row, next, width, channels, own, sums, nullptr, path);
}

// out[j] for j < count from the row sums of the rows above, at and below (`sums`) and the
// centre row's own terms, made on the same path. A byte the bound leaves in doubt gets its
// index written to `unsure` (room for count, in increasing order); returns how many.
int sum_rows_down(const SeparableKernel& k, const float* const* sums, const float* own,
                  int count, BYTE* out, int* unsure,
                  SeparablePath path = fastest_separable_path());
