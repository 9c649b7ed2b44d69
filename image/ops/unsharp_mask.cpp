#include "image/ops/unsharp_mask.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>

#include "image/DibImage.h"
#include "image/ops/box_sweep.h"
#include "image/ops/image_lines.h"
#include "image/ops/op_frame.h"
#include "image/ops/scaled_merge.h"
#include "image/ops/symmetric_taps.h"
#include "platform/progress.h"
#include "platform/vector_clones.h"

int round_half_away(double x)
{
    return x > 0 ? static_cast<int>(x + 0.5) : -static_cast<int>(0.5 - x);
}

namespace {

// A radius that is not a finite number in 0..kLargestFilterRadius (a negative one would take
// the exact kernel at any size), or an amount that is not finite, is refused.
bool unsharp_parameters_valid(double radius, double amount)
{
    return radius >= 0 && radius <= kLargestFilterRadius && std::isfinite(amount);
}

// Past 512 every difference other than 0 already takes a byte to 0 or 255, so a larger
// amount gives the same bytes and stays within what the arithmetic holds.
double clamped_amount(double amount)
{
    return std::clamp(amount, -512.0, 512.0);
}

// unsharp_merge_value, inlined into the vector loop of the merge.
[[gnu::always_inline]] inline BYTE merge_value(int source, int blurred, double amount,
                                               int threshold)
{
    const int diff = source - blurred;
    // A product, not a branch, so that the loop vectorises.
    const int counted = diff * (std::abs(2 * diff) >= threshold);
    return static_cast<BYTE>(std::clamp(static_cast<int>(source + amount * counted), 0, 255));
}

} // namespace

BYTE unsharp_merge_value(int source, int blurred, double amount, int threshold)
{
    return merge_value(source, blurred, amount, threshold);
}

int unsharp_box_width(double radius)
{
    return radius < 10 ? 0 : round_half_away(radius * 3 * std::sqrt(2 * std::numbers::pi) / 4);
}

std::vector<double> MakeGaussKernel(double radius)
{
    const double sigma = std::fabs(radius) + 1;
    const double reach = 2 * sigma;
    const int n = std::max(2 * static_cast<int>(std::ceil(reach - 0.5)) + 1, 1);
    const int m = n / 2;
    const auto weight = [sigma](double x) { return std::exp(-(x * x) / (2 * sigma * sigma)); };
    std::vector<double> kernel(n);
    for (int i = m + 1; i < n; ++i) {
        const double base = i - m - 0.5;
        double sum = 0;
        for (int j = 1; j <= 50; ++j) {
            const double x = base + 0.02 * j;
            if (x <= reach)
                sum += weight(x);
        }
        kernel[i] = sum / 50;
    }
    for (int i = 0; i <= m; ++i)
        kernel[i] = kernel[n - 1 - i];
    double centre = 0;
    for (int j = 0; j <= 50; ++j)
        centre += weight(-0.5 + 0.02 * j);
    kernel[m] = centre / 51;
    double total = 0;
    for (double k : kernel)
        total += k;
    for (double& k : kernel)
        k /= total;
    return kernel;
}

