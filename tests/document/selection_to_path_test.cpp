/*
 * Checks the way from an 8-bit selection mask to a vector path: pixel edges are traced into closed
 * outlines, splines are fitted to them, and the spline lists become a PathRecord. The
 * PixelOutlines and CurveFit tests call the tracing and fitting stages directly on small masks
 * drawn as text. The SelectionToPathTest cases mostly shape a document's selection, run
 * selection_to_path and read the points back in list order. Those points come in threes, one start
 * point and two controls for each spline; the next group supplies the end.
 */
#include "document/selection/selection_to_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/selection/pixel_outline.h"
#include "image/DibImage.h"
#include "platform/crt_random.h"
#include "platform/message_box.h"

namespace {

// An 8-bit mask of the rows given as text, '#' 255, '.' 0.
class Mask {
public:
    // The first row sets the width of the whole mask, so there must be at least one row and the
    // others must be as long.
    explicit Mask(const std::vector<const char*>& rows)
    {
        const int w = static_cast<int>(std::strlen(rows[0]));
        const int h = static_cast<int>(rows.size());
        image.CreateDIB(w, h, 8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                Set(x, y, rows[y][x] == '#' ? 255 : 0);
    }
    void Set(int x, int y, BYTE value) { *image.GetPixelPtr(x, y) = value; }
    std::vector<PixelOutline> Trace()
    {
        return trace_pixel_outlines(
            OutlineWindow(&image, 0, 0, image.GetWidth(), image.GetHeight()));
    }
    CDibImage image;
};

using Vertices = std::vector<OutlineVertex>;

TEST(PixelOutlines, TraceTheEdgesOfSetPixels)
{
    // One pixel: its square from the top-left corner, counter-clockwise with y up.
    std::vector<PixelOutline> one = Mask({"#"}).Trace();
    ASSERT_EQ(one.size(), 1u);
    // x counts from the left edge, but y counts upward and is 1 at the bottom edge: in a mask of
    // height 1, row 0 lies between y = 1 and y = 2.
    EXPECT_EQ(one[0].vertices, (Vertices{{0, 2}, {0, 1}, {1, 1}, {1, 2}}));
    EXPECT_FALSE(one[0].clockwise);

    // A ring: the outer outline and a clockwise one around the hole.
    std::vector<PixelOutline> ring = Mask({"###", "#.#", "###"}).Trace();
    ASSERT_EQ(ring.size(), 2u);
    // There is one vertex for each unit of edge, not one for each corner: the 3 by 3 square has 4
    // * 3 = 12, the one-pixel hole 4.
    EXPECT_EQ(ring[0].vertices.size(), 12u);
    EXPECT_FALSE(ring[0].clockwise);
    EXPECT_EQ(ring[1].vertices.size(), 4u);
    EXPECT_TRUE(ring[1].clockwise);

    // Pixels touching at a corner share one outline through the corner twice.
    std::vector<PixelOutline> diagonal = Mask({"#.", ".#"}).Trace();
    ASSERT_EQ(diagonal.size(), 1u);
    EXPECT_EQ(diagonal[0].vertices.size(), 8u);

    // The outline closes along the window border.
    std::vector<PixelOutline> full = Mask({"###", "###"}).Trace();
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].vertices.size(), 10u);
}

TEST(PixelOutlines, MaskValuesFrom127AreSet)
{
    Mask mask({".."});
    mask.Set(0, 0, 126);
    mask.Set(1, 0, 127);
    std::vector<PixelOutline> outlines = mask.Trace();
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].vertices, (Vertices{{1, 2}, {1, 1}, {2, 1}, {2, 2}}));
}

class SelectionToPathTest : public ::testing::Test {
protected:
    SelectionToPathTest()
    {
        // The recorder is installed only while the fixture lives; the destructor takes it out so
        // that later tests don't report to it.
        prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(prompts);
        doc.SetCanvasSize(120, 100);
        doc.SetSelection(CChannel::NewSelection(120, 100, &doc));
    }
    ~SelectionToPathTest() override { SetMessagePrompter(nullptr); }

    CChannel* Selection() { return doc.GetSelection(); }

    // Copies the points out of the linked list so that tests can index them. GetNext returns the
    // current element and moves pos on.
    std::vector<PathPoint> Points(const PathRecord* path) const
    {
        std::vector<PathPoint> points;
        for (POSITION pos = path->points->GetHeadPosition(); pos;)
            points.push_back(*path->points->GetNext(pos));
        return points;
    }

    std::shared_ptr<RecordingPrompter> prompts;
    CImageDoc doc;
};

TEST_F(SelectionToPathTest, ARectangleGivesFourStraightSidesOnItsCorners)
{
    // The numbers are left, top, width and height, so the far corner is (10 + 40, 20 + 30) = (50,
    // 50).
    Selection()->CombineRect(CHANNEL_OP_REPLACE, 10, 20, 40, 30);
    PathRecord* path = selection_to_path(&doc);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path, doc.GetActivePath());
    EXPECT_EQ(path->name.value_or(""), "From Selection");
    EXPECT_EQ(path->closed, 1);
    const std::vector<PathPoint> points = Points(path);
    ASSERT_EQ(points.size(), 12u);
    std::set<std::pair<double, double>> anchors;
    for (std::size_t i = 0; i < points.size(); i += 3) {
        EXPECT_EQ(points[i].kind, PATH_POINT_ANCHOR);
        anchors.insert({points[i].x, points[i].y});
        // Straight sides: each control sits on an end of its side.
        const PathPoint& next = points[(i + 3) % points.size()];
        // For the last side, i = 9, the next anchor is at index 12 % 12 = 0, which closes the
        // path.
        EXPECT_EQ(points[i + 1].x, points[i].x);
        EXPECT_EQ(points[i + 2].x, next.x);
    }
    EXPECT_EQ(anchors, (std::set<std::pair<double, double>>{
                           {10, 20}, {50, 20}, {50, 50}, {10, 50}}));
}

