// The draw tool's shapes and Stroke Selection on a real view offscreen: fills clipped to the
// selection, outlines that leave the selection alone, shapes in layers of their own, and
// selection outlines painted with the brush.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "pixel/brush_mask.h"
#include "platform/registry.h"
#include "res/command_ids.h"
#include "tests/app/qt_app_support.h"
#include "tests/view/view_test_document.h"
#include "tools/airbrush.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"
#include "tools/convolve.h"
#include "tools/dodgeburn.h"
#include "tools/eraser.h"
#include "tools/paint_core.h"
#include "tools/paintbrush.h"
#include "tools/pencil.h"
#include "tools/smudge.h"
#include "tools/tool_registry.h"
#include "view/ImageObjectView.h"
#include "view/ToolPageValues.h"
#include "view/ViewToolId.h"

namespace {

// A 60 x 40 black layer with an empty selection in a 200 x 150 view at 100 %; a 3 x 3 hard
// brush is current; the background colour is white, the foreground red.
class ViewShapesTest : public testing::Test {
protected:
    // Copies the globals before changing them, so that TearDown can put them back, and builds the
    // layer, selection and brush before the view, which opens on a finished document.
    void SetUp() override
    {
        TestQtApp();
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        m_saved = g_appSettings;
        m_savedPages = g_toolPageValues;
        m_savedForeground = g_foregroundColor;
        m_savedBackground = g_backgroundColor;
        g_appSettings.fitOnOpen = 0;
        g_foregroundColor = RGB(255, 0, 0);
        g_backgroundColor = RGB(255, 255, 255);
        // Shapes go into the existing layer by default; tests that want a layer per shape turn
        // this on themselves.
        g_toolPageValues.drawNewLayer = false;
        m_doc.SetCanvasSize(60, 40);
        auto* image = new CDibImage;
        image->CreateDIB(60, 40, 24);
        image->FillRGB(0, 0, 0);
        m_layer = CreateLayerFromImage(nullptr, image, "layer", 100, 0, nullptr, &m_doc);
        m_doc.GetLayerList().AddTop(m_layer);
        m_doc.SetActiveLayer(m_layer);
        image->SetDocument(&m_doc);
        m_doc.SetSelection(CChannel::NewSelection(60, 40, &m_doc));
        TempBuffer* mask = mask_buffer_new(3, 3);
        // A 3 x 3 mask is 9 bytes, and 255 in every one makes the brush hard right up to its edge.
        std::fill(mask->data, mask->data + 9, BYTE(255));
        m_brush = std::make_unique<CGBrush>(mask, 25);
        // The brush is handed over as a bare pointer while m_brush keeps the ownership, so it must
        // be cleared or replaced before m_brush lets go of it.
        SetCurrentBrush(m_brush.get());
        m_view = NewTestView<CImageObjectView>(m_doc);
    }
    void TearDown() override
    {
        // The view goes first, while the document, the current tool and the brush it was opened
        // with still exist.
        m_view.reset();
        tools_destroy_current();
        SetViewToolId(VIEW_TOOL_NONE);
        SetBrushStrokeType(0);
        paint_core_release_buffers();
        paintbrush_options_free();
        pencil_options_free();
        eraser_options_free();
        airbrush_options_free();
        convolve_options_free();
        dodgeburn_options_free();
        smudge_options_free();
        // m_brush is destroyed with the fixture, after TearDown has returned, so the current brush
        // is cleared while the object still exists.
        SetCurrentBrush(nullptr);
        brush_masks_exit();
        g_foregroundColor = m_savedForeground;
        g_backgroundColor = m_savedBackground;
        g_toolPageValues = m_savedPages;
        g_appSettings = m_saved;
        // Drops what a test wrote to the profile, such as the quick paint opacity, before the next
        // one runs.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    // Reads the fixture's own layer in image coordinates, neither the composed picture nor the
    // active layer. That lets tests check that a shape in a new layer left the old one alone. They
    // also read through it after an undo, so undo has to keep the same layer object.
    COLORREF Pixel(int x, int y)
    {
        COLORREF value = 0;
        m_layer->GetImage()->GetPixelRGB(x, y, &value);
        return value;
    }
    // Gives just the extent of the selection: a change that leaves the outer bounds as they were,
    // such as a hole, does not show here.
    RECT SelectionBounds()
    {
        RECT r{};
        m_doc.GetSelection()->GetBoundsRect(&r);
        return r;
    }
    // RECT is a plain struct without a comparison operator, so the four edges are compared one by
    // one.
    static bool SameRect(const RECT& a, const RECT& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    // A 5 x 5 brush (the blur and sharpen refuse brushes smaller than their kernel), a
    // straight open path along row 20 and a selection whose left edge is column 5.
    void UseStrokeFixture()
    {
        TempBuffer* mask = mask_buffer_new(5, 5);
        std::fill(mask->data, mask->data + 25, BYTE(255));
        // The assignment below destroys the old brush, so it must stop being the current one
        // first.
        SetCurrentBrush(nullptr);
        m_brush = std::make_unique<CGBrush>(mask, 25);
        SetCurrentBrush(m_brush.get());
        auto* path = new PathRecord;
        // Both anchors and the controls lie on row 20, which makes the curve a straight line from
        // x = 10 to x = 40. The controls sit at the thirds, so halfway along is x = 25, the pixel
        // the path tests check. The last control lies on its anchor.
        path->points = new PathPointList;
        for (const PathPoint& p : {PathPoint{PATH_POINT_ANCHOR, 10, 20},
                                   PathPoint{PATH_POINT_CONTROL, 20, 20},
                                   PathPoint{PATH_POINT_CONTROL, 30, 20},
                                   PathPoint{PATH_POINT_ANCHOR, 40, 20},
                                   PathPoint{PATH_POINT_CONTROL, 40, 20}})
            path->points->AddTail(path_point_new(p.kind, p.x, p.y));
        m_doc.GetPathList().push_back(path);
        // Index 0 is the path just added as long as the list was empty before, so call this once
        // per test.
        m_doc.SetActivePathIndex(0);
        // The arguments are x, y, width and height: columns 5 to 44 and rows 5 to 34 become
        // selected. The whole path lies inside, so clipping to the selection does not cut its
        // stroke.
        m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 5, 5, 40, 30);
    }

    // Members are destroyed in reverse order, so the document, declared first, outlives the view
    // and the brush even if TearDown did not reset them.
    CImageDoc m_doc;
    CSprite* m_layer = nullptr;
    std::unique_ptr<CGBrush> m_brush;
    std::unique_ptr<CImageObjectView> m_view;
    AppSettings m_saved;
    ToolPageValues m_savedPages;
    COLORREF m_savedForeground = 0;
    COLORREF m_savedBackground = 0;
};

// The selection covers 10 to 29 both ways and the rectangle 0 to 19, so just their overlap, 10 to
// 19, may turn white. The three pixels probe the overlap, the rectangle alone and the selection
// alone.
TEST_F(ViewShapesTest, AFilledRectangleStaysInTheSelectionAndUndoesInOneStep)
{
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 10, 10, 20, 20);
    const RECT before = SelectionBounds();
    m_view->DrawAreaShape(VIEW_TOOL_DRAW_RECTANGLE, RECT{0, 0, 20, 20}, TRUE);
    EXPECT_EQ(Pixel(15, 15), RGB(255, 255, 255)); // no left press: the background colour
    EXPECT_EQ(Pixel(5, 5), RGB(0, 0, 0));         // outside the selection
    EXPECT_EQ(Pixel(25, 25), RGB(0, 0, 0));       // outside the rectangle
    EXPECT_TRUE(SameRect(SelectionBounds(), before));
    EXPECT_EQ(m_doc.GetUndoName(), "Rectangle");
    m_doc.OnEditUndo();
    EXPECT_EQ(Pixel(15, 15), RGB(0, 0, 0));
    EXPECT_TRUE(SameRect(SelectionBounds(), before));
}

// White at 50 % over black gives 127.5, and the tolerance of 1 accepts rounding either way.
// Nothing is selected here, which leaves the fill unclipped rather than blocking it.
TEST_F(ViewShapesTest, FilledShapesTakeTheQuickPaintOpacity)
{
    // The view already exists at this point, so the opacity has to be read when the shape is
    // drawn, not when the view is made.
    WriteProfileInt("qpaint", "opacity", 50);
    m_view->DrawAreaShape(VIEW_TOOL_DRAW_RECTANGLE, RECT{0, 0, 20, 20}, TRUE);
    EXPECT_NEAR(GetRValue(Pixel(5, 5)), 127, 1);
}

TEST_F(ViewShapesTest, AnOutlineLeavesTheSelectionWithOneStep)
{
    SetViewToolId(VIEW_TOOL_BRUSH);
    SetBrushStrokeType(3); // the brush draws rectangles
    // Painting stays inside the user's selection, which holds the rectangle.
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 0, 0, 35, 35);
    const RECT before = SelectionBounds();
    // Counted after the selection is made, so that the undo below has to bring the count back to
    // exactly this number: the outline may add one step and no more.
    const int steps = m_doc.GetUndoStepCount();
    m_view->DrawAreaShape(VIEW_TOOL_DRAW_RECTANGLE, RECT{10, 10, 30, 30}, FALSE);
    EXPECT_TRUE(SameRect(SelectionBounds(), before));
    EXPECT_EQ(m_doc.GetUndoName(), "Rectangle");
    // Any helper step that was taken and undone along the way would be left behind as something to
    // redo.
    EXPECT_FALSE(m_doc.CanRedo());
    EXPECT_EQ(Pixel(10, 20), RGB(255, 0, 0)); // on the outline, in the foreground colour
    EXPECT_EQ(Pixel(20, 20), RGB(0, 0, 0));   // inside stays
    EXPECT_EQ(Pixel(34, 20), RGB(0, 0, 0));   // the selection's own edge is not stroked
    m_doc.OnEditUndo();
    EXPECT_EQ(m_doc.GetUndoStepCount(), steps);
    EXPECT_EQ(Pixel(10, 20), RGB(0, 0, 0));
    EXPECT_TRUE(SameRect(SelectionBounds(), before));
}