namespace {

// Output p of a line from the input pixels [first, last] with the kernel entries from
// kernel[first + m - p] on, divided by the sum of those entries. The pixel's bytes are
// summed side by side, each still in kernel order.
template <int Bytes>
void blur_renormalised_bytes(const double* kernel, int m, const BYTE* in, BYTE* out, int p,
                             int first, int last, int bytes)
{
    std::array<double, Bytes> sums{};
    double weights = 0;
    for (int j = first; j <= last; ++j) {
        const double w = kernel[j + m - p];
        const BYTE* pixel = in + std::size_t(j) * bytes;
        for (int b = 0; b < Bytes; ++b)
            sums[b] += w * pixel[b];
        weights += w;
    }
    for (int b = 0; b < Bytes; ++b)
        out[std::size_t(p) * bytes + b] = static_cast<BYTE>(round_half_away(sums[b] / weights));
}

void blur_renormalised(const double* kernel, int m, const BYTE* in, BYTE* out, int p, int first,
                       int last, int bytes)
{
    switch (bytes) {
    case 3:
        return blur_renormalised_bytes<3>(kernel, m, in, out, p, first, last, bytes);
    case 4:
        return blur_renormalised_bytes<4>(kernel, m, in, out, p, first, last, bytes);
    default:
        // One byte at a time, in place in the line.
        for (int b = 0; b < bytes; ++b)
            blur_renormalised_bytes<1>(kernel, m, in + b, out + b, p, first, last, bytes);
    }
}

// Outputs at one end of a line taken side by side; a fixed count keeps their sums in
// registers.
constexpr int kEndLanes = 16;

// One end of a line, m outputs side by side (see LineEnds): sums[p] takes
// table[j x kEndLanes + p] times input j, for j from 0 to 2m - 1, and is divided by
// weights[p]. Lanes from m on weigh 0 and are not written.
VELMORA_VECTOR_CLONES void blur_end(const double* table, const double* weights, int m,
                                    const BYTE* in, int bytes, BYTE* out)
{
    std::array<double, kEndLanes> sums{};
    for (int j = 0; j < 2 * m; ++j) {
        const double x = in[std::size_t(j) * bytes];
        const double* w = table + std::size_t(j) * kEndLanes;
        for (int p = 0; p < kEndLanes; ++p)
            sums[p] += w[p] * x;
    }
    for (int p = 0; p < m; ++p)
        out[std::size_t(p) * bytes] = static_cast<BYTE>(round_half_away(sums[p] / weights[p]));
}

// The m outputs at either end of a line at least as long as the kernel, where it reaches past
// the line: the renormalised sums of blur_renormalised, each in its order, taken for all m
// outputs of an end at once. A tap outside the line weighs 0 here, and adding its product of
// 0 leaves a sum as it was, so the bytes are the same.
class LineEnds {
public:
    LineEnds(const double* kernel, int n) : m_m(n / 2)
    {
        const int m = m_m;
        if (m > kEndLanes)
            return;
        m_start.assign(std::size_t(2 * m) * kEndLanes, 0.0);
        m_end.assign(std::size_t(2 * m) * kEndLanes, 0.0);
        m_startWeights.assign(m, 0.0);
        m_endWeights.assign(m, 0.0);
        for (int p = 0; p < m; ++p) {
            // Output p takes inputs 0 .. p + m; output len - m + p takes inputs len - 2m + j
            // for j from p to 2m - 1.
            for (int j = 0; j <= p + m; ++j) {
                m_start[std::size_t(j) * kEndLanes + p] = kernel[j + m - p];
                m_startWeights[p] += kernel[j + m - p];
            }
            for (int j = p; j < 2 * m; ++j) {
                m_end[std::size_t(j) * kEndLanes + p] = kernel[j - p];
                m_endWeights[p] += kernel[j - p];
            }
        }
    }

    // False when the kernel is too long for the lanes; blur_renormalised then does the ends.
    bool Fits() const { return m_m <= kEndLanes; }

    void Blur(const BYTE* in, BYTE* out, int len, int bytes) const
    {
        const int m = m_m;
        const std::size_t endIn = std::size_t(len - 2 * m) * bytes;
        const std::size_t endOut = std::size_t(len - m) * bytes;
        for (int b = 0; b < bytes; ++b) {
            blur_end(m_start.data(), m_startWeights.data(), m, in + b, bytes, out + b);
            blur_end(m_end.data(), m_endWeights.data(), m, in + endIn + b, bytes,
                     out + endOut + b);
        }
    }

private:
    int m_m;
    std::vector<double> m_start;
    std::vector<double> m_end;
    std::vector<double> m_startWeights;
    std::vector<double> m_endWeights;
};

// The line blur with its kernel already laid out as taps and line ends.
void blur_line(const SymmetricTaps& taps, const LineEnds& ends, const double* kernel,
               const BYTE* in, BYTE* out, int len, int bytes)
{
    const int n = taps.Length();
    const int m = n / 2;
    if (n > len) {
        for (int p = 0; p < len; ++p)
            blur_renormalised(kernel, m, in, out, p, std::max(p - m, 0),
                              std::min(p - m + n - 1, len - 1), bytes);
        return;
    }
    // The middle first: it reads the line from its start on, as the memory prefetch expects.
    taps.SumAlong(in, bytes, out + std::size_t(m) * bytes, std::size_t(len - 2 * m) * bytes);
    if (ends.Fits()) {
        ends.Blur(in, out, len, bytes);
    } else {
        for (int p = 0; p < m; ++p)
            blur_renormalised(kernel, m, in, out, p, 0, p + m, bytes);
        for (int p = len - m; p < len; ++p)
            blur_renormalised(kernel, m, in, out, p, p - m, len - 1, bytes);
    }
}

} // namespace

