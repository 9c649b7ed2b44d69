/*
 * Sends press, motion and release events to the move tool and checks what each gesture does to
 * layers, floating pixels, the selection outline and guides. Tests name canvas points, which the
 * fixture turns into client coordinates before calling the tool's callbacks. Results are read from
 * the document, the undo history, the tool's private data and the recordings of a fake view and a
 * message prompter. Behaviour also depends on the "move" section of the profile, which outlives a
 * single test, so tests that change it write the usual value back.
 */
#include "tools/move_tool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/Channel.h"
#include "document/GuideRecord.h"
#include "platform/message_box.h"
#include "res/channel_strings.h"
#include "tests/tools/fake_tool_view.h"
#include "tests/tools/white_layer_test.h"
#include "tools/edit_selection.h"
#include "tools/tool_registry.h"

namespace {

// The fake view with guides: a guide is under the pointer within 5 client pixels.
class GuideView : public FakeView {
public:
    using FakeView::FakeView;
    // Takes client coordinates. The position goes through ImageToClient as both x and y, and the
    // orientation then picks the axis that counts: a vertical guide (1) at 50 lies at client x
    // 103, a horizontal one at 60 lies at client y 121. Guides with a negative position are
    // skipped, and the first match wins.
    GuideRecord* FindGuideAt(double x, double y) override
    {
        const std::vector<GuideRecord*>* guides = GetImageDoc()->GetGuideList();
        if (!guides)
            return nullptr;
        for (GuideRecord* guide : *guides) {
            int cx, cy;
            ImageToClient(guide->position, guide->position, &cx, &cy, nullptr);
            const double line = guide->orientation == 1 ? cx : cy;
            const double at = guide->orientation == 1 ? x : y;
            if (guide->position >= 0 && std::abs(line - at) < 5)
                return guide;
        }
        return nullptr;
    }
    BOOL AreGuidesLocked() const override { return guidesLocked; }
    void DrawGuide(GuideRecord* guide, BOOL highlight) override
    {
        highlighted = highlight ? guide : nullptr;
    }
    // Records the request and moves nothing, so the arrow key test checks only what the tool asks
    // for.
    void Nudge(int dx, int dy) override { nudges.push_back({dx, dy}); }
    // 100 x 2 + 3 by 80 x 2 + 1. A guide dropped at canvas y 90 is at client y 181, past the 161
    // here, and so counts as dragged off the view.
    SIZE ClientSize() const override { return SIZE{203, 161}; } // the whole canvas

    BOOL guidesLocked = FALSE;
    GuideRecord* highlighted = nullptr;
    std::vector<POINT> nudges;
};

// A 100 x 80 white layer under a 20 x 20 opaque layer at (10, 10); canvas point (x, y) shows
// at client (2x + 3, 2y + 1).
class MoveTool : public WhiteLayerTest {
protected:
    MoveTool() : WhiteLayerTest(100, 80) {}
    void SetUp() override
    {
        WhiteLayerTest::SetUp();
        m_prompter = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(m_prompter);
        // Starts as an empty selection of canvas size. Select() writes into this channel and needs
        // it to exist.
        m_doc.SetSelection(CChannel::NewSelection(100, 80, &m_doc));
        // Taken before the second layer is added, while the white layer is the only candidate for
        // the active one.
        m_bottom = m_doc.GetActiveLayer();
        m_top = new CSprite;
        auto* image = new CDibImage;
        m_top->SetLayerImage(image);
        image->CreateDIB(20, 20, 24);
        image->FillRGB(200, 0, 0);
        m_top->AttachImageAtView(nullptr, nullptr);
        m_top->SetImageOffset(10, 10);
        m_doc.AddLayer(m_top, 0, FALSE, FALSE);
        image->SetDocument(&m_doc);
        move_options_reload();
        m_tool = tools_select(TOOL_TYPE_MOVE);
    }
    void TearDown() override
    {
        // The tool is destroyed while the view and the document it works on are still there.
        tools_destroy_current();
        SetMessagePrompter(nullptr);
        WhiteLayerTest::TearDown();
    }

