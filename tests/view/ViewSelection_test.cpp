// Selections made by the view's tools and Select commands, the move tool's nudges and colour
// picks, on a real view offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/selection/select_shapes.h"
#include "document/selection/selection_tool_options.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "res/command_ids.h"
#include "tests/app/qt_app_support.h"
#include "tests/view/view_test_document.h"
#include "view/ImageObjectView.h"
#include "view/RedEyeToolValues.h"
#include "view/ToolPageValues.h"
#include "view/ViewToolId.h"

namespace {

// A 60 x 40 grey canvas (the layer "bottom") with an empty selection in a 200 x 150 view.
class ViewSelectionTest : public testing::Test {
protected:
    // The order counts: the globals are saved before one of them is changed, and the view is made
    // last, on a document that already has its canvas, layer and selection.
    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        TestQtApp();
        // Deleted here and again in TearDown(), so that values stored under this key do not pass
        // from one test to the next.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        m_saved = g_appSettings;
        m_savedPages = g_toolPageValues;
        m_savedSelectionOptions = g_selectionOptions;
        g_appSettings.fitOnOpen = 0;
        // Records the prompts instead of showing a box, so a command that raises one does not wait
        // for an answer and its text can be checked.
        m_boxes = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(m_boxes);
        m_doc.SetCanvasSize(60, 40);
        m_bottom = AddLayer("bottom", 60, 40, RGB(128, 128, 128));
        m_doc.SetSelection(CChannel::NewSelection(60, 40, &m_doc));
        m_view = NewTestView<CImageObjectView>(m_doc);
    }
    void TearDown() override
    {
        // The view goes first, while the document it was made on and the global options are still
        // as the test left them.
        m_view.reset();
        SetViewToolId(VIEW_TOOL_NONE);
        SetMessagePrompter(nullptr);
        g_toolPageValues = m_savedPages;
        g_selectionOptions = m_savedSelectionOptions;
        g_appSettings = m_saved;
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    CSprite* AddLayer(const char* name, int w, int h, COLORREF colour, int x = 0, int y = 0)
    {
        auto* image = new CDibImage;
        image->CreateDIB(w, h, 24);
        image->FillRect(0, 0, w, h, colour);
        CSprite* layer = CreateLayerFromImage(nullptr, image, name, 100, 0, nullptr, &m_doc);
        layer->MoveTo(x, y);
        m_doc.GetLayerList().AddTop(layer);
        // The new layer becomes the active one, so a test that wants to work on another has to
        // call SetActiveLayer() again afterwards.
        m_doc.SetActiveLayer(layer);
        return layer;
    }
    CChannel* Selection() { return m_doc.GetSelection(); }
    // Coverage of one canvas pixel, from 0 for unselected to 255 for fully selected; values
    // between belong to soft edges.
    int Mask(int x, int y) { return Selection()->GetValueAt(x, y); }
    RECT Bounds()
    {
        RECT r{};
        Selection()->GetBoundsRect(&r);
        return r;
    }
    static POINT Position(const CSprite* layer)
    {
        POINT p{};
        layer->GetPosition(&p.x, &p.y);
        return p;
    }

    CImageDoc m_doc;
    CSprite* m_bottom = nullptr;
    std::unique_ptr<CImageObjectView> m_view;
    std::shared_ptr<RecordingPrompter> m_boxes;
    AppSettings m_saved;
    ToolPageValues m_savedPages;
    SelectionToolOptions m_savedSelectionOptions;
};

TEST_F(ViewSelectionTest, MarqueeStepsAreNamedByMode)
{
    struct Case {
        int op;
        const char* undo;
    };
    const Case cases[] = {{CHANNEL_OP_REPLACE, "Select"},
                          {CHANNEL_OP_ADD, "Rectangle Select"},
                          {CHANNEL_OP_SUBTRACT, "Rectangle Select"},
                          {CHANNEL_OP_INTERSECT, "Rectangle Select"}};
    for (const Case& c : cases) {
        // Each mode starts from the same rectangle, so no result feeds the next. The overlap
        // checked after the loop depends on intersect being the last row.
        Selection()->CombineRect(CHANNEL_OP_REPLACE, 0, 0, 30, 20);
        m_view->SelectRectangleArea(10, 10, 30, 20, c.op, TRUE);
        EXPECT_EQ(m_doc.GetUndoName(), c.undo) << c.op;
    }
    // Intersecting (0,0)-(30,20) with (10,10)-(40,30) leaves their overlap.
    const RECT overlap = Bounds();
    EXPECT_EQ(overlap.left, 10);
    EXPECT_EQ(overlap.top, 10);
    EXPECT_EQ(overlap.right, 30);
    EXPECT_EQ(overlap.bottom, 20);
}

TEST_F(ViewSelectionTest, ReplaceLeavesOnlyTheNewShapeAndUndoBringsTheOldBack)
{
    m_view->SelectRectangleArea(0, 0, 10, 10, CHANNEL_OP_REPLACE, TRUE);
    m_view->SelectEllipseArea(20, 10, 20, 20, CHANNEL_OP_REPLACE, TRUE);
    EXPECT_EQ(Mask(5, 5), 0);
    EXPECT_EQ(Mask(30, 20), 255);
    EXPECT_EQ(Mask(20, 10), 0); // the corner lies outside the ellipse
    // A single undo has to remove the ellipse and bring the rectangle back, so the replacement
    // must be one step.
    m_doc.OnEditUndo();
    EXPECT_EQ(Mask(5, 5), 255);
    EXPECT_EQ(Mask(30, 20), 0);
}

TEST_F(ViewSelectionTest, EmptyingSubtractActivatesTheLayerUnderTheCorner)
{
    CSprite* top = AddLayer("top", 20, 20, RGB(255, 0, 0), 30, 10);
    // AddLayer() made the top layer active; without going back to the bottom one, the check below
    // would pass even if nothing switched layers.
    m_doc.SetActiveLayer(m_bottom);
    Selection()->CombineRect(CHANNEL_OP_ADD, 30, 10, 10, 10);
    // This subtracts exactly the selected square, so nothing remains, and its corner (30, 10) lies
    // on the top layer.
    m_view->SelectRectangleArea(30, 10, 10, 10, CHANNEL_OP_SUBTRACT, TRUE);
    EXPECT_TRUE(Selection()->IsEmpty());
    EXPECT_EQ(m_doc.GetActiveLayer(), top);

    // A selection that stays non-empty changes no layer.
    m_doc.SetActiveLayer(m_bottom);
    // The corner is over the top layer again, so a wrong switch would show here.
    m_view->SelectRectangleArea(30, 10, 5, 5, CHANNEL_OP_ADD, TRUE);
    EXPECT_EQ(m_doc.GetActiveLayer(), m_bottom);
}

TEST(RoundedRectParts, CapsAndMiddleFollowTheShortSide)
{
    struct Case {
        int w, h;
        RECT cap0, cap1;
        bool middle;
        RECT mid;
    };
    // Rectangles as x, y, width, height.
    const Case cases[] = {
        {100, 40, {5, 7, 40, 40}, {65, 7, 40, 40}, true, {25, 7, 60, 40}},
        {40, 100, {5, 7, 40, 40}, {5, 67, 40, 40}, true, {5, 27, 40, 60}},
        {50, 50, {5, 7, 50, 50}, {5, 7, 50, 50}, false, {}},
    };
    for (const Case& c : cases) {
        // The caps are as wide as the short side. For 100 x 40 at (5, 7) the second cap starts at
        // 5 + 100 - 40 = 65, and the middle runs from the centre of one cap to that of the other:
        // it starts at 5 + 20 = 25 and is 100 - 40 = 60 wide. With equal sides both caps coincide
        // and no middle is left.
        const RoundedRectParts parts = GetRoundedRectParts(5, 7, c.w, c.h, 1.0);
        for (int i = 0; i < 2; ++i) {
            const RECT& want = i == 0 ? c.cap0 : c.cap1;
            EXPECT_EQ(parts.caps[i].left, want.left) << c.w << "x" << c.h << " cap " << i;
            EXPECT_EQ(parts.caps[i].top, want.top) << c.w << "x" << c.h << " cap " << i;
            // In these rectangles right and bottom hold the width and the height, not edges.
            EXPECT_EQ(parts.caps[i].right, want.right) << c.w << "x" << c.h << " cap " << i;
            EXPECT_EQ(parts.caps[i].bottom, want.bottom) << c.w << "x" << c.h << " cap " << i;
        }
        EXPECT_EQ(parts.hasMiddle, c.middle);
        if (c.middle) {
            EXPECT_EQ(parts.middle.left, c.mid.left);
            EXPECT_EQ(parts.middle.top, c.mid.top);
            EXPECT_EQ(parts.middle.right, c.mid.right);
            EXPECT_EQ(parts.middle.bottom, c.mid.bottom);
        }
    }
}

TEST_F(ViewSelectionTest, RoundedRectangleIsAStadiumThatSubtractRemovesWhole)
{
    // At a height of 20 the caps are 20 across with centres at x = 15 and x = 45; between these
    // the shape has its full height.
    m_view->SelectRoundedRectangle(5, 10, 50, 20, CHANNEL_OP_ADD);
    EXPECT_EQ(m_doc.GetUndoName(), "Rounded Rectangle Select");
    EXPECT_EQ(Mask(30, 10), 255); // the middle reaches the top edge
    EXPECT_EQ(Mask(5, 10), 0);    // the cap rounds the corner
    EXPECT_EQ(Mask(7, 20), 255);  // the cap's widest row
    // With everything selected, the subtract has to cut out the same stadium: the corner pixel (5,
    // 10) was never part of the shape and stays selected.
    Selection()->SelectAll(FALSE);
    m_view->SelectRoundedRectangle(5, 10, 50, 20, CHANNEL_OP_SUBTRACT);
    EXPECT_EQ(Mask(30, 10), 0);
    EXPECT_EQ(Mask(7, 20), 0);
    EXPECT_EQ(Mask(5, 10), 255);
}

TEST_F(ViewSelectionTest, LassoEdgesAreSmoothOnlyWithAntialias)
{
    // Three corners as x, y pairs: (2, 2), (50, 5) and (10, 35).
    const double triangle[] = {2, 2, 50, 5, 10, 35};
    for (BOOL antialias : {FALSE, TRUE}) {
        SelectPolygon(&m_doc, 3, triangle, CHANNEL_OP_REPLACE, antialias, 0, "Lasso Select", TRUE);
        // Counts the pixels that are neither out nor fully in; a hard edge leaves none, a smoothed
        // edge must leave some.
        int partial = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 60; ++x)
                partial += Mask(x, y) != 0 && Mask(x, y) != 255;
        EXPECT_EQ(partial > 0, antialias != FALSE);
        EXPECT_EQ(Mask(15, 10), 255);
        EXPECT_EQ(Mask(55, 35), 0);
    }
}

