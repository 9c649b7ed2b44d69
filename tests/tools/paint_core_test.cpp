/*
 * Drives the paint core through scripted strokes and checks where the dabs fall, what pressure
 * they carry and which pixels change. The fixture installs a callback that logs dabs in a global
 * record and paints them when a test asks, so spacing tests can run without touching the image.
 * Stroke follows one order: begin, a press dab, interpolated moves, end. Tests set the brush and
 * the global settings before calling it and read the image or the record afterwards.
 */
#include "tools/paint_core.h"

#include <vector>

#include <gtest/gtest.h>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "pixel/brush_mask.h"
#include "pixel/temp_buffer.h"
#include "tests/tools/solid_dab.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"

namespace {

struct Dab {
    double x, y, pressure;
};

// What the test paint callback does with each dab.
struct PaintSettings {
    std::vector<Dab> dabs;
    bool paint = false;
    SolidDab dab{{0, 0, 0, 255}, 255, 255, BRUSH_HARD, PAINT_APPLY_CONSTANT};
} g_paint;

// Records the dab and, when asked, paints it black through the brush.
void record_and_paint(PaintCore* core, CDibImage* image, int phase)
{
    // Calls for other phases add nothing, so the size of the list is exactly the number of dabs.
    if (phase != PAINT_PHASE_DAB)
        return;
    g_paint.dabs.push_back({core->current.x, core->current.y, core->current.pressure});
    if (g_paint.paint)
        paint_solid_dab(core, image, g_paint.dab);
}

// A document with a white layer image and a square brush of `size` fully on.
class PaintCoreStroke : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is global because the callback has no parameter for test data. Assigning {}
        // empties the list and brings back the member defaults, so no dab or setting carries over
        // from an earlier test.
        g_paint = {};
        brush_masks_init();
        m_image.CreateDIB(100, 30, 24);
        m_image.FillRGB(255, 255, 255);
        m_image.SetDocument(&m_doc);
        UseBrush(20, 25);
        m_core.paint = record_and_paint;
    }

    void TearDown() override
    {
        // The current brush is a plain pointer to what m_brush owns, so it is cleared before the
        // fixture's members are destroyed.
        SetCurrentBrush(nullptr);
        paint_core_release_buffers();
        brush_masks_exit();
    }

    void UseBrush(int size, int spacing)
    {
        TempBuffer* mask = mask_buffer_new(size, size);
        std::fill(mask->data, mask->data + size * size, BYTE(255));
        m_brush = std::make_unique<CGBrush>(mask, spacing);
        SetCurrentBrush(m_brush.get());
    }

    // Begins at `from` (with its one press dab) and moves to each further point.
    void Stroke(std::initializer_list<PaintPoint> points)
    {
        const PaintPoint& first = *points.begin();
        ASSERT_TRUE(paint_core_begin_stroke(&m_core, nullptr, &m_image, first.x, first.y));
        // Beginning takes just x and y, so the first point's pressure has to be put into the core
        // by hand.
        m_core.current = m_core.last = m_core.start = first;
        record_and_paint(&m_core, &m_image, PAINT_PHASE_DAB);
        for (auto it = points.begin() + 1; it != points.end(); ++it) {
            m_core.current = *it;
            paint_core_interpolate_stroke(&m_core, &m_image);
            // The next move is interpolated from here; with `last` left at the press point it
            // would start from the wrong place.
            m_core.last = m_core.current;
        }
        paint_core_end_stroke(&m_core, &m_image);
    }

    // With black paint on white the red value is 255 minus the opacity that landed: opacity 128
    // leaves 127.
    int Red(int x, int y)
    {
        COLORREF c = 0;
        m_image.GetPixelRGB(x, y, &c);
        return GetRValue(c);
    }

    CImageDoc m_doc;
    CDibImage m_image;
    std::unique_ptr<CGBrush> m_brush;
    PaintCore m_core;
};

PaintPoint at(double x, double y, double pressure = 0.5)
{
    return {x, y, pressure, 0, 0};
}

} // namespace

TEST_F(PaintCoreStroke, DabsFallAtEveryMultipleOfTheSpacing)
{
    // 20-pixel brush at 25 %: one dab every 5 pixels after the press dab.
    Stroke({at(10, 10), at(90, 10)});
    ASSERT_EQ(g_paint.dabs.size(), 17u);
    for (size_t i = 0; i < g_paint.dabs.size(); ++i) {
        EXPECT_NEAR(g_paint.dabs[i].x, 10 + 5.0 * i, 1e-9);
        EXPECT_DOUBLE_EQ(g_paint.dabs[i].y, 10);
    }
    EXPECT_NEAR(m_core.pixel_distance, 80, 1e-9);
}

TEST_F(PaintCoreStroke, ShortMovesCountTowardsTheNextDab)
{
    Stroke({at(10, 10), at(13, 10), at(16, 10), at(30, 10)});
    // Press dab, none for the first 3 pixels, then 15, 20, 25, 30.
    ASSERT_EQ(g_paint.dabs.size(), 5u);
    EXPECT_NEAR(g_paint.dabs[1].x, 15, 1e-9);
    EXPECT_NEAR(g_paint.dabs[4].x, 30, 1e-9);
}