TEST_F(ViewShapesTest, NewLayerShapesAreNamedAndTrimmed)
{
    g_toolPageValues.drawNewLayer = true;
    struct Case {
        int tool;
        const char* name;
    };
    for (const Case& c :
         {Case{VIEW_TOOL_DRAW_RECTANGLE, "Rectangle"}, Case{VIEW_TOOL_DRAW_ELLIPSE, "Circle"}}) {
        const int layers = m_doc.GetLayerList().GetCount();
        // The box is a 20 x 20 square and the ellipse touches all four of its sides, so both
        // shapes must trim to the same rectangle.
        m_view->DrawAreaShape(c.tool, RECT{10, 5, 30, 25}, TRUE);
        // Stops here on failure, because the active layer would then be the old one and the checks
        // below would mean nothing.
        ASSERT_EQ(m_doc.GetLayerList().GetCount(), layers + 1);
        CSprite* shape = m_doc.GetActiveLayer();
        EXPECT_EQ(shape->GetName(), c.name);
        RECT r{};
        shape->GetRect(&r);
        EXPECT_TRUE(SameRect(r, RECT{10, 5, 30, 25}))
            << r.left << "," << r.top << " " << r.right << "," << r.bottom;
        EXPECT_EQ(Pixel(15, 15), RGB(0, 0, 0)); // the layer below is untouched
        // Taking the layer away again lets the next shape start from the same document.
        m_doc.OnEditUndo();
        EXPECT_EQ(m_doc.GetLayerList().GetCount(), layers);
    }
}