TEST_F(ViewSelectionTest, WandSelectsContiguousPixelsWithinTolerance)
{
    g_selectionOptions.fuzzyAntialias = 0;
    g_selectionOptions.fuzzyTolerance = 15;
    g_selectionOptions.fuzzyContiguous = 1;
    CDibImage* image = m_bottom->GetImage();
    image->FillRect(0, 0, 20, 40, RGB(100, 100, 100));
    image->FillRect(20, 0, 20, 40, RGB(115, 100, 100)); // 15 off: joins
    image->FillRect(40, 0, 20, 40, RGB(131, 100, 100)); // 16 off the next, 31 off the seed
    image->FillRect(0, 30, 10, 10, RGB(100, 116, 100)); // 16 off: stays out
    // The tolerance includes its limit and applies to a single channel: red 115 is 15 off the seed
    // and joins, while green 116 in the lower left block is 16 off and stays out, although it
    // touches the selected area.
    m_view->MagicWandSelect(5, 5, CHANNEL_OP_REPLACE, TRUE, FALSE, 15, 0);
    EXPECT_EQ(Mask(5, 5), 255);
    EXPECT_EQ(Mask(39, 39), 255);
    EXPECT_EQ(Mask(40, 0), 0);
    EXPECT_EQ(Mask(5, 35), 0);
    m_doc.OnEditUndo();
    // Done again with add, since the step is expected to bear the tool's own name in this mode.
    m_view->MagicWandSelect(5, 5, CHANNEL_OP_ADD, TRUE, FALSE, 15, 0);
    EXPECT_EQ(m_doc.GetUndoName(), "Fuzzy Select");
}

