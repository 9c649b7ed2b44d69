/*
 * Runs the event callbacks shared by the painting tools against a small document and records what
 * reaches a tool's paint callback. A press starts a stroke, motions add evenly spaced dabs and the
 * release ends it; the callback logs each phase and dab in a global that tests clear between
 * strokes. The last point stays in the paint core after a stroke, and Shift-clicks draw from it.
 * Other tests cover colour picking, the cursor, refused strokes, halting and the line preview. The
 * current brush, the two colours and the main frame are globals, so they have to be put back after
 * use.
 */
#include "tools/paint_core_events.h"

#include <vector>

#include <gtest/gtest.h>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "pixel/brush_mask.h"
#include "tools/paint_core.h"
#include "tests/tools/solid_dab.h"
#include "tests/tools/fake_tool_view.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"
#include "tools/tool_color_pick.h"
#include "tools/tool_record.h"
#include "tools/tool_view.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"

namespace {

// The main frame, counting colour-change notices.
class FrameRecorder : public MessageTarget {
public:
    // Keeps the message number only; the colour sent along is checked by a recorder of its own in
    // the last test.
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        messages.push_back(message);
        return 1;
    }
    std::vector<UINT> messages;
};

struct Dab {
    double x, y;
};

// Global because the paint callback is a plain function with no link to the fixture.
struct PaintLog {
    std::vector<int> phases;
    std::vector<Dab> dabs;
} g_log;

// A tool's paint callback: an undo snapshot when the stroke starts, a black dab through the
// hard brush for each dab.
void paint_black(PaintCore* core, CDibImage* image, int phase)
{
    g_log.phases.push_back(phase);
    // The snapshot has to come before the first dab, or undoing would bring back pixels that are
    // already painted. It covers the whole image, so any stroke fits inside it.
    if (phase == PAINT_PHASE_START)
        image->SaveUndo(0, TRUE, RECT{0, 0, image->GetWidth(), image->GetHeight()});
    if (phase != PAINT_PHASE_DAB)
        return;
    // The position is in layer image coordinates, not client ones: a press made with At(10, 10) is
    // logged as (10, 10).
    g_log.dabs.push_back({core->current.x, core->current.y});
    paint_solid_dab(core, image, SolidDab{});
}

// The offset is not zero and differs between x and y, so mixing up canvas and layer coordinates,
// or the two axes, changes the results.
constexpr int kLayerX = 4;
constexpr int kLayerY = 2;

// A 120 x 40 document whose active layer is a white 100 x 30 image at (4, 2), a 20-pixel
// square brush at 25 % spacing, and a painting tool on a view of the document.
class PaintTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log = {};
        brush_masks_init();
        m_doc.SetCanvasSize(120, 40);
        auto* layer = new CSprite;
        m_image = new CDibImage;
        layer->SetLayerImage(m_image);
        m_image->CreateDIB(100, 30, 24);
        m_image->FillRGB(255, 255, 255);
        layer->AttachImageAtView(nullptr, nullptr);
        layer->SetImageOffset(kLayerX, kLayerY);
        m_doc.AddLayer(layer, -1, FALSE, FALSE);
        m_image->SetDocument(&m_doc);
        m_layer = layer;

        TempBuffer* mask = mask_buffer_new(20, 20);
        std::fill(mask->data, mask->data + 400, BYTE(255));
        // 25 % of the 20-pixel brush puts the dabs 5 pixels apart, the step behind the dab lists
        // expected below.
        m_brush = std::make_unique<CGBrush>(mask, 25);
        SetCurrentBrush(m_brush.get());

        m_tool = paint_core_new(7);
        m_core = static_cast<PaintCore*>(m_tool->private_data);
        // Must be set before the first press, as the core calls it for every phase of a stroke.
        m_core->paint = paint_black;
    }

    void TearDown() override
    {
        // Releases the paint core but not the record, which is deleted separately afterwards.
        paint_core_free(m_tool);
        delete m_tool;
        // The global holds a plain pointer to a brush that m_brush owns, so it is cleared before
        // the fixture and its brush go away.
        SetCurrentBrush(nullptr);
        brush_masks_exit();
    }

    // An event at a point of the layer image (client coordinates worked out backwards).
    ToolMouseEvent At(double x, double y, int state = 0, double pressure = 0.5)
    {
        ToolMouseEvent event;
        // Adds the layer offset, then applies the view's mapping of 2x + 3 and 2y + 1. For
        // example, (10, 10) becomes canvas (14, 12) and client (31, 25).
        event.x = static_cast<int>((x + kLayerX) * 2 + 3);
        event.y = static_cast<int>((y + kLayerY) * 2 + 1);
        event.state = state;
        event.pressure = pressure;
        return event;
    }

    // The event is passed by value, so whatever the tool does to it stays out of the caller's
    // copy.
    void Press(ToolMouseEvent event, FakeView* view = nullptr)
    {
        m_tool->button_press(m_tool, &event, view ? view : &m_view);
    }
    void Move(ToolMouseEvent event) { m_tool->motion(m_tool, &event, &m_view); }
    void Release(ToolMouseEvent event, FakeView* view = nullptr)
    {
        m_tool->button_release(m_tool, &event, view ? view : &m_view);
    }
    void Click(ToolMouseEvent event, FakeView* view = nullptr)
    {
        Press(event, view);
        Release(event, view);
    }

    std::vector<double> DabXs() const
    {
        std::vector<double> xs;
        for (const Dab& dab : g_log.dabs)
            xs.push_back(dab.x);
        return xs;
    }

    int Red(int x, int y) const
    {
        COLORREF c = 0;
        m_image->GetPixelRGB(x, y, &c);
        return GetRValue(c);
    }

    CImageDoc m_doc;
    CSprite* m_layer = nullptr;
    CDibImage* m_image = nullptr;
    std::unique_ptr<CGBrush> m_brush;
    // Declared after m_doc because it keeps that object's address; members are destroyed in
    // reverse order, so the view goes first.
    FakeView m_view{&m_doc};
    ToolRecord* m_tool = nullptr;
    PaintCore* m_core = nullptr;
};

