// The recursive (IIR) Gaussian: a causal run forwards and an anti-causal run backwards over
// each line, their sums added. Boundary terms stand in for the samples beyond the line's ends,
// as if the end pixels repeated for ever.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "image/ops/gaussian_blur.h"
#include "image/ops/gaussian_blur_frame.h"
#include "image/ops/op_frame.h"

IirCoefficients iir_coefficients(double sigma)
{
    const double q = std::sqrt(2 * std::numbers::pi) * sigma;
    const double c0 = -1.783 / sigma, c1 = -1.723 / sigma, c2 = 0.6318 / sigma, c3 = 1.997 / sigma,
                 c4 = 1.6803 / q, c5 = 3.735 / q, c6 = -0.6803 / q, c7 = -0.2598 / q;
    IirCoefficients k;
    auto& n = k.n_causal;
    auto& d = k.d_causal;
    n[0] = c4 + c6;
    n[1] = std::exp(c1) * (c7 * std::sin(c3) - (c6 + 2 * c4) * std::cos(c3)) +
           std::exp(c0) * (c5 * std::sin(c2) - (2 * c6 + c4) * std::cos(c2));
    n[2] = 2 * std::exp(c0 + c1) *
               ((c4 + c6) * std::cos(c3) * std::cos(c2) - c5 * std::cos(c3) * std::sin(c2) -
                c7 * std::cos(c2) * std::sin(c3)) +
           c6 * std::exp(2 * c0) + c4 * std::exp(2 * c1);
    n[3] = std::exp(c1 + 2 * c0) * (c7 * std::sin(c3) - c6 * std::cos(c3)) +
           std::exp(c0 + 2 * c1) * (c5 * std::sin(c2) - c4 * std::cos(c2));
    n[4] = 0;
    d[0] = 0;
    d[1] = -2 * std::exp(c1) * std::cos(c3) - 2 * std::exp(c0) * std::cos(c2);
    d[2] =
        4 * std::cos(c3) * std::cos(c2) * std::exp(c0 + c1) + std::exp(2 * c1) + std::exp(2 * c0);
    d[3] = -2 * std::cos(c2) * std::exp(c0 + 2 * c1) - 2 * std::cos(c3) * std::exp(c1 + 2 * c0);
    d[4] = std::exp(2 * c0 + 2 * c1);
    k.d_anticausal = d;
    k.n_anticausal[0] = 0;
    for (int i = 1; i <= 4; ++i)
        k.n_anticausal[i] = n[i] - d[i] * n[0];
    double sumN = 0, sumNa = 0, sumD = 0;
    for (int i = 0; i <= 4; ++i) {
        sumN += n[i];
        sumNa += k.n_anticausal[i];
        sumD += d[i];
    }
    for (int i = 0; i <= 4; ++i) {
        k.b_causal[i] = d[i] * sumN / (1 + sumD);
        k.b_anticausal[i] = k.d_anticausal[i] * sumNa / (1 + sumD);
    }
    return k;
}

