#include "pixel/histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "pixel_fixtures.h"

namespace {

using HistogramPtr = std::unique_ptr<Histogram, decltype(&histogram_free)>;

// Fills a buffer with runs of equal pixels and unrelated ones between them, and its alpha
// plane with long opaque stretches between varied ones; the same each run.
void fill_with_runs(TempBuffer* buffer)
{
    const int count = buffer->width * buffer->height;
    unsigned state = 12345;
    BYTE run[4] = {};
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        if ((state >> 28) < 11) // a new pixel; else the last one again
            for (BYTE& b : run)
                b = BYTE(state >> ((&b - run) * 5 + 3));
        std::copy(run, run + buffer->bytes, buffer->data + i * buffer->bytes);
        if (buffer->alpha)
            buffer->alpha[i] = (i / 97) % 3 != 0 || (state >> 27) < 24 ? 255 : run[3];
    }
}

// The bins a region should have, counted pixel by pixel in the documented layout, each pixel
// weighted by mask / 255 when a mask of the window's size is given.
std::vector<std::array<double, 256>> counted_bins(const TempBuffer* buffer, int x, int y, int w,
                                                  int h, const BYTE* mask = nullptr)
{
    const int bytes = buffer->bytes;
    std::vector<std::array<double, 256>> bins(bytes + 1 + (buffer->alpha ? 1 : 0));
    for (auto& channel : bins)
        channel.fill(0.0);
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) {
            const BYTE* p = buffer->data + (row * buffer->width + column) * bytes;
            const double weight = mask ? mask[(row - y) * w + column - x] / 255.0 : 1.0;
            if (bytes == 3) {
                bins[0][std::max({p[0], p[1], p[2]})] += weight;
                bins[1][p[2]] += weight;
                bins[2][p[1]] += weight;
                bins[3][p[0]] += weight;
                if (buffer->alpha)
                    bins[4][buffer->alpha[row * buffer->width + column]] += weight;
            } else {
                for (int c = 0; c < bytes; ++c)
                    bins[c][p[c]] += weight;
            }
        }
    return bins;
}

} // namespace

TEST(Histogram, ColourRegionChannels)
{
    // Pixels (R, G, B) = (10, 20, 30) and (200, 5, 5), stored blue, green, red.
    auto buffer = make_filled_buffer(2, 1, 3, true, {30, 20, 10, 99});
    buffer->data[3] = 5;
    buffer->data[4] = 5;
    buffer->data[5] = 200;
    PixelRegion pr = whole_region(buffer.get());
    HistogramPtr hist(histogram_new(), histogram_free);
    histogram_calculate(hist.get(), &pr, nullptr);
    ASSERT_EQ(histogram_last_channel(hist.get()), 4);
    EXPECT_EQ(histogram_get_value(hist.get(), 0, 30), 1);
    EXPECT_EQ(histogram_get_value(hist.get(), 0, 200), 1);
    EXPECT_EQ(histogram_get_value(hist.get(), 1, 10), 1);
    EXPECT_EQ(histogram_get_value(hist.get(), 1, 200), 1);
    EXPECT_EQ(histogram_get_value(hist.get(), 3, 30), 1);
    EXPECT_EQ(histogram_get_value(hist.get(), 3, 5), 1);
    EXPECT_EQ(histogram_get_value(hist.get(), 4, 99), 2);
    EXPECT_EQ(histogram_get_color_value(hist.get(), 0, 10), 1);
    EXPECT_EQ(histogram_get_value(hist.get(), 5, 0), 0);
    EXPECT_EQ(histogram_get_value(hist.get(), 0, 256), 0);
    EXPECT_EQ(histogram_channel_maximum(hist.get(), 4), 2);

    // A mask of 128 weighs each pixel 128 / 255; a 1-byte region has two channels and the
    // histogram is resized and zeroed.
    auto grey = make_filled_buffer(2, 2, 1, false, {100});
    auto mask = make_filled_buffer(2, 2, 1, false, {128});
    PixelRegion gr = whole_region(grey.get()), mr = whole_region(mask.get());
    histogram_calculate(hist.get(), &gr, &mr);
    ASSERT_EQ(histogram_last_channel(hist.get()), 1);
    EXPECT_DOUBLE_EQ(histogram_get_value(hist.get(), 0, 100), 4 * 128 / 255.0);
    EXPECT_EQ(histogram_get_value(hist.get(), 0, 30), 0);
}

