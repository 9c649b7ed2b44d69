/*
 * Turns closed Bezier curves into masks and then into selections on a 60 x 60 document. Curves are
 * assembled point by point, and each closed stroke is linked into a ring by hand before
 * conversion. The mask hangs on the curve, where the tests read single pixels or the set of values
 * in it. Selecting combines that mask with the document's selection and leaves undo steps, which
 * the last test checks by name and by undoing.
 */
#include "document/paths/bezier_mask.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/settings/UndoSettings.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/paths/bezier_curve.h"
#include "image/DibImage.h"

namespace {

constexpr int A = PATH_POINT_ANCHOR, C = PATH_POINT_CONTROL, S = PATH_POINT_STROKE_START;

// Appends a closed square stroke with straight sides; `first` starts a further stroke.
void AddSquare(BezierCurve* curve, double x1, double y1, double x2, double y2, bool further)
{
    // The corners run round the square in order, and each side becomes an anchor with one control
    // on its own corner and one on the next, which keeps the side straight. Four sides give 12
    // points.
    const double corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (int i = 0; i < 4; ++i) {
        const double* p = corners[i];
        const double* n = corners[(i + 1) % 4];
        bezier_curve_add_point(curve, i == 0 && further ? S : A, p[0], p[1]);
        bezier_curve_add_point(curve, C, p[0], p[1]);
        bezier_curve_add_point(curve, C, n[0], n[1]);
    }
    // The stroke's first point is found by going back 11 links from its last, 12 points in all.
    // The curve's own head would be wrong here when the square is a further stroke.
    BezierPoint* first = curve->last;
    for (int i = 0; i < 11; ++i)
        first = first->prev;
    curve->last->next = first;
    first->prev = curve->last;
    // The flag belongs to the whole curve, not to the stroke, so adding a square also marks a
    // curve closed that began with an open stroke.
    curve->closed = 1;
}

// A closed curve of one stroke through a circle's four quadrant arcs.
BezierCurve* Circle(double cx, double cy, double r)
{
    // The controls sit this far from their anchors along the tangent, which makes four cubic arcs
    // come very close to a circle. For r = 20 the distance is 11.046.
    const double k = 0.5523 * r;
    const double pts[][2] = {{cx + r, cy}, {cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r},
                             {cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy},
                             {cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r},
                             {cx + k, cy - r}, {cx + r, cy - k}};
    BezierCurve* curve = bezier_curve_new();
    // Every third point is an anchor, at indices 0, 3, 6 and 9; the last two controls lead back to
    // the first anchor.
    for (int i = 0; i < 12; ++i)
        bezier_curve_add_point(curve, i % 3 == 0 ? A : C, pts[i][0], pts[i][1]);
    curve->last->next = curve->points;
    curve->points->prev = curve->last;
    curve->closed = 1;
    return curve;
}

// Sets up a document with one active 24-bit layer and a selection, all 60 x 60. The undo settings
// are global: m_saved copies them before the constructor body overwrites them, and the destructor
// puts them back.
class BezierMaskTest : public ::testing::Test {
protected:
    BezierMaskTest() : m_saved(GetUndoSettings())
    {
        GetUndoSettings() = UndoSettings{20, TRUE};
        doc.SetCanvasSize(60, 60);
        auto* layer = new CSprite;
        layer->m_pImage = new CDibImage;
        layer->m_pImage->CreateDIB(60, 60, 24);
        layer->AttachImageAtView(nullptr, nullptr);
        doc.SetActiveLayer(doc.AddLayer(layer, -1, FALSE, FALSE));
        doc.SetSelection(CChannel::NewSelection(60, 60, &doc));
    }
    ~BezierMaskTest() override { GetUndoSettings() = m_saved; }

