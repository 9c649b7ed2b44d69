#pragma once
// Histograms of pixel regions for the histogram, levels and threshold dialogs. Bins count
// pixels, or with a mask region each pixel adds mask / 255. Channel layout by the region:
// 3 colour bytes: 0 the value (max of R, G, B), 1 R, 2 G, 3 B, 4 the alpha plane if any;
// 2 bytes: 0 byte 0, 1 byte 1; 1 byte: 0 the byte. The channel count is colour bytes + 1,
// plus 1 when the source has an alpha plane.

#include <array>
#include <vector>

#include "platform/win_types.h"

struct PixelRegion;

struct Histogram {
    std::vector<std::array<double, 256>> bins;
};

// A new empty histogram (no channels); freed with histogram_free.
Histogram* histogram_new();
void histogram_free(Histogram* hist);
// Sizes the histogram for the region, zeroes every bin and counts the region's pixels,
// weighted by `mask` (1 byte per pixel, same window size) when it is not null.
void histogram_calculate(Histogram* hist, const PixelRegion* region, const PixelRegion* mask);
// histogram_calculate without a mask, for a caller that needs only red, green and blue: a
// region of three colour bytes counts those channels alone, its value and alpha channels
// left empty (other regions are counted whole).
void histogram_calculate_colours(Histogram* hist, const PixelRegion* region);

// The bin's value; 0 for a channel or bin out of range.
double histogram_get_value(const Histogram* hist, int channel, int bin);
// histogram_get_value of channel + 1 when there are more than 3 channels (skipping the value
// channel of a colour histogram), else of channel.
double histogram_get_color_value(const Histogram* hist, int channel, int bin);
// The largest bin of the channel; 0 for an empty or missing channel.
double histogram_channel_maximum(const Histogram* hist, int channel);
// The channel count minus one.
int histogram_last_channel(const Histogram* hist);

// Statistics over bins start..end inclusive; missing channels and bins count as empty. The
// pixel count is always that of channel 0 over start..end.
double histogram_count_range(const Histogram* hist, int start, int end);
// The weighted mean bin; the raw weighted sum when the count is 0.
double histogram_mean(const Histogram* hist, int channel, int start, int end);
// The first bin at which the running sum passes half the count; -1 when none does.
int histogram_median(const Histogram* hist, int channel, int start, int end);
// Standard deviation around histogram_mean, dividing by the count (by 1 when it is 0).
double histogram_std_dev(const Histogram* hist, int channel, int start, int end);
