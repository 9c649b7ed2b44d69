/*
 * Blends a patch of source pixels into the target in three stages: the per-byte difference target
 * minus source is taken, smoothed inside the mask by repeated relaxation, and added back to the
 * source. heal_region allocates the packed arrays the stages share, rows of width x depth values,
 * and runs them in that order. Pixels outside the mask or on the region's edge hold their
 * difference, and so form the fixed boundary the inside is fitted to.
 */
#include "tools/heal_region.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "pixel/pixel_region.h"

namespace {

// Over-relaxation 1.8 shared by the four neighbours.
constexpr double kRelaxation = 0.45;

int depth_of(const PixelRegion* region)
{
    return pixel_region_pixel_bytes(region);
}

// The relaxation of one pixel; the neighbours come from `around`, the centre from `centre`.
double relax_pixel(const double* centre, const double* around, double* solution, int p, int depth,
                   int stride)
{
    double err = 0;
    for (int c = 0; c < depth; ++c) {
        const int q = p + c;
        // 0.45 is 1.8 / 4, so a step goes past the neighbours' mean: a centre of 0 among four 10s
        // becomes 0.45 * 40 = 18, not 10.
        const double next = centre[q] + kRelaxation * (around[q - depth] + around[q + depth] +
                                                       around[q - stride] + around[q + stride] -
                                                       4 * centre[q]);
        // Measured against what `solution` held before, so that buffer must be initialised ahead
        // of the first step.
        err += (next - solution[q]) * (next - solution[q]);
        solution[q] = next;
    }
    return err;
}

double relax_pass(const double* centre, const double* around, int height, int depth, int width,
                  double* solution, const BYTE* mask, int parity)
{
    const int stride = width * depth;
    double err = 0;
    for (int i = 0; i < height; ++i) {
        // Visits the pixels where i + j + parity is even, as on a chessboard; their four
        // neighbours belong to the other pass.
        for (int j = (i + parity) % 2; j < width; j += 2) {
            const int p = i * stride + j * depth;
            // The border test also keeps the neighbour reads inside the buffer. A region under 3
            // pixels wide or high has no inside and passes through unchanged.
            const bool inside = i > 0 && i < height - 1 && j > 0 && j < width - 1;
            if (inside && mask[i * width + j])
                err += relax_pixel(centre, around, solution, p, depth, stride);
            else
                std::memcpy(solution + p, centre + p, sizeof(double) * depth);
        }
    }
    return err;
}

} // namespace

void heal_subtract(const PixelRegion* target, const PixelRegion* source, double* out)
{
    const int depth = depth_of(target);
    // Both row buffers take the target's width, so the source must be equally wide; heal_region
    // checks that first.
    std::vector<BYTE> t(std::size_t(target->w) * depth), s(t.size());
    for (int y = 0; y < target->h; ++y) {
        pixel_region_read_row(target, target->x, target->y + y, target->w, t.data(), 1);
        pixel_region_read_row(source, source->x, source->y + y, source->w, s.data(), 1);
        double* row = out + std::size_t(y) * t.size();
        for (std::size_t k = 0; k < t.size(); ++k)
            row[k] = double(t[k]) - double(s[k]);
    }
}

double heal_laplace_iteration(const double* values, int height, int depth, int width,
                              double* solution, const BYTE* mask)
{
    double err = relax_pass(values, values, height, depth, width, solution, mask, 0);
    // The second pass takes its neighbours from the results the first has just written, so the
    // order of the two matters.
    err += relax_pass(values, solution, height, depth, width, solution, mask, 1);
    return err;
}

int heal_laplace_loop(double* values, int height, int depth, int width, double* solution,
                      const BYTE* mask)
{
    const std::size_t count = std::size_t(height) * width * depth;
    for (int step = 1; step <= HEAL_MAX_ITERATIONS; ++step) {
        const double err = heal_laplace_iteration(values, height, depth, width, solution, mask);
        // The next step reads its centres from `values`; with both buffers equal, its error covers
        // that step alone.
        std::copy(solution, solution + count, values);
        if (err < HEAL_MAX_ERROR)
            return step;
    }
    return HEAL_MAX_ITERATIONS;
}

void heal_add(const double* solution, const PixelRegion* source, const PixelRegion* target)
{
    const int depth = depth_of(target);
    std::vector<BYTE> s(std::size_t(target->w) * depth), t(s.size());
    for (int y = 0; y < target->h; ++y) {
        pixel_region_read_row(source, source->x, source->y + y, source->w, s.data(), 1);
        const double* row = solution + std::size_t(y) * s.size();
        // Where the difference was held, the target's byte comes back exactly: target 100 and
        // source 140 give -40, and 140 - 40 = 100. Relaxed differences can leave the byte range,
        // hence the clamp.
        for (std::size_t k = 0; k < s.size(); ++k)
            t[k] = static_cast<BYTE>(std::clamp(std::round(s[k] + row[k]), 0.0, 255.0));
        pixel_region_write_row(target, target->x, target->y + y, target->w, t.data());
    }
}

bool heal_region(const PixelRegion* target, const PixelRegion* source, const PixelRegion* mask)
{
    const int width = target->w, height = target->h, depth = depth_of(target);
    if (width <= 0 || height <= 0 || source->w != width || source->h != height ||
        depth_of(source) != depth)
        return false;
    std::vector<double> values, solution;
    std::vector<BYTE> inside;
    try {
        values.resize(std::size_t(width) * height * depth);
        // resize fills with zeros, which gives the first step's error a defined start.
        solution.resize(values.size());
        inside.resize(std::size_t(width) * height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Rows read clip to the mask's own source: what lies outside stays 0.
    for (int y = 0; y < height; ++y)
        pixel_region_read_row(mask, mask->x, mask->y + y, width,
                              inside.data() + std::size_t(y) * width, 1);
    heal_subtract(target, source, values.data());
    // The step count is not needed: the result is used even when the limit stops the loop.
    heal_laplace_loop(values.data(), height, depth, width, solution.data(), inside.data());
    heal_add(solution.data(), source, target);
    return true;
}
