/*
 * Sends mouse and pen events to a view's canvas and checks what arrives in the layer, the undo
 * list and on the screen. Events pass from the canvas through the view's tool site to the current
 * tool, which paints dabs into the image being edited. The fixture swaps the tool's paint function
 * for plain black dabs, so most cases test event handling and not brush colours; the last one uses
 * the real paintbrush. The current tool, the brush and the settings are global, so setting up and
 * taking down follow a fixed order.
 */
#include "view/ImageViewToolSite.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>

#include "base/settings/app_settings.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "pixel/brush_mask.h"
#include "res/cursor_ids.h"
#include "tests/app/qt_app_support.h"
#include "tests/tools/solid_dab.h"
#include "tests/view/test_pens.h"
#include "tests/view/view_test_document.h"
#include "tools/brush_record.h"
#include "tools/brush_table.h"
#include "tools/paint_core.h"
#include "tools/paint_core_events.h"
#include "tools/paintbrush.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

namespace {

constexpr int kPaintBrushType = 12;

// A black dab through the hard brush for each dab of the stroke.
void paint_black(PaintCore* core, CDibImage* image, int phase)
{
    // The paint core calls this function for other phases of a stroke too; only the dab phase has
    // something to put down.
    if (phase != PAINT_PHASE_DAB)
        return;
    paint_solid_dab(core, image, SolidDab{});
}

// A white 60 x 20 canvas in a 200 x 150 view at 100 %, and a paint brush with a 5-pixel
// square brush at 25 % spacing as the view's tool.
class ToolSiteTest : public testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        m_saved = g_appSettings;
        g_appSettings.fitOnOpen = 0;
        brush_masks_init();

        m_layer = AddCanvasLayer(m_doc, NewWhiteImage(60, 20));

        m_view = NewTestView<CImageObjectView>(m_doc);

        // All 25 mask bytes are 255, a full square. At 25 % spacing the dabs are 5 * 0.25 = 1.25
        // pixels apart, so they overlap and a stroke has no gaps.
        TempBuffer* mask = mask_buffer_new(5, 5);
        std::fill(mask->data, mask->data + 25, BYTE(255));
        m_brush = std::make_unique<CGBrush>(mask, 25);
        SetCurrentBrush(m_brush.get());
        m_tool = paint_core_new(kPaintBrushType);
        // Must happen before the first press, since it is this callback that puts the paint down.
        static_cast<PaintCore*>(m_tool->private_data)->paint = paint_black;
        current_tool = m_tool;
        // The view goes by this id as well as by current_tool when it handles input, so both are
        // set.
        SetViewToolId(VIEW_TOOL_BRUSH);
    }
    // The view closes first and may take the current tool with it, so tools_destroy_current has to
    // cope with there being none. The global brush pointer is cleared before m_brush frees the
    // brush it refers to.
    void TearDown() override
    {
        m_view.reset();
        tools_destroy_current();
        SetViewToolId(VIEW_TOOL_NONE);
        paintbrush_options_free();
        SetCurrentBrush(nullptr);
        brush_masks_exit();
        g_appSettings = m_saved;
    }

    // The client point showing canvas point (x, y).
    QPointF Client(int x, int y) const
    {
        // Asks the view for the position, so the tests can use canvas coordinates without knowing
        // where the image is centred.
        int cx, cy;
        m_view->GetToolView()->ImageToClient(x, y, &cx, &cy, nullptr);
        return QPointF(cx, cy);
    }
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButtons held)
    {
        const QPointF at = Client(x, y);
        // Qt reports no button for a move, only the buttons held. For a release, held is the state
        // afterwards, so callers pass NoButton.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, m_view->Canvas()->mapToGlobal(at), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(m_view->Canvas(), &event);
    }
    void Pen(QEvent::Type type, int x, int y, double pressure,
             const QPointingDevice* pen = TestStylus())
    {
        const QPointF at = Client(x, y);
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent event(type, pen, at,
                           m_view->Canvas()->mapToGlobal(at), pressure, 0, 0, 0, 0, 0,
                           Qt::NoModifier, button, held);
        QApplication::sendEvent(m_view->Canvas(), &event);
    }
    COLORREF Pixel(int x, int y) const
    {
        // RGB() leaves the top byte zero, so this start value matches no colour and a read that
        // stores nothing cannot pass for black or white.
        COLORREF value = 0xFFFFFFFF;
        m_layer->GetImage()->GetPixelRGB(x, y, &value);
        return value;
    }

    AppSettings m_saved;
    CImageDoc m_doc;
    CSprite* m_layer = nullptr;
    std::unique_ptr<CImageObjectView> m_view;
    std::unique_ptr<CGBrush> m_brush;
    ToolRecord* m_tool = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST_F(ToolSiteTest, MouseDragPaintsAlongTheStrokeAsOneUndoStep)
{
    ASSERT_EQ(m_view->GetZoomFactor(), 1.0f);
    Mouse(QEvent::MouseButtonPress, 10, 10, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 30, 10, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 50, 10, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 50, 10, Qt::NoButton);

    // The points between the events must be black as well, because the tool fills the line from
    // one event to the next with dabs. The white points lie beyond the brush's reach at the ends
    // of the stroke and below it.
    for (int x : {10, 20, 30, 40, 50})
        EXPECT_EQ(Pixel(x, 10), kBlack) << "x " << x;
    EXPECT_EQ(Pixel(30, 16), kWhite);
    EXPECT_EQ(Pixel(5, 10), kWhite);
    EXPECT_EQ(Pixel(56, 10), kWhite);
    EXPECT_EQ(m_tool->state, TOOL_INACTIVE);
    // The stroke reaches the screen.
    QApplication::processEvents();
    const QImage shot = m_view->Canvas()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(Client(30, 10).toPoint()), QColor(0, 0, 0));
    EXPECT_EQ(shot.pixelColor(Client(30, 16).toPoint()), QColor(255, 255, 255));

    // Press, two moves and release make one undo entry, and undoing it clears the whole line.
    ASSERT_EQ(m_doc.GetUndoArray().size(), 1u);
    EXPECT_EQ(m_doc.GetUndoName(), "Paint Brush");
    m_doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(Pixel(10, 10), kWhite);
    EXPECT_EQ(Pixel(30, 10), kWhite);
}

