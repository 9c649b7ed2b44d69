// Operations that change pixel values from random draws or from statistics of the image.

#include "image/ops/noise_ops.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "image/ops/uniform_noise_rows.h"
#include "platform/crt_random.h"

namespace {

constexpr double kTwoPi = 6.283184;

// Keeps 15 bits of the draw, so the result runs from 0 to 1 with both ends possible.
double uniform_draw()
{
    return (crt_rand() & 0x7FFF) / 32767.0;
}

// The first draw of a sample, kept away from 0 so that logarithms stay finite.
double first_draw()
{
    const double u = uniform_draw();
    // A 0 becomes 1, whose logarithm is 0, so in the Gaussian and speckle formulas such a sample
    // adds no noise.
    return u == 0.0 ? 1.0 : u;
}

// Box-Muller: `u` gives the radius r, a second draw the angle. The cosine part grows with the
// square root of v and the sine part does not depend on v, so black still gets noise. With v =
// 100, amount 0.5, r = 1 and u2 = 0 the result is 100 + 4 * 0.5 * 10 = 120.
double gaussian_noise(double v, double amount, double u)
{
    const double u2 = uniform_draw();
    const double r = std::sqrt(-2.0 * std::log(u));
    return v + 4.0 * amount * std::sqrt(v) * r * std::cos(kTwoPi * u2) +
           20.0 * amount * r * std::sin(kTwoPi * u2);
}

// The noise is proportional to v, so a level of 0 stays 0 and bright levels scatter most. The
// strength is fixed; the caller's amount plays no part.
double speckle_noise(double v, double u)
{
    const double s = u > 0.00001 ? std::sqrt(-2.0 * std::log(u)) : 255.0;
    const double u2 = uniform_draw();
    return v + 0.5 * v * s * std::cos(kTwoPi * u2);
}

// Inverts the Laplace distribution: draws up to one half darken, the rest brighten. u = 0.25 gives
// v - 6.9 and u = 0.75 gives v + 6.9. At u = 1 the logarithm would be infinite, so 255 is added
// instead, which the caller's clamp turns into white.
double laplacian_noise(double v, double u)
{
    if (u <= 0.5)
        return u > 0.00001 ? v + 10.0 * std::log(2.0 * u) : v - 255.0;
    const double w = 1.0 - u;
    return w > 0.000005 ? v - 10.0 * std::log(2.0 * w) : v + 255.0;
}

// Counts how many draws can be multiplied together before the product falls to exp(-0.05 v), then
// scales the count by 20, so results are multiples of 20. For v = 40 the limit is 0.135: draws of
// 0.5, 0.5, 0.5 leave 0.125 after k = 2, which gives 40 again. For v = 0 the limit is 1 and the
// loop never runs.
double poisson_noise(double v, double u)
{
    // Ends: every further draw is at most 1, and a draw of 0 ends it at once.
    const double limit = std::exp(-0.05 * v);
    int k = 0;
    for (double p = u; limit < p; ++k)
        p *= uniform_draw();
    return k / 0.05;
}

} // namespace

int noise_value(int value, int noiseType, double amount)
{
    // Drawn before the type is looked at, so each sample takes at least one number from the shared
    // sequence. Gaussian, speckle and Poisson samples may take more; moving or adding a draw
    // changes all the noise that follows.
    const double u = first_draw();
    const double v = value;
    double d;
    switch (noiseType) {
    case kNoiseGaussian:
        d = gaussian_noise(v, amount, u);
        break;
    case kNoiseSpeckle:
        d = speckle_noise(v, u);
        break;
    case kNoiseSaltAndPepper:
        // About 5 percent of the samples turn black and 5 percent white, whatever the amount.
        d = u < 0.05 ? 0.0 : (u >= 0.95 ? 255.0 : v);
        break;
    case kNoiseLaplacian:
        d = laplacian_noise(v, u);
        break;
    case kNoisePoisson:
        d = poisson_noise(v, u);
        break;
    case kNoiseRandomLevel:
        d = 255.0 * amount * u;
        break;
    default:
        // Centred on v: amount 0.5 moves a level by at most 63.75 either way.
        d = v + 255.0 * amount * (u - 0.5);
        break;
    }
    if (d < 0.0)
        return 0;
    if (d > 255.0)
        return 255;
    return static_cast<int>(d + 0.5);
}

