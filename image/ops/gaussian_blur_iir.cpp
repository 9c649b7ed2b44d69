// The recursive (IIR) Gaussian: a causal run forwards and an anti-causal run backwards over
// each line, their sums added. Boundary terms stand in for the samples beyond the line's ends,
// as if the end pixels repeated for ever.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "image/ops/gaussian_blur.h"
#include "image/ops/gaussian_blur_frame.h"
#include "image/ops/gaussian_blur_iir_double_wide.h"
#include "image/ops/gaussian_blur_vectors.h"
#include "image/ops/image_lanes.h"
#include "image/ops/op_frame.h"
#include "platform/denormals_as_zero.h"
#include "platform/large_blocks.h"
#include "platform/parallel_for.h"
#include "platform/progress.h"
#include "platform/vector_clones.h"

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

// One step of a run in full swing over every lane: each sum adds its five terms in the
// order the recursion states them.
VELMORA_VECTOR_CLONES void iir_lanes_step(const std::array<double, 5>& n,
                                          const std::array<double, 5>& d, const double* x,
                                          double* y, std::ptrdiff_t back, int lanes)
{
    const double n0 = n[0], n1 = n[1], n2 = n[2], n3 = n[3], n4 = n[4];
    const double d0 = d[0], d1 = d[1], d2 = d[2], d3 = d[3], d4 = d[4];
    const double *x1 = x + back, *x2 = x + 2 * back, *x3 = x + 3 * back, *x4 = x + 4 * back;
    const double *y1 = y + back, *y2 = y + 2 * back, *y3 = y + 3 * back, *y4 = y + 4 * back;
    for (int l = 0; l < lanes; ++l) {
        double sum = 0;
        sum += n0 * x[l] - d0 * sum;
        sum += n1 * x1[l] - d1 * y1[l];
        sum += n2 * x2[l] - d2 * y2[l];
        sum += n3 * x3[l] - d3 * y3[l];
        sum += n4 * x4[l] - d4 * y4[l];
        y[l] = sum;
    }
}

template <bool Forward> std::ptrdiff_t run_offset(int r, int steps, int lanes)
{
    return std::ptrdiff_t(Forward ? r : steps - 1 - r) * lanes;
}

// The first four steps of a run over every lane, forwards or backwards: their terms that
// would reach before the first sample take the edge value instead. They read the samples of
// those four steps only.
template <bool Forward>
void iir_lanes_edges(const std::array<double, 5>& n, const std::array<double, 5>& d,
                     const std::array<double, 5>& b, const double* x, double* y, int steps,
                     int lanes)
{
    const auto at = [&](int r) { return run_offset<Forward>(r, steps, lanes); };
    const std::ptrdiff_t back = Forward ? -lanes : lanes;
    const double* edge = x + at(0);
    for (int r = 0; r < std::min(steps, 4); ++r) {
        const double* xs = x + at(r);
        double* ys = y + at(r);
        for (int l = 0; l < lanes; ++l) {
            double v = 0;
            v += n[0] * xs[l] - d[0] * v;
            for (int t = 1; t <= r; ++t)
                v += n[t] * xs[l + t * back] - d[t] * ys[l + t * back];
            for (int t = r + 1; t <= 4; ++t)
                v += (n[t] - b[t]) * edge[l];
            ys[l] = v;
        }
    }
}

// One run over every lane, forwards or backwards.
template <bool Forward>
void iir_lanes_run(const std::array<double, 5>& n, const std::array<double, 5>& d,
                   const std::array<double, 5>& b, const double* x, double* y, int steps, int lanes)
{
    iir_lanes_edges<Forward>(n, d, b, x, y, steps, lanes);
    const std::ptrdiff_t back = Forward ? -lanes : lanes;
    for (int r = 4; r < steps; ++r)
        iir_lanes_step(n, d, x + run_offset<Forward>(r, steps, lanes),
                       y + run_offset<Forward>(r, steps, lanes), back, lanes);
}

} // namespace

