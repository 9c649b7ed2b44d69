// The "&Curves..." command end to end: the curve editor on the active image, points added,
// dragged and removed in the graph, clicks in the image, preview, OK and Cancel.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include "adjust_dialog_fixture.h"
#include "base/state/frame_globals.h"
#include "dialogs/CurveDlgView.h"
#include "document/CommandLock.h"
#include "res/command_ids.h"
#include "tools/tool_view.h"
#include "view/ImageViewWidget.h"
#include "view/ViewToolId.h"

namespace {

// Graph pixels of level x at output y.
QPoint GraphPoint(int x, int y)
{
    return {x + 2, 255 - y + 2};
}

class CurvesDialog : public AdjustDialogTest {
protected:
    CurveDlgView* Open()
    {
        OpenRamp();
        return RunForDialog<CurveDlgView>(ID_ADJUST_CURVES);
    }
    CurvePoint Slot(CurveDlgView* view, int slot) const
    {
        const CurvesState* state = view->Dlg().State();
        return state->points[state->channel][slot];
    }
};

} // namespace

static bool operator==(CurvePoint a, CurvePoint b)
{
    return a.x == b.x && a.y == b.y;
}

TEST_F(CurvesDialog, OkUntouchedKeepsOneCurveStepAndEndsOnTheMarquee)
{
    EXPECT_FALSE(Enabled(ID_ADJUST_CURVES)); // no image yet
    CurveDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, &view->Dlg());
    ASSERT_NE(current_tool, nullptr);
    EXPECT_EQ(current_tool->type, TOOL_TYPE_CURVES);
    EXPECT_EQ(view->ChannelCombo()->count(), 4);

    const std::vector<BYTE> before = Pixels();
    const int steps = Doc()->GetUndoStepCount();
    view->OkButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps + 1);
    EXPECT_EQ(Doc()->GetUndoName(), "Curve");
    EXPECT_EQ(Pixels(), before);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(current_tool, nullptr);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_RECT_MARQUEE);
}

TEST_F(CurvesDialog, GraphAddsGrabsDragsAndRemovesPoints)
{
    CurveDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    QWidget* graph = view->Graph();
    const CurvesState* state = view->Dlg().State();

    // More than 8 from every point: slot (x + 8) / 16 takes a new one.
    SendMouse(graph, QEvent::MouseButtonPress, GraphPoint(64, 100));
    SendMouse(graph, QEvent::MouseButtonRelease, GraphPoint(64, 100));
    EXPECT_EQ(Slot(view, 4), (CurvePoint{64, 100}));
    EXPECT_EQ(state->curve[0][64], 100);
    SendMouse(graph, QEvent::MouseButtonPress, GraphPoint(128, 160));
    SendMouse(graph, QEvent::MouseButtonRelease, GraphPoint(128, 160));
    EXPECT_EQ(Slot(view, 8), (CurvePoint{128, 160}));

    // Within 8 of a point: that point is grabbed and follows at once.
    SendMouse(graph, QEvent::MouseButtonPress, GraphPoint(134, 170));
    EXPECT_EQ(Slot(view, 8), (CurvePoint{134, 170}));
    // Dragged left of its neighbour at 64 it goes, and stays gone at the release.
    SendMouse(graph, QEvent::MouseMove, GraphPoint(40, 170));
    EXPECT_EQ(Slot(view, 8).x, -1);
    EXPECT_EQ(view->Dlg().PositionText(), "x:40 y:170");
    SendMouse(graph, QEvent::MouseButtonRelease, GraphPoint(40, 170));
    for (int s = 0; s < kCurvesSlots; ++s)
        EXPECT_NE(Slot(view, s).x, 40) << "slot " << s;
    EXPECT_EQ(state->grab_point, -1);

    // The end point (0, 0) lifted to (0, 64) raises the dark end.
    SendMouse(graph, QEvent::MouseButtonPress, GraphPoint(0, 0));
    SendMouse(graph, QEvent::MouseMove, GraphPoint(0, 64));
    SendMouse(graph, QEvent::MouseButtonRelease, GraphPoint(0, 64));
    EXPECT_EQ(Slot(view, 0), (CurvePoint{0, 64}));
    EXPECT_EQ(state->curve[0][0], 64);
    EXPECT_GT(state->curve[0][16], 64);

    // Red keeps its own points; Reset restores only the current channel.
    view->ChannelCombo()->setCurrentIndex(1);
    EXPECT_EQ(Slot(view, 4).x, -1);
    SendMouse(graph, QEvent::MouseButtonPress, GraphPoint(200, 100));
    SendMouse(graph, QEvent::MouseButtonRelease, GraphPoint(200, 100));
    view->ResetButton()->click();
    EXPECT_EQ(Slot(view, 12).x, -1);
    EXPECT_EQ(state->curve[1][200], 200);
    view->ChannelCombo()->setCurrentIndex(0);
    EXPECT_EQ(Slot(view, 4), (CurvePoint{64, 100}));
    view->CancelButton()->click();
}

TEST_F(CurvesDialog, PreviewOnReleaseInsideAndCancelRestores)
{
    CurveDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    QWidget* graph = view->Graph();
    const std::vector<BYTE> before = Pixels();
    const int steps = Doc()->GetUndoStepCount();
    view->PreviewCheck()->setChecked(true);

    // Inverting the value curve; the release outside the graph previews nothing.
    SendMouse(graph, QEvent::MouseButtonPress, GraphPoint(0, 0));
    SendMouse(graph, QEvent::MouseMove, GraphPoint(0, 255));
    SendMouse(graph, QEvent::MouseButtonRelease, QPoint(-20, -20));
    EXPECT_EQ(Pixels(), before);
    SendMouse(graph, QEvent::MouseButtonPress, GraphPoint(255, 255));
    SendMouse(graph, QEvent::MouseMove, GraphPoint(255, 0));
    SendMouse(graph, QEvent::MouseButtonRelease, GraphPoint(255, 0));
    const std::vector<BYTE> previewed = Pixels();
    EXPECT_EQ(previewed[0], 255);
    EXPECT_EQ(previewed[3 * 15], 0);

    // The bar under the graph shows the inverted curve over the plain ramp.
    const QImage bar = view->XRange()->grab().toImage();
    EXPECT_EQ(qGray(bar.pixel(10, 2)), 245);
    EXPECT_EQ(qGray(bar.pixel(10, 12)), 10);

    view->CancelButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps);
    EXPECT_FALSE(IsCommandLocked());
}

TEST_F(CurvesDialog, ShiftClickInTheImagePinsAPointOnTheCurve)
{
    CurveDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    QWidget* canvas = View()->Canvas();
    ASSERT_NE(canvas, nullptr);
    int cx = 0, cy = 0;
    View()->GetToolView()->ImageToClient(8.5, 1.5, &cx, &cy, Doc()->GetActiveImage());
    SendMouse(canvas, QEvent::MouseButtonPress, QPoint(cx, cy), Qt::ShiftModifier);
    SendMouse(canvas, QEvent::MouseButtonRelease, QPoint(cx, cy), Qt::ShiftModifier);
    const int level = 8 * 255 / 15;
    const CurvesState* state = view->Dlg().State();
    EXPECT_EQ(state->picked_value[0], level);
    EXPECT_EQ(Slot(view, (level + 8) / 16), (CurvePoint{level, level}));
    view->CancelButton()->click();
}
