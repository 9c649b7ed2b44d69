// The run-length Gaussian: an integer curve convolved with each channel of a line, by runs of
// equal values when most of the line repeats, else tap by tap.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "image/ops/gaussian_blur.h"
#include "image/ops/gaussian_blur_frame.h"
#include "image/ops/gaussian_blur_vectors.h"
#include "image/ops/image_lines.h"
#include "image/ops/op_frame.h"
#include "platform/parallel_for.h"
#include "platform/progress.h"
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
        // In a double, which holds every square the largest radius gives exactly.
        const double negSquare = -(double(i) * i);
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

VELMORA_VECTOR_CLONES void rle_convolve_full(const RleKernel& kernel, const int* values, int n,
                                             BYTE* dst, int bytes, int* sums)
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

namespace {

// Curves wider than this keep the line filter, whose runs skip along flat lines.
constexpr int kWidestBandHalf = 48;
// Bytes of the widest pixel of a line: four colour bytes and alpha.
constexpr int kMostPixelBytes = 5;
// The vertical pass follows, per chunk of this many bytes of a row, the last row where the
// chunk changed; a chunk that stayed the same over a whole window repeats the row above.
constexpr std::size_t kColumnChunk = 64;
// Rows after one that changed in every chunk before the chunks are tested again.
constexpr int kBusyRows = 8;
// The horizontal pass fills a block of this many pixels with the pixel before it when every
// pixel the block reads is the same.
constexpr std::size_t kRowBlock = 32;

// Whether n bytes at a and b are the same. The lines of a photo mostly differ in their first
// eight bytes already, which are tested without a call.
inline bool same_bytes(const BYTE* a, const BYTE* b, std::size_t n)
{
    std::uint64_t first = 0, second = 0;
    if (n >= sizeof first) {
        std::memcpy(&first, a, sizeof first);
        std::memcpy(&second, b, sizeof second);
    }
    return first == second && std::memcmp(a, b, n) == 0;
}

// Both passes in one sweep down bands of rows. A row of the vertical pass needs the
// original rows within the vertical half of it, which a ring keeps; the row it gives is
// blurred along at once and written back. Each band leaves the rows that a neighbouring band
// reads unwritten until every band is done.
class RunLengthBands {
public:
    RunLengthBands(const ImageLineAccess& access, const RECT& rect, const RleTaps* vertical,
                   const RleTaps* horizontal)
        : m_access(access), m_rect(rect), m_width(rect.right - rect.left),
          m_height(rect.bottom - rect.top), m_bytes(access.PixelBytes()),
          m_rowBytes(std::size_t(m_width) * m_bytes), m_vertical(vertical),
          m_horizontal(horizontal), m_verticalHalf(vertical ? vertical->half : 0),
          m_horizontalHalf(horizontal ? horizontal->half : 0), m_ringRows(2 * m_verticalHalf + 1)
    {
    }

    bool Allocate(bool alpha, int bands)
    {
        m_alpha = alpha;
        m_bands = std::max(1, std::min(bands, m_height));
        const std::size_t padded = std::size_t(m_width + 2 * m_horizontalHalf) * m_bytes;
        if (!try_resize(m_slots, std::size_t(ParallelWorkerCount())))
            return false;
        for (Slot& slot : m_slots) {
            if (!blur_allocate(slot.ring, m_vertical ? m_ringRows * m_rowBytes : 0) ||
                !blur_allocate(slot.padded, padded) || !blur_allocate(slot.out, m_rowBytes) ||
                !try_resize(slot.lines,
                            std::size_t(2 * std::max(m_verticalHalf, m_horizontalHalf) + 1)) ||
                !try_resize(slot.shifted, slot.lines.size()) ||
                !try_resize(slot.changed, (m_rowBytes + kColumnChunk - 1) / kColumnChunk))
                return false;
            if (m_vertical && m_alpha && !blur_allocate(slot.column, m_rowBytes))
                return false;
            if (HorizontalLastTap() && !blur_allocate(slot.full, m_rowBytes))
                return false;
            if (VerticalLastTap() &&
                (!try_resize(slot.same, m_rowBytes) || !try_resize(slot.recent, m_rowBytes) ||
                 !blur_allocate(slot.pair, 2 * m_rowBytes)))
                return false;
        }
        if (VerticalLastTap() && !blur_allocate(m_fullColumns, m_rowBytes))
            return false;
        const std::size_t held = m_bands > 1 ? 2 * std::size_t(m_verticalHalf) : 0;
        return blur_allocate(m_held, held * m_rowBytes * m_bands);
    }

