// The kernel samplers and the adaptive supersampler of the transform resampler. Every kernel
// interpolates the coverage first and the colours as coverage x colour, then divides by the
// coverage, so transparent pixels lend no colour.

#include <algorithm>
#include <cmath>

#include "document/transform/transform_sampling.h"
#include "pixel/pixel_region_scale.h"

namespace {

constexpr int kMaxColours = 3;

// Round half away from zero.
double rint_away(double v) { return v > 0 ? std::trunc(v + 0.5) : -std::trunc(0.5 - v); }

// Writes a sample from the interpolated coverage and coverage x colour sums.
void finish_sample(const SourcePixels& src, double coverage, const double* colourSums, BYTE* out)
{
    // A one-byte source keeps its value in the coverage byte itself, so it has no colours to
    // divide and the interpolated coverage is already the whole sample.
    const int colours = src.colourBytes == 3 ? 3 : 0;
    // Kernels with negative weights can bring the coverage to zero or below even beside covered
    // pixels. Leaving here keeps the division below away from zero and makes the sample fully
    // transparent.
    if (coverage <= 0) {
        for (int k = 0; k < src.sampleBytes; ++k)
            out[k] = 0;
        return;
    }
    out[src.coverage] =
        coverage >= 255 ? 255 : static_cast<BYTE>(std::floor(coverage + 0.5));
    // The colours are divided by the unrounded coverage, not the byte just stored, so rounding the
    // alpha does not shift them. The clamp catches colour sums that overshoot through negative
    // weights.
    const double scale = 1.0 / coverage;
    for (int k = 0; k < colours; ++k)
        out[k] = static_cast<BYTE>(std::clamp(rint_away(colourSums[k] * scale), 0.0, 255.0));
}

// The coverage of a block sample, and its colour byte k weighted by it.
inline int coverage_of(const SourcePixels& src, const BYTE* p) { return p[src.coverage]; }
inline int weighted(const BYTE* p, int k, int coverage) { return coverage * p[k]; }

} // namespace

// Blends a 2x2 block, across by du and then down by dv. Halfway between a pixel of colour 200 with
// coverage 255 and one of colour 10 with coverage 0, the coverage is 127.5 and the colour sum
// 25500, so finish_sample stores alpha 128 and colour 200: the transparent pixel's 10 has no
// effect.
void sample_bilinear(NeighbourhoodBuffer* nb, double u, double v, BYTE* out)
{
    const SourcePixels& src = *nb->source;
    // Floor keeps du and dv in 0 to 1 for negative positions too: u = -0.25 gives pixel -1 and du
    // = 0.75, where truncation would give pixel 0 and a negative fraction.
    const double iu = std::floor(u), iv = std::floor(v);
    const double du = u - iu, dv = v - iv;
    int stride;
    const BYTE* block = neighbourhood_lock(nb, static_cast<int>(iu), static_cast<int>(iv), &stride);
    const BYTE* p00 = block;
    const BYTE* p10 = block + nb->pixelSize;
    const BYTE* p01 = block + stride;
    const BYTE* p11 = p01 + nb->pixelSize;
    auto lerp2 = [&](double a00, double a10, double a01, double a11) {
        return (1 - dv) * (a00 + du * (a10 - a00)) + dv * (a01 + du * (a11 - a01));
    };
    const int c00 = coverage_of(src, p00), c10 = coverage_of(src, p10);
    const int c01 = coverage_of(src, p01), c11 = coverage_of(src, p11);
    double sums[kMaxColours] = {};
    for (int k = 0; k < (src.colourBytes == 3 ? 3 : 0); ++k)
        sums[k] = lerp2(weighted(p00, k, c00), weighted(p10, k, c10), weighted(p01, k, c01),
                        weighted(p11, k, c11));
    finish_sample(src, lerp2(c00, c10, c01, c11), sums, out);
}

void sample_bicubic(NeighbourhoodBuffer* nb, double u, double v, BYTE* out)
{
    const SourcePixels& src = *nb->source;
    const double iu = std::floor(u), iv = std::floor(v);
    const double du = u - iu, dv = v - iv;
    int stride;
    // The 4x4 block starts one pixel up and left of the floored position, so the sample point lies
    // between the second and third value of each row and column.
    const BYTE* block =
        neighbourhood_lock(nb, static_cast<int>(iu) - 1, static_cast<int>(iv) - 1, &stride);
    const int colours = src.colourBytes == 3 ? 3 : 0;
    // Each block row is interpolated across and truncated, then the four rows down.
    double rowCoverage[4], rowColour[kMaxColours][4];
    for (int j = 0; j < 4; ++j) {
        const BYTE* row = block + j * stride;
        int c[4];
        for (int i = 0; i < 4; ++i)
            c[i] = coverage_of(src, row + i * nb->pixelSize);
        rowCoverage[j] = std::trunc(cubic_interpolate(du, c[0], c[1], c[2], c[3]));
        for (int k = 0; k < colours; ++k) {
            int w[4];
            for (int i = 0; i < 4; ++i)
                w[i] = weighted(row + i * nb->pixelSize, k, c[i]);
            rowColour[k][j] = std::trunc(cubic_interpolate(du, w[0], w[1], w[2], w[3]));
        }
    }
    double sums[kMaxColours] = {};
    for (int k = 0; k < colours; ++k)
        sums[k] = cubic_interpolate(dv, rowColour[k][0], rowColour[k][1], rowColour[k][2],
                                    rowColour[k][3]);
    finish_sample(src,
                  cubic_interpolate(dv, rowCoverage[0], rowCoverage[1], rowCoverage[2],
                                    rowCoverage[3]),
                  sums, out);
}

