// Closing never loses work: the main window's close, Exit, File > Close, an image window's
// own close and Close All ask every modified document first, and Cancel stops them before
// anything is written.

#include <fstream>
#include <functional>

#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QCheckBox>
#include <QPointer>

#include "base/settings/profile.h"
#include "dialogs/EffectDlgView.h"
#include "dialogs/InnerShadowDlg.h"
#include "base/state/frame_globals.h"
#include "document/CommandLock.h"
#include "platform/large_blocks.h"
#include "res/command_ids.h"
#include "running_app.h"

namespace {

namespace fs = std::filesystem;

using CloseAction = std::function<void(CMainFrame*)>;

// Crosses tables of ways to close with tables of answers, each pair in a newly started program.
// The answers are queued in the prompter before the close, Settle lets it finish, and the test
// then looks at the questions asked, the windows left, the file on disk and the stored profile.
// Further tests cover effect previews, Close All, the command lock, the end of a session and the
// memory given back by closed images.
struct CloseWay {
    const char* name;
    CloseAction run;
};

// Ways of ending the program.
const CloseWay kProgramCloses[] = {
    {"the main window's close box", [](CMainFrame* frame) { frame->close(); }},
    {"File > Exit", [](CMainFrame*) { TheCommandRouter().Execute(ID_APP_FILE_EXIT); }},
    {"the tray menu's Exit", [](CMainFrame*) { TheCommandRouter().Execute(ID_APP_REAL_EXIT); }},
};

// Ways of closing the active image window.
const CloseWay kWindowCloses[] = {
    {"File > Close", [](CMainFrame*) { TheCommandRouter().Execute(ID_FILE_CLOSE_DOCUMENT); }},
    {"the document tab menu's Close", [](CMainFrame*) { TheCommandRouter().Execute(ID_FILE_CLOSE); }},
    {"the window's close button", [](CMainFrame* frame) { frame->MDIGetActive()->close(); }},
};

// The last two fields are the expected outcome: No and Yes both close, but only Yes writes the
// file.
struct Answer {
    const char* name;
    int answer;
    bool closes;
    bool saves;
};
const Answer kAnswers[] = {
    {"Cancel", IDCANCEL, false, false},
    {"No", IDNO, true, false},
    {"Yes", IDYES, true, true},
};

class Closing : public RunningAppTest {
protected:
    void TearDown() override
    {
        // The command rules test ends with the lock still set, and a locked program refuses to
        // close its windows. Both globals are therefore reset before the base teardown.
        SetCommandLock(FALSE);
        g_bSystemShutdown = FALSE;
        RunningAppTest::TearDown();
    }

