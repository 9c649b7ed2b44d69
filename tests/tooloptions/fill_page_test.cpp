/*
 * Checks the fill tool's options page against the fill globals, the "fill" profile section and the
 * current pattern. The patterns have to be loaded before the bar is built and freed after it is
 * gone, which is why the fixture wraps the base set-up and tear-down in that order. One test looks
 * at the first-run values and the layout that results from hiding mode and opacity. The other
 * drives the controls and then resets the page, which treats the pattern and Contiguous
 * differently from the rest.
 */
#include "tooloptions/FillPage.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include "base/settings/profile.h"
#include "controls/ButtonCombo.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "tool_bar_fixture.h"
#include "tools/bucket_tool.h"
#include "tools/patterns.h"

namespace {

// The bar made with the built-in patterns loaded, as at start-up.
class FillPageTest : public ToolBarFixture {
protected:
    void SetUp() override
    {
        patterns_load_all();
        ToolBarFixture::SetUp();
        page = PageOf<FillDlg>(IDD_FILL_PAGE);
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        // The bar goes first, while the patterns its picker shows still exist. The fill settings
        // are globals that outlast the page, so they are loaded again at the end.
        ToolBarFixture::TearDown();
        patterns_free_all();
        bucket_fill_values_load();
    }
    QWidget* Item(int id) const { return GetDlgItem(page, id); }

    FillDlg* page = nullptr;
};

TEST_F(FillPageTest, FirstRunShowsTheDefaultsWithoutModeAndOpacity)
{
    EXPECT_EQ(g_nFillTolerance, 15);
    EXPECT_EQ(g_bFillAntialias, 1);
    EXPECT_EQ(g_bFillContiguous, 1);
    auto* type = qobject_cast<QComboBox*>(Item(IDC_FILL_TYPE));
    ASSERT_EQ(type->count(), 6);
    EXPECT_EQ(type->itemText(2), "Pattern");
    EXPECT_EQ(type->currentIndex(), 0);
    EXPECT_EQ(qobject_cast<wcSliderButton*>(Item(IDC_FILL_TOLERANCE))->GetPos(), 15);
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(Item(IDC_FILL_CONTIGUOUS))->isChecked());

    // isHidden reports an explicit hide even though the window was never shown, where isVisible
    // would be false for each control. A hidden widget keeps its position, so the label's x can
    // still be compared below.
    for (int id : {IDC_MODE_LABEL, IDC_MODE_COMBO, IDC_OPACITY_LABEL, IDC_OPACITY_EDIT})
        EXPECT_TRUE(Item(id)->isHidden()) << id;
    // "Tolerance:" takes the place of "Mode:"; the rest closes up behind it, in order.
    EXPECT_EQ(Item(IDC_FILL_TOLERANCE_LABEL)->x(), Item(IDC_MODE_LABEL)->x());
    EXPECT_GE(Item(IDC_FILL_TYPE)->x(), DialogUnitsToPixels(44, 0, 1, 1).x());
    EXPECT_LT(Item(IDC_FILL_TYPE)->geometry().right(), Item(IDC_FILL_TOLERANCE_LABEL)->x());
    CButtonCombo2* picker = page->PatternPicker();
    ASSERT_NE(picker, nullptr);
    // QRect::right() is x + width - 1, so adding 3 leaves two free pixels between the label and
    // the picker.
    EXPECT_EQ(picker->x(), Item(IDC_FILL_PATTERN_LABEL)->geometry().right() + 3);
    EXPECT_GT(Item(IDC_FILL_ANTIALIAS)->x(), picker->geometry().right());
    EXPECT_LT(Item(IDC_FILL_ANTIALIAS)->geometry().right(), page->width());
    EXPECT_EQ(picker->Choice().Value(), 6);
    // Grabbing renders the page and its children into a pixmap, so their painting code runs
    // without a window on screen.
    EXPECT_FALSE(page->grab().isNull());
}

TEST_F(FillPageTest, ChangesReachTheFillAndTheSettings)
{
    qobject_cast<wcSliderButton*>(Item(IDC_FILL_TOLERANCE))->SetPos(40);
    EXPECT_EQ(g_nFillTolerance, 40);
    EXPECT_EQ(GetProfileInt("fill", "fuzz", -1), 40);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(Item(IDC_FILL_CONTIGUOUS)), Qt::LeftButton);
    EXPECT_EQ(g_bFillContiguous, 0);
    EXPECT_EQ(GetProfileInt("fill", "contiguous", -1), 0);
    auto* type = qobject_cast<QComboBox*>(Item(IDC_FILL_TYPE));
    type->setCurrentIndex(5);
    // Changing the index in code does not emit activated, so the user's choice is imitated with an
    // explicit signal.
    emit type->activated(5);
    EXPECT_EQ(GetProfileInt("fill", "fill", -1), 5);

    SendMessage(page->PatternPicker(), WM_PICKER_PICK, 9, 9);
    EXPECT_EQ(current_pattern_index, 9);

    // Reset keeps the pattern and turns Contiguous off.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(Item(IDC_FILL_CONTIGUOUS)), Qt::LeftButton);
    // The click above turned Contiguous on again, so the 0 found after the reset comes from the
    // reset. It differs from the first-run value, which is 1.
    EXPECT_EQ(SendMessage(page, WM_TOOLPAGE_RESET, 0, 0), 1);
    EXPECT_EQ(g_nFillTolerance, 15);
    EXPECT_EQ(g_bFillContiguous, 0);
    EXPECT_EQ(GetProfileInt("fill", "contiguous", -1), 0);
    EXPECT_EQ(GetProfileInt("fill", "fill", -1), 0);
    EXPECT_EQ(GetProfileInt("fill", "fuzz", -1), 15);
    EXPECT_EQ(type->currentIndex(), 0);
    EXPECT_EQ(current_pattern_index, 9);
    EXPECT_EQ(page->PatternPicker()->Choice().Value(), 9);
    EXPECT_EQ(SendMessage(page, WM_PICKER_CHANGED, 0, 0), 1);
}

} // namespace
