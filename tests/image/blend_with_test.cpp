/*
 * Holds image blending to a floating-point formula written out here. The formula turns a pair of
 * alphas and a strength into four terms, and those terms blend one colour byte. One test feeds a
 * table of them to BlendRow and compares its vector and plain forms at each vector level; the
 * other runs CDibImage::BlendWith on whole images and compares every pixel with the formula.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/blend_row.h"
#include "image/ops/op_frame.h"
#include "ops_test_images.h"
#include "vector_levels.h"

using namespace ops_test;

namespace {

// The four numbers of an alpha pair as stated, in single precision (-1: no alpha plane).
BlendTerms stated_terms(int sourceAlpha, int targetAlpha, int percent)
{
    const float x = percent / 100.0f;
    // These values are 255 minus alpha, so 0 means opaque, and a missing plane counts as fully
    // opaque.
    const float opacityS = sourceAlpha < 0 ? 0.0f : 255.0f - sourceAlpha;
    const float opacityD = targetAlpha < 0 ? 0.0f : 255.0f - targetAlpha;
    const float oS = 255 - (255 - opacityS) * x;
    const float oD = 255 - (255 - opacityD) * (1 - x);
    // The steps reduce to a = sourceAlpha / 255 * x and b = targetAlpha / 255 * (1 - x). Two
    // opaque pixels at 37 % give 0.37 and 0.63.
    const float a = 1 - oS / 255;
    const float b = 1 - oD / 255;
    const float g = std::clamp(a + b, 0.0f, 1.0f);
    const float resultOpacity = 255 * (1 - g);
    // When both weights are 0 the reciprocal would be infinite and 0 times it not a number; a
    // large finite factor keeps the product at 0.
    const float factor = std::fabs(g) >= 1e-6f ? 1 / g : std::copysign(1e6f, g);
    return {a, b, factor, 255 - resultOpacity};
}

// The blend of one colour byte as stated.
BYTE stated_blend(int s, int d, int sourceAlpha, int targetAlpha, int percent)
{
    const BlendTerms t = stated_terms(sourceAlpha, targetAlpha, percent);
    // Dividing by the summed weight gives the mean colour, which the keep term then scales by that
    // same weight. A clear source over an opaque target of 100 at 50 % has a = 0, b = 0.5 and
    // factor 2: the mean is 100 and the result about 50.
    const float colour = t.factor * (t.a * s + t.b * d);
    return clamp_to_byte(colour * t.keep / 255);
}

class BlendWithForms : public VectorLevelTest {};

// Rows through every alpha pair, with colour bytes of every value on both sides, blend alike
// in the vector form of each level and the plain loop.
TEST_P(BlendWithForms, VectorRowsGiveThePlainLoopsBytes)
{
    for (int percent : {0, 30, 50, 100}) {
        // Entries are indexed by 256 * source alpha + target alpha, the layout BlendRow is given
        // below.
        std::vector<BlendTerms> terms(256 * 256);
        for (int sa = 0; sa < 256; ++sa)
            for (int da = 0; da < 256; ++da)
                terms[256 * sa + da] = stated_terms(sa, da, percent);
        // One pixel for each of the 65536 alpha pairs, plus seven so that the row does not end on
        // a vector boundary.
        constexpr int kWidth = 256 * 256 + 7;
        std::vector<BYTE> s(3 * kWidth), d(3 * kWidth), sAlpha(kWidth), dAlpha(kWidth);
        for (int i = 0; i < kWidth; ++i) {
            // The high byte of i is the source alpha and the low byte the target alpha: i = 0x1234
            // gives 0x12 and 0x34. The last seven pixels wrap round to source alpha 0.
            sAlpha[i] = BYTE(i >> 8);
            dAlpha[i] = BYTE(i);
            for (int c = 0; c < 3; ++c) {
                s[3 * i + c] = BYTE(i * 7 + c * 85);
                d[3 * i + c] = BYTE(i * 13 + c * 40 + (i >> 8));
            }
        }
        for (bool withAlpha : {false, true}) {
            // BlendRow writes over its target row, so each form gets its own copy of the same
            // start.
            std::vector<BYTE> plain = d, vector = d;
            // A null pointer stands for a missing alpha plane.
            const BYTE* sa = withAlpha ? sAlpha.data() : nullptr;
            const BYTE* da = withAlpha ? dAlpha.data() : nullptr;
            BlendRow(s.data(), sa, plain.data(), da, kWidth, terms.data(), false);
            BlendRow(s.data(), sa, vector.data(), da, kWidth, terms.data(), true);
            ASSERT_EQ(vector, plain) << percent << " %, alpha " << withAlpha;
        }
    }
}

VELMORA_VECTOR_LEVELS(BlendWithForms);

// Every pixel, with and without alpha planes on either side and at several strengths, blends
// as stated: the terms of each alpha pair are made once, the bytes stay.
TEST(BlendWith, EveryPixelBlendsAsStatedForAnyAlphaPair)
{
    const auto colour = [](int x, int y) { return RGB(x * 37 + y, 255 - x * 11, x * y * 7); };
    for (bool sourceHasAlpha : {false, true})
        for (bool targetHasAlpha : {false, true})
            for (int percent : {0, 37, 50, 100}) {
                SCOPED_TRACE(testing::Message() << sourceHasAlpha << targetHasAlpha << percent);
                auto image = make_rgb(53, 7, colour);
                auto other = make_rgb(53, 7, [](int x, int y) { return RGB(y * 30, x * 13, 99); });
                if (targetHasAlpha) {
                    image->CreateAlpha(255);
                    for (int y = 0; y < 7; ++y)
                        for (int x = 0; x < 53; ++x)
                            *image->GetAlphaPtr(x, y) = BYTE(x * 14 + y);
                }
                if (sourceHasAlpha) {
                    other->CreateAlpha(255);
                    for (int y = 0; y < 7; ++y)
                        for (int x = 0; x < 53; ++x)
                            *other->GetAlphaPtr(x, y) = BYTE(255 - x * 13 - y * 5);
                }
                // BlendWith changes the image in place, so the target's colours and alpha must be
                // saved first for the expected values.
                const CDibImage before(*image, TRUE);
                ASSERT_TRUE(image->BlendWith(other.get(), percent));
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 53; ++x) {
                        // -1 tells the formula that this side has no alpha plane.
                        const int sa = sourceHasAlpha ? other->GetAlpha(x, y) : -1;
                        const int da = targetHasAlpha ? before.GetAlpha(x, y) : -1;
                        const COLORREF s = pixel(*other, x, y), d = pixel(before, x, y);
                        const COLORREF expected =
                            RGB(stated_blend(GetRValue(s), GetRValue(d), sa, da, percent),
                                stated_blend(GetGValue(s), GetGValue(d), sa, da, percent),
                                stated_blend(GetBValue(s), GetBValue(d), sa, da, percent));
                        ASSERT_EQ(pixel(*image, x, y), expected) << x << "," << y;
                    }
            }
}

} // namespace
