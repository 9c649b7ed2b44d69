/*
 * Reduces an image to at most 256 colours and can then dither it to them. The pixels are counted
 * in a coarse histogram, the occupied part of the colour cube is split into boxes, and the mean of
 * each box becomes a colour. Dithering then reuses the histogram memory as a cache of nearest
 * colours, filled block by block as colours turn up. The order is therefore fixed: prescan,
 * select_colours, then dither, which wipes the counts and needs the finished colours.
 */
#include "image/export/MedianCutQuantize.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

namespace {

// Histogram cells: 5 bits of component 0, 6 of component 1, 5 of component 2.
constexpr int kCells0 = 32;
constexpr int kCells1 = 64;
constexpr int kCells2 = 32;
// Shifts from an 8-bit level to its cell: 8 levels share a cell in components 0 and 2, 4 levels in
// component 1.
constexpr int kShift0 = 3;
constexpr int kShift1 = 2;
constexpr int kShift2 = 3;
// Distance scales of the three components.
constexpr int kScale0 = 1;
// The scales are applied before squaring, so equal differences count 1 : 9 : 4.
// BuildMedianCutPalette passes blue, green and red as components 0, 1 and 2, which gives green the
// most weight.
constexpr int kScale1 = 3;
constexpr int kScale2 = 2;
constexpr std::size_t kHistogramCells = std::size_t(kCells0) * kCells1 * kCells2;
constexpr int kMaxColours = 256;
// The inverse map is filled one update box of 4 x 8 x 4 cells at a time.
constexpr int kBoxCells0 = 4;
constexpr int kBoxCells1 = 8;
constexpr int kBoxCells2 = 4;

using Histogram = uint16_t;

constexpr std::size_t cell(int c0, int c1, int c2)
{
    // Component 2 varies fastest, so loops nested in the order c0, c1, c2 walk the memory
    // forwards.
    return std::size_t(c0) * kCells1 * kCells2 + std::size_t(c1) * kCells2 + std::size_t(c2);
}

// A block of histogram cells; both ends of each range belong to it.
struct Box {
    int c0min, c0max, c1min, c1max, c2min, c2max;
    // Squared length of the box's weighted diagonal, not a product of its sides; 0 means a single
    // cell, which cannot be split.
    long volume;
    // Number of occupied cells, however many pixels each one holds.
    long colorCount;
};

// Limits of a propagated error (errors -255 to 255), so one large error does not smear.
struct ErrorLimit {
    int values[511];
    ErrorLimit()
    {
        for (int e = -255; e <= 255; ++e) {
            const int magnitude = std::abs(e);
            // Errors below 16 pass whole, the next 32 steps count half, and the rest stop at 32:
            // 10 stays 10, 40 becomes 16 + 12 = 28, 100 becomes 32. The pieces meet without a
            // jump.
            const int limited = magnitude < 16 ? magnitude
                                : magnitude < 48 ? 16 + (magnitude - 16) / 2
                                                 : 32;
            values[e + 255] = e < 0 ? -limited : limited;
        }
    }
    int operator[](int e) const { return values[std::clamp(e, -255, 255) + 255]; }
};

const ErrorLimit& error_limit()
{
    static const ErrorLimit table;
    return table;
}

class Quantizer {
public:
    // Borrows the histogram and the three colour maps; the caller keeps them alive and frees them.
    // The maps need room for as many colours as are asked for.
    Quantizer(Histogram* histogram, BYTE* map0, BYTE* map1, BYTE* map2)
        : m_histogram(histogram), m_map{map0, map1, map2}
    {
    }

    void prescan(const BYTE* pixels, std::size_t count)
    {
        std::fill(m_histogram, m_histogram + kHistogramCells, Histogram(0));
        for (std::size_t i = 0; i < count; ++i, pixels += 3) {
            Histogram& n = m_histogram[cell(pixels[0] >> kShift0, pixels[1] >> kShift1,
                                            pixels[2] >> kShift2)];
            // The count stops at 65535, because wrapping to 0 would make a heavily used cell look
            // empty.
            if (n != 0xFFFF)
                ++n;
        }
    }

    int select_colours(int wanted)
    {
        // Starts from one box around the whole cube; update_box then shrinks it to the colours
        // present and works out its volume and count.
        m_boxes[0] = {0, kCells0 - 1, 0, kCells1 - 1, 0, kCells2 - 1, 0, 0};
        update_box(m_boxes[0]);
        // The result can be below the number wanted when the image has too few distinct cells.
        m_colourCount = median_cut(1, wanted);
        for (int i = 0; i < m_colourCount; ++i)
            compute_colour(m_boxes[i], i);
        return m_colourCount;
    }