TEST_F(ViewSelectionTest, WandWithoutContiguousTakesEveryMatchingPixel)
{
    CDibImage* image = m_bottom->GetImage();
    image->FillRect(0, 0, 10, 10, RGB(20, 20, 20));
    image->FillRect(50, 30, 10, 10, RGB(25, 20, 20)); // apart, within 15 of the seed
    // The fourth argument asks for contiguous pixels. With TRUE the selection stops at the seed's
    // patch, because the grey around it is 128 - 20 = 108 off; with FALSE the far patch, 5 off in
    // red, joins too.
    m_view->MagicWandSelect(5, 5, CHANNEL_OP_REPLACE, TRUE, FALSE, 15, 0);
    EXPECT_EQ(Mask(55, 35), 0);
    m_view->MagicWandSelect(5, 5, CHANNEL_OP_REPLACE, FALSE, FALSE, 15, 0);
    EXPECT_EQ(Mask(5, 5), 255);
    EXPECT_EQ(Mask(55, 35), 255);
    EXPECT_EQ(Mask(30, 20), 0);
}

TEST_F(ViewSelectionTest, SelectByColorCombinesEveryMatchingPixelByMode)
{
    CDibImage* image = m_bottom->GetImage();
    image->FillRect(0, 0, 10, 10, RGB(200, 0, 0));
    image->FillRect(50, 30, 10, 10, RGB(190, 0, 0));
    const BYTE red[4] = {0, 0, 200, 255}; // blue, green, red, alpha
    // This rectangle has none of the wanted colour; it tells add, which must keep it, from
    // replace, which must drop it.
    Selection()->CombineRect(CHANNEL_OP_ADD, 20, 0, 10, 10);
    Selection()->InvalidateBounds();

    m_view->SelectByColor(red, 5, CHANNEL_OP_ADD, FALSE, FALSE, 0.0);
    EXPECT_EQ(m_doc.GetUndoName(), "Select By Color");
    EXPECT_EQ(Mask(5, 5), 255);
    EXPECT_EQ(Mask(25, 5), 255); // the earlier rectangle stays
    EXPECT_EQ(Mask(55, 35), 0);  // 10 off: outside the tolerance

    // A tolerance of 10 now takes in the second patch, as 200 - 190 = 10: the limit itself still
    // matches.
    m_view->SelectByColor(red, 10, CHANNEL_OP_REPLACE, FALSE, FALSE, 0.0);
    EXPECT_EQ(m_doc.GetUndoName(), "Select");
    EXPECT_EQ(Mask(25, 5), 0);
    EXPECT_EQ(Mask(55, 35), 255);

    // Takes away the very pixels that replace has just selected; one undo has to restore them.
    m_view->SelectByColor(red, 10, CHANNEL_OP_SUBTRACT, FALSE, FALSE, 0.0);
    EXPECT_EQ(Mask(5, 5), 0);
    m_doc.OnEditUndo();
    EXPECT_EQ(Mask(5, 5), 255);
}