void GaussBlurLine(const double* kernel, int n, const BYTE* in, BYTE* out, int len, int bytes,
                   double*)
{
    blur_line(SymmetricTaps(kernel, n), LineEnds(kernel, n), kernel, in, out, len, bytes);
}

void BoxBlurLine(int boxWidth, int evenOffset, const BYTE* in, BYTE* out, int len, int bytes)
{
    // A line is a strip one pixel wide: `bytes` columns `len` rows long.
    std::vector<int> sums(std::size_t(std::max(bytes, 0)));
    const std::vector<BYTE> zeros(sums.size());
    box_columns(boxWidth, evenOffset, in, out, len, sums.size(), sums.data(), zeros.data());
}

namespace {

VELMORA_VECTOR_CLONES void merge_line_exactly(const BYTE* source, const BYTE* blurred, BYTE* out,
                                              std::size_t count, double amount, int threshold)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = merge_value(source[i], blurred[i], amount, threshold);
}

// Source bytes and their blurred values merged as unsharp_merge_value merges them: in whole
// numbers when amount x 2^16 as a scale gives its byte for every pair of bytes (checked here;
// true of most amounts), else in its own double arithmetic.
class Merge {
public:
    Merge(double amount, int threshold) : m_amount(amount), m_threshold(threshold)
    {
        if (!(std::fabs(amount) < 64))
            return;
        const int scale = int(std::lround(amount * 65536));
        m_scaled = GivesEveryByte(scale);
        m_scale = scale;
    }

    void Line(const BYTE* source, const BYTE* blurred, BYTE* out, std::size_t count) const
    {
        if (m_scaled)
            MergeScaledLine(source, blurred, out, count, m_scale, m_threshold);
        else
            merge_line_exactly(source, blurred, out, count, m_amount, m_threshold);
    }

private:
    bool GivesEveryByte(int scale) const
    {
        for (int s = 0; s < 256; ++s)
            for (int b = 0; b < 256; ++b)
                if (merge_scaled(s, b, scale, m_threshold) !=
                    merge_value(s, b, m_amount, m_threshold))
                    return false;
        return true;
    }

    double m_amount;
    int m_threshold;
    int m_scale = 0;
    bool m_scaled = false;
};

// Progress of a pass over `lines` lines that takes the work from `first` to `last` (0..1).
std::function<void(int)> pass_progress(CProgressCtrl* progress, double first, double last,
                                       int lines)
{
    if (!progress)
        return {};
    return [=](int done) {
        progress->SetPos(static_cast<int>((first + (last - first) * done / lines) * 100));
    };
}

// The exact kernel, a band of rows at a time. Each source row the band needs is blurred
// across once into a ring of the kernel's length in rows; each output row is then blurred
// down from the ring (the same sums as blurring its columns, taken across whole rows) and
// merged with its source row. No image-sized buffer is needed, and the target may be the
// source itself: a band reads each of its own rows before it writes it, and the rows its
// neighbours write are copied beforehand.
class KernelBands {
public:
    KernelBands(double radius, const Merge& merged)
        : m_kernel(MakeGaussKernel(radius)), m_taps(m_kernel.data(), int(m_kernel.size())),
          m_ends(m_kernel.data(), int(m_kernel.size())), m_merged(merged)
    {
    }

    // Everything a run over `rect` needs, taken before any pixel changes; with `inPlace`
    // (source and target one image) the rows either side of each band boundary are copied.
    // False when memory is short.
    bool Prepare(const ImageLineAccess& access, const RECT& rect, bool inPlace)
    {
        m_width = rect.right - rect.left;
        m_height = rect.bottom - rect.top;
        m_bytes = access.PixelBytes();
        // Each band blurs the kernel's reach of rows above and below it again; a few bands
        // per core keep that small and the cores evenly loaded. One core needs one band.
        const int workers = ParallelWorkerCount();
        const int pieces = workers > 1 ? 4 * workers : 1;
        m_bandRows = std::max(128, (m_height + pieces - 1) / pieces);
        m_bands = (m_height + m_bandRows - 1) / m_bandRows;
        const std::size_t rowBytes = RowBytes();
        const std::size_t n = m_kernel.size();
        if (!try_resize(m_slots, std::size_t(ParallelWorkerCount())))
            return false;
        for (Scratch& s : m_slots)
            if (!try_resize(s.ring, rowBytes * n) || !try_resize(s.line, rowBytes) ||
                !try_resize(s.blurred, rowBytes) || !try_resize(s.sums, rowBytes) ||
                !try_resize(s.rows, n))
                return false;
        m_inPlace = inPlace;
        if (!inPlace)
            return true;
        const int m = int(n) / 2;
        if (!try_resize(m_boundaries, std::size_t(m_bands) * 2 * m * rowBytes))
            return false;
        for (int b = 1; b < m_bands; ++b)
            for (int r = std::max(b * m_bandRows - m, 0);
                 r < std::min(b * m_bandRows + m, m_height); ++r)
                access.ReadRow(rect.left, rect.top + r, m_width, BoundaryRow(b, r));
        return true;
    }

