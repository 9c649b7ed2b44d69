/*
 * Drives the crop tool through its record's press, motion, release and arrow-key callbacks and
 * checks the rectangle, the overlay, the options page, the prompts and the resulting image sizes.
 * SetUp selects the tool, and the tests draw a rectangle with a drag before the gestures that act
 * on it. Canvas points are turned into client pixels by At, and the tool maps them back through
 * the view. The rectangle is read from the tool's private data, while the recording page keeps
 * what the tool reported to it.
 */
#include "tools/crop/crop_tool.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "tests/tools/fake_tool_view.h"
#include "tests/tools/white_layer_test.h"
#include "tools/tool_registry.h"

namespace {

class RecordingCropPage : public MessageTarget, public CropToolPage {
public:
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }
    void UpdateCropFields(CImageDoc* d, BOOL open) override
    {
        doc = d;
        cropOpen = open;
        ++updates;
    }
    // The tool passes origin and size, but edges are stored, so rect compares directly with the
    // tool's own corners: (10, 10, 30, 20) becomes (10, 10, 40, 30).
    void SetCropRect(int x, int y, int w, int h) override { rect = RECT{x, y, x + w, y + h}; }
    void SetCropTool(ToolRecord* t) override { tool = t; }

    CImageDoc* doc = nullptr;
    BOOL cropOpen = FALSE;
    int updates = 0;
    RECT rect{};
    ToolRecord* tool = nullptr;
};

class PageView : public FakeView {
public:
    using FakeView::FakeView;
    HWND ActiveOptionsPage() override { return &page; }
    RecordingCropPage page;
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A 100 x 80 canvas; canvas point (x, y) shows at client (2x + 3, 2y + 1).
class CropTool : public WhiteLayerTest {
protected:
    CropTool() : WhiteLayerTest(100, 80) {}
    void SetUp() override
    {
        WhiteLayerTest::SetUp();
        m_prompter = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(m_prompter);
        m_tool = tools_select(TOOL_TYPE_CROP);
    }
    // The tool goes while the view, the document and the prompter still exist, and the base
    // fixture is torn down last.
    void TearDown() override
    {
        tools_destroy_current();
        SetMessagePrompter(nullptr);
        WhiteLayerTest::TearDown();
    }

    static ToolMouseEvent Client(int cx, int cy)
    {
        ToolMouseEvent e;
        e.x = cx;
        e.y = cy;
        return e;
    }
    // Repeats the view's mapping, so At(10, 10) is client (23, 21). A change to FakeView's zoom or
    // offset has to be made here too, and in the client points written out in the handle tests.
    static ToolMouseEvent At(int x, int y) { return Client(x * 2 + 3, y * 2 + 1); }
    void Press(ToolMouseEvent e) { m_tool->button_press(m_tool, &e, &m_view); }
    void Move(ToolMouseEvent e) { m_tool->motion(m_tool, &e, &m_view); }
    void Release(ToolMouseEvent e) { m_tool->button_release(m_tool, &e, &m_view); }
    void Drag(ToolMouseEvent from, ToolMouseEvent to)
    {
        Press(from);
        Move(to);
        Release(to);
    }
    void Key(int key, int state)
    {
        ToolKeyEvent e;
        e.key = key;
        e.state = state;
        m_tool->arrow_key(m_tool, &e, &m_view);
    }
    RECT Rect() const
    {
        const auto* d = static_cast<const CropToolData*>(m_tool->private_data);
        return RECT{d->x1, d->y1, d->x2, d->y2};
    }
    const ViewOverlay& Overlay() const
    {
        return *static_cast<const CropToolData*>(m_tool->private_data)->core->dc;
    }
    // The layer-only bounds: a 20 x 20 layer at (50, 30), made active.
    void AddSmallActiveLayer()
    {
        auto* layer = new CSprite;
        auto* image = new CDibImage;
        layer->SetLayerImage(image);
        image->CreateDIB(20, 20, 24);
        image->FillRGB(200, 0, 0);
        layer->AttachImageAtView(nullptr, nullptr);
        layer->SetImageOffset(50, 30);
        m_doc.AddLayer(layer, 0, FALSE, FALSE);
        image->SetDocument(&m_doc);
        m_doc.SetActiveLayer(layer);
    }

