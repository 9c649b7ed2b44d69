#include "tools/adaptive_supersample.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Recorder {
    std::vector<ColorRGBA> pixels;
    int width = 0;
};

void put(int x, int y, const ColorRGBA* color, void* data)
{
    auto* r = static_cast<Recorder*>(data);
    r->pixels[std::size_t(y) * r->width + x] = *color;
}

// A gentle slope: far below the threshold between neighbouring corners.
void slope(double x, double y, ColorRGBA* c, void*)
{
    *c = {x / 100, y / 100, 0.5, 1};
}

// A colour of its own at every point: every pair of corners differs.
void noise(double x, double y, ColorRGBA* c, void*)
{
    const double v = std::fmod(std::fabs(std::sin(x * 12.9898 + y * 78.233)) * 43758.5453, 1.0);
    *c = {v, 1 - v, 0, 1};
}

TEST(AdaptiveSupersample, FlatAreasRenderEachSharedCornerOnce)
{
    constexpr int w = 7, h = 5;
    Recorder r{std::vector<ColorRGBA>(w * h), w};
    const unsigned long samples =
        adaptive_supersample_area(0, 0, w - 1, h - 1, 3, 0.2, slope, nullptr, put, &r, nullptr);
    // Four for the first pixel, two more along the first row and column, one for each other.
    EXPECT_EQ(samples, static_cast<unsigned long>((w + 1) * (h + 1)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const ColorRGBA& c = r.pixels[std::size_t(y) * w + x];
            EXPECT_NEAR(c.r, x / 100.0, 1e-12);
            EXPECT_NEAR(c.g, y / 100.0, 1e-12);
        }
}

TEST(AdaptiveSupersample, SplitPixelsStopAtTheMaximumDepth)
{
    Recorder r{std::vector<ColorRGBA>(1), 1};
    EXPECT_EQ(adaptive_supersample_area(0, 0, 0, 0, 3, 0.2, noise, nullptr, put, &r, nullptr),
              81u);
    Recorder two{std::vector<ColorRGBA>(2), 2};
    // The shared edge of two split pixels is rendered once: 2 x 81 - 9.
    EXPECT_EQ(adaptive_supersample_area(0, 0, 1, 0, 3, 0.2, noise, nullptr, put, &two, nullptr),
              153u);
}

void three_opaque(double x, double y, ColorRGBA* c, void*)
{
    const bool clear = x > 0 && y > 0;
    *c = {0.8, x < 0.5 ? 0.4 : 0.2, 0.1, clear ? 0.0 : 1.0};
}

TEST(AdaptiveSupersample, ClearCornersLeaveTheColourToTheOthers)
{
    // No split (depth past the maximum): one pixel from its four corners, one of them clear.
    SupersampleSample cells[4];
    SupersampleSample* block[2] = {cells, cells + 2};
    ColorRGBA color;
    EXPECT_EQ(render_sub_pixel(0, 1, block, 0, 0, 0, 0, 1, 1, 0.2, 1, three_opaque, &color,
                               nullptr),
              4u);
    EXPECT_NEAR(color.a, 0.75, 1e-12);
    EXPECT_NEAR(color.r, (0.8 * 3) / 4, 1e-12);
    EXPECT_NEAR(color.g, (0.4 + 0.2 + 0.4) / 4, 1e-12);
}

} // namespace
