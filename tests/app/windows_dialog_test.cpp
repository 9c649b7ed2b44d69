// The Window menu's "Windows..." dialog in the running program: it lists the image windows,
// brings one to the front, saves the chosen ones and closes those whose documents agree.

#include <filesystem>

#include <QListWidget>
#include <QPushButton>

#include "app/shell/DockChildWnd.h"
#include "app/shell/WindowsDlgView.h"
#include "dialogs/modal_script.h"
#include "res/command_ids.h"
#include "running_app.h"

namespace {

// The dialog is modal, so a test can't drive it after the command returns. Each test hands its
// steps to RunDialog, checks the open dialog inside them and checks the frame's windows
// afterwards.
class WindowsDialog : public RunningAppTest {
protected:
    // Runs the command with `steps` working the dialog's window.
    void RunDialog(const std::function<void(WindowsDlgView&)>& steps)
    {
        // The script must exist before the command runs, because Execute returns only when the
        // modal dialog has ended. Capturing `steps` by reference is enough, as the script ends
        // with this call.
        ModalScript<CWindowsDlg> script([&steps](CWindowsDlg& dlg) {
            WindowsDlgView view(dlg);
            steps(view);
            return IDOK;
        });
        // Checked on every run, so the command has to be enabled even with no image window open.
        EXPECT_TRUE(TheCommandRouter().Update(ID_WINDOW_MANAGER).enabled);
        EXPECT_TRUE(TheCommandRouter().Execute(ID_WINDOW_MANAGER));
        Settle();
    }

    static QStringList Titles(const QListWidget& list)
    {
        QStringList titles;
        for (int row = 0; row < list.count(); ++row)
            titles << list.item(row)->text();
        return titles;
    }
    // `rows` becomes the whole selection, whatever the dialog had preselected. Each row must
    // exist, since item() gives null outside the list and the result is used at once.
    static void Select(QListWidget& list, std::initializer_list<int> rows)
    {
        list.clearSelection();
        for (int row : rows)
            list.item(row)->setSelected(true);
    }
};

} // namespace

TEST_F(WindowsDialog, ListsTheWindowsAndActivatesTheChosenOne)
{
    CMainFrame* frame = Start();
    RunDialog([](WindowsDlgView& view) {
        EXPECT_EQ(view.List()->count(), 0);
        EXPECT_FALSE(view.ActivateButton()->isEnabled());
        EXPECT_FALSE(view.CloseButton()->isEnabled());
    });
    // Three open windows are a precondition for the fixed indexes 1 and 2 used below.
    for (const char* name : {"one.bmp", "two.bmp", "three.bmp"})
        ASSERT_NE(Open(Bmp(name)), nullptr);
    CDockChildWnd* first = frame->ImageWindows().front();
    RunDialog([&](WindowsDlgView& view) {
        QListWidget& list = *view.List();
        // A failed ASSERT leaves only this lambda; the test body goes on after RunDialog.
        ASSERT_EQ(list.count(), 3);
        EXPECT_EQ(Titles(list), (QStringList{first->windowTitle(), frame->ImageWindows()[1]->windowTitle(),
                                             frame->ImageWindows()[2]->windowTitle()}));
        EXPECT_TRUE(list.item(2)->isSelected()) << "the active window comes selected";
        // Activating needs exactly one chosen window, while saving accepts several.
        Select(list, {0, 1});
        EXPECT_FALSE(view.ActivateButton()->isEnabled());
        EXPECT_TRUE(view.SaveButton()->isEnabled());
        Select(list, {0});
        view.ActivateButton()->click();
        EXPECT_EQ(view.result(), QDialog::Accepted);
    });
    // The third window was active before the dialog, so finding the first one here shows that the
    // click took effect.
    EXPECT_EQ(frame->MDIGetActive(), first);
}

TEST_F(WindowsDialog, SaveAndCloseWorkOnTheChosenWindowsAndCancelKeepsTheRest)
{
    CMainFrame* frame = Start();
    const std::string path = Bmp("kept.bmp");
    CImageDoc* kept = Open(path);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(Open(Bmp("plain.bmp")), nullptr);
    CImageDoc* last = Open(Bmp("last.bmp"));
    ASSERT_NE(last, nullptr);
    kept->SetModifiedFlag(TRUE);
    // With the file gone, its existence after Save proves that it was written again.
    std::filesystem::remove(path);

    RunDialog([&](WindowsDlgView& view) {
        Select(*view.List(), {0});
        view.SaveButton()->click();
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_FALSE(kept->IsModified());
    });

    // The first window's document refuses (Cancel): it and the later ones stay.
    kept->SetModifiedFlag(TRUE);
    // Answers the question that closing the modified first document raises. Row 2 is unmodified
    // and would close without one, but it comes after the refusal and so stays too.
    prompts->answers = {IDCANCEL};
    RunDialog([&](WindowsDlgView& view) {
        Select(*view.List(), {0, 2});
        view.CloseButton()->click();
        EXPECT_EQ(view.List()->count(), 3);
    });
    EXPECT_EQ(frame->ImageWindows().size(), 3u);

    // No longer modified, the document lets its window go, so the same choice of rows 0 and 2 now
    // leaves one of three.
    kept->SetModifiedFlag(FALSE);
    RunDialog([&](WindowsDlgView& view) {
        Select(*view.List(), {0, 2});
        view.CloseButton()->click();
        Settle();
        EXPECT_EQ(Titles(*view.List()).size(), 1);
    });
    ASSERT_EQ(frame->ImageWindows().size(), 1u);
    // `last` is only compared here, never dereferenced, because its window has been closed.
    EXPECT_NE(frame->ImageWindows().front()->GetActiveDocument(), last);
}