TEST_F(ViewShapesTest, StrokeSelectionPaintsBothLoopsOfASelectionWithAHole)
{
    CChannel* selection = m_doc.GetSelection();
    selection->CombineRect(CHANNEL_OP_ADD, 5, 5, 40, 30);
    // Cuts columns 15 to 24 and rows 12 to 21 out of the selected area, so column 14 is the last
    // selected one left of the hole. The pixel at 35, 28 is 6 rows from the bottom edge and
    // further from the others, out of reach of a 3 x 3 brush.
    selection->CombineRect(CHANNEL_OP_SUBTRACT, 15, 12, 10, 10);
    ASSERT_TRUE(m_view->ExecuteCommand(ID_STROKE_SELECTION_BRUSH));
    EXPECT_EQ(m_doc.GetUndoName(), "Stroke");
    EXPECT_EQ(Pixel(5, 20), RGB(255, 0, 0));  // the outer loop
    EXPECT_EQ(Pixel(14, 17), RGB(255, 0, 0)); // the hole's loop, on its selected side
    EXPECT_EQ(Pixel(35, 28), RGB(0, 0, 0));   // between them
    m_doc.OnEditUndo();
    EXPECT_EQ(Pixel(5, 20), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(14, 17), RGB(0, 0, 0));
}

TEST_F(ViewShapesTest, StrokeSelectionNeedsASelection)
{
    CCmdUI ui(ID_STROKE_SELECTION_BRUSH);
    m_view->UpdateCommand(&ui);
    EXPECT_FALSE(ui.enabled);
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 5, 5, 10, 10);
    // A fresh object, so that the first answer cannot carry over into the second.
    CCmdUI after(ID_STROKE_SELECTION_BRUSH);
    m_view->UpdateCommand(&after);
    EXPECT_TRUE(after.enabled);
}

