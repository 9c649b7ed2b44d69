#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "document_ops_fixture.h"
#include "image/DibImage.h"
#include "platform/parallel_for.h"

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

// The linear blur's exact bytes over every kind of walk: ahead of the pixel in scan order
// (read from the untouched image), reaching rows already blurred, and starting along the row
// to the left (each pixel reading its blurred neighbours); with and without alpha, and a
// length whose sums outgrow 16 bits.
TEST(MotionBlur, LinearBytesForEveryDirection)
{
    struct Case {
        int width, height, angle, length;
        bool alpha;
        std::uint64_t digest;
    };
    const Case cases[] = {
        {61, 43, 0, 7, false, 17539943383747936544u},
        {61, 43, 30, 60, false, 193880678607918847u},
        {61, 43, 45, 60, true, 6786485813733358041u},
        {61, 43, 90, 9, true, 15009453267966393640u},
        {61, 43, 100, 25, false, 14743985196187906565u},
        {61, 43, 135, 60, false, 5579245575246204548u},
        {61, 43, 160, 30, true, 6762324482045226184u},
        {61, 43, 180, 12, false, 9319281438603529448u},
        {61, 43, 200, 30, false, 4990585346965188905u},
        {61, 43, 225, 60, true, 6162970787578809633u},
        {61, 43, 270, 8, false, 12010510882676239455u},
        {61, 43, 300, 40, false, 12995966846464984292u},
        {61, 43, 330, 17, true, 14162775546349999106u},
        {61, 43, 359, 99, false, 16168950114641587389u},
        {300, 90, 20, 380, true, 13438578798893615069u},
        {300, 90, 250, 380, false, 12385709218991626471u},
        {1, 1, 45, 60, true, 7918634340464394582u},
        {5, 200, 89, 150, false, 4232934578275271096u},
    };
    // On one thread every walk is blurred in place; on all, walks that read only unblurred
    // pixels read a copy.
    for (int threads : {1, 0}) {
        SetParallelWorkerCount(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.angle << " degrees, length " << c.length
                                            << ", threads " << threads);
            auto image = make_noise_rgb(c.width, c.height, c.alpha);
            ASSERT_TRUE(image->MotionBlurLinear(c.angle, c.length));
            EXPECT_EQ(digest_of(*image), c.digest);
        }
    }
    SetParallelWorkerCount(0);
}

TEST(MotionBlur, ReportsEveryRow)
{
    for (int angle : {45, 180, 250}) {
        SCOPED_TRACE(angle);
        auto image = make_noise_rgb(40, 30, false);
        RecordingProgress progress;
        ASSERT_TRUE(image->MotionBlurLinear(angle, 10, &progress));
        ASSERT_EQ(progress.ranges.size(), 1u);
        EXPECT_EQ(progress.ranges[0], std::make_pair(0, 30));
        ASSERT_FALSE(progress.positions.empty());
        EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
        EXPECT_EQ(progress.positions.back(), 30);
    }
}
