// The spare adjustment dialogs on real windows: their controls drive the adjustment, OK keeps
// it as one step, Cancel restores, and both only hide the window.

#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include "adjust/adjust_fixtures.h"
#include "adjust/color_balance.h"
#include "app/qt_app_support.h"
#include "spare/AdjustSliderDlgView.h"
#include "spare/BrightDlg.h"
#include "spare/ColorBalanceDlg.h"
#include "spare/HueDlg.h"

namespace {

// Copies the pixels row by row, so that two snapshots taken at different times can be compared.
std::vector<Rgba> All(const AdjustDocument& d)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < d.image->GetHeight(); ++y)
        for (int x = 0; x < d.image->GetWidth(); ++x)
            pixels.push_back(d.At(x, y));
    return pixels;
}

std::vector<std::string> StepNames(const CImageDoc& doc)
{
    std::vector<std::string> names;
    for (const auto& step : doc.GetUndoArray())
        names.push_back(step->m_strName);
    return names;
}

enum class Kind { Bright, ColorBalance, Hue };

struct Case {
    const char* name;
    Kind kind;
    const char* step;
    int rows;
    int items; // combo items; 0 without a combo
    // Upper bound of the sliders; the edits reach down to its negative.
    int max;
};

// The row counts and limits bound what the tests may enter: 60 fits the smallest limit of 100, and
// row 1 exists even where there are only two rows.
const Case kCases[] = {
    {"brightness-contrast", Kind::Bright, "Brightness/Contrast", 2, 0, 127},
    {"colour balance", Kind::ColorBalance, "Color Balance", 3, 3, 100},
    {"hue-saturation", Kind::Hue, "Hue/Saturation", 3, 7, 180},
};

class AdjustDialogs : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // The application object must exist before any widget is built.
        TestQtApp();
        std::unique_ptr<CAdjustSliderDlg> dlg;
        switch (GetParam().kind) {
        case Kind::Bright:
            dlg = std::make_unique<CBrightDlg>(nullptr, &d.doc, nullptr);
            break;
        case Kind::ColorBalance:
            dlg = std::make_unique<CColorBalanceDlg>(nullptr, &d.doc, nullptr);
            break;
        case Kind::Hue:
            dlg = std::make_unique<CHueDlg>(nullptr, &d.doc, nullptr);
            break;
        }
        // The view takes over the dialog, which is why the tests reach it through view->Dialog().
        view = std::make_unique<AdjustSliderDlgView>(std::move(dlg));
        view->show();
        before = All(d);
    }

    // Declared before the view so that it is destroyed after it; the dialog was given a pointer to
    // this document.
    AdjustDocument d{6, 3, ramp_pixel, true};
    std::unique_ptr<AdjustSliderDlgView> view;
    std::vector<Rgba> before;
};

TEST_P(AdjustDialogs, ControlsFollowTheLayout)
{
    const Case& c = GetParam();
    EXPECT_EQ(view->Combo() ? view->Combo()->count() : 0, c.items);
    for (int row = 0; row < c.rows; ++row) {
        EXPECT_EQ(view->Slider(row)->maximum(), c.max);
        EXPECT_EQ(view->Edit(row)->minimum(), -c.max);
        EXPECT_EQ(view->Edit(row)->value(), 0);
    }
}

TEST_P(AdjustDialogs, AnEditPreviewsAndOkKeepsOneStep)
{
    view->Edit(0)->setValue(60);
    EXPECT_EQ(view->Slider(0)->value(), 60);
    const auto previewed = All(d);
    EXPECT_NE(previewed, before);
    // The adjustment may change the colours but must leave alpha alone.
    for (std::size_t i = 0; i < previewed.size(); ++i)
        ASSERT_EQ(previewed[i].a, before[i].a);

    view->OkButton()->click();
    // OK keeps the previewed pixels as they are and does not apply the adjustment a second time.
    EXPECT_EQ(All(d), previewed);
    EXPECT_EQ(StepNames(d.doc), std::vector<std::string>{GetParam().step});
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->Edit(0)->value(), 0); // the values start from 0 again
}

TEST_P(AdjustDialogs, AReleasedSliderPreviewsAndCancelRestores)
{
    view->Slider(1)->setValue(-45);
    // Setting the value from code does not make Qt emit this signal, so the test emits it as the
    // end of a drag would.
    emit view->Slider(1)->sliderReleased();
    EXPECT_EQ(view->Edit(1)->value(), -45);
    EXPECT_NE(All(d), before);

    view->CancelButton()->click();
    EXPECT_EQ(All(d), before);
    // Cancel restores the pixels without leaving an undo step behind.
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
    EXPECT_FALSE(view->isVisible());
}

TEST_P(AdjustDialogs, AComboChangeShowsTheValuesAsZero)
{
    // The brightness case has no combo.
    if (!view->Combo())
        GTEST_SKIP() << "no combo";
    view->Edit(0)->setValue(30);
    // Index 2 exists in both combos, which hold 3 and 7 items, and differs from the entry selected
    // at the start.
    view->Combo()->setCurrentIndex(2);
    EXPECT_EQ(view->Edit(0)->value(), 0);
    EXPECT_EQ(view->Slider(0)->value(), 0);
    EXPECT_EQ(view->Dialog().Value(0), 0);
}

INSTANTIATE_TEST_SUITE_P(Spare, AdjustDialogs, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    // Test names in GoogleTest may hold only letters, digits and underscores, so "colour balance"
    // becomes "colour_balance".
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(ColorBalanceDialog, StartsOnShadowsWithPreserveLuminosity)
{
    TestQtApp();
    AdjustDocument d{4, 2, ramp_pixel, false};
    AdjustSliderDlgView view(std::make_unique<CColorBalanceDlg>(nullptr, &d.doc, nullptr));
    // The cast holds because the view was built with this dialog type just above.
    auto& dlg = static_cast<CColorBalanceDlg&>(view.Dialog());
    EXPECT_EQ(view.Combo()->currentText(), "Shadows");
    EXPECT_EQ(dlg.State()->range, COLOR_BALANCE_SHADOWS);
    EXPECT_TRUE(view.Check()->isChecked());
    EXPECT_EQ(dlg.State()->preserve_luminosity, 1);
    // The box starts checked, so one click clears it and the state must follow.
    view.Check()->click();
    EXPECT_EQ(dlg.State()->preserve_luminosity, 0);
    view.CancelButton()->click();
}

} // namespace