// Splits the positions into stretches that sample_bicubic_inside reads from the source directly
// and single ones that go through the neighbourhood buffer. Samples stay four bytes apart in
// either case, also for one-byte sources.
void sample_bicubic_run(NeighbourhoodBuffer* nb, const double* u, const double* v, int count,
                        BYTE* samples)
{
    const SourcePixels& src = *nb->source;
    const bool vectors = src.colourBytes == 3 && bicubic_vectors_available();
    for (int i = 0; i < count;) {
        // Without vectors the stretch is empty and each position takes the branch below. That
        // branch moves on by one position and then looks for a new stretch, so the loop advances
        // even when none is found.
        const int end = vectors ? i + bicubic_blocks_inside(src, u + i, v + i, count - i) : i;
        if (end > i) {
            sample_bicubic_inside(src, u + i, v + i, end - i, samples + 4 * i);
            i = end;
        } else {
            sample_bicubic(nb, u[i], v[i], samples + 4 * i);
            ++i;
        }
    }
}

void sample_lanczos(NeighbourhoodBuffer* nb, const float* table, double u, double v, BYTE* out)
{
    const SourcePixels& src = *nb->source;
    // Truncation, unlike the floor of the other kernels, leaves du and dv negative for negative
    // positions. The absolute value in the table index allows for that, as the kernel is
    // symmetric.
    const double su = std::trunc(u), sv = std::trunc(v);
    const int du = static_cast<int>((u - su) * kLanczosStepsPerUnit);
    const int dv = static_cast<int>((v - sv) * kLanczosStepsPerUnit);
    // Seven taps a side, each set normalised by its own sum.
    double wx[7], wy[7], sumX = 0, sumY = 0;
    for (int k = -3; k <= 3; ++k) {
        // Tap k weighs the pixel k places from su by its distance to u in table steps. For u =
        // 10.25, tap 0 reads a quarter of a unit in, tap 1 three quarters and tap -3 three and a
        // quarter; the index stays below four units.
        wx[k + 3] = table[std::abs(du - kLanczosStepsPerUnit * k)];
        wy[k + 3] = table[std::abs(dv - kLanczosStepsPerUnit * k)];
        sumX += wx[k + 3];
        sumY += wy[k + 3];
    }
    // With each axis summing to 1, an evenly covered area keeps its coverage whatever the
    // fraction.
    for (int k = 0; k < 7; ++k) {
        wx[k] /= sumX;
        wy[k] /= sumY;
    }
    int stride;
    const BYTE* block =
        neighbourhood_lock(nb, static_cast<int>(su) - 3, static_cast<int>(sv) - 3, &stride);
    const int colours = src.colourBytes == 3 ? 3 : 0;
    double coverage = 0, sums[kMaxColours] = {};
    for (int j = 0; j < 7; ++j) {
        const BYTE* row = block + j * stride;
        for (int i = 0; i < 7; ++i) {
            const BYTE* p = row + i * nb->pixelSize;
            const double w = wy[j] * wx[i];
            const int c = coverage_of(src, p);
            coverage += w * c;
            for (int k = 0; k < colours; ++k)
                sums[k] += w * weighted(p, k, c);
        }
    }
    finish_sample(src, coverage, sums, out);
}

