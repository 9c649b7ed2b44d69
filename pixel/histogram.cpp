#include "pixel/histogram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "pixel/pixel_region.h"

namespace {

// The first index from `i` on whose byte is not `value`, or `width`; eight bytes a step
// through the long stretches of a selection mask.
int end_of_stretch(const BYTE* bytes, int i, int width, BYTE value)
{
    const std::uint64_t all = 0x0101010101010101ull * value;
    for (std::uint64_t word; i + 8 <= width; i += 8) {
        std::memcpy(&word, bytes + i, 8);
        if (word != all)
            break;
    }
    while (i < width && bytes[i] == value)
        ++i;
    return i;
}

// Adds one row of pixels to the bins, each weighted by `mask` (one byte per pixel).
void count_weighted_row(Histogram& hist, const BYTE* colour, const BYTE* alpha, int bytes,
                        const BYTE* mask, int width)
{
    auto& b = hist.bins;
    for (int i = 0; i < width; ++i, colour += bytes) {
        const double weight = mask[i] / 255.0;
        switch (bytes) {
        case 1:
            b[0][colour[0]] += weight;
            break;
        case 2:
            b[0][colour[0]] += weight;
            b[1][colour[1]] += weight;
            break;
        case 3: {
            const BYTE blue = colour[0], green = colour[1], red = colour[2];
            b[0][std::max({red, green, blue})] += weight;
            b[1][red] += weight;
            b[2][green] += weight;
            b[3][blue] += weight;
            if (alpha)
                b[4][alpha[i]] += weight;
            break;
        }
        default:
            return;
        }
    }
}

// Pixels counted without weights, in whole-number counters: neighbouring pixels take the
// sets of counters in turn, so that a run of equal pixels does not wait on one counter. A
// bin's count is a whole number, which its double holds exactly, as adding 1.0 a pixel at a
// time gives.
class PixelCounts {
public:
    // With `colourOnly` three-byte pixels count red, green and blue alone.
    explicit PixelCounts(Histogram& hist, bool colourOnly = false)
        : m_hist(hist), m_sets(kSets), m_colourOnly(colourOnly)
    {
    }

    // Counts the row's pixels as count_weighted_row weighs them.
    void add_row(const BYTE* colour, const BYTE* alpha, int bytes, int width)
    {
        if (m_pixels + width > std::numeric_limits<std::uint32_t>::max())
            move_to_bins();
        m_pixels += width;
        switch (bytes) {
        case 1:
            return add_pixels<1, false>(colour, nullptr, width);
        case 2:
            return add_pixels<2, false>(colour, nullptr, width);
        case 3:
            if (m_colourOnly)
                return add_pixels<3, false, false>(colour, nullptr, width);
            return alpha ? add_pixels_with_alpha(colour, alpha, width)
                         : add_pixels<3, false>(colour, nullptr, width);
        default:
            return;
        }
    }

    // Counts the row's pixels whose mask byte is 255, for a mask of 0 and 255 only.
    void add_selected(const BYTE* colour, const BYTE* alpha, int bytes, const BYTE* mask, int width)
    {
        for (int i = 0; i < width;) {
            const int end = end_of_stretch(mask, i, width, 255);
            if (end > i)
                add_row(colour + i * bytes, alpha ? alpha + i : nullptr, bytes, end - i);
            for (i = end_of_stretch(mask, end, width, 0); i < width && mask[i] != 255;)
                ++i;
        }
    }

    // Adds the counts to the bins and starts again from zero.
    void move_to_bins()
    {
        const std::size_t channels = std::min(m_hist.bins.size(), std::size_t(kChannels));
        for (std::size_t c = 0; c < channels; ++c)
            for (int bin = 0; bin < 256; ++bin) {
                std::uint64_t count = 0;
                for (Counters& set : m_sets) {
                    count += set[c][bin];
                    set[c][bin] = 0;
                }
                m_hist.bins[c][bin] += double(count);
            }
        m_pixels = 0;
    }

private:
    static constexpr int kSets = 4;
    static constexpr int kChannels = 5;
    using Counters = std::array<std::array<std::uint32_t, 256>, kChannels>;

