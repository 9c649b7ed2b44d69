// The "&Posterize..." command end to end: the posterize dialog's edit and slider, preview,
// OK and Cancel, and the tool's end.

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include "adjust_dialog_fixture.h"
#include "base/state/frame_globals.h"
#include "controls/MySliderControl.h"
#include "dialogs/PosterizeDlgView.h"
#include "document/CommandLock.h"
#include "res/command_ids.h"
#include "res/trackbar_codes.h"
#include "view/ViewToolId.h"

namespace {

class PosterizeDialog : public AdjustDialogTest {
protected:
    PosterizeDlgView* Open()
    {
        OpenRamp();
        return RunForDialog<PosterizeDlgView>(ID_ADJUST_POSTERIZE);
    }
};

} // namespace

TEST_F(PosterizeDialog, OkAtOnceUsesThreeLevelsAndEndsOnTheMarquee)
{
    EXPECT_FALSE(Enabled(ID_ADJUST_POSTERIZE)); // no image yet
    PosterizeDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, &view->Dlg());
    EXPECT_EQ(view->LevelsEdit()->value(), 3);
    EXPECT_EQ(view->Slider()->value(), 3);
    const int steps = Doc()->GetUndoStepCount();
    // A click on OK takes the focus from the number edit, as the mouse's does.
    view->OkButton()->setFocus();
    view->OkButton()->click();
    QApplication::processEvents();
    // 0..63 to 0, 64..191 to 128, 192..255 to 255.
    const std::vector<BYTE> expected = {0,   0,   0,   0,   128, 128, 128, 128,
                                        128, 128, 128, 128, 255, 255, 255, 255};
    EXPECT_EQ(RampFirstRow(), expected);
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps + 1);
    EXPECT_EQ(Doc()->GetUndoName(), "Posterize");
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(current_tool, nullptr);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_RECT_MARQUEE);
}

TEST_F(PosterizeDialog, TypingMovesTheSliderAndTheSliderPreviews)
{
    PosterizeDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::vector<BYTE> before = Pixels();
    const int steps = Doc()->GetUndoStepCount();
    view->PreviewCheck()->setChecked(true);
    const std::vector<BYTE> three = Pixels();
    EXPECT_NE(three, before);

    view->LevelsEdit()->setValue(2); // typed: the slider follows, no preview
    EXPECT_EQ(view->Slider()->value(), 2);
    EXPECT_EQ(Pixels(), three);
    view->LevelsEdit()->setFocus();
    view->OkButton()->click(); // Enter in the edit previews and stays
    EXPECT_TRUE(view->isVisible());
    const std::vector<BYTE> two = {0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255};
    EXPECT_EQ(RampFirstRow(), two);

    // A dragged thumb follows in the edit; its release previews.
    emit view->Slider()->scrolled(TB_THUMBTRACK, 256);
    EXPECT_EQ(view->LevelsEdit()->value(), 256);
    EXPECT_EQ(RampFirstRow(), two);
    emit view->Slider()->scrolled(TB_THUMBPOSITION, 256);
    EXPECT_EQ(Pixels(), before);

    view->CancelButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps);
}

TEST_F(PosterizeDialog, AnotherToolEndsTheDialogAsCancel)
{
    PosterizeDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::vector<BYTE> before = Pixels();
    view->PreviewCheck()->setChecked(true);
    EXPECT_NE(Pixels(), before);
    tools_select(TOOL_TYPE_MOVE);
    QApplication::processEvents();
    EXPECT_EQ(Pixels(), before);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(g_posterizeTool, nullptr);
    EXPECT_EQ(g_openEffectDialog, nullptr);
}