double noise_value_raw(BYTE value, int noiseType, float amount)
{
    const double u = first_draw();
    const double v = value;
    switch (noiseType) {
    case kNoiseSaltAndPepper: {
        // Half of the affected share goes to each end. Amount 1 gives d = 0.05, the fixed share of
        // noise_value; from amount 10 on, no sample keeps its own value.
        const double d = amount * 0.1 / 2;
        return u < d ? 0.0 : (u >= 1.0 - d ? 255.0 : v);
    }
    case kNoiseLaplacian: {
        const double d = amount * 0.0390625 * 255;
        if (u <= 0.5)
            return u > 0.000001 ? v + d * std::log(2.0 * u) + 0.5 : v - 255.0;
        const double w = 1.0 - u;
        return w > 0.0000005 ? v - d * std::log(2.0 * w) + 0.5 : v + 255.0;
    }
    case kNoiseRandomLevel:
        return 255.0 * amount * u;
    default:
        return v + amount * 0.015625 * 255 * (u - 0.5);
    }
}

BOOL CDibImage::AddNoise(int level, int noiseType, CProgressCtrl* progress)
{
    const int channels = op_channels(*this);
    if (level <= 0 || level > 100 || channels == 0)
        return FALSE;
    const double amount = level / 100.0;
    const int rowBytes = m_nWidth * channels;
    // Has to match the default case of noise_value, which handles the rows that the vector routine
    // declines.
    const bool uniform = noiseType < kNoiseGaussian || noiseType > kNoiseRandomLevel;
    // Declared outside the row function so that its storage can be reused from row to row.
    std::vector<int> draws;
    return for_each_row(*this, progress, [&](BYTE* row, int) {
        if (uniform && uniform_noise_row_in_vectors(row, m_nWidth, channels, amount, draws))
            return;
        for (BYTE* p = row; p < row + rowBytes; p += channels) {
            // Red, green, blue in this order, each with its own draws; stored B, G, R.
            for (int i = channels - 1; i >= 0; --i)
                p[i] = static_cast<BYTE>(noise_value(p[i], noiseType, amount));
        }
    });
}

namespace {

using LuminanceHistogram = std::array<std::int64_t, 256>;

// Luminance (or index) counts of the image; with `skipTransparent`, pixels of alpha 0 are not
// counted. The caller has checked op_channels and holds the lock.
LuminanceHistogram luminance_histogram(const CDibImage& image, const LockedBits& bits,
                                       bool skipTransparent)
{
    LuminanceHistogram counts{};
    const int channels = op_channels(image);
    const bool useAlpha = skipTransparent && image.HasAlpha();
    for (int y = 0; y < image.GetHeight(); ++y) {
        const BYTE* p = bits.Row(y);
        const BYTE* alpha = useAlpha ? image.GetAlphaPtr(0, y) : nullptr;
        for (int x = 0; x < image.GetWidth(); ++x, p += channels) {
            if (alpha && alpha[x] == 0)
                continue;
            // An 8-bit image is counted by its raw index, without a look at the palette. Colour is
            // truncated: R 10, G 20, B 30 weighs 18.15 and counts as level 18.
            const int level =
                channels == 1 ? p[0] : static_cast<int>(luminance_weighted(p[2], p[1], p[0]));
            ++counts[std::min(level, 255)];
        }
    }
    return counts;
}

struct HistogramEnds {
    int low;
    int high;
};

// The first level from below and from above at which the running count exceeds `threshold`;
// 255 and 0 when none does.
HistogramEnds histogram_ends(const LuminanceHistogram& counts, std::int64_t threshold)
{
    // The start values are crossed on purpose: a search that finds nothing leaves low >= high,
    // which the caller tests for. They also let the loops stop at 254 and 1, since the last level
    // on each side is already the default.
    HistogramEnds ends{255, 0};
    std::int64_t sum = 0;
    for (int i = 0; i <= 254; ++i) {
        sum += counts[i];
        if (sum > threshold) {
            ends.low = i;
            break;
        }
    }
    sum = 0;
    for (int c = 255; c >= 1; --c) {
        sum += counts[c];
        if (sum > threshold) {
            ends.high = c;
            break;
        }
    }
    return ends;
}

} // namespace