TEST_F(ViewShapesTest, AnEllipseDragShowsTheFilledEllipse)
{
    g_toolPageValues.drawFill = true;
    ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_DRAW_ELLIPSE));
    ASSERT_EQ(GetViewToolId(), VIEW_TOOL_DRAW_ELLIPSE);
    QWidget* canvas = m_view->Canvas();
    // Mouse events and the grabbed picture use canvas coordinates, so image points go through the
    // view's own mapping instead of assuming where the image sits in the window.
    const auto client = [this](int x, int y) {
        int cx = 0, cy = 0;
        m_view->Mapping().ImageToClient(x, y, &cx, &cy);
        return QPoint(cx, cy);
    };
    // A left press draws in the foreground colour, hence red below, where the direct calls without
    // a press fill with the background colour.
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, client(10, 5));
    QTest::mouseMove(canvas, client(40, 35));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, client(40, 35));
    // Checks what the canvas shows, not the layer's pixels. The ellipse is a circle of radius 15
    // around 25, 20; the point 11, 6 is 14 away both ways, about 19.8 in all, so it lies outside.
    const QImage shot = canvas->grab().toImage();
    EXPECT_EQ(shot.pixelColor(client(25, 20)), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(client(11, 6)), QColor(0, 0, 0)); // the box's corner
}

} // namespace