TEST_F(SelectionToPathTest, ADiscIsOneCyclicCurveOnWholePixels)
{
    Selection()->CombineEllipse(CHANNEL_OP_REPLACE, 20, 10, 80, 80, FALSE);
    PathRecord* path = selection_to_path(&doc);
    ASSERT_NE(path, nullptr);
    const std::vector<PathPoint> points = Points(path);
    ASSERT_GE(points.size(), 6u);
    EXPECT_EQ(points.size() % 3, 0u);
    for (const PathPoint& p : points) {
        EXPECT_NE(p.kind, PATH_POINT_STROKE_START);
        EXPECT_EQ(p.x, std::floor(p.x));
        EXPECT_EQ(p.y, std::floor(p.y));
        // On or near the circle of radius 40 about (60, 50).
        if (p.kind == PATH_POINT_ANCHOR)
            EXPECT_NEAR(std::hypot(p.x - 60, p.y - 50), 40, 2.5);
    }
}

TEST_F(SelectionToPathTest, ARingGivesTwoStrokes)
{
    Selection()->CombineRect(CHANNEL_OP_REPLACE, 10, 10, 60, 60);
    Selection()->CombineRect(CHANNEL_OP_SUBTRACT, 30, 30, 20, 20);
    PathRecord* path = selection_to_path(&doc);
    ASSERT_NE(path, nullptr);
    const std::vector<PathPoint> points = Points(path);
    // Each square outline gives 4 * 3 = 12 points, so the inner stroke begins at index 12. Only
    // that point is a stroke start, because the first stroke opens with an anchor.
    ASSERT_EQ(points.size(), 24u);
    int strokeStarts = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].kind == PATH_POINT_STROKE_START) {
            ++strokeStarts;
            EXPECT_EQ(i, 12u);
        }
    EXPECT_EQ(strokeStarts, 1);
}

TEST_F(SelectionToPathTest, OutlinesOfOneSplineMakeNoPath)
{
    FitSpline spline;
    spline.start = spline.control1 = {1, 1};
    spline.end = spline.control2 = {5, 1};
    spline.degree = 1;
    const std::vector<FitSplineList> single = {{spline}, {spline}};
    EXPECT_EQ(spline_lists_to_path(single, OutlineFrame{0, 0, 10}, &doc, "From Selection"),
              nullptr);
    EXPECT_TRUE(doc.GetPathList().empty());
    EXPECT_TRUE(prompts->prompts.empty());
    // Beside a list of two, a list of one adds no stroke; y turns downward from the frame.
    FitSpline back = spline;
    std::swap(back.start, back.end);
    std::swap(back.control1, back.control2);
    PathRecord* path = spline_lists_to_path({{spline}, {spline, back}}, OutlineFrame{3, 4, 10},
                                            &doc, "From Selection");
    ASSERT_NE(path, nullptr);
    const std::vector<PathPoint> points = Points(path);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[0].kind, PATH_POINT_ANCHOR);
    // The frame's 3 is added to x, giving 3 + 1 = 4 here and 3 + 5 = 8 below. For y, 4 + 10 + 1 -
    // 1 = 14; the extra 1 is there because traced outlines have their bottom edge at y = 1.
    EXPECT_EQ(points[0].x, 4);
    EXPECT_EQ(points[0].y, 14);
    EXPECT_EQ(points[3].x, 8);
    // An empty selection gives nothing.
    EXPECT_EQ(selection_to_path(&doc), nullptr);
}

TEST_F(SelectionToPathTest, RandomMasksAlwaysFinish)
{
    crt_srand(52);
    for (int round = 0; round < 20; ++round) {
        Selection()->Clear(FALSE);
        // The furthest edges are 99 + 20 = 119 across and 79 + 20 = 99 down, so the rectangles
        // stay inside the 120 by 100 canvas.
        for (int i = 0; i < 30; ++i)
            Selection()->CombineRect(crt_rand() % 2 ? CHANNEL_OP_ADD : CHANNEL_OP_SUBTRACT,
                                     crt_rand() % 100, crt_rand() % 80, 1 + crt_rand() % 20,
                                     1 + crt_rand() % 20);
        PathRecord* path = selection_to_path(&doc);
        if (path)
            EXPECT_EQ(path->points->GetCount() % 3, 0);
    }
}

TEST(CurveFit, StaircaseKneesGo)
{
    // A 45-degree staircase edge fits as a handful of splines, not one per step.
    std::vector<const char*> rows;
    static std::vector<std::string> text;
    for (int y = 0; y < 30; ++y)
        text.push_back(std::string(y + 1, '#') + std::string(30 - y - 1, '.'));
    // The pointers are taken only once text is full, since growing the vector can move its strings
    // and leave earlier pointers dangling.
    for (const std::string& row : text)
        rows.push_back(row.c_str());
    Mask mask(rows);
    std::vector<PixelOutline> outlines = mask.Trace();
    ASSERT_EQ(outlines.size(), 1u);
    // The staircase has the same edge length as its 30 by 30 box, 4 * 30 = 120 units, which the
    // fit must bring down to 6 splines or fewer.
    EXPECT_GT(outlines[0].vertices.size(), 60u);
    const std::vector<FitSplineList> lists = fit_outlines(outlines);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_LE(lists[0].size(), 6u);
}

} // namespace
