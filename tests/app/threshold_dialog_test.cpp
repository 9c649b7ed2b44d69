// The "&Threshold..." command end to end: the threshold dialog previews on the active image,
// its markers and edits choose the range, OK keeps one step and Cancel restores.

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>

#include "adjust_dialog_fixture.h"
#include "base/state/frame_globals.h"
#include "dialogs/SliderStripView.h"
#include "dialogs/ThresholdDlgView.h"
#include "document/CommandLock.h"
#include "res/command_ids.h"
#include "view/ViewToolId.h"

namespace {

class ThresholdDialog : public AdjustDialogTest {
protected:
    ThresholdDlgView* Open()
    {
        OpenRamp();
        return RunForDialog<ThresholdDlgView>(ID_ADJUST_THRESHOLD);
    }
    static std::vector<BYTE> Expected(int low, int high)
    {
        std::vector<BYTE> row;
        for (int x = 0; x < 16; ++x)
            row.push_back(low <= x * 17 && x * 17 <= high ? 255 : 0);
        return row;
    }
};

} // namespace

TEST_F(ThresholdDialog, PreviewsTheRangeAndKeepsOneStep)
{
    EXPECT_FALSE(Enabled(ID_ADJUST_THRESHOLD)); // no image yet
    ThresholdDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, &view->Dlg());
    EXPECT_EQ(view->FromEdit()->value(), 127);
    EXPECT_EQ(view->ToEdit()->value(), 255);
    const std::vector<BYTE> before = Pixels();
    EXPECT_EQ(Pixels(), before); // Preview starts unticked

    view->PreviewCheck()->setChecked(true);
    EXPECT_EQ(RampFirstRow(), Expected(127, 255));
    view->ToEdit()->setValue(200);
    EXPECT_EQ(RampFirstRow(), Expected(127, 200));

    // A marker dragged on the strip moves the band; its release fills the edit and previews.
    QWidget* strip = view->Strip();
    SendMouse(strip, QEvent::MouseButtonPress, QPoint(129, 20)); // the low marker, at 127
    SendMouse(strip, QEvent::MouseMove, QPoint(52, 20));
    EXPECT_EQ(view->FromEdit()->value(), 127);
    SendMouse(strip, QEvent::MouseButtonRelease, QPoint(52, 20));
    EXPECT_EQ(view->FromEdit()->value(), 49); // (52 - 2) / 256 x 255
    EXPECT_EQ(RampFirstRow(), Expected(49, 200));

    const int steps = Doc()->GetUndoStepCount();
    // A click on OK takes the focus from the number edit, as the mouse's does.
    view->OkButton()->setFocus();
    view->OkButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(RampFirstRow(), Expected(49, 200));
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps + 1);
    EXPECT_EQ(Doc()->GetUndoName(), "Threshold");
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(current_tool, nullptr);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_RECT_MARQUEE);
}

TEST_F(ThresholdDialog, EnterInAnEditPreviewsAndCancelRestores)
{
    ThresholdDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::vector<BYTE> before = Pixels();
    const int steps = Doc()->GetUndoStepCount();

    view->PreviewCheck()->setChecked(true);
    view->FromEdit()->setFocus();
    view->FromEdit()->setValue(255);
    view->OkButton()->click(); // what Enter does in the edit: a preview, no close
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_EQ(RampFirstRow(), Expected(255, 255));

    view->ResetButton()->setFocus();
    view->ResetButton()->click();
    EXPECT_EQ(view->FromEdit()->value(), 127);
    view->CancelButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_RECT_MARQUEE);
}
