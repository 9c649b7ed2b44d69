/*
 * Blurs a selection while keeping its edges, by averaging each colour value with the neighbours
 * close to it in value. CDibImage::SelectiveBlur grows the bounds by the kernel's reach, copies
 * the pixels out, blurs from one buffer into another and writes back only once the undo step is
 * saved. SelectiveBlurKernel supplies the curve and SelectiveBlurIntegerWeights turns it into
 * integers. SelectiveBlurRegion then picks the vector form or the plain loop, which work from the
 * same integer weights.
 */
#include "image/ops/selective_blur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "image/ops/selection_walk.h"
#include "image/ops/selective_blur_vectors.h"
#include "pixel/pixel_region.h"
#include "platform/progress.h"
#include "res/image_strings.h"

namespace {

// Radii beyond this reach past any image; they only cost time.
constexpr double kLargestRadius = 10000;

// The centre counts as one, so radius 5 gives 6 weights and a reach of 5 pixels. Radii below 0
// give 1, so there is always a centre weight.
int kernel_size(double radius)
{
    return static_cast<int>(std::clamp(radius, 0.0, kLargestRadius) + 1);
}

} // namespace

// Mirrors the half curve into a full row of 2n - 1 weights. For w = {2, 1} the sum is 4 and the
// result {1024, 2048, 1024}. Truncating keeps the row's total from passing 4096, on which the
// 32-bit sums of the blur rely. The sum of the weights must be above 0.
std::vector<std::uint16_t> SelectiveBlurIntegerWeights(const double* w, int n)
{
    double fsum = w[0];
    for (int i = 1; i < n; ++i)
        fsum += 2 * w[i];
    std::vector<std::uint16_t> k(std::size_t(2 * n - 1));
    for (int i = 0; i < n; ++i)
        k[n - 1 + i] = k[n - 1 - i] = static_cast<std::uint16_t>(w[i] * (4096 / fsum));
    return k;
}

void SelectiveBlurKernel(double radius, double* w, int n)
{
    const double sd = radius / 3.329042969;
    // Written as a negation so that a NaN radius lands here too. A square of 0 would make the
    // first exponent 0 / 0.
    if (!(sd > 0 && sd * sd > 0)) {
        // The pixel alone: a deviation not above 0, or one whose square is 0, has no curve.
        std::fill(w, w + n, 0.0);
        w[0] = 1.0;
        return;
    }
    // A factor common to all weights; it cancels when SelectiveBlurIntegerWeights divides by their
    // sum.
    const double c1 = 1 / std::sqrt(2 * M_PI * sd);
    const double c2 = -2 * sd * sd;
    for (int i = 0; i < n; ++i)
        w[i] = c1 * std::exp(i * i / c2);
}

void SelectiveBlurRegionPlain(const BYTE* source, BYTE* result, int width, int height, const double* w,
                         int n, int bytes, BOOL hasAlpha, int maximumDelta, BOOL previewMode,
                         CProgressCtrl* progress)
{
    const std::vector<std::uint16_t> k = SelectiveBlurIntegerWeights(w, n);
    const int colours = hasAlpha ? bytes - 1 : bytes;
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * bytes;
    for (int y = 0; y < height; ++y) {
        // The window is cut at the buffer's edges: in row 0 with n = 3, j runs from 0 to 2.
        const int j0 = std::max(-(n - 1), -y);
        const int j1 = std::min(n - 1, height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const int i0 = std::max(-(n - 1), -x);
            const int i1 = std::min(n - 1, width - 1 - x);
            const BYTE* centre = source + y * stride + std::ptrdiff_t(x) * bytes;
            BYTE* out = result + (centre - source);
            // Alpha is copied unblurred; it only weighs the colours.
            if (hasAlpha)
                out[colours] = centre[colours];
            // Each colour is tested by itself, so a neighbour may count for one channel of a pixel
            // and not for another.
            for (int c = 0; c < colours; ++c) {
                const int s = centre[c];
                std::uint32_t sum = 0;
                std::uint32_t fact = 0;
                for (int j = j0; j <= j1; ++j) {
                    const BYTE* row = centre + j * stride;
                    std::uint32_t rowsum = 0;
                    std::uint32_t rowfact = 0;
                    for (int i = i0; i <= i1; ++i) {
                        const BYTE* neighbour = row + i * bytes;
                        const int v = neighbour[c];
                        // A difference equal to the limit still counts: with s = 100 and a limit
                        // of 10, values 90 to 110 take part. A negative limit shuts out even the
                        // pixel itself.
                        if (s - v > maximumDelta || s - v < -maximumDelta)
                            continue;
                        std::uint32_t weight = k[n - 1 + i];
                        if (hasAlpha)
                            weight *= neighbour[colours];
                        rowsum += weight * v;
                        rowfact += weight;
                    }
                    // Keeps the totals within 32 bits. A row sum can reach 4096 x 255 x 255 =
                    // 266342400; shifted it is 1040400, and 4096 times that is still below 2^32.
                    if (hasAlpha) {
                        rowsum >>= 8;
                        rowfact >>= 8;
                    }
                    sum += k[n - 1 + j] * rowsum;
                    fact += k[n - 1 + j] * rowfact;
                }
                // No weight at all, as when every neighbour taking part has alpha 0, leaves the
                // pixel's own value.
                out[c] = static_cast<BYTE>(fact != 0 ? sum / fact : s);
            }
        }
        if (progress && !previewMode && y % 16 == 0)
            progress->SetPos(y * 100 / height);
    }
}

