/*
 * Tests the smudge stroke, which picks up pixels under the brush and lays them down again along a
 * line. Most tests call the stroke function directly with a rate and check single pixels of a 40 x
 * 20 image; the last one stores settings, selects the tool and drags it. The settings must be
 * written before the tool is selected, since the options are expected to hold them right after.
 */
#include "tools/smudge.h"

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "tests/tools/paint_tool_test.h"
#include "tools/convolve.h"
#include "tools/polyline_stroke.h"

namespace {

class Smudge : public PaintToolTest {
protected:
    Smudge() : PaintToolTest(40, 20) {}
    void TearDown() override
    {
        smudge_options_free();
        // The retouch opacity is shared with the blur and sharpen tools: leave it as found.
        bss_opacity = 100;
        PaintToolTest::TearDown();
    }

    // Black left of x = 10, white from there.
    void HalfBlack()
    {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < 10; ++x)
                m_image->SetPixelRGB(x, y, RGB(0, 0, 0));
    }
    // The points are x, y pairs in one flat list, so {5, 10, 30, 10} counts as two points.
    BYTE Stroke(double rate, std::vector<double> points)
    {
        return smudge_stroke_with(&m_view, m_image, rate, static_cast<int>(points.size() / 2),
                                  points.data());
    }
    std::vector<COLORREF> Pixels() const
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                pixels.push_back(Pixel(m_image, x, y));
        return pixels;
    }
};

} // namespace

TEST_F(Smudge, RateDecidesHowFarPaintIsDragged)
{
    HalfBlack();
    const std::vector<COLORREF> before = Pixels();
    EXPECT_EQ(Stroke(0, {5, 10, 30, 10}), 1);
    EXPECT_EQ(Pixels(), before) << "rate 0 takes the image under each dab";

    EXPECT_EQ(Stroke(100, {5, 10, 30, 10}), 1);
    EXPECT_EQ(Pixel(m_image, 30, 10), RGB(0, 0, 0)) << "rate 100 keeps the first dab's pixels";
    EXPECT_EQ(Pixel(m_image, 20, 10), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(m_image, 30, 14), RGB(255, 255, 255)) << "outside the brush";

    // The stroke before left black on the right, and HalfBlack paints only the ten left columns,
    // so the white side is restored by hand.
    HalfBlack();
    for (int y = 0; y < m_height; ++y)
        for (int x = 10; x < m_width; ++x)
            m_image->SetPixelRGB(x, y, RGB(255, 255, 255));
    EXPECT_EQ(Stroke(50, {5, 10, 30, 10}), 1);
    const int grey = GetRValue(Pixel(m_image, 20, 10));
    EXPECT_GT(grey, 0);
    EXPECT_LT(grey, 255) << "rate 50 fades the black out along the stroke";
}

TEST_F(Smudge, BlendWeightFollowsRateAndPressure)
{
    PressureOptions rateFlag{};
    rateFlag.rate = 1;
    struct Case {
        double rate;
        const PressureOptions* pressure;
        double pen;
        int weight;
    };
    // The weights fit rate / 100, times twice the pen pressure when the rate flag is set, capped
    // at 1 and scaled to 255. Rate 50 at pressure 0.25 gives 0.25, or 64; rate 100 at 0.75 gives
    // 1.5, capped to 255. Without the flag the pen is ignored and rate 50 gives 128.
    for (const Case& c :
         {Case{50, &rateFlag, 1.0, 255}, Case{50, &rateFlag, 0.25, 64},
          Case{100, &rateFlag, 0.75, 255}, Case{50, pressure_options_none(), 0.25, 128},
          Case{100, pressure_options_none(), 1.0, 255}, Case{0, pressure_options_none(), 1.0, 0}})
        EXPECT_EQ(smudge_blend_weight(c.rate, c.pressure, c.pen), c.weight)
            << c.rate << " " << c.pen;
}

TEST_F(Smudge, AStrokeFromTheEdgeFillsTheOutsideWithTheColourUnderThePointer)
{
    for (int y = 0; y < m_height; ++y)
        m_image->SetPixelRGB(0, y, RGB(255, 0, 0));
    // At rate 100 the first dab is carried unchanged from x = 0 to x = 20. Columns 18 and 19
    // therefore show what was taken for columns -2 and -1, column 20 shows the red column 0, and
    // column 21 the white column 1.
    EXPECT_EQ(Stroke(100, {0, 10, 20, 10}), 1);
    // The brush's left columns started outside the image.
    EXPECT_EQ(Pixel(m_image, 18, 10), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(m_image, 19, 10), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(m_image, 20, 10), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(m_image, 21, 10), RGB(255, 255, 255));
}

TEST_F(Smudge, ToolDragsPaintAndSharesTheRetouchOpacity)
{
    WriteProfileInt("bss2", "rate value", 100);
    WriteProfileInt("qpaint", "opacity", 40); // the quick-paint switch is on
    HalfBlack();
    ToolRecord* tool = Select(TOOL_TYPE_SMUDGE);
    EXPECT_EQ(tool->type, TOOL_TYPE_SMUDGE);
    EXPECT_EQ(smudge_options->rate, 100.0);
    EXPECT_EQ(bss_opacity, 40);
    Drag(tool, {{5, 10}, {30, 10}});
    const int red = GetRValue(Pixel(m_image, 30, 10));
    EXPECT_LT(red, 255);
    EXPECT_GT(red, 0) << "at 40 % the dragged black only darkens";

    // The next stroke picks up afresh: from white, nothing darkens.
    m_image->FillRGB(255, 255, 255);
    Drag(tool, {{30, 5}, {35, 5}});
    EXPECT_EQ(Pixel(m_image, 35, 5), RGB(255, 255, 255));
}