    PageView m_view{&m_doc};
    ToolRecord* m_tool = nullptr;
    std::shared_ptr<RecordingPrompter> m_prompter;
};

TEST_F(CropTool, ADragDrawsTheRectangleAndOpensTheCropOnThePage)
{
    Drag(At(10, 10), At(40, 30));
    EXPECT_TRUE(SameRect(Rect(), RECT{10, 10, 40, 30}));
    EXPECT_EQ(m_tool->state, TOOL_ACTIVE);
    EXPECT_EQ(m_view.page.tool, m_tool);
    EXPECT_EQ(m_view.page.doc, &m_doc);
    EXPECT_TRUE(m_view.page.cropOpen);
    EXPECT_TRUE(SameRect(m_view.page.rect, RECT{10, 10, 40, 30}));
    // Frame lines and four corner handles.
    EXPECT_EQ(Overlay().Shapes().size(), 8u);
    EXPECT_EQ(m_doc.GetWidth(), 100);
}

TEST_F(CropTool, ANewRectangleEndsAtTheCanvasOrTheActiveLayersEdge)
{
    Drag(At(90, 70), At(130, 95));
    EXPECT_TRUE(SameRect(Rect(), RECT{90, 70, 100, 80}));

    AddSmallActiveLayer();
    // The setting is written after the tool was selected and still counts for the next drag. The
    // press at (5, 5) lies outside the layer, which covers (50, 30)-(70, 50), so the start is
    // pulled to (50, 30) while the end (60, 35) stays.
    WriteProfileInt("crop", "layer only", 1);
    Drag(At(5, 5), At(60, 35));
    EXPECT_TRUE(SameRect(Rect(), RECT{50, 30, 60, 35}));
}

TEST_F(CropTool, CornerHandlesResizeOrMoveTheRectangle)
{
    // (10, 10)-(40, 30) is client (23, 21)-(83, 61); handles are 10 client pixels.
    const struct {
        int cx, cy;
        RECT expected; // after the pointer moved 5 canvas pixels right and down
    } cases[] = {
        {25, 23, {15, 15, 40, 30}}, // top-left resizes
        {81, 59, {10, 10, 45, 35}}, // bottom-right resizes
        {81, 23, {15, 15, 45, 35}}, // top-right moves
        {25, 59, {15, 15, 45, 35}}, // bottom-left moves
    };
    for (const auto& c : cases) {
        // Takes off the previous case's rectangle. After the second case it still has a corner at
        // (10, 10), where the next drag begins, so that press would land on the old corner instead
        // of starting a new rectangle.
        crop_tool_halt(nullptr);
        Drag(At(10, 10), At(40, 30));
        Drag(Client(c.cx, c.cy), Client(c.cx + 10, c.cy + 10));
        EXPECT_TRUE(SameRect(Rect(), c.expected)) << c.cx << "," << c.cy;
        EXPECT_EQ(m_doc.GetWidth(), 100) << "a handle never crops";
    }
}

TEST_F(CropTool, DraggedCornersNeverTurnTheRectangleInsideOut)
{
    Drag(At(10, 10), At(40, 30));
    // The pointer moves by (59, 39), which takes the corner from (10, 10) to (69, 49); the
    // opposite corner is pushed along, leaving an empty rectangle there.
    Drag(Client(25, 23), At(70, 50)); // top-left past bottom-right, from canvas (11, 11)
    EXPECT_TRUE(SameRect(Rect(), RECT{69, 49, 69, 49}));

    Drag(At(10, 10), At(40, 30));
    // Moving by (-37, -25) takes (40, 30) to (3, 5), and this time the top-left corner follows.
    Drag(Client(81, 59), At(2, 4)); // bottom-right past top-left, from canvas (39, 29)
    EXPECT_TRUE(SameRect(Rect(), RECT{3, 5, 3, 5}));
}

TEST_F(CropTool, AMovedRectangleStopsAtTheEdgeWithItsSize)
{
    Drag(At(10, 10), At(40, 30));
    // The move handle is dragged 50 canvas pixels left and up although only 10 are free; the move
    // is cut short so that the size stays 30 x 20.
    Drag(Client(81, 23), Client(81 - 100, 23 - 100));
    EXPECT_TRUE(SameRect(Rect(), RECT{0, 0, 30, 20}));
}

TEST_F(CropTool, AClickInsideCropsInOneCropStep)
{
    Drag(At(10, 10), At(40, 30));
    COLORREF marker = RGB(1, 2, 3);
    // The crop's origin is (10, 10), so this pixel has to turn up at (2, 1) afterwards.
    m_image->SetPixelRGB(12, 11, marker);
    const int steps = m_doc.GetUndoStepCount();
    Drag(At(25, 20), At(25, 20));
    EXPECT_EQ(m_doc.GetWidth(), 30);
    EXPECT_EQ(m_doc.GetHeight(), 20);
    EXPECT_EQ(m_doc.GetUndoName(), "Crop");
    EXPECT_EQ(m_doc.GetUndoStepCount(), steps + 1);
    COLORREF c = 0;
    m_doc.GetActiveLayer()->GetImage()->GetPixelRGB(2, 1, &c);
    EXPECT_EQ(c, marker);
    // The crop ended: nothing shown, the page reset and closed.
    EXPECT_EQ(m_tool->state, TOOL_INACTIVE);
    EXPECT_TRUE(Overlay().IsEmpty());
    EXPECT_FALSE(m_view.page.cropOpen);

    m_doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(m_doc.GetWidth(), 100);
    EXPECT_EQ(m_doc.GetHeight(), 80);
}

TEST_F(CropTool, ArrowKeysMoveOrWithCtrlResize)
{
    // A plain arrow moves by 1 pixel and Shift makes it 25; with Ctrl the bottom-right corner is
    // what moves. In the last case the bottom, 30 - 25 = 5, falls above the top at 10, so the top
    // is pulled to 5 as well.
    const struct {
        int key, state;
        RECT expected;
    } cases[] = {
        {VK_RIGHT, 0, {11, 10, 41, 30}},
        {VK_DOWN, TOOL_CURSOR_SHIFT, {10, 35, 40, 55}},
        {VK_LEFT, TOOL_CURSOR_SHIFT, {0, 10, 30, 30}}, // stops at the canvas edge
        {VK_RIGHT, TOOL_CURSOR_CONTROL, {10, 10, 41, 30}},
        {VK_UP, TOOL_CURSOR_CONTROL | TOOL_CURSOR_SHIFT, {10, 5, 40, 5}},
    };
    for (const auto& c : cases) {
        crop_tool_halt(nullptr);
        Drag(At(10, 10), At(40, 30));
        Key(c.key, c.state);
        EXPECT_TRUE(SameRect(Rect(), c.expected)) << c.key << " " << c.state;
    }
}

TEST_F(CropTool, ArrowMovesStopAtTheCanvasAlsoForALayerCrop)
{
    AddSmallActiveLayer();
    WriteProfileInt("crop", "layer only", 1);
    Drag(At(50, 30), At(60, 40));
    // Moves are bounded by the canvas: 50 + 25 = 75 is already past the layer's right edge at 70,
    // and the second step to 100 is cut back to 90 to keep the width of 10.
    Key(VK_RIGHT, TOOL_CURSOR_SHIFT);
    EXPECT_TRUE(SameRect(Rect(), RECT{75, 30, 85, 40}));
    Key(VK_RIGHT, TOOL_CURSOR_SHIFT);
    EXPECT_TRUE(SameRect(Rect(), RECT{90, 30, 100, 40}));
    // Resizing keeps the bottom-right corner on the layer, which pulls the rectangle back.
    Key(VK_DOWN, TOOL_CURSOR_CONTROL | TOOL_CURSOR_SHIFT);
    // The bottom, 40 + 25 = 65, is held to 50 and the right edge to 70; the left edge follows from
    // 90 to 70, so the width is 0.
    EXPECT_TRUE(SameRect(Rect(), RECT{70, 30, 70, 50}));
}

TEST_F(CropTool, TypedValuesMoveOrResizeEvenBeyondTheCanvas)
{
    Drag(At(10, 10), At(40, 30));
    // Typed values are not clamped: the origin moves the 30 x 20 rectangle whole, and the size
    // then keeps the origin, giving 90 + 5 and 75 + 200.
    crop_tool_set_origin(90, 75);
    EXPECT_TRUE(SameRect(Rect(), RECT{90, 75, 120, 95}));
    crop_tool_set_size(5, 200);
    EXPECT_TRUE(SameRect(Rect(), RECT{90, 75, 95, 275}));
}

TEST_F(CropTool, TheCropButtonRefusesAnEmptyOrNegativeSize)
{
    Drag(At(10, 10), At(40, 30));
    // A refused crop leaves the tool active, so the next size can be tried without drawing again,
    // and each refusal adds one prompt.
    for (const SIZE size : {SIZE{0, 10}, SIZE{10, 0}, SIZE{-5, 10}}) {
        crop_tool_set_size(size.cx, size.cy);
        crop_tool_apply(m_tool);
        EXPECT_EQ(m_doc.GetWidth(), 100);
        EXPECT_EQ(m_tool->state, TOOL_ACTIVE);
    }
    ASSERT_EQ(m_prompter->prompts.size(), 3u);
    EXPECT_EQ(m_prompter->prompts[0].text, "No zero width or height");

    crop_tool_set_size(20, 10);
    crop_tool_apply(m_tool);
    EXPECT_EQ(m_doc.GetWidth(), 20);
    EXPECT_EQ(m_doc.GetHeight(), 10);
    EXPECT_EQ(m_tool->state, TOOL_INACTIVE);
}

TEST_F(CropTool, ALayerCropCutsOnlyTheActiveLayer)
{
    AddSmallActiveLayer();
    WriteProfileInt("crop", "layer only", 1);
    Drag(At(55, 32), At(65, 40));
    crop_tool_apply(m_tool);
    EXPECT_EQ(m_doc.GetWidth(), 100);
    CDibImage* image = m_doc.GetActiveLayer()->GetImage();
    EXPECT_EQ(image->GetWidth(), 10);
    EXPECT_EQ(image->GetHeight(), 8);
    EXPECT_EQ(m_image->GetWidth(), 100);
}

TEST_F(CropTool, TheToolSystemsHaltTakesTheRectangleOffAndClosesThePage)
{
    Drag(At(10, 10), At(40, 30));
    const int updates = m_view.page.updates;
    // Halting with the view makes exactly one page update, which closes the crop, and clears the
    // global crop_page so that it no longer points at the page.
    tools_control(TOOL_ACTION_HALT, &m_view);
    EXPECT_TRUE(Overlay().IsEmpty());
    EXPECT_EQ(m_view.page.updates, updates + 1);
    EXPECT_FALSE(m_view.page.cropOpen);
    EXPECT_EQ(crop_page, nullptr);
    // The next press starts afresh.
    Drag(At(30, 30), At(35, 33));
    EXPECT_TRUE(SameRect(Rect(), RECT{30, 30, 35, 33}));
}

} // namespace