    template <int Bytes, bool Alpha, bool Value = true>
    static void add_pixel(Counters& c, const BYTE* colour, const BYTE* alpha)
    {
        if constexpr (Bytes == 3) {
            if constexpr (Value)
                ++c[0][std::max({colour[0], colour[1], colour[2]})];
            ++c[1][colour[2]];
            ++c[2][colour[1]];
            ++c[3][colour[0]];
            if constexpr (Alpha)
                ++c[4][*alpha];
        } else {
            for (int k = 0; k < Bytes; ++k)
                ++c[k][colour[k]];
        }
    }

    template <int Bytes, bool Alpha, bool Value = true>
    void add_pixels(const BYTE* colour, const BYTE* alpha, int width)
    {
        // Neighbouring pixels go to different sets; the last few to the first set.
        const int whole = width - width % kSets;
        for (int i = 0; i < whole; i += kSets)
            for (int s = 0; s < kSets; ++s)
                add_pixel<Bytes, Alpha, Value>(m_sets[s], colour + (i + s) * Bytes,
                                               Alpha ? alpha + i + s : nullptr);
        for (int s = 0; s < width - whole; ++s)
            add_pixel<Bytes, Alpha, Value>(m_sets[0], colour + (whole + s) * Bytes,
                                           Alpha ? alpha + whole + s : nullptr);
    }

    // Blocks of opaque pixels count their alpha at once.
    void add_pixels_with_alpha(const BYTE* colour, const BYTE* alpha, int width)
    {
        constexpr int kBlock = 64;
        int i = 0;
        for (; i + kBlock <= width; i += kBlock) {
            BYTE all = 255;
            for (int k = 0; k < kBlock; ++k)
                all &= alpha[i + k];
            if (all == 255) {
                add_pixels<3, false>(colour + 3 * i, nullptr, kBlock);
                m_sets[0][4][255] += kBlock;
            } else {
                add_pixels<3, true>(colour + 3 * i, alpha + i, kBlock);
            }
        }
        add_pixels<3, true>(colour + 3 * i, alpha + i, width - i);
    }

    Histogram& m_hist;
    std::vector<Counters> m_sets; // value-initialised: every counter 0
    std::uint64_t m_pixels = 0;   // counted since the last move to the bins
    bool m_colourOnly;
};

// True when every byte of the mask's rows is 0 or 255, weights of 0.0 and 1.0: their sums are
// whole numbers, the same in any order.
bool weighs_whole(PixelRegionRows rows, int width, int height)
{
    for (int r = 0; r < height; ++r, rows.next())
        for (int i = 0; i < width;) {
            const int end = std::max(end_of_stretch(rows.colour, i, width, 0),
                                     end_of_stretch(rows.colour, i, width, 255));
            if (end == i)
                return false;
            i = end;
        }
    return true;
}

} // namespace

Histogram* histogram_new()
{
    return new Histogram;
}

void histogram_free(Histogram* hist)
{
    delete hist;
}

namespace {

// Sizes the histogram for the region and zeroes every bin.
void clear_bins(Histogram* hist, const PixelRegion* region)
{
    const std::size_t channels = region->bytes + 1 + (pixel_region_has_alpha(region) ? 1 : 0);
    hist->bins.resize(channels);
    for (auto& channel : hist->bins)
        channel.fill(0.0);
}

} // namespace

void histogram_calculate_colours(Histogram* hist, const PixelRegion* region)
{
    clear_bins(hist, region);
    PixelRegion src = *region;
    PixelRegion* one[] = {&src};
    if (!pixel_regions_clip_together(one, 1))
        return;
    PixelRegionAccess access(&src);
    if (!access.ok())
        return;
    PixelRegionRows rows = access.rows();
    PixelCounts counts(*hist, true);
    for (int r = 0; r < src.h; ++r, rows.next())
        counts.add_row(rows.colour, nullptr, src.bytes, src.w);
    counts.move_to_bins();
}

