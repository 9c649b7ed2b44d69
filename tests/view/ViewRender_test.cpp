/*
 * Renders small composites with RenderViewArea() onto surfaces filled with a marker value and
 * compares single pixels. The marker tells pixels that were written from those left alone, outside
 * the canvas or outside the asked rectangle. The zoom, offset and scroll of the mapping decide
 * which image pixel lands where, and transparent composites bring out the checkerboard and the
 * grid lines.
 */
#include "view/ViewRender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "image/DibImage.h"

namespace {

// Cannot be mistaken for a rendered colour: its alpha is 0x12, while Argb() gives 0xFF.
constexpr uint32_t kUntouched = 0x12345678u;
constexpr COLORREF kLight = RGB(255, 255, 255);
constexpr COLORREF kDark = RGB(100, 100, 100);

uint32_t Argb(COLORREF c)
{
    // A COLORREF has red in its lowest byte, a cairo ARGB32 word has blue there, so the channels
    // are moved one by one and the alpha is set to opaque.
    return 0xFF000000u | uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 |
           GetBValue(c);
}

struct Surface {
    explicit Surface(int w, int h)
        : s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Row(y)[x] = kUntouched;
        // The marker was written straight into memory, so cairo has to be told that the pixels
        // changed.
        cairo_surface_mark_dirty(s.get());
    }
    uint32_t* Row(int y)
    {
        return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s.get()) +
                                           y * cairo_image_surface_get_stride(s.get()));
    }
    uint32_t At(int x, int y) { return Row(y)[x]; }
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> s;
};

