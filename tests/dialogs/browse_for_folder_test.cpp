// The program's folder chooser over a temporary home and fixed volumes.

#include "dialogs/BrowseForFolderDlg.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/qt_app_support.h"
#include "base/files/MountedVolumes.h"
#include "dialogs/BrowseForFolderDlgView.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"
#include "tests/temp_home.h"

namespace fs = std::filesystem;

namespace {

// Gives the chooser a small known tree: a home with a visible and a hidden folder and a file, and
// a second volume that lies inside that home. The volume's path is thus below "/" as well, so the
// chooser has to decide between two mount points.
class FolderChooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        home.MakeFolder("Pictures");
        home.MakeFolder(".hidden");
        home.Write("notes.txt");
        home.MakeFolder("vol/a/b");
        home.MakeFolder("vol/a/c");
        home.Write("vol/a/file");
        volume = home / "vol";
        // The lambda captures this, so TearDown must remove it before the fixture is destroyed, or
        // a later listing would use a dead object.
        SetVolumeLister([this] { return std::vector<std::string>{"/", volume}; });
        SetMessagePrompter(prompts);
    }
    void TearDown() override
    {
        SetVolumeLister({});
        SetMessagePrompter(nullptr);
    }
    // Returns only the direct children, in the order the tree holds them, so comparisons check the
    // sorting as well as the content.
    static std::vector<std::string> Names(const FolderItemData* item)
    {
        std::vector<std::string> names;
        for (const auto& child : item->children)
            names.push_back(child->name);
        return names;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& p : prompts->prompts)
            texts.push_back(p.text);
        return texts;
    }

    TempHome home;
    std::string volume;
    std::shared_ptr<RecordingPrompter> prompts = std::make_shared<RecordingPrompter>();
};

using NameList = std::vector<std::string>;

} // namespace

TEST_F(FolderChooser, AnEmptyStartSelectsTheVirtualComputer)
{
    // The arguments are the title, the OK text, the start folder, whether new folders may be made,
    // a pointer these tests leave null, and whether rows have check boxes.
    CBrowseForFolderDlg dlg(nullptr, nullptr, nullptr, 1, nullptr, 0);
    dlg.OnInitDialog();
    const FolderItemData* root = dlg.Root();
    EXPECT_EQ(root->name, "Desktop");
    EXPECT_EQ(root->path, home.path().string());
    // Computer stands ahead of the real folders. Hidden folders are listed, while notes.txt is
    // left out because only folders belong in the tree.
    EXPECT_EQ(Names(root), (NameList{"Computer", ".hidden", "Pictures", "vol"}));
    ASSERT_NE(dlg.Selected(), nullptr);
    EXPECT_EQ(dlg.Selected()->name, "Computer");
    EXPECT_TRUE(root->expanded);
    EXPECT_TRUE(dlg.Selected()->expanded);
    EXPECT_EQ(Names(dlg.Selected()), (NameList{"/", volume}));
    // Computer has no path of its own, so the edit shows a placeholder and there is nothing that
    // OK or New Folder could act on.
    EXPECT_EQ(dlg.EditText(), "Virtual folder");
    EXPECT_FALSE(dlg.OkEnabled());
    EXPECT_FALSE(dlg.NewFolderEnabled());
}