BOOL CDibImage::AutoContrast(CProgressCtrl* progress)
{
    if (op_channels(*this) == 0)
        return FALSE;
    LuminanceHistogram counts;
    {
        // This lock covers only the counting; map_every_byte takes its own. Transparent pixels are
        // left out of the counts, but the map is still applied to them.
        LockedBits bits(*this);
        if (!bits)
            return FALSE;
        counts = luminance_histogram(*this, bits, true);
    }
    // One percent of the whole area, counted pixels or not.
    HistogramEnds ends = histogram_ends(counts, std::int64_t(m_nWidth) * m_nHeight / 100);
    // Ends that meet or cross (a flat or nearly transparent image) fall back to the first and
    // last levels present; if even those do not span a range, nothing is stretched.
    if (ends.low >= ends.high)
        ends = histogram_ends(counts, 0);
    if (ends.low >= ends.high)
        return FALSE;
    ByteMap map;
    // With ends 50 and 200, level 125 becomes 75 * 254 / 150 = 127. The ends come from luminance,
    // yet the map is applied to each colour byte separately, so the balance between channels can
    // shift. The tests above guarantee a divisor of at least 1.
    for (int j = 0; j < 256; ++j) {
        if (j < ends.low)
            map[j] = 0;
        else if (j > ends.high)
            map[j] = 255;
        else // the stretched range tops out at 254; only levels above the high end reach 255
            map[j] = static_cast<BYTE>((j - ends.low) * 254 / (ends.high - ends.low));
    }
    return map_every_byte(*this, map, progress);
}

BOOL CDibImage::Equalize()
{
    if (op_channels(*this) == 0)
        return FALSE;
    LuminanceHistogram cumulative;
    {
        LockedBits bits(*this);
        if (!bits)
            return FALSE;
        cumulative = luminance_histogram(*this, bits, false);
    }
    for (int i = 1; i < 256; ++i)
        cumulative[i] += cumulative[i - 1];
    const std::int64_t total = cumulative[255];
    if (total == 0)
        return FALSE;
    const std::int64_t first = cumulative[0];
    // Pixels of level 0 are taken out of the scale so that 0 maps to 0. If 20 of 100 pixels are at
    // 0, 50 at 100 and 30 at 200, the divisor is 80: level 100 becomes 159 and level 200 becomes
    // 255. If all pixels are at 0, the divisor of 1 avoids a division by zero.
    const std::int64_t divisor = (first == total || total - first == 1) ? 1 : total - first;
    ByteMap map;
    for (int i = 0; i < 256; ++i)
        map[i] = static_cast<BYTE>((cumulative[i] - first) * 255.0 / divisor);
    return map_every_byte(*this, map, nullptr);
}