    // What a real close writes: the recent files and the settings.
    static bool CloseWroteTheProfile()
    {
        // The defaults stand for missing entries, so this is true only when both the recent file
        // and the frame setting have been stored.
        return !GetProfileString("MyRecent File List", "MyFile1", "").empty() &&
               GetProfileInt("Frame", "MDI", -1) != -1;
    }
};

TEST_F(Closing, ProgramAsksForTheModifiedDocumentAndCancelStopsBeforeAnythingIsWritten)
{
    for (const CloseWay& way : kProgramCloses) {
        for (const Answer& answer : kAnswers) {
            SCOPED_TRACE(std::string(way.name) + ", " + answer.name);
            // Started anew for each of the nine pairs, because No and Yes end the program.
            CMainFrame* frame = Start();
            const std::string path = OpenModified("photo.bmp");
            prompts->answers = {answer.answer};

            way.run(frame);
            Settle();
            EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Save changes to photo.bmp?"});
            // The low four bits of a message box type hold its set of buttons; icon and default
            // button lie in higher bits.
            EXPECT_EQ(prompts->prompts.front().type & 0xF, MB_YESNOCANCEL);
            EXPECT_EQ(frame->isVisible(), !answer.closes);
            EXPECT_EQ(CDockChildWnd::OpenWindowCount(), answer.closes ? 0 : 1);
            // The file isn't on disk until it is saved, so its existence alone tells whether the
            // answer wrote it.
            EXPECT_EQ(fs::exists(path), answer.saves);
            EXPECT_EQ(CloseWroteTheProfile(), answer.closes);
            app.reset();
            // Deleted only once the program is gone, so anything it writes while ending goes too.
            // Otherwise the profile left by Yes would still be there for the next way's Cancel,
            // which expects none.
            RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        }
    }
}

TEST_F(Closing, ProgramCloseFirstRevertsTheOpenEffectDialogsPreview)
{
    CMainFrame* frame = Start();
    CImageDoc* doc = Open(Bmp("photo.bmp"));
    ASSERT_NE(doc, nullptr);
    // Takes the effect's place: it records one undo step without touching pixels, so the undo
    // count tells whether a preview is applied.
    auto routine = [](CImageDoc& d, HWND, CProgressCtrl*) {
        d.RecordUndoStep("Inner Shadow", nullptr, 0, 1, 0, FALSE, nullptr, nullptr);
        return TRUE;
    };
    // QPointer turns null when the view is destroyed, which is how the test sees below that the
    // close took the dialog down.
    QPointer<EffectDlgView> view = EffectDlgView::Open(
        std::make_unique<CInnerShadowDlg>(nullptr, doc, routine), CInnerShadowDlg::kCaption);
    view->PreviewCheck()->click();
    ASSERT_EQ(doc->GetUndoStepCount(), 1);
    // Cancelled at the save question, so the document stays to be looked at.
    doc->SetModifiedFlag(TRUE);
    prompts->answers = {IDCANCEL};

    frame->close();
    Settle();
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(g_openEffectDialog, nullptr);
    EXPECT_FALSE(IsCommandLocked());
    // The preview was undone rather than dropped: its step moved from the undo side to the redo
    // side.
    EXPECT_EQ(doc->GetUndoStepCount(), 0);
    EXPECT_TRUE(doc->CanRedo());
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(Closing, UnmodifiedDocumentsCloseWithoutAQuestion)
{
    CMainFrame* frame = Start();
    ASSERT_NE(Open(Bmp("a.bmp")), nullptr);
    ASSERT_NE(Open(Bmp("b.bmp")), nullptr);
    // One document is closed by the command and the other by the frame, so both routes are tried
    // without a question.
    EXPECT_TRUE(TheCommandRouter().Execute(ID_FILE_CLOSE_DOCUMENT));
    Settle();
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 1);
    frame->close();
    Settle();
    EXPECT_TRUE(PromptTexts().empty());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 0);
}

TEST_F(Closing, ImageWindowAsksForItsModifiedDocument)
{
    for (const CloseWay& way : kWindowCloses) {
        for (const Answer& answer : kAnswers) {
            SCOPED_TRACE(std::string(way.name) + ", " + answer.name);
            CMainFrame* frame = Start();
            // Opened first, so the edited image is the active one. It must survive every answer,
            // which leaves one window after a close and two after Cancel.
            ASSERT_NE(Open(Bmp("other.bmp")), nullptr);
            const std::string path = OpenModified("edited.bmp");
            prompts->answers = {answer.answer};

            way.run(frame);
            Settle();
            EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Save changes to edited.bmp?"});
            EXPECT_EQ(CDockChildWnd::OpenWindowCount(), answer.closes ? 1 : 2);
            EXPECT_EQ(fs::exists(path), answer.saves);
            EXPECT_TRUE(frame->isVisible()) << "closing a window keeps the program";
            app.reset();
        }
    }
}

TEST_F(Closing, CloseAllAsksOnlyTheModifiedDocumentAndCancelClosesNothing)
{
    CMainFrame* frame = Start();
    ASSERT_NE(Open(Bmp("one.bmp")), nullptr);
    const std::string path = OpenModified("two.bmp");
    // The modified image lies between two unmodified ones and isn't active, so Close All has to
    // find it. After Cancel all three windows must remain, which shows that none was closed before
    // the question.
    ASSERT_NE(Open(Bmp("three.bmp")), nullptr);

    prompts->answers = {IDCANCEL};
    EXPECT_TRUE(TheCommandRouter().Execute(ID_FILE_CLOSE_ALL));
    Settle();
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 3);

    prompts->answers = {IDNO};
    EXPECT_TRUE(TheCommandRouter().Execute(ID_FILE_CLOSE_ALL));
    Settle();
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 0);
    // One question for each of the two rounds, and none for the unmodified images.
    EXPECT_EQ(PromptTexts(), std::vector<std::string>(2, "Save changes to two.bmp?"));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(frame->isVisible());
    // Closing all images is not a program close, so nothing is stored in the profile.
    EXPECT_FALSE(CloseWroteTheProfile());
}

