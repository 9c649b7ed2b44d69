/*
 * Checks the bitmap and device context wrappers by drawing through cairo and reading raw pixels
 * back. One test follows a picture through copying, self-assignment and detaching; the other
 * checks that buffered drawing reaches its target only when the buffer is destroyed. The inner
 * blocks matter, since they end a wrapper's life before the checks that follow.
 */
#include "view/GdiWrappers.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

uint32_t PixelAt(cairo_surface_t* s, int x, int y)
{
    // Cairo may still hold pending drawing, so it is flushed before the pixel memory is read
    // directly.
    cairo_surface_flush(s);
    // The stride counts bytes, so the row offset is added before the cast to 32-bit pixels.
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                             y * cairo_image_surface_get_stride(s))[x];
}

void Fill(cairo_t* cr, double r, double g, double b)
{
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
}

TEST(GdiWrappers, BitmapOwnsCopiesAndHandsOver)
{
    gdiw::CBitmap bitmap(nullptr, 6, 4);
    ASSERT_NE(bitmap.GetHandle(), nullptr);
    EXPECT_EQ(bitmap.GetWidth(), 6);
    EXPECT_EQ(bitmap.GetHeight(), 4);
    EXPECT_EQ(bitmap.GetBitsPixel(), 32);
    EXPECT_EQ(bitmap.GetRect()->right, 6);
    {
        gdiw::CCompatibleDC dc(bitmap);
        Fill(dc.GetDC(), 1, 0, 0);
    }
    // A copy keeps its own pixels.
    gdiw::CBitmap copy(bitmap.GetHandle(), TRUE);
    {
        gdiw::CCompatibleDC dc(bitmap);
        Fill(dc.GetDC(), 0, 0, 1);
    }
    EXPECT_EQ(PixelAt(copy.GetHandle(), 5, 3), 0xFFFF0000u);
    copy.Assign(copy); // assigning itself keeps the picture
    EXPECT_EQ(PixelAt(copy.GetHandle(), 0, 0), 0xFFFF0000u);

    // Detached, the bitmap lives on with the caller.
    gdiw::HBITMAP handle = nullptr;
    {
        gdiw::CBitmap owner(bitmap.GetHandle(), TRUE);
        handle = owner.Detach();
        EXPECT_EQ(owner.GetHandle(), nullptr);
    }
    EXPECT_EQ(cairo_surface_status(handle), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(PixelAt(handle, 0, 0), 0xFF0000FFu);
    // Detach gave up ownership, so the caller must release the surface.
    cairo_surface_destroy(handle);

    gdiw::CBitmap empty(nullptr, 0, 5);
    EXPECT_EQ(empty.GetHandle(), nullptr);
    EXPECT_EQ(empty.GetWidth(), 0);
}

TEST(GdiWrappers, DoubleBufferPutsTheDrawingBackAtTheNormalisedRectangle)
{
    gdiw::CBitmap target(nullptr, 10, 8);
    gdiw::CCompatibleDC targetDc(target);
    Fill(targetDc.GetDC(), 0, 1, 0);
    // The second rectangle has its corners swapped; both must normalise to left 2, top 1, right 6,
    // bottom 5.
    for (const RECT& given : {RECT{2, 1, 6, 5}, RECT{6, 5, 2, 1}}) {
        SCOPED_TRACE(given.left);
        // The first pass leaves (2, 1) red, so the target is made green again.
        Fill(targetDc.GetDC(), 0, 1, 0);
        {
            gdiw::CDoubleBufferDC buffer(targetDc, &given);
            EXPECT_EQ(buffer.GetTargetRect().left, 2);
            EXPECT_EQ(buffer.GetTargetRect().bottom, 5);
            // It starts from what the target shows.
            cairo_surface_t* drawn = cairo_get_target(buffer.GetDC());
            EXPECT_EQ(PixelAt(drawn, 0, 0), 0xFF00FF00u);
            // Buffer pixel (0, 0) lands on target pixel (2, 1), the rectangle's top left corner.
            cairo_rectangle(buffer.GetDC(), 0, 0, 1, 1);
            cairo_set_source_rgb(buffer.GetDC(), 1, 0, 0);
            cairo_fill(buffer.GetDC());
            EXPECT_EQ(PixelAt(target.GetHandle(), 2, 1), 0xFF00FF00u) << "not before the end";
        }
        EXPECT_EQ(PixelAt(target.GetHandle(), 2, 1), 0xFFFF0000u);
        EXPECT_EQ(PixelAt(target.GetHandle(), 3, 1), 0xFF00FF00u);
        EXPECT_EQ(PixelAt(target.GetHandle(), 1, 1), 0xFF00FF00u);
    }
    // Without a rectangle the whole target is buffered.
    gdiw::CDoubleBufferDC whole(targetDc, nullptr);
    EXPECT_EQ(whole.GetTargetRect().right, 10);
    EXPECT_EQ(whole.GetTargetRect().bottom, 8);
}

} // namespace