TEST(Histogram, Statistics)
{
    HistogramPtr hist(histogram_new(), histogram_free);
    EXPECT_EQ(histogram_median(hist.get(), 0, 0, 255), -1);
    EXPECT_EQ(histogram_mean(hist.get(), 0, 0, 255), 0);

    auto grey = make_filled_buffer(4, 1, 1, false, {100});
    PixelRegion gr = whole_region(grey.get());
    histogram_calculate(hist.get(), &gr, nullptr);
    EXPECT_EQ(histogram_median(hist.get(), 0, 0, 255), 100);
    EXPECT_EQ(histogram_mean(hist.get(), 0, 0, 255), 100);
    EXPECT_EQ(histogram_std_dev(hist.get(), 0, 0, 255), 0);
    // An empty range: the raw sum, not a division by zero.
    EXPECT_EQ(histogram_mean(hist.get(), 0, 0, 50), 0);
    EXPECT_EQ(histogram_median(hist.get(), 0, 0, 50), -1);

    grey->data[0] = 0;
    grey->data[1] = 0;
    histogram_calculate(hist.get(), &gr, nullptr);
    EXPECT_EQ(histogram_count_range(hist.get(), 0, 255), 4);
    EXPECT_EQ(histogram_mean(hist.get(), 0, 0, 255), 50);
    EXPECT_EQ(histogram_std_dev(hist.get(), 0, 0, 255), 50);
    // Twice the running sum must exceed the count: at 0 it equals it.
    EXPECT_EQ(histogram_median(hist.get(), 0, 0, 255), 100);
}

// Every bin of grey, two-byte and colour regions, with and without alpha, counts its pixels
// exactly: whole buffers and windows inside them, widths that leave pixels after groups, runs
// of equal pixels and a single pixel.
TEST(Histogram, CountsEveryPixelOfWindowsAndWholeBuffers)
{
    struct Case {
        int bytes;
        bool alpha;
        int width, height;
        int x, y, w, h;
    };
    const Case cases[] = {
        {3, true, 203, 37, 0, 0, 203, 37}, {3, true, 203, 37, 5, 3, 131, 30},
        {3, false, 67, 9, 0, 0, 67, 9},    {3, false, 67, 9, 1, 2, 1, 1},
        {1, false, 99, 13, 0, 0, 99, 13},  {1, false, 99, 13, 7, 1, 85, 11},
        {2, false, 40, 5, 3, 0, 37, 5},
    };
    HistogramPtr hist(histogram_new(), histogram_free);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, alpha " << c.alpha << ", window "
                                        << c.x << "," << c.y << " " << c.w << "x" << c.h);
        auto buffer = make_filled_buffer(c.width, c.height, c.bytes, c.alpha, {0, 0, 0, 0});
        fill_with_runs(buffer.get());
        PixelRegion pr;
        pixel_region_attach_temp_buffer(&pr, buffer.get(), c.x, c.y, c.w, c.h);
        histogram_calculate(hist.get(), &pr, nullptr);
        const auto expected = counted_bins(buffer.get(), c.x, c.y, c.w, c.h);
        ASSERT_EQ(hist->bins.size(), expected.size());
        for (std::size_t channel = 0; channel < expected.size(); ++channel)
            for (int bin = 0; bin < 256; ++bin)
                ASSERT_EQ(hist->bins[channel][bin], expected[channel][bin])
                    << "channel " << channel << " bin " << bin;
        // The colours alone: a colour region's value and alpha channels stay empty.
        histogram_calculate_colours(hist.get(), &pr);
        ASSERT_EQ(hist->bins.size(), expected.size());
        for (std::size_t channel = 0; channel < expected.size(); ++channel) {
            const bool left = c.bytes == 3 && (channel == 0 || channel == 4);
            for (int bin = 0; bin < 256; ++bin)
                ASSERT_EQ(hist->bins[channel][bin], left ? 0.0 : expected[channel][bin])
                    << "colours, channel " << channel << " bin " << bin;
        }
    }
}

// A mask of 0 and 255 only counts the pixels it takes whole; one with weights between adds
// them pixel by pixel, as the old bins were summed, to the last bit.
TEST(Histogram, MasksOfWholeAndPartialWeights)
{
    const int w = 203, h = 37;
    auto colour = make_filled_buffer(w, h, 3, true, {0, 0, 0, 0});
    fill_with_runs(colour.get());
    auto whole = make_filled_buffer(w, h, 1, false, {0});
    auto partial = make_filled_buffer(w, h, 1, false, {0});
    for (int i = 0; i < w * h; ++i) {
        // Stretches taken and left of every length, some across row ends.
        whole->data[i] = (i / 7 + i / 61) % 3 == 0 ? 0 : 255;
        partial->data[i] = i == 1000 ? 128 : whole->data[i];
    }
    HistogramPtr hist(histogram_new(), histogram_free);
    for (TempBuffer* mask : {whole.get(), partial.get()}) {
        SCOPED_TRACE(mask == whole.get() ? "whole weights" : "a partial weight");
        PixelRegion pr = whole_region(colour.get()), mr = whole_region(mask);
        histogram_calculate(hist.get(), &pr, &mr);
        const auto expected = counted_bins(colour.get(), 0, 0, w, h, mask->data);
        ASSERT_EQ(hist->bins.size(), expected.size());
        for (std::size_t channel = 0; channel < expected.size(); ++channel)
            for (int bin = 0; bin < 256; ++bin)
                ASSERT_EQ(hist->bins[channel][bin], expected[channel][bin])
                    << "channel " << channel << " bin " << bin;
    }
}