TEST_F(PaintCoreStroke, PressureIsInterpolatedAlongTheMove)
{
    Stroke({at(10, 10, 0.0), at(30, 10, 1.0)});
    ASSERT_EQ(g_paint.dabs.size(), 5u);
    // The first dab after the press lies 5 of 20 pixels along: 5 / 20 = 0.25.
    EXPECT_NEAR(g_paint.dabs[1].pressure, 0.25, 1e-9);
    EXPECT_NEAR(g_paint.dabs[4].pressure, 1.0, 1e-9);
}

TEST_F(PaintCoreStroke, ZeroSpacingStillAdvances)
{
    UseBrush(20, 0);
    Stroke({at(10, 10), at(30, 10)});
    // The smallest spacing, a hundredth of the brush: 100 dabs over one diameter.
    EXPECT_EQ(g_paint.dabs.size(), 101u);
}

TEST_F(PaintCoreStroke, NoBrushNoStroke)
{
    SetCurrentBrush(nullptr);
    EXPECT_FALSE(paint_core_begin_stroke(&m_core, nullptr, &m_image, 10, 10));
}

TEST_F(PaintCoreStroke, ConstantModeNeverExceedsTheStrokeOpacity)
{
    g_paint.paint = true;
    g_paint.dab.imageOpacity = 128;
    Stroke({at(50, 15), at(60, 15), at(50, 15)});
    const int once = Red(55, 15);
    EXPECT_NEAR(once, 127, 2);

    g_paint.dab.applyMode = PAINT_APPLY_INCREMENTAL;
    // White again, or the second stroke would darken what the first left at about 127.
    m_image.FillRGB(255, 255, 255);
    Stroke({at(50, 15), at(60, 15), at(50, 15)});
    EXPECT_LT(Red(55, 15), once - 30);
}

TEST_F(PaintCoreStroke, PressureChangesTheDab)
{
    g_paint.paint = true;
    g_paint.dab.hardness = BRUSH_PRESSURE;
    g_paint.dab.applyMode = PAINT_APPLY_INCREMENTAL;
    UseBrush(20, 25);
    std::fill(m_brush->GetMask()->data, m_brush->GetMask()->data + 400, BYTE(100));
    Stroke({at(50.5, 15.5, 0.25)});
    // The expected opacity is the mask byte times twice the pressure: 100 x 2 x 0.25 = 50 here,
    // and 100 x 2 x 1.0 = 200 below.
    EXPECT_NEAR(Red(50, 15), 255 - 50, 2);
    m_image.FillRGB(255, 255, 255);
    Stroke({at(50.5, 15.5, 1.0)});
    EXPECT_NEAR(Red(50, 15), 255 - 200, 2);
}

TEST_F(PaintCoreStroke, SelectionLimitsThePaint)
{
    g_paint.paint = true;
    m_doc.SetSelection(CChannel::NewSelection(100, 30, &m_doc));
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 0, 0, 50, 30);
    Stroke({at(40, 15), at(60, 15)});
    EXPECT_EQ(Red(45, 15), 0);
    // The dabs at 50, 55 and 60 cover column 55, but the selection ends at column 49.
    EXPECT_EQ(Red(55, 15), 255);
}

TEST_F(PaintCoreStroke, TransparencyLockKeepsAlpha)
{
    g_paint.paint = true;
    CSprite layer;
    layer.StoreLockTransparency(TRUE);
    m_image.SetOwnerLayer(&layer);
    m_image.CreateAlpha(0);
    m_image.SetAlphaRect(0, 0, 50, 30, 255);
    Stroke({at(40, 15), at(60, 15)});
    EXPECT_EQ(Red(45, 15), 0);
    EXPECT_EQ(m_image.GetAlpha(55, 15), 0);
    EXPECT_EQ(m_image.GetAlpha(45, 15), 255);
    // The local layer is destroyed before m_image, so the image must let go of it first.
    m_image.SetOwnerLayer(nullptr);
}

TEST_F(PaintCoreStroke, BrushHalfOutsideTheLeftEdge)
{
    g_paint.paint = true;
    g_paint.dab.hardness = BRUSH_SOFT;
    // A brush whose left half is off: only its right half (full) may reach column 0.
    TempBuffer* mask = mask_buffer_new(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            mask->data[y * 20 + x] = 255;
    m_brush = std::make_unique<CGBrush>(mask, 25);
    SetCurrentBrush(m_brush.get());
    Stroke({at(0.5, 15.5)});
    // Centred on column 0, the brush puts mask columns 10 to 19 on image columns 0 to 9.
    EXPECT_EQ(Red(0, 15), 0);
    EXPECT_EQ(Red(9, 15), 0);
    EXPECT_EQ(Red(10, 15), 255);
    EXPECT_EQ(m_core.x1, 0);
}

TEST_F(PaintCoreStroke, OriginalAreaComesFromTheStrokeStart)
{
    g_paint.paint = true;
    Stroke({at(50, 15)});
    TempBuffer* area = paint_core_copy_original_area(&m_core, &m_image, 48, 13, 52, 17);
    ASSERT_NE(area, nullptr);
    // The dab has painted over this corner, yet the copy still holds the white from before the
    // stroke.
    EXPECT_EQ(area->data[0], 255);
    EXPECT_EQ(Red(48, 13), 0);
}
