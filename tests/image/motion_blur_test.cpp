#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "document_ops_fixture.h"
#include "image/DibImage.h"

using namespace ops_test;

namespace {

// The per-channel integer mean of the pixels in [from, to] (inclusive) of `along`.
COLORREF mean_of(const std::function<COLORREF(int)>& along, int from, int to)
{
    int s[3] = {};
    for (int i = from; i <= to; ++i) {
        const COLORREF p = along(i);
        s[0] += GetRValue(p);
        s[1] += GetGValue(p);
        s[2] += GetBValue(p);
    }
    const int n = to - from + 1;
    return RGB(s[0] / n, s[1] / n, s[2] / n);
}

} // namespace

TEST(MotionBlur, LinearWalksFromEachPixelAndStopsAtTheEdge)
{
    struct Case {
        const char* name;
        int angle, length;
        std::function<COLORREF(const CDibImage& before, int x, int y)> expected;
    };
    const Case cases[] = {
        {"angle 0, length 5: the pixel and four to its right", 0, 5,
         [](const CDibImage& b, int x, int y) {
             return mean_of([&](int i) { return pixel(b, i, y); }, x, std::min(x + 4, 9));
         }},
        {"angle 90, length 3: the pixel and two below", 90, 3,
         [](const CDibImage& b, int x, int y) {
             return mean_of([&](int i) { return pixel(b, x, i); }, y, std::min(y + 2, 6));
         }},
        {"length 0 leaves the pixel", 30, 0,
         [](const CDibImage& b, int x, int y) { return pixel(b, x, y); }},
        {"angle 45, length 1: no extent, the pixel alone", 45, 1,
         [](const CDibImage& b, int x, int y) { return pixel(b, x, y); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = make_rgb(10, 7, noisy);
        const CDibImage before(*image, TRUE);
        ASSERT_TRUE(image->MotionBlurLinear(c.angle, c.length));
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(pixel(*image, x, y), c.expected(before, x, y)) << x << "," << y;
        EXPECT_FALSE(image->HasAlpha());
    }
}

TEST(MotionBlur, SamplesOfPixelsAlreadyDoneReadTheirNewValues)
{
    // Angle 180, length 2: each pixel with the one to its left, which is already blurred.
    auto image = make_rgb(6, 1, [](int x, int) { return grey(x * 40); });
    ASSERT_TRUE(image->MotionBlurLinear(180, 2));
    int previous = 0;
    for (int x = 0; x < 6; ++x) {
        const int expected = x == 0 ? 0 : (previous + x * 40) / 2;
        EXPECT_EQ(pixel(*image, x, 0), grey(expected)) << x;
        previous = expected;
    }
}

TEST(MotionBlur, AlphaIsAveragedWithTheColour)
{
    auto image = make_flat_rgb(8, 1, grey(100));
    image->CreateAlpha(200);
    image->SetAlpha(3, 0, 0);
    ASSERT_TRUE(image->MotionBlurLinear(0, 2));
    EXPECT_EQ(image->GetAlpha(2, 0), 100);
    EXPECT_EQ(image->GetAlpha(3, 0), 100);
    EXPECT_EQ(image->GetAlpha(7, 0), 200);
}

TEST(MotionBlur, ZoomAndRadialAroundTheCentre)
{
    struct Case {
        const char* name;
        std::function<BOOL(CDibImage&)> run;
        bool changesOthers;
    };
    const Case cases[] = {
        {"zoom", [](CDibImage& i) { return i.MotionBlurZoom(0, 12); }, true},
        {"zoom distance 0", [](CDibImage& i) { return i.MotionBlurZoom(0, 0); }, false},
        {"radial", [](CDibImage& i) { return i.MotionBlurRadial(40); }, true},
        {"radial angle 0", [](CDibImage& i) { return i.MotionBlurRadial(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = make_rgb(21, 15, noisy);
        const auto before = bytes_of(*image);
        const COLORREF centre = pixel(*image, 10, 7);
        ASSERT_TRUE(c.run(*image));
        EXPECT_EQ(pixel(*image, 10, 7), centre);
        EXPECT_EQ(bytes_of(*image) != before, c.changesOthers);
        EXPECT_FALSE(image->HasAlpha());
    }
}

TEST(MotionBlur, ZoomSamplesAlongTheRayOutward)
{
    // Distance 3 on a 201-pixel row, centre 100: scales 1, 1.02 and 1.04 (single precision,
    // a hair below), positions truncated.
    auto image = make_rgb(201, 1, [](int x, int) { return grey(x); });
    ASSERT_TRUE(image->MotionBlurZoom(0, 3));
    // x = 180: 181.59 and 183.19, not yet blurred themselves.
    EXPECT_EQ(pixel(*image, 180, 0), grey((180 + 181 + 183) / 3));
    // x = 200: 201.99 lies outside, so the walk ends after the pixel itself.
    EXPECT_EQ(pixel(*image, 200, 0), grey(200));
}
