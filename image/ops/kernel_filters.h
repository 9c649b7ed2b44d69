#pragma once
// Neighbourhood filters that compute one output pixel from a square neighbourhood:
// weighted integer kernels of 3x3, 5x5 and 7x7, a 3x3 mean and a 3x3 median.
// CDibImage::ApplyFilter runs any of them over a whole image, reading unfiltered values: the
// weighted kernels and the mean keep the few rows their windows reach, the median reads a
// whole copy.
//
// Values are those of CDibImage::GetPixelRGB: 0x00BBGGRR for a 24-bit pixel, the index in
// bits 16-23 for an 8-bit one (a filter treats it as the single channel).

#include <cstdint>

#include "image/DibImage.h"
#include "platform/win_types.h"

class CUserDefinedFilter {
public:
    // The new value of pixel (x, y) of `image`, whose pixels are locked at `bits`.
    virtual COLORREF Apply(CDibImage* image, BYTE* bits, int x, int y) = 0;
    // Filters the whole image (pixels at `bits`) in place, keeping aside only the unfiltered
    // rows its windows still reach, with the same results as Apply over an unfiltered copy;
    // false when the filter has no such path and goes pixel by pixel over a copy.
    virtual bool FilterInPlace(const CDibImage& image, BYTE* bits) { return false; }

protected:
    // Filters live on the stack of the operation that uses them; never deleted by base.
    ~CUserDefinedFilter() = default;
};

// A weighted integer kernel of odd size N. m_kernel[dx + N/2][dy + N/2] weighs the neighbour
// (x + dx, y + dy), dy counted downward: the first index is the column. Each channel becomes
// sum / m_divisor + m_offset (truncated, then clamped to 0..255). A pixel without all its
// neighbours inside the image keeps its value, so a border of N/2 pixels is never filtered.
// Built as the identity filter.
template <int N> class WeightedKernelFilter : public CUserDefinedFilter {
    static_assert(N % 2 == 1);

public:
    WeightedKernelFilter() { m_kernel[N / 2][N / 2] = 1; }
    COLORREF Apply(CDibImage* image, BYTE* bits, int x, int y) override;
    // Row by row, the inside summed over the window of the last N unfiltered rows; the
    // border rows and columns stay as they are.
    bool FilterInPlace(const CDibImage& image, BYTE* bits) override;

    // Sets the 3x3 core round the centre from rows of the image (top row, left column
    // first); the other coefficients stay as they are.
    void SetCoreRows(const int (&rows)[3][3]);

    int m_kernel[N][N] = {};
    int m_divisor = 1; // must not be 0
    int m_offset = 0;

private:
    // The clamped result for the window whose top-left pixel is at `topLeft`.
    template <int Channels> COLORREF WeightedValue(const BYTE* topLeft, int rowStep) const;
    // The inside of one row from the N rows of its window, top first, one value per byte.
    void FilterRow(const std::int16_t* const* window, int width, int channels, BYTE* out) const;
};

using C3By3Filter = WeightedKernelFilter<3>;
using C5By5Filter = WeightedKernelFilter<5>;
using C7By7Filter = WeightedKernelFilter<7>;

// The mean of the neighbours inside the image (4 at a corner, 6 on an edge, else 9).
class C3By3MeanFilter : public CUserDefinedFilter {
public:
    COLORREF Apply(CDibImage* image, BYTE* bits, int x, int y) override;
    // Column sums of the rows inside, then sums of three columns over the count.
    bool FilterInPlace(const CDibImage& image, BYTE* bits) override;
};

// The median of the neighbours inside the image, ordered by R + G + B (an 8-bit image by
// index); the chosen pixel's channels stay together.
class C3By3MedianFilter : public CUserDefinedFilter {
public:
    COLORREF Apply(CDibImage* image, BYTE* bits, int x, int y) override;

private:
    COLORREF m_values[9] = {};
};

extern template class WeightedKernelFilter<3>;
extern template class WeightedKernelFilter<5>;
extern template class WeightedKernelFilter<7>;
