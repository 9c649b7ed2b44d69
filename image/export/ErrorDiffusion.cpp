#include "image/export/ErrorDiffusion.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Levels = DiffusionLevels;
// Two pixels' levels side by side, so that one instruction serves both.
using Pair = std::int16_t __attribute__((vector_size(16)));

Pair pair(Levels first, Levels second)
{
    return __builtin_shufflevector(first, second, 0, 1, 2, 3, 4, 5, 6, 7);
}

Levels first(Pair p)
{
    return __builtin_shufflevector(p, p, 0, 1, 2, 3);
}

Levels second(Pair p)
{
    return __builtin_shufflevector(p, p, 4, 5, 6, 7);
}

Pair clamp_to_byte(Pair v)
{
    const Pair zero = {};
    const Pair top = zero + 255;
    v = v < zero ? zero : v;
    return v > top ? top : v;
}

// Shares of an error, weight / 16 cut towards zero as integer division does.
Pair shares(Pair error, Pair weights)
{
    const Pair weighted = error * weights;
    return (weighted + ((weighted >> 15) & 15)) >> 4;
}

// Maps pixel x of `row`, its levels `current` (its 7/16 share already in), to entry `index`
// and passes the error on: `underAndLeft` holds the levels under the pixel and under its left
// neighbour, each level is stored once it is final, and `current` and `underAndLeft` move on
// to pixel x + 1. `Inside`: x is neither the first nor the last (`last`) of the row.
template <bool Inside>
inline void map_pixel_to(BYTE index, LONG x, LONG last, const Levels* colours, Levels* row,
                         Levels* below, BYTE* indices, Levels& current, Pair& underAndLeft)
{
    indices[x] = index;
    const Levels error = current - colours[index];
    row[x] = colours[index];
    const Pair twice = pair(error, error);
    const Pair settled =
        clamp_to_byte(underAndLeft + shares(twice, Pair{5, 5, 5, 5, 3, 3, 3, 3}));
    if (Inside || x > 0)
        below[x - 1] = second(settled);
    if (!Inside && x == last) {
        below[x] = first(settled);
        return;
    }
    const Pair next = clamp_to_byte(pair(row[x + 1], below[x + 1]) +
                                    shares(twice, Pair{7, 7, 7, 7, 1, 1, 1, 1}));
    current = first(next);
    underAndLeft = pair(second(next), first(settled));
}

} // namespace

// One row on its way: the levels it is changing travel in registers (the pixel being mapped
// and the two pixels below it still taking shares).
struct ErrorDiffusion::RowInFlight {
    Levels* row;
    Levels* below;
    BYTE* indices;
    Levels current;
    Pair underAndLeft;

    inline void map_pixel(LONG x, LONG last, const Levels* colours, InverseColourMap& nearest)
    {
        if (x == 0) {
            current = row[0];
            underAndLeft = pair(below[0], Levels{});
        }
        map_pixel_to<false>(nearest(current[2], current[1], current[0]), x, last, colours, row,
                            below, indices, current, underAndLeft);
    }
};

namespace {

constexpr int kRowsTogether = 8;

} // namespace

// How many pixels each row of a batch runs behind the one above.
constexpr LONG kLag = 2;

void LoadDiffusionLevels(const BYTE* pixels, LONG width, DiffusionLevels* levels)
{
    LONG x = 0;
#if defined(__SSE2__)
    // Four pixels from each 16 bytes: the bytes widened to 16-bit lanes, then each pixel's
    // three lanes moved to four of their own.
    const __m128i zero = _mm_setzero_si128();
    const __m128i first = _mm_setr_epi16(-1, -1, -1, 0, 0, 0, 0, 0);
    const __m128i second = _mm_setr_epi16(0, 0, 0, 0, -1, -1, -1, 0);
    const auto two_pixels = [&](__m128i lanes) {
        return _mm_or_si128(_mm_and_si128(lanes, first),
                            _mm_and_si128(_mm_slli_si128(lanes, 2), second));
    };
    for (; 3 * x + 16 <= 3 * width; x += 4) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 3 * x));
        const __m128i low = _mm_unpacklo_epi8(bytes, zero), high = _mm_unpackhi_epi8(bytes, zero);
        const __m128i next = _mm_or_si128(_mm_srli_si128(low, 12), _mm_slli_si128(high, 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + x), two_pixels(low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + x + 2), two_pixels(next));
    }
#endif
    for (; x < width; ++x)
        levels[x] = Levels{pixels[3 * x], pixels[3 * x + 1], pixels[3 * x + 2], 0};
}