TEST_F(FolderChooser, APathSelectsItsFolderFromTheLongestMountPoint)
{
    // A path is followed as far as its folders exist: for "/a/missing/b" below the volume the walk
    // stops at "a". Backslashes and a trailing slash are accepted, while share paths and relative
    // paths select nothing.
    const struct {
        std::string initial;
        std::string selected; // empty: nothing selected
    } cases[] = {
        {volume + "/a/b", volume + "/a/b"},
        {volume + "/a/b/", volume + "/a/b"},
        {volume + "\\a\\c", volume + "/a/c"},
        {volume + "/a/B", volume + "/a"}, // names compare case-sensitively
        {volume + "/a/missing/b", volume + "/a"},
        {volume + "/a/file", volume + "/a"},
        {"/", "/"},
        {"//server/share", ""},
        {"relative/a", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        CBrowseForFolderDlg dlg(nullptr, nullptr, c.initial.c_str(), 0, nullptr, 0);
        dlg.OnInitDialog();
        if (c.selected.empty()) {
            EXPECT_EQ(dlg.Selected(), nullptr);
            continue;
        }
        ASSERT_NE(dlg.Selected(), nullptr);
        EXPECT_EQ(dlg.Selected()->path, c.selected);
        // The edit shows the folder that was reached, not the start path as given, so a missing or
        // misspelt tail disappears from it.
        EXPECT_EQ(dlg.EditText(), c.selected);
        EXPECT_TRUE(dlg.OkEnabled());
        const FolderItemData* top = dlg.Selected();
        // Climbs from the selected item to the one directly under Computer, which is the mount
        // point the walk started from. The test for a null parent ends the loop at the root.
        while (top->parent && top->parent->name != "Computer")
            top = top->parent;
        // For "/" itself the top item is "/", so the comparison with the volume applies only to
        // the other cases.
        if (c.selected != "/")
            EXPECT_EQ(top->path, volume) << "under the volume, not below \"/\"";
    }
}

TEST_F(FolderChooser, TypingFollowsThePathAndTurnsTheNewFolderButtonOnOnlyForNewPaths)
{
    CBrowseForFolderDlg dlg(nullptr, nullptr, nullptr, 1, nullptr, 0);
    dlg.OnInitDialog();
    // The button needs a full path that names nothing yet. An existing folder or file, the
    // relative "abc", the wildcard in "a*" and an empty text each turn it off.
    const struct {
        std::string typed;
        bool newFolder;
        std::string selected; // "-": no selection
    } cases[] = {
        {volume + "/a/new", true, volume + "/a"},
        {volume + "/a/b", false, volume + "/a/b"},
        {volume + "/a/file", false, volume + "/a"},
        {"abc", false, "-"},
        {volume + "/a*", false, volume},
        {"", false, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // One dialog goes through all the cases, so each starts with the selection of the one
        // before. For "abc" the old selection must be cleared, not kept.
        dlg.OnEditUpdate(c.typed);
        EXPECT_EQ(dlg.EditText(), c.typed) << "typing keeps the text";
        EXPECT_EQ(dlg.NewFolderEnabled(), c.newFolder);
        EXPECT_EQ(dlg.Selected() ? dlg.Selected()->path : "-", c.selected);
    }
}

TEST_F(FolderChooser, NewFolderAndOkShowTheirThreeMessages)
{
    CBrowseForFolderDlg dlg(nullptr, nullptr, volume.c_str(), 1, nullptr, 0);
    dlg.OnInitDialog();
    // The parent of this path is a file, so the folder cannot be created. The next path is the
    // file itself, which has a message of its own.
    dlg.OnEditUpdate(volume + "/a/file/sub");
    dlg.OnNewFolder();
    dlg.OnEditUpdate(volume + "/a/file");
    dlg.OnNewFolder();
    // With new folders allowed, OK on an existing file is refused with the same message as New
    // Folder, which is why that text appears twice below.
    EXPECT_FALSE(dlg.OnOK(volume + "/a/file"));
    EXPECT_EQ(Messages(), (NameList{"The folder '" + volume + "/a/file/sub' could not be created",
                                 "Error creating folder. The specified '" + volume +
                                     "/a/file' already exists as a file.",
                                 "Error creating folder. The specified '" + volume +
                                     "/a/file' already exists as a file."}));
    prompts->prompts.clear();

    // A made folder joins a filled item; the selection stays where it was.
    FolderItemData* a = dlg.SelectByPath(volume + "/a");
    // Selecting the item fills it with b and c. Only a filled item is refreshed after a folder is
    // made, so without this step "made" would not show up.
    dlg.OnSelChanged(a);
    dlg.OnEditUpdate(volume + "/a/made/deeper");
    EXPECT_TRUE(dlg.NewFolderEnabled());
    dlg.OnNewFolder();
    EXPECT_TRUE(fs::is_directory(volume + "/a/made/deeper"));
    // Both missing levels are created in one go, and the tree shows the new branch down to
    // "deeper" without being expanded by hand.
    EXPECT_EQ(Names(a), (NameList{"b", "c", "made"}));
    EXPECT_EQ(Names(a->children[2].get()), (NameList{"deeper"}));
    EXPECT_EQ(dlg.Selected(), a);
    // The typed path exists now, so there is nothing left to create.
    EXPECT_FALSE(dlg.NewFolderEnabled());
    EXPECT_TRUE(Messages().empty());

    // New folders may be chosen before they exist, but only as full paths.
    EXPECT_TRUE(dlg.OnOK(volume + "/not/yet"));
    EXPECT_EQ(dlg.m_strResult, volume + "/not/yet");
    EXPECT_FALSE(dlg.OnOK("not/yet"));
    // This dialog does not allow new folders, so OK demands an existing folder: a missing path and
    // a file are both refused with the same wording.
    CBrowseForFolderDlg existing(nullptr, nullptr, nullptr, 0, nullptr, 0);
    existing.OnInitDialog();
    EXPECT_FALSE(existing.OnOK(volume + "/not/yet"));
    EXPECT_FALSE(existing.OnOK(volume + "/a/file"));
    EXPECT_EQ(Messages(), (NameList{"This file or folder not/yet does not exist.",
                                 "This file or folder " + volume + "/not/yet does not exist.",
                                 "This file or folder " + volume + "/a/file does not exist."}));
    // Roots and share roots are accepted in either slash style without looking at the disk. The
    // message count further down is still three, which shows that none of them raised a complaint.
    for (const char* root : {"/", "\\", "//server", "//server/share", "\\\\server\\share"}) {
        EXPECT_TRUE(existing.OnOK(root)) << root << " is never checked";
        EXPECT_EQ(IsRootOrShareRoot(root), 1);
    }
    // One component past the share makes it an ordinary path again, which has to exist like any
    // other.
    EXPECT_EQ(IsRootOrShareRoot("//server/share/x"), 0);
    EXPECT_EQ(IsRootOrShareRoot("/tmp"), 0);
    EXPECT_EQ(Messages().size(), 3u);
}

TEST_F(FolderChooser, ARefreshLeavesAnUnfilledItemAlone)
{
    CBrowseForFolderDlg dlg(nullptr, nullptr, (volume + "/a/b").c_str(), 1, nullptr, 0);
    dlg.OnInitDialog();
    FolderItemData* b = dlg.Selected();
    ASSERT_EQ(dlg.CountChildren(b), 0);
    dlg.OnEditUpdate(volume + "/a/b/new");
    dlg.OnNewFolder();
    // The folder "new" is on disk, but b was never filled. Adding a single child here would make b
    // look complete while other subfolders could be missing.
    EXPECT_EQ(dlg.CountChildren(b), 0) << "not filled by the refresh";
    FolderItemData* c = b->parent->children[1].get(); // never expanded
    ASSERT_EQ(c->name, "c");
    // Created behind the dialog's back. Expanding c reads the disk at that moment, so "later"
    // appears without any refresh.
    fs::create_directories(volume + "/a/c/later");
    dlg.OnItemExpanding(c);
    EXPECT_EQ(Names(c), (NameList{"later"}));
}

TEST_F(FolderChooser, CheckedFoldersAreCollectedDepthFirst)
{
    std::list<std::string> checked;
    CBrowseForFolderDlg dlg(nullptr, nullptr, (volume + "/a").c_str(), 0, nullptr, 1);
    // The caller owns this list and the dialog fills it on OK, so it must outlive the dialog.
    dlg.m_pCheckedList = &checked;
    dlg.OnInitDialog();
    FolderItemData* a = dlg.Selected();
    dlg.OnKeyDownTree(); // a key on the tree toggles the selected item
    // c is checked before b on purpose: the result must follow the tree and not the order of the
    // clicks.
    dlg.ToggleCheck(a->children[1].get());
    dlg.ToggleCheck(a->children[0].get());
    dlg.ToggleCheck(dlg.Root()->children[2].get()); // Pictures, earlier in tree order
    FolderItemData* computer = dlg.Root()->children[0].get();
    dlg.ToggleCheck(computer); // virtual: nothing to collect
    ASSERT_TRUE(dlg.OnOK(volume + "/a"));
    // Computer is the first child of Desktop, so the volume's a, b and c come before Pictures, and
    // a parent comes before its children. The checked Computer adds nothing because it has no
    // path.
    EXPECT_EQ(checked, (std::list<std::string>{volume + "/a", volume + "/a/b", volume + "/a/c",
                                               home / "Pictures"}));
    // Clears the check on the items below a but not on a itself, so a caller that wants the whole
    // branch cleared must handle the top item separately.
    dlg.SetCheckRecursive(a, false);
    EXPECT_FALSE(a->children[0]->checked);
    EXPECT_TRUE(a->checked) << "the item itself keeps its check";
    EXPECT_EQ(CBrowseForFolderDlg::IsFolderWritable(volume), 1);
    EXPECT_EQ(CBrowseForFolderDlg::IsFolderWritable(volume + "/missing"), 0);
}

TEST_F(FolderChooser, TheFreeFunctionsGiveTheResultOrEmptyAfterCancel)
{
    // At 401 characters the path is longer than the classic 260-character MAX_PATH, so a fixed
    // buffer of that size anywhere on the way would cut it.
    const std::string longPath = "/" + std::string(400, 'x');
    // The script answers in place of a user whenever a folder dialog runs modally. One script
    // serves both outcomes and uses the start folder text to tell which is wanted.
    ModalScript<CBrowseForFolderDlg> script([&](CBrowseForFolderDlg& dlg) {
        EXPECT_EQ(dlg.m_strTitle, "Select Folder");
        if (dlg.m_strInitialFolder == "cancel") {
            dlg.OnCancel();
            return IDCANCEL;
        }
        dlg.m_strResult = longPath;
        return IDOK;
    });
    EXPECT_EQ(std::string(BrowseForFolder(nullptr, "Select Folder", "x", 1)), longPath)
        << "no path is cut";
    EXPECT_EQ(std::string(BrowseForFolder(nullptr, "Select Folder", "cancel", 1)), "");
    std::list<std::string> checked;
    EXPECT_EQ(std::string(BrowseForFolders(nullptr, "Select Folder", "cancel", &checked)), "");
}

TEST_F(FolderChooser, OffscreenTypingCreatingAndOk)
{
    TestQtApp();
    CBrowseForFolderDlg dlg("Select Folder", "Choose", nullptr, 1, nullptr, 0);
    BrowseForFolderDlgView view(dlg);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Select Folder");
    EXPECT_EQ(view.OkButton()->text(), "Choose");
    ASSERT_NE(view.Tree()->currentItem(), nullptr);
    EXPECT_EQ(view.Tree()->currentItem()->text(0), "Computer");
    EXPECT_EQ(view.PathEdit()->text(), "Virtual folder");
    EXPECT_FALSE(view.OkButton()->isEnabled());
    EXPECT_FALSE(view.grab().isNull());

    // Choosing a row shows its path.
    QTreeWidgetItem* computerRow = view.Tree()->currentItem();
    // The rows are the two listed volumes, "/" and then the test volume, so child(1) below is the
    // test volume.
    ASSERT_EQ(computerRow->childCount(), 2);
    view.Tree()->setCurrentItem(computerRow->child(1));
    EXPECT_EQ(view.PathEdit()->text().toStdString(), volume);
    EXPECT_TRUE(view.OkButton()->isEnabled());

    // Typing a new folder's path follows it in the tree and offers to make it.
    view.PathEdit()->setFocus();
    view.PathEdit()->clear();
    // Keys arrive one at a time, so the tree follows every partial path on the way and ends at
    // "a", the deepest folder that exists.
    QTest::keyClicks(view.PathEdit(), QString::fromStdString(volume + "/a/fresh"));
    // Choosing a row normally puts its path into the edit. While typing moves the selection that
    // must not happen, or the user's text would be overwritten after a key.
    EXPECT_EQ(view.PathEdit()->text().toStdString(), volume + "/a/fresh");
    ASSERT_NE(view.Tree()->currentItem(), nullptr);
    EXPECT_EQ(view.Tree()->currentItem()->text(0), "a");
    EXPECT_TRUE(view.NewFolderButton()->isEnabled());
    QTest::mouseClick(view.NewFolderButton(), Qt::LeftButton);
    EXPECT_TRUE(fs::is_directory(volume + "/a/fresh"));
    EXPECT_FALSE(view.NewFolderButton()->isEnabled());
    EXPECT_EQ(view.Tree()->currentItem()->childCount(), 3) << "b, c and the new folder";

    QTest::mouseClick(view.OkButton(), Qt::LeftButton);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    // The result is the path in the edit, although the tree's current row is still "a".
    EXPECT_EQ(dlg.m_strResult, volume + "/a/fresh");
}

TEST_F(FolderChooser, OffscreenCheckBoxesAndCancel)
{
    TestQtApp();
    std::list<std::string> checked;
    CBrowseForFolderDlg dlg(nullptr, nullptr, (volume + "/a").c_str(), 0, nullptr, 1);
    dlg.m_pCheckedList = &checked;
    BrowseForFolderDlgView view(dlg);
    view.show();
    EXPECT_EQ(view.windowTitle(), "Browse Folder");
    // The fourth argument is 0 here, so the button is hidden altogether and not just disabled.
    EXPECT_FALSE(view.NewFolderButton()->isVisible());
    QTreeWidgetItem* a = view.Tree()->currentItem();
    ASSERT_NE(a, nullptr);
    a->child(1)->setCheckState(0, Qt::Checked); // a click on the check box
    view.Tree()->setFocus();
    // Both Qt's item view and the dialog's own key handler can toggle a row on Space. The row must
    // change only once, since a second toggle would leave it unchecked.
    QTest::keyClick(view.Tree(), Qt::Key_Space);
    EXPECT_EQ(a->checkState(0), Qt::Checked);
    view.reject();
    EXPECT_EQ(dlg.m_strResult, "");
    // Checks are collected only on OK, so cancelling leaves the caller's list as it was.
    EXPECT_TRUE(checked.empty());
    EXPECT_TRUE(dlg.OnOK(volume + "/a"));
    // The boxes ticked in the view have reached the dialog's items: a through the key and c
    // through the click, listed with the parent first.
    EXPECT_EQ(checked, (std::list<std::string>{volume + "/a", volume + "/a/c"}));
}
