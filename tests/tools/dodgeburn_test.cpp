/*
 * Checks dodging and burning at two levels: the lookup table built for an exposure, variant and
 * tonal range, and the pixels that strokes leave behind. The table's entries are compared with a
 * formula for each curve, and a stroke test then takes its expected values from the same table.
 * The selected tool loads its settings from a profile section per variant into the shared
 * dodgeburn_options, which TearDown frees.
 */
#include "tools/dodgeburn.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "pixel/lut.h"
#include "tests/tools/paint_tool_test.h"

namespace {

class DodgeBurn : public PaintToolTest {
protected:
    DodgeBurn() : PaintToolTest(30, 20) {}
    void TearDown() override
    {
        dodgeburn_options_free();
        PaintToolTest::TearDown();
    }

    // The points are x, y pairs in one flat list, hence the halved count. Exposure is fixed at 50
    // to match Table.
    BYTE Stroke(std::vector<double> points, int variant = DODGEBURN_DODGE,
                int range = DODGEBURN_HIGHLIGHTS)
    {
        return dodgeburn_stroke_with(&m_view, m_image, 50, variant, range,
                                     static_cast<int>(points.size() / 2), points.data());
    }

    // The table the image's stroke maps through, at exposure 50.
    Lut Table(int variant, int range) const
    {
        Lut lut;
        dodgeburn_make_lut(50, variant, range, &lut, m_image);
        return lut;
    }
};

int Rounded(double v)
{
    return std::clamp(static_cast<int>(v * 255 + 0.5), 0, 255);
}

} // namespace

TEST_F(DodgeBurn, ToneCurvesAtExposureFifty)
{
    struct Case {
        const char* name;
        int variant;
        int range;
        std::function<double(double)> curve; // of v in 0..1
    };
    const Case cases[] = {
        {"dodge highlights", DODGEBURN_DODGE, DODGEBURN_HIGHLIGHTS,
         [](double v) { return v * 1.1666665; }},
        {"burn highlights", DODGEBURN_BURN, DODGEBURN_HIGHLIGHTS,
         [](double v) { return v * 0.8333335; }},
        {"dodge midtones", DODGEBURN_DODGE, DODGEBURN_MIDTONES,
         [](double v) { return std::pow(v, 1 / 1.5); }},
        {"burn midtones", DODGEBURN_BURN, DODGEBURN_MIDTONES,
         [](double v) { return std::pow(v, 1.1666665); }},
        {"other ranges act as midtones", DODGEBURN_BURN, 7,
         [](double v) { return std::pow(v, 1.1666665); }},
        {"dodge shadows", DODGEBURN_DODGE, DODGEBURN_SHADOWS,
         [](double v) { return 0.1666665 + v - 0.1666665 * v; }},
        {"burn shadows", DODGEBURN_BURN, DODGEBURN_SHADOWS,
         [](double v) { return v < 0.1666665 ? 0 : (v - 0.1666665) / (1 - 0.1666665); }},
    };
    // The table is built for the image's planes, so the alpha plane has to exist first for a
    // fourth table to appear.
    m_image->CreateAlpha(255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lut lut = Table(c.variant, c.range);
        ASSERT_EQ(lut.tables.size(), 4u) << "three colours and the alpha plane";
        for (int j = 0; j < 256; ++j) {
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(lut.tables[channel][j], Rounded(c.curve(j / 255.0)), 1) << j;
            EXPECT_EQ(lut.tables[3][j], j) << "alpha keeps its value";
        }
    }
    // The cut lies at 0.1666665 * 255 = 42.5: entry 42 falls below it and becomes 0, while 43
    // gives (0.1686 - 0.1667) / 0.8333 * 255, about 0.6, which rounds to 1.
    const Lut burnt = Table(DODGEBURN_BURN, DODGEBURN_SHADOWS);
    EXPECT_EQ(burnt.tables[0][42], 0);
    EXPECT_GT(burnt.tables[0][43], 0);
}

TEST_F(DodgeBurn, OneStrokeDoesNotCompoundAndASecondStrokeDoes)
{
    m_image->FillRGB(100, 100, 100);
    const Lut lut = Table(DODGEBURN_DODGE, DODGEBURN_HIGHLIGHTS);
    // One pass takes 100 to about 117. Passes that built on each other within a stroke would go on
    // to about 136, which is the value the separate second stroke has to reach.
    const int once = lut.tables[0][100];
    ASSERT_GT(once, 100);

    // Over the same pixel three times in one stroke.
    EXPECT_EQ(Stroke({10, 10, 16, 10, 10, 10, 16, 10}), 1);
    EXPECT_EQ(Red(10, 10), once);
    EXPECT_EQ(Red(13, 10), once);
    EXPECT_EQ(Red(25, 10), 100) << "outside the brush";

    EXPECT_EQ(Stroke({10, 10}), 1);
    EXPECT_EQ(Red(10, 10), lut.tables[0][once]);
}

TEST_F(DodgeBurn, AlphaNeverChanges)
{
    m_image->CreateAlpha(255);
    // Alpha differs from pixel to pixel, for example (10 * 37 + 5 * 11) % 256 = 169 at (10, 5), so
    // a stroke writing one uniform alpha would show.
    for (int x = 0; x < m_width; ++x)
        for (int y = 0; y < m_height; ++y)
            m_image->SetAlpha(x, y, static_cast<BYTE>((x * 37 + y * 11) % 256));
    m_image->FillRGB(200, 90, 30);
    for (const int variant : {DODGEBURN_DODGE, DODGEBURN_BURN})
        for (const int range : {DODGEBURN_HIGHLIGHTS, DODGEBURN_MIDTONES, DODGEBURN_SHADOWS})
            EXPECT_EQ(Stroke({3, 3, 20, 15, 0, 19}, variant, range), 1);
    for (int x = 0; x < m_width; ++x)
        for (int y = 0; y < m_height; ++y)
            ASSERT_EQ(m_image->GetAlpha(x, y), (x * 37 + y * 11) % 256) << x << "," << y;
}

TEST_F(DodgeBurn, ToolsLoadTheirVariantsSettingsHeldToThePagesRange)
{
    // Section db1 belongs to burn and db0 to dodge. The settings are written before the tools are
    // set up, which is when they are loaded, and the exposures 300 and -5 have to come back as 100
    // and 0.
    WriteProfileInt("db1", "exposure", 300);
    WriteProfileInt("db1", "mode", DODGEBURN_SHADOWS);
    WriteProfileInt("db0", "exposure", -5);
    ToolRecord* burn = Select(TOOL_TYPE_BURN);
    EXPECT_EQ(burn->type, TOOL_TYPE_DODGE) << "both variants make a type 19 record";
    EXPECT_EQ(dodgeburn_options->variant, DODGEBURN_BURN);
    EXPECT_EQ(dodgeburn_options->exposure, 100.0);
    EXPECT_EQ(dodgeburn_options->tonal_range, DODGEBURN_SHADOWS);

    // Exposure 100 burns the shadows without dividing by zero.
    m_image->FillRGB(120, 120, 120);
    Drag(burn, {{5, 5}, {15, 5}});
    EXPECT_LT(Red(10, 5), 120);
    EXPECT_EQ(dodgeburn_options->lut, nullptr) << "the stroke's table goes with it";

    tools_init_on_view(TOOL_TYPE_DODGE, &m_view, m_image);
    EXPECT_EQ(dodgeburn_options->variant, DODGEBURN_DODGE);
    EXPECT_EQ(dodgeburn_options->exposure, 0.0);
}
