// The "&Create By Color..." command end to end: the Create Transparency dialog takes its colour
// from a pick in the image, the corner or the foreground colour, changes the whole layer or
// the region around the point, previews as one undoable group, and OK keeps while Cancel takes
// back.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "adjust_dialog_fixture.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "dialogs/ColorAlphaDlgView.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/OptimizeDlg.h"
#include "document/Sprite.h"
#include "res/command_ids.h"

namespace {

class CreateTransparencyDialog : public AdjustDialogTest {
protected:
    ColorAlphaDlgView* Open()
    {
        OpenRamp();
        return RunForDialog<ColorAlphaDlgView>(ID_SELECT_CREATE_BY_COLOR);
    }
    CDibImage* Layer() const { return Doc()->GetActiveLayer()->GetImage(); }
    // A click on image pixel (x, y) in the view, which picks for the dialog.
    void ClickImage(int x, int y)
    {
        View()->Canvas()->grab(); // the pick samples what the view has drawn
        const POINT at = View()->ImageToClientPoint(POINT{x, y});
        SendMouse(View()->Canvas(), QEvent::MouseButtonPress, QPoint(at.x, at.y));
        SendMouse(View()->Canvas(), QEvent::MouseButtonRelease, QPoint(at.x, at.y));
    }
    // Makes the ramp's last pixel of the first row black like its first column.
    void BlackenLastPixel()
    {
        BYTE* p = Layer()->GetPixelPtr(15, 0);
        p[0] = p[1] = p[2] = 0;
        Layer()->InvalidateRect(15, 0, 1, 1);
    }
    // The alpha of the ramp's first row at x (255 without a plane).
    int AlphaAt(int x) const { return Layer()->GetAlpha(x, 0); }
};

} // namespace

TEST_F(CreateTransparencyDialog, PickedColourIsMadeTransparentOnceByOk)
{
    EXPECT_FALSE(Enabled(ID_SELECT_CREATE_BY_COLOR)); // no image yet
    ColorAlphaDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_FALSE(view->ContiguousCheck()->isEnabled());
    const int steps = Doc()->GetUndoStepCount();
    // Preview is off: the pick only chooses the colour.
    SendMessage(&view->Dlg(), WM_COLOR_PICKED, RGB(0, 0, 0));
    EXPECT_FALSE(Layer()->HasAlpha());
    // A click on OK takes the focus from the number edit, as the mouse's does.
    view->OkButton()->setFocus();
    view->OkButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(AlphaAt(0), 0);
    EXPECT_EQ(AlphaAt(1), 255);
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps + 1);
    EXPECT_EQ(Doc()->GetUndoName(), "Create Transparency By Color");
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(Doc()->GetOptimizeDlg()->m_crTransparent, RGB(0, 0, 0));
}

TEST_F(CreateTransparencyDialog, PreviewsReplaceEachOtherAndCancelRestores)
{
    g_foregroundColor = RGB(255, 255, 255);
    ColorAlphaDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    const int steps = Doc()->GetUndoStepCount();
    view->PreviewCheck()->setChecked(true);
    view->Dlg().OnColorSource(COLOR_ALPHA_FOREGROUND);
    EXPECT_EQ(AlphaAt(15), 0);
    EXPECT_EQ(AlphaAt(0), 255);
    view->Dlg().OnColorSource(COLOR_ALPHA_CORNER);
    EXPECT_EQ(view->Dlg().m_crColor, RGB(0, 0, 0));
    EXPECT_EQ(AlphaAt(15), 255); // the white preview was taken back
    EXPECT_EQ(AlphaAt(0), 0);
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps + 1);

    // Taking the colour out leaves the tolerance off until a preview runs.
    view->AdjustColorsRadio()->click();
    EXPECT_FALSE(view->ToleranceEdit()->isEnabled());
    view->Dlg().OnColorSource(COLOR_ALPHA_FOREGROUND);
    EXPECT_TRUE(view->ToleranceEdit()->isEnabled());

    view->CancelButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(Layer()->HasAlpha());
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps);
    EXPECT_FALSE(IsCommandLocked());
}