void histogram_calculate(Histogram* hist, const PixelRegion* region, const PixelRegion* mask)
{
    clear_bins(hist, region);

    PixelRegion src = *region;
    PixelRegion weights = mask ? *mask : PixelRegion{};
    PixelRegion* both[] = {&src, mask ? &weights : nullptr};
    if (!pixel_regions_clip_together(both, 2))
        return;
    PixelRegionAccess srcAccess(&src);
    if (!srcAccess.ok())
        return;
    PixelRegionRows srcRows = srcAccess.rows();
    if (!mask) {
        PixelCounts counts(*hist);
        for (int r = 0; r < src.h; ++r, srcRows.next())
            counts.add_row(srcRows.colour, srcRows.alpha, src.bytes, src.w);
        counts.move_to_bins();
        return;
    }
    PixelRegionAccess maskAccess(&weights);
    if (!maskAccess.ok())
        return;
    PixelRegionRows maskRows = maskAccess.rows();
    if (weighs_whole(maskRows, src.w, src.h)) {
        PixelCounts counts(*hist);
        for (int r = 0; r < src.h; ++r, srcRows.next(), maskRows.next())
            counts.add_selected(srcRows.colour, srcRows.alpha, src.bytes, maskRows.colour, src.w);
        counts.move_to_bins();
        return;
    }
    for (int r = 0; r < src.h; ++r, srcRows.next(), maskRows.next())
        count_weighted_row(*hist, srcRows.colour, srcRows.alpha, src.bytes, maskRows.colour, src.w);
}

double histogram_get_value(const Histogram* hist, int channel, int bin)
{
    if (channel < 0 || channel >= static_cast<int>(hist->bins.size()) || bin < 0 || bin > 255)
        return 0.0;
    return hist->bins[channel][bin];
}

double histogram_get_color_value(const Histogram* hist, int channel, int bin)
{
    return histogram_get_value(hist, hist->bins.size() > 3 ? channel + 1 : channel, bin);
}

double histogram_channel_maximum(const Histogram* hist, int channel)
{
    if (channel < 0 || channel >= static_cast<int>(hist->bins.size()))
        return 0.0;
    const auto& bins = hist->bins[channel];
    return *std::max_element(bins.begin(), bins.end());
}

int histogram_last_channel(const Histogram* hist)
{
    return static_cast<int>(hist->bins.size()) - 1;
}

double histogram_count_range(const Histogram* hist, int start, int end)
{
    double count = 0.0;
    for (int i = start; i <= end; ++i)
        count += histogram_get_value(hist, 0, i);
    return count;
}

double histogram_mean(const Histogram* hist, int channel, int start, int end)
{
    double sum = 0.0;
    for (int i = start; i <= end; ++i)
        sum += i * histogram_get_value(hist, channel, i);
    const double count = histogram_count_range(hist, start, end);
    return count > 0 ? sum / count : sum;
}

int histogram_median(const Histogram* hist, int channel, int start, int end)
{
    const double count = histogram_count_range(hist, start, end);
    double sum = 0.0;
    for (int i = start; i <= end; ++i) {
        sum += histogram_get_value(hist, channel, i);
        if (2 * sum > count)
            return i;
    }
    return -1;
}

double histogram_std_dev(const Histogram* hist, int channel, int start, int end)
{
    const double mean = histogram_mean(hist, channel, start, end);
    double count = histogram_count_range(hist, start, end);
    if (count == 0)
        count = 1;
    double sum = 0.0;
    for (int i = start; i <= end; ++i)
        sum += histogram_get_value(hist, channel, i) * (i - mean) * (i - mean);
    return std::sqrt(sum / count);
}
