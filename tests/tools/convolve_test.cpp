/*
 * Checks the blur and sharpen kernels as numbers, then their effect on a chequered or flat layer,
 * and last the loading of the rate settings. Most image tests paint through Dab, which runs a
 * stroke of one point with a given variant and rate without selecting the tool. The kernel and
 * convolve_options are global and are read back after the calls that set them.
 */
#include "tools/convolve.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "tests/tools/paint_tool_test.h"

namespace {

class Convolve : public PaintToolTest {
protected:
    Convolve() : PaintToolTest(40, 30) {}
    void TearDown() override
    {
        convolve_options_free();
        PaintToolTest::TearDown();
    }

    // A fine chequer of 60 and 180.
    void Chequer()
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) {
                // Even coordinate sums are 60 and odd ones 180, so direct neighbours differ by
                // 120. The tests measure blur and sharpening against that difference.
                const int v = (x + y) % 2 ? 180 : 60;
                m_image->SetPixelRGB(x, y, RGB(v, v, v));
            }
    }
    int Red(int x, int y) const { return GetRValue(Pixel(m_image, x, y)); }
    BYTE Dab(double x, double y, int variant, double rate = 100)
    {
        const double point[] = {x, y};
        return convolve_stroke_with(&m_view, m_image, rate, variant, 1, point);
    }
};

} // namespace

TEST_F(Convolve, KernelCentreFollowsTheRate)
{
    struct Case {
        int variant;
        double rate;
        int centre;
        int divisor;
    };
    // The centre moves in a straight line between its values at rates 0 and 100: for blur at 50,
    // (640000 + 2500) / 2 = 321250. The divisor is the centre plus 80000 in each row. Rate 250
    // gives the same numbers as 100, so the rate is capped.
    for (const Case& c : {Case{CONVOLVE_BLUR, 50, 321250, 401250},
                          Case{CONVOLVE_SHARPEN, 50, -2880000, -2800000},
                          Case{CONVOLVE_BLUR, 100, 2500, 82500},
                          Case{CONVOLVE_SHARPEN, 100, -640000, -560000},
                          Case{CONVOLVE_BLUR, 0, 640000, 720000},
                          Case{CONVOLVE_SHARPEN, 0, -5120000, -5040000},
                          Case{CONVOLVE_BLUR, 250, 2500, 82500}}) {
        convolve_calculate_kernel(c.variant, c.rate);
        const ConvolveKernel& kernel = convolve_kernel();
        EXPECT_EQ(kernel.size, 5);
        // Entry 12 is the middle of the 5 x 5 kernel, entry 6 a diagonal neighbour and entry 0 a
        // corner of the outer ring.
        EXPECT_EQ(kernel.entries[12], c.centre) << c.variant << " " << c.rate;
        EXPECT_EQ(kernel.entries[6], 10000);
        EXPECT_EQ(kernel.entries[0], 0);
        EXPECT_EQ(kernel.divisor, c.divisor) << c.variant << " " << c.rate;
    }
}

TEST_F(Convolve, BlurSoftensAndSharpenCrispens)
{
    Chequer();
    EXPECT_EQ(Dab(20, 15, CONVOLVE_BLUR), 1);
    EXPECT_LT(std::abs(Red(20, 15) - Red(21, 15)), 120 / 2);
    EXPECT_EQ(Red(30, 15), 60 + 120 * ((30 + 15) % 2)) << "outside the brush";

    // Drawn afresh, because sharpening the blurred pixels would not start from the difference of
    // 120.
    Chequer();
    EXPECT_EQ(Dab(20, 15, CONVOLVE_SHARPEN, 0), 1);
    EXPECT_GT(std::abs(Red(20, 15) - Red(21, 15)), 120);
}

TEST_F(Convolve, ABrushSmallerThanTheKernelBlursNothing)
{
    convolve_calculate_kernel(CONVOLVE_BLUR, 50);
    // Nine full-coverage values make a 3 x 3 brush, smaller than the 5 x 5 kernel. The dab still
    // returns 1, but the pixel keeps its 180.
    UseBrush(std::vector<BYTE>(9, 255), 3);
    Chequer();
    EXPECT_EQ(Dab(20, 15, CONVOLVE_BLUR), 1);
    EXPECT_EQ(Red(20, 15), 60 + 120 * ((20 + 15) % 2));
}

TEST_F(Convolve, EdgesArePaddedWithTheColourUnderThePointer)
{
    // A flat grey stays flat at the corners, even with the pointer off the image.
    m_image->FillRGB(100, 100, 100);
    // Two corners and two points outside the 40 x 30 layer. Padding with any other colour would
    // mix into the border pixels and change the grey there.
    for (const POINT p : {POINT{0, 0}, POINT{39, 29}, POINT{-2, -2}, POINT{41, 10}}) {
        SCOPED_TRACE(p.x);
        EXPECT_EQ(Dab(p.x, p.y, CONVOLVE_BLUR), 1);
        for (const POINT corner : {POINT{0, 0}, POINT{39, 29}, POINT{39, 10}})
            EXPECT_EQ(Pixel(m_image, corner.x, corner.y), RGB(100, 100, 100));
    }
}

TEST_F(Convolve, RateIsHeldToThePagesRange)
{
    // Each variant has its own settings group, and both values lie outside 0 to 100: 300 is held
    // to 100 and -20 to 0.
    WriteProfileInt("bss1", "rate value", 300);
    WriteProfileInt("bss0", "rate value", -20);
    Select(TOOL_TYPE_SHARPEN);
    EXPECT_EQ(convolve_options->variant, CONVOLVE_SHARPEN);
    EXPECT_EQ(convolve_options->rate, 100.0);
    EXPECT_EQ(current_tool->type, TOOL_TYPE_BLUR) << "both variants make a type 17 record";
    // Initialising for the other type switches the variant and loads its rate without selecting a
    // tool again.
    tools_init_on_view(TOOL_TYPE_BLUR, &m_view, m_image);
    EXPECT_EQ(convolve_options->variant, CONVOLVE_BLUR);
    EXPECT_EQ(convolve_options->rate, 0.0);
}