TEST_F(Closing, CommandsFollowTheirRules)
{
    Start();
    // Asks the router for the rule's present result, without going through a menu.
    const auto enabled = [](UINT id) { return TheCommandRouter().Update(id).enabled; };
    // Without an image window there is nothing to close; the program can always end.
    EXPECT_FALSE(enabled(ID_FILE_CLOSE_DOCUMENT));
    EXPECT_FALSE(enabled(ID_FILE_CLOSE));
    EXPECT_FALSE(enabled(ID_FILE_CLOSE_ALL));
    EXPECT_TRUE(enabled(ID_APP_FILE_EXIT));
    EXPECT_TRUE(enabled(ID_APP_REAL_EXIT));
    // The close that only hides waits for the tray icon.
    EXPECT_FALSE(enabled(ID_APP_EXIT));

    ASSERT_NE(Open(Bmp("open.bmp")), nullptr);
    for (UINT id : {ID_FILE_CLOSE_DOCUMENT, ID_FILE_CLOSE, ID_FILE_CLOSE_ALL})
        EXPECT_TRUE(enabled(id)) << id;

    // A live preview holds the image: nothing closes it, but the tray's Exit stays.
    SetCommandLock(TRUE);
    for (UINT id : {ID_FILE_CLOSE_DOCUMENT, ID_FILE_CLOSE, ID_FILE_CLOSE_ALL, ID_APP_FILE_EXIT})
        EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(ID_APP_REAL_EXIT));
    // Closing the window directly goes past the command states, so the window itself has to
    // respect the lock.
    app->GetMainFrame()->MDIGetActive()->close();
    Settle();
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 1) << "the close button waits for the lock too";
}

TEST_F(Closing, SystemMenuCloseWithCtrlF4ClosesTheImageWindow)
{
    // Image windows have their system menu while the frame shows no document tabs.
    WriteWorkspaceInt("ShowMDITabs1", 0);
    CMainFrame* frame = Start();
    ASSERT_NE(Open(Bmp("menu.bmp")), nullptr);
    CDockChildWnd* child = frame->MDIGetActive();
    ASSERT_TRUE(child->windowFlags() & Qt::WindowSystemMenuHint);
    QAction* close = nullptr;
    // Found by its shortcut, so the check doesn't depend on the menu text.
    for (QAction* action : child->systemMenu()->actions())
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F4))
            close = action;
    ASSERT_NE(close, nullptr);
    close->trigger();
    Settle();
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 0);
}

TEST_F(Closing, EndOfSessionAsksButCannotBeStopped)
{
    CMainFrame* frame = Start();
    const std::string path = OpenModified("session.bmp");

    // Asked before the session ends, Cancel keeps the session and the program.
    prompts->answers = {IDCANCEL};
    // False is the answer that asks the system not to end the session.
    EXPECT_FALSE(frame->OnQueryEndSession());
    EXPECT_TRUE(frame->isVisible());

    // When it ends all the same, the question comes again; Cancel no longer stops anything.
    prompts->answers = {IDCANCEL};
    // Each question uses one queued answer, so Cancel is queued again for this second one.
    frame->OnEndSession(TRUE);
    Settle();
    EXPECT_EQ(PromptTexts(), std::vector<std::string>(2, "Save changes to session.bmp?"));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(CloseWroteTheProfile());
    // Cancel can't keep the program open here, but it still doesn't save the file.
    EXPECT_FALSE(fs::exists(path));
}

} // namespace

namespace {

// The program's resident memory in bytes.
std::size_t ResidentBytes()
{
    // The first two fields of statm are the total and the resident size, both counted in pages,
    // hence the multiplication by the page size.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Opens and closes the same large image twenty times and compares resident memory with the level
// after the first cycle, so what the program allocates once isn't counted as a leak.
TEST_F(Closing, AClosedImageGivesItsMemoryBack)
{
    Start();
    const std::string path = Bmp("large.bmp", 3000, 2000);
    std::size_t afterFirst = 0;
    for (int cycle = 0; cycle < 20; ++cycle) {
        ASSERT_NE(Open(path), nullptr) << cycle;
        Settle();
        ASSERT_TRUE(TheCommandRouter().Execute(ID_FILE_CLOSE_DOCUMENT));
        Settle();
        ASSERT_EQ(CDockChildWnd::OpenWindowCount(), 0);
        // Checked in each cycle, since freed blocks held back for reuse would otherwise be seen
        // only in the total at the end.
        EXPECT_EQ(KeptLargeBytes(), 0u) << "blocks kept for an image that is gone";
        if (cycle == 0)
            afterFirst = ResidentBytes();
    }
    // The sanitiser's allocator keeps freed memory in quarantine on purpose.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(ResidentBytes(), afterFirst + (std::size_t{24} << 20));
#endif
}

} // namespace
