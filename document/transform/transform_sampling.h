#pragma once
// The source side of the transform resampler: locked source pixels, the fixed-size blocks the
// kernels read, and the samplers themselves. Shared by the resampler's files only.
//
// A sample is one pixel as the resampler works on it: for a colour source blue, green, red and
// then the coverage (its alpha, 255 without a plane) at index 3; for a channel source the
// single value, which plays the role of coverage at index 0.

#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/win_types.h"

// A locked source image, rows from the top.
struct SourcePixels {
    const BYTE* top = nullptr;       // colour bytes of pixel (0, 0)
    std::ptrdiff_t step = 0;         // from one row to the next
    const BYTE* alpha = nullptr;     // top-down plane, null without one
    int width = 0, height = 0;
    int colourBytes = 0;             // 3, or 1 for a channel
    int sampleBytes = 0;             // 4, or 1 for a channel
    int coverage = 0;                // index of the coverage byte in a sample

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Pixel (x, y) inside the image as a sample.
    void read(int x, int y, BYTE* out) const
    {
        const BYTE* p = top + y * step + static_cast<std::ptrdiff_t>(x) * colourBytes;
        for (int k = 0; k < colourBytes; ++k)
            out[k] = p[k];
        if (colourBytes == 3)
            out[3] = alpha ? alpha[static_cast<std::ptrdiff_t>(y) * width + x] : 255;
    }
};

// A w x h block of samples around a point, in background mode (outside pixels are the fill
// sample) or edge mode (outside pixels repeat the nearest edge pixel).
struct NeighbourhoodBuffer {
    const SourcePixels* source;
    int w, h;
    BOOL backgroundMode;
    int pixelSize;              // bytes of one block sample
    int rowStride;              // w x pixelSize
    std::vector<BYTE> fill;     // one fill sample per block pixel
    std::vector<BYTE> block;    // the block handed out by neighbourhood_lock
};

// A block fetcher over the source (which must outlive it); null when memory is short.
NeighbourhoodBuffer* neighbourhood_new(const SourcePixels* source, int w, int h,
                                       BOOL backgroundMode);
// Sets every pixel of the fill block to `sample`.
void neighbourhood_fill(NeighbourhoodBuffer* buffer, const BYTE* sample);
// The block whose top-left pixel is source pixel (x, y); pixel (i, j) is at
// i x pixelSize + j x rowStride. Valid until the next lock.
const BYTE* neighbourhood_lock(NeighbourhoodBuffer* buffer, int x, int y, int* rowStride);
void neighbourhood_free(NeighbourhoodBuffer* buffer);

// The kernel samplers at source position (u, v) (relative to the source's top-left corner)
// write one sample to `out`. Colour is weighted by coverage; a point with no coverage gives
// all zeros.
void sample_bilinear(NeighbourhoodBuffer* nb, double u, double v, BYTE* out);
void sample_bicubic(NeighbourhoodBuffer* nb, double u, double v, BYTE* out);
// Bicubic samples at `count` source positions, four bytes apart: the points whose block lies
// inside a colour source go to the vector form together.
void sample_bicubic_run(NeighbourhoodBuffer* nb, const double* u, const double* v, int count,
                        BYTE* samples);
// Whether the processor runs sample_bicubic_inside.
bool bicubic_vectors_available();
// Whether the 4 x 4 block of source position (u, v), from floor(u) - 1 and floor(v) - 1, lies
// inside the source.
inline bool bicubic_block_inside(const SourcePixels& src, double u, double v)
{
    const double x = std::floor(u) - 1, y = std::floor(v) - 1;
    return x >= 0 && y >= 0 && x + 4 <= src.width && y + 4 <= src.height;
}
// How many of the positions from the first, one after another, have their blocks inside the
// source. Only when bicubic_vectors_available().
int bicubic_blocks_inside(const SourcePixels& src, const double* u, const double* v, int count);
// The bicubic samples, four bytes apart, of a colour source at `count` positions whose 4 x 4
// blocks (from floor(u) - 1 and floor(v) - 1) lie inside it, read straight from its rows: the
// bytes sample_bicubic gives. Only when bicubic_vectors_available().
void sample_bicubic_inside(const SourcePixels& src, const double* u, const double* v, int count,
                           BYTE* samples);
// `table` is the Lanczos table of the pixel engine (lanczos_lookup_table).
void sample_lanczos(NeighbourhoodBuffer* nb, const float* table, double u, double v, BYTE* out);

// The footprint of one result pixel in the source, in 1/1024 pixels relative to the source's
// top-left corner: the centre and its left, upper, right and lower neighbours' positions.
struct SampleDiamond {
    int cx, cy;
    int px[4], py[4]; // left, up, right, down
};
// The average of up to 4^depth fixed-point bilinear samples over the diamond; `background` is
// the sample outside the source.
void sample_supersampled(const SourcePixels* source, const BYTE* background,
                         const SampleDiamond& diamond, int depth, BYTE* out);