    static ToolMouseEvent At(int x, int y, int state = 0)
    {
        ToolMouseEvent e;
        e.x = x * 2 + 3;
        e.y = y * 2 + 1;
        e.state = state;
        return e;
    }
    // A drag between canvas points; the release carries `releaseState`.
    void Drag(int x1, int y1, int x2, int y2, int releaseState = 0)
    {
        // The press carries no button state. Two motions follow, one at the midpoint and one at
        // the end, so the tool has to handle a move made of several steps without adding them up
        // wrongly.
        ToolMouseEvent e = At(x1, y1);
        m_tool->button_press(m_tool, &e, &m_view);
        e = At((x1 + x2) / 2, (y1 + y2) / 2);
        m_tool->motion(m_tool, &e, &m_view);
        e = At(x2, y2);
        m_tool->motion(m_tool, &e, &m_view);
        // Only the release gets this state; MK_RBUTTON here is what turns the gesture into a
        // cancel.
        e.state = releaseState;
        m_tool->button_release(m_tool, &e, &m_view);
    }
    void Select(int x1, int y1, int x2, int y2)
    {
        // Fills the half-open box from (x1, y1) up to but not including (x2, y2), replacing any
        // earlier selection.
        CChannel* selection = m_doc.GetSelection();
        selection->Clear(FALSE);
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                selection->GetImage()->SetPixel(x, y, 255);
        // The pixels were written straight into the image, behind the channel's back, so its
        // stored bounds must be dropped before GetBounds is asked again.
        selection->InvalidateBounds();
    }
    static POINT Position(const CSprite* layer)
    {
        int x, y;
        layer->GetPosition(&x, &y);
        return POINT{x, y};
    }
    MoveToolData* Data() { return static_cast<MoveToolData*>(m_tool->private_data); }

    GuideView m_view{&m_doc};
    ToolRecord* m_tool = nullptr;
    CSprite* m_bottom = nullptr;
    CSprite* m_top = nullptr;
    std::shared_ptr<RecordingPrompter> m_prompter;
};

TEST_F(MoveTool, DragsTheLayerUnderThePointerAsOneMoveStep)
{
    // The lower layer is active at the start, so the check on the active layer shows that the
    // press itself picked the layer under the pointer.
    m_doc.SetActiveLayer(m_bottom);
    Drag(15, 15, 25, 21);
    EXPECT_EQ(m_doc.GetActiveLayer(), m_top);
    EXPECT_EQ(Position(m_top).x, 20);
    EXPECT_EQ(Position(m_top).y, 16);
    EXPECT_EQ(Position(m_bottom).x, 0);
    EXPECT_EQ(m_doc.GetUndoName(), "Move");
    // A nesting of 0 means that the undo group of the drag was closed again; left open, it would
    // swallow later steps.
    EXPECT_EQ(m_doc.GetUndoGroupNesting(), 0);
    // Afterwards the tool frames the moved layer.
    EXPECT_EQ(m_tool->state, TOOL_ACTIVE);
    // The frame follows the layer: moved by (10, 6) it starts at x 20, and its bottom edge is 16 +
    // 20 = 36.
    EXPECT_EQ(Data()->x1, 20);
    EXPECT_EQ(Data()->y2, 36);
    EXPECT_FALSE(Data()->bounds->dc->IsEmpty());
    EXPECT_EQ(m_view.captures, 0);
    EXPECT_EQ(m_view.antsPaused, 0);

    m_doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Position(m_top).x, 10);
    EXPECT_EQ(Position(m_top).y, 10);
}

TEST_F(MoveTool, ReleaseWithTheRightButtonPutsEverythingBack)
{
    // Comparing the count shows that a cancelled drag leaves no undo step behind, not even an
    // empty one.
    const int steps = m_doc.GetUndoStepCount();
    Drag(15, 15, 40, 30, MK_RBUTTON);
    EXPECT_EQ(Position(m_top).x, 10);
    EXPECT_EQ(Position(m_top).y, 10);
    EXPECT_EQ(m_doc.GetUndoStepCount(), steps);
}