using Xs = std::vector<double>;

} // namespace

TEST_F(PaintTool, PressMotionReleasePaintsOneUndoableStroke)
{
    Press(At(10, 10));
    EXPECT_EQ(m_tool->state, TOOL_ACTIVE);
    EXPECT_EQ(m_view.captures, 1);
    EXPECT_EQ(m_view.antsPaused, 1);
    Move(At(20, 10));
    Move(At(22, 10)); // short of the next multiple: counts towards it
    Move(At(30, 10));
    Release(At(30, 10));

    // The move to 22 leaves 2 pixels over from the dab at 20, and the next one still falls at 25.
    // The release at 30 adds no second dab there.
    EXPECT_EQ(DabXs(), (Xs{10, 15, 20, 25, 30}));
    EXPECT_EQ(g_log.phases, (std::vector<int>{0, 1, 1, 1, 1, 1, 4}));
    EXPECT_EQ(m_doc.GetUndoStepCount(), 1);
    EXPECT_EQ(Red(20, 10), 0);
    // The last dab at x 30 reaches about 10 pixels to each side, so 45 stays white.
    EXPECT_EQ(Red(45, 10), 255);
    EXPECT_EQ(m_tool->state, TOOL_INACTIVE);
    EXPECT_EQ(m_view.captures, 0);
    EXPECT_EQ(m_view.antsPaused, 0);
    EXPECT_GT(m_view.invalidations, 0);

    m_doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(Red(20, 10), 255);
}

TEST_F(PaintTool, PenValuesComeFromTheEvents)
{
    Press(At(10, 10, 0, 0.0));
    Move(At(30, 10, 0, 1.0));
    Release(At(30, 10));
    ASSERT_EQ(g_log.dabs.size(), 5u);
    // The release event carries the default pressure of 0.5, yet the last value remains 1.0: the
    // release does not overwrite what the final motion set.
    EXPECT_DOUBLE_EQ(m_core->last.pressure, 1.0);
    EXPECT_DOUBLE_EQ(m_core->start.pressure, 0.0);
}