    void Run(const ImageLineAccess& access, const RECT& rect, CProgressCtrl* progress)
    {
        std::function<void(int)> done;
        if (progress)
            done = [=, this](int finished) { progress->SetPos(finished * 100 / m_bands); };
        ParallelFor(
            m_bands, 1,
            [&](int begin, int end, int slot) {
                for (int b = begin; b < end; ++b)
                    Band(access, rect, b, slot);
            },
            done);
    }

private:
    struct Scratch {
        std::vector<BYTE> ring;
        std::vector<BYTE> line;
        std::vector<BYTE> blurred;
        std::vector<double> sums;
        std::vector<const BYTE*> rows;
    };

    std::size_t RowBytes() const { return std::size_t(m_width) * m_bytes; }

    // The copy of row r kept for boundary b, between bands b - 1 and b; it holds the
    // kernel's reach of rows either side.
    BYTE* BoundaryRow(int b, int r)
    {
        const int m = int(m_kernel.size()) / 2;
        return m_boundaries.data() +
               (std::size_t(b) * 2 * m + (r - b * m_bandRows + m)) * RowBytes();
    }

    void Band(const ImageLineAccess& access, const RECT& rect, int band, int slot)
    {
        Scratch& s = m_slots[slot];
        const int first = band * m_bandRows, last = std::min(first + m_bandRows, m_height);
        const int n = m_taps.Length(), m = n / 2;
        const std::size_t rowBytes = RowBytes();
        const auto ringRow = [&](int r) { return s.ring.data() + std::size_t(r % n) * rowBytes; };
        // The unchanged source row: a neighbour's from its copy, else as the image holds it,
        // or packed into the line buffer.
        const auto sourceRow = [&](int y) -> const BYTE* {
            if (m_inPlace && (y < first || y >= last))
                return BoundaryRow(y < first ? band : band + 1, y);
            if (const BYTE* row = access.SourceLine(rect.left, rect.top + y))
                return row;
            access.ReadRow(rect.left, rect.top + y, m_width, s.line.data());
            return s.line.data();
        };
        int next = std::max(first - m, 0);
        for (int y = first; y < last; ++y) {
            // Row y + m takes the slot of row y - m - 1, which no output row needs any more.
            for (; next <= std::min(y + m, m_height - 1); ++next)
                blur_line(m_taps, m_ends, m_kernel.data(), sourceRow(next), ringRow(next),
                          m_width, m_bytes);
            if (n <= m_height && y >= m && y < m_height - m) {
                for (int t = 0; t < n; ++t)
                    s.rows[t] = ringRow(y - m + t);
                m_taps.Sum(s.rows.data(), s.blurred.data(), rowBytes);
            } else {
                BlurNearEdge(s, y, ringRow);
            }
            BYTE* target = access.TargetLine(rect.left, rect.top + y);
            m_merged.Line(sourceRow(y), s.blurred.data(), target ? target : s.line.data(),
                          rowBytes);
            if (!target)
                access.WriteRow(rect.left, rect.top + y, m_width, s.line.data());
        }
    }

    // Row y within the kernel's reach of the top or bottom: the weights that fall inside,
    // renormalised, summed in the order the line blur sums them.
    template <class RingRow> void BlurNearEdge(Scratch& s, int y, const RingRow& ringRow) const
    {
        const int m = m_taps.Length() / 2;
        const int from = std::max(y - m, 0), to = std::min(y + m, m_height - 1);
        const std::size_t count = RowBytes();
        std::fill(s.sums.begin(), s.sums.begin() + count, 0.0);
        double weights = 0;
        for (int j = from; j <= to; ++j) {
            const double w = m_kernel[j + m - y];
            const BYTE* row = ringRow(j);
            for (std::size_t q = 0; q < count; ++q)
                s.sums[q] += w * row[q];
            weights += w;
        }
        for (std::size_t q = 0; q < count; ++q)
            s.blurred[q] = static_cast<BYTE>(round_half_away(s.sums[q] / weights));
    }