namespace {

// The first (up to) four sums of one recursive run over a channel: out[i] from the samples
// s[i], s[i - 1], ... and the sums before it, `step` apart (negative for the backward run).
// The terms that would reach before the first sample take the edge value instead.
void iir_lead(const std::array<double, 5>& n, const std::array<double, 5>& d,
              const std::array<double, 5>& b, const BYTE* s, double* out, int count,
              std::ptrdiff_t step)
{
    const double edge = s[0];
    for (int i = 0; i < std::min(count, 4); ++i) {
        const std::ptrdiff_t at = i * step;
        double y = 0;
        y += n[0] * s[at] - d[0] * y;
        for (int t = 1; t <= i; ++t)
            y += n[t] * s[at - t * step] - d[t] * out[at - t * step];
        for (int t = i + 1; t <= 4; ++t)
            y += (n[t] - b[t]) * edge;
        out[at] = y;
    }
}

// One step of a run in full swing: all five terms from the line.
inline double iir_step(const std::array<double, 5>& n, const std::array<double, 5>& d,
                       const BYTE* p, const double* y, std::ptrdiff_t step)
{
    double sum = 0;
    sum += n[0] * p[0] - d[0] * sum;
    sum += n[1] * p[-step] - d[1] * y[-step];
    sum += n[2] * p[-2 * step] - d[2] * y[-2 * step];
    sum += n[3] * p[-3 * step] - d[3] * y[-3 * step];
    sum += n[4] * p[-4 * step] - d[4] * y[-4 * step];
    return sum;
}

// The rest of both runs over every channel at once: the chains are independent, so the
// processor overlaps them, and each sum still adds its terms in the order the recursion
// states them (the same to the bit as one channel and one run at a time).
template <int Channels>
void iir_runs(const IirCoefficients& c, const BYTE* src, double* causal, double* anticausal,
              int count)
{
    constexpr std::ptrdiff_t step = Channels;
    const std::ptrdiff_t last = std::ptrdiff_t(count - 1) * Channels;
    for (int i = 4; i < count; ++i) {
        const std::ptrdiff_t at = i * step;
        const std::ptrdiff_t back = last - at;
        for (int k = 0; k < Channels; ++k) {
            causal[at + k] = iir_step(c.n_causal, c.d_causal, src + at + k, causal + at + k, step);
            anticausal[back + k] = iir_step(c.n_anticausal, c.d_anticausal, src + back + k,
                                            anticausal + back + k, -step);
        }
    }
}

} // namespace

void iir_filter_line(const IirCoefficients& c, const BYTE* src, BYTE* dst, int n, int bytes,
                     double* causal, double* anticausal)
{
    const std::ptrdiff_t last = std::ptrdiff_t(n - 1) * bytes;
    for (int k = 0; k < bytes; ++k) {
        iir_lead(c.n_causal, c.d_causal, c.b_causal, src + k, causal + k, n, bytes);
        iir_lead(c.n_anticausal, c.d_anticausal, c.b_anticausal, src + last + k,
                 anticausal + last + k, n, -bytes);
    }
    switch (bytes) {
    case 1:
        iir_runs<1>(c, src, causal, anticausal, n);
        break;
    case 2:
        iir_runs<2>(c, src, causal, anticausal, n);
        break;
    case 3:
        iir_runs<3>(c, src, causal, anticausal, n);
        break;
    default:
        iir_runs<4>(c, src, causal, anticausal, n);
        break;
    }
    const std::size_t count = std::size_t(n) * bytes;
    for (std::size_t j = 0; j < count; ++j) {
        const double v = causal[j] + anticausal[j];
        dst[j] = v <= 0 ? 0 : (v >= 255 ? 255 : static_cast<BYTE>(v));
    }
}

namespace {

class IirLineFilter : public BlurLineFilter {
public:
    bool Prepare(int bytes, int longest, double verticalLength, double horizontalLength) override
    {
        m_bytes = bytes;
        if (verticalLength > 0)
            m_vertical = iir_coefficients(blur_sigma(verticalLength));
        if (horizontalLength > 0)
            m_horizontal = iir_coefficients(blur_sigma(horizontalLength));
        const std::size_t count = std::size_t(longest) * bytes;
        return try_resize(m_causal, count) && try_resize(m_anticausal, count);
    }
    void SelectPass(bool vertical) override { m_current = vertical ? &m_vertical : &m_horizontal; }
    void Filter(const BYTE* src, BYTE* dst, int n) override
    {
        iir_filter_line(*m_current, src, dst, n, m_bytes, m_causal.data(), m_anticausal.data());
    }

private:
    int m_bytes = 0;
    IirCoefficients m_vertical;
    IirCoefficients m_horizontal;
    const IirCoefficients* m_current = &m_vertical;
    std::vector<double> m_causal;
    std::vector<double> m_anticausal;
};

} // namespace

BOOL gaussian_blur_iir(CDibImage* image, CProgressCtrl* progress, double horizontalRadius,
                       double verticalRadius, int x, int y, int width, int height)
{
    return blur_rect_separably(image, progress, horizontalRadius, verticalRadius,
                               RECT{x, y, x + width, y + height},
                               [] { return std::make_unique<IirLineFilter>(); });
}