namespace {

// Totals over the samples of one diamond. The coverage sum sits at the source's coverage index,
// which is entry 0 for one-byte sources. At most 255 is added per sample, so 32 bits hold the 4^12
// samples of depth 12.
struct Accumulator {
    unsigned sums[4] = {};
    int count = 0;
};

// Blends p towards q by f / 1024, rounding down: 100 and 200 at f = 512 give 150. Equal inputs
// come back unchanged.
inline unsigned lerp_fixed(unsigned p, unsigned q, unsigned f) { return (p * (1024 - f) + q * f) >> 10; }

// A bilinear sample at (x, y) in 1/1024 pixels, colour weighted by coverage / 255.
void sample_bilinear_fixed(const SourcePixels& src, const BYTE* background, int x, int y,
                           Accumulator& acc)
{
    // The mask and the arithmetic shift both round towards minus infinity, so they agree below
    // zero: x = -256 gives pixel -1 and fraction 768.
    const unsigned fx = x & 1023, fy = y & 1023;
    const int x0 = x >> 10, y0 = y >> 10;
    BYTE s[4][4]; // (x0, y0), (x0, y1), (x1, y0), (x1, y1)
    const int xs[4] = {x0, x0, x0 + 1, x0 + 1};
    const int ys[4] = {y0, y0 + 1, y0, y0 + 1};
    for (int n = 0; n < 4; ++n) {
        if (src.contains(xs[n], ys[n]))
            src.read(xs[n], ys[n], s[n]);
        else
            for (int k = 0; k < src.sampleBytes; ++k)
                s[n][k] = background[k];
    }
    const int ci = src.coverage;
    // Pairs of s share a column, so the inner blends run down by fy and the outer one across by
    // fx.
    const unsigned coverage = lerp_fixed(lerp_fixed(s[0][ci], s[1][ci], fy),
                                         lerp_fixed(s[2][ci], s[3][ci], fy), fx);
    acc.sums[ci] += coverage;
    if (coverage != 0 && src.colourBytes == 3)
        for (int k = 0; k < 3; ++k) {
            unsigned p[4];
            for (int n = 0; n < 4; ++n)
                p[n] = s[n][k] * s[n][ci] / 255u;
            acc.sums[k] += lerp_fixed(lerp_fixed(p[0], p[1], fy), lerp_fixed(p[2], p[3], fy), fx);
        }
    // Samples without coverage count too, which lowers the average alpha at the edges of the
    // source.
    ++acc.count;
}

// The longest step between successive corners on one axis; opposite corners are not compared.
int span(const int* v) { return std::max({std::abs(v[0] - v[1]), std::abs(v[1] - v[2]),
                                          std::abs(v[2] - v[3]), std::abs(v[3] - v[0])}); }

// Samples the diamond's centre, or splits the diamond into four while it spans more than a
// source pixel and depth remains.
void supersample_accumulate(const SourcePixels& src, const BYTE* background,
                            const SampleDiamond& d, int depth, Accumulator& acc)
{
    // 1024 is one source pixel. Each level of depth can multiply the samples by four, so depth 2
    // takes at most 16.
    if (depth == 0 || (span(d.px) <= 1024 && span(d.py) <= 1024)) {
        sample_bilinear_fixed(src, background, d.cx, d.cy, acc);
        return;
    }
    auto mid = [](int a, int b) { return (a + b) / 2; };
    const int lx = d.px[0], ly = d.py[0], ux = d.px[1], uy = d.py[1];
    const int rx = d.px[2], ry = d.py[2], dx = d.px[3], dy = d.py[3];
    const int luX = mid(lx, ux), luY = mid(ly, uy), urX = mid(ux, rx), urY = mid(uy, ry);
    const int rdX = mid(rx, dx), rdY = mid(ry, dy), ldX = mid(lx, dx), ldY = mid(ly, dy);
    // Each part lists its corners left, up, right, down like its parent, which span and the next
    // split rely on. Corners 2048 left, up, right and down of a centre at 0 give a left part
    // centred at (-1024, 0), whose successive corners are 1024 apart, so it is sampled without
    // another split.
    const SampleDiamond parts[4] = {
        {mid(lx, d.cx), mid(ly, d.cy), {lx, luX, d.cx, ldX}, {ly, luY, d.cy, ldY}},
        {mid(ux, d.cx), mid(uy, d.cy), {luX, ux, urX, d.cx}, {luY, uy, urY, d.cy}},
        {mid(rx, d.cx), mid(ry, d.cy), {d.cx, urX, rx, rdX}, {d.cy, urY, ry, rdY}},
        {mid(dx, d.cx), mid(dy, d.cy), {ldX, d.cx, rdX, dx}, {ldY, d.cy, rdY, dy}},
    };
    for (const SampleDiamond& part : parts)
        supersample_accumulate(src, background, part, depth - 1, acc);
}

} // namespace

void sample_supersampled(const SourcePixels* source, const BYTE* background,
                         const SampleDiamond& diamond, int depth, BYTE* out)
{
    Accumulator acc;
    supersample_accumulate(*source, background, diamond, depth, acc);
    const unsigned count = acc.count ? acc.count : 1;
    const int ci = source->coverage;
    // Two samples of colour 200 at full coverage and two with none sum to 510 and 400. The
    // averages are 127 and 100, and 100 * 255 / 127 restores 200.
    const unsigned coverage = acc.sums[ci] / count;
    out[ci] = static_cast<BYTE>(coverage);
    // For a one-byte source the averaged coverage just stored is the result.
    if (source->colourBytes != 3)
        return;
    // The averaged colours were weighted by coverage; undoing that can pass 255.
    for (int k = 0; k < 3; ++k)
        out[k] = coverage == 0
                     ? 0
                     : static_cast<BYTE>(std::min(acc.sums[k] / count * 255u / coverage, 255u));
}