    void dither(const BYTE* pixels, std::size_t width, std::size_t height, BYTE* indices,
                int16_t* errors)
    {
        // From here a cell holds 0 for "not looked up yet" or a colour index plus 1; the pixel
        // counts are gone.
        std::fill(m_histogram, m_histogram + kHistogramCells, Histogram(0));
        // One spare pixel at each end of the error row lets the writes behind the first column and
        // the reads ahead stay inside in both directions. The error for column x sits in slot x +
        // 1.
        std::fill(errors, errors + (width + 2) * 3, int16_t(0));
        const ErrorLimit& limit = error_limit();
        bool rightToLeft = false;
        for (std::size_t row = 0; row < height; ++row) {
            const BYTE* in = pixels + row * width * 3;
            BYTE* out = indices + row * width;
            int16_t* error = errors;
            std::ptrdiff_t dir = 1;
            if (rightToLeft) {
                in += (width - 1) * 3;
                out += width - 1;
                dir = -1;
                // Starts on the spare slot past the right end, so that one step of dir3 reaches
                // the last column, just as slot 0 leads to column 0 in the other direction.
                error = errors + (width + 1) * 3;
            }
            const std::ptrdiff_t dir3 = dir * 3;
            int cur[3] = {0, 0, 0};
            int below[3] = {0, 0, 0};
            int belowPrevious[3] = {0, 0, 0};
            for (std::size_t col = 0; col < width; ++col) {
                for (int c = 0; c < 3; ++c) {
                    // Errors are kept in sixteenths. cur still holds 7 times the previous pixel's
                    // error and the slot ahead holds what the row above left for this column;
                    // adding 8 before the shift rounds, so 40 becomes 48 >> 4 = 3.
                    cur[c] = limit[(cur[c] + error[dir3 + c] + 8) >> 4];
                    // The corrected level must be back in 0 to 255 before it is shifted into a
                    // cell number.
                    cur[c] = std::clamp(cur[c] + in[c], 0, 255);
                }
                Histogram& cached =
                    m_histogram[cell(cur[0] >> kShift0, cur[1] >> kShift1, cur[2] >> kShift2)];
                if (cached == 0)
                    fill_inverse_map(cur[0] >> kShift0, cur[1] >> kShift1, cur[2] >> kShift2);
                // cached refers to the histogram cell itself, so it shows the value that
                // fill_inverse_map has just stored.
                const int index = cached - 1;
                *out = BYTE(index);
                for (int c = 0; c < 3; ++c) {
                    cur[c] -= m_map[c][index];
                    const int next = cur[c];
                    // The error is shared out as 7 ahead, 3 below and behind, 5 below, 1 below and
                    // ahead. An error of 16 gives 112, 48, 80 and 16, together 256 sixteenths. The
                    // slot behind can be overwritten now because its old value was read one pixel
                    // earlier; the other two lower shares wait in belowPrevious and below until
                    // their slot is complete.
                    error[c] = int16_t(belowPrevious[c] + 3 * cur[c]);
                    belowPrevious[c] = below[c] + 5 * cur[c];
                    below[c] = next;
                    cur[c] *= 7;
                }
                in += dir3;
                out += dir;
                error += dir3;
            }
            // The last column has no following pixel to add a share of 3, so its slot is written
            // here.
            for (int c = 0; c < 3; ++c)
                error[c] = int16_t(belowPrevious[c]);
            rightToLeft = !rightToLeft;
        }
    }

private:
    Histogram count(int c0, int c1, int c2) const { return m_histogram[cell(c0, c1, c2)]; }

    // True when any cell of the given ranges holds pixels.
    bool occupied(int c0a, int c0b, int c1a, int c1b, int c2a, int c2b) const
    {
        for (int c0 = c0a; c0 <= c0b; ++c0)
            for (int c1 = c1a; c1 <= c1b; ++c1)
                for (int c2 = c2a; c2 <= c2b; ++c2)
                    if (count(c0, c1, c2))
                        return true;
        return false;
    }