TEST_F(ViewSelectionTest, SelectByColorFeathersOnlyWhenAsked)
{
    m_bottom->GetImage()->FillRect(20, 10, 20, 20, RGB(0, 0, 255));
    const BYTE blue[4] = {255, 0, 0, 255};
    // The radius 4.0 is passed in both calls, and the flag before it decides whether it is used.
    // Unused, the edge is hard: 0 at x = 19 and 255 at x = 20.
    m_view->SelectByColor(blue, 0, CHANNEL_OP_REPLACE, FALSE, FALSE, 4.0);
    EXPECT_EQ(Mask(19, 20), 0);
    EXPECT_EQ(Mask(20, 20), 255);
    // Feathering softens the edge to both sides: the pixel just outside gains some coverage and
    // the one just inside loses some, while (30, 20), in the middle of the patch, stays full.
    m_view->SelectByColor(blue, 0, CHANNEL_OP_REPLACE, FALSE, TRUE, 4.0);
    EXPECT_GT(Mask(19, 20), 0);
    EXPECT_LT(Mask(20, 20), 255);
    EXPECT_EQ(Mask(30, 20), 255);
}

TEST_F(ViewSelectionTest, WandOnAnOffsetLayerSelectsAtItsCanvasPlace)
{
    CSprite* top = AddLayer("top", 10, 10, RGB(0, 0, 255), 40, 20);
    g_selectionOptions.fuzzyAntialias = 0;
    // The wand takes coordinates of the active layer, so (0, 0) is canvas pixel (40, 20), and the
    // result has to reach (49, 29), the layer's last pixel.
    m_view->MagicWandSelect(0, 0, CHANNEL_OP_REPLACE, TRUE, FALSE, 15, 0); // the top layer's corner
    EXPECT_EQ(m_doc.GetActiveLayer(), top);
    EXPECT_EQ(Mask(40, 20), 255);
    EXPECT_EQ(Mask(49, 29), 255);
    EXPECT_EQ(Mask(0, 0), 0);
}

TEST_F(ViewSelectionTest, WandOffTheActiveLayerSeedsAtTheSameCanvasPixelOfTheLayerHit)
{
    m_bottom->GetImage()->FillRect(50, 30, 10, 10, RGB(200, 0, 0));
    // AddLayer() makes this layer active, so the wand's coordinates count from its corner at (10,
    // 10).
    AddLayer("top", 40, 20, RGB(0, 0, 255), 10, 10);
    // (45, 25) of the top layer is canvas (55, 35): off the top layer, on the bottom's red.
    m_view->MagicWandSelect(45, 25, CHANNEL_OP_REPLACE, TRUE, FALSE, 15, 0);
    EXPECT_EQ(m_doc.GetActiveLayer(), m_bottom);
    EXPECT_EQ(Mask(55, 35), 255);
    EXPECT_EQ(Mask(50, 30), 255);
    // (5, 5) is grey, just like pixel (45, 25) of the bottom layer; it would be selected if the
    // point were used there without conversion.
    EXPECT_EQ(Mask(5, 5), 0);
}

TEST_F(ViewSelectionTest, SharpenThresholdsAtHalf)
{
    // Two pixels on either side of the threshold: 127 has to drop to 0 and 128 to rise to 255.
    Selection()->AddToRun(0, 0, 1, 127);
    Selection()->AddToRun(1, 0, 1, 128);
    Selection()->InvalidateBounds();
    ASSERT_TRUE(m_view->ExecuteCommand(ID_SELECT_SHARPEN));
    EXPECT_EQ(Mask(0, 0), 0);
    EXPECT_EQ(Mask(1, 0), 255);
    EXPECT_EQ(m_doc.GetUndoName(), "Select Sharpen");
}

