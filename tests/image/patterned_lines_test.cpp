/*
 * Draws patterned lines on a one-pixel-high cairo surface and compares the painted row, read back
 * as a string with one letter a pixel, with the expected dashes. Each strip owns its surface and
 * the pen device that the line objects draw through. A line is started with MoveTo and continued
 * with LineTo or BezierTo, and the position within the pattern carries on from call to call. Other
 * tests check the numbers alone: pattern entries scaled to device pixels, and the standard dash
 * tables.
 */
#include "image/PatternedLines.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// A white strip one row high, drawn on along row 0.
class Strip {
public:
    explicit Strip(int width)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, 1)),
          m_cr(cairo_create(m_surface)), dc(m_cr)
    {
        // A new surface is all zero bytes, which would read as black, so the strip is painted
        // white first to make gaps visible.
        cairo_set_source_rgb(m_cr, 1, 1, 1);
        cairo_paint(m_cr);
    }
    ~Strip()
    {
        cairo_destroy(m_cr);
        cairo_surface_destroy(m_surface);
    }

    // One letter a pixel: r red, k black, . white, ? anything else.
    std::string Row()
    {
        // Cairo requires a flush before the pixel memory is read directly, or pending drawing
        // might be missed.
        cairo_surface_flush(m_surface);
        const auto* p =
            reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(m_surface));
        std::string row;
        for (int x = 0; x < cairo_image_surface_get_width(m_surface); ++x) {
            // In RGB24 the top byte of each 32-bit pixel is undefined, so it is masked off before
            // comparing. With a height of 1 no stride is needed to index the row.
            const std::uint32_t v = p[x] & 0xFFFFFF;
            row += v == 0xFF0000 ? 'r' : v == 0 ? 'k' : v == 0xFFFFFF ? '.' : '?';
        }
        return row;
    }

private:
    // Members are initialised in the order of declaration: the surface, then the context made from
    // it, then the device made from the context. Moving dc above m_cr would hand it an
    // uninitialised pointer.
    cairo_surface_t* m_surface;
    cairo_t* m_cr;

public:
    PenDevice dc;
};

// 10 pixels per millimetre: an entry in tenths of a millimetre is that many pixels.
constexpr DeviceCaps kCaps{1000, 100};

TEST(StyledLine, PatternInMillimetres)
{
    Strip strip(4);
    const DeviceCaps screen{768, 203};
    StyledLine guide(&strip.dc, screen, RGB(255, 0, 0), 0, 1, 30, 20, 30, 20);
    EXPECT_EQ(guide.Pattern()[0], 11); // 30 x 768 / 2030 = 11.35
    EXPECT_EQ(guide.Pattern()[1], 8);  // 20 x 768 / 2030 = 7.57
    // Halves round away from zero: -21 / 2 = -10.5 gives -11. A divisor of 0 gives -1 instead of
    // dividing.
    EXPECT_EQ(mul_div(-7, 3, 2), -11);
    EXPECT_EQ(mul_div(1, 2, 0), -1);
}

// The entries 3, 2, 3, 2 alternate between dash and gap. Two different colours make a second pen
// that fills the gaps; equal colours make none, so the gaps keep the white background. The end
// point is not painted: a line to 16 covers pixels 0 to 15, three periods of 5 and one pixel more.
TEST(StyledLine, TwoPensAlternateAndOnePenLeavesGaps)
{
    {
        Strip strip(16);
        StyledLine line(&strip.dc, kCaps, RGB(255, 0, 0), RGB(0, 0, 0), 1, 3, 2, 3, 2);
        EXPECT_TRUE(line.HasSecondPen());
        line.MoveTo(0, 0);
        line.LineTo(16, 0);
        EXPECT_EQ(strip.Row(), "rrrkkrrrkkrrrkkr");
    }
    {
        Strip strip(16);
        StyledLine line(&strip.dc, kCaps, RGB(255, 0, 0), RGB(255, 0, 0), 1, 3, 2, 3, 2);
        EXPECT_FALSE(line.HasSecondPen());
        line.MoveTo(0, 0);
        line.LineTo(16, 0);
        EXPECT_EQ(strip.Row(), "rrr..rrr..rrr..r");
    }
}

// The expected row equals the one drawn by a single LineTo, so the pattern may not restart at a
// segment's end. The line to 7 stops after two pixels of a dash, and the next call has to begin
// with the one that is left.
TEST(StyledLine, PatternRunsOnAcrossSegments)
{
    Strip strip(16);
    StyledLine line(&strip.dc, kCaps, RGB(255, 0, 0), RGB(0, 0, 0), 1, 3, 2, 3, 2);
    line.MoveTo(0, 0);
    line.LineTo(3, 0); // ends exactly where the first dash ends
    line.LineTo(3, 0); // draws nothing
    line.LineTo(7, 0);
    line.LineTo(16, 0);
    EXPECT_EQ(strip.Row(), "rrrkkrrrkkrrrkkr");
}