    // Pulls each side in to the first occupied slice, then recomputes volume and colorCount. Later
    // axes are scanned within the limits already tightened. A box without pixels finds no occupied
    // slice and keeps its ranges, with colorCount 0.
    void update_box(Box& b) const
    {
        if (b.c0max > b.c0min) {
            for (int c0 = b.c0min; c0 <= b.c0max; ++c0)
                if (occupied(c0, c0, b.c1min, b.c1max, b.c2min, b.c2max)) {
                    b.c0min = c0;
                    break;
                }
            for (int c0 = b.c0max; c0 >= b.c0min; --c0)
                if (occupied(c0, c0, b.c1min, b.c1max, b.c2min, b.c2max)) {
                    b.c0max = c0;
                    break;
                }
        }
        if (b.c1max > b.c1min) {
            for (int c1 = b.c1min; c1 <= b.c1max; ++c1)
                if (occupied(b.c0min, b.c0max, c1, c1, b.c2min, b.c2max)) {
                    b.c1min = c1;
                    break;
                }
            for (int c1 = b.c1max; c1 >= b.c1min; --c1)
                if (occupied(b.c0min, b.c0max, c1, c1, b.c2min, b.c2max)) {
                    b.c1max = c1;
                    break;
                }
        }
        if (b.c2max > b.c2min) {
            for (int c2 = b.c2min; c2 <= b.c2max; ++c2)
                if (occupied(b.c0min, b.c0max, b.c1min, b.c1max, c2, c2)) {
                    b.c2min = c2;
                    break;
                }
            for (int c2 = b.c2max; c2 >= b.c2min; --c2)
                if (occupied(b.c0min, b.c0max, b.c1min, b.c1max, c2, c2)) {
                    b.c2max = c2;
                    break;
                }
        }
        // The factors are levels per cell times the distance scale: 8 x 1, 4 x 3 and 8 x 2. The
        // full cube gives sides 248, 756 and 496.
        const long d0 = 8L * (b.c0max - b.c0min);
        const long d1 = 12L * (b.c1max - b.c1min);
        const long d2 = 16L * (b.c2max - b.c2min);
        b.volume = d0 * d0 + d1 * d1 + d2 * d2;
        b.colorCount = 0;
        for (int c0 = b.c0min; c0 <= b.c0max; ++c0)
            for (int c1 = b.c1min; c1 <= b.c1max; ++c1)
                for (int c2 = b.c2min; c2 <= b.c2max; ++c2)
                    if (count(c0, c1, c2))
                        ++b.colorCount;
    }

    // The first box with the largest value above 0; null when none.
    template <typename Value>
    Box* find_biggest(int boxCount, Value value)
    {
        Box* best = nullptr;
        long bestValue = 0;
        for (int i = 0; i < boxCount; ++i) {
            const long v = value(m_boxes[i]);
            // Strictly greater, starting from 0, so boxes valued 0 are never picked and the
            // earlier of two equals wins.
            if (v > bestValue) {
                best = &m_boxes[i];
                bestValue = v;
            }
        }
        return best;
    }

    int median_cut(int boxCount, int wanted)
    {
        while (boxCount < wanted) {
            // Up to half the wanted number of boxes, the box with the most occupied cells is
            // split; after that the largest one. For 256 colours the switch comes once there are
            // 129 boxes.
            Box* b1 = 2 * boxCount <= wanted
                          ? find_biggest(boxCount,
                                         [](const Box& b) { return b.volume > 0 ? b.colorCount : 0; })
                          : find_biggest(boxCount, [](const Box& b) { return b.volume; });
            // Nothing is left to split: every box is a single cell, or the image is empty.
            if (!b1)
                break;
            // boxCount is below wanted, which is at most 256, so this slot exists.
            Box* b2 = &m_boxes[boxCount];
            *b2 = *b1;
            const int length0 = 8 * (b1->c0max - b1->c0min);
            const int length1 = 12 * (b1->c1max - b1->c1min);
            const int length2 = 16 * (b1->c2max - b1->c2min);
            // On equal lengths component 1 goes first, then 0, then 2.
            int axis = 1;
            int longest = length1;
            if (length0 > longest) {
                longest = length0;
                axis = 0;
            }
            if (length2 > longest)
                axis = 2;
            switch (axis) {
            case 0: {
                // Cells 0 to 31 split into 0 to 15 and 16 to 31. The chosen side is longer than
                // one cell, so neither half is an empty range, and since the shrunken box has
                // pixels in both end slices, each half has some too.
                const int lb = (b1->c0max + b1->c0min) / 2;
                b1->c0max = lb;
                b2->c0min = lb + 1;
                break;
            }
            case 1: {
                const int lb = (b1->c1max + b1->c1min) / 2;
                b1->c1max = lb;
                b2->c1min = lb + 1;
                break;
            }
            default: {
                const int lb = (b1->c2max + b1->c2min) / 2;
                b1->c2max = lb;
                b2->c2min = lb + 1;
                break;
            }
            }
            // Both halves may now have empty margins, and the next choice of box relies on
            // up-to-date volumes and counts.
            update_box(*b1);
            update_box(*b2);
            ++boxCount;
        }
        return boxCount;
    }

