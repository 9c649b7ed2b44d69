// "By Color Range..." end to end: the Select By Color Range dialog selects the pixels near a
// stored, picked, foreground or chosen colour over the whole image or around a clicked point,
// each preview replacing the last one, and Cancel brings back the opening selection.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include "adjust_dialog_fixture.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/FooButton.h"
#include "controls/MySliderControl.h"
#include "dialogs/ByColorDlgView.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "res/command_ids.h"
#include "res/trackbar_codes.h"
#include "view/ViewToolId.h"

namespace {

class SelectByColorDialog : public AdjustDialogTest {
protected:
    // A 16 x 4 grey ramp (x * 17) whose pixel (15, 0) is black too, apart from the black
    // first column.
    void OpenImage()
    {
        OpenRamp();
        BYTE* corner = Doc()->GetActiveImage()->GetPixelPtr(15, 0);
        corner[0] = corner[1] = corner[2] = 0;
        Doc()->GetActiveImage()->InvalidateRect(15, 0, 1, 1);
    }
    ByColorDlgView* OpenDialog() { return RunForDialog<ByColorDlgView>(ID_SELECT_BY_COLOR_RANGE); }
    ByColorDlgView* Open()
    {
        OpenImage();
        return OpenDialog();
    }
    int Mask(int x, int y) const { return Doc()->GetSelection()->GetValueAt(x, y); }
    // The selection along the first row, as 0 / 1 for each pixel.
    std::string FirstRow() const
    {
        std::string row;
        for (int x = 0; x < 16; ++x)
            row += Mask(x, 0) ? '1' : '0';
        return row;
    }
    // A click on image pixel (x, y) in the view, which picks for the dialog.
    void ClickImage(int x, int y)
    {
        View()->Canvas()->grab(); // the pick samples what the view has drawn
        const POINT at = View()->ImageToClientPoint(POINT{x, y});
        SendMouse(View()->Canvas(), QEvent::MouseButtonPress, QPoint(at.x, at.y));
        SendMouse(View()->Canvas(), QEvent::MouseButtonRelease, QPoint(at.x, at.y));
    }
};

} // namespace

TEST_F(SelectByColorDialog, OkWithoutPreviewSelectsTheStoredColourOnce)
{
    EXPECT_FALSE(Enabled(ID_SELECT_BY_COLOR_RANGE)); // no image yet
    WriteProfileInt("by color", "color", RGB(34, 34, 34));
    WriteProfileInt("by color", "fuzziness", 20);
    ByColorDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_FALSE(view->ContiguousCheck()->isEnabled());
    EXPECT_EQ(view->ToleranceEdit()->value(), 20);
    EXPECT_EQ(view->ToleranceSlider()->value(), 20);
    const int steps = Doc()->GetUndoStepCount();
    EXPECT_EQ(FirstRow(), "0000000000000000"); // Preview is off

    // A click on OK takes the focus from the number edit, as the mouse's does.
    view->OkButton()->setFocus();
    view->OkButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(FirstRow(), "0111000000000000"); // 34 and the neighbours within 20
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps + 1);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(GetProfileInt("by color", "mode", -1), 0);
    EXPECT_EQ(GetProfileInt("by color", "preview", -1), 0);
}

TEST_F(SelectByColorDialog, APickOffersTheContiguousRegionAndForegroundTakesItAway)
{
    OpenImage();
    const int tool = GetViewToolId();
    ByColorDlgView* view = OpenDialog();
    ASSERT_NE(view, nullptr);
    view->PreviewCheck()->setChecked(true);
    ClickImage(15, 0);
    EXPECT_EQ(view->Dlg().m_crColor, RGB(0, 0, 0));
    EXPECT_EQ(view->Dlg().m_ptPicked.x, 15);
    EXPECT_EQ(view->Dlg().m_ptPicked.y, 0);
    EXPECT_EQ(view->SourceList()->currentIndex(), 0);
    EXPECT_TRUE(view->ContiguousCheck()->isEnabled());
    EXPECT_EQ(FirstRow(), "1000000000000001"); // every black pixel

    view->ContiguousCheck()->setChecked(true); // taken at the next preview
    EXPECT_EQ(FirstRow(), "1000000000000001");
    emit view->ToleranceSlider()->scrolled(TB_ENDTRACK, 10);
    EXPECT_EQ(view->ToleranceEdit()->value(), 10);
    EXPECT_EQ(FirstRow(), "0000000000000001"); // only around the picked point
    EXPECT_EQ(Mask(0, 1), 0);

    // Foreground: over the whole image again, although the box stays ticked.
    g_foregroundColor = RGB(0, 0, 0);
    view->SourceList()->setCurrentIndex(1);
    emit view->SourceList()->activated(1);
    EXPECT_FALSE(view->ContiguousCheck()->isEnabled());
    EXPECT_TRUE(view->ContiguousCheck()->isChecked());
    EXPECT_EQ(FirstRow(), "1000000000000001");

    view->CancelButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(FirstRow(), "0000000000000000");
    EXPECT_EQ(GetViewToolId(), tool); // the picking ended with the dialog
}

TEST_F(SelectByColorDialog, EveryModeStartsFromTheOpeningSelectionAndCancelRestoresIt)
{
    OpenImage();
    CChannel* selection = Doc()->GetSelection();
    selection->CombineRect(CHANNEL_OP_ADD, 4, 0, 4, 4);
    selection->InvalidateBounds();
    ByColorDlgView* view = OpenDialog();
    ASSERT_NE(view, nullptr);
    const int steps = Doc()->GetUndoStepCount();
    const std::string opening = FirstRow();
    ASSERT_EQ(opening, "0000111100000000");

    view->PreviewCheck()->setChecked(true); // the stored black, new selection
    EXPECT_EQ(FirstRow(), "1000000000000001");
    struct Case {
        int mode;
        const char* row;
    };
    const Case cases[] = {
        {1, "1000111100000001"}, // add
        {2, "0000111100000000"}, // subtract
        {3, "0000000000000000"}, // intersect
        {1, "1000111100000001"}, // add again: the intersection did not stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        view->ModeButton(c.mode)->click();
        EXPECT_EQ(FirstRow(), c.row);
    }
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps + 1);

    view->CancelButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(FirstRow(), opening);
    EXPECT_FALSE(IsCommandLocked());
}

TEST_F(SelectByColorDialog, EnterInTheToleranceEditPreviewsAndStays)
{
    ByColorDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    view->FeatherEdit()->setValue(30); // typed: the slider follows, no preview
    EXPECT_EQ(view->FeatherSlider()->value(), 30);
    view->FeatherEdit()->setValue(0);
    view->PreviewCheck()->setChecked(true);
    EXPECT_EQ(FirstRow(), "1000000000000001");
    view->ToleranceEdit()->setValue(40);
    EXPECT_EQ(view->ToleranceSlider()->value(), 40);
    EXPECT_EQ(FirstRow(), "1000000000000001");
    view->ToleranceEdit()->setFocus();
    view->OkButton()->click();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(FirstRow(), "1110000000000001");
    view->CancelButton()->click();
    QApplication::processEvents();
}
