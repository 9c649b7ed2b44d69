/*
 * Runs eraser strokes over an image whose alpha starts at 255, because erasing shows here as alpha
 * falling to 0 and anti-erase as alpha rising back to 255. Strokes go either through the selected
 * tool, which takes its switches from the profile, or through eraser_stroke_with, which gets them
 * as arguments. The shared eraser options are freed after each test.
 */
#include "tools/eraser.h"

#include <set>

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "tests/tools/paint_tool_test.h"

namespace {

class Eraser : public PaintToolTest {
protected:
    Eraser() : PaintToolTest(60, 30) {}
    void SetUp() override
    {
        PaintToolTest::SetUp();
        m_image->CreateAlpha(255);
    }
    void TearDown() override
    {
        eraser_options_free();
        PaintToolTest::TearDown();
    }
};

} // namespace

TEST_F(Eraser, StrokeLowersCoverageAndAntiEraseRaisesIt)
{
    ToolRecord* tool = Select(TOOL_TYPE_ERASER);
    Drag(tool, {{10, 10}, {40, 10}});
    for (int x : {10, 25, 40})
        EXPECT_EQ(m_image->GetAlpha(x, 10), 0) << x;
    EXPECT_EQ(m_image->GetAlpha(10, 20), 255);

    m_image->SetAlphaRect(0, 0, m_width, m_height, 0);
    WriteProfileInt("eraser", "antierase", 1);
    // The tool is selected again so that the anti-erase switch just written is loaded.
    tool = Select(TOOL_TYPE_ERASER);
    Drag(tool, {{10, 10}, {40, 10}});
    EXPECT_EQ(m_image->GetAlpha(25, 10), 255);
    EXPECT_EQ(m_image->GetAlpha(25, 20), 0);
}

TEST_F(Eraser, HardEdgeIgnoresThePressureSwitch)
{
    // A 5 x 5 mask with a soft rim of 100 round a 3 x 3 core of 255. Used as it is, the rim would
    // leave alphas between 0 and 255, which the final set rules out.
    UseBrush({100, 100, 100, 100, 100, 100, 255, 255, 255, 100, 100, 255, 255,
              255, 100, 100, 255, 255, 255, 100, 100, 100, 100, 100, 100});
    WriteProfileInt("brushmask", "pressure", 1);
    WriteProfileInt("eraser", "hard edge", 1);
    ToolRecord* tool = Select(TOOL_TYPE_ERASER);
    Drag(tool, {{20, 15}});
    std::set<int> alphas;
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x)
            alphas.insert(m_image->GetAlpha(x, y));
    EXPECT_EQ(alphas, (std::set<int>{0, 255}));
}

TEST_F(Eraser, BrushOpacityFollowsOpacityAndPressure)
{
    // Half pressure leaves the base as it is, 127 * 0.5 * 2 = 127, and 200 * 2 = 400 is cut to
    // 255. With the switch at 0 the pressure has no effect.
    struct Case {
        int base;
        BYTE opacitySwitch;
        double pressure;
        int expected;
    };
    // Opacity 50 % is 127; the pen doubles it at full pressure, 255 at most.
    for (const Case& c : {Case{50 * 255 / 100, 0, 1.0, 127}, Case{50 * 255 / 100, 1, 1.0, 254},
                          Case{50 * 255 / 100, 1, 0.5, 127}, Case{200, 1, 1.0, 255},
                          Case{255, 0, 0.5, 255}}) {
        PressureOptions pressure;
        pressure.opacity = c.opacitySwitch;
        EXPECT_EQ(pressure_brush_opacity(c.base, &pressure, c.pressure), c.expected) << c.base;
    }
}

TEST_F(Eraser, CtrlClickErasesInsteadOfPickingAColour)
{
    ToolRecord* tool = Select(TOOL_TYPE_ERASER);
    const COLORREF foreground = g_foregroundColor;
    Drag(tool, {{30, 15}}, TOOL_STATE_CONTROL);
    EXPECT_EQ(m_image->GetAlpha(30, 15), 0);
    EXPECT_EQ(g_foregroundColor, foreground);
    EXPECT_NE(m_view.cursor, Cursor::Picker);
}

TEST_F(Eraser, PolylineUsesTheGivenValues)
{
    const double line[] = {5, 5, 50, 5};
    // The checked pixel (30, 5) lies between the two given points, so the stroke has to fill the
    // line and not just its ends.
    EXPECT_EQ(eraser_stroke_with(&m_view, m_image, 2, line, 0, 0, 0), 1);
    EXPECT_EQ(m_image->GetAlpha(30, 5), 0);
    EXPECT_EQ(eraser_stroke_with(&m_view, m_image, 2, line, 0, 0, 1), 1); // anti-erase
    EXPECT_EQ(m_image->GetAlpha(30, 5), 255);
}
