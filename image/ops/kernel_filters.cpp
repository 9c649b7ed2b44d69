#include "image/ops/kernel_filters.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "image/ops/op_frame.h"
#include "image/ops/row_window.h"
#include "image/ops/short_weights.h"
#include "platform/vector_clones.h"

namespace {

// Stored byte i of a pixel (B, G, R, or the index) sits at bits 16 - 8i of a value, so
// that an 8-bit index lands in bits 16-23 as GetPixelRGB gives it.
COLORREF channel_bits(int i, int level)
{
    return COLORREF(level) << (16 - 8 * i);
}

COLORREF value_of(const BYTE* p, int channels)
{
    COLORREF value = 0;
    for (int i = 0; i < channels; ++i)
        value |= channel_bits(i, p[i]);
    return value;
}

BYTE channel_of(COLORREF value, int i)
{
    return static_cast<BYTE>(value >> (16 - 8 * i));
}

void store_value(BYTE* p, int channels, COLORREF value)
{
    for (int i = 0; i < channels; ++i)
        p[i] = channel_of(value, i);
}

int channel_sum(COLORREF value)
{
    return GetRValue(value) + GetGValue(value) + GetBValue(value);
}

BYTE clamp_int(int v)
{
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

// Calls visit(pixel address) for the neighbours of (x, y) within `half` that lie inside the
// image, dx outer and dy inner; returns how many there were.
template <class Visit>
int visit_neighbours(const CDibImage& image, BYTE* bits, int x, int y, int half, Visit&& visit)
{
    int count = 0;
    for (int dx = -half; dx <= half; ++dx) {
        const int nx = x + dx;
        if (nx < 0 || nx >= image.GetWidth())
            continue;
        for (int dy = -half; dy <= half; ++dy) {
            const int ny = y + dy;
            if (ny < 0 || ny >= image.GetHeight())
                continue;
            visit(image.GetPixelPtr(nx, ny, bits));
            ++count;
        }
    }
    return count;
}

// sums[j] += weight x values[j] along a piece of a row.
VELMORA_VECTOR_CLONES void add_weighted_values(int* sums, const std::int16_t* values, int weight,
                                               int count)
{
    for (int j = 0; j < count; ++j)
        sums[j] += weight * values[j];
}

} // namespace

template <int N> COLORREF WeightedKernelFilter<N>::Apply(CDibImage* image, BYTE* bits, int x, int y)
{
    constexpr int h = N / 2;
    const int channels = image->GetBytesPerPixel();
    if (x < h || y < h || x >= image->GetWidth() - h || y >= image->GetHeight() - h)
        return value_of(image->GetPixelPtr(x, y, bits), channels);
    // Rows lie bottom-up: the next row down is one stride lower in memory.
    const BYTE* topLeft = image->GetPixelPtr(x - h, y - h, bits);
    const int rowStep = -image->GetStride();
    return channels == 3 ? WeightedValue<3>(topLeft, rowStep) : WeightedValue<1>(topLeft, rowStep);
}

template <int N>
template <int Channels>
COLORREF WeightedKernelFilter<N>::WeightedValue(const BYTE* topLeft, int rowStep) const
{
    int sums[Channels] = {};
    for (int dy = 0; dy < N; ++dy, topLeft += rowStep) {
        const BYTE* p = topLeft;
        for (int dx = 0; dx < N; ++dx, p += Channels) {
            const int weight = m_kernel[dx][dy];
            for (int i = 0; i < Channels; ++i)
                sums[i] += weight * p[i];
        }
    }
    COLORREF value = 0;
    for (int i = 0; i < Channels; ++i)
        value |= channel_bits(i, clamp_int(sums[i] / m_divisor + m_offset));
    return value;
}

namespace {

// A weighted kernel whose every sum, and the sum plus the offset, fits in 16 bits, and whose
// divisor is a power of two: each output byte is exact in 16-bit vector lanes.
struct ShortKernel {
    ShortWeights weights;            // the weights' signs turned with the divisor's
    int row[kMaxShortTerms] = {};    // window row of each weight
    int column[kMaxShortTerms] = {}; // its byte offset from the output byte's column
};

// The 16-bit form of a kernel (m[dx][dy] weighs column dx, row dy of the window) for pixels
// of `channels` bytes; false when some sum could leave 16 bits or the divisor is no power
// of two.
template <int N>
bool short_kernel(const int (&m)[N][N], int divisor, int offset, int channels, ShortKernel& kernel)
{
    constexpr int h = N / 2;
    constexpr int kLimit = 0x7FFF;
    if (divisor == 0 || divisor < -(1 << 14) || divisor > (1 << 14) || offset < -kLimit ||
        offset > kLimit)
        return false;
    const int magnitude = std::abs(divisor);
    if ((magnitude & (magnitude - 1)) != 0)
        return false;
    const int sign = divisor < 0 ? -1 : 1; // s / -d truncates as -s / d
    int reach = std::abs(offset);
    kernel = {};
    ShortWeights& k = kernel.weights;
    for (int dy = 0; dy < N; ++dy)
        for (int dx = 0; dx < N; ++dx) {
            const int weight = m[dx][dy];
            if (weight == 0)
                continue;
            if (k.terms == kMaxShortTerms || weight < -kLimit / 255 || weight > kLimit / 255)
                return false;
            reach += std::abs(weight) * 255;
            if (reach > kLimit)
                return false;
            kernel.row[k.terms] = dy;
            kernel.column[k.terms] = (dx - h) * channels;
            k.weight[k.terms] = std::int16_t(sign * weight);
            ++k.terms;
        }
    while ((1 << k.shift) < magnitude)
        ++k.shift;
    k.offset = offset;
    return true;
}

// `count` bytes from byte `start` of a row, through the 16-bit form.
void weigh_window(const ShortKernel& k, const std::int16_t* const* window, int start, int count,
                  BYTE* out)
{
    const ShortWeights& w = k.weights;
    if (w.terms == 0) {
        std::fill_n(out, count, clamp_int(w.offset));
        return;
    }
    const std::int16_t* values[kMaxShortTerms];
    for (int t = 0; t < w.terms; ++t)
        values[t] = window[k.row[t]] + start + k.column[t];
    weigh_short_row(w, values, count, out);
}

} // namespace

template <int N>
void WeightedKernelFilter<N>::FilterRow(const std::int16_t* const* window, int width, int channels,
                                        BYTE* out) const
{
    constexpr int h = N / 2;
    constexpr int kPiece = 512;
    // Each output byte weighs the values at the same place in the window's rows, `channels`
    // apart. The sums are built one weight at a time along a piece of the row, which the
    // compiler turns into vector code.
    const int count = (width - 2 * h) * channels;
    BYTE* o = out + h * channels;
    for (int start = 0; start < count; start += kPiece) {
        const int length = std::min(kPiece, count - start);
        int sums[kPiece] = {};
        for (int dy = 0; dy < N; ++dy)
            for (int dx = 0; dx < N; ++dx) {
                const int weight = m_kernel[dx][dy];
                if (weight != 0)
                    add_weighted_values(sums, window[dy] + start + dx * channels, weight, length);
            }
        BYTE* p = o + start;
        if (m_divisor == 1) {
            for (int j = 0; j < length; ++j)
                p[j] = clamp_int(sums[j] + m_offset);
        } else if (std::abs(m_divisor) < (1 << 20)) {
            // A sum within int divided by so small a divisor in double truncates to exactly
            // the integer quotient, and the division vectorises.
            const double divisor = m_divisor;
            for (int j = 0; j < length; ++j)
                p[j] = clamp_int(static_cast<int>(sums[j] / divisor) + m_offset);
        } else {
            for (int j = 0; j < length; ++j)
                p[j] = clamp_int(sums[j] / m_divisor + m_offset);
        }
    }
}

template <int N> bool WeightedKernelFilter<N>::FilterInPlace(const CDibImage& image, BYTE* bits)
{
    constexpr int h = N / 2;
    const int channels = image.GetBytesPerPixel();
    if (channels != 1 && channels != 3)
        return false;
    const int width = image.GetWidth();
    if (width <= 2 * h || image.GetHeight() <= 2 * h)
        return true; // all border
    ShortKernel k;
    if (!short_kernel(m_kernel, m_divisor, m_offset, channels, k))
        return filter_rows_in_place<std::int16_t>(
            image, bits, h, WindowEdge::Inside,
            [&](const std::int16_t* const* window, BYTE* out, int, std::int16_t*) {
                FilterRow(window, width, channels, out);
            });
    const int count = (width - 2 * h) * channels;
    return filter_rows_in_place<std::int16_t>(
        image, bits, h, WindowEdge::Inside,
        [&](const std::int16_t* const* window, BYTE* out, int, std::int16_t*) {
            weigh_window(k, window, h * channels, count, out + h * channels);
        });
}

template <int N> void WeightedKernelFilter<N>::SetCoreRows(const int (&rows)[3][3])
{
    constexpr int h = N / 2;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            m_kernel[h + dx][h + dy] = rows[dy + 1][dx + 1];
}

template class WeightedKernelFilter<3>;
template class WeightedKernelFilter<5>;
template class WeightedKernelFilter<7>;

COLORREF C3By3MeanFilter::Apply(CDibImage* image, BYTE* bits, int x, int y)
{
    const int channels = image->GetBytesPerPixel();
    int sums[3] = {};
    const int count = visit_neighbours(*image, bits, x, y, 1, [&](const BYTE* p) {
        for (int i = 0; i < channels; ++i)
            sums[i] += p[i];
    });
    COLORREF value = 0;
    for (int i = 0; i < channels; ++i)
        value |= channel_bits(i, std::min(sums[i] / count, 255));
    return value;
}

namespace {

// out[j] = (sums[j - step] + sums[j] + sums[j + step]) / Count for j < count; `sums` are
// column sums of at most three rows, so every total fits in 16 bits.
template <int Count>
VELMORA_VECTOR_CLONES_TEMPLATE void mean_of_three_columns(const std::int16_t* sums, int step, int count,
                                                 BYTE* out)
{
    for (int j = 0; j < count; ++j) {
        const auto total = std::uint16_t(sums[j - step] + sums[j] + sums[j + step]);
        out[j] = BYTE(total / Count);
    }
}

VELMORA_VECTOR_CLONES void add_rows(const std::int16_t* a, const std::int16_t* b,
                                    const std::int16_t* c, int count, std::int16_t* __restrict sums)
{
    for (int j = 0; j < count; ++j)
        sums[j] = std::int16_t(a[j] + b[j] + c[j]);
}

VELMORA_VECTOR_CLONES void take_values(std::int16_t* sums, const std::int16_t* values, int count)
{
    for (int j = 0; j < count; ++j)
        sums[j] = std::int16_t(sums[j] - values[j]);
}

} // namespace

bool C3By3MeanFilter::FilterInPlace(const CDibImage& image, BYTE* bits)
{
    const int channels = image.GetBytesPerPixel();
    if (channels != 1 && channels != 3)
        return false;
    const int width = image.GetWidth();
    const int rowBytes = width * channels;
    return filter_rows_in_place<std::int16_t>(
        image, bits, 1, WindowEdge::Missing,
        [&](const std::int16_t* const* window, BYTE* out, int, std::int16_t* sums) {
            // Rows outside the image count as the centre row, taken away again.
            const std::int16_t* above = window[0] ? window[0] : window[1];
            const std::int16_t* below = window[2] ? window[2] : window[1];
            add_rows(above, window[1], below, rowBytes, sums);
            const int rows = 1 + (window[0] != nullptr) + (window[2] != nullptr);
            for (int r : {0, 2})
                if (!window[r])
                    take_values(sums, window[1], rowBytes);
            // The edge columns have fewer neighbours; a single column has none beside it.
            for (int x : {0, width - 1}) {
                const int left = std::max(x - 1, 0), right = std::min(x + 1, width - 1);
                for (int i = 0; i < channels; ++i) {
                    int total = 0;
                    for (int c = left; c <= right; ++c)
                        total += sums[c * channels + i];
                    out[x * channels + i] = BYTE(total / (rows * (right - left + 1)));
                }
            }
            if (width < 3)
                return;
            const int inside = (width - 2) * channels;
            const std::int16_t* centre = sums + channels;
            BYTE* o = out + channels;
            if (rows == 3)
                mean_of_three_columns<9>(centre, channels, inside, o);
            else if (rows == 2)
                mean_of_three_columns<6>(centre, channels, inside, o);
            else
                mean_of_three_columns<3>(centre, channels, inside, o);
        });
}

COLORREF C3By3MedianFilter::Apply(CDibImage* image, BYTE* bits, int x, int y)
{
    const int channels = image->GetBytesPerPixel();
    int count = 0;
    visit_neighbours(*image, bits, x, y, 1,
                     [&](const BYTE* p) { m_values[count++] = value_of(p, channels); });
    // An 8-bit value has only its index set, so the channel sum orders by index.
    std::sort(m_values, m_values + count,
              [](COLORREF a, COLORREF b) { return channel_sum(a) < channel_sum(b); });
    return m_values[count / 2];
}

BOOL CDibImage::ApplyFilter(CUserDefinedFilter* filter)
{
    const int channels = op_channels(*this);
    if (channels == 0 || !filter)
        return FALSE;
    {
        LockedBits bits(*this);
        if (!bits)
            return FALSE;
        if (filter->FilterInPlace(*this, bits.get()))
            return TRUE;
    }
    auto copy = make_work_copy(*this);
    if (!copy)
        return FALSE;
    LockedBits source(*copy);
    LockedBits target(*this);
    if (!source || !target)
        return FALSE;
    for (int y = 0; y < m_nHeight; ++y) {
        BYTE* p = target.Row(y);
        for (int x = 0; x < m_nWidth; ++x, p += channels)
            store_value(p, channels, filter->Apply(copy.get(), source.get(), x, y));
    }
    return TRUE;
}

namespace {

// Both edge kernels keep only the positive response: a dark-to-light step downward
// (horizontal edges) or rightward (vertical edges).
constexpr int kHorizontalEdgeRows[3][3] = {{-1, -2, -1}, {0, 0, 0}, {1, 2, 1}};
constexpr int kVerticalEdgeRows[3][3] = {{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}};
// Sums to its divisor 16, so flat areas keep their value.
constexpr int kBlurCoreRows[3][3] = {{1, 4, 1}, {4, -4, 4}, {1, 4, 1}};
constexpr int kBlurDivisor = 16;

C3By3Filter edge_filter(const int (&rows)[3][3])
{
    C3By3Filter filter;
    filter.SetCoreRows(rows);
    return filter;
}

} // namespace

BOOL CDibImage::FindHorizontalEdges()
{
    C3By3Filter filter = edge_filter(kHorizontalEdgeRows);
    return ApplyFilter(&filter);
}

BOOL CDibImage::FindVerticalEdges()
{
    C3By3Filter filter = edge_filter(kVerticalEdgeRows);
    return ApplyFilter(&filter);
}

BOOL CDibImage::Blur()
{
    // The 7x7 class leaves a border of 3 pixels unfiltered; users know the look.
    C7By7Filter filter;
    filter.SetCoreRows(kBlurCoreRows);
    filter.m_divisor = kBlurDivisor;
    return ApplyFilter(&filter);
}

BOOL CDibImage::MeanFilter()
{
    C3By3MeanFilter filter;
    return ApplyFilter(&filter);
}

BOOL CDibImage::MedianFilter3x3()
{
    C3By3MedianFilter filter;
    return ApplyFilter(&filter);
}

namespace {

void invert_values(const std::int16_t* values, int count, BYTE* out)
{
    for (int j = 0; j < count; ++j)
        out[j] = BYTE(255 - values[j]);
}

VELMORA_VECTOR_CLONES void invert_stronger(const BYTE* a, const BYTE* b, int count, BYTE* out)
{
    for (int j = 0; j < count; ++j)
        out[j] = BYTE(255 - std::max(a[j], b[j]));
}

// 255 minus the stronger of two edge responses, channel by channel: dark edges on white.
class InvertedSobelFilter : public CUserDefinedFilter {
public:
    COLORREF Apply(CDibImage* image, BYTE* bits, int x, int y) override
    {
        const COLORREF vertical = m_vertical.Apply(image, bits, x, y);
        const COLORREF horizontal = m_horizontal.Apply(image, bits, x, y);
        COLORREF value = 0;
        for (int i = 0; i < 3; ++i) {
            const int strongest = std::max(channel_of(vertical, i), channel_of(horizontal, i));
            value |= channel_bits(i, 255 - strongest);
        }
        return value;
    }