// Denormals are taken as zero: after a long run of zero samples the sums decay through them,
// each such step costing a hundred others. It changes no byte. A denormal (below 2^-1022) is
// under a quarter of the spacing of doubles above 2^-960, so added to or taken from such a
// value it leaves it as it is, flushed or not. What differs between the two ways therefore
// stays far below 2^-960 (the recursion is stable and does not magnify it), and the byte of a
// causal plus anti-causal sum is 0 where both are that small and unchanged where one is not.
VELMORA_VECTOR_CLONES void iir_filter_lanes(const IirCoefficients& c, const BYTE* src, BYTE* dst,
                                            int steps, int lanes, double* samples, double* causal,
                                            double* anticausal)
{
    const DenormalsAsZero flushed;
    const std::size_t count = std::size_t(steps) * lanes;
    const IirDoubleForm form = steps >= 8 ? iir_double_form() : IirDoubleForm::Plain;
    if (form != IirDoubleForm::Plain) {
        // The edge steps here, the rest in the vector form, which reads the bytes itself and
        // takes the samples' room for its own.
        const std::size_t edges = std::size_t(4) * lanes;
        for (std::size_t j = 0; j < edges; ++j) {
            samples[j] = src[j];
            samples[count - edges + j] = src[count - edges + j];
        }
        iir_lanes_edges<true>(c.n_causal, c.d_causal, c.b_causal, samples, causal, steps, lanes);
        iir_lanes_edges<false>(c.n_anticausal, c.d_anticausal, c.b_anticausal, samples,
                               anticausal, steps, lanes);
        if (form == IirDoubleForm::Avx512)
            iir_filter_lanes_avx512(c, src, dst, steps, lanes, causal, anticausal, samples);
        else
            iir_filter_lanes_avx2(c, src, dst, steps, lanes, causal, anticausal, samples);
        return;
    }
    for (std::size_t j = 0; j < count; ++j)
        samples[j] = src[j];
    iir_lanes_run<true>(c.n_causal, c.d_causal, c.b_causal, samples, causal, steps, lanes);
    iir_lanes_run<false>(c.n_anticausal, c.d_anticausal, c.b_anticausal, samples, anticausal, steps,
                         lanes);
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
        // A line on its own is one block of `bytes` lanes. The scratch is written before it
        // is read: a kept block, neither cleared nor freshly mapped for every blur.
        m_count = std::size_t(longest) * bytes * LanePasses::kLines;
        m_scratch.reset(static_cast<double*>(AllocateLarge(3 * m_count * sizeof(double))));
        return m_scratch != nullptr;
    }
    void SelectPass(bool vertical) override { m_current = vertical ? &m_vertical : &m_horizontal; }
    void Filter(const BYTE* src, BYTE* dst, int n) override { FilterLanes(src, dst, n, m_bytes); }
    bool TakesLanes() const override { return true; }
    void FilterLanes(const BYTE* src, BYTE* dst, int steps, int lanes) override
    {
        double* samples = m_scratch.get();
        iir_filter_lanes(*m_current, src, dst, steps, lanes, samples, samples + m_count,
                         samples + 2 * m_count);
    }

private:
    int m_bytes = 0;
    IirCoefficients m_vertical;
    IirCoefficients m_horizontal;
    const IirCoefficients* m_current = &m_vertical;
    struct Release {
        void operator()(double* block) const { ReleaseLarge(block); }
    };
    // The samples, the causal and the anti-causal sums, m_count doubles each.
    std::size_t m_count = 0;
    std::unique_ptr<double[], Release> m_scratch;
};

} // namespace

namespace {

// The recursion in single precision, straight on the rows of an image without alpha: a
// vertical pass down strips of byte lanes, then a horizontal pass along blocks of rows.
class SingleRecursion {
public:
    static constexpr int kStripLanes = 512;
    static constexpr int kBlockRows = 16;

    SingleRecursion(CDibImage& image, const RECT& rect)
        : m_image(image), m_rect(rect), m_width(rect.right - rect.left),
          m_height(rect.bottom - rect.top), m_bytes(image.GetBytesPerPixel())
    {
    }

    bool Allocate(bool vertical, bool horizontal)
    {
        std::size_t scratch = 0;
        if (vertical)
            scratch = iir_single_columns_scratch(m_height);
        if (horizontal)
            scratch = std::max(scratch, iir_single_rows_scratch(m_width, m_bytes));
        // Slots lie a cache line apart, each at a whole number of floats.
        m_slotFloats = (scratch + 15) / 16 * 16;
        if (!try_resize(m_rows, std::size_t(m_height)))
            return false;
        if (vertical && m_height > kInPlaceRows) {
            const std::size_t slots = std::size_t(ParallelWorkerCount());
            // Very tall columns take narrower blocks, so that a block stays a few megabytes.
            m_blockLanes = int(std::clamp<std::size_t>(kBlockBytes / std::size_t(m_height) /
                                                           kGroupLanes * kGroupLanes,
                                                       2 * kGroupLanes, kStripLanes));
            m_blockBytes = std::size_t(m_height) * m_blockLanes;
            m_blocks.reset(
                static_cast<BYTE*>(AllocateLarge(std::max(slots * m_blockBytes, kKept))));
            if (!m_blocks || !try_resize(m_blockRows, slots * std::size_t(m_height)))
                return false;
            for (std::size_t slot = 0; slot < slots; ++slot)
                for (int s = 0; s < m_height; ++s)
                    m_blockRows[slot * m_height + s] =
                        m_blocks.get() + slot * m_blockBytes + std::size_t(s) * kGroupLanes;
        }
        m_scratch.reset(static_cast<float*>(
            AllocateLarge(std::max(m_slotFloats * ParallelWorkerCount() * sizeof(float), kKept))));
        return m_scratch != nullptr;
    }

