/*
 * Checks the blend tool's options page through its real controls and messages, reading the results
 * back from the profile, the program's globals and the picker's strip of gradient previews. The
 * fixture sets the colours and loads the gradients before the base class makes the bar, then finds
 * the page in it. One test follows values from the controls to the profile and through a reset;
 * the other compares preview cells before and after a colour change.
 */
#include "tooloptions/BlendPage.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/ButtonCombo.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "tool_bar_fixture.h"
#include "tools/gradients.h"

namespace {

// The bar made with the gradients loaded, as at start-up, red on blue as the colours.
class BlendPageTest : public ToolBarFixture {
protected:
    void SetUp() override
    {
        // The colours are program-wide, so the old ones are kept here and put back in TearDown for
        // the tests that follow.
        m_fg = g_foregroundColor;
        m_bg = g_backgroundColor;
        g_foregroundColor = RGB(255, 0, 0);
        g_backgroundColor = RGB(0, 0, 255);
        gradients_load_all();
        ToolBarFixture::SetUp();
        page = PageOf<CBlendDlg>(IDD_BLEND_PAGE);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->GradientPicker(), nullptr);
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the bar goes before the gradients it was made with are
        // freed.
        ToolBarFixture::TearDown();
        gradients_free_all();
        // A test may pick another gradient, and the index is global, so it goes back to the first
        // one.
        current_gradient_index = 0;
        g_foregroundColor = m_fg;
        g_backgroundColor = m_bg;
    }
    QWidget* Item(int id) const { return GetDlgItem(page, id); }
    // Which of the first six cells differ from `before`.
    std::vector<bool> ChangedCells(const QImage& before) const
    {
        // Cells are 48 pixels wide and 24 high, side by side from the left edge, so cell 2 covers
        // x from 96 to 143. One differing pixel is enough to mark a cell.
        const QImage after = PickerStripImage(page->GradientPicker()->GetStripBitmap());
        std::vector<bool> changed;
        for (int cell = 0; cell < 6; ++cell)
            changed.push_back(after.copy(cell * 48, 0, 48, 24) !=
                              before.copy(cell * 48, 0, 48, 24));
        return changed;
    }

    CBlendDlg* page = nullptr;
    COLORREF m_fg = 0, m_bg = 0;
};

TEST_F(BlendPageTest, DefaultsChangesAndAResetThatKeepsTheGradient)
{
    auto* shape = qobject_cast<QComboBox*>(Item(IDC_BLEND_SHAPE));
    ASSERT_EQ(shape->count(), 6);
    EXPECT_EQ(shape->itemText(5), "Starburst");
    EXPECT_EQ(shape->currentIndex(), 0);
    EXPECT_EQ(qobject_cast<wcSliderButton*>(Item(IDC_BLEND_OFFSET))->GetPos(), 0);
    for (int id : {IDC_MODE_LABEL, IDC_MODE_COMBO, IDC_OPACITY_LABEL, IDC_OPACITY_EDIT})
        EXPECT_TRUE(Item(id)->isHidden()) << id;
    EXPECT_EQ(Item(IDC_BLEND_OFFSET_LABEL)->x(), Item(IDC_MODE_LABEL)->x());
    EXPECT_EQ(page->GradientPicker()->width(), 60);

    shape->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it itself.
    emit shape->activated(2);
    EXPECT_EQ(GetProfileInt("blend", "gradient type", -1), 2);
    qobject_cast<wcSliderButton*>(Item(IDC_BLEND_OFFSET))->SetPos(30);
    EXPECT_EQ(GetProfileInt("blend", "offset", -1), 30);
    QTest::mouseClick(qobject_cast<QAbstractButton*>(Item(IDC_BLEND_REVERSE)), Qt::LeftButton);
    EXPECT_EQ(GetProfileInt("blend", "reverse", -1), 1);
    SendMessage(page->GradientPicker(), WM_PICKER_PICK, 20, 20);
    EXPECT_EQ(current_gradient_index, 20);
    EXPECT_EQ(GetProfileInt("gradient", "index", -1), 20);

    EXPECT_EQ(SendMessage(page, WM_TOOLPAGE_RESET, 0, 0), 1);
    EXPECT_EQ(GetProfileInt("blend", "gradient type", -1), 0);
    EXPECT_EQ(GetProfileInt("blend", "offset", -1), 0);
    EXPECT_EQ(GetProfileInt("blend", "reverse", -1), 0);
    EXPECT_EQ(shape->currentIndex(), 0);
    EXPECT_EQ(current_gradient_index, 20);
}

TEST_F(BlendPageTest, ColourChangesReRenderTheirPreviewsOnly)
{
    const QImage first = PickerStripImage(page->GradientPicker()->GetStripBitmap());
    // The colours are still the same here, so the message alone must leave the cells as they were.
    SendMessage(page, WM_FOREGROUND_CHANGED, 1, 0);
    EXPECT_EQ(ChangedCells(first), std::vector<bool>(6, false));

    g_foregroundColor = RGB(0, 255, 0);
    SendMessage(page, WM_FOREGROUND_CHANGED, 1, 0);
    EXPECT_EQ(ChangedCells(first), (std::vector<bool>{true, true, true, false, false, false}));

    // A new starting image, taken after the switch to green, so only the background change counts
    // below. Cell 2 then stays the same, as it follows the foreground alone.
    const QImage second = PickerStripImage(page->GradientPicker()->GetStripBitmap());
    g_backgroundColor = RGB(255, 255, 0);
    SendMessage(page, WM_FOREGROUND_CHANGED, 1, 0);
    EXPECT_EQ(ChangedCells(second), (std::vector<bool>{true, true, false, false, false, false}));
}

} // namespace