    // Collects the distinct values in the mask, so a test can say which levels occur without
    // caring where.
    std::set<int> Values(const CChannel* mask)
    {
        std::set<int> values;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                values.insert(mask->GetValueAt(x, y));
        return values;
    }
    UndoSettings m_saved;
    CImageDoc doc;
};

TEST_F(BezierMaskTest, EdgesTakeNinthsOfFullWithAntialiasingAndOnlyTheTwoEndsWithout)
{
    BezierCurve* curve = Circle(30, 30, 20);
    bezier_curve_to_mask(curve, &doc, 1000, true);
    ASSERT_NE(curve->mask, nullptr);
    const std::set<int> smooth = Values(curve->mask);
    std::set<int> ninths;
    // Integer division fixes the ten levels allowed: 0, 28, 56, 85, 113, 141, 170, 198, 226 and
    // 255.
    for (int k = 0; k <= 9; ++k)
        ninths.insert(k * 255 / 9);
    for (int value : smooth)
        EXPECT_TRUE(ninths.count(value)) << value;
    // Two levels would also pass the loop above, so more than five are demanded to show that the
    // edge really is graded.
    EXPECT_GT(smooth.size(), 5u);
    EXPECT_EQ(curve->mask->GetValueAt(30, 30), 255);
    EXPECT_EQ(curve->mask->GetValueAt(2, 2), 0);

    bezier_curve_to_mask(curve, &doc, 1000, false);
    EXPECT_EQ(Values(curve->mask), (std::set<int>{0, 255}));
    bezier_curve_free(curve);
}

TEST_F(BezierMaskTest, AStrokeInsideAnotherIsAHole)
{
    BezierCurve* curve = bezier_curve_new();
    AddSquare(curve, 10, 10, 50, 50, false);
    // Both squares run in the same direction, so the hole comes from pairing crossings and not
    // from winding. Row 30 is crossed at x = 10, 20, 40 and 50, which fills 10 to 20 and 40 to 50
    // and leaves the middle empty.
    AddSquare(curve, 20, 20, 40, 40, true);
    bezier_curve_to_mask(curve, &doc, 1000, false);
    const struct {
        int x, y, value;
    } cases[] = {{15, 15, 255}, {45, 30, 255}, {30, 30, 0}, {25, 35, 0}, {5, 5, 0}, {55, 30, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(curve->mask->GetValueAt(c.x, c.y), c.value) << c.x << "," << c.y;
    bezier_curve_free(curve);
}

TEST_F(BezierMaskTest, ARowWithAnUnpairedCrossingDoesNotEndTheConversion)
{
    // An open stroke crossing rows 0-20 once each, then a closed square further down.
    BezierCurve* curve = bezier_curve_new();
    bezier_curve_add_point(curve, A, 5, 0);
    bezier_curve_add_point(curve, C, 5, 0);
    bezier_curve_add_point(curve, C, 5, 20);
    bezier_curve_add_point(curve, A, 5, 20);
    bezier_curve_add_point(curve, C, 5, 20);
    AddSquare(curve, 20, 30, 40, 50, true);
    bezier_curve_to_mask(curve, &doc, 1000, false);
    EXPECT_EQ(curve->mask->GetValueAt(30, 40), 255);
    // Row 10 meets only the open stroke at x = 5, and a lone crossing has no partner to fill
    // towards, so the pixel to its right stays 0.
    EXPECT_EQ(curve->mask->GetValueAt(10, 10), 0);
    bezier_curve_free(curve);
}

TEST_F(BezierMaskTest, ReplacingDeselectsInAStepOfItsOwnAndAddingRecordsPathSelect)
{
    CChannel* selection = doc.GetSelection();
    // A small block in the corner, away from the square, shows whether the earlier selection was
    // dropped, restored or kept.
    selection->CombineRect(CHANNEL_OP_ADD, 0, 0, 5, 5);
    BezierCurve* curve = bezier_curve_new();
    AddSquare(curve, 10, 10, 50, 50, false);

    ASSERT_TRUE(bezier_curve_to_selection(curve, &doc, CHANNEL_OP_REPLACE, false, 0));
    EXPECT_EQ(doc.GetUndoName(), "Deselect");
    for (int y = 0; y < 60; y += 3)
        for (int x = 0; x < 60; x += 3)
            ASSERT_EQ(selection->GetValueAt(x, y), curve->mask->GetValueAt(x, y)) << x << "," << y;
    // One undo returns the selection to its state before the replacement: the corner block is back
    // and the square is gone.
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(selection->GetValueAt(2, 2), 255);
    EXPECT_EQ(selection->GetValueAt(30, 30), 0);

    ASSERT_TRUE(bezier_curve_to_selection(curve, &doc, CHANNEL_OP_ADD, false, 0));
    EXPECT_EQ(doc.GetUndoName(), "Path Select");
    // Adding keeps the corner block and joins the square to it, so both points are now selected.
    EXPECT_EQ(selection->GetValueAt(2, 2), 255);
    EXPECT_EQ(selection->GetValueAt(30, 30), 255);

    // A curve marked open is refused, though its points are still linked in a ring.
    curve->closed = 0;
    EXPECT_FALSE(bezier_curve_to_selection(curve, &doc, CHANNEL_OP_ADD, false, 0));
    bezier_curve_free(curve);
}

} // namespace
