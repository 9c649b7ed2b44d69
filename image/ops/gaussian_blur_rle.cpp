// The run-length Gaussian: an integer curve convolved with each channel of a line, by runs of
// equal values when most of the line repeats, else tap by tap.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "image/ops/gaussian_blur.h"
#include "image/ops/gaussian_blur_frame.h"
#include "image/ops/op_frame.h"
#include "platform/vector_clones.h"

bool rle_make_kernel(double sigma, RleKernel* kernel)
{
    const double w = 2 * sigma * sigma;
    const int reach = static_cast<int>(std::ceil(std::sqrt(-w * std::log(1.0 / 255))));
    int length = 2 * reach;
    if (length % 2 == 0)
        ++length;
    const int half = length / 2;
    if (!try_resize(kernel->curveStore, std::size_t(2 * half + 1)) ||
        !try_resize(kernel->sumsStore, std::size_t(2 * half + 1)))
        return false;
    kernel->half = half;
    int* curve = kernel->curveStore.data() + half;
    curve[0] = 255;
    for (int i = 1; i <= half; ++i) {
        const int negSquare = -(i * i);
        curve[i] = curve[-i] = static_cast<int>(std::exp(negSquare / w) * 255);
    }
    int* sums = kernel->sumsStore.data();
    sums[0] = 0;
    for (int j = 1; j <= 2 * half; ++j)
        sums[j] = sums[j - 1] + curve[j - half - 1];
    kernel->divisor = kernel->sums(half) - kernel->sums(-half);
    return true;
}

int rle_encode_line(const BYTE* src, int n, int bytes, int half, int* values, int* counts)
{
    // Arrays are indexed from -half.
    values += half;
    counts += half;
    const int first = src[0];
    const int last = src[std::size_t(n - 1) * bytes];
    for (int p = n; p < n + half; ++p)
        values[p] = last;
    for (int p = -half; p < 0; ++p)
        values[p] = first;
    const BYTE* s = src;
    for (int p = 0; p < n; ++p, s += bytes)
        values[p] = *s;
    counts[n + half - 1] = 1;
    int same = 0;
    for (int p = n + half - 2; p >= -half; --p) {
        const bool repeats = values[p] == values[p + 1];
        counts[p] = repeats ? counts[p + 1] + 1 : 1;
        if (repeats && p >= 0 && p < n)
            ++same;
    }
    return same;
}

void rle_convolve_runs(const RleKernel& kernel, const int* values, const int* counts, int n,
                       BYTE* dst, int bytes)
{
    const int half = kernel.half;
    const int* sums = kernel.sumsStore.data() + half;
    const int divisor = kernel.divisor;
    values += half;
    counts += half;
    for (int j = 0; j < n; ++j, dst += bytes) {
        int acc = divisor / 2;
        int p = j - half;
        int s1 = sums[-half];
        int c = counts[p];
        int i = -half + c;
        while (i <= half) {
            const int s2 = sums[i];
            acc += values[p] * (s2 - s1);
            s1 = s2;
            p += c;
            c = counts[p];
            i += c;
        }
        acc += values[p] * (sums[half] - s1);
        *dst = static_cast<BYTE>(std::min(acc / divisor, 255));
    }
}

VELMORA_VECTOR_CLONES void rle_convolve_full(const RleKernel& kernel, const int* values, int n, BYTE* dst, int bytes,
                       int* sums)
{
    const int half = kernel.half;
    const int* curve = kernel.curveStore.data() + half;
    const int divisor = kernel.divisor;
    values += half;
    // Tap after tap over the whole line, so the inner loop runs along memory; integer sums
    // do not depend on the order of addition.
    for (int j = 0; j < n; ++j)
        sums[j] = divisor / 2 + values[j] * curve[0];
    for (int i = 1; i <= half; ++i) {
        const int weight = curve[i];
        const int* ahead = values + i;
        const int* behind = values - i;
        for (int j = 0; j < n; ++j)
            sums[j] += (ahead[j] + behind[j]) * weight;
    }
    for (int j = 0; j < n; ++j, dst += bytes)
        *dst = static_cast<BYTE>(std::min(sums[j] / divisor, 255));
}

namespace {

class RleLineFilter : public BlurLineFilter {
public:
    bool Prepare(int bytes, int longest, double verticalLength, double horizontalLength) override
    {
        m_bytes = bytes;
        if (verticalLength > 0 && !rle_make_kernel(blur_sigma(verticalLength), &m_vertical))
            return false;
        if (horizontalLength > 0 && !rle_make_kernel(blur_sigma(horizontalLength), &m_horizontal))
            return false;
        const int half = std::max(m_vertical.half, m_horizontal.half);
        const std::size_t count = std::size_t(longest) + 2 * std::size_t(half);
        return try_resize(m_values, count) && try_resize(m_counts, count) &&
               try_resize(m_sums, std::size_t(longest));
    }
    void SelectPass(bool vertical) override { m_current = vertical ? &m_vertical : &m_horizontal; }
    void Filter(const BYTE* src, BYTE* dst, int n) override
    {
        const RleKernel& kernel = *m_current;
        for (int k = 0; k < m_bytes; ++k) {
            const int same =
                rle_encode_line(src + k, n, m_bytes, kernel.half, m_values.data(), m_counts.data());
            if (same > 3 * n / 4)
                rle_convolve_runs(kernel, m_values.data(), m_counts.data(), n, dst + k, m_bytes);
            else
                rle_convolve_full(kernel, m_values.data(), n, dst + k, m_bytes, m_sums.data());
        }
    }

private:
    int m_bytes = 0;
    RleKernel m_vertical;
    RleKernel m_horizontal;
    const RleKernel* m_current = &m_vertical;
    std::vector<int> m_values;
    std::vector<int> m_counts;
    std::vector<int> m_sums;
};

} // namespace

BOOL gaussian_blur_rle(CDibImage* image, CProgressCtrl* progress, double horizontalRadius,
                       double verticalRadius, int x, int y, int width, int height)
{
    return blur_rect_separably(image, progress, horizontalRadius, verticalRadius,
                               RECT{x, y, x + width, y + height},
                               [] { return std::make_unique<RleLineFilter>(); });
}