TEST_F(PaintTool, ShiftClickDrawsAStraightLineFromTheLastPoint)
{
    Click(At(10, 10));
    // Clears only the log. The end point of the first click stays in the core, and the Shift-click
    // starts from there.
    g_log = {};
    Click(At(30, 10, TOOL_STATE_SHIFT));
    // No dab at the press: the line continues from the previous stroke's end.
    EXPECT_EQ(DabXs(), (Xs{15, 20, 25, 30}));
    EXPECT_DOUBLE_EQ(m_core->start.x, 10);
    EXPECT_DOUBLE_EQ(m_core->last.x, 30);
    EXPECT_EQ(Red(12, 10), 0); // joined to the first dab

    // On another view Shift is an ordinary press.
    FakeView other(&m_doc);
    // The remembered point belongs to the view it was made on; a second view of the same document
    // does not share it.
    g_log = {};
    Click(At(60, 10, TOOL_STATE_SHIFT), &other);
    EXPECT_EQ(DabXs(), (Xs{60}));
}

TEST_F(PaintTool, CtrlShiftClickSnapsTheLineTo15Degrees)
{
    Click(At(10, 10));
    g_log = {};
    Click(At(60, 25, TOOL_STATE_SHIFT | TOOL_STATE_CONTROL));
    // (50, 15) from the start: r = 52, 15 degrees gives (50, 13).
    EXPECT_DOUBLE_EQ(m_core->last.x, 60);
    EXPECT_DOUBLE_EQ(m_core->last.y, 23);
    // Every dab lies on the snapped line.
    ASSERT_FALSE(g_log.dabs.empty());
    // The slope is 13 / 50 and not the tangent of 15 degrees, because the dabs run to the
    // whole-pixel end point that the snapping returned.
    for (const Dab& dab : g_log.dabs)
        EXPECT_NEAR(dab.y - 10, (dab.x - 10) * 13 / 50, 1e-9);
}

TEST(PaintCoreSnap, MovesOntoMultiplesOf15Degrees)
{
    struct Case {
        int dx, dy;
        POINT expected;
    };
    // The expected values are cut towards zero. (100, 30) has a length of 104.4, taken as 104; at
    // 15 degrees that gives 100.45 and 26.9, so (100, 26). (-50, 20) lies at 21.8 degrees, nearer
    // to 15 than to 30, and its length of 53 gives (-51, 13).
    const Case cases[] = {
        {100, 30, {100, 26}},                                                 // 15 degrees
        {-100, -30, {-100, -26}}, {-50, 20, {-51, 13}}, {100, 60, {100, 58}}, // 30 degrees
        {100, 100, {99, 99}},                                                 // 45 degrees
        {100, 1, {100, 0}},                         // flat enough to be horizontal
        {10, -100, {0, -100}},                      // steep enough to be vertical
        {0, 50, {0, 50}},         {50, 0, {50, 0}}, // horizontal lines stay as they are
        {-7, 0, {-7, 0}},
    };
    for (const Case& c : cases) {
        const POINT p = paint_core_snap_line(c.dx, c.dy);
        EXPECT_EQ(p.x, c.expected.x) << c.dx << "," << c.dy;
        EXPECT_EQ(p.y, c.expected.y) << c.dx << "," << c.dy;
    }
}

TEST_F(PaintTool, CtrlAndAltClicksPickColoursInsteadOfPainting)
{
    const COLORREF savedFore = g_foregroundColor;
    const COLORREF savedBack = g_backgroundColor;
    FrameRecorder frame;
    // Points at a local object, so it must be cleared before the test returns. The checks in
    // between are EXPECT ones, which do not leave the function early.
    g_hMainFrame = &frame;
    m_core->pick_colors = 1;
    m_image->SetPixelRGB(12, 8, RGB(10, 20, 30));
    m_image->SetPixelRGB(40, 8, RGB(90, 80, 70));

    Press(At(12, 8, TOOL_STATE_CONTROL));
    EXPECT_EQ(g_foregroundColor, RGB(10, 20, 30));
    Move(At(40, 8, TOOL_STATE_CONTROL)); // dragging keeps picking
    EXPECT_EQ(g_foregroundColor, RGB(90, 80, 70));
    // This release has no Ctrl state, and it neither paints nor picks: the press decided what the
    // gesture does.
    Release(At(40, 8));

    ToolMouseEvent alt = At(12, 8);
    // Alt travels in a field of its own for mouse events, not in the state flags.
    alt.alt = TRUE;
    Click(alt);
    EXPECT_EQ(g_backgroundColor, RGB(10, 20, 30));
    EXPECT_TRUE(g_log.dabs.empty());
    EXPECT_EQ(Red(20, 8), 255);

    // Off the image nothing is picked.
    Click(At(-3, 8, TOOL_STATE_CONTROL));
    EXPECT_EQ(g_foregroundColor, RGB(90, 80, 70));

    // A tool without picking paints on a Ctrl-click.
    m_core->pick_colors = 0;
    Click(At(12, 8, TOOL_STATE_CONTROL));
    EXPECT_EQ(g_log.dabs.size(), 1u);
    // Two notices come from the Ctrl press and drag, one from the Alt-click. The click off the
    // image adds none.
    EXPECT_EQ(frame.messages, (std::vector<UINT>{WM_FOREGROUND_CHANGED, WM_FOREGROUND_CHANGED,
                                                 WM_BACKGROUND_CHANGED}));
    g_hMainFrame = nullptr;
    g_foregroundColor = savedFore;
    g_backgroundColor = savedBack;
}