    // Both responses of a row side by side, then the stronger inverted; the border, where
    // both filters keep the pixel, is inverted as it is.
    bool FilterInPlace(const CDibImage& image, BYTE* bits) override
    {
        const int channels = image.GetBytesPerPixel();
        ShortKernel vertical, horizontal;
        if ((channels != 1 && channels != 3) ||
            !short_kernel(m_vertical.m_kernel, 1, 0, channels, vertical) ||
            !short_kernel(m_horizontal.m_kernel, 1, 0, channels, horizontal))
            return false;
        const int width = image.GetWidth();
        const int rowBytes = width * channels;
        return filter_rows_in_place<std::int16_t>(
            image, bits, 1, WindowEdge::Missing,
            [&](const std::int16_t* const* window, BYTE* out, int, std::int16_t* scratch) {
                const std::int16_t* centre = window[1];
                if (!window[0] || !window[2] || width < 3) {
                    invert_values(centre, rowBytes, out);
                    return;
                }
                invert_values(centre, channels, out);
                invert_values(centre + rowBytes - channels, channels, out + rowBytes - channels);
                // The scratch row holds twice the bytes of the inside.
                const int count = rowBytes - 2 * channels;
                BYTE* verticalBytes = reinterpret_cast<BYTE*>(scratch);
                BYTE* horizontalBytes = verticalBytes + count;
                weigh_window(vertical, window, channels, count, verticalBytes);
                weigh_window(horizontal, window, channels, count, horizontalBytes);
                invert_stronger(verticalBytes, horizontalBytes, count, out + channels);
            });
    }

private:
    C3By3Filter m_vertical = edge_filter(kVerticalEdgeRows);
    C3By3Filter m_horizontal = edge_filter(kHorizontalEdgeRows);
};

} // namespace

BOOL CDibImage::InvertedSobelEdges()
{
    InvertedSobelFilter filter;
    return ApplyFilter(&filter);
}
