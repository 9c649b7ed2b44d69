#include "pixel/histogram.h"

#include <algorithm>
#include <cmath>

#include "pixel/pixel_region.h"

namespace {

// Adds one row of pixels to the bins; `mask` (one byte per pixel) weighs them when given.
void count_row(Histogram& hist, const BYTE* colour, const BYTE* alpha, int bytes, const BYTE* mask,
               int width)
{
    auto& b = hist.bins;
    for (int i = 0; i < width; ++i, colour += bytes) {
        const double weight = mask ? mask[i] / 255.0 : 1.0;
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

} // namespace

Histogram* histogram_new()
{
    return new Histogram;
}

void histogram_free(Histogram* hist)
{
    delete hist;
}

void histogram_calculate(Histogram* hist, const PixelRegion* region, const PixelRegion* mask)
{
    const std::size_t channels = region->bytes + 1 + (pixel_region_has_alpha(region) ? 1 : 0);
    hist->bins.resize(channels);
    for (auto& channel : hist->bins)
        channel.fill(0.0);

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
        for (int r = 0; r < src.h; ++r, srcRows.next())
            count_row(*hist, srcRows.colour, srcRows.alpha, src.bytes, nullptr, src.w);
        return;
    }
    PixelRegionAccess maskAccess(&weights);
    if (!maskAccess.ok())
        return;
    PixelRegionRows maskRows = maskAccess.rows();
    for (int r = 0; r < src.h; ++r, srcRows.next(), maskRows.next())
        count_row(*hist, srcRows.colour, srcRows.alpha, src.bytes, maskRows.colour, src.w);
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
