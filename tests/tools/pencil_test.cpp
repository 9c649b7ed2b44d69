/*
 * Checks the pencil and the arrow drawn with it by reading back painted pixels. Brush dabs and
 * strokes go into a small white image, and the set of red values left there tells hard edges from
 * soft ones. The antialias switch is global, so the fixture saves and restores it. Arrow tests
 * cover both the computed head and the filled result, along with the user's selection, which
 * drawing must not alter.
 */
#include "tools/pencil.h"

#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/selection/select_shapes.h"
#include "tests/tools/paint_tool_test.h"
#include "tools/arrow.h"

namespace {

// A brush whose rim is half covered: soft dabs leave grey pixels at the rim, hard ones none.
const std::vector<BYTE> kSoftBrush = {
    128, 128, 128, 128, 128, //
    128, 255, 255, 255, 128, //
    128, 255, 255, 255, 128, //
    128, 255, 255, 255, 128, //
    128, 128, 128, 128, 128,
};

// Works on a 150 x 100 image. The options and the antialias switch are released or restored before
// the base class takes its own state down.
class Pencil : public PaintToolTest {
protected:
    Pencil() : PaintToolTest(150, 100) {}
    void SetUp() override
    {
        PaintToolTest::SetUp();
        m_savedAntialias = draw_shape_antialias;
    }
    void TearDown() override
    {
        draw_shape_antialias = m_savedAntialias;
        pencil_options_free();
        PaintToolTest::TearDown();
    }

    // The red values the image holds.
    std::set<int> Reds() const
    {
        // One channel is enough because the tests paint in grey levels. A set drops repeats, so
        // its size is the number of different levels.
        std::set<int> reds;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                reds.insert(GetRValue(Pixel(m_image, x, y)));
        return reds;
    }

    int m_savedAntialias = 0;
};

} // namespace

TEST_F(Pencil, DabsAreHardAtAnyPressure)
{
    UseBrush(kSoftBrush);
    // With both keys on, pressure changes the opacity of a dab, which is the case where grey could
    // be mistaken for a soft rim.
    WriteProfileInt("brushmask", "pressure", 1);
    WriteProfileInt("brushmask", "pressure opacity", 1);
    draw_shape_antialias = 1; // the shapes' switch leaves the pencil itself hard
    ToolRecord* tool = Select(TOOL_TYPE_PENCIL);
    // The dabs sit at x = 20, 50 and 100, far enough apart not to overlap. Opacity of four tenths
    // leaves 255 - 102 = 153, so only that level may appear beside black and white.
    for (int tenths : {2, 5, 10}) {
        ToolMouseEvent event = At(10 * tenths, 20, 0, tenths / 10.0);
        tool->button_press(tool, &event, &m_view);
        tool->button_release(tool, &event, &m_view);
    }
    // Opacity follows the pressure, but every pixel is either painted or not.
    EXPECT_EQ(Reds(), (std::set<int>{0, 255 - 255 * 4 / 10, 255}));
    // The dab is centred on (100, 20), so this is the corner of the 5 x 5 brush, where the mask
    // holds just 128.
    EXPECT_EQ(GetRValue(Pixel(m_image, 102, 22)), 0) << "the rim is painted in full";
}

TEST_F(Pencil, ShapeOutlinesAreSoftWithTheAntialiasSwitch)
{
    UseBrush(kSoftBrush);
    const double line[] = {20, 20, 60, 20};
    draw_shape_antialias = 1;
    ASSERT_EQ(pencil_stroke_polyline(&m_view, m_image, 2, line), 1);
    EXPECT_GT(Reds().size(), 2u);

    // Wipes the soft line first; its greys would otherwise remain in the set. The switch is still
    // on, so only the choice of function makes the second stroke hard.
    m_image->FillRGB(255, 255, 255);
    ASSERT_EQ(pencil_stroke(&m_view, m_image, 2, line), 1); // the pencil's own load: hard
    EXPECT_EQ(Reds(), (std::set<int>{0, 255}));
}

// The wings lie 40 from the tip, 25 degrees to each side of the shaft. The three cases point
// right, down and up, which catches swapped axes and signs, since the first wing must stay on the
// same side of the direction.
TEST_F(Pencil, ArrowHeadGeometry)
{
    const double wing = 40, angle = 25 / 180.0 * 3.141592;
    struct Case {
        double tx, ty, sx, sy;
        double ax, ay, bx, by;
    };
    const double along = 100 - 40 * std::cos(angle), across = 40 * std::sin(angle);
    for (const Case& c : {Case{100, 0, 0, 0, along, across, along, -across},
                          Case{0, 100, 0, 0, -across, along, across, along},
                          Case{0, 0, 0, 100, across, 100 - along, -across, 100 - along}}) {
        const ArrowHead head = arrow_head_geometry(c.tx, c.ty, c.sx, c.sy, wing, angle, 75);
        EXPECT_NEAR(head.ax, c.ax, 1e-4);
        EXPECT_NEAR(head.ay, c.ay, 1e-4);
        EXPECT_NEAR(head.bx, c.bx, 1e-4);
        EXPECT_NEAR(head.by, c.by, 1e-4);
        // The notch lies 75 percent of the way from the tip to the midpoint of the wings. For the
        // first case the midpoint is at 63.75, so the notch is at 100 - 0.75 * 36.25, about 72.81.
        EXPECT_NEAR(head.nx, c.tx + 0.75 * ((head.ax + head.bx) / 2 - c.tx), 1e-9);
        EXPECT_NEAR(head.ny, c.ty + 0.75 * ((head.ay + head.by) / 2 - c.ty), 1e-9);
    }
    EXPECT_NEAR(along, 63.75, 0.01);
    EXPECT_NEAR(across, 16.9, 0.01);
}

TEST_F(Pencil, ArrowFillsItsHeadAndKeepsTheUserSelection)
{
    m_doc.SetSelection(CChannel::NewSelection(m_width, m_height, &m_doc));
    SelectRectangle(&m_doc, 0, 30, 140, 40, CHANNEL_OP_REPLACE, FALSE);
    CChannel* selection = m_doc.GetSelection();
    // Copies out the selection values so that they can be compared after drawing. The pointer
    // check further down adds that the channel object was not replaced.
    const auto selected = [&] {
        std::vector<int> values;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                values.push_back(selection->GetValueAt(x, y));
        return values;
    };
    const std::vector<int> before = selected();

    const double points[] = {10, 50, 110, 50};
    EXPECT_EQ(arrow_draw(&m_view, m_image, 2, points), 1);
    EXPECT_EQ(GetRValue(Pixel(m_image, 95, 53)), 0) << "inside the filled head, off the lines";
    EXPECT_EQ(GetRValue(Pixel(m_image, 60, 50)), 0) << "the shaft";
    EXPECT_EQ(GetRValue(Pixel(m_image, 60, 60)), 255);
    // 15 pixels in from the tail at x = 10, as 95 is 15 in from the tip at 110. This spot turns
    // black only when the tail gets a head as well.
    EXPECT_EQ(GetRValue(Pixel(m_image, 25, 54)), 255) << "one head only";
    EXPECT_EQ(m_doc.GetSelection(), selection);
    EXPECT_EQ(selected(), before);

    WriteProfileInt("arrow", "double heads", 1);
    EXPECT_EQ(arrow_draw(&m_view, m_image, 2, points), 1);
    EXPECT_EQ(GetRValue(Pixel(m_image, 25, 54)), 0) << "a filled head at the tail";
}
