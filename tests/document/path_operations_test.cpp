/*
 * Tests the operations that put paths into a document and change them there: building one from an
 * array of points, storing the pen tool's curve, and moving locked paths along with a layer. They
 * work through global state, namely the message prompter, the link to the paths palette and the
 * text path mode, and the fixture clears all of it after each test. A fake palette records the
 * calls it gets, so the tests can see which row was added, drawn or selected.
 */
#include "document/paths/path_operations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/paths/bezier_curve.h"
#include "document/paths/locked_paths.h"
#include "pixel/matrix3.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/path_strings.h"

namespace {

class FakePalette : public PathsPaletteLink {
public:
    bool ShowsDocument(const CImageDoc* doc) const override { return doc == shown; }
    void InsertRow(int index) override { rows.push_back(index); }
    // Notes which path was active at the moment of drawing, which reveals a temporary switch to
    // another row.
    void DrawActiveThumbnail() override { thumbnails.push_back(shown->GetActivePathIndex()); }
    void SelectRow(int index) override { selected = index; }
    int SelectedRow() const override { return selected; }
    void InvalidateRow(int) override {}
    const CImageDoc* shown = nullptr;
    std::vector<int> rows, thumbnails;
    // Starts at a value that is neither a row nor the -1 used for no active path, so a selection
    // made by the code is recognisable.
    int selected = -2;
};

class PathOperationsTest : public ::testing::Test {
protected:
    PathOperationsTest()
    {
        prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(prompts);
        doc.SetCanvasSize(100, 50);
    }
    // The palettes live inside the test bodies and the text path is a global the tests leave
    // behind. Both must be let go here, or the next test would start with them.
    ~PathOperationsTest() override
    {
        SetMessagePrompter(nullptr);
        SetPathsPaletteLink(nullptr);
        g_warpTextActive = false;
        path_free(g_warpTextPath);
        g_warpTextPath = nullptr;
    }
    // A curve of one open two-anchor stroke.
    static BezierCurve* Curve(double x)
    {
        // All points share the same x, so the x of the first stored point tells which curve a path
        // received.
        BezierCurve* curve = bezier_curve_new();
        bezier_curve_add_point(curve, PATH_POINT_ANCHOR, x, 1);
        bezier_curve_add_point(curve, PATH_POINT_CONTROL, x, 2);
        bezier_curve_add_point(curve, PATH_POINT_CONTROL, x, 3);
        bezier_curve_add_point(curve, PATH_POINT_ANCHOR, x, 4);
        bezier_curve_add_point(curve, PATH_POINT_CONTROL, x, 5);
        curve->state = BEZIER_STATE_ADDING;
        return curve;
    }
    std::shared_ptr<RecordingPrompter> prompts;
    CImageDoc doc;
};

// The number of points must suit the stroke: six pass when closed and five when open, but not the
// other way round. Point kinds 0 and 4 are refused, 3 is taken. A refusal adds no path and gives
// one message.
TEST_F(PathOperationsTest, PointArraysAreCheckedBeforeAPathIsMade)
{
    const struct {
        bool closed;
        int points;
        int kind;
        bool taken;
    } cases[] = {
        {false, 7, 1, false}, {true, 6, 1, true},  {false, 5, 1, true}, {true, 5, 1, false},
        {false, 1, 1, false}, {true, 6, 0, false}, {true, 6, 4, false}, {true, 6, 3, true},
    };
    for (const auto& c : cases) {
        std::vector<double> values;
        // Every point takes three values, x, y and kind, so six points make an array of 18. Only
        // the point at index 2 carries the kind under test.
        for (int i = 0; i < c.points; ++i)
            values.insert(values.end(), {double(i), double(2 * i), double(i == 2 ? c.kind : 1)});
        prompts->prompts.clear();
        const size_t before = doc.GetPathList().size();
        PathRecord* path = AddPathFromPoints(c.closed, static_cast<int>(values.size()),
                                             values.data(), &doc, "From Selection");
        EXPECT_EQ(path != nullptr, c.taken) << c.points << " " << c.kind;
        EXPECT_EQ(doc.GetPathList().size(), before + (c.taken ? 1 : 0));
        if (c.taken) {
            EXPECT_EQ(doc.GetActivePath(), path);
            EXPECT_EQ(path->state, c.closed ? 4 : 2);
            EXPECT_TRUE(prompts->prompts.empty());
        } else {
            ASSERT_EQ(prompts->prompts.size(), 1u);
            EXPECT_EQ(prompts->prompts[0].text, LoadResString(IDS_SELECTION_TO_PATH_FAILED));
        }
    }
    // Three of the cases succeed with the same name, giving "From Selection", then "#1" and "#2".
    // New paths go to the front, so the last one is at index 0.
    EXPECT_EQ(doc.GetPathList()[0]->name, "From Selection#2");
}

TEST_F(PathOperationsTest, StoringFillsTheActivePathWithOrWithoutThePalette)
{
    BezierCurve* curve = Curve(10);
    StoreCurveInDocument(curve, &doc);
    StoreCurveInDocument(curve, &doc); // a second press changes the same path
    ASSERT_EQ(doc.GetPathList().size(), 1u);
    EXPECT_EQ(doc.GetActivePath()->name, "Path");
    EXPECT_EQ(doc.GetActivePath()->points->GetCount(), 5);

    FakePalette palette;
    palette.shown = &doc;
    SetPathsPaletteLink(&palette);
    // With no active path the next store has nothing to change, so it makes a new path at the
    // front and tells the palette to insert and select row 0.
    doc.SetActivePathIndex(-1);
    StoreCurveInDocument(curve, &doc);
    ASSERT_EQ(doc.GetPathList().size(), 2u);
    EXPECT_EQ(doc.GetPathList()[0]->name, "Path#1");
    EXPECT_EQ(doc.GetActivePathIndex(), 0);
    EXPECT_EQ(palette.rows, std::vector<int>{0});
    EXPECT_EQ(palette.selected, 0);
    bezier_curve_free(curve);
}

// While the mode is on, both the press and the release write to the global text path, which stays
// out of the document's list with id 0. The document's path keeps its x of 10 until the mode is
// off, when the same commit changes it to 77.
TEST_F(PathOperationsTest, InTextPathModeOnlyTheTextPathTakesTheCurve)
{
    BezierCurve* first = Curve(10);
    StoreCurveInDocument(first, &doc);
    g_warpTextActive = true;
    BezierCurve* second = Curve(77);
    StoreCurveInDocument(second, &doc); // the press
    CommitToolCurve(second, &doc);      // the release
    EXPECT_EQ(doc.GetPathList().size(), 1u);
    EXPECT_EQ(doc.GetActivePath()->points->GetHead()->x, 10);
    ASSERT_NE(g_warpTextPath, nullptr);
    EXPECT_EQ(g_warpTextPath->name, "Text Path");
    EXPECT_EQ(g_warpTextPath->points->GetHead()->x, 77);
    EXPECT_EQ(g_warpTextPath->id, 0);

    g_warpTextActive = false;
    CommitToolCurve(second, &doc);
    EXPECT_EQ(doc.GetActivePath()->points->GetHead()->x, 77);
    bezier_curve_free(first);
    bezier_curve_free(second);
}

// The steps build on each other on a 100 x 50 canvas. From (10, 20) the offset gives (15, 17), the
// horizontal mirror 100 - 15 = 85, the vertical one 50 - 17 = 33, and the half turn about the
// origin (-85, -33).
TEST_F(PathOperationsTest, OnlyLockedPathsFollowTheLayer)
{
    const double values[] = {10, 20, 1, 12, 20, 2, 14, 22, 2, 16, 24, 1, 18, 24, 2};
    PathRecord* loose = AddPathFromPoints(false, 15, values, &doc, "Loose");
    PathRecord* locked = AddPathFromPoints(false, 15, values, &doc, "Locked");
    locked->locked = 1;
    FakePalette palette;
    palette.shown = &doc;
    SetPathsPaletteLink(&palette);
    // New paths go to the front, so "Locked" is row 0 and row 1 is the loose path. Making the
    // loose one active shows that locked paths follow without being active.
    doc.SetActivePathIndex(1);

    const struct {
        void (*change)(CImageDoc*);
        double x, y;
    } steps[] = {
        {[](CImageDoc* d) { OffsetLockedPaths(d, 5, -3); }, 15, 17},
        {MirrorLockedPathsHorizontally, 85, 17},
        {MirrorLockedPathsVertically, 85, 33},
        {[](CImageDoc* d) {
             Matrix3 turn = kMatrix3Identity;
             matrix3_rotate(&turn, M_PI);
             TransformLockedPaths(d, &turn);
         },
         -85, -33},
    };
    for (const auto& step : steps) {
        step.change(&doc);
        EXPECT_NEAR(locked->points->GetHead()->x, step.x, 1e-9);
        EXPECT_NEAR(locked->points->GetHead()->y, step.y, 1e-9);
        EXPECT_EQ(loose->points->GetHead()->x, 10);
    }
    // Each step makes the locked path active just long enough to draw its thumbnail, then puts the
    // earlier active row back, as the next two checks confirm.
    EXPECT_EQ(palette.thumbnails, (std::vector<int>{0, 0, 0, 0})); // the locked path's row
    EXPECT_EQ(doc.GetActivePathIndex(), 1);
    EXPECT_EQ(palette.selected, 1);
}

} // namespace
