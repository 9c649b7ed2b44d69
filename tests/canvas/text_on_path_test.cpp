/*
 * Checks text laid along a path, from tracing the path to drawing the glyphs. A request's points
 * are traced into a list of pixel positions one step apart, and characters are then placed on that
 * list by their widths, each turned to the chord beneath it. Measuring, bounds and rendering start
 * from the same request. The early tests feed the stepping and placing functions by hand, and the
 * later ones use whole requests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "canvas/TextOnPath.h"
#include "test_font.h"

namespace {

// Builds a straight two-point path; tests change the returned request where they need another
// curve, font or side.
TextOnPathRequest LineRequest(double x1, double y1, double x2, double y2, const char* text)
{
    TextOnPathRequest request;
    request.points = {{x1, y1}, {x2, y2}};
    request.curveType = TEXT_CURVE_LINES;
    request.text = text;
    request.font = TestFont(20);
    request.color = RGB(200, 0, 0);
    return request;
}

struct Surface {
    Surface(int w, int h)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
          context(cairo_create(surface))
    {
    }
    ~Surface()
    {
        // The context and the surface each hold a reference of their own, so both are released.
        cairo_destroy(context);
        cairo_surface_destroy(surface);
    }
    // Counts pixels that are fully opaque and those partly covered.
    void Count(int* opaque, int* any)
    {
        // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
        cairo_surface_flush(surface);
        *opaque = *any = 0;
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
            // The stride counts bytes, so it is added before the cast to 32-bit pixels.
            auto* row = reinterpret_cast<const std::uint32_t*>(
                cairo_image_surface_get_data(surface) + y * stride);
            for (int x = 0; x < cairo_image_surface_get_width(surface); ++x) {
                // ARGB32 keeps alpha in the top byte of the native 32-bit value.
                unsigned alpha = row[x] >> 24;
                *opaque += alpha == 255;
                *any += alpha != 0;
            }
        }
    }
    cairo_surface_t* surface;
    cairo_t* context;
};

} // namespace

TEST(TextOnPath, SegmentsStepOnePixelAtATimeAlongTheLongerAxis)
{
    // The longer axis moves by one each step and the other goes to the nearest pixel, with a half
    // staying at the lower one here: on the way to (4, 2), y = 0.5 gives 0 and 1.5 gives 1. On the
    // way to (1, 3), x = 2/3 already gives 1. Equal ends give a single point.
    struct Case {
        double x1, y1, x2, y2;
        std::vector<TextPathPoint> points;
    } cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {3, 3, 1, 3, {{3, 3}, {2, 3}, {1, 3}}},
        {2.9, 0.7, -0.5, 0.2, {{2, 0}, {1, 0}, {0, 0}}}, // taken toward zero first
        {5, 5, 5, 5, {{5, 5}}},
    };
    for (const Case& c : cases) {
        std::vector<TextPathPoint> out;
        StepSegment(c.x1, c.y1, c.x2, c.y2, out);
        EXPECT_EQ(out, c.points) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST(TextOnPath, ChordAnglesFollowTheScreensDownwardY)
{
    // Leftward chords are not brought back into the range of -180 to 180. From (10, 0) to (0, 10)
    // the slope gives -45, and a further half turn makes -225, the same direction as 135.
    // Coinciding points give 0.
    struct Case {
        TextPathPoint a, b;
        double degrees;
    } cases[] = {
        {{0, 0}, {10, 0}, 0},     {{0, 0}, {10, 10}, 45},  {{0, 0}, {0, 10}, 90},
        {{0, 0}, {10, -10}, -45}, {{10, 0}, {0, 0}, -180}, {{10, 0}, {0, 10}, -225},
        {{3, 3}, {3, 3}, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ChordAngle(c.a, c.b), c.degrees, 1e-3) << c.b.x << "," << c.b.y;
}

TEST(TextOnPath, LineFromTheStartPlacesCharactersByTheirWidths)
{
    std::vector<TextPathPoint> q;
    StepSegment(0, 50, 200, 50, q);
    // The characters would span steps 0 to 12, 12 to 24, 24 to 174 and 174 to 214; the fourth ends
    // past step 200 and is dropped.
    std::vector<PlacedCharacter> placed = LayOutCharacters(q, 200, {12, 12, 150, 40}, 0);
    // The first centre lies half a width from the start; the last does not fit before 200.
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].middle, (TextPathPoint{6, 50}));
    EXPECT_EQ(placed[0].angle, 0);
    EXPECT_EQ(placed[1].middle, (TextPathPoint{18, 50}));
    EXPECT_EQ(placed[2].index, 2);
}

TEST(TextOnPath, CentredTextLongerThanThePathDropsCharactersBeforeItsStart)
{
    std::vector<TextPathPoint> q;
    StepSegment(0, 0, 40, 0, q);
    q[0].y = 0;
    q[20].y = 3; // a bend, so that the first chord shows where it starts
    // 60 pixels of text on 40 steps start 10 steps before the path: the first character's
    // middle would lie there, and the one ending on the 40th step does not fit either.
    std::vector<PlacedCharacter> placed = LayOutCharacters(q, 40, {10, 10, 10, 10, 10, 10}, 1);
    // The start is (40 - 60) / 2 = -10, so the six characters span -10 to 0, 0 to 10 and so on.
    // Those at 0, 10 and 20 remain, and the index still refers to the original text.
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].index, 1);
    EXPECT_EQ(placed[0].middle, (TextPathPoint{5, 0}));
    EXPECT_EQ(placed[0].angle, 0); // from q[0] to q[10]
    EXPECT_EQ(placed.back().index, 3);
    // The second placed character spans steps 10 to 20, where the raised point tilts its chord to
    // about 16.7 degrees.
    EXPECT_NEAR(placed[1].angle, ChordAngle(q[10], q[20]), 1e-9);
}

TEST(TextOnPath, RightToLeftPathTurnsTheGlyphsOver)
{
    TextOnPathRequest request = LineRequest(200, 50, 0, 50, "ab");
    std::vector<TextPathPoint> q = TraceTextPath(request);
    // A path of 200 steps has 201 points, as both ends are included.
    ASSERT_EQ(q.size(), 201u);
    EXPECT_EQ(q.front(), (TextPathPoint{200, 50}));
    std::vector<PlacedCharacter> placed = LayOutCharacters(q, 200, {10, 10}, 0);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NEAR(placed[0].angle, -180, 1e-3);
    // Widths are measured from the path's first point, so half of 10 counts back from x = 200.
    EXPECT_EQ(placed[0].middle, (TextPathPoint{195, 50}));
}

TEST(TextOnPath, BoundsCoverTheGlyphsAboveTheLineWithAMargin)
{
    TextOnPathRequest request = LineRequest(0, 50, 200, 50, "Hello");
    RECT box = TextOnPathBounds(request);
    EXPECT_LT(box.top, 50 - 20);
    EXPECT_LE(box.left, -40 + 2);
    // The path runs to 200 but the short word ends well before it; the box follows the text, not
    // the whole path.
    EXPECT_LT(box.right, 200 + 40);
    EXPECT_GT(box.right, 40);
    request.position = TEXT_PATH_UNDER;
    EXPECT_GT(TextOnPathBounds(request).bottom, box.bottom);
}

TEST(TextOnPath, MeasureGivesOneBoxPerPlacedGlyphAlongThePath)
{
    TextOnPathRequest request = LineRequest(0, 50, 200, 50, "Hello");
    const std::vector<GlyphBox> boxes = MeasureTextOnPath(request);
    ASSERT_EQ(boxes.size(), 5u);
    for (std::size_t i = 1; i < boxes.size(); ++i)
        EXPECT_GT(boxes[i].x1, boxes[i - 1].x1);
    for (const GlyphBox& box : boxes)
        EXPECT_LE(box.y2, 50 + 1); // over the line
    request.text = std::string(200, 'W'); // far more than the path holds
    EXPECT_LT(MeasureTextOnPath(request).size(), 200u);
    request.points.clear();
    EXPECT_TRUE(MeasureTextOnPath(request).empty());
}

TEST(TextOnPath, OutlineOnlyDrawsNoFilledInterior)
{
    TextOnPathRequest request = LineRequest(0, 60, 200, 60, "HOM");
    request.font = TestFont(40);
    // Without antialiasing, soft edge pixels do not blur the comparison of the two counts.
    request.antialias = false;
    int filledOpaque = 0, filledAny = 0, outlineOpaque = 0, outlineAny = 0;
    {
        // Each rendering gets a new, fully transparent surface, so the counts do not mix.
        Surface s(220, 100);
        ASSERT_TRUE(RenderTextOnPath(s.context, request));
        s.Count(&filledOpaque, &filledAny);
    }
    request.outline = true;
    {
        Surface s(220, 100);
        ASSERT_TRUE(RenderTextOnPath(s.context, request));
        s.Count(&outlineOpaque, &outlineAny);
    }
    EXPECT_GT(outlineAny, 0);
    // Strokes alone must cover less than half the pixels of the filled letters.
    EXPECT_LT(outlineAny * 2, filledAny);
}

TEST(TextOnPath, PathsThatTraceToNothingFail)
{
    // A coordinate that is not a number gives an empty trace, which drawing reports as failure and
    // the bounds as zero width. A request without points fails to draw as well.
    TextOnPathRequest request = LineRequest(0, 0, NAN, 5, "x");
    EXPECT_TRUE(TraceTextPath(request).empty());
    Surface s(10, 10);
    EXPECT_FALSE(RenderTextOnPath(s.context, request));
    RECT none = TextOnPathBounds(request);
    EXPECT_EQ(none.right - none.left, 0);
    request.points.clear();
    EXPECT_FALSE(RenderTextOnPath(s.context, request));
}

TEST(TextOnPath, ClosedSplineTracesOneFigureAroundItsPoints)
{
    TextOnPathRequest request = LineRequest(0, 0, 0, 0, "x");
    request.points = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
    request.curveType = TEXT_CURVE_SPLINE;
    request.closed = true;
    std::vector<TextPathPoint> q = TraceTextPath(request);
    ASSERT_GT(q.size(), 200u);
    // A step of at most one pixel on each axis sums to 2, so a larger sum would mean a gap in the
    // outline.
    for (std::size_t i = 1; i < q.size(); ++i)
        EXPECT_LE(std::abs(q[i].x - q[i - 1].x) + std::abs(q[i].y - q[i - 1].y), 2) << i;
}