TEST_F(CreateTransparencyDialog, CornerWithContiguousChangesOnlyTheRegionAndLeavesNoSelection)
{
    ColorAlphaDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    BlackenLastPixel();
    const int steps = Doc()->GetUndoStepCount();
    view->SourceList()->setCurrentIndex(COLOR_ALPHA_CORNER);
    emit view->SourceList()->activated(COLOR_ALPHA_CORNER);
    EXPECT_TRUE(view->ContiguousCheck()->isEnabled());
    view->ContiguousCheck()->click(); // Preview is off: nothing runs yet
    EXPECT_FALSE(Layer()->HasAlpha());
    view->OkButton()->setFocus();
    view->OkButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(AlphaAt(0), 0);
    EXPECT_EQ(Layer()->GetAlpha(0, 3), 0);
    EXPECT_EQ(AlphaAt(15), 255); // black too, but apart from the corner's region
    EXPECT_FALSE(Doc()->HasSelection());
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps + 1);
    EXPECT_EQ(GetProfileInt("create transparency", "contiguous", -1), 1);

    // Undo brings the pixels and the selection back as they were.
    Doc()->GetSelection()->CombineRect(CHANNEL_OP_ADD, 0, 0, 2, 2);
    Doc()->GetSelection()->InvalidateBounds();
    ReactivateMainWindow();
    ASSERT_TRUE(Run(ID_SELECT_CREATE_BY_COLOR));
    view = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<ColorAlphaDlgView*>(widget); found && found->isVisible())
            view = found;
    ASSERT_NE(view, nullptr);
    view->PreviewCheck()->setChecked(true);
    view->Dlg().OnColorSource(COLOR_ALPHA_CORNER);
    view->ContiguousCheck()->click();
    EXPECT_FALSE(Doc()->HasSelection());
    view->OkButton()->setFocus();
    view->OkButton()->click();
    QApplication::processEvents();
    Doc()->OnEditUndo();
    EXPECT_TRUE(Doc()->HasSelection());
    EXPECT_EQ(Doc()->GetSelection()->GetValueAt(1, 1), 255);
}

TEST_F(CreateTransparencyDialog, APickInTheViewGivesColourAndPoint)
{
    ColorAlphaDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    BlackenLastPixel();
    // Picked before the preview clears the black: the pick takes what the view shows.
    ClickImage(15, 0);
    EXPECT_EQ(view->Dlg().m_crColor, RGB(0, 0, 0));
    EXPECT_EQ(view->Dlg().m_ptPicked.x, 15);
    EXPECT_EQ(view->Dlg().m_ptPicked.y, 0);
    EXPECT_EQ(view->SourceList()->currentIndex(), COLOR_ALPHA_PICKED);
    view->PreviewCheck()->setChecked(true);
    EXPECT_EQ(AlphaAt(0), 0); // the whole layer's black
    EXPECT_EQ(AlphaAt(15), 0);
    view->ContiguousCheck()->click();
    EXPECT_EQ(AlphaAt(0), 255); // only the picked point's region now
    EXPECT_EQ(AlphaAt(15), 0);

    // A colour from the chooser waits for the next preview.
    const std::vector<BYTE> alpha(Layer()->GetAlphaPlane(),
                                  Layer()->GetAlphaPlane() + Layer()->GetAlphaSize());
    view->Dlg().OnColorChosen(RGB(255, 255, 255));
    EXPECT_EQ(std::vector<BYTE>(Layer()->GetAlphaPlane(),
                                Layer()->GetAlphaPlane() + Layer()->GetAlphaSize()),
              alpha);
    view->CancelButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(Layer()->HasAlpha());
}

TEST_F(CreateTransparencyDialog, APreviewNeverTakesBackALaterStep)
{
    ColorAlphaDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    view->PreviewCheck()->setChecked(true);
    view->Dlg().OnColorSource(COLOR_ALPHA_CORNER); // the black column goes
    EXPECT_EQ(AlphaAt(0), 0);
    Doc()->GetSelection()->SelectAll(TRUE); // a step of the user's after the preview
    g_foregroundColor = RGB(255, 255, 255);
    view->Dlg().OnColorSource(COLOR_ALPHA_FOREGROUND);
    EXPECT_EQ(AlphaAt(0), 0); // the earlier preview stays under the user's step
    EXPECT_EQ(AlphaAt(15), 0);
    EXPECT_TRUE(Doc()->HasSelection());

    view->CancelButton()->click(); // takes back its newest preview only
    QApplication::processEvents();
    EXPECT_EQ(AlphaAt(15), 255);
    EXPECT_EQ(AlphaAt(0), 0);
    EXPECT_TRUE(Doc()->HasSelection());
}