    std::vector<double> m_kernel;
    SymmetricTaps m_taps;
    LineEnds m_ends;
    const Merge& m_merged;
    int m_width = 0;
    int m_height = 0;
    int m_bytes = 0;
    int m_bandRows = 0;
    int m_bands = 0;
    bool m_inPlace = false;
    std::vector<Scratch> m_slots;
    std::vector<BYTE> m_boundaries;
};

// The pixels at `offset` of `rows` rows, one after another at `line` (gather), or back from
// there (scatter): a band of rows turned one line at a time.
template <int Bytes>
void gather_line(const BYTE* const* rowStarts, std::size_t offset, int rows, BYTE* line)
{
    for (int r = 0; r < rows; ++r)
        std::memcpy(line + r * Bytes, rowStarts[r] + offset, Bytes);
}

template <int Bytes>
void scatter_line(BYTE* const* rowStarts, std::size_t offset, int rows, const BYTE* line, bool)
{
    for (int r = 0; r < rows; ++r)
        std::memcpy(rowStarts[r] + offset, line + r * Bytes, Bytes);
}

// Three-byte pixels move four bytes at a time, all but the last row's: the fourth byte read
// lies in the band (the next pixel, or the next row's first), and the fourth byte written is
// the first of a pixel written after it (the next row's on the line; in the band, pixel
// x + 1 of the row, which the sweep has gathered already and spreads later). The last
// pixels of the rows are spread three bytes each, as the byte after them is the next row's
// first, spread already.
template <>
void gather_line<3>(const BYTE* const* rowStarts, std::size_t offset, int rows, BYTE* line)
{
    for (int r = 0; r + 1 < rows; ++r)
        std::memcpy(line + r * 3, rowStarts[r] + offset, 4);
    std::memcpy(line + (rows - 1) * 3, rowStarts[rows - 1] + offset, 3);
}

template <>
void scatter_line<3>(BYTE* const* rowStarts, std::size_t offset, int rows, const BYTE* line,
                     bool lastPixels)
{
    int r = 0;
    if (!lastPixels)
        for (; r + 1 < rows; ++r)
            std::memcpy(rowStarts[r] + offset, line + r * 3, 4);
    for (; r < rows; ++r)
        std::memcpy(rowStarts[r] + offset, line + r * 3, 3);
}

// The three boxes along the rows, a band of rows at a time: pixel x of every row of the band
// is gathered into line x, whose boxes ThreeBoxSweep takes as it takes a strip's columns, and
// each blurred line is spread into the target's rows. Rows the image holds as lines are read
// and written where they are; others go through a copy of the band.
class BoxRowBands {
public:
    static constexpr int kBandRows = 64;

    BoxRowBands(int box, int bytes) : m_box(box), m_bytes(bytes) {}

    // Buffers for `slots` threads and rows `width` pixels long; false when memory is short.
    bool Allocate(int slots, int width)
    {
        const std::size_t count = std::size_t(kBandRows) * m_bytes;
        if (!try_resize(m_slots, std::size_t(slots)))
            return false;
        for (Scratch& s : m_slots)
            if (!try_resize(s.rows, count * width) || !try_resize(s.blurred, count) ||
                !s.boxes.Allocate(m_box, count))
                return false;
        return true;
    }

    // Reads the rows through `across` and writes their blur to its target.
    void Run(const ImageLineAccess& across, const RECT& rect,
             const std::function<void(int)>& rowsDone)
    {
        const int height = rect.bottom - rect.top;
        const int bands = (height + kBandRows - 1) / kBandRows;
        std::function<void(int)> done;
        if (rowsDone)
            done = [&](int finished) { rowsDone(std::min(finished * kBandRows, height)); };
        ParallelFor(
            bands, 1,
            [&](int begin, int end, int slot) {
                for (int band = begin; band < end; ++band)
                    Band(across, rect, band, m_slots[slot]);
            },
            done);
    }

private:
    struct Scratch {
        ThreeBoxSweep boxes;
        std::vector<BYTE> rows;
        std::vector<BYTE> blurred;
    };

    void Band(const ImageLineAccess& across, const RECT& rect, int band, Scratch& s) const
    {
        switch (m_bytes) {
        case 1:
            return Band<1>(across, rect, band, s);
        case 2:
            return Band<2>(across, rect, band, s);
        case 3:
            return Band<3>(across, rect, band, s);
        default:
            return Band<4>(across, rect, band, s);
        }
    }