TEST_F(ViewSelectionTest, ClearMaskMakesTheLayerOpaqueUntilUndone)
{
    CDibImage* image = m_bottom->GetImage();
    // One transparent pixel in an otherwise opaque alpha shows whether the command really clears
    // the mask.
    image->CreateAlpha(255);
    image->SetAlpha(3, 4, 0);
    CCmdUI ui(ID_SELECT_CLEAR_MASK);
    m_view->UpdateCommand(&ui);
    EXPECT_TRUE(ui.enabled);
    ASSERT_TRUE(m_view->ExecuteCommand(ID_SELECT_CLEAR_MASK));
    EXPECT_EQ(image->GetAlpha(3, 4), 255);
    EXPECT_EQ(m_doc.GetUndoName(), "Delete Mask");
    m_doc.OnEditUndo();
    // The image is fetched from the layer again, as undo may have put another one in its place and
    // the earlier pointer could be stale.
    EXPECT_EQ(m_bottom->GetImage()->GetAlpha(3, 4), 0);
}

// --- Nudges ----------------------------------------------------------------------------------

class ViewNudgeTest : public ViewSelectionTest {
protected:
    void SetUp() override
    {
        ViewSelectionTest::SetUp();
        // Nudges work with the move tool alone. The base TearDown() sets the tool back to none.
        SetViewToolId(VIEW_TOOL_MOVE);
    }
    // ASSERT_TRUE returns from this helper, not from the test: a refused command marks the test as
    // failed, but the test runs on.
    void Nudge(UINT id) { ASSERT_TRUE(m_view->ExecuteCommand(id)); }
};

TEST_F(ViewNudgeTest, FirstNudgeFloatsTheSelectionAndTheNextMovesItAgain)
{
    Selection()->CombineRect(CHANNEL_OP_ADD, 10, 10, 5, 5);
    Nudge(ID_NUDGE_RIGHT);
    CSprite* floating = m_doc.GetFloatingLayer();
    ASSERT_NE(floating, nullptr);
    // The floating pixels came from x = 10, so one nudge to the right puts the new layer at 11.
    EXPECT_EQ(Position(floating).x, 11);
    EXPECT_EQ(m_doc.GetUndoName(), "Move");
    // Counted once the floating layer exists, so that the next nudge has to move this layer and
    // not add another.
    const int layers = m_doc.GetLayerList().GetCount();
    Nudge(ID_NUDGE_DOWN);
    EXPECT_EQ(m_doc.GetFloatingLayer(), floating);
    EXPECT_EQ(m_doc.GetLayerList().GetCount(), layers);
    EXPECT_EQ(Position(floating).y, 11);
}

TEST_F(ViewNudgeTest, MoveSelectionOptionMovesTheOutlineOnly)
{
    // With this stored option a nudge shifts the selection itself: its left edge goes from 10 to 9
    // while the layer stays at 0 and nothing floats.
    WriteProfileInt("move", "moveselect", 1);
    Selection()->CombineRect(CHANNEL_OP_ADD, 10, 10, 5, 5);
    Nudge(ID_NUDGE_LEFT);
    EXPECT_EQ(Bounds().left, 9);
    EXPECT_FALSE(m_doc.HasFloatingLayer());
    EXPECT_EQ(Position(m_bottom).x, 0);
    m_doc.OnEditUndo();
    EXPECT_EQ(Bounds().left, 10);

    // Without a selection nothing moves and no step is recorded.
    Selection()->Clear(FALSE);
    const std::string before = m_doc.GetUndoName();
    // The command still counts as handled, as Nudge() asserts; it answers with a prompt instead of
    // a move.
    Nudge(ID_NUDGE_LEFT);
    // back() must not be called on an empty container, hence the assert.
    ASSERT_FALSE(m_boxes->prompts.empty());
    EXPECT_EQ(m_boxes->prompts.back().text, "No selection to be moved");
    EXPECT_EQ(m_doc.GetUndoName(), before);
}

TEST_F(ViewNudgeTest, LinkedLayersMoveTogetherAsOneStep)
{
    CSprite* linked = AddLayer("linked", 10, 10, RGB(0, 255, 0), 5, 5);
    CSprite* loose = AddLayer("loose", 10, 10, RGB(0, 0, 255), 20, 5);
    linked->SetLinked(TRUE);
    m_bottom->SetLinked(TRUE);
    // AddLayer() left "loose" active; the nudge starts from the active layer, so a linked one has
    // to be chosen.
    m_doc.SetActiveLayer(m_bottom);
    Nudge(ID_NUDGE_UP);
    EXPECT_EQ(Position(m_bottom).y, -1);
    EXPECT_EQ(Position(linked).y, 4);
    EXPECT_EQ(Position(loose).y, 5);
    // One undo has to bring back both linked layers, which shows that they were moved in a single
    // step.
    m_doc.OnEditUndo();
    EXPECT_EQ(Position(m_bottom).y, 0);
    EXPECT_EQ(Position(linked).y, 5);
}