    // The colour is the mean of the cell centres weighted by their pixel counts. Three pixels in
    // cell 2 of component 0 (centre 20) and one in cell 3 (centre 28) give (88 + 2) / 4 = 22;
    // adding half the total rounds to nearest.
    void compute_colour(const Box& b, int index)
    {
        long long total = 0;
        long long sum[3] = {0, 0, 0};
        for (int c0 = b.c0min; c0 <= b.c0max; ++c0)
            for (int c1 = b.c1min; c1 <= b.c1max; ++c1)
                for (int c2 = b.c2min; c2 <= b.c2max; ++c2) {
                    const long long n = count(c0, c1, c2);
                    if (!n)
                        continue;
                    total += n;
                    sum[0] += n * (8 * c0 + 4);
                    sum[1] += n * (4 * c1 + 2);
                    sum[2] += n * (8 * c2 + 4);
                }
        // A box without pixels (an empty image) gets black.
        for (int c = 0; c < 3; ++c)
            m_map[c][index] = total ? BYTE((sum[c] + total / 2) / total) : BYTE(0);
    }

    // The colours that may be nearest to some cell of the update box at (min0, min1, min2).
    int find_nearby_colours(int min0, int min1, int min2, BYTE* candidates) const
    {
        const int mins[3] = {min0, min1, min2};
        // mins and maxs are the centres of the first and last cells of the box, 3 x 8, 7 x 4 and 3
        // x 8 levels apart.
        const int maxs[3] = {min0 + 24, min1 + 28, min2 + 24};
        const int scales[3] = {kScale0, kScale1, kScale2};
        long minDistance[kMaxColours];
        // The smallest of the farthest distances. Some colour lies within it from every cell of
        // the box, so a colour whose nearest distance is greater cannot win anywhere: with a bound
        // of 900, one that starts at 1000 drops out.
        long minMaxDistance = 0x7FFFFFFFL;
        for (int i = 0; i < m_colourCount; ++i) {
            long nearest = 0;
            long farthest = 0;
            for (int c = 0; c < 3; ++c) {
                const int x = m_map[c][i];
                const int centre = (mins[c] + maxs[c]) >> 1;
                long near = 0;
                long far;
                if (x < mins[c]) {
                    near = long(x - mins[c]) * scales[c];
                    far = long(x - maxs[c]) * scales[c];
                } else if (x > maxs[c]) {
                    near = long(x - maxs[c]) * scales[c];
                    far = long(x - mins[c]) * scales[c];
                } else {
                    // Inside the range the nearest distance is 0 and the farthest is to the
                    // opposite end: from 4 to 28, level 10 is measured to 28 and level 20 to 4.
                    far = long(x <= centre ? x - maxs[c] : x - mins[c]) * scales[c];
                }
                nearest += near * near;
                farthest += far * far;
            }
            minDistance[i] = nearest;
            minMaxDistance = std::min(minMaxDistance, farthest);
        }
        int count = 0;
        // The colour that set the bound passes its own test, so the list is not empty. It comes
        // out in ascending index order.
        for (int i = 0; i < m_colourCount; ++i)
            if (minDistance[i] <= minMaxDistance)
                candidates[count++] = BYTE(i);
        return count;
    }