TEST_F(ToolSiteTest, MotionWithoutPressOrToolPaintsNothing)
{
    // The button counts as held, but no press came before, so there is no stroke to continue.
    Mouse(QEvent::MouseMove, 30, 10, Qt::LeftButton);
    tools_destroy_current();
    Mouse(QEvent::MouseButtonPress, 10, 10, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 30, 10, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 30, 10, Qt::NoButton);
    EXPECT_EQ(Pixel(10, 10), kWhite);
    EXPECT_EQ(Pixel(30, 10), kWhite);
    EXPECT_TRUE(m_doc.GetUndoArray().empty());
}

TEST_F(ToolSiteTest, PenWithoutPressureLeavesNoDabs)
{
    Pen(QEvent::TabletPress, 10, 10, 1.0);
    Pen(QEvent::TabletMove, 50, 10, 0.0);
    EXPECT_EQ(Pixel(30, 10), kWhite);
    EXPECT_EQ(Pixel(50, 10), kWhite);
    EXPECT_EQ(Pixel(10, 10), kBlack); // the press paints

    // The stroke goes on from the last painted point at 10, not from the pressureless one at 50.
    // That is why 20 turns black and 45 stays white.
    Pen(QEvent::TabletMove, 30, 10, 0.8);
    Pen(QEvent::TabletRelease, 30, 10, 0.8);
    EXPECT_EQ(Pixel(20, 10), kBlack);
    EXPECT_EQ(Pixel(30, 10), kBlack);
    EXPECT_EQ(Pixel(45, 10), kWhite);
    EXPECT_EQ(m_doc.GetUndoArray().size(), 1u);
}

TEST_F(ToolSiteTest, HoverShowsWhereTheToolCanPaint)
{
    // A move with no button held only updates the cursor. Canvas x 70 is past the layer's width of
    // 60.
    Mouse(QEvent::MouseMove, 30, 10, Qt::NoButton);
    EXPECT_EQ(m_view->GetToolCursorId(), IDC_PAINT_BRUSH);
    EXPECT_EQ(m_view->Canvas()->cursor().shape(), Qt::BitmapCursor);
    Mouse(QEvent::MouseMove, 70, 10, Qt::NoButton); // off the layer
    EXPECT_EQ(m_view->Canvas()->cursor().shape(), Qt::ForbiddenCursor);
}

TEST_F(ToolSiteTest, ASecondPressEndsTheOpenStrokeFirst)
{
    // No release comes between the two presses. The first stroke is closed as an undo step of its
    // own, which gives two steps, and the one release must then free the mouse capture and the
    // button state.
    Mouse(QEvent::MouseButtonPress, 10, 10, Qt::LeftButton);
    Mouse(QEvent::MouseButtonPress, 40, 10, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 40, 10, Qt::NoButton);
    EXPECT_EQ(m_doc.GetUndoArray().size(), 2u);
    EXPECT_EQ(m_tool->state, TOOL_INACTIVE);
    EXPECT_FALSE(static_cast<ImageViewToolSite*>(m_view->GetToolView())->IsMouseCaptured());
    EXPECT_FALSE(m_view->IsCoreToolButtonDown());
}

TEST_F(ToolSiteTest, ClosingTheViewHaltsItsStroke)
{
    Mouse(QEvent::MouseButtonPress, 10, 10, Qt::LeftButton);
    ASSERT_EQ(m_tool->view, m_view->GetToolView());
    // No release is sent, so the tool is still in a stroke and bound to this view. After this line
    // m_tool must not be used, and only current_tool is checked.
    m_view.reset();
    // The tool goes with the view it works on.
    EXPECT_EQ(current_tool, nullptr);
}