TEST_F(ViewNudgeTest, AnEditedAlphaChannelMovesAlone)
{
    CChannel* channel = CChannel::NewChannel(60, 40, "Alpha", 50, nullptr, &m_doc);
    channel->CombineRect(CHANNEL_OP_ADD, 10, 10, 5, 5);
    // No further call selects the channel for editing, so the nudge below relies on adding it
    // being enough.
    m_doc.AddChannel(channel);
    // A selection exists as well, so the test shows which of the two the nudge takes: the channel
    // goes from 10 to 11, the selection stays at 30.
    Selection()->CombineRect(CHANNEL_OP_ADD, 30, 10, 5, 5);
    Nudge(ID_NUDGE_RIGHT);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    channel->GetBounds(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 11);
    EXPECT_EQ(Bounds().left, 30);
    EXPECT_FALSE(m_doc.HasFloatingLayer());
}

TEST_F(ViewNudgeTest, NudgesNeedTheMoveTool)
{
    SetViewToolId(VIEW_TOOL_BRUSH);
    CCmdUI ui(ID_NUDGE_LEFT);
    m_view->UpdateCommand(&ui);
    EXPECT_FALSE(ui.enabled);
    // ExecuteCommand() still returns true while the command is disabled, as Nudge() asserts; the
    // layer simply stays where it is.
    Nudge(ID_NUDGE_LEFT);
    EXPECT_EQ(Position(m_bottom).x, 0);
}

// --- Colour picks ----------------------------------------------------------------------------

TEST_F(ViewSelectionTest, PicksAverageTheSampleWindow)
{
    CDibImage* image = m_bottom->GetImage();
    image->CreateAlpha(255);
    // A 6 x 6 block from (8, 8) to (13, 13) of red 60, and one pixel of red 240 inside it.
    image->FillRect(8, 8, 6, 6, RGB(60, 0, 0));
    image->SetPixelRGB(10, 10, RGB(240, 0, 0));
    // Fully transparent corner.
    for (int y = 30; y < 40; ++y)
        for (int x = 50; x < 60; ++x)
            image->SetAlpha(x, y, 0);
    // The image was changed directly, so the shown picture is out of date: the area is
    // invalidated, and grab() makes the canvas paint before colours are sampled from it.
    m_doc.InvalidateImageAreas(RECT{0, 0, 60, 40});
    m_view->Canvas()->grab();
    // SampleShownColor() expects a client point, so the image pixel goes through the current
    // mapping first.
    const auto sample = [this](int x, int y) {
        POINT client{};
        m_view->Mapping().ImageToClient(x, y, &client.x, &client.y);
        return m_view->SampleShownColor(client);
    };

    // The result is compared as a signed LONG because -1 stands for a place without a colour.
    EXPECT_EQ(sample(10, 10), static_cast<LONG>(RGB(240, 0, 0)));
    WriteProfileInt("pick", "sample", 2);
    // 35 pixels of 60 and one of 240 around (10, 10).
    EXPECT_EQ(sample(10, 10), static_cast<LONG>(RGB((35 * 60 + 240) / 36, 0, 0)));
    EXPECT_EQ(sample(55, 35), -1);
    // For the same transparent pixel this setting returns a colour where the one before gave -1.
    WriteProfileInt("pick", "sample", 1);
    EXPECT_NE(sample(55, 35), -1);
}

TEST_F(ViewSelectionTest, PickRequestTakesTheNextClick)
{
    m_doc.InvalidateImageAreas(RECT{0, 0, 60, 40});
    m_view->Canvas()->grab();
    // The fixture does not save the foreground colour, so the test puts it back itself.
    const COLORREF saved = g_foregroundColor;
    // A start colour unlike the canvas grey, so that the pick can be seen.
    g_foregroundColor = RGB(1, 2, 3);
    ASSERT_TRUE(m_view->ExecuteCommand(ID_PICK_COLOR_REQUEST));
    EXPECT_TRUE(m_view->IsColorPickRequested());
    int cx = 0, cy = 0;
    m_view->Mapping().ImageToClient(5, 5, &cx, &cy);
    m_view->OnLButtonDown(MK_LBUTTON, POINT{cx, cy});
    EXPECT_EQ(g_foregroundColor, RGB(128, 128, 128));
    // One click uses the request up; the next belongs to the current tool again.
    EXPECT_FALSE(m_view->IsColorPickRequested());
    g_foregroundColor = saved;
}

} // namespace

