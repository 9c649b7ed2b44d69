// The folder chooser over the toolkit's folder dialog: root, preselection, judging the
// selection, and the result.

#include "dialogs/DirDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "app/qt_app_support.h"
#include "dialogs/DirDialogView.h"
#include "dialogs/ShellIcons.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"
#include "tests/temp_home.h"

namespace {

// Takes only folders whose name starts with "ok", and says why not.
class PickyDirDialog : public CDirDialog {
public:
    // The returned BOOL decides whether accept() may close the dialog, and `status` becomes the
    // text of the status line. It is set on both paths, so an accepted folder clears the message
    // left by a refused one.
    BOOL SelChanged(const char* path, std::string& status) override
    {
        // The part after the last slash: "/tmp/no way" gives "no way". Without a slash, rfind
        // returns npos and npos + 1 wraps to 0, so the whole string is the name.
        const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test: "okay" passes, "no way" does not.
        const bool ok = name.rfind("ok", 0) == 0;
        status = ok ? "" : "Not this one: " + name;
        return ok;
    }
};

} // namespace

TEST(CDirDialog, ATrailingSeparatorStillPreselectsTheFolder)
{
    TestQtApp();
    TempFolder tmp;
    tmp.MakeFolder("root/pick me");
    for (const char* end : {"/", "\\", " /", "/  "}) {
        SCOPED_TRACE(end);
        CDirDialog dlg;
        dlg.m_strInitRoot = tmp / "root";
        dlg.m_strSelDir = (tmp / "root/pick me") + end;
        // The " /" entry is only a marker: the path is built again as the folder, a slash and one
        // blank, so the blank never becomes part of the folder's name.
        if (std::string(end) == " /")
            dlg.m_strSelDir = (tmp / "root/pick me") + "/ ";
        EXPECT_EQ(dlg.PreselectedFolder(), tmp / "root/pick me");
        DirDialogView view(dlg, dlg.RootFolder());
        EXPECT_EQ(view.CurrentFolder().toStdString(), tmp / "root/pick me");
        EXPECT_EQ(view.labelText(QFileDialog::LookIn), "Open");
        view.accept();
        EXPECT_EQ(view.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.m_strPath, tmp / "root/pick me");
        EXPECT_EQ(SystemSmallIcon(dlg.m_iImageIndex).isNull(), false);
    }
}

TEST(CDirDialog, ABadRootGivesFalseWithoutAWindow)
{
    TestQtApp();
    int shown = 0;
    // The script stands in for the user and counts the dialogs that really come up, which tells a
    // refused root apart from a cancelled dialog.
    ModalScript<CDirDialog> script([&shown](CDirDialog&) {
        ++shown;
        return IDOK;
    });
    CDirDialog dlg;
    dlg.m_strInitRoot = "/velmora/no/such/folder";
    EXPECT_FALSE(dlg.DoBrowse(nullptr));
    TempFolder tmp;
    // This path exists but is a file, so existence alone is not enough for a root.
    dlg.m_strInitRoot = tmp.Write("a file");
    EXPECT_FALSE(dlg.DoBrowse(nullptr));
    EXPECT_EQ(shown, 0);
    // The same object is used again, so a refused root must not spoil a later call.
    dlg.m_strInitRoot = tmp.path().string();
    EXPECT_TRUE(dlg.DoBrowse(nullptr));
    EXPECT_EQ(shown, 1);
}

TEST(CDirDialog, ADerivedDialogJudgesEachSelectionWithAStatusLine)
{
    TestQtApp();
    TempFolder tmp;
    tmp.MakeFolder("no way");
    tmp.MakeFolder("okay");
    PickyDirDialog dlg;
    dlg.m_strInitRoot = tmp.path().string();
    dlg.m_strSelDir = tmp / "no way";
    // The status line and both texts are set before the view is built, because the view is checked
    // for them straight after its construction.
    dlg.m_bStatus = TRUE;
    dlg.m_strWindowTitle = "Pick";
    dlg.m_strTitle = "Where to?";
    DirDialogView view(dlg, dlg.RootFolder());
    EXPECT_EQ(view.windowTitle(), "Pick");
    EXPECT_EQ(view.labelText(QFileDialog::LookIn), "Where to?");
    ASSERT_NE(view.StatusLine(), nullptr);
    view.accept();
    EXPECT_NE(view.result(), QDialog::Accepted);
    EXPECT_EQ(view.StatusLine()->text(), "Not this one: no way");
    // A refused accept leaves the result path empty, and the same view stays usable for the second
    // choice below.
    EXPECT_EQ(dlg.m_strPath, "");
    view.selectFile(QString::fromStdString(tmp / "okay"));
    view.accept();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_strPath, tmp / "okay");
}

TEST(ShellIcons, EachIconIsListedOnceAndMissingFilesGetThePlainOne)
{
    TestQtApp();
    TempFolder tmp;
    tmp.MakeFolder("one");
    tmp.MakeFolder("two");
    const int folder = GetSmallIconIndex(tmp / "one");
    EXPECT_FALSE(SystemSmallIcon(folder).isNull());
    EXPECT_FALSE(SystemSmallIcon(GetSmallOpenIconIndex(tmp / "one")).isNull());
    // Index 0 is the plain icon, given for a missing file and for an empty path alike. It is a
    // real entry, while indexes outside the list, such as -1 or 1048576, give a null icon.
    EXPECT_EQ(GetSmallIconIndex(tmp / "missing"), 0);
    EXPECT_EQ(GetSmallIconIndex(""), 0);
    EXPECT_FALSE(SystemSmallIcon(0).isNull());
    EXPECT_TRUE(SystemSmallIcon(-1).isNull());
    EXPECT_TRUE(SystemSmallIcon(1 << 20).isNull());
    EXPECT_EQ(GetSmallIconIndex(tmp / "two"), folder) << "one entry for every folder";
}
