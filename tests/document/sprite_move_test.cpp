/*
 * Tests moving layers together with what hangs on them: the mask, linked document paths and a text
 * layer's own path. Offsets are read back after the move, its undo and its redo. Further tests
 * cover the point lists and counts taken from a text path, and the rectangle intersection helper.
 * Paths are built by a local helper and belong to the test, which has to free them with path_free.
 */
#include <gtest/gtest.h>

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "res/document_undo_kinds.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

// A path of anchors at x = 0, 10, 20 ... (y = 5) with a control point after the first.
PathRecord* NewPath(int anchors, bool closed, int id = 7)
{
    // With two anchors the list is anchor (0, 5), control (1, 1), anchor (10, 5). With none it
    // stays empty, as the control point is only added after the first anchor.
    auto* path = new PathRecord;
    path->points = new PathPointList;
    for (int i = 0; i < anchors; ++i) {
        path->points->AddTail(path_point_new(PATH_POINT_ANCHOR, 10.0 * i, 5));
        if (i == 0)
            path->points->AddTail(path_point_new(PATH_POINT_CONTROL, 1, 1));
    }
    path->closed = closed;
    path->name = "Path";
    path->id = id;
    return path;
}

POINT Offset(const CDibImage* image)
{
    int x, y;
    image->GetOffset(x, y);
    return {x, y};
}

TEST(LayerMove, AMoveStepPutsLayerMaskAndLinkedPathsBack)
{
    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    doc.SetCanvasSize(20, 20);
    CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 4, 4, 0, 2, 3), -1, FALSE, FALSE);
    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    PathRecord* linked = NewPath(2, false, 7);
    // Marks this path as linked; the other one keeps the default.
    linked->locked = 1;
    PathRecord* loose = NewPath(2, false, 8);
    doc.GetPathList() = {linked, loose};

    layer->MoveBy(5, -1, TRUE, TRUE);
    // The step must have saved the points before this change. Undo brings back 0 and redo brings
    // back 99, so undoing also has to save the points it replaces.
    linked->points->GetHead()->x = 99; // the move tool moved the linked path along
    EXPECT_EQ(Offset(layer->GetImage()).x, 7);
    EXPECT_EQ(Offset(layer->GetImage()).y, 2);
    EXPECT_EQ(Offset(layer->GetLayerMask()->GetImage()).x, 7);
    EXPECT_EQ(doc.GetUndoName(), "Move");
    EXPECT_EQ(doc.GetUndoArray().back()->m_nKind, UNDO_KIND_LAYER_MOVE);

    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(Offset(layer->GetImage()).x, 2);
    EXPECT_EQ(Offset(layer->GetImage()).y, 3);
    EXPECT_EQ(Offset(layer->GetLayerMask()->GetImage()).x, 2);
    EXPECT_EQ(linked->points->GetHead()->x, 0);
    doc.RedoLast();
    EXPECT_EQ(Offset(layer->GetImage()).x, 7);
    EXPECT_EQ(Offset(layer->GetLayerMask()->GetImage()).y, 2);
    EXPECT_EQ(linked->points->GetHead()->x, 99);

    // Without undo the mask still follows the layer, and the array keeps its single entry.
    layer->MoveToWithUndo(0, 0, FALSE, FALSE);
    EXPECT_EQ(Offset(layer->GetLayerMask()->GetImage()).x, 0);
    EXPECT_EQ(doc.GetUndoArray().size(), 1u);
    // The test owns both paths, so the document's list is emptied before they are freed and never
    // points to freed memory.
    doc.GetPathList().clear();
    path_free(linked);
    path_free(loose);
}