// Row 0: opaque red, transparent green, blue at alpha 128, opaque white; row 1 opaque black.
std::unique_ptr<CDibImage> SmallComposite()
{
    auto image = std::make_unique<CDibImage>();
    image->CreateDIB(4, 2, 24);
    // The alpha must exist before SetAlpha() below; it starts opaque, and just (1, 0) and (2, 0)
    // depart from that.
    image->CreateAlpha(255);
    const COLORREF top[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    for (int x = 0; x < 4; ++x) {
        image->SetPixelRGB(x, 0, top[x]);
        image->SetPixelRGB(x, 1, RGB(0, 0, 0));
    }
    image->SetAlpha(1, 0, 0);
    image->SetAlpha(2, 0, 128);
    return image;
}

std::unique_ptr<CDibImage> TransparentComposite(int w, int h)
{
    auto image = std::make_unique<CDibImage>();
    image->CreateDIB(w, h, 24);
    // Alpha 0 lets the checkerboard show through at each pixel, whatever colour the image holds.
    image->CreateAlpha(0);
    return image;
}

ViewRenderStyle Checkers()
{
    ViewRenderStyle style;
    style.checkerColor1 = kLight;
    style.checkerColor2 = kDark;
    return style;
}

const uint32_t kRed = Argb(RGB(255, 0, 0));
// Blue at alpha 128 over the white checker: red and green keep 255 * (255 - 128) / 255 = 127, blue
// stays 255.
const uint32_t kHalfBlueOnLight = Argb(RGB(127, 127, 255));
const uint32_t kBlack = Argb(RGB(0, 0, 0));

TEST(ViewRender, NearestNeighbourAtEachZoomWithCheckerboardUnderAlpha)
{
    auto image = SmallComposite();
    // A surface pixel shows image pixel x / zoom, y / zoom without the fraction. At 3.0, (8, 3)
    // shows (2, 1), which is black, and the canvas ends at 4 * 3 = 12. At 0.5, column 1 shows
    // image column 2, and the 4 x 2 image shrinks to 2 x 1, so column 2 and row 1 keep the marker.
    struct Case {
        float zoom;
        int x, y;
        uint32_t expected;
    } cases[] = {
        {1.0f, 0, 0, kRed},           {1.0f, 1, 0, Argb(kLight)}, {1.0f, 2, 0, kHalfBlueOnLight},
        {1.0f, 0, 1, kBlack},         {1.0f, 4, 0, kUntouched},   {1.0f, 0, 2, kUntouched},
        {3.0f, 2, 2, kRed},           {3.0f, 3, 0, Argb(kLight)}, {3.0f, 6, 2, kHalfBlueOnLight},
        {3.0f, 8, 3, kBlack},         {3.0f, 12, 0, kUntouched},  {3.0f, 0, 6, kUntouched},
        {0.5f, 0, 0, kRed},           {0.5f, 1, 0, kHalfBlueOnLight},
        {0.5f, 2, 0, kUntouched},     {0.5f, 0, 1, kUntouched},
    };
    for (const Case& c : cases) {
        // A new surface for each case, so that markers are not already overwritten by the case
        // before.
        Surface surface(20, 20);
        ViewMapping mapping;
        mapping.zoom = c.zoom;
        RenderViewArea(*image, mapping, RECT{0, 0, 20, 20}, Checkers(), surface.s.get());
        EXPECT_EQ(surface.At(c.x, c.y), c.expected)
            << "zoom " << c.zoom << " at " << c.x << "," << c.y;
    }
}

TEST(ViewRender, OnlyTheAskedAreaAndTheCanvasAreWritten)
{
    auto image = SmallComposite();
    Surface surface(20, 20);
    ViewMapping mapping;
    mapping.zoom = 3.0f;
    mapping.offX = 5; // centred in a wider client area
    // The canvas starts at column 5 and the asked area ends before column 7, so columns 5 and 6
    // alone are written; both show image column 0, as (6 - 5) / 3 is below 1.
    RenderViewArea(*image, mapping, RECT{0, 0, 7, 20}, Checkers(), surface.s.get());
    EXPECT_EQ(surface.At(4, 0), kUntouched);
    EXPECT_EQ(surface.At(5, 0), kRed);
    EXPECT_EQ(surface.At(6, 0), kRed);
    EXPECT_EQ(surface.At(7, 0), kUntouched);
}

TEST(ViewRender, CheckerboardCellsMoveWithTheScrolledCanvas)
{
    auto image = TransparentComposite(40, 40);
    Surface surface(30, 30);
    ViewMapping mapping;
    mapping.scrollX = 5;
    RenderViewArea(*image, mapping, RECT{0, 0, 30, 30}, Checkers(), surface.s.get());
    // The cells are 10 pixels wide and belong to the canvas: with 5 pixels scrolled away, surface
    // column 5 is canvas column 10, where the second cell begins. Ten rows further down the two
    // colours change places.
    EXPECT_EQ(surface.At(0, 0), Argb(kLight));
    EXPECT_EQ(surface.At(4, 0), Argb(kLight));
    EXPECT_EQ(surface.At(5, 0), Argb(kDark));
    EXPECT_EQ(surface.At(5, 10), Argb(kLight));
    EXPECT_EQ(surface.At(0, 10), Argb(kDark));
}

TEST(ViewRender, GridLinesOnlyWhenOn)
{
    auto image = TransparentComposite(30, 30);
    ViewRenderStyle style = Checkers();
    style.gridSpacing = 10.0f;
    style.gridColor = RGB(0, 0, 255);
    for (bool on : {false, true}) {
        style.showGrid = on;
        Surface surface(30, 30);
        ViewMapping mapping;
        RenderViewArea(*image, mapping, RECT{0, 0, 30, 30}, style, surface.s.get());
        // Without the grid the checker beneath is expected: light at (9, 3) and (3, 9), dark at
        // (19, 25), which lies in cell (1, 2).
        const uint32_t line = on ? Argb(style.gridColor) : Argb(kLight);
        // With a spacing of 10 the line falls on the last column or row of a cell, 9 or 19, and
        // column 8 stays free.
        EXPECT_EQ(surface.At(9, 3), line) << on;
        EXPECT_EQ(surface.At(3, 9), line) << on;
        EXPECT_EQ(surface.At(19, 25), on ? line : Argb(kDark)) << on;
        EXPECT_EQ(surface.At(8, 3), Argb(kLight)) << on;
    }
}

TEST(ViewRender, RefusesSurfacesItCannotWrite)
{
    auto image = SmallComposite();
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> rgb(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4), cairo_surface_destroy);
    ViewMapping mapping;
    RenderViewArea(*image, mapping, RECT{0, 0, 4, 4}, Checkers(), rgb.get());
    RenderViewArea(*image, mapping, RECT{0, 0, 4, 4}, Checkers(), nullptr);
    // There is nothing to compare: the test passes when both calls return, one with a surface of
    // another pixel format and one with null.
    SUCCEED();
}

} // namespace