    void find_best_colours(int min0, int min1, int min2, const BYTE* candidates,
                           int candidateCount, BYTE* best) const
    {
        constexpr int kStep0 = (1 << kShift0) * kScale0;
        constexpr int kStep1 = (1 << kShift1) * kScale1;
        constexpr int kStep2 = (1 << kShift2) * kScale2;
        long bestDistance[kBoxCells0 * kBoxCells1 * kBoxCells2];
        std::fill(std::begin(bestDistance), std::end(bestDistance), 0x7FFFFFFFL);
        for (int i = 0; i < candidateCount; ++i) {
            const int colour = candidates[i];
            long inc0 = long(min0 - m_map[0][colour]) * kScale0;
            long inc1 = long(min1 - m_map[1][colour]) * kScale1;
            long inc2 = long(min2 - m_map[2][colour]) * kScale2;
            long dist0 = inc0 * inc0 + inc1 * inc1 + inc2 * inc2;
            // Squares are stepped by addition: from d to d + s the square grows by 2ds + s x s,
            // and that growth rises by 2 x s x s each time. For d = 5 and s = 8, 25 + 144 = 169
            // and 169 + 272 = 441, the squares of 13 and 21.
            inc0 = inc0 * (2 * kStep0) + kStep0 * kStep0;
            inc1 = inc1 * (2 * kStep1) + kStep1 * kStep1;
            inc2 = inc2 * (2 * kStep2) + kStep2 * kStep2;
            int at = 0;
            long xx0 = inc0;
            for (int i0 = 0; i0 < kBoxCells0; ++i0) {
                long dist1 = dist0;
                long xx1 = inc1;
                for (int i1 = 0; i1 < kBoxCells1; ++i1) {
                    long dist2 = dist1;
                    long xx2 = inc2;
                    for (int i2 = 0; i2 < kBoxCells2; ++i2, ++at) {
                        // Candidates come in ascending order, so a tie keeps the lower colour
                        // index.
                        if (dist2 < bestDistance[at]) {
                            bestDistance[at] = dist2;
                            best[at] = BYTE(colour);
                        }
                        dist2 += xx2;
                        xx2 += 2 * kStep2 * kStep2;
                    }
                    dist1 += xx1;
                    xx1 += 2 * kStep1 * kStep1;
                }
                dist0 += xx0;
                xx0 += 2 * kStep0 * kStep0;
            }
        }
    }

    void fill_inverse_map(int c0, int c1, int c2)
    {
        // Turns the cell into its update box and then into the centre of that box's first cell.
        // Cell 21 of component 1 is in box 2, which starts at cell 16, so min1 is 2 x 32 + 2 = 66.
        c0 >>= 2;
        c1 >>= 3;
        c2 >>= 2;
        const int min0 = (c0 << 5) + 4;
        const int min1 = (c1 << 5) + 2;
        const int min2 = (c2 << 5) + 4;
        BYTE candidates[kMaxColours];
        BYTE best[kBoxCells0 * kBoxCells1 * kBoxCells2] = {};
        const int candidateCount = find_nearby_colours(min0, min1, min2, candidates);
        find_best_colours(min0, min1, min2, candidates, candidateCount, best);
        const BYTE* from = best;
        // Reads best in the order find_best_colours wrote it. Adding 1 keeps 0 free for cells not
        // yet filled, and index 255 still fits as 256.
        for (int i0 = 0; i0 < kBoxCells0; ++i0)
            for (int i1 = 0; i1 < kBoxCells1; ++i1)
                for (int i2 = 0; i2 < kBoxCells2; ++i2)
                    m_histogram[cell(c0 * kBoxCells0 + i0, c1 * kBoxCells1 + i1,
                                     c2 * kBoxCells2 + i2)] = Histogram(*from++ + 1);
    }

    Histogram* m_histogram;
    BYTE* m_map[3];
    Box m_boxes[kMaxColours] = {};
    int m_colourCount = 0;
};

} // namespace

int MedianCutQuantize(const BYTE* pixels, std::size_t width, std::size_t height, BYTE* indices,
                      BYTE* map0, BYTE* map1, BYTE* map2, int colours)
{
    // The nothrow form gives null instead of an exception, so lack of memory can be returned as 1.
    std::unique_ptr<Histogram[]> histogram(new (std::nothrow) Histogram[kHistogramCells]);
    std::unique_ptr<int16_t[]> errors(new (std::nothrow) int16_t[(width + 2) * 3]);
    if (!histogram || !errors)
        return 1;
    Quantizer quantizer(histogram.get(), map0, map1, map2);
    quantizer.prescan(pixels, width * height);
    // The upper limit keeps median_cut within m_boxes, and the lower one ensures at least one
    // colour for dithering.
    quantizer.select_colours(std::clamp(colours, 1, kMaxColours));
    if (indices && width > 0)
        quantizer.dither(pixels, width, height, indices, errors.get());
    return 0;
}
