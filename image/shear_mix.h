#pragma once
// Mixing each byte with the one a step before it by a fraction f, a (1 - f) + b f rounded
// half up, in integers: a + floor(((b - a) w + c) / 2^kMixShift). A line's weight is chosen
// so that every difference b - a rounds as that formula does in doubles, so the integer mix
// gives the double formula's bytes. The loops are written out for 256-bit and 512-bit
// vectors too; each call takes the widest the vector level in force allows, and every form
// gives the same bytes.

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

inline constexpr int kMixShift = 22;

struct MixWeight {
    std::int32_t w = 0; // 0 with c below 2^kMixShift: the byte itself
    std::int32_t c = 0;
};

// The weight of the fraction 0 <= f < 1 of the byte before.
MixWeight mix_weight(double f);

inline BYTE mix_byte(int a, int b, MixWeight m)
{
    return static_cast<BYTE>(a + (((b - a) * m.w + m.c) >> kMixShift));
}

// out[i] = mix_byte(a[i], b[i], m) for i < count.
void mix_bytes(const BYTE* a, const BYTE* b, BYTE* out, std::size_t count, MixWeight m);

// Bytes mix_blocks_twice may read and write past the count it is given.
inline constexpr std::size_t kMixBlock = 32;

// Bytes of a cell that mix_blocks_twice mixes by one weight: three colours and an alpha.
inline constexpr std::size_t kMixCell = 4;

// For three lines of cells in a row, out[i] = mix_byte(own[i], before[i], weights[i / kMixCell])
// and nextOut[i] = mix_byte(next[i], own[i], weights[i / kMixCell]), in whole blocks of
// kMixBlock bytes: up to kMixBlock - 1 bytes past `count` are read from every line and
// written to both outputs, and the weights of the cells there are read. For short runs, where
// a loop's tail would cost more than the run.
void mix_blocks_twice(const BYTE* before, const BYTE* own, const BYTE* next, BYTE* out,
                      BYTE* nextOut, std::size_t count, const MixWeight* weights);

// Columns [begin, end) of a column shear, whose cells move down by `start` rows.
struct ColumnRun {
    int begin;
    int end;
    int start;
};

// Target rows of the column shear mix_column_runs makes at once.
inline constexpr int kColumnRows = 8;

// The column shear's target rows `top` to `top` + kColumnRows - 1 of the runs' cells, into
// out[0] to out[kColumnRows - 1]. Rows of cells are given as offsets from one base (cell j of
// row r at base + rows[r] + j kMixCell); for each run with r = top - start, target row top + n
// is mix_blocks_twice's `out` of rows r + n - 1 and r + n, and like that it reads and writes
// past each run.
void mix_column_runs(const ColumnRun* runs, std::size_t count, const BYTE* base,
                     const std::ptrdiff_t* rows, int top, const MixWeight* weights,
                     BYTE* const* out);

// 24-bit pixels with their alpha values as cells of kMixCell bytes (blue, green, red, alpha),
// and back.
void cells_from_pixels(const BYTE* pixels, const BYTE* alpha, BYTE* cells, std::size_t count);
void pixels_from_cells(const BYTE* cells, BYTE* pixels, BYTE* alpha, std::size_t count);