    template <int Bytes>
    void Band(const ImageLineAccess& across, const RECT& rect, int band, Scratch& s) const
    {
        const int y0 = rect.top + band * kBandRows;
        const int rows = std::min(kBandRows, int(rect.bottom) - y0);
        const int width = rect.right - rect.left;
        const std::size_t rowBytes = std::size_t(width) * Bytes;
        // The band is copied: gathering straight from the image's rows reads 64 of them at
        // once, which the processor's prefetch does not follow.
        BYTE* rowStarts[kBandRows];
        for (int r = 0; r < rows; ++r) {
            rowStarts[r] = s.rows.data() + r * rowBytes;
            across.ReadRow(rect.left, y0 + r, width, rowStarts[r]);
        }
        // A line is spread once the sweep has gathered it: the third box's output x comes
        // after the first box has taken pixel x in, so a band copy that is both read and
        // written loses nothing still to be read.
        s.boxes.Run(
            width, std::size_t(rows) * Bytes,
            [&](int x, BYTE* slot) {
                gather_line<Bytes>(rowStarts, std::size_t(x) * Bytes, rows, slot);
                return slot;
            },
            [&](int) { return s.blurred.data(); },
            [&](int x) {
                scatter_line<Bytes>(rowStarts, std::size_t(x) * Bytes, rows, s.blurred.data(),
                                    x + 1 == width);
            });
        for (int r = 0; r < rows; ++r)
            across.WriteRow(rect.left, y0 + r, width, rowStarts[r]);
    }

    int m_box;
    int m_bytes;
    std::vector<Scratch> m_slots;
};

// The three boxes down the columns, a strip of columns at a time: each box step adds, drops
// and divides a whole row of the strip in vectors instead of walking the columns one by one,
// and each row of the strip goes to the finish as soon as the last box has blurred it.
class BoxColumnStrips {
public:
    // Pixels across a strip: the sweep's rings of its rows stay in the second-level cache.
    static constexpr int kStripPixels = 256;

    BoxColumnStrips(int box, int bytes) : m_box(box), m_bytes(bytes) {}

    // Buffers for `slots` threads; false when memory is short.
    bool Allocate(int slots)
    {
        const std::size_t count = std::size_t(kStripPixels) * m_bytes;
        if (!try_resize(m_slots, std::size_t(slots)))
            return false;
        for (Scratch& s : m_slots)
            if (!s.boxes.Allocate(m_box, count) || !try_resize(s.blurred, count) ||
                !try_resize(s.in, count) || !try_resize(s.out, count))
                return false;
        return true;
    }

    // Blurs the columns read through `down`; each row's stretch of a strip then goes with its
    // blur through `finish(in, blurred, out, count, slot)`, `in` read and `out` written through
    // `final`. `down` and `final`'s target may be one image: the sweep reads the rows of
    // `down` where the image holds them, and row y is written only when the last box puts
    // it out, which each box's lag of half its width (at least 9 rows, the boxes being at
    // least 19 wide) puts after the first box has dropped row y for good.
    template <class Finish>
    void Run(const ImageLineAccess& down, const ImageLineAccess& final, const RECT& rect,
             Finish&& finish, const std::function<void(int)>& columnsDone)
    {
        const int width = rect.right - rect.left;
        const int strips = (width + kStripPixels - 1) / kStripPixels;
        std::function<void(int)> done;
        if (columnsDone)
            done = [&](int finished) { columnsDone(std::min(finished * kStripPixels, width)); };
        ParallelFor(
            strips, 1,
            [&](int begin, int end, int slot) {
                for (int strip = begin; strip < end; ++strip)
                    Strip(down, final, rect, strip, finish, slot);
            },
            done);
    }

private:
    static constexpr int kFetchAhead = 8;

    struct Scratch {
        ThreeBoxSweep boxes;
        std::vector<BYTE> blurred;
        std::vector<BYTE> in;
        std::vector<BYTE> out;
    };