void StoreDiffusionLevels(const DiffusionLevels* levels, LONG width, BYTE* pixels)
{
    for (LONG x = 0; x < width; ++x, pixels += 3)
        for (int c = 0; c < 3; ++c)
            pixels[c] = BYTE(levels[x][c]);
}

ErrorDiffusion::ErrorDiffusion(const PALETTEENTRY* colours, InverseColourMap& nearest)
    : m_nearest(nearest)
{
    for (int i = 0; i < 256; ++i)
        m_colours[i] = Levels{colours[i].peBlue, colours[i].peGreen, colours[i].peRed, 0};
}

// The rows go down together, each two pixels behind the one above: pixel x of a row is done
// once the row above has passed its error on from pixel x + 1, so every level still receives
// its shares in the order of one row after the other, while the rows' searches and sums
// overlap in the processor. In the steps where every row is inside its width, the rows move
// through DiffuseInside, which holds their levels in registers; a step with a colour whose
// cell of answers is not yet filled goes the general way.
template <int Rows>
void ErrorDiffusion::DiffuseTogether(DiffusionLevels* const* rows, LONG width, BYTE* const* indices)
{
    RowInFlight flight[Rows] = {};
    for (int r = 0; r < Rows; ++r) {
        flight[r].row = rows[r];
        flight[r].below = rows[r + 1];
        flight[r].indices = indices[r];
    }
    const LONG last = width - 1;
    const LONG steps = last + kLag * (Rows - 1) + 1;
    const auto any_step = [&](LONG step) {
        for (int r = 0; r < Rows; ++r) {
            const LONG x = step - kLag * r;
            if (x >= 0 && x <= last)
                flight[r].map_pixel(x, last, m_colours, m_nearest);
        }
    };
    // Steps with every row's pixel x in [1, last - 1].
    const LONG insideBegin = kLag * (Rows - 1) + 1, insideEnd = last;
    LONG step = 0;
    for (; step < std::min(insideBegin, steps); ++step)
        any_step(step);
    while (step < insideEnd) {
        step = DiffuseInside<Rows>(flight, step, insideEnd);
        if (step < insideEnd)
            any_step(step++);
    }
    for (; step < steps; ++step)
        any_step(step);
}

template <int Rows>
LONG ErrorDiffusion::DiffuseInside(RowInFlight* flight, LONG step, LONG end)
{
    Levels current[Rows];
    Pair underAndLeft[Rows];
    Levels* row[Rows];
    Levels* below[Rows];
    BYTE* indices[Rows];
    for (int r = 0; r < Rows; ++r) {
        current[r] = flight[r].current;
        underAndLeft[r] = flight[r].underAndLeft;
        row[r] = flight[r].row;
        below[r] = flight[r].below;
        indices[r] = flight[r].indices;
    }
    InverseColourMap& nearest = m_nearest;
    for (; step < end; ++step) {
        std::uint32_t place[Rows];
        bool ready = true;
#pragma GCC unroll 16
        for (int r = 0; r < Rows; ++r) {
            place[r] = nearest.Place(current[r][2], current[r][1], current[r][0]);
            ready &= nearest.Ready(place[r]);
        }
        if (!ready)
            break;
#pragma GCC unroll 16
        for (int r = 0; r < Rows; ++r)
            map_pixel_to<true>(nearest.Answer(place[r]), step - kLag * r, 0, m_colours, row[r],
                               below[r], indices[r], current[r], underAndLeft[r]);
    }
    for (int r = 0; r < Rows; ++r) {
        flight[r].current = current[r];
        flight[r].underAndLeft = underAndLeft[r];
    }
    return step;
}

template <int Rows>
void ErrorDiffusion::DiffuseFewer(DiffusionLevels* const* rows, int count, LONG width,
                                  BYTE* const* indices)
{
    if constexpr (Rows > 1)
        if (count < Rows)
            return DiffuseFewer<Rows - 1>(rows, count, width, indices);
    DiffuseTogether<Rows>(rows, width, indices);
}

void ErrorDiffusion::DiffuseRows(DiffusionLevels* const* rows, int count, LONG width,
                                 BYTE* const* indices)
{
    if (width <= 0)
        return;
    for (; count >= kRowsTogether; count -= kRowsTogether) {
        DiffuseTogether<kRowsTogether>(rows, width, indices);
        rows += kRowsTogether;
        indices += kRowsTogether;
    }
    if (count > 0)
        DiffuseFewer<kRowsTogether - 1>(rows, count, width, indices);
}