TEST_F(ViewShapesTest, StrokeSelectionAndPathWithEachTool)
{
    UseStrokeFixture();

    struct Case {
        UINT selectionCommand;
        UINT pathCommand;
    };
    // Light edges across the selection's left side and the path on a dark grey: the blur and
    // sharpen have something to work on there.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            m_layer->GetImage()->SetPixelRGB(x, y, x < 5 || (y < 20 && x >= 15)
                                                       ? RGB(200, 200, 200)
                                                       : RGB(60, 60, 60));
    // Both pixels are on the dark side of a light edge: column 4 is light beside 5, 15 and row 19
    // is light above 25, 20. Read after the pattern is set, they are what each undo must bring
    // back.
    const COLORREF before15 = Pixel(5, 15), before20 = Pixel(25, 20);
    const COLORREF grey = RGB(60, 60, 60);
    for (const Case& c : {Case{ID_STROKE_SELECTION_PENCIL, ID_STROKE_PATH_PENCIL},
                          Case{ID_STROKE_SELECTION_BLUR, ID_STROKE_PATH_BLUR},
                          Case{ID_STROKE_SELECTION_SHARPEN, ID_STROKE_PATH_SHARPEN},
                          Case{ID_STROKE_SELECTION_ERASE, ID_STROKE_PATH_ERASE},
                          Case{ID_STROKE_SELECTION_AIR_BRUSH, ID_STROKE_PATH_AIR_BRUSH},
                          Case{ID_STROKE_SELECTION_BRUSH, ID_STROKE_PATH_BRUSH}}) {
        SCOPED_TRACE(c.selectionCommand);
        ASSERT_TRUE(m_view->ExecuteCommand(c.selectionCommand));
        EXPECT_EQ(m_doc.GetUndoName(), "Stroke");
        EXPECT_NE(Pixel(5, 15), before15); // on the selection's edge
        // Inside the selection but 9 rows or more from its edges, so a stroke along the edge must
        // not reach it.
        EXPECT_EQ(Pixel(20, 25), grey);
        // Each stroke is undone before the next, so every tool works on the same pixels.
        m_doc.OnEditUndo();
        EXPECT_EQ(Pixel(5, 15), before15);

        ASSERT_TRUE(m_view->ExecuteCommand(c.pathCommand));
        EXPECT_EQ(m_doc.GetUndoName(), "Stroke");
        EXPECT_NE(Pixel(25, 20), before20); // on the path
        EXPECT_EQ(Pixel(25, 30), grey);
        m_doc.OnEditUndo();
        EXPECT_EQ(Pixel(25, 20), before20);
    }
}

TEST_F(ViewShapesTest, StrokeSelectionAndPathWithTheRetouchTools)
{
    UseStrokeFixture();
    // Shades that change along both the path and the selection's edges, for the smudge to
    // drag and the dodge and burn to lighten and darken.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            // Runs from 20 to 20 + 118 + 117 = 255 at the far corner, just within a byte; a
            // steeper slope or a larger image would wrap around.
            const int v = 20 + x * 2 + y * 3;
            m_layer->GetImage()->SetPixelRGB(x, y, RGB(v, v, v));
        }
    const COLORREF before15 = Pixel(5, 15), before20 = Pixel(25, 20);
    const COLORREF inside = Pixel(20, 25), offPath = Pixel(25, 30);
    struct Case {
        UINT selectionCommand;
        UINT pathCommand;
        int lighter; // 1 lightens, -1 darkens, 0 either
    };
    for (const Case& c : {Case{ID_STROKE_SELECTION_SMUDGE, ID_STROKE_PATH_SMUDGE, 0},
                          Case{ID_STROKE_SELECTION_DODGE, ID_STROKE_PATH_DODGE, 1},
                          Case{ID_STROKE_SELECTION_BURN, ID_STROKE_PATH_BURN, -1}}) {
        SCOPED_TRACE(c.selectionCommand);
        ASSERT_TRUE(m_view->ExecuteCommand(c.selectionCommand));
        EXPECT_EQ(m_doc.GetUndoName(), "Stroke");
        EXPECT_NE(Pixel(5, 15), before15);
        EXPECT_EQ(Pixel(20, 25), inside);
        m_doc.OnEditUndo();
        EXPECT_EQ(Pixel(5, 15), before15);

        ASSERT_TRUE(m_view->ExecuteCommand(c.pathCommand));
        EXPECT_EQ(m_doc.GetUndoName(), "Stroke");
        // The shades are grey, so one channel is enough. The difference is an int and can go
        // negative when the tool darkens.
        const int change = GetRValue(Pixel(25, 20)) - GetRValue(before20);
        EXPECT_NE(change, 0);
        // Together with the check above this demands a real change in the right direction: a burn
        // from 130 to 120 gives -10 * -1 = 10. For the smudge the product is 0, so either
        // direction passes.
        EXPECT_GE(change * c.lighter, 0);
        EXPECT_EQ(Pixel(25, 30), offPath);
        m_doc.OnEditUndo();
        EXPECT_EQ(Pixel(25, 20), before20);
    }
}

