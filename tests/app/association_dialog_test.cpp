/*
 * Checks which file extensions a set of check boxes would associate or remove, first in the
 * dialog's logic and then through its Qt view. Each dialog is built on a fake association test
 * that answers from a fixed set, and its boxes start from those answers. The view shows the
 * logic's state and writes the user's choice back on accept, after which the extension lists
 * follow the new state.
 */
#include "app/files/AssociationDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <set>

#include "app/files/AssocDlgView.h"
#include "qt_app_support.h"

namespace {

// An association test that answers 1 for the listed extensions.
CAssociationDlg::AssociationTest AssociatedOnly(std::set<std::string> extensions)
{
    // Captured by value, so the set lives on in the returned function after this call ends.
    return [extensions](const std::string& ext) { return extensions.count(ext) ? 1 : 0; };
}

bool Checked(const CAssociationDlg& dlg, UINT id)
{
    // Pass only real box ids: BoxIndex gives -1 for others, which the cast would turn into a huge
    // index.
    return dlg.m_checked[static_cast<std::size_t>(CAssociationDlg::BoxIndex(id))] != FALSE;
}

} // namespace

TEST(AssociationDlg, BoxesStartFromTheirTestedExtensions)
{
    CAssociationDlg dlg(AssociatedOnly({".bmp", ".jpg", ".jpeg", ".tif", ".zjw"}));
    EXPECT_TRUE(Checked(dlg, IDC_ASSOC_BMP));   // tests .bmp alone
    EXPECT_FALSE(Checked(dlg, IDC_ASSOC_JPEG)); // .jpe is missing
    EXPECT_FALSE(Checked(dlg, IDC_ASSOC_TIFF)); // .tiff is missing
    EXPECT_TRUE(Checked(dlg, IDC_ASSOC_ZJW));
    EXPECT_FALSE(Checked(dlg, IDC_ASSOC_RAW));
    EXPECT_EQ(dlg.m_rawList.substr(0, 10), "*.3fr;*.ar");
    // Box indexes don't follow the command order: ZJW is 0 here, yet .zjw comes after .png in the
    // text below.
    EXPECT_EQ(CAssociationDlg::BoxIndex(IDC_ASSOC_ZJW), 0);
    EXPECT_EQ(CAssociationDlg::BoxIndex(IDC_ASSOC_RAW), 10);
    EXPECT_EQ(CAssociationDlg::BoxIndex(1), -1);
}

TEST(AssociationDlg, OkAppliesFullListsInCommandOrder)
{
    CAssociationDlg dlg(AssociatedOnly({".bmp", ".png", ".zjw"}));
    // .rle and .dib come along with .bmp, though the fake test denies them.
    EXPECT_EQ(dlg.AssociateText(), ".bmp|.rle|.dib|.png|.zjw|");
    EXPECT_EQ(dlg.RemoveText().substr(0, 62),
              ".gif|.jpg|.jpeg|.jpe|.tif|.tiff|.tga|.pcx|.pcd|.psd|.3fr|.arw|");
    EXPECT_EQ(dlg.RemoveText().substr(dlg.RemoveText().size() - 10), ".srf|.x3f|");

    CAssociationDlg none(AssociatedOnly({}));
    EXPECT_EQ(none.AssociateText(), "");
    // Both lists are worked out from m_checked at call time, so filling it empties the remove
    // list.
    none.m_checked.fill(TRUE);
    EXPECT_EQ(none.RemoveText(), "");
    EXPECT_EQ(none.AssociateText().substr(0, 20), ".bmp|.rle|.dib|.gif|");
}

TEST(AssocDlgView, ShowsAndReturnsTheChoice)
{
    // Qt needs its application object before any widget is built.
    TestQtApp();
    CAssociationDlg dlg(AssociatedOnly({".png", ".gif"}));
    AssocDlgView view(dlg);
    EXPECT_EQ(view.windowTitle(), "Association");
    ASSERT_NE(view.CheckBox(IDC_ASSOC_PNG), nullptr);
    EXPECT_TRUE(view.CheckBox(IDC_ASSOC_PNG)->isChecked());
    EXPECT_FALSE(view.CheckBox(IDC_ASSOC_ZJW)->isChecked());
    EXPECT_EQ(view.CheckBox(IDC_ASSOC_ZJW)->text(), "ZJW - Velmora  (Default)");
    EXPECT_EQ(view.CheckBox(1), nullptr);
    EXPECT_TRUE(view.RawListEdit()->isReadOnly());
    EXPECT_TRUE(view.RawListEdit()->toPlainText().contains("*.x3f"));

    view.CheckBox(IDC_ASSOC_ZJW)->setChecked(true);
    view.CheckBox(IDC_ASSOC_GIF)->setChecked(false);
    EXPECT_FALSE(Checked(dlg, IDC_ASSOC_ZJW)); // the logic learns the choice only on OK
    view.accept();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_TRUE(Checked(dlg, IDC_ASSOC_ZJW));
    EXPECT_FALSE(Checked(dlg, IDC_ASSOC_GIF));
    EXPECT_EQ(dlg.AssociateText(), ".png|.zjw|");
}