    // Tall columns are copied, a strip of each row at a time, into a block of their own and
    // filtered there, each group of kGroupLanes lanes running down the block on its own: the
    // runs down and up then read memory in order, which the processor fetches ahead, instead
    // of one line from each of thousands of rows far apart that a long column has pushed out
    // of the cache by the time the run comes back; and the copies read and write whole
    // stretches of each row rather than one cache line of it, shared with the next block.
    // Short columns are filtered in place.
    void Vertical(const LockedBits& bits, const IirSingle& c,
                  const std::function<void(int)>& linesDone)
    {
        FindRows(bits);
        const int lanes = m_width * m_bytes;
        const int strips = (lanes + kStripLanes - 1) / kStripLanes;
        const bool copied = m_height > kInPlaceRows;
        ParallelFor(
            strips, 1,
            [&](int begin, int end, int slot) {
                float* scratch = m_scratch.get() + slot * m_slotFloats;
                for (int k = begin; k < end; ++k) {
                    const int first = k * kStripLanes;
                    const int count = std::min(kStripLanes, lanes - first);
                    if (!copied) {
                        iir_single_columns(c, m_rows.data(), m_height, first, count, scratch);
                        continue;
                    }
                    BYTE* block = m_blocks.get() + slot * m_blockBytes;
                    BYTE** blockRows = m_blockRows.data() + std::size_t(slot) * m_height;
                    for (int part = first; part < first + count; part += m_blockLanes) {
                        const int width = std::min(m_blockLanes, first + count - part);
                        CopyStrip<true>(part, width, block);
                        const int groupBytes = m_height * kGroupLanes;
                        for (int g = 0; g * kGroupLanes < width; ++g)
                            iir_single_columns(c, blockRows, m_height, g * groupBytes,
                                               std::min(kGroupLanes, width - g * kGroupLanes),
                                               scratch);
                        CopyStrip<false>(part, width, block);
                    }
                }
            },
            Scaled(linesDone, kStripLanes / double(m_bytes), m_width));
    }

    void Horizontal(const LockedBits& bits, const IirSingle& c,
                    const std::function<void(int)>& linesDone)
    {
        FindRows(bits);
        const int blocks = (m_height + kBlockRows - 1) / kBlockRows;
        ParallelFor(
            blocks, 1,
            [&](int begin, int end, int slot) {
                for (int k = begin; k < end; ++k) {
                    const int first = k * kBlockRows;
                    iir_single_rows(c, m_rows.data() + first,
                                    std::min(kBlockRows, m_height - first), m_width, m_bytes,
                                    m_scratch.get() + slot * m_slotFloats);
                }
            },
            Scaled(linesDone, kBlockRows, m_height));
    }

private:
    // Lanes [first, first + count) of every row to the block, or back. The rows ahead are
    // asked for meanwhile: they lie far apart, where the processor does not look by itself.
    template <bool ToBlock> void CopyStrip(int first, int count, BYTE* block) const
    {
        const std::size_t groupBytes = std::size_t(m_height) * kGroupLanes;
        const auto copy = [](BYTE* to, const BYTE* from, int bytes) {
            if (bytes == kGroupLanes)
                std::memcpy(to, from, kGroupLanes);
            else
                std::memcpy(to, from, std::size_t(bytes));
        };
        for (int s = 0; s < m_height; ++s) {
            if (s + kCopyAhead < m_height) {
                const BYTE* ahead = m_rows[s + kCopyAhead] + first;
                for (int at = 0; at < count; at += 64)
                    __builtin_prefetch(ahead + at, ToBlock ? 0 : 1, 3);
                __builtin_prefetch(ahead + count - 1, ToBlock ? 0 : 1, 3);
            }
            BYTE* row = m_rows[s] + first;
            BYTE* down = block + std::size_t(s) * kGroupLanes;
            for (int g = 0; g * kGroupLanes < count; ++g) {
                const int bytes = std::min(kGroupLanes, count - g * kGroupLanes);
                if (ToBlock)
                    copy(down + g * groupBytes, row + g * kGroupLanes, bytes);
                else
                    copy(row + g * kGroupLanes, down + g * groupBytes, bytes);
            }
        }
    }