void SelectiveBlurRegion(const BYTE* source, BYTE* result, int width, int height, const double* w,
                         int n, int bytes, BOOL hasAlpha, int maximumDelta, BOOL previewMode,
                         CProgressCtrl* progress)
{
    if (!hasAlpha) {
        const std::vector<std::uint16_t> k = SelectiveBlurIntegerWeights(w, n);
        const auto rowsDone = [&](int rows) {
            if (progress && !previewMode)
                progress->SetPos(rows * 100 / height);
        };
        // A false return comes before anything is written, so the plain loop can start from the
        // beginning.
        if (SelectiveBlurOpaqueVectors(source, result, width, height, k.data(), n, bytes,
                                       maximumDelta, rowsDone))
            return;
    }
    SelectiveBlurRegionPlain(source, result, width, height, w, n, bytes, hasAlpha, maximumDelta,
                             previewMode, progress);
}

// FALSE leaves the pixels as they were: no usable channels, a radius too large or NaN, no memory,
// or no undo step. An empty rectangle is TRUE with nothing done.
BOOL CDibImage::SelectiveBlur(CProgressCtrl* progress, CImageDoc* doc, double radius,
                              int maximumDelta, BOOL recordUndo)
{
    // Past the largest radius the curve's weights underflow to nothing and divide by 0.
    if (op_channels(*this) == 0 || !(radius <= kLargestFilterRadius))
        return FALSE;
    int left, top, right, bottom;
    GetSelectionBounds(doc, &left, &top, &right, &bottom);
    const int n = kernel_size(radius);
    std::vector<double> w(static_cast<std::size_t>(n));
    SelectiveBlurKernel(radius, w.data(), n);

    // Neighbours up to n - 1 beyond the bounds take part, and are blurred as well.
    right = std::min(right + n - 1, m_nWidth);
    bottom = std::min(bottom + n - 1, m_nHeight);
    left = std::max(left - n + 1, 0);
    top = std::max(top - n + 1, 0);
    // Bounds of 100 to 200 with radius 5 become 95 to 205, if the image reaches that far. The
    // buffer ends there, so its outermost pixels average over fewer neighbours.
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0)
        return TRUE;

    PixelRegion region;
    pixel_region_attach_image(&region, this, left, top, width, height, true);
    // Must include the alpha byte when there is one, since the blur takes the last byte of a pixel
    // as alpha.
    const int bytes = pixel_region_pixel_bytes(&region);
    const std::size_t size = std::size_t(width) * height * bytes + 16;
    // Two buffers, because each pixel must see its neighbours unblurred.
    std::vector<BYTE> source;
    std::vector<BYTE> result;
    if (!try_resize(source, size) || !try_resize(result, size))
        return FALSE;
    pixel_region_read_rect(&region, left, top, width, height, source.data());
    SelectiveBlurRegion(source.data(), result.data(), width, height, w.data(), n, bytes,
                        HasAlpha(), maximumDelta, FALSE, progress);
    if (progress)
        progress->SetPos(0);

    // Without its undo step the change must not happen.
    if (recordUndo && !SaveUndo(IDS_SELECTIVE_BLUR, TRUE, RECT{}))
        return FALSE;
    pixel_region_write_rect(&region, left, top, width, height, result.data());
    if (progress)
        progress->SetPos(0);
    // Announces the grown rectangle, as all of it was written and not just the selection.
    invalidate_unless_preview(this, doc, left, top, right, bottom);
    return TRUE;
}