TEST_F(PaintTool, CursorShowsWhereThePaintCanGo)
{
    m_doc.SetSelection(CChannel::NewSelection(120, 40, &m_doc));
    // In canvas coordinates, 30 wide over the full height. Layer point (10, 10) is canvas (14, 12)
    // and lies inside; (40, 10) is canvas (44, 12) and lies outside.
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 0, 0, 30, 40);
    m_core->pick_colors = 1;
    struct Case {
        double x, y; // layer image coordinates
        int state;
        Cursor expected;
    };
    const Case cases[] = {
        {10, 10, 0, Cursor::Tool},
        {40, 10, 0, Cursor::Refusal}, // outside the selection
        {10, 35, 0, Cursor::Refusal}, // below the layer
        {-3, 10, 0, Cursor::Refusal}, // left of the layer, still on the canvas
        {40, 10, TOOL_CURSOR_CONTROL, Cursor::Picker},
        {40, 10, TOOL_CURSOR_ALT, Cursor::Picker},
        {40, 10, TOOL_CURSOR_SHIFT | TOOL_CURSOR_CONTROL, Cursor::Refusal},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a cursor left by the case before cannot pass for a new one.
        m_view.cursor = Cursor::Unchanged;
        ToolMouseEvent event = At(c.x, c.y, c.state);
        m_tool->cursor_update(m_tool, &event, &m_view);
        EXPECT_EQ(m_view.cursor, c.expected) << c.x << "," << c.y << " state " << c.state;
    }

    // A text layer takes paint anywhere (it becomes an image layer first).
    m_layer->SetKind(LAYER_KIND_TEXT);
    ToolMouseEvent outside = At(40, 10);
    m_tool->cursor_update(m_tool, &outside, &m_view);
    EXPECT_EQ(m_view.cursor, Cursor::Tool);
    // Back to an image layer, so that the next check passes because the selection is gone and not
    // because of the text layer.
    m_layer->SetKind(LAYER_KIND_IMAGE);

    // Without a selection the whole layer is paintable; without a layer nothing changes.
    m_doc.SetSelection(nullptr);
    m_tool->cursor_update(m_tool, &outside, &m_view);
    EXPECT_EQ(m_view.cursor, Cursor::Tool);
    m_doc.SetActiveLayerMember(nullptr);
    m_view.cursor = Cursor::Unchanged;
    m_tool->cursor_update(m_tool, &outside, &m_view);
    EXPECT_EQ(m_view.cursor, Cursor::Unchanged);
}

TEST_F(PaintTool, RefusedPressLeavesMotionAndReleaseInert)
{
    // The view turns the stroke down, so the tool must not capture the mouse or pause the marching
    // ants; nothing would undo either later.
    m_view.prepare = FALSE;
    Press(At(10, 10));
    Move(At(30, 10));
    Release(At(30, 10));
    EXPECT_TRUE(g_log.phases.empty());
    EXPECT_EQ(m_view.antsPaused, 0);
    EXPECT_EQ(m_view.captures, 0);

    // No brush: the stroke does not start.
    m_view.prepare = TRUE;
    SetCurrentBrush(nullptr);
    Press(At(10, 10));
    Move(At(30, 10));
    Release(At(30, 10));
    EXPECT_TRUE(g_log.phases.empty());
    EXPECT_EQ(m_view.antsPaused, 0);
}

TEST_F(PaintTool, HaltFinishesTheStroke)
{
    Press(At(10, 10));
    m_tool->control(m_tool, TOOL_ACTION_HALT, &m_view);
    // The stroke has already ended here, so this further control call must not send the closing
    // phase, 4, a second time.
    m_tool->control(m_tool, 0, &m_view);
    EXPECT_EQ(g_log.phases, (std::vector<int>{0, 1, 4}));
}

