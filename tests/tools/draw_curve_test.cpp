/*
 * Checks how curves are split into line segments and how a draw-curve record flattens, draws and
 * edits its points. The plain tests run the subdivision alone and read the shared segment buffer,
 * which holds four values to a segment. The fixture tests build a record point by point over the
 * fake view, and TearDown frees both the record and that buffer.
 */
#include "tools/draw_curve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/ViewOverlay.h"
#include "tests/tools/fake_tool_view.h"
#include "tests/tools/white_layer_test.h"

namespace {

// The count is in values, not points or segments; the copy stays good when the buffer is reset for
// the next call.
std::vector<double> Segments()
{
    int count = 0;
    const double* values = curve_segments_get(&count);
    return std::vector<double>(values, values + count);
}

std::vector<double> Subdivided(const std::vector<double>& points, int depth)
{
    // Subdividing adds to the shared buffer, so segments of an earlier call would otherwise
    // precede these.
    curve_segments_reset();
    bezier_subdivide(points.data(), static_cast<int>(points.size() / 2), 0.5, depth);
    return Segments();
}

class DrawCurve : public WhiteLayerTest {
protected:
    DrawCurve() : WhiteLayerTest(200, 200) {}
    void TearDown() override
    {
        draw_curve_free(m_curve);
        curve_segments_free();
        WhiteLayerTest::TearDown();
    }

    // Needs at least one point; index -1 appends the further ones. m_curve is overwritten, so a
    // caller building a second curve has to free the first.
    DrawCurveRecord* Curve(const std::vector<POINT>& points)
    {
        m_curve = draw_curve_new(points.front().x, points.front().y, &m_view);
        for (std::size_t i = 1; i < points.size(); ++i)
            draw_curve_insert_point(m_curve, points[i].x, points[i].y, -1);
        return m_curve;
    }

    FakeView m_view{&m_doc};
    DrawCurveRecord* m_curve = nullptr;
};

} // namespace

TEST(BezierSubdivide, OneSplitGivesTheTwoHalvesControlPolygons)
{
    // Halving the polygon's edges gives (0, 50), (50, 100) and (100, 50), halving again (25, 75)
    // and (75, 75), and once more the shared point (50, 75). Each half then comes out as its three
    // control lines.
    EXPECT_EQ(Subdivided({0, 0, 0, 100, 100, 100, 100, 0}, 1),
              (std::vector<double>{0,  0,  0,  50, 0,  50, 25,  75, 25,  75, 50,  75, // left half
                                   50, 75, 75, 75, 75, 75, 100, 50, 100, 50, 100, 0}));
}

TEST(BezierSubdivide, TruncatedRepeatsAddNoSegment)
{
    // Coordinates are cut to integers first: (0.5, 0.7) becomes (0, 0) and (3.9, 4.2) becomes (3,
    // 4), so only the line between those two spots remains.
    EXPECT_EQ(Subdivided({0, 0, 0.5, 0.7, 3, 4, 3.9, 4.2}, 0), (std::vector<double>{0, 0, 3, 4}));
    EXPECT_TRUE(Subdivided({5, 5, 5, 5}, 5).empty()) << "a curve of one spot paints nothing";
    EXPECT_EQ(Subdivided({0, 0, 8, 0}, 3).size(), 8u * 4) << "a line splits into 8 pieces";
}

TEST_F(DrawCurve, FlattenedCurveRunsFromTheFirstToTheLastPoint)
{
    struct Case {
        std::vector<POINT> points;
        bool straight;
    };
    for (const Case& c :
         {Case{{{10, 10}, {90, 50}}, true}, Case{{{10, 10}, {50, 150}, {90, 10}}, false},
          Case{{{10, 10}, {50, 150}, {50, 150}, {90, 10}}, false}}) {
        SCOPED_TRACE(c.points.size());
        draw_curve_free(m_curve);
        Curve(c.points);
        int count = 0;
        const double* polyline = draw_curve_flatten(m_curve, &count);
        ASSERT_GT(count, 1);
        EXPECT_EQ(polyline[0], c.points.front().x);
        EXPECT_EQ(polyline[1], c.points.front().y);
        EXPECT_EQ(polyline[2 * count - 2], c.points.back().x);
        EXPECT_EQ(polyline[2 * count - 1], c.points.back().y);
        double deepest = 0;
        for (int i = 0; i < count; ++i) {
            deepest = std::max(deepest, polyline[2 * i + 1]);
            if (c.straight) { // on the line y = 10 + (x - 10) / 2, within truncation
                EXPECT_NEAR(polyline[2 * i + 1], 10 + (polyline[2 * i] - 10) / 2, 1);
            }
        }
        // Halfway along, the three-point curve is at y = 10 / 4 + 150 / 2 + 10 / 4 = 80, and the
        // one with the doubled point at 10 / 8 + 6 * 150 / 8 + 10 / 8 = 115, both inside the
        // bounds.
        if (!c.straight) {
            // Towards the middle points, never through them; doubled points pull harder.
            EXPECT_GT(deepest, 60);
            EXPECT_LT(deepest, 150);
        }
    }
    draw_curve_free(m_curve);
    const double once = [&] {
        Curve({{10, 10}, {50, 150}, {90, 10}});
        int count = 0;
        const double* p = draw_curve_flatten(m_curve, &count);
        return p[count + 1]; // about the middle of the curve
    }();
    draw_curve_free(m_curve);
    Curve({{10, 10}, {50, 150}, {50, 150}, {90, 10}});
    int count = 0;
    const double* twice = draw_curve_flatten(m_curve, &count);
    EXPECT_GT(twice[count + 1], once);
}

TEST_F(DrawCurve, DrawingTheCurveAgainTakesItOff)
{
    Curve({{10, 10}, {50, 150}, {90, 10}});
    draw_curve_redraw(m_curve);
    EXPECT_EQ(m_curve->overlay->Shapes().size(), 8u * 2) << "8 pieces of two control lines";
    // The fake view maps at 200 % plus (3, 1).
    EXPECT_EQ(m_curve->overlay->Shapes().front().points.front().x, 23);
    EXPECT_EQ(m_curve->overlay->Shapes().front().points.front().y, 21);
    draw_curve_redraw(m_curve);
    EXPECT_TRUE(m_curve->overlay->IsEmpty());

    draw_curve_insert_point(m_curve, 1, 2, 0);
    EXPECT_EQ(m_curve->points.front().x, 1);
    EXPECT_EQ(m_curve->points.size(), 4u);
}