namespace {

TEST_F(ViewSelectionTest, LargeSizeTwiceReturnsToActualPixels)
{
    ASSERT_TRUE(m_view->ExecuteCommand(ID_ZOOM_LARGE_SIZE));
    EXPECT_FLOAT_EQ(m_view->GetZoomFactor(), 4.0f);
    CCmdUI on(ID_ZOOM_LARGE_SIZE);
    m_view->UpdateCommand(&on);
    EXPECT_EQ(on.checked, 1);
    // The same command again goes back to 1.0 because the view is already at the large size.
    ASSERT_TRUE(m_view->ExecuteCommand(ID_ZOOM_LARGE_SIZE));
    EXPECT_FLOAT_EQ(m_view->GetZoomFactor(), 1.0f);

    // Any other zoom clears the check.
    ASSERT_TRUE(m_view->ExecuteCommand(ID_ZOOM_LARGE_SIZE));
    ASSERT_TRUE(m_view->ExecuteCommand(ID_VIEW_ZOOM_IN));
    // A new CCmdUI, so that the value read is the view's answer now and not what the first query
    // left.
    CCmdUI off(ID_ZOOM_LARGE_SIZE);
    m_view->UpdateCommand(&off);
    EXPECT_EQ(off.checked, 0);
}

TEST_F(ViewSelectionTest, TheWandAndEllipseCommandsChooseTheirTools)
{
    ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_FUZZY_SELECT));
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_FUZZY_SELECT);
    ASSERT_TRUE(m_view->ExecuteCommand(ID_TOOL_ELLIPTIC_MARQUEE));
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_ELLIPTIC_MARQUEE);
}

} // namespace

// --- Red eye ---------------------------------------------------------------------------------