    void Run(const std::function<void(int)>& rowsDone)
    {
        if (VerticalLastTap())
            ChooseColumnForms();
        ParallelFor(
            m_bands, 1,
            [&](int begin, int end, int slot) {
                for (int band = begin; band < end; ++band)
                    Band(band, m_slots[slot]);
            },
            rowsDone ? [&](int bands) { rowsDone(BandTop(bands)); } : std::function<void(int)>());
        for (int band = 0; band < m_bands; ++band)
            for (int y = BandTop(band); y < BandTop(band + 1); ++y)
                if (BYTE* held = Held(band, y))
                    m_access.WriteRow(m_rect.left, m_rect.top + y, m_width, held);
    }

private:
    struct Slot {
        std::unique_ptr<BYTE[]> ring;
        std::unique_ptr<BYTE[]> padded;
        std::unique_ptr<BYTE[]> out;
        std::unique_ptr<BYTE[]> full;
        std::vector<const BYTE*> lines;
        std::vector<const BYTE*> shifted; // `lines` moved to the start of a span
        std::vector<int> changed; // per column chunk: the last row that differs from the one above
        std::unique_ptr<BYTE[]> column; // the vertical pass's last row, apart from `padded`,
                                        // which the alpha work changes
        std::vector<std::uint32_t> same;
        std::vector<std::uint8_t> recent; // repeats of the last rows, up to 255, not yet in same
        std::unique_ptr<BYTE[]> pair;
        int fullChannels = -1; // the channel mask `full` holds
        int lastChange = 0;    // the last row that differs anywhere from the one above
        int lastBusy = 0;      // the last row that differs in every chunk
        int testFrom = 0;      // the first row whose chunks are tested again after a busy one
        int rowTestFrom = 0;   // the same for the blocks of the horizontal pass
    };

    // Whether a pass's curve has a last tap that the runs formula leaves out.
    bool VerticalLastTap() const { return m_vertical && m_vertical->curve[m_verticalHalf] != 0; }
    bool HorizontalLastTap() const
    {
        return m_horizontal && m_horizontal->curve[m_horizontalHalf] != 0;
    }

    int BandTop(int band) const { return int(std::int64_t(m_height) * band / m_bands); }

    // Where a band keeps a row another band reads, or null for a row it writes at once.
    BYTE* Held(int band, int y) const
    {
        if (m_bands == 1 || m_verticalHalf == 0)
            return nullptr;
        const int top = BandTop(band), bottom = BandTop(band + 1);
        std::size_t index;
        if (band > 0 && y < top + m_verticalHalf)
            index = y - top;
        else if (band < m_bands - 1 && y >= bottom - m_verticalHalf)
            index = m_verticalHalf + (y - (bottom - m_verticalHalf));
        else
            return nullptr;
        return m_held.get() + (std::size_t(band) * 2 * m_verticalHalf + index) * m_rowBytes;
    }

    void Original(int y, BYTE* line) const
    {
        m_access.ReadRow(m_rect.left, m_rect.top + y, m_width, line);
        if (m_alpha)
            blur_premultiply_alpha(line, m_width, m_bytes);
    }

    // Row y as Original gives it: the image's own row where the image holds it as a line,
    // else a copy in `line`.
    const BYTE* OriginalRow(int y, BYTE* line) const
    {
        if (!m_alpha)
            if (const BYTE* row = m_access.SourceLine(m_rect.left, m_rect.top + y))
                return row;
        Original(y, line);
        return line;
    }

    // Row y of the image for a convolution to ask for ahead (null past the end, or where the
    // image does not hold it as a line). Asked for two steps before its copy into the ring,
    // it comes from memory while the arithmetic runs instead of holding up the copy.
    const BYTE* AheadOf(int y) const
    {
        return y < m_height ? m_access.SourceLine(m_rect.left, m_rect.top + y) : nullptr;
    }

    // The line filter takes the runs formula for a line of which more than three quarters
    // repeat their neighbour (the end pixel repeating its border), else the full one.
    bool TakesFullForm(std::uint32_t same, int length) const
    {
        return !(int(same) > 3 * length / 4);
    }

