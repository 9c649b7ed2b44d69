// Filters given parameters that are not finite numbers, or sizes far out of range: each
// refuses with the image as it was, or finishes quickly with the result a sane value gives.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/trim_frame.h"
#include "image/ops/unsharp_mask.h"
#include "ops_test_images.h"

using namespace ops_test;

namespace {

// Every ordered comparison with NaN is false, so a range check such as radius < 0 does not catch
// it. Infinity does compare, but it turns into NaN in sums like inf - inf and has no int value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One call that must be refused: run passes the bad argument to the filter and hands back its
// result, and name labels the case in a failure message.
struct Refusal {
    std::string name;
    std::function<BOOL(CDibImage&)> run;
};

TEST(FilterParameters, NonFiniteAndOutOfRangeValuesAreRefusedWithTheImageUnchanged)
{
    const std::vector<Refusal> cases = {
        {"unsharp NaN radius",
         [](CDibImage& im) { return UnsharpMask(nullptr, &im, kNaN, 1.0, 0, 0, nullptr); }},
        {"unsharp infinite radius",
         [](CDibImage& im) { return UnsharpMask(nullptr, &im, kInf, 1.0, 0, 0, nullptr); }},
        {"unsharp negative radius",
         [](CDibImage& im) { return UnsharpMask(nullptr, &im, -1e9, 1.0, 0, 0, nullptr); }},
        {"unsharp NaN amount",
         [](CDibImage& im) { return UnsharpMask(nullptr, &im, 2.0, kNaN, 0, 0, nullptr); }},
        {"unsharp region NaN radius",
         [](CDibImage& im) {
             // The image is both source and target and the bounds cover all of it, so anything
             // written before the refusal shows up in the byte comparison.
             return BOOL(UnsharpRegion(im, im, kNaN, 1.0, 0, 0, im.GetWidth(), 0,
                                       im.GetHeight(), nullptr));
         }},
        {"gaussian NaN radius",
         [](CDibImage& im) { return im.GaussianBlur(nullptr, nullptr, kNaN, kNaN, 0); }},
        {"gaussian infinite vertical radius",
         [](CDibImage& im) { return im.GaussianBlur(nullptr, nullptr, 2.0, kInf, 1); }},
        {"gaussian huge radius",
         [](CDibImage& im) { return im.GaussianBlur(nullptr, nullptr, 1e12, 1e12, 1); }},
        {"gaussian kernel tiny sigma",
         [](CDibImage& im) {
             // The smallest positive double passes a test for sigma > 0, yet its square underflows
             // to 0, so a Gaussian exponent divided by sigma squared would divide by zero.
             return im.GaussianKernelBlur(0, std::numeric_limits<double>::denorm_min());
         }},
        {"gaussian kernel NaN sigma", [](CDibImage& im) { return im.GaussianKernelBlur(3, kNaN); }},
        {"charcoal radius wider than the image", [](CDibImage& im) { return im.Charcoal(500); }},
        {"charcoal negative radius", [](CDibImage& im) { return im.Charcoal(-3); }},
        {"HSL NaN hue", [](CDibImage& im) { return im.AdjustHSL(kNaN, 100, 100); }},
        {"HSL infinite lightness", [](CDibImage& im) { return im.AdjustHSL(100, 100, kInf); }},
        {"radial blur of many turns",
         [](CDibImage& im) { return im.MotionBlurRadial(INT_MAX, 0); }},
        {"frame margins past int range",
         [](CDibImage& im) {
             // One such margin already overflows: 20 pixels of width + 2147483647 does not fit an
             // int, so the new size has to be checked before it is computed in int.
             const FrameGeometry frame{INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0};
             RECT inside{};
             return im.AddFrame(&frame, 0, nullptr, &inside);
         }},
        {"border past int range",
         [](CDibImage& im) {
             RECT inside{};
             return im.AddBorder(INT_MAX, 1, 0, nullptr, &inside);
         }},
        {"bevel past int range", [](CDibImage& im) { return im.BevelFrame(INT_MAX, 1, TRUE); }},
        {"red eye rectangle ending far left of the image",
         [](CDibImage& im) { return im.RemoveRedEye(50, -(1 << 30), 0, INT_MIN, 10, 0); }},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh image, so a filter that did change its pixels cannot disturb the
        // cases after it. At 20 x 16 the image is also far smaller than the charcoal radius of
        // 500.
        auto image = make_noise_rgb(20, 16, true);
        const auto before = bytes_of(*image);
        EXPECT_FALSE(c.run(*image));
        EXPECT_EQ(bytes_of(*image), before);
    }
}

// A plane added before the refusal could leave the grey pixels as they were, so the test asks for
// the plane itself instead of comparing bytes.
TEST(FilterParameters, EightBitImageRefusedByColorizeGetsNoAlphaPlane)
{
    // The largest level is 5 * 40 + 3 = 203, so no value wraps in a byte.
    auto image = make_grey(6, 4, [](int x, int y) { return x * 40 + y; });
    EXPECT_FALSE(image->Colorize(50, 50, 50, 50, 0, 0, 0, 128));
    EXPECT_FALSE(image->HasAlpha());
}

TEST(FilterParameters, HugeSizesFinishWithTheResultOfTheLargestSaneOne)
{
    // Past these values nothing more can happen to the image, so the results agree.
    struct Pair {
        std::string name;
        // Both run the same filter; sane takes a value that is already past the point where the
        // result stops changing, and so serves as the reference for huge.
        std::function<BOOL(CDibImage&)> huge, sane;
    };
    // The sane values are not always small: the linear blur uses 1 << 30, still far longer than
    // the image. For red eye, 20 and 16 are the image's own size, and a tolerance of 1000 exceeds
    // any difference between two bytes.
    const std::vector<Pair> cases = {
        {"zoom blur distance", [](CDibImage& im) { return im.MotionBlurZoom(0, INT_MAX); },
         [](CDibImage& im) { return im.MotionBlurZoom(0, 200 * 21); }},
        {"linear blur length", [](CDibImage& im) { return im.MotionBlurLinear(0, INT_MAX); },
         [](CDibImage& im) { return im.MotionBlurLinear(0, 1 << 30); }},
        {"selective sharpen of a very low sharpness",
         [](CDibImage& im) { return im.SelectiveSharpen(nullptr, nullptr, INT_MIN, FALSE); },
         [](CDibImage& im) { return im.SelectiveSharpen(nullptr, nullptr, -300000, FALSE); }},
        {"unsharp amount", [](CDibImage& im) { return UnsharpMask(nullptr, &im, 2, 1e300, 0, 0, nullptr); },
         [](CDibImage& im) { return UnsharpMask(nullptr, &im, 2, 1000, 0, 0, nullptr); }},
        {"red eye tolerance",
         [](CDibImage& im) { return im.RemoveRedEye(INT_MAX, 0, 0, INT_MAX, INT_MAX, 0); },
         [](CDibImage& im) { return im.RemoveRedEye(1000, 0, 0, 20, 16, 0); }},
        {"colorize percent",
         [](CDibImage& im) { return im.Colorize(INT_MIN, 0, 0, 0, INT_MAX, 0, 0, 255); },
         [](CDibImage& im) { return im.Colorize(-100000, 0, 0, 0, 100000, 0, 0, 255); }},
    };
    for (const Pair& c : cases) {
        SCOPED_TRACE(c.name);
        // The same arguments give the same noise, so the two images start out equal and any
        // difference afterwards comes from the parameter.
        auto huge = make_noise_rgb(20, 16, true);
        auto sane = make_noise_rgb(20, 16, true);
        // The two results are compared with each other, not with TRUE: the huge value has to be
        // accepted or refused just as the sane one is.
        EXPECT_EQ(c.huge(*huge), c.sane(*sane));
        EXPECT_EQ(bytes_of(*huge), bytes_of(*sane));
    }
}

// The far edge, 2 + INT_MAX across and 1 + INT_MAX down, does not fit an int, so the clipping has
// to avoid forming that sum in int.
TEST(FilterParameters, TrimRectangleReachingPastIntRangeIsClippedToTheImage)
{
    // Red fills columns 5 to 9 and rows 4 to 7, and the rest is black, including both the image's
    // corner and the rectangle's corner at (2, 1).
    auto image = make_rgb(10, 8, [](int x, int y) { return x > 4 && y > 3 ? RGB(200, 0, 0) : 0; });
    TrimRect huge, clipped;
    huge.x = clipped.x = 2;
    huge.y = clipped.y = 1;
    huge.width = huge.height = INT_MAX;
    // What is left of the 10 x 8 image from (2, 1): 10 - 2 = 8 columns and 8 - 1 = 7 rows.
    clipped.width = 8;
    clipped.height = 7;
    RECT fromHuge{}, fromClipped{};
    EXPECT_TRUE(image->FindTrimRect(&clipped, kTrimTopLeftColour, kTrimAllSides, 0, &fromClipped));
    EXPECT_TRUE(image->FindTrimRect(&huge, kTrimTopLeftColour, kTrimAllSides, 0, &fromHuge));
    // RECT has no equality operator, so the sides are compared one by one, which also tells which
    // side differs.
    EXPECT_EQ(fromHuge.left, fromClipped.left);
    EXPECT_EQ(fromHuge.top, fromClipped.top);
    EXPECT_EQ(fromHuge.right, fromClipped.right);
    EXPECT_EQ(fromHuge.bottom, fromClipped.bottom);
}

} // namespace
