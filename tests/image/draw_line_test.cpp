#include "image/DrawLine.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <vector>

#include "canvas/ViewOverlay.h"
#include "image/DibImage.h"
#include "ops_test_images.h"

using namespace ops_test;

namespace {

TEST(DrawLine, SlopeAndFilterTables)
{
    EXPECT_EQ(CDrawLine::SlopeEntry(0), 65536);
    EXPECT_EQ(CDrawLine::SlopeEntry(1024), 46341);
    CDrawLine line;
    line.BuildFilter();
    EXPECT_EQ(line.FilterShift(), 11);
    EXPECT_EQ(line.DistanceLimit(), 157696);
    const std::vector<int>& table = line.FilterTable();
    ASSERT_EQ(table.size(), 79u);
    EXPECT_EQ(table[77], 0);
    EXPECT_EQ(table[78], 0);
    // The disc of radius sqrt 2 reaches past a line of half-width 1: the centre is covered
    // 1 - 2 A(1) = 0.818, and the coverage falls off outward.
    EXPECT_EQ(table[0], 209);
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LE(table[i], table[i - 1]) << i;
}

TEST(DrawLine, FullIntensityLosesOneLevel)
{
    EXPECT_EQ(blend_line_channel(255, 0, 255), 254);
    EXPECT_EQ(blend_line_channel(255, 255, 255), 254);
    EXPECT_EQ(blend_line_channel(0, 200, 0), 199);
}

TEST(DrawLine, ReversedLineDrawsTheSame)
{
    struct Row {
        POINT a, b;
    };
    const Row rows[] = {
        {{2, 3}, {17, 9}}, {{3, 18}, {12, 1}}, {{1, 1}, {18, 18}}, {{9, 2}, {9, 15}}};
    for (const Row& row : rows) {
        auto forward = make_flat_rgb(20, 20, RGB(10, 20, 30));
        auto backward = make_flat_rgb(20, 20, RGB(10, 20, 30));
        CDrawLine line;
        RECT dirtyForward{}, dirtyBackward{};
        line.DrawWideLineOnImage(&dirtyForward, forward.get(), row.a, row.b, 2, RGB(250, 0, 0),
                                 100);
        line.DrawWideLineOnImage(&dirtyBackward, backward.get(), row.b, row.a, 2, RGB(250, 0, 0),
                                 100);
        EXPECT_EQ(bytes_of(*forward), bytes_of(*backward));
        EXPECT_EQ(dirtyForward.left, dirtyBackward.left);
        EXPECT_EQ(dirtyForward.bottom, dirtyBackward.bottom);
        // The centre of the line is drawn nearly solid, and nothing outside the dirty area.
        EXPECT_GE(GetRValue(pixel(*forward, row.a.x, row.a.y)), 240);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if (x < dirtyForward.left || x >= dirtyForward.right || y < dirtyForward.top ||
                    y >= dirtyForward.bottom)
                    EXPECT_EQ(pixel(*forward, x, y), RGB(10, 20, 30)) << x << "," << y;
    }
}

TEST(DrawLine, OpacityAndTransparentPixels)
{
    auto image = make_flat_rgb(5, 5, RGB(100, 100, 100));
    image->CreateAlpha(255);
    image->SetAlpha(1, 2, 0);
    CDrawLine line;
    line.DrawLineOnImage(image.get(), 0, 2, 4, 2, RGB(200, 0, 0), 50);
    // On the centre row the filter gives 209: b = (200 x 209 >> 8) + (100 x 46 >> 8) = 180,
    // laid at half opacity over the old value; the transparent pixel takes only the line's
    // half and becomes opaque.
    EXPECT_EQ(GetRValue(pixel(*image, 3, 2)), 180 / 2 + 100 / 2);
    EXPECT_EQ(GetRValue(pixel(*image, 1, 2)), 180 / 2);
    EXPECT_EQ(image->GetAlpha(1, 2), 255);
}

TEST(DrawLine, EqualEndPointsDrawOneDot)
{
    auto image = make_flat_rgb(5, 5, RGB(0, 0, 0));
    const auto before = bytes_of(*image);
    CDrawLine line;
    line.DrawLineOnImage(image.get(), 2, 2, 2, 2, RGB(255, 255, 255), 100);
    int changed = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            changed += pixel(*image, x, y) != RGB(0, 0, 0);
    EXPECT_EQ(changed, 1);
    EXPECT_NE(pixel(*image, 2, 2), RGB(0, 0, 0));
}

TEST(DrawLine, OntoASurface)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 12, 12);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    CDrawLine line;
    // Running off the surface skips the pixels outside.
    line.DrawLine(cr, -5, 6, 30, 6, RGB(255, 0, 0));
    cairo_surface_flush(surface);
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(surface) + 6 * cairo_image_surface_get_stride(surface));
    EXPECT_EQ((row[4] >> 16) & 0xFF, 255u * 209 >> 8);
    EXPECT_EQ(row[4] & 0xFFFF, 0u);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(LineStepper, WalksToTheEndAndStays)
{
    LineStepper stepper;
    int x = 0, y = 0;
    ASSERT_EQ(LineStepperInit(&stepper, 0, 0, 2, 5, &x, &y), 1);
    std::vector<POINT> visited{{x, y}};
    while (LineStepperNext(&stepper, &x, &y))
        visited.push_back({x, y});
    ASSERT_EQ(visited.size(), 6u);
    EXPECT_EQ(visited.back().x, 2);
    EXPECT_EQ(visited.back().y, 5);
    EXPECT_EQ(LineStepperNext(&stepper, &x, &y), 0);
    EXPECT_EQ(LineStepperNext(&stepper, &x, &y), 0);
    EXPECT_EQ(LineStepperInit(&stepper, 3, 3, 3, 3, &x, &y), 0);
    EXPECT_EQ(LineStepperNext(&stepper, &x, &y), 0);
}

TEST(InvertedCells, BlocksToggleOnTheOverlay)
{
    ViewOverlay overlay;
    CDrawLine line;
    line.InvertCells(&overlay, {-1, 5}, 3, 4, 0);
    EXPECT_TRUE(overlay.IsEmpty());

    std::vector<POINT> cells;
    line.DrawInvertedCellLine(&overlay, {9, 9}, {9, 9}, 3, 4, 0, &cells);
    ASSERT_EQ(overlay.Shapes().size(), 1u);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].x, 8);
    // The block of 3 x 3 cells of 4 pixels around the cell at (8, 8).
    const RECT bounds = ViewOverlay::Bounds(overlay.Shapes()[0]);
    EXPECT_EQ(bounds.left, 4 - 1);
    EXPECT_EQ(bounds.right, 16 + 1);
    line.DrawInvertedCellLine(&overlay, {9, 9}, {9, 9}, 3, 4, 0, nullptr);
    EXPECT_TRUE(overlay.IsEmpty());

    // Zoomed out, cells are single pixels; two image pixels share each screen pixel and
    // invert it back, so of the 21 cells only the last one stays.
    cells.clear();
    line.DrawInvertedCellLine(&overlay, {0, 0}, {10, 0}, 1, 0.5f, 0, &cells);
    EXPECT_EQ(cells.size(), 21u);
    ASSERT_EQ(overlay.Shapes().size(), 1u);
    EXPECT_EQ(ViewOverlay::Bounds(overlay.Shapes()[0]).left, 10 - 1);
}

} // namespace
