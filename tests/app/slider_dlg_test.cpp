// The backlighting slider dialog offscreen on a real image view: the value by edit and by
// the percentage bar's split, the gamma it previews, OK and Cancel.

#include <cmath>

#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QLabel>

#include "adjust/levels.h"
#include "adjust_dialog_fixture.h"
#include "controls/PercentageCtrl.h"
#include "dialogs/SliderDlgView.h"

namespace {

class SliderDialog : public AdjustDialogTest {
protected:
    void TearDown() override
    {
        levels_end_without_dialog();
        AdjustDialogTest::TearDown();
    }
};

} // namespace

TEST_F(SliderDialog, GammaFollowsTheValueInBothModes)
{
    CSliderDlg dlg(nullptr, nullptr);
    const struct {
        int mode;
        UINT value;
        double gamma;
    } rows[] = {{0, 0, 1.0}, {0, 40, std::log10(8.0)}, {0, 100, std::log10(5.0)},
                {1, 0, 1.0}, {1, 100, std::log10(110.0)}};
    for (const auto& row : rows) {
        dlg.m_nMode = row.mode;
        dlg.m_nValue = row.value;
        EXPECT_DOUBLE_EQ(dlg.Gamma(), row.gamma) << row.mode << " " << row.value;
    }
}

TEST_F(SliderDialog, SplitAtFortyPreviewsAndOkKeepsOneLevelStep)
{
    OpenRamp();
    CSliderDlg dlg(View()->GetToolView(), Doc());
    SliderDlgView view(dlg, nullptr);
    dlg.OnInitDialog(view);
    view.show();
    EXPECT_EQ(view.ValueEdit()->value(), 0);
    EXPECT_EQ(view.Label()->text(), "Slide to adjust backlighting darker.");
    const std::vector<BYTE> before = Pixels();

    // The bar is 200 pixels long with the split at its start: drag it to 40 %.
    CPercentageCtrl& bar = view.Bar();
    SendMouse(&bar, QEvent::MouseButtonPress, QPoint(1, 8));
    SendMouse(&bar, QEvent::MouseMove, QPoint(80, 8));
    SendMouse(&bar, QEvent::MouseButtonRelease, QPoint(80, 8));
    EXPECT_EQ(view.ValueEdit()->value(), 40);
    EXPECT_NEAR(dlg.Gamma(), 0.903, 0.001);
    // Red, green and blue become 255 (v / 255)^(1 / 0.903): darker in the middle.
    const int expected = static_cast<int>(std::lround(255 * std::pow(136 / 255.0, 1 / dlg.Gamma())));
    EXPECT_NEAR(RampFirstRow()[8], expected, 1);

    const int steps = Doc()->GetUndoStepCount();
    view.OkButton()->click();
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps + 1);
    EXPECT_EQ(Doc()->GetUndoName(), "Level");
    EXPECT_NE(Pixels(), before);
}

TEST_F(SliderDialog, TypedValueMovesTheBarAndCancelRestores)
{
    OpenRamp();
    CSliderDlg dlg(View()->GetToolView(), Doc());
    SliderDlgView view(dlg, nullptr);
    dlg.OnInitDialog(view);
    const std::vector<BYTE> before = Pixels();
    const int steps = Doc()->GetUndoStepCount();
    view.ValueEdit()->setValue(0);
    EXPECT_EQ(Pixels(), before); // 0 gives gamma 1
    view.ValueEdit()->setValue(70);
    EXPECT_EQ(view.Bar().GetSegmentValue(0), 70u);
    EXPECT_EQ(view.Bar().GetSegmentValue(1), 30u);
    EXPECT_NE(Pixels(), before);
    view.CancelButton()->click();
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps);
}