    template <class Finish>
    void Strip(const ImageLineAccess& down, const ImageLineAccess& final, const RECT& rect,
               int strip, Finish& finish, int slot)
    {
        Scratch& s = m_slots[slot];
        const int x = rect.left + strip * kStripPixels;
        const int columns = std::min(kStripPixels, int(rect.right) - x);
        const std::size_t count = std::size_t(columns) * m_bytes;
        const int height = rect.bottom - rect.top;
        // The strip's rows lie far apart, where the processor does not fetch ahead by itself.
        s.boxes.Run(
            height, count,
            [&](int y, BYTE* line) -> const BYTE* {
                if (y + kFetchAhead < height)
                    down.FetchRow(x, rect.top + y + kFetchAhead, columns);
                if (const BYTE* row = down.SourceLine(x, rect.top + y))
                    return row;
                down.ReadRow(x, rect.top + y, columns, line);
                return line;
            },
            [&](int) { return s.blurred.data(); },
            [&](int y) {
                if (y + kFetchAhead < height) {
                    final.FetchRow(x, rect.top + y + kFetchAhead, columns);
                    final.FetchTargetRow(x, rect.top + y + kFetchAhead, columns);
                }
                // The finish writes its own buffer, so a source row of the target image is
                // read where it lies.
                const BYTE* in = final.SourceLine(x, rect.top + y);
                if (!in) {
                    final.ReadRow(x, rect.top + y, columns, s.in.data());
                    in = s.in.data();
                }
                finish(in, s.blurred.data(), s.out.data(), count, slot);
                final.WriteRow(x, rect.top + y, columns, s.out.data());
            });
    }

    int m_box;
    int m_bytes;
    std::vector<Scratch> m_slots;
};

// The boxes: rows blurred from the source into the destination, then the destination's
// columns; each stretch of a row of `final` goes through `finishRow(in, blurred, out, count,
// slot)` with its blur as soon as its strip of columns is blurred.
template <class FinishRow>
bool box_region(const ImageLineAccess& across, const ImageLineAccess& down,
                const ImageLineAccess& final, const RECT& rect, int box, FinishRow&& finishRow,
                CProgressCtrl* progress)
{
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const int bytes = across.PixelBytes();
    const int slots = ParallelWorkerCount();
    BoxRowBands rows(box, bytes);
    BoxColumnStrips columns(box, bytes);
    if (!rows.Allocate(slots, width) || !columns.Allocate(slots))
        return false;
    rows.Run(across, rect, pass_progress(progress, 0, 1 / 3.0, height));
    columns.Run(down, final, rect, finishRow, pass_progress(progress, 1 / 3.0, 1, width));
    return true;
}

} // namespace

bool UnsharpRegion(const CDibImage& source, CDibImage& destination, double radius, double amount,
                   int threshold, int left, int right, int top, int bottom, CProgressCtrl* progress)
{
    const int width = right - left;
    const int height = bottom - top;
    if (progress) {
        progress->SetRange(0, 100);
        progress->SetPos(0);
    }
    if (!unsharp_parameters_valid(radius, amount))
        return false;
    if (width <= radius || height <= radius)
        return true;
    const Merge merged(clamped_amount(amount), threshold);
    LockedBits sourceBits(source);
    LockedBits targetBits(destination);
    if (!sourceBits || !targetBits)
        return false;
    const RECT rect{left, top, right, bottom};
    const ImageLineAccess across(source, sourceBits, destination, targetBits);
    const int box = unsharp_box_width(radius);
    if (box == 0) {
        KernelBands bands(radius, merged);
        if (!bands.Prepare(across, rect, false))
            return false;
        bands.Run(across, rect, progress);
    } else if (!box_region(
                   across, ImageLineAccess(destination, targetBits, destination, targetBits),
                   across, rect, box,
                   [&merged](const BYTE* in, const BYTE* b, BYTE* out, std::size_t count, int) {
                       merged.Line(in, b, out, count);
                   },
                   progress)) {
        return false;
    }
    if (progress)
        progress->SetPos(100);
    return true;
}

namespace {

// The exact kernel's unsharp mask done on the image itself, after the undo step.
BOOL unsharp_in_place(CImageDoc* doc, CDibImage& image, double radius, double amount, int threshold,
                      int undoNameId, CProgressCtrl* progress)
{
    int left, top, right, bottom;
    image.GetSelectionBounds(doc, &left, &top, &right, &bottom);
    if (progress) {
        progress->SetRange(0, 100);
        progress->SetPos(0);
    }
    const RECT rect{left, top, right, bottom};
    const Merge merged(clamped_amount(amount), threshold);
    KernelBands bands(radius, merged);
    {
        LockedBits bits(image);
        if (!bits)
            return FALSE;
        const ImageLineAccess access(image, bits, image, bits);
        const bool changes = right - left > radius && bottom - top > radius;
        if (changes && !bands.Prepare(access, rect, true))
            return FALSE;
        if (undoNameId != 0 && image.GetDocument() && !image.SaveUndo(undoNameId, TRUE, RECT{}))
            return FALSE;
        if (changes)
            bands.Run(access, rect, progress);
    }
    if (progress)
        progress->SetPos(100);
    image.InvalidateRect(left, top, right - left, bottom - top);
    return TRUE;
}

} // namespace

