/*
 * Checks how text is rendered into a buffer of one coverage byte per pixel, and how a one-bit
 * surface is reduced to such bytes. The coverage tests measure a rectangle first, render the text
 * into it, and then examine where ink landed and how strong it is. They compare counts and columns
 * rather than exact pictures, with some slack for glyph shapes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas/TextDraw.h"
#include "canvas/TextFont.h"
#include "canvas/TextMeasure.h"
#include "test_font.h"

namespace {

void SetBit(cairo_surface_t* mono, int x, int y)
{
    cairo_t* cr = cairo_create(mono);
    // Without antialiasing the unit square sets exactly one bit. Destroying the context below
    // leaves the caller's surface alive.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, x, y, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
}

// Rows lie one after another without padding, so the width is also the stride.
struct Coverage {
    int width = 0;
    int height = 0;
    std::vector<BYTE> values;
    BYTE At(int x, int y) const { return values[std::size_t(y) * width + x]; }
    // The last column holding any ink; -1 for none.
    int LastInkColumn() const
    {
        for (int x = width - 1; x >= 0; --x)
            for (int y = 0; y < height; ++y)
                if (At(x, y))
                    return x;
        return -1;
    }
};

Coverage Render(const TextCoverageSource& source, const RECT& rect)
{
    Coverage out;
    out.width = rect.right - rect.left;
    out.height = rect.bottom - rect.top;
    out.values.assign(std::size_t(out.width) * out.height, 0);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    EXPECT_TRUE(RenderTextCoverage(source, rect, out.values.data(), out.width));
    return out;
}

} // namespace

TEST(ReduceMonoBitmap, CountsTheSetBitsOfEachBlock)
{
    cairo_surface_t* mono = cairo_image_surface_create(CAIRO_FORMAT_A1, 6, 3);
    for (auto [x, y] : {std::pair{0, 0}, {2, 0}, {1, 1}, {0, 2}})
        SetBit(mono, x, y);
    for (int x = 3; x < 6; ++x)
        for (int y = 0; y < 3; ++y)
            SetBit(mono, x, y);
    BYTE out[2] = {};
    // Blocks of 3 by 3 bits shrink the 6 by 3 surface to two bytes. The first block has 4 bits
    // set, and 4 * 255 / 9 is 113 after truncation.
    ASSERT_TRUE(ReduceMonoBitmap(mono, 3, out, 2, 1, 2));
    EXPECT_EQ(out[0], 113); // 4 of 9
    EXPECT_EQ(out[1], 255);
    BYTE single[6] = {};
    // With a factor of 1 each bit maps to 0 or 255, and only the first row is asked for.
    ASSERT_TRUE(ReduceMonoBitmap(mono, 1, single, 6, 1, 6));
    EXPECT_EQ(single[0], 255);
    EXPECT_EQ(single[1], 0);
    cairo_surface_destroy(mono);

    cairo_surface_t* colour = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 3);
    EXPECT_FALSE(ReduceMonoBitmap(colour, 3, out, 1, 1, 1));
    cairo_surface_destroy(colour);
}

TEST(TextCoverage, AntialiasGivesInBetweenValuesAndPlainTextOnlyTheEnds)
{
    TextCoverageSource source;
    source.font = TestFont(30);
    source.text = "Os";
    RECT rect = MeasureMultiLineText(source.font, source.text, 0, 30, TEXT_ALIGN_LEFT);
    for (bool antialias : {true, false}) {
        source.antialias = antialias;
        Coverage c = Render(source, rect);
        int partial = 0;
        int full = 0;
        for (BYTE v : c.values) {
            partial += v != 0 && v != 255;
            full += v == 255;
        }
        EXPECT_GT(full, 0);
        // Values strictly between 0 and 255 must occur exactly when antialiasing is on.
        EXPECT_EQ(partial > 0, antialias);
    }
}

TEST(TextCoverage, RightAlignedItalicKeepsItsSlantInside)
{
    TextCoverageSource source;
    source.font = TestFont(40, true);
    source.text = "Af";
    source.alignment = TEXT_ALIGN_RIGHT;
    RECT rect = MeasureMultiLineText(source.font, source.text, 100, 40, TEXT_ALIGN_RIGHT);
    // Widening to the left keeps the right edge, to which the text is aligned, at 100.
    rect.left -= 10;
    Coverage c = Render(source, rect);
    int overhang = GetItalicOverhang(source.font, "A");
    ASSERT_GT(overhang, 0);
    // The lines end `overhang` short of the edge, so the slant's ink stays in the image.
    EXPECT_GE(c.LastInkColumn(), c.width - overhang - 4);
    EXPECT_LT(c.LastInkColumn(), c.width);
}

TEST(TextCoverage, RotatedTextIsDrawnFromItsAnchor)
{
    TextCoverageSource source;
    source.font = TestFont(20, false, 900);
    source.text = "Hello";
    // The anchor must be the point given to GetTextBounds below, so that column 50 - rect.left of
    // the image is the anchor's column.
    source.anchor = {50, 100};
    RECT rect = GetTextBounds(source.font, source.text, 50, 100, TEXT_ALIGN_LEFT);
    Coverage c = Render(source, rect);
    // Turned a quarter counter-clockwise, the glyphs stand on the anchor's column with their
    // ascent to its left.
    int ax = 50 - rect.left;
    int inkLeft = 0, inkRight = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if (c.At(x, y))
                (x < ax ? inkLeft : inkRight)++;
    EXPECT_GT(inkLeft, 10 * inkRight);
}

TEST(TextCoverage, SurfacesPastTheLimitFailBeforeDrawing)
{
    TextCoverageSource source;
    source.font = TestFont();
    source.text = "x";
    // The width is just over a third of the limit, so tripling it passes the limit: for a limit of
    // 100 it would be 34, and 3 * 34 is 102. The one-byte buffer is enough only because the call
    // must refuse before it writes.
    RECT huge{0, 0, kMaxTextSurfaceSide / 3 + 1, 10};
    BYTE out[1];
    EXPECT_FALSE(RenderTextCoverage(source, huge, out, 1));
}
