// File > Open with RAW Options: a camera raw file, the Raw Format dialog, then the file
// developed with the settings chosen; Cancel opens nothing and leaves no raw request.

#include <QApplication>
#include <QTimer>

#include "base/settings/app_settings.h"
#include "controls/open_dialog.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/RawDlg.h"
#include "dialogs/modal_script.h"
#include "document/ImageDoc.h"
#include "formats/raw_test_files.h"
#include "res/command_ids.h"
#include "res/save_dialogs.h"
#include "running_app.h"

namespace {

using RawOptionsTest = RunningAppTest;

// Installs a runner that answers each open request with OK and this one file, so no file dialog
// needs a user. The runner stays in place until SetOpenDialogRunner(nullptr), so both tests reset
// it after their last use. It holds its own copy of the path because it runs after this function
// has returned.
void AnswerOpenDialog(const std::string& file)
{
    SetOpenDialogRunner([file](const OpenDialogRequest& request) {
        EXPECT_EQ(request.filterIndex, 10); // the camera raw files
        OpenDialogAnswer answer;
        answer.ok = true;
        answer.filterIndex = request.filterIndex;
        answer.files = {file};
        return answer;
    });
}

TEST_F(RawOptionsTest, OkOpensTheFileWithTheNewSettings)
{
    // OK in the dialog changes the global settings, so they are kept here and put back at the end
    // of the test.
    const AppSettings saved = g_appSettings;
    CMainFrame* frame = Start();
    const std::string dng = folder / "shot.dng";
    ASSERT_TRUE(WriteTestDng(dng, TestDng{}));
    AnswerOpenDialog(dng);
    ASSERT_TRUE(TheCommandRouter().Update(ID_FILE_OPEN_WITH_RAW_OPTIONS).enabled);
    {
        // Cancel: nothing opens, and no later open reads as raw.
        ModalScript<CRawDlg> cancel([](CRawDlg&) { return IDCANCEL; });
        // The open dialog still answers OK here, so the cancel comes from the raw dialog alone.
        // The script ends with this block, which lets the next run show the real window.
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_OPEN_WITH_RAW_OPTIONS));
        EXPECT_EQ(frame->MDIGetActive(), nullptr);
        EXPECT_FALSE(g_pProgramState->openAsCameraRaw);
    }
    // The real window, answered on it.
    QTimer::singleShot(0, [] {
        // Execute does not return while the modal dialog is up. This is therefore queued
        // beforehand and runs inside the dialog's own event loop, where accept() lets Execute go
        // on.
        auto* view = dynamic_cast<FormDlgView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->windowTitle(), "Raw Format");
        EXPECT_FALSE(view->grab().isNull());
        view->SetListIndex(IDC_RAW_QUALITY, 0);
        view->accept();
    });
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_OPEN_WITH_RAW_OPTIONS));
    SetOpenDialogRunner(nullptr);
    EXPECT_EQ(g_appSettings.rawQuality, 0);
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    auto* doc = dynamic_cast<CImageDoc*>(frame->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetWidth(), 64);
    EXPECT_FALSE(g_pProgramState->openAsCameraRaw);
    g_appSettings = saved;
}

TEST_F(RawOptionsTest, AFileThatIsNoRawIsRefused)
{
    Start();
    const std::string bmp = Bmp("plain.bmp");
    AnswerOpenDialog(bmp);
    ModalScript<CRawDlg> never([](CRawDlg&) {
        ADD_FAILURE() << "the dialog opened";
        return IDCANCEL;
    });
    // A refused file still counts as a command carried out, so the refusal shows only in the
    // prompt. Comparing the whole list also proves that there was just one.
    ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_OPEN_WITH_RAW_OPTIONS));
    SetOpenDialogRunner(nullptr);
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Failed to process " + bmp + " as RAW file"});
}

} // namespace