void despeckle_hull(int xOffset, int yOffset, int polarity, int columns, int rows, int* plane,
                    int* scratch)
{
    const int stride = columns + 2;
    // The neighbour as a distance in the flat array: with 4 columns the stride is 6, so (1, 1) is
    // 7 and (-1, 1) is 5. The border is one cell wide, so neither offset may go beyond -1..1.
    const std::ptrdiff_t offset = std::ptrdiff_t(yOffset) * stride + xOffset;
    for (int y = 1; y <= rows; ++y) {
        for (std::ptrdiff_t c = std::ptrdiff_t(y) * stride + 1;
             c <= std::ptrdiff_t(y) * stride + columns; ++c) {
            // Results go to `scratch`, so each cell is compared with values this loop has not
            // changed. Raising needs a neighbour at least 1 higher, lowering one at least 2 lower.
            int v = plane[c];
            const int r = plane[c + offset];
            if (polarity > 0 ? r > v : r + 1 < v)
                v += polarity > 0 ? 1 : -1;
            scratch[c] = v;
        }
    }
    for (int y = 1; y <= rows; ++y) {
        for (std::ptrdiff_t c = std::ptrdiff_t(y) * stride + 1;
             c <= std::ptrdiff_t(y) * stride + columns; ++c) {
            // The second loop compares the new values with the neighbours on both sides and writes
            // back to `plane`, so one call can move a cell by two levels. A 10 between 15 and 20
            // in `scratch` goes to 11.
            int v = scratch[c];
            const int r = scratch[c + offset];
            const int s = scratch[c - offset];
            if (polarity > 0 ? (s >= v && r > v) : (s + 1 < v && r < v))
                v += polarity > 0 ? 1 : -1;
            plane[c] = v;
        }
    }
}

BOOL CDibImage::Despeckle()
{
    const int channels = op_channels(*this);
    if (channels == 0)
        return FALSE;
    const int stride = m_nWidth + 2;
    const std::size_t cells = std::size_t(stride) * std::size_t(m_nHeight + 2);
    std::vector<int> planes[3];
    std::vector<int> scratch;
    // All buffers are obtained before the lock and before any pixel is written, so a shortage of
    // memory leaves the image unchanged. New cells are 0, which gives the planes their border.
    for (int i = 0; i < channels; ++i) {
        if (!try_resize(planes[i], cells))
            return FALSE;
    }
    if (!try_resize(scratch, cells))
        return FALSE;
    LockedBits bits(*this);
    if (!bits)
        return FALSE;
    for (int y = 0; y < m_nHeight; ++y) {
        const BYTE* p = bits.Row(y);
        for (int x = 0; x < m_nWidth; ++x, p += channels)
            for (int i = 0; i < channels; ++i)
                planes[i][std::size_t(y + 1) * stride + x + 1] = p[i];
    }
    static constexpr POINT kDirections[4] = {{0, 1}, {1, 0}, {1, 1}, {-1, 1}};
    // Red first, as the stored bytes run B, G, R.
    for (int i = channels - 1; i >= 0; --i) {
        std::fill(scratch.begin(), scratch.end(), 0);
        // Each axis is raised from both sides, then lowered from both sides, and later axes build
        // on the result. A lone 100 on a flat field of 200 gains 2 per raising call, 4 per axis,
        // and ends at 116, so specks fade rather than vanish in one run.
        for (const POINT& d : kDirections) {
            despeckle_hull(d.x, d.y, 1, m_nWidth, m_nHeight, planes[i].data(), scratch.data());
            despeckle_hull(-d.x, -d.y, 1, m_nWidth, m_nHeight, planes[i].data(), scratch.data());
            despeckle_hull(-d.x, -d.y, -1, m_nWidth, m_nHeight, planes[i].data(), scratch.data());
            despeckle_hull(d.x, d.y, -1, m_nWidth, m_nHeight, planes[i].data(), scratch.data());
        }
    }
    // The cast loses nothing: a cell only moves toward a neighbour's value and never past it, so
    // the planes stay within 0..255.
    for (int y = 0; y < m_nHeight; ++y) {
        BYTE* p = bits.Row(y);
        for (int x = 0; x < m_nWidth; ++x, p += channels)
            for (int i = 0; i < channels; ++i)
                p[i] = static_cast<BYTE>(planes[i][std::size_t(y + 1) * stride + x + 1]);
    }
    return TRUE;
}