TEST_F(ViewShapesTest, LinesAndArrowsPaintBetweenTheDragsEnds)
{
    QWidget* canvas = m_view->Canvas();
    const auto client = [this](int x, int y) {
        int cx = 0, cy = 0;
        m_view->Mapping().ImageToClient(x, y, &cx, &cy);
        return QPoint(cx, cy);
    };
    // A level drag along row 20, whose middle at x = 30 is the pixel checked for paint.
    const auto drag = [&] {
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, client(10, 20));
        QTest::mouseMove(canvas, client(50, 20));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, client(50, 20));
    };
    // The undo step and the layer are named separately because they differ for the arrow.
    struct Case {
        UINT command;
        const char* undoName;
        const char* layerName;
    };
    for (const Case& c : {Case{ID_TOOL_DRAW_LINE, "Line", "Line"},
                          Case{ID_TOOL_DRAW_ARROW, "Draw Arrow", "Arrow"}}) {
        SCOPED_TRACE(c.undoName);
        // The previous case leaves this switched on.
        g_toolPageValues.drawNewLayer = false;
        ASSERT_TRUE(m_view->ExecuteCommand(c.command));
        drag();
        EXPECT_EQ(m_doc.GetUndoName(), c.undoName);
        EXPECT_EQ(Pixel(30, 20), RGB(255, 0, 0));
        EXPECT_EQ(Pixel(30, 35), RGB(0, 0, 0));
        m_doc.OnEditUndo();
        EXPECT_EQ(Pixel(30, 20), RGB(0, 0, 0));

        g_toolPageValues.drawNewLayer = true;
        const int layers = m_doc.GetLayerList().GetCount();
        // Uses the tool chosen by the command above, which stays active after the first drag and
        // the undo.
        drag();
        ASSERT_EQ(m_doc.GetLayerList().GetCount(), layers + 1);
        CSprite* layer = m_doc.GetActiveLayer();
        EXPECT_EQ(layer->GetName(), c.layerName);
        EXPECT_LT(layer->GetImage()->GetHeight(), 40) << "trimmed to the line";
        EXPECT_EQ(Pixel(30, 20), RGB(0, 0, 0)) << "the old layer is untouched";
        // One undo must remove the layer along with its paint, and leave the old layer active for
        // the next case.
        m_doc.OnEditUndo();
        EXPECT_EQ(m_doc.GetLayerList().GetCount(), layers) << "one step";
    }
}

TEST_F(ViewShapesTest, ClosingTheViewDropsTheCurveItShows)
{
    // Fetches the canvas on every call, because the view is replaced halfway through the test and
    // a stored pointer would go stale.
    const auto click = [this](int x, int y, Qt::MouseButton button) {
        QWidget* canvas = m_view->Canvas();
        int cx = 0, cy = 0;
        m_view->Mapping().ImageToClient(x, y, &cx, &cy);
        const QPointF at(cx, cy);
        for (const QEvent::Type type :
             {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Follows Qt's conventions: a move reports no changed button, and the button counts as
            // held during the press but no longer at the release.
            const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
            QMouseEvent event(type, at, canvas->mapToGlobal(at), changed,
                              type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
        }
    };
    ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_DRAW_CURVE));
    click(5, 5, Qt::LeftButton);
    click(50, 5, Qt::LeftButton);
    // Two points are set and no right click has ended the curve, so the view is destroyed with the
    // curve still in progress.
    m_view.reset();

    // A new view starts a curve of its own, painted through it.
    m_view = std::make_unique<CImageObjectView>(&m_doc);
    m_view->resize(200, 150);
    m_view->OnInitialUpdate();
    click(10, 30, Qt::LeftButton);
    click(40, 30, Qt::LeftButton);
    // The right click ends the curve, which commits it to the layer as an undo step.
    click(40, 30, Qt::RightButton);
    EXPECT_EQ(m_doc.GetUndoName(), "Draw Curve");
    EXPECT_EQ(Pixel(25, 30), RGB(255, 0, 0));
    // This pixel lies between the first view's two points, so it would be red if their curve had
    // been painted or carried over.
    EXPECT_EQ(Pixel(25, 5), RGB(0, 0, 0)) << "nothing of the first view's curve";
}