class ViewRedEyeTest : public ViewSelectionTest {
protected:
    void SetUp() override
    {
        ViewSelectionTest::SetUp();
        m_savedColours = {g_foregroundColor, g_backgroundColor};
        // The two colours differ from each other, from the red and from the grey, so each way of
        // filling can be told by its result.
        g_foregroundColor = RGB(1, 2, 3);
        g_backgroundColor = RGB(250, 251, 252);
        // An eye at (20, 10)-(29, 19) and a red patch beyond the tool's square.
        CDibImage* image = m_bottom->GetImage();
        image->FillRect(20, 10, 10, 10, RGB(200, 30, 40));
        image->FillRect(56, 36, 4, 4, RGB(200, 30, 40));
        SetViewToolId(VIEW_TOOL_RED_EYE);
    }
    void TearDown() override
    {
        // The source and the radius go back to fixed values, not to saved ones. The base
        // TearDown() comes last, because it destroys the view.
        g_nRedEyeColorSource = RED_EYE_REMOVE_RED;
        g_nRedEyeRadius = 25;
        g_foregroundColor = m_savedColours.first;
        g_backgroundColor = m_savedColours.second;
        ViewSelectionTest::TearDown();
    }
    // A press of the tool on image pixel (x, y).
    void Click(int x, int y)
    {
        // The event needs a client position, so the image pixel is converted with the view's
        // present zoom and scroll.
        const POINT at = m_view->ImageToClientPoint(POINT{x, y});
        const QPointF point(at.x, at.y);
        QMouseEvent press(QEvent::MouseButtonPress, point, m_view->Canvas()->mapToGlobal(point),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view->Canvas(), &press);
        // In a release event the held buttons no longer include the one let go, hence NoButton in
        // second place.
        QMouseEvent release(QEvent::MouseButtonRelease, point, m_view->Canvas()->mapToGlobal(point),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(m_view->Canvas(), &release);
    }
    COLORREF Pixel(int x, int y)
    {
        // The image keeps its bytes as blue, green, red, so they are turned round for RGB().
        const BYTE* p = m_bottom->GetImage()->GetPixelPtr(x, y);
        return RGB(p[2], p[1], p[0]);
    }

    std::pair<COLORREF, COLORREF> m_savedColours;
};

TEST_F(ViewRedEyeTest, AClickCorrectsTheRedAroundItOnly)
{
    struct Case {
        int source;
        COLORREF eye;
    };
    const Case cases[] = {
        {RED_EYE_REMOVE_RED, RGB(35, 30, 40)}, // red becomes (green + blue) / 2
        {RED_EYE_FILL_FOREGROUND, RGB(1, 2, 3)},
        {RED_EYE_FILL_BACKGROUND, RGB(250, 251, 252)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        g_nRedEyeColorSource = c.source;
        // With the default radius of 25 the square ends at 24 + 25 = 49; the second patch starts
        // at x = 56 and stays red although its colour matches.
        Click(24, 14);
        EXPECT_EQ(Pixel(24, 14), c.eye);
        EXPECT_EQ(Pixel(20, 19), c.eye);
        EXPECT_EQ(Pixel(57, 37), RGB(200, 30, 40));   // outside the square
        EXPECT_EQ(Pixel(10, 10), RGB(128, 128, 128)); // grey is no red
        EXPECT_EQ(m_doc.GetUndoName(), "Red Eye");
        // Undone in each pass, so the next source starts from the red eye again.
        m_doc.OnEditUndo();
        EXPECT_EQ(Pixel(24, 14), RGB(200, 30, 40));
    }
}

TEST_F(ViewRedEyeTest, TheSquareFollowsTheRadius)
{
    // A radius of 2 around (24, 14) covers 22 to 26 across and 12 to 16 down. (27, 17) and (21,
    // 11) belong to the red eye too, but lie one pixel outside.
    g_nRedEyeRadius = 2;
    Click(24, 14);
    EXPECT_EQ(Pixel(24, 14), RGB(35, 30, 40));
    EXPECT_EQ(Pixel(26, 16), RGB(35, 30, 40));
    EXPECT_EQ(Pixel(27, 17), RGB(200, 30, 40));
    EXPECT_EQ(Pixel(21, 11), RGB(200, 30, 40));
}

// A red-eye area request: the next drag outlines the eye, corrected as a whole.
class ViewRedEyeAreaTest : public ViewRedEyeTest {
protected:
    void SetUp() override
    {
        ViewRedEyeTest::SetUp();
        // With the marquee in place of the red-eye tool, a correction in these tests can come from
        // the area request alone.
        SetViewToolId(VIEW_TOOL_RECT_MARQUEE);
    }
    // A left drag from image pixel `from` to `to`; the client rectangle it spans.
    RECT DragOverImage(POINT from, POINT to)
    {
        const POINT a = m_view->ImageToClientPoint(from);
        const POINT b = m_view->ImageToClientPoint(to);
        Send(QEvent::MouseButtonPress, a, Qt::LeftButton);
        Send(QEvent::MouseMove, b, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, b, Qt::NoButton);
        return RECT{a.x, a.y, b.x, b.y};
    }
    void Send(QEvent::Type type, POINT at, Qt::MouseButtons held)
    {
        const QPointF point(at.x, at.y);
        // A move names no button of its own and reports the held ones separately, while press and
        // release both name the left button.
        QMouseEvent event(type, point, m_view->Canvas()->mapToGlobal(point),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(m_view->Canvas(), &event);
    }
};

TEST_F(ViewRedEyeAreaTest, TheDraggedRectangleIsCorrectedAsOneStep)
{
    const COLORREF eye = RGB(200, 30, 40);
    // Red ends at 36 here, one more than the 35 that a click of the tool leaves for the same
    // colour.
    const COLORREF corrected = RGB(36, 30, 40);
    m_view->RequestRedEyeArea();
    // The drag covers a part of the eye: 18 to 25 across and 8 to 15 down, as the end point is not
    // included.
    DragOverImage(POINT{18, 8}, POINT{26, 16});
    EXPECT_EQ(Pixel(20, 10), corrected);
    EXPECT_EQ(Pixel(25, 15), corrected);
    EXPECT_EQ(Pixel(26, 16), eye); // the far corner is outside
    EXPECT_EQ(Pixel(28, 18), eye);
    EXPECT_EQ(Pixel(18, 8), RGB(128, 128, 128)); // grey is no red
    EXPECT_EQ(m_doc.GetUndoName(), "Red Eye");
    EXPECT_TRUE(m_boxes->prompts.empty());
    // The area is kept in the layer's pixels, clipped to the layer.
    EXPECT_EQ(g_lastRedEyeRect.left, 18);
    EXPECT_EQ(g_lastRedEyeRect.top, 8);
    EXPECT_EQ(g_lastRedEyeRect.right, 26);
    EXPECT_EQ(g_lastRedEyeRect.bottom, 16);
    m_doc.OnEditUndo();
    EXPECT_EQ(Pixel(20, 10), eye);

    // The request was for one drag: the next one is the marquee's again.
    DragOverImage(POINT{18, 8}, POINT{26, 16});
    EXPECT_EQ(Pixel(20, 10), eye);
    EXPECT_EQ(Mask(20, 10), 255);
}

TEST_F(ViewRedEyeAreaTest, TheStoredThresholdDecidesWhatIsRed)
{
    // Tolerance 0 wants the scaled red 100 above the green: (200, 30, 40) stays.
    WriteProfileInt("red eye", "threshold", 0);
    m_view->RequestRedEyeArea();
    DragOverImage(POINT{18, 8}, POINT{26, 16});
    EXPECT_EQ(Pixel(20, 10), RGB(200, 30, 40));
}

TEST_F(ViewRedEyeAreaTest, AClickOrAnAreaOffTheLayerAsksForAnArea)
{
    // The layer moves right by 70: the drag lies on the canvas but off the layer.
    const RECT lastBefore = g_lastRedEyeRect;
    m_bottom->MoveTo(70, 0);
    // Taken after the layer was moved, so that a difference could come from the requests alone.
    const size_t steps = m_doc.GetUndoArray().size();
    for (bool click : {true, false}) {
        SCOPED_TRACE(click);
        m_boxes->prompts.clear();
        // Asked for anew in each pass, since a request serves a single drag.
        m_view->RequestRedEyeArea();
        // A click is sent as a drag whose two ends coincide, which spans no area.
        DragOverImage(POINT{18, 8}, click ? POINT{18, 8} : POINT{26, 16});
        ASSERT_EQ(m_boxes->prompts.size(), 1u);
        EXPECT_EQ(m_boxes->prompts[0].text, "Please select red eye area first");
        EXPECT_EQ(m_doc.GetUndoArray().size(), steps);
        // A refused area must not replace the one remembered before.
        EXPECT_EQ(g_lastRedEyeRect.left, lastBefore.left);
    }
}