    // Counts the repeats down every column, on the original rows, before anything is written.
    void ChooseColumnForms()
    {
        for (Slot& slot : m_slots) {
            std::fill(slot.same.begin(), slot.same.end(), 0);
            std::fill(slot.recent.begin(), slot.recent.end(), 0);
        }
        ParallelFor(m_bands, 1, [&](int begin, int end, int index) {
            Slot& slot = m_slots[index];
            for (int band = begin; band < end; ++band) {
                const int top = BandTop(band);
                const int bottom = std::min(BandTop(band + 1), m_height - 1);
                if (top >= bottom)
                    continue;
                BYTE* rows[2] = {slot.pair.get(), slot.pair.get() + m_rowBytes};
                const BYTE* above = OriginalRow(top, rows[0]);
                for (int y = top; y < bottom; ++y) {
                    const BYTE* below = OriginalRow(y + 1, rows[(y - top + 1) & 1]);
                    count_equal(above, below, m_rowBytes, slot.recent.data());
                    if ((y - top) % 255 == 254 || y + 1 == bottom)
                        add_counts(slot.recent.data(), m_rowBytes, slot.same.data());
                    above = below;
                }
            }
        });
        for (std::size_t lane = 0; lane < m_rowBytes; ++lane) {
            std::uint32_t same = 1;
            for (const Slot& slot : m_slots)
                same += slot.same[lane];
            m_fullColumns[lane] = TakesFullForm(same, m_height) ? 0xFF : 0;
        }
    }

    // Byte counters, so that the comparisons of a row fill whole vectors.
    VELMORA_VECTOR_CLONES static void count_equal(const BYTE* a, const BYTE* b, std::size_t n,
                                                  std::uint8_t* same)
    {
        for (std::size_t i = 0; i < n; ++i)
            same[i] += a[i] == b[i];
    }

    // Moves the byte counters into the totals.
    VELMORA_VECTOR_CLONES static void add_counts(std::uint8_t* recent, std::size_t n,
                                                 std::uint32_t* same)
    {
        for (std::size_t i = 0; i < n; ++i) {
            same[i] += recent[i];
            recent[i] = 0;
        }
    }

    // Adds to same[k] the pixels of the row whose channel k equals the next pixel's. The row
    // goes 64 pixels at a time, each byte of such a block counted in its own lane (which
    // keeps to one channel), so the comparisons run as vectors.
    VELMORA_VECTOR_CLONES static void count_row_repeats(const BYTE* line, int width, int bytes,
                                                        std::uint32_t* same)
    {
        constexpr int kPixels = 64;
        std::uint32_t lanes[kPixels * kMostPixelBytes] = {};
        const std::size_t block = std::size_t(kPixels) * bytes;
        const std::size_t compared = std::size_t(width - 1) * bytes;
        std::size_t i = 0;
        for (; i + block <= compared; i += block)
            for (std::size_t l = 0; l < block; ++l)
                lanes[l] += line[i + l] == line[i + l + bytes];
        for (std::size_t l = 0; l < block; ++l)
            same[l % bytes] += lanes[l];
        for (; i < compared; ++i)
            same[i % bytes] += line[i] == line[i + bytes];
    }

    // The last-tap mask of a row for the horizontal pass, or null when no channel takes it.
    const BYTE* RowForms(const BYTE* line, Slot& slot) const
    {
        std::uint32_t same[kMostPixelBytes];
        std::fill_n(same, m_bytes, 1);
        count_row_repeats(line, m_width, m_bytes, same);
        int channels = 0;
        for (int k = 0; k < m_bytes; ++k)
            if (TakesFullForm(same[k], m_width))
                channels |= 1 << k;
        if (!channels)
            return nullptr;
        if (slot.fullChannels != channels) {
            for (std::size_t j = 0; j < m_rowBytes; ++j)
                slot.full[j] = channels >> (j % m_bytes) & 1 ? 0xFF : 0;
            slot.fullChannels = channels;
        }
        return slot.full.get();
    }

    // Marks the column chunks in which row y differs from the row above it. Without a row
    // above, and for a few rows after one that differed in every chunk (as most rows of a
    // photo do), every chunk is marked without a test: marked, a chunk is only convolved.
    void NoteChanges(Slot& slot, int y, const BYTE* above, const BYTE* row) const
    {
        if (!above || y < slot.testFrom) {
            std::fill(slot.changed.begin(), slot.changed.end(), y);
            slot.lastChange = slot.lastBusy = y;
            return;
        }
        bool quiet = false;
        int last = slot.lastChange;
        for (std::size_t c = 0, at = 0; at < m_rowBytes; ++c, at += kColumnChunk) {
            if (same_bytes(above + at, row + at, std::min(kColumnChunk, m_rowBytes - at))) {
                quiet = true;
            } else {
                slot.changed[c] = y;
                last = y;
            }
        }
        slot.lastChange = last;
        if (!quiet) {
            slot.lastBusy = y;
            slot.testFrom = y + kBusyRows;
        }
    }