BOOL UnsharpMask(CImageDoc* doc, CDibImage* image, double radius, double amount, int threshold,
                 int undoNameId, CProgressCtrl* progress)
{
    if (!image || !image->GetHandle() || image->GetBytesPerPixel() < 1 ||
        !unsharp_parameters_valid(radius, amount))
        return FALSE;
    if (unsharp_box_width(radius) == 0)
        return unsharp_in_place(doc, *image, radius, amount, threshold, undoNameId, progress);
    auto copy = make_work_copy(*image);
    if (!copy)
        return FALSE;
    int left, top, right, bottom;
    image->GetSelectionBounds(doc, &left, &top, &right, &bottom);
    if (!UnsharpRegion(*image, *copy, radius, amount, threshold, left, right, top, bottom,
                       progress))
        return FALSE;
    if (undoNameId != 0 && image->GetDocument() && !image->SaveUndo(undoNameId, TRUE, RECT{}))
        return FALSE;
    image->TakeFrom(copy.get());
    image->InvalidateRect(left, top, right - left, bottom - top);
    return TRUE;
}

namespace {

// An image of the same size, depth and alpha as `image`, its pixels not set; null when memory
// is short.
std::unique_ptr<CDibImage> unset_image_like(const CDibImage& image)
{
    auto blank = std::make_unique<CDibImage>();
    if (!blank->CreateDIB(image.GetWidth(), image.GetHeight(), WORD(image.GetBitCount()), nullptr,
                          CDibImage::NewPixels::Unset) ||
        (image.HasAlpha() && !blank->CreateAlphaUnset()))
        return nullptr;
    return blank;
}

} // namespace

bool UnsharpMaskRows(CImageDoc* doc, CDibImage& image, double radius, double amount,
                     int threshold, const UnsharpRowFinish& finish, CProgressCtrl* progress)
{
    if (!image.GetHandle() || image.GetBytesPerPixel() < 1 ||
        !unsharp_parameters_valid(radius, amount))
        return false;
    if (progress) {
        progress->SetRange(0, 100);
        progress->SetPos(0);
    }
    int left, top, right, bottom;
    image.GetSelectionBounds(doc, &left, &top, &right, &bottom);
    const RECT rect{left, top, right, bottom};
    const int box = unsharp_box_width(radius);
    if (right - left > radius && bottom - top > radius) {
        // The boxes leave their blur in a scratch image, the exact kernel its sharpened rows.
        const std::unique_ptr<CDibImage> scratch =
            box ? unset_image_like(image) : make_work_copy(image);
        if (!scratch)
            return false;
        if (!box && !UnsharpRegion(image, *scratch, radius, amount, threshold, left, right, top,
                                   bottom, nullptr))
            return false;
        LockedBits imageBits(image);
        LockedBits scratchBits(*scratch);
        if (!imageBits || !scratchBits)
            return false;
        const ImageLineAccess toScratch(image, imageBits, *scratch, scratchBits);
        const ImageLineAccess inScratch(*scratch, scratchBits, *scratch, scratchBits);
        const ImageLineAccess inImage(image, imageBits, image, imageBits);
        const std::size_t lineBytes = std::size_t(right - left) * toScratch.PixelBytes();
        std::vector<std::vector<BYTE>> sharpened{std::size_t(ParallelWorkerCount())};
        for (std::vector<BYTE>& line : sharpened)
            if (!try_resize(line, lineBytes))
                return false;
        if (box) {
            const Merge merged(clamped_amount(amount), threshold);
            if (!box_region(toScratch, inScratch, inImage, rect, box,
                            [&](const BYTE* in, const BYTE* b, BYTE* out, std::size_t count,
                                int slot) {
                                merged.Line(in, b, sharpened[slot].data(), count);
                                finish(in, sharpened[slot].data(), out, count);
                            },
                            progress))
                return false;
        } else {
            LinePasses passes;
            if (!passes.Allocate(toScratch.PixelBytes(), right - left))
                return false;
            passes.Rows(inImage, rect, [&](BYTE* in, BYTE* out, int r, int slot) {
                inScratch.ReadRow(left, top + r, right - left, sharpened[slot].data());
                finish(in, sharpened[slot].data(), out, lineBytes);
            });
        }
    }
    if (progress)
        progress->SetPos(100);
    image.InvalidateRect(left, top, right - left, bottom - top);
    return true;
}