TEST(LayerMove, TextLayersTakeTheirPathAlong)
{
    CSprite text;
    text.SetKind(LAYER_KIND_TEXT);
    text.MoveTo(4, 4);
    EXPECT_EQ(text.GetTextAnchor().x, 0) << "no pixels: nothing moves";

    auto* image = new CDibImage;
    image->CreateDIB(2, 2, 24);
    text.SetTextImage(image);
    std::unique_ptr<PathRecord, void (*)(PathRecord*)> path(NewPath(3, false), path_free);
    // The layer takes a copy, marked by the name "Path copy", while type 2 comes from the
    // argument. The original remains the test's to free.
    text.SetTextPath(path.get(), 2, 1, TRUE);
    EXPECT_EQ(text.GetTextPath()->type, 2);
    EXPECT_EQ(*text.GetTextPath()->name, "Path copy");
    EXPECT_EQ(text.GetTextPath()->id, 7);
    // The anchor goes from (0, 0) to (3, -2), and the path is shifted by the same amount: its head
    // moves from (0, 5) to (3, 3).
    text.MoveTo(3, -2);
    EXPECT_EQ(text.GetTextAnchor().x, 3);
    EXPECT_EQ(text.GetTextPath()->points->GetHead()->x, 3);
    EXPECT_EQ(text.GetTextPath()->points->GetHead()->y, 3);
    EXPECT_EQ(path->points->GetHead()->x, 0) << "the document's path stays";

    // Returns x, y pairs of the anchors alone, relative to the given origin. The second anchor is
    // now at (13, 3), so with origin (3, 0) entries 2 and 3 are 10 and 3.
    std::unique_ptr<float[]> anchors(text.GetTextPathAnchors(3, 0));
    ASSERT_NE(anchors, nullptr);
    EXPECT_FLOAT_EQ(anchors[2], 10);
    EXPECT_FLOAT_EQ(anchors[3], 3);
    text.ClearTextPath();
    EXPECT_FALSE(text.HasTextPath());
    EXPECT_EQ(text.GetTextPathPoints(0, 0), nullptr);
}

TEST(LayerMove, TextPathCounts)
{
    struct Case {
        int anchors;
        bool closed;
        int anchorCount, segments;
    };
    // Each path has one control point besides its anchors.
    const Case cases[] = {{3, true, 3, 2}, {3, false, 3, 3}, {2, false, 2, 3}, {0, false, 0, 1}};
    for (const Case& c : cases) {
        CSprite layer;
        std::unique_ptr<PathRecord, void (*)(PathRecord*)> path(NewPath(c.anchors, c.closed),
                                                                path_free);
        // NewPath adds no control point without an anchor, so one is added here to keep the list
        // from being empty.
        if (c.anchors == 0)
            path->points->AddTail(path_point_new(PATH_POINT_CONTROL, 0, 0));
        layer.SetTextPath(path.get(), 1, 0, FALSE);
        EXPECT_EQ(layer.IsTextPathClosed(), c.closed);
        EXPECT_EQ(layer.CountTextPathAnchors(), c.anchorCount) << c.anchors;
        EXPECT_EQ(layer.CountTextPathSegments(), c.segments) << c.anchors;
        std::unique_ptr<float[]> points(layer.GetTextPathPoints(0, 0));
        EXPECT_NE(points, nullptr);
    }
    CSprite none;
    EXPECT_EQ(none.CountTextPathSegments(), 0);
    EXPECT_EQ(none.GetTextPathAnchors(0, 0), nullptr);
}

TEST(LayerMove, TouchingRegionsDoNotIntersect)
{
    int x, y, w, h;
    // The first region ends at x = 4 where the second starts, so the width is 0 and there is no
    // overlap.
    EXPECT_FALSE(IntersectRegions(0, 0, 4, 4, 4, 0, 4, 4, &x, &y, &w, &h));
    EXPECT_EQ(w, 0);
    EXPECT_TRUE(IntersectRegions(0, 0, 4, 4, 2, 1, 4, 4, &x, &y, &w, &h));
    EXPECT_EQ(x, 2);
    // Rows 0 to 4 and 1 to 5 share 4 - 1 = 3.
    EXPECT_EQ(h, 3);
    // Outputs that are not wanted may be null. The width is written even without an overlap and is
    // negative across a gap: 2 - 5 = -3.
    EXPECT_FALSE(IntersectRegions(0, 0, 2, 2, 5, 0, 2, 2, nullptr, nullptr, &w, nullptr));
    EXPECT_EQ(w, -3);
}

} // namespace