    // The convolution of bytes [begin, end) of the lines in slot.lines.
    static void ConvolveSpan(const RleTaps& taps, Slot& slot, const BYTE* full, BYTE* out,
                             std::size_t begin, std::size_t end, const BYTE* ahead)
    {
        if (begin >= end)
            return;
        for (int i = 0; i <= 2 * taps.half; ++i)
            slot.shifted[i] = slot.lines[i] + begin;
        rle_convolve_taps(taps, slot.shifted.data(), full ? full + begin : nullptr, out + begin,
                          int(end - begin), ahead ? ahead + begin : nullptr);
    }

    // The vertical pass's row y into `out`, which holds row y - 1 when `follows`: a chunk
    // whose rows did not change from y - 1 - half to y + half (within the image) keeps it.
    void VerticalRow(int y, bool follows, Slot& slot, BYTE* out, const BYTE* ahead) const
    {
        const int settled = std::max(0, y - 1 - m_verticalHalf);
        const BYTE* full = VerticalLastTap() ? m_fullColumns.get() : nullptr;
        std::size_t start = 0;
        // A chunk stays the same over the rows only if no row changed every chunk.
        if (follows && slot.lastBusy <= settled)
            for (std::size_t c = 0, at = 0; at < m_rowBytes; ++c, at += kColumnChunk)
                if (slot.changed[c] <= settled) {
                    ConvolveSpan(*m_vertical, slot, full, out, start, at, ahead);
                    start = std::min(at + kColumnChunk, m_rowBytes);
                }
        ConvolveSpan(*m_vertical, slot, full, out, start, m_rowBytes, ahead);
    }

    // The horizontal pass over the padded row y (slot.lines point into it) into `out`. Output
    // pixel p reads padded pixels p .. p + 2 half: a block whose pixels read one pixel value,
    // as pixel p0 - 1 does too, repeats output pixel p0 - 1. For a few rows after one without
    // such a block the blocks are not tested.
    void HorizontalRow(int y, const BYTE* padded, Slot& slot, const BYTE* full, BYTE* out) const
    {
        const std::size_t pixel = std::size_t(m_bytes);
        const std::size_t block = kRowBlock * pixel;
        const std::size_t reach = 2 * std::size_t(m_horizontalHalf) * pixel;
        const bool tested = y >= slot.rowTestFrom;
        std::size_t start = 0;
        for (std::size_t at = pixel; tested && at + block <= m_rowBytes; at += block) {
            if (!same_bytes(padded + at - pixel, padded + at, block + reach))
                continue;
            ConvolveSpan(*m_horizontal, slot, full, out, start, at, nullptr);
            std::memcpy(out + at, out + at - pixel, pixel);
            for (std::size_t filled = pixel; filled < block; filled *= 2)
                std::memcpy(out + at + filled, out + at, std::min(filled, block - filled));
            start = at + block;
        }
        if (tested && start == 0)
            slot.rowTestFrom = y + kBusyRows;
        ConvolveSpan(*m_horizontal, slot, full, out, start, m_rowBytes, nullptr);
    }

    void Band(int band, Slot& slot) const
    {
        const int top = BandTop(band), bottom = BandTop(band + 1);
        const int hv = m_verticalHalf;
        BYTE* const middle = slot.padded.get() + std::size_t(m_horizontalHalf) * m_bytes;
        BYTE* ring = slot.ring.get();
        const auto ringRow = [&](int y) { return ring + std::size_t(y % m_ringRows) * m_rowBytes; };
        const int first = std::max(0, top - hv);
        int next = first;
        const BYTE* above = nullptr; // the band's last row given, where it still is
        for (int y = top; y < bottom; ++y) {
            // The last pass writes straight into the row where the image holds it as a line.
            BYTE* const held = Held(band, y);
            BYTE* const target = held ? held : m_access.TargetLine(m_rect.left, m_rect.top + y);
            const BYTE* result = middle;
            if (m_vertical) {
                for (const int need = std::min(m_height - 1, y + hv); next <= need; ++next) {
                    Original(next, ringRow(next));
                    NoteChanges(slot, next, next == first ? nullptr : ringRow(next - 1),
                                ringRow(next));
                }
                // Every row this one reads is the one the row above read: so is the result.
                if (above && slot.lastChange <= std::max(0, y - 1 - hv)) {
                    result = above;
                } else {
                    for (int i = 0; i <= 2 * hv; ++i)
                        slot.lines[i] = ringRow(std::clamp(y - hv + i, 0, m_height - 1));
                    // Without alpha nothing writes over the row before, which steady chunks
                    // keep.
                    BYTE* const column = m_alpha ? slot.column.get() : middle;
                    VerticalRow(y, y > top, slot, column, AheadOf(next + 1));
                    if (m_alpha) {
                        std::memcpy(middle, column, m_rowBytes);
                        blur_unpremultiply_alpha(middle, m_width, m_bytes);
                        if (m_horizontal)
                            blur_premultiply_alpha(middle, m_width, m_bytes);
                    }
                    if (m_horizontal)
                        result = HorizontalPass(y, slot, target ? target : slot.out.get());
                }
            } else {
                Original(y, middle);
                if (m_horizontal)
                    result = HorizontalPass(y, slot, target ? target : slot.out.get());
            }
            above = result;
            if (result == target)
                continue;
            if (held)
                std::memcpy(held, result, m_rowBytes);
            else
                m_access.WriteRow(m_rect.left, m_rect.top + y, m_width, result);
        }
    }

