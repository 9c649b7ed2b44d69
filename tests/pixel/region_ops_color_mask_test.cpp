/*
 * Checks how near two colours are, on a scale from 0 to 255, and how four mask operations use that
 * nearness. With antialiasing the value falls linearly between half and one and a half times the
 * threshold; without it the result is 0 or 255. The mask tests run each operation in place over a
 * matching, a close and a far pixel, starting from an empty and from a partly set mask, because
 * several of them depend on the byte already there.
 */
#include "pixel/region_ops_color_mask.h"

#include <gtest/gtest.h>

#include "pixel_fixtures.h"

// Runs one colour pair per case through the comparison. Entries with a transparent second colour
// show that the alpha flag matters twice: alpha 0 gives no match even when the threshold is 255,
// and otherwise the alpha difference is held against the threshold like a colour difference (255 -
// 200 = 55 exceeds 50).
TEST(FuzzySelect, ClosenessOfTwoColours)
{
    struct Case {
        const char* name;
        BYTE a[4];
        BYTE b[3];
        int alphaB; // -1: no alpha given
        BOOL antialias;
        int threshold;
        BOOL hasAlpha;
        int expected;
    };
    const Case cases[] = {
        {"exact within threshold", {10, 20, 30}, {15, 20, 30}, -1, FALSE, 5, FALSE, 255},
        {"exact beyond threshold", {10, 20, 30}, {16, 20, 30}, -1, FALSE, 5, FALSE, 0},
        {"antialias close", {10, 20, 30}, {10, 20, 30}, -1, TRUE, 10, FALSE, 255},
        // d = 10, x = 0.5: not below 0.5, so fully close.
        {"antialias at half", {0, 0, 0}, {10, 0, 0}, -1, TRUE, 20, FALSE, 255},
        // d = 12: x = 1.5 - 12 / 10 = 0.3, and 0.3 x 512 = 153.6.
        {"antialias ramp", {0, 0, 0}, {0, 12, 0}, -1, TRUE, 10, FALSE, 153},
        {"antialias far", {0, 0, 0}, {0, 0, 15}, -1, TRUE, 10, FALSE, 0},
        {"antialias with threshold 0 is exact", {0, 0, 0}, {0, 0, 0}, -1, TRUE, 0, FALSE, 255},
        {"transparent b", {0, 0, 0, 255}, {0, 0, 0}, 0, FALSE, 255, TRUE, 0},
        {"alpha difference counts", {0, 0, 0, 255}, {0, 0, 0}, 200, FALSE, 50, TRUE, 0},
        {"alpha ignored without the flag", {0, 0, 0, 255}, {0, 0, 0}, 0, FALSE, 50, FALSE, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For -1 this wraps to 255, but the call below then passes a null pointer, so the value is
        // not used.
        const BYTE alpha = static_cast<BYTE>(c.alphaB);
        EXPECT_EQ(fuzzy_select_pixel_value(c.a, c.b, c.alphaB < 0 ? nullptr : &alpha, c.antialias,
                                           c.threshold, 3, c.hasAlpha),
                  c.expected);
    }
}

TEST(ColorMask, FourTestsExactAndTolerant)
{
    using Test = void (*)(const PixelRegion*, const PixelRegion*, const BYTE*, int, int, BOOL);
    struct Case {
        const char* name;
        Test test;
        int tolerance;
        BOOL antialias;
        // Mask bytes after the test for: matching pixel, close pixel (d = 12), far pixel; each
        // starting from the mask byte 0 and from 100.
        int fromZero[3];
        int fromHundred[3];
    };
    // Exact operations change a byte only where their condition holds and keep it elsewhere.
    // Tolerant ones replace it: include stores the closeness, exclude stores 255 minus it, so the
    // close pixel gives 153 or 255 - 153 = 102. The tolerant "within" forms do so only where the
    // mask was not 0, and may raise a byte above its old 100.
    const Case cases[] = {
        {"exclude exact",
         pixel_region_color_mask_exclude,
         0,
         FALSE,
         {0, 255, 255},
         {100, 255, 255}},
        {"exclude exact ignores tolerance",
         pixel_region_color_mask_exclude,
         20,
         FALSE,
         {0, 255, 255},
         {100, 255, 255}},
        {"exclude tolerant",
         pixel_region_color_mask_exclude,
         10,
         TRUE,
         {0, 102, 255},
         {0, 102, 255}},
        {"exclude within exact",
         pixel_region_color_mask_exclude_within,
         0,
         FALSE,
         {0, 0, 0},
         {0, 100, 100}},
        {"exclude within tolerant",
         pixel_region_color_mask_exclude_within,
         10,
         TRUE,
         {0, 0, 0},
         {0, 102, 255}},
        {"include exact", pixel_region_color_mask_include, 0, FALSE, {255, 0, 0}, {255, 100, 100}},
        {"include tolerant",
         pixel_region_color_mask_include,
         10,
         TRUE,
         {255, 153, 0},
         {255, 153, 0}},
        {"include within exact",
         pixel_region_color_mask_include_within,
         0,
         FALSE,
         {0, 0, 0},
         {100, 0, 0}},
        {"include within tolerant",
         pixel_region_color_mask_include_within,
         10,
         TRUE,
         {0, 0, 0},
         {255, 153, 0}},
    };
    const BYTE color[] = {50, 60, 70};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = make_filled_buffer(3, 1, 3, false, {50, 60, 70});
        src->data[3 + 1] = 72;  // close: d = 12
        src->data[6 + 2] = 200; // far
        for (int start : {0, 100}) {
            // A new mask for every start value, since the operation writes into it; the source is
            // only read.
            auto mask = make_filled_buffer(3, 1, 1, false, {BYTE(start)});
            PixelRegion sr = whole_region(src.get()), mr = whole_region(mask.get());
            c.test(&sr, &mr, color, 3, c.tolerance, c.antialias);
            const int* expected = start == 0 ? c.fromZero : c.fromHundred;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(mask->data[i], expected[i]) << "pixel " << i << " from " << start;
        }
    }
}
