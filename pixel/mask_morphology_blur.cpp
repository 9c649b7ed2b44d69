// Gaussian feathering of masks, line by line with run-length encoding and prefix sums so that
// the cost follows the number of runs.

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixel/mask_morphology.h"
#include "pixel/pixel_region.h"

namespace {

// The integer Gaussian of a radius: curve[0] = 255 and curve[+-i] = exp(-i^2 / 2 sigma^2) x 255
// truncated, for i up to `half` (stored from index 0 = -half).
std::vector<long long> gaussian_curve(double sigma, int& half)
{
    int length =
        2 * static_cast<int>(std::ceil(std::sqrt(-2 * sigma * sigma * std::log(1.0 / 255))));
    if (length % 2 == 0)
        ++length;
    half = length / 2;
    std::vector<long long> curve(2 * half + 1);
    curve[half] = 255;
    for (int i = 1; i <= half; ++i)
        curve[half + i] = curve[half - i] =
            static_cast<long long>(std::exp(-double(i) * i / (2 * sigma * sigma)) * 255);
    return curve;
}

// For each position, how many equal values follow from it to the end of its run.
void run_length_encode(const BYTE* values, int* runs, int n)
{
    for (int i = n - 1; i >= 0; --i)
        runs[i] = i + 1 < n && values[i + 1] == values[i] ? runs[i + 1] + 1 : 1;
}

// Blurs `line` (n values) in place with the prefix sums of the curve: sums[m + half] holds
// S[m] = curve[-half] + ... + curve[m - 1]; curve[half] takes no part.
void blur_line(BYTE* line, int* runs, std::vector<BYTE>& result, int n,
               const std::vector<long long>& sums, int half)
{
    auto S = [&](int m) { return sums[m + half]; };
    const long long total = S(half);
    const int p0 = line[0], pN = line[n - 1];
    run_length_encode(line, runs, n);
    for (int k = 0; k < n; ++k) {
        const int start = k < half ? -k : -half;
        const int end = k + half < n ? half : n - k - 1;
        long long v = start != -half ? p0 * (S(start) - S(-half)) : 0;
        for (int o = start; o < end;) {
            const int next = std::min(o + runs[k + o], end);
            v += line[k + o] * (S(next) - S(o));
            o = next;
        }
        if (end != half)
            v += pN * (S(half) - S(end));
        result[k] = static_cast<BYTE>(v / total);
    }
    std::copy(result.begin(), result.begin() + n, line);
}

// One pass over the columns (vertical) or the rows of the window with radius r.
void blur_pass(const PixelRegion& pr, double r, bool vertical)
{
    const double sigma = std::sqrt(-r * r / (2 * std::log(1.0 / 255)));
    int half = 0;
    const std::vector<long long> curve = gaussian_curve(sigma, half);
    std::vector<long long> sums(2 * half + 1, 0);
    for (int m = -half + 1; m <= half; ++m)
        sums[m + half] = sums[m - 1 + half] + curve[m - 1 + half];

    const int pixelBytes = pr.bytes + (pixel_region_has_alpha(&pr) ? 1 : 0);
    const int n = vertical ? pr.h : pr.w;
    const int lines = vertical ? pr.w : pr.h;
    std::vector<BYTE> packed(std::size_t(n) * pixelBytes);
    std::vector<BYTE> line(n), result(n);
    std::vector<int> runs(n);
    for (int l = 0; l < lines; ++l) {
        if (vertical)
            pixel_region_read_column(&pr, pr.x + l, pr.y, n, packed.data(), 1);
        else
            pixel_region_read_row(&pr, pr.x, pr.y + l, n, packed.data(), 1);
        for (int i = 0; i < n; ++i)
            line[i] = packed[std::size_t(i) * pixelBytes + pixelBytes - 1];
        blur_line(line.data(), runs.data(), result, n, sums, half);
        for (int i = 0; i < n; ++i)
            packed[std::size_t(i) * pixelBytes + pixelBytes - 1] = line[i];
        if (vertical)
            pixel_region_write_column(&pr, pr.x + l, pr.y, n, packed.data());
        else
            pixel_region_write_row(&pr, pr.x, pr.y + l, n, packed.data());
    }
}

} // namespace

void pixel_region_gaussian_blur(const PixelRegion* region, double radiusX, double radiusY)
{
    PixelRegion pr = *region;
    PixelRegion* one[] = {&pr};
    if (!pixel_regions_clip_together(one, 1))
        return;
    // Below a radius of 1 the curve's sides truncate to 0, so a pass gives each value back;
    // for the tiniest radii the curve has no sides at all and the total it divides by is 0.
    if (radiusY >= 1)
        blur_pass(pr, radiusY, true);
    if (radiusX >= 1)
        blur_pass(pr, radiusX, false);
}