TEST_F(MoveTool, LinkedLayersFollowOnlyALinkedActiveLayer)
{
    const struct {
        BOOL topLinked, bottomLinked;
        int bottomX;
    } cases[] = {{TRUE, TRUE, 5}, {FALSE, TRUE, 0}, {TRUE, FALSE, 0}};
    for (const auto& c : cases) {
        // Each pass moves the layers, so both go back to their start first; otherwise the expected
        // positions would depend on the order of the cases.
        m_top->SetImageOffset(10, 10);
        m_bottom->SetImageOffset(0, 0);
        m_top->SetLinked(c.topLinked);
        m_bottom->SetLinked(c.bottomLinked);
        Drag(15, 15, 20, 15);
        EXPECT_EQ(Position(m_top).x, 15) << c.topLinked << c.bottomLinked;
        EXPECT_EQ(Position(m_bottom).x, c.bottomX) << c.topLinked << c.bottomLinked;
    }
}

TEST_F(MoveTool, LockedLayersRefuseToMove)
{
    // A refused drag shows one message for the whole gesture, though it sends a press, two motions
    // and a release.
    m_top->SetPositionLocked(TRUE);
    Drag(15, 15, 30, 30);
    EXPECT_EQ(Position(m_top).x, 10);
    ASSERT_EQ(m_prompter->prompts.size(), 1u);
    EXPECT_EQ(m_prompter->prompts[0].text, "The layer is locked and can't be moved.");
    // A locked member of the linked group locks the group.
    m_top->SetPositionLocked(FALSE);
    m_top->SetLinked(TRUE);
    m_bottom->SetLinked(TRUE);
    m_bottom->SetPositionLocked(TRUE);
    Drag(15, 15, 30, 30);
    EXPECT_EQ(Position(m_top).x, 10);
    EXPECT_EQ(m_prompter->prompts.size(), 2u);
    EXPECT_EQ(m_tool->state, TOOL_INACTIVE);
}

TEST_F(MoveTool, SelectedPixelsFloatAtTheFirstMotionAndAClickAnchorsThem)
{
    // With automatic selection off, the press works on the active layer instead of choosing one by
    // position. The tool picks the new value up without a reload.
    WriteProfileInt("move", "autoselect", 0);
    m_doc.SetActiveLayer(m_bottom);
    Select(50, 40, 60, 50);
    // A marker in the corner of the selection. It travels with the floating pixels and shows after
    // anchoring where they landed.
    m_bottom->GetImage()->SetPixel(50, 40, RGB(0, 0, 255));
    ToolMouseEvent e = At(55, 45);
    m_tool->button_press(m_tool, &e, &m_view);
    // The press alone must not float anything, since it may turn out to be a plain click.
    EXPECT_FALSE(m_doc.HasFloatingLayer());
    e = At(65, 48);
    m_tool->motion(m_tool, &e, &m_view);
    m_tool->button_release(m_tool, &e, &m_view);
    CSprite* floating = m_doc.GetFloatingLayer();
    ASSERT_NE(floating, nullptr);
    // The selection started at (50, 40) and the pointer moved by (10, 3), hence (60, 43).
    EXPECT_EQ(Position(floating).x, 60);
    EXPECT_EQ(Position(floating).y, 43);
    EXPECT_EQ(m_doc.GetUndoName(), "Move");

    // A click without movement on the floating layer anchors it.
    e = At(62, 45);
    m_tool->button_press(m_tool, &e, &m_view);
    m_tool->button_release(m_tool, &e, &m_view);
    EXPECT_FALSE(m_doc.HasFloatingLayer());
    COLORREF c = 0;
    m_bottom->GetImage()->GetPixelRGB(60, 43, &c);
    EXPECT_EQ(c, RGB(0, 0, 255));
    // Put back because the other tests count on the press selecting the layer under the pointer.
    WriteProfileInt("move", "autoselect", 1);
}