    void FindRows(const LockedBits& bits)
    {
        for (int s = 0; s < m_height; ++s)
            m_rows[s] = m_image.GetPixelPtr(m_rect.left, m_rect.top + s, bits.get());
    }

    // Pieces done as lines done.
    static std::function<void(int)> Scaled(const std::function<void(int)>& linesDone,
                                           double linesPerPiece, int lines)
    {
        if (!linesDone)
            return {};
        return [=](int pieces) { linesDone(std::min(int(pieces * linesPerPiece), lines)); };
    }

    CDibImage& m_image;
    RECT m_rect;
    int m_width;
    int m_height;
    int m_bytes;
    std::vector<BYTE*> m_rows;
    // Scratch of every thread in one block, big enough to be kept for reuse when given back,
    // so that the next blur finds its pages mapped.
    static constexpr std::size_t kKept = std::size_t{4} << 20;
    struct Release {
        void operator()(float* block) const { ReleaseLarge(block); }
    };
    std::size_t m_slotFloats = 0;
    std::unique_ptr<float[], Release> m_scratch;
    // The blocks the strips are copied into, one a thread, and their rows (a group's lanes
    // of a row lie at the row's address plus the group times the group's bytes).
    static constexpr int kGroupLanes = 32;
    static constexpr int kInPlaceRows = 1024;
    static constexpr int kCopyAhead = 8;
    static constexpr std::size_t kBlockBytes = std::size_t{4} << 20;
    int m_blockLanes = 0;
    std::size_t m_blockBytes = 0;
    struct ReleaseBytes {
        void operator()(BYTE* block) const { ReleaseLarge(block); }
    };
    std::unique_ptr<BYTE[], ReleaseBytes> m_blocks;
    std::vector<BYTE*> m_blockRows;
};

BOOL gaussian_blur_single(CDibImage* image, CProgressCtrl* progress, double horizontalRadius,
                          double verticalRadius, const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return TRUE;
    const bool vertical = verticalRadius > 0;
    const bool horizontal = horizontalRadius > 0;
    const double v = std::fabs(verticalRadius) + 1;
    const double h = std::fabs(horizontalRadius) + 1;
    SingleRecursion recursion(*image, rect);
    if (!recursion.Allocate(vertical, horizontal))
        return FALSE;
    LockedBits bits(*image);
    if (!bits)
        return FALSE;
    const double area = double(width) * height;
    BlurProgress report(progress, (horizontal ? area * horizontalRadius : 0) +
                                      (vertical ? area * verticalRadius : 0));
    if (vertical)
        recursion.Vertical(bits, iir_single_coefficients(iir_coefficients(blur_sigma(v))),
                           report.Pass(height * v));
    if (horizontal)
        recursion.Horizontal(bits, iir_single_coefficients(iir_coefficients(blur_sigma(h))),
                             report.Pass(width * h));
    return TRUE;
}

} // namespace

BOOL gaussian_blur_iir(CDibImage* image, CProgressCtrl* progress, double horizontalRadius,
                       double verticalRadius, int x, int y, int width, int height)
{
    const RECT rect{x, y, x + width, y + height};
    // With alpha, unpremultiplying would magnify a rounding step of the single precision.
    const bool verticalSingle =
        verticalRadius <= 0 || iir_single_suits(blur_sigma(std::fabs(verticalRadius) + 1));
    const bool horizontalSingle =
        horizontalRadius <= 0 || iir_single_suits(blur_sigma(std::fabs(horizontalRadius) + 1));
    if (verticalSingle && horizontalSingle && !image->HasAlpha())
        return gaussian_blur_single(image, progress, horizontalRadius, verticalRadius, rect);
    return gaussian_blur_iir_double(image, progress, horizontalRadius, verticalRadius, rect);
}

BOOL gaussian_blur_iir_double(CDibImage* image, CProgressCtrl* progress, double horizontalRadius,
                              double verticalRadius, const RECT& rect)
{
    return blur_rect_separably(image, progress, horizontalRadius, verticalRadius, rect,
                               [] { return std::make_unique<IirLineFilter>(); });
}

bool gaussian_blur_iir_keeps_opaque(double radius, int length)
{
    IirLineFilter filter;
    std::unique_ptr<BYTE[]> in, out;
    if (length <= 0 || !filter.Prepare(1, length, std::fabs(radius) + 1, 0) ||
        !blur_allocate(in, length) || !blur_allocate(out, length))
        return false;
    filter.SelectPass(true);
    return blur_filter_keeps_opaque(filter, length, in.get(), out.get());
}
