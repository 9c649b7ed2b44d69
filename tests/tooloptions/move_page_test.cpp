/*
 * Checks that the move page's boxes are written to the "move" profile section as they are clicked,
 * and that one of them decides which commands the align buttons stand for. With "align to
 * selection" off a button yields its own id, and with it on the linked counterpart. A reset must
 * bring back both the boxes and the stored values.
 */
#include "tooloptions/MovePage.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "res/command_ids.h"
#include "tool_bar_fixture.h"

namespace {

using MovePageTest = ToolBarFixture;

TEST_F(MovePageTest, ChecksAreStoredAndPickTheAlignCommands)
{
    auto* page = PageOf<MoveDlg>(IDD_MOVE_PAGE);
    ASSERT_NE(page, nullptr);
    auto* autoselect = qobject_cast<QCheckBox*>(GetDlgItem(page, IDC_MOVE_AUTOSELECT));
    auto* moveSelection = qobject_cast<QCheckBox*>(GetDlgItem(page, IDC_MOVE_SELECTION));
    auto* toSelection = qobject_cast<QCheckBox*>(GetDlgItem(page, IDC_MOVE_ALIGN_TO_SELECTION));
    // Stops here if an id is missing or is no check box, before the pointers are used.
    ASSERT_TRUE(autoselect && moveSelection && toSelection);
    EXPECT_TRUE(autoselect->isChecked());
    EXPECT_FALSE(moveSelection->isChecked());

    // The two arrays run in parallel: entry i of the second is what button i of the first must
    // give once the box is checked, so keep them in the same order.
    const UINT buttons[] = {ID_LAYER_ALIGN_LEFT, ID_LAYER_ALIGN_TOP, ID_LAYER_ALIGN_RIGHT,
                            ID_LAYER_ALIGN_BOTTOM};
    const UINT toSelectionCommands[] = {ID_LINKED_ALIGN_LEFT, ID_LINKED_ALIGN_TOP,
                                        ID_LINKED_ALIGN_RIGHT, ID_LINKED_ALIGN_BOTTOM};
    for (UINT id : buttons)
        EXPECT_EQ(page->AlignCommand(static_cast<int>(id)), id);
    QTest::mouseClick(toSelection, Qt::LeftButton);
    EXPECT_EQ(GetProfileInt("move", "align", 0), 1);
    page->OnAlignButton(static_cast<int>(ID_LAYER_ALIGN_LEFT)); // no image view: nothing
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page->AlignCommand(static_cast<int>(buttons[i])), toSelectionCommands[i]);

    // With this click both boxes are off their defaults, so the reset has something to undo in
    // each.
    QTest::mouseClick(autoselect, Qt::LeftButton);
    EXPECT_EQ(GetProfileInt("move", "autoselect", 1), 0);
    SendMessage(page, WM_TOOLPAGE_RESET, 0, 0);
    EXPECT_TRUE(autoselect->isChecked());
    EXPECT_FALSE(toSelection->isChecked());
    // The fallback is the opposite of the expected value in both reads, so a key the reset failed
    // to write would fail the check.
    EXPECT_EQ(GetProfileInt("move", "autoselect", 0), 1);
    EXPECT_EQ(GetProfileInt("move", "align", 1), 0);
}

} // namespace