    // The horizontal pass over row y, in the middle of slot.padded, into `out`.
    BYTE* HorizontalPass(int y, Slot& slot, BYTE* out) const
    {
        const int hh = m_horizontalHalf;
        BYTE* const padded = slot.padded.get();
        BYTE* const middle = padded + std::size_t(hh) * m_bytes;
        for (int p = 0; p < hh; ++p) {
            std::memcpy(padded + std::size_t(p) * m_bytes, middle, m_bytes);
            std::memcpy(middle + m_rowBytes + std::size_t(p) * m_bytes,
                        middle + m_rowBytes - m_bytes, m_bytes);
        }
        for (int i = 0; i <= 2 * hh; ++i)
            slot.lines[i] = padded + std::size_t(i) * m_bytes;
        HorizontalRow(y, padded, slot, HorizontalLastTap() ? RowForms(middle, slot) : nullptr,
                      out);
        if (m_alpha)
            blur_unpremultiply_alpha(out, m_width, m_bytes);
        return out;
    }

    const ImageLineAccess& m_access;
    RECT m_rect;
    int m_width;
    int m_height;
    int m_bytes;
    std::size_t m_rowBytes;
    const RleTaps* m_vertical;
    const RleTaps* m_horizontal;
    int m_verticalHalf;
    int m_horizontalHalf;
    int m_ringRows;
    bool m_alpha = false;
    int m_bands = 1;
    std::vector<Slot> m_slots;
    std::unique_ptr<BYTE[]> m_fullColumns;
    std::unique_ptr<BYTE[]> m_held;
};

// False when the curve is too wide for the bands (the line filter then runs).
bool band_taps(double radius, RleTaps* taps)
{
    RleKernel kernel;
    return rle_make_kernel(blur_sigma(std::fabs(radius) + 1), &kernel) &&
           kernel.half <= kWidestBandHalf && rle_prepare_taps(kernel, taps);
}

} // namespace

BOOL gaussian_blur_rle(CDibImage* image, CProgressCtrl* progress, double horizontalRadius,
                       double verticalRadius, int x, int y, int width, int height)
{
    const RECT rect{x, y, x + width, y + height};
    const bool vertical = verticalRadius > 0;
    const bool horizontal = horizontalRadius > 0;
    RleTaps verticalTaps, horizontalTaps;
    if (width <= 0 || height <= 0 || (vertical && !band_taps(verticalRadius, &verticalTaps)) ||
        (horizontal && !band_taps(horizontalRadius, &horizontalTaps)))
        return blur_rect_separably(image, progress, horizontalRadius, verticalRadius, rect,
                                   [] { return std::make_unique<RleLineFilter>(); });
    const int workers = ParallelWorkerCount();
    LockedBits bits(*image);
    if (!bits)
        return FALSE;
    const ImageLineAccess access(*image, bits, *image, bits);
    RunLengthBands bands(access, rect, vertical ? &verticalTaps : nullptr,
                         horizontal ? &horizontalTaps : nullptr);
    if (!bands.Allocate(image->HasAlpha(), workers == 1 ? 1 : 2 * workers))
        return FALSE;
    const double area = double(width) * height;
    BlurProgress report(progress, (horizontal ? area * horizontalRadius : 0) +
                                      (vertical ? area * verticalRadius : 0));
    const double rowWork = (vertical ? width * (std::fabs(verticalRadius) + 1) : 0) +
                           (horizontal ? width * (std::fabs(horizontalRadius) + 1) : 0);
    bands.Run(report.Pass(rowWork));
    return TRUE;
}