TEST_F(MoveTool, ClickingAnotherLayerAnchorsTheFloatingOne)
{
    m_doc.SetActiveLayer(m_bottom);
    Select(50, 40, 60, 50);
    // Floats the selected pixels in place, with no offset. The drag below then starts on the small
    // layer, away from them, and is used up by the anchoring: the small layer does not move.
    ASSERT_NE(m_doc.FloatSelection(m_bottom->GetImage(), 0, 0, FALSE), nullptr);
    Drag(15, 15, 30, 30);
    EXPECT_FALSE(m_doc.HasFloatingLayer());
    EXPECT_EQ(Position(m_top).x, 10);
}

TEST_F(MoveTool, MoveSelectOnlyTranslatesTheOutlineAtTheRelease)
{
    WriteProfileInt("move", "moveselect", 1);
    // The selection channel exists but is empty, which is enough for the tool to refuse with a
    // message.
    Drag(15, 15, 30, 30);
    ASSERT_EQ(m_prompter->prompts.size(), 1u);
    EXPECT_EQ(m_prompter->prompts[0].text, "No selection to be moved");

    Select(50, 40, 60, 50);
    Drag(55, 45, 60, 47);
    int x1, y1, x2, y2;
    // The drag of (5, 2) takes the box from (50, 40)-(60, 50) to (55, 42)-(65, 52). Only the
    // selection changes: no pixels float and no layer moves.
    ASSERT_TRUE(m_doc.GetSelection()->GetBounds(&x1, &y1, &x2, &y2));
    EXPECT_EQ(x1, 55);
    EXPECT_EQ(y1, 42);
    EXPECT_EQ(x2, 65);
    EXPECT_FALSE(m_doc.HasFloatingLayer());
    EXPECT_EQ(Position(m_top).x, 10);
    EXPECT_EQ(m_doc.GetUndoName(), "Move");
    m_doc.UndoLast(TRUE, TRUE, nullptr);
    ASSERT_TRUE(m_doc.GetSelection()->GetBounds(&x1, &y1, &x2, &y2));
    EXPECT_EQ(x1, 50);
    WriteProfileInt("move", "moveselect", 0);
}

TEST_F(MoveTool, GuidesMoveOrGoAway)
{
    GuideRecord* guide = m_doc.AddHorizontalGuide(60, FALSE);
    // Canvas y 60 is client y 121, exactly on the guide, so the guide takes the press before any
    // layer does.
    Drag(5, 60, 5, 70);
    EXPECT_EQ(guide->position, 70);
    EXPECT_EQ(m_doc.GetUndoName(), "Move Guide");
    EXPECT_EQ(m_view.highlighted, guide);
    EXPECT_EQ(Position(m_top).x, 10); // the layer under the guide stays
    // The right button cancels.
    Drag(5, 70, 5, 20, MK_RBUTTON);
    EXPECT_EQ(guide->position, 70);
    // Dropped below the visible canvas it is removed.
    Drag(5, 70, 5, 90);
    EXPECT_EQ(m_doc.GetUndoName(), "Remove Guide");
    EXPECT_TRUE(m_doc.GetGuideList()->empty());
    EXPECT_TRUE(Data()->guide_line == nullptr);
}

TEST_F(MoveTool, LockedGuidesStay)
{
    GuideRecord* guide = m_doc.AddVerticalGuide(50, FALSE);
    m_view.guidesLocked = TRUE;
    Drag(50, 5, 60, 5);
    EXPECT_EQ(guide->position, 50);
    ASSERT_EQ(m_prompter->prompts.size(), 1u);
    EXPECT_EQ(m_prompter->prompts[0].text, "The guide is locked and can't be moved.");
}