TEST_F(PaintTool, LinePreviewCrossesBothEndsOnPixelCentres)
{
    // No press comes first, so the view and both end points are filled in by hand for the drawing
    // callback.
    m_tool->view = &m_view;
    m_core->last = {10, 10, 0.5, 0, 0};
    m_core->current = {30, 20, 0.5, 0, 0};
    draw_core_start(m_core->draw_core, nullptr, m_tool);
    // (10, 10) of the layer is client (31, 25); at 200 % the middle of the pixel is one more.
    const int lx = 32, ly = 26, cx = 72, cy = 46;
    const std::vector<OverlayShape>& shapes = m_core->draw_core->dc->Shapes();
    // An ASSERT because the lines below index the list. Two strokes make up the cross at each end,
    // reaching 7 client pixels either way, and the fifth joins the centres.
    ASSERT_EQ(shapes.size(), 5u);
    EXPECT_EQ(shapes[0].points[0].x, lx - 7);
    EXPECT_EQ(shapes[0].points[1].x, lx + 7);
    EXPECT_EQ(shapes[1].points[0].y, ly - 7);
    EXPECT_EQ(shapes[3].points[1].y, cy + 7);
    EXPECT_EQ(shapes[4].points[0].x, lx);
    EXPECT_EQ(shapes[4].points[1].x, cx);
    EXPECT_EQ(shapes[4].points[1].y, cy);
    draw_core_stop(m_core->draw_core, m_tool);
    EXPECT_TRUE(m_core->draw_core->dc->IsEmpty());
}

TEST_F(PaintTool, PickingFromAGreyImageGivesAGreyColour)
{
    const COLORREF savedFore = g_foregroundColor;
    // Replaces the image's pixels with an 8-bit bitmap of the same size, so the layer itself stays
    // in place.
    m_image->CreateDIB(100, 30, 8);
    m_image->SetPixelRGB(5, 6, RGB(0, 0, 77)); // grey value in bits 16-23
    const ToolMouseEvent on = At(5, 6);
    EXPECT_EQ(tool_pick_color(&m_view, on.x, on.y, TRUE), static_cast<LONG>(RGB(77, 77, 77)));
    EXPECT_EQ(g_foregroundColor, RGB(77, 77, 77));
    const ToolMouseEvent below = At(5, 31);
    // Row 31 is below the 30 rows of the image but still on the canvas. The result is -1 and the
    // foreground colour is left alone.
    EXPECT_EQ(tool_pick_color(&m_view, below.x, below.y, TRUE), -1);
    EXPECT_EQ(g_foregroundColor, RGB(77, 77, 77));
    g_foregroundColor = savedFore;
}

TEST_F(PaintTool, APickTellsTheFrameItsColour)
{
    // The frame hands the colour on to the quick paint palette, so it must travel along.
    struct Frame : MessageTarget {
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
        {
            // The colour arrives in wParam, so it is kept next to the message number.
            heard.emplace_back(message, static_cast<COLORREF>(wParam));
            return 1;
        }
        std::vector<std::pair<UINT, COLORREF>> heard;
    } frame;
    const COLORREF savedFore = g_foregroundColor, savedBack = g_backgroundColor;
    HWND savedFrame = g_hMainFrame;
    g_hMainFrame = &frame;
    m_image->CreateDIB(100, 30, 24);
    m_image->SetPixelRGB(5, 6, RGB(10, 20, 30));
    const ToolMouseEvent on = At(5, 6);
    tool_pick_color(&m_view, on.x, on.y, TRUE);
    // The last argument chooses the target: TRUE sets the foreground colour, FALSE the background.
    tool_pick_color(&m_view, on.x, on.y, FALSE);
    g_hMainFrame = savedFrame;
    g_foregroundColor = savedFore;
    g_backgroundColor = savedBack;
    const std::vector<std::pair<UINT, COLORREF>> expected = {
        {WM_FOREGROUND_CHANGED, RGB(10, 20, 30)}, {WM_BACKGROUND_CHANGED, RGB(10, 20, 30)}};
    // Compares whole lists, so the order, the number of notices and the colours all have to agree.
    EXPECT_EQ(frame.heard, expected);
}