// Walks through the order of precedence: edited channel, then the layer's mask while it is being
// edited, then the layer's own image. The tool view and the document must name the same image at
// each step, or a tool would paint on one while undo and display follow the other.
TEST_F(ToolSiteTest, ToolsWorkOnTheImageTheDocumentEdits)
{
    ToolView* view = m_view->GetToolView();
    int kind = -1;
    EXPECT_EQ(view->GetActiveImage(), m_layer->GetImage());
    EXPECT_EQ(m_doc.GetActiveImage(&kind), m_layer->GetImage());
    EXPECT_EQ(kind, ACTIVE_IMAGE_LAYER);

    m_layer->SetLayerMask(CChannel::NewLayerMask(&m_doc, 60, 20, "mask", 50, nullptr, nullptr));
    m_layer->SetMaskEdited(TRUE);
    EXPECT_EQ(view->GetActiveImage(), m_layer->GetLayerMask()->GetImage());
    EXPECT_EQ(m_doc.GetActiveImage(&kind), m_layer->GetLayerMask()->GetImage());
    EXPECT_EQ(kind, ACTIVE_IMAGE_LAYER_MASK);

    // An edited alpha channel goes before the layer's edited mask.
    std::unique_ptr<CChannel> channel(CChannel::NewChannel(60, 20, "alpha", 50, nullptr, &m_doc));
    m_doc.SetEditedChannelMember(channel.get());
    EXPECT_EQ(view->GetActiveImage(), channel->GetImage());
    EXPECT_EQ(m_doc.GetActiveImage(&kind), channel->GetImage());
    EXPECT_EQ(kind, ACTIVE_IMAGE_CHANNEL);
    // Cleared before the unique_ptr deletes the channel, so the document is not left pointing at
    // it.
    m_doc.SetEditedChannelMember(nullptr);

    m_layer->SetMaskEdited(FALSE);
    EXPECT_TRUE(view->PrepareActiveLayerForTool());
}

TEST_F(ToolSiteTest, ATextLayerTakesTheStrokeOnAnImageCopy)
{
    auto* text = new CDibImage;
    text->CreateDIB(60, 20, 24);
    text->FillRGB(255, 255, 255);
    text->SetDocument(&m_doc);
    // The layer gets a separate white image for its text, which the test reads later to show that
    // no paint reached it.
    m_layer->SetTextImage(text);
    m_layer->SetKind(LAYER_KIND_TEXT);

    Mouse(QEvent::MouseButtonPress, 10, 10, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 30, 10, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 30, 10, Qt::NoButton);

    // The text layer is hidden and untouched; its image copy above it took the paint.
    CSprite* copy = m_doc.GetActiveLayer();
    ASSERT_NE(copy, m_layer);
    EXPECT_EQ(copy->GetName(), "Image from layer Copy");
    EXPECT_TRUE(copy->IsImageLayer());
    EXPECT_FALSE(m_layer->IsVisible());
    COLORREF value = 0;
    text->GetPixelRGB(20, 10, &value);
    EXPECT_EQ(value, kWhite);
    copy->GetImage()->GetPixelRGB(20, 10, &value);
    EXPECT_EQ(value, RGB(0, 0, 0));

    // Two steps: the preparation's group, then the stroke.
    EXPECT_EQ(m_doc.GetUndoStepCount(), 2);
    // The first undo removes only the paint, so the copy still exists and can be read. The second
    // removes the copy from the document, and it is not touched after that.
    m_doc.UndoLast(FALSE, TRUE, nullptr);
    copy->GetImage()->GetPixelRGB(20, 10, &value);
    EXPECT_EQ(value, kWhite);
    m_doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(m_doc.GetActiveLayer(), m_layer);
    EXPECT_TRUE(m_layer->IsVisible());
    EXPECT_EQ(m_doc.GetLayerList().GetCount(), 1);
}

} // namespace

TEST_F(ToolSiteTest, ThePaintbrushPaintsTheForegroundColourAndUndoesInOneStep)
{
    const COLORREF savedForeground = g_foregroundColor;
    g_foregroundColor = RGB(0, 0, 255);
    // This puts the registry's paintbrush in place of the fixture's tool, so the test goes by
    // current_tool from here on and not by m_tool.
    ASSERT_NE(tools_select(TOOL_TYPE_PAINTBRUSH), nullptr);
    Mouse(QEvent::MouseButtonPress, 10, 10, Qt::LeftButton);
    Mouse(QEvent::MouseMove, 40, 10, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, 40, 10, Qt::NoButton);
    EXPECT_EQ(current_tool->image, m_layer->GetImage()); // bound at the press
    for (int x : {10, 25, 40})
        EXPECT_EQ(Pixel(x, 10), RGB(0, 0, 255)) << x;
    EXPECT_EQ(Pixel(10, 17), kWhite);
    QApplication::processEvents();
    const QImage shot = m_view->Canvas()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(Client(25, 10).toPoint()), QColor(0, 0, 255));

    ASSERT_EQ(m_doc.GetUndoArray().size(), 1u);
    EXPECT_EQ(m_doc.GetUndoName(), "Paint Brush");
    m_doc.UndoLast(FALSE, TRUE, nullptr);
    for (int x : {10, 25, 40})
        EXPECT_EQ(Pixel(x, 10), kWhite) << x;
    // The foreground colour is not part of the settings that TearDown restores.
    g_foregroundColor = savedForeground;
}