// DashLine draws with the pen already selected into the device, so SelectPen comes first. The
// entries 2, 3 mean two pixels drawn and three skipped; a null pattern of length 0 gives a solid
// line.
TEST(DashLine, PatternsAndSolidLines)
{
    {
        Strip strip(12);
        strip.dc.SelectPen({RGB(255, 0, 0), 1});
        const int pattern[] = {2, 3};
        DashLine line(&strip.dc, pattern, 2);
        line.MoveTo(0, 0);
        line.LineTo(5, 0);
        line.LineTo(12, 0);
        EXPECT_EQ(strip.Row(), "rr...rr...rr");
    }
    {
        Strip strip(6);
        strip.dc.SelectPen({RGB(255, 0, 0), 1});
        DashLine line(&strip.dc, nullptr, 0);
        line.MoveTo(0, 0);
        line.LineTo(6, 0);
        EXPECT_EQ(strip.Row(), "rrrrrr");
    }
}

// MakePattern writes into the caller's array and returns how many entries it wrote, 0 for the
// solid style 0. The tight flag changes the lengths too: style 3 at width 2 goes from 6, 2, 2, 2
// to 4, 4, 1, 4.
TEST(DashLine, StandardPatterns)
{
    struct Row {
        int style;
        BOOL tight;
        int width;
        std::vector<int> expected;
    };
    const Row rows[] = {
        {0, FALSE, 2, {}},
        {1, FALSE, 2, {6, 2}},
        {7, FALSE, 2, {2, 4}},
        {3, FALSE, 2, {6, 2, 2, 2}},
        {3, TRUE, 2, {4, 4, 1, 4}},
        {9, TRUE, 1, {2, 4, 1, 4, 1, 4}},
        {12, FALSE, 1, {3, 2, 1, 2, 1, 2, 1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        // Eight entries hold the longest row of the table, style 12.
        int out[8] = {};
        const int length = DashLine::MakePattern(out, row.tight, row.width, row.style);
        EXPECT_EQ(std::vector<int>(out, out + length), row.expected);
    }
}

} // namespace

namespace {

TEST(DashLine, BezierAlongARowDashesLikeTheStraightLine)
{
    // A straight cubic along row 0: its dashes fall where the patterned walk puts them.
    const int pattern[] = {3, 2};
    // Two control points and the end point; the start is the current position set by MoveTo.
    const POINT curve[3] = {{5, 0}, {10, 0}, {16, 0}};
    // The strips are 17 wide for a line ending at 16, so a curve that painted its end point would
    // differ from the straight line there.
    Strip bezier(17), straight(17);
    bezier.dc.SelectPen({RGB(0, 0, 0), 1});
    straight.dc.SelectPen({RGB(0, 0, 0), 1});
    DashLine a(&bezier.dc, pattern, 2), b(&straight.dc, pattern, 2);
    a.MoveTo(0, 0);
    a.BezierTo(curve);
    b.MoveTo(0, 0);
    b.LineTo(16, 0);
    EXPECT_EQ(bezier.Row(), straight.Row());
    EXPECT_EQ(bezier.dc.Position().x, 16);
}

// Without a pattern the curve leaves its end point unpainted, as LineTo does: pixels 0 to 10 are
// black and pixel 11 stays white.
TEST(DashLine, BezierWithoutPatternIsOneSolidCurve)
{
    Strip strip(12);
    strip.dc.SelectPen({RGB(0, 0, 0), 1});
    DashLine line(&strip.dc, nullptr, 0);
    line.MoveTo(0, 0);
    const POINT curve[3] = {{4, 0}, {8, 0}, {11, 0}};
    line.BezierTo(curve);
    EXPECT_EQ(strip.Row(), "kkkkkkkkkkk.");
}

TEST(DashLine, BezierWithAZeroEntryEnds)
{
    // An entry of 0 never counts down: the dash takes the whole curve, and the call returns.
    Strip strip(12);
    strip.dc.SelectPen({RGB(0, 0, 0), 1});
    const int pattern[] = {0, 0};
    DashLine line(&strip.dc, pattern, 2);
    line.MoveTo(0, 0);
    const POINT curve[3] = {{4, 0}, {8, 0}, {11, 0}};
    line.BezierTo(curve);
    EXPECT_EQ(strip.Row(), "kkkkkkkkkkk.");
}

} // namespace