TEST_F(MoveTool, AGuidePulledFromARulerIsAdded)
{
    const struct {
        void (*start)(ToolRecord*, ToolView*);
        int orientation;
        const char* undo;
    } cases[] = {{move_guide_start_horizontal, 0, "Add Horizontal Guide"},
                 {move_guide_start_vertical, 1, "Add Vertical Guide"}};
    for (const auto& c : cases) {
        // The start call takes the place of a button press, since the gesture begins on a ruler;
        // motion and release then go to the tool as usual.
        c.start(m_tool, &m_view);
        EXPECT_EQ(m_view.antsPaused, 1);
        ToolMouseEvent e = At(30, 25);
        m_tool->motion(m_tool, &e, &m_view);
        EXPECT_FALSE(Data()->guide_line->dc->IsEmpty());
        e = At(33, 27);
        m_tool->motion(m_tool, &e, &m_view);
        // Only the line at the pointer shows.
        EXPECT_EQ(Data()->guide_line->dc->Shapes().size(), 1u);
        m_tool->button_release(m_tool, &e, &m_view);
        EXPECT_EQ(m_view.antsPaused, 0);
        // In the second pass the data may still hold the guide of the first, so a pointer alone
        // proves little; the orientation and position checks show that it is the new one. A
        // horizontal guide takes the pointer's y, 27, a vertical one its x, 33.
        ASSERT_NE(Data()->guide, nullptr);
        EXPECT_EQ(Data()->guide->orientation, c.orientation);
        EXPECT_EQ(Data()->guide->position, c.orientation == 0 ? 27 : 33);
        EXPECT_EQ(m_doc.GetUndoName(), c.undo);
    }
}

TEST_F(MoveTool, ArrowKeysNudgeByOneOrTwentyFive)
{
    const struct {
        UINT key;
        int state;
        POINT by;
    } cases[] = {{VK_LEFT, 0, {-1, 0}},
                 {VK_UP, 0, {0, -1}},
                 {VK_RIGHT, TOOL_CURSOR_SHIFT, {25, 0}},
                 {VK_DOWN, TOOL_CURSOR_SHIFT, {0, 25}},
                 {VK_SPACE, 0, {0, 0}}};
    for (const auto& c : cases) {
        m_view.nudges.clear();
        ToolKeyEvent key;
        key.key = static_cast<int>(c.key);
        // Key events are given the TOOL_CURSOR_ flags, not the TOOL_STATE_ ones used for clicks.
        key.state = c.state;
        m_tool->arrow_key(m_tool, &key, &m_view);
        // A zero step marks a key that is not an arrow: the view must not be asked to nudge at
        // all.
        if (c.by.x == 0 && c.by.y == 0) {
            EXPECT_TRUE(m_view.nudges.empty());
            continue;
        }
        ASSERT_EQ(m_view.nudges.size(), 1u);
        EXPECT_EQ(m_view.nudges[0].x, c.by.x);
        EXPECT_EQ(m_view.nudges[0].y, c.by.y);
    }
}

TEST_F(MoveTool, HaltDuringADragLeavesUndoWorking)
{
    ToolMouseEvent e = At(15, 15);
    m_tool->button_press(m_tool, &e, &m_view);
    e = At(25, 15);
    m_tool->motion(m_tool, &e, &m_view);
    // Unlike the right button, a halt keeps the distance covered so far: the layer stays at 20. It
    // still has to close the undo group and resume the marching ants, or the undo below could not
    // take the move back.
    tools_control(TOOL_ACTION_HALT, &m_view);
    EXPECT_EQ(m_doc.GetUndoGroupNesting(), 0);
    EXPECT_EQ(m_view.antsPaused, 0);
    EXPECT_EQ(m_tool->state, TOOL_INACTIVE);
    EXPECT_EQ(Position(m_top).x, 20);
    m_doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(Position(m_top).x, 10);
    // The tool's own callbacks are back: a guide can be pulled again.
    move_guide_start_horizontal(m_tool, &m_view);
    EXPECT_EQ(m_tool->state, TOOL_ACTIVE);
    ToolMouseEvent r = At(30, 25);
    // No motion comes before this release, so the guide's place has to come from the release event
    // itself.
    m_tool->button_release(m_tool, &r, &m_view);
    EXPECT_EQ(m_doc.GetUndoName(), "Add Horizontal Guide");
}

} // namespace
