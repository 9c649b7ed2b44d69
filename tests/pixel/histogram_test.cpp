#include "pixel/histogram.h"

#include <gtest/gtest.h>

#include <memory>

#include "pixel_fixtures.h"

namespace {

using HistogramPtr = std::unique_ptr<Histogram, decltype(&histogram_free)>;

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
