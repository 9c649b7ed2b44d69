#include "tools/paintbrush.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "pixel/brush_mask.h"
#include "tools/paint_core.h"
#include "tests/settings_test_support.h"
#include "tests/tools/fake_tool_view.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"
#include "tools/tool_registry.h"

namespace {

constexpr int kLayerX = 4;
constexpr int kLayerY = 2;

// A white 100 x 30 layer at (4, 2) of a 120 x 40 document, a solid 5 x 5 brush, black as the
// foreground colour and the paintbrush as the current tool, its settings fresh.
class Paintbrush : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        brush_masks_init();
        m_savedForeground = g_foregroundColor;
        g_foregroundColor = RGB(0, 0, 0);

        m_doc.SetCanvasSize(120, 40);
        auto* layer = new CSprite;
        m_image = new CDibImage;
        layer->SetLayerImage(m_image);
        m_image->CreateDIB(100, 30, 24);
        m_image->FillRGB(255, 255, 255);
        layer->AttachImageAtView(nullptr, nullptr);
        layer->SetImageOffset(kLayerX, kLayerY);
        m_doc.AddLayer(layer, -1, FALSE, FALSE);
        m_image->SetDocument(&m_doc);

        TempBuffer* mask = mask_buffer_new(5, 5);
        std::fill(mask->data, mask->data + 25, BYTE(255));
        m_brush = std::make_unique<CGBrush>(mask, 25);
        SetCurrentBrush(m_brush.get());
    }
    void TearDown() override
    {
        tools_destroy_current();
        paint_core_release_buffers();
        paintbrush_options_free();
        SetCurrentBrush(nullptr);
        brush_masks_exit();
        g_foregroundColor = m_savedForeground;
        FreshProfileTest::TearDown();
    }

    // Settings changed in the profile reach the tool at its next bind to a view.
    void Setting(const char* section, const char* key, int value)
    {
        WriteProfileInt(section, key, value);
    }
    ToolRecord* Select()
    {
        ToolRecord* tool = tools_select(TOOL_TYPE_PAINTBRUSH);
        tools_init_on_view(TOOL_TYPE_PAINTBRUSH, &m_view, m_image);
        return tool;
    }

    // An event at a point of the layer image: the fake view maps at 200 % plus (3, 1).
    ToolMouseEvent At(double x, double y, double pressure = 0.5)
    {
        ToolMouseEvent event;
        event.x = static_cast<int>((x + kLayerX) * 2 + 3);
        event.y = static_cast<int>((y + kLayerY) * 2 + 1);
        event.pressure = pressure;
        return event;
    }

    // One dab of the stroke begun at (10.5, 10.5), as far along as `distance` pixels.
    int DabAt(double pressure, double distance = 0)
    {
        PaintCore* core = paint_core_headless();
        EXPECT_TRUE(paint_core_begin_stroke(core, &m_view, m_image, 10.5, 10.5));
        core->current.pressure = pressure;
        core->pixel_distance = distance;
        paintbrush_options_load(paintbrush_options);
        paintbrush_paint(core, m_image, PAINT_PHASE_DAB);
        return Red(10, 10);
    }

    int Red(int x, int y) const
    {
        COLORREF c = 0;
        m_image->GetPixelRGB(x, y, &c);
        return GetRValue(c);
    }

    COLORREF m_savedForeground = 0;
    CImageDoc m_doc;
    CDibImage* m_image = nullptr;
    std::unique_ptr<CGBrush> m_brush;
    FakeView m_view{&m_doc};
};

} // namespace

TEST_F(Paintbrush, StrokeThroughTheRegistryPaintsTheForegroundColour)
{
    ToolRecord* tool = Select();
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(paintbrush_options->paint.incremental, 1); // "build up" defaults to on
    ToolMouseEvent press = At(10, 10), move = At(40, 10);
    tool->button_press(tool, &press, &m_view);
    EXPECT_EQ(tool->state, TOOL_ACTIVE);
    tool->motion(tool, &move, &m_view);
    tool->button_release(tool, &move, &m_view);
    EXPECT_EQ(tool->state, TOOL_INACTIVE);
    for (int x : {10, 20, 30, 40})
        EXPECT_EQ(Red(x, 10), 0) << x;
    EXPECT_EQ(Red(10, 20), 255);
    EXPECT_EQ(Red(50, 10), 255);
}

TEST_F(Paintbrush, FadeEndsOneFadeLengthAlongTheStroke)
{
    Setting("brush", "rate", 1);
    Setting("brush", "rate value", 100);
    Select();
    ASSERT_EQ(paintbrush_options->fade_length, 100.0);
    struct Case {
        double distance;
        int red;
    };
    // base = trunc(255 e^(-5.541 t²)) paints black over white at that opacity.
    for (const Case& c : {Case{0, 0}, Case{100, 254}, Case{101, 255}}) {
        SCOPED_TRACE(c.distance);
        m_image->FillRGB(255, 255, 255);
        EXPECT_EQ(DabAt(0.5, c.distance), c.red);
    }

    Setting("brush", "rate", 0); // without the fade flag the length is ignored
    m_image->FillRGB(255, 255, 255);
    EXPECT_EQ(DabAt(0.5, 500), 0);
}

TEST_F(Paintbrush, PenPressureDrivesOpacityAndSize)
{
    Setting("brush", "rate", 1);
    Setting("brush", "rate value", 100);
    Setting("brushmask", "pressure opacity", 1);
    Select();
    const int base = static_cast<int>(255 * std::exp(-5.541 * 0.41 * 0.41));
    struct Case {
        double pressure;
        int opacity;
    };
    // Half pressure keeps the faded opacity; full pressure doubles it.
    for (const Case& c : {Case{0.5, base}, Case{1.0, 2 * base}}) {
        SCOPED_TRACE(c.pressure);
        m_image->FillRGB(255, 255, 255);
        EXPECT_NEAR(DabAt(c.pressure, 41), 255 - c.opacity, 1);
    }

    Setting("brushmask", "size", 1);
    m_image->FillRGB(255, 255, 255);
    EXPECT_EQ(DabAt(0.0), 255); // no pressure, no dab
}

TEST_F(Paintbrush, PolylineStrokes)
{
    const double one[] = {20.5, 15.5};
    EXPECT_EQ(paintbrush_stroke(&m_view, m_image, 1, one), 1);
    EXPECT_EQ(Red(20, 15), 0);
    EXPECT_EQ(Red(18, 15), 0);
    EXPECT_EQ(Red(24, 15), 255); // one 5-pixel dab, no more
    EXPECT_EQ(Red(20, 19), 255);

    const double line[] = {40.5, 5.5, 80.5, 5.5};
    EXPECT_EQ(paintbrush_stroke(&m_view, m_image, 2, line), 1);
    for (int x = 40; x <= 80; x += 5)
        EXPECT_EQ(Red(x, 5), 0) << x;

    SetCurrentBrush(nullptr); // no brush at all: the stroke cannot start
    EXPECT_EQ(paintbrush_stroke(&m_view, m_image, 2, line), 0);
}
