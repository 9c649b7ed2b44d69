/*
 * Paints the shapes of a ViewOverlay onto a small white surface and reads single pixels back to
 * see which were inverted. Drawing a shape that is already there removes it, and where two shapes
 * cross, the inversions cancel. The canvas functions toggle shapes in the same way when their
 * context was created over an overlay, while a context over an image draws ordinarily.
 */
#include "canvas/ViewOverlay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/CairoCanvas.h"

namespace {

// White is the starting colour so that one inversion reads as black and a second as white again.
struct Surface {
    Surface() : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20), cairo_surface_destroy)
    {
        cairo_t* cr = cairo_create(s.get());
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    uint32_t At(int x, int y)
    {
        // cairo may still hold back drawing, so the surface has to be flushed before its memory is
        // read.
        cairo_surface_flush(s.get());
        // The stride counts bytes, so it is applied to the byte pointer before the cast; x then
        // counts 32-bit pixels.
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.get()) +
                                                 y * cairo_image_surface_get_stride(s.get()))[x];
    }
    void Paint(const ViewOverlay& overlay)
    {
        cairo_t* cr = cairo_create(s.get());
        overlay.Paint(cr);
        cairo_destroy(cr);
    }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> s;
};

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kBlack = 0xFF000000u;

TEST(ViewOverlay, DrawingAShapeAgainTakesItOffAndReportsWhereItWas)
{
    ViewOverlay overlay;
    std::vector<RECT> touched;
    // Gets one rectangle per change: two shapes drawn, one taken off and one Clear() make the four
    // counted at the end.
    overlay.SetChangedCallback([&touched](const RECT& r) { touched.push_back(r); });
    overlay.DrawRectangle(2, 3, 8, 9);
    overlay.DrawLine(0, 15, 10, 15);
    ASSERT_EQ(overlay.Shapes().size(), 2u);

    Surface surface;
    surface.Paint(overlay);
    // The outline covers columns 2..7 and rows 3..8; the line leaves its end pixel out.
    EXPECT_EQ(surface.At(2, 3), kBlack);
    EXPECT_EQ(surface.At(7, 8), kBlack);
    EXPECT_EQ(surface.At(8, 8), kWhite);
    EXPECT_EQ(surface.At(4, 5), kWhite);
    EXPECT_EQ(surface.At(0, 15), kBlack);
    EXPECT_EQ(surface.At(9, 15), kBlack);
    EXPECT_EQ(surface.At(10, 15), kWhite);

    overlay.DrawRectangle(2, 3, 8, 9);
    EXPECT_EQ(overlay.Shapes().size(), 1u);
    ASSERT_EQ(touched.size(), 3u);
    // Compared as bounds, not as equal values: the reported area may be larger than the old
    // outline but must cover it.
    EXPECT_LE(touched[2].left, 2);
    EXPECT_GE(touched[2].right, 8);
    EXPECT_LE(touched[2].top, 3);
    EXPECT_GE(touched[2].bottom, 9);

    overlay.Clear();
    EXPECT_TRUE(overlay.IsEmpty());
    EXPECT_EQ(touched.size(), 4u);
}

TEST(ViewOverlay, CrossingShapesInvertEachOtherBack)
{
    ViewOverlay overlay;
    overlay.DrawLine(0, 5, 10, 5);
    overlay.DrawLine(5, 0, 5, 10);
    Surface surface;
    surface.Paint(overlay);
    // (5, 5) lies on both lines, so it is inverted twice.
    EXPECT_EQ(surface.At(5, 5), kWhite);
    EXPECT_EQ(surface.At(4, 5), kBlack);
    EXPECT_EQ(surface.At(5, 4), kBlack);
}

TEST(ViewOverlay, CairoStrokesOnTheOverlayToggleOneShapeEach)
{
    auto overlay = std::make_shared<ViewOverlay>();
    overlay->SetClientSize(20, 20);
    CairoGraphicsWin32 gc;
    canvas_create_for_dc(&gc, overlay);
    double x1, y1, x2, y2;
    canvas_clip_extents(&gc, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x2, 20.0);
    EXPECT_EQ(y2, 20.0);

    // The first pass adds the line and the rectangle, the second meets the same shapes and removes
    // them.
    for (int pass = 0; pass < 2; ++pass) {
        gc.MoveTo(1, 1);
        gc.LineTo(12, 1);
        gc.Rectangle(3, 4, 5, 6);
        canvas_stroke(&gc);
    }
    EXPECT_TRUE(overlay->IsEmpty()) << "the same path twice takes it off";

    gc.Rectangle(3, 4, 5, 6);
    canvas_fill(&gc);
    Surface surface;
    surface.Paint(*overlay);
    // The fill covers columns 3 to 7 and rows 4 to 9; 3 + 5 = 8 is already outside.
    EXPECT_EQ(surface.At(3, 4), kBlack);
    EXPECT_EQ(surface.At(7, 9), kBlack);
    EXPECT_EQ(surface.At(8, 9), kWhite);
    canvas_destroy_all(&gc);
}

TEST(ViewOverlay, ImageCanvasDrawsOrdinarily)
{
    CairoGraphicsWin32 gc;
    canvas_create_image(&gc, CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_set_source_rgb(gc.context, 1, 0, 0);
    gc.Rectangle(0, 0, 2, 2);
    canvas_fill(&gc);
    CairoImageSurfaceWin32 image;
    image.surface = gc.surface;
    canvas_surface_flush(&image);
    // row points into the surface of gc, so canvas_destroy_all() has to wait until after the last
    // read.
    const auto* row = reinterpret_cast<const uint32_t*>(canvas_image_surface_get_data(&image));
    EXPECT_EQ(row[1], 0xFFFF0000u);
    EXPECT_EQ(row[2], 0u);
    EXPECT_EQ(canvas_image_surface_get_width(&image), 4);
    canvas_destroy_all(&gc);
}

} // namespace
