// The frame's operations on the document the user works in: saving and mailing it from the
// keyboard, the Save item's text, the frame's title and closing the first listed window.

#include <filesystem>

#include <QApplication>
#include <QMdiArea>

#include "platform/warning_beep.h"
#include "res/command_ids.h"
#include "running_app.h"

namespace {

namespace fs = std::filesystem;

// Checks frame operations that depend on which document is active and on whether the keyboard is
// in its view. Each test starts the program, opens generated bitmaps, sets the focus or the
// modified flag, calls the frame directly and looks at what results: files on disk, beeps,
// prompts, texts or open windows. The beep counter is shared by the fixture, so tests set it to
// zero just before the call they measure.
class FrameActiveDocument : public RunningAppTest {
protected:
    // The started program has its own beep; the test counts them instead.
    CMainFrame* StartCountingBeeps()
    {
        // The order matters: starting the program installs its own beep handler, which would
        // replace one set earlier.
        CMainFrame* frame = Start();
        SetBeepHandler([this] { ++beeps; });
        return frame;
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is taken out before the fixture is destroyed.
        SetBeepHandler(nullptr);
        RunningAppTest::TearDown();
    }

    // Puts the keyboard into the active image window's view, or elsewhere.
    void FocusActiveView(CMainFrame* frame, bool inView)
    {
        frame->activateWindow();
        if (inView)
            frame->MDIGetActive()->GetActiveView()->setFocus();
        else
            frame->MdiArea()->setFocus();
        Settle();
    }

    int beeps = 0;
};

TEST_F(FrameActiveDocument, SaveFromTheKeyboardNeedsTheViewAndAChange)
{
    struct Case {
        const char* name;
        bool inView;
        bool modified;
        bool saves;
    };
    const Case cases[] = {
        {"modified, keyboard in the view", true, true, true},
        {"unchanged", true, false, false},
        {"keyboard elsewhere", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs in a freshly started program, which is ended by the reset at the bottom
        // of the loop.
        CMainFrame* frame = StartCountingBeeps();
        const std::string path = Bmp("photo.bmp");
        CImageDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        doc->SetModifiedFlag(c.modified);
        // With the file gone from disk, its presence after the call can only mean that it was
        // saved.
        fs::remove(path);
        FocusActiveView(frame, c.inView);
        beeps = 0;

        frame->SaveActiveIfModified();
        EXPECT_EQ(fs::exists(path), c.saves);
        // A save is silent; a refusal, for either reason, gives exactly one beep.
        EXPECT_EQ(beeps, c.saves ? 0 : 1);
        // Clears the flag so that ending the program meets no unsaved change.
        doc->SetModifiedFlag(FALSE);
        app.reset();
    }
}

TEST_F(FrameActiveDocument, MailGoesToTheViewsDocumentAndAlwaysBeeps)
{
    CMainFrame* frame = StartCountingBeeps();
    CImageDoc* doc = Open(Bmp("photo.bmp"));
    ASSERT_NE(doc, nullptr);
    int mailed = 0;
    doc->OnCommand(ID_FILE_SEND_MAIL, [&mailed] { ++mailed; });
    for (bool inView : {true, false}) {
        SCOPED_TRACE(inView);
        FocusActiveView(frame, inView);
        beeps = 0;
        mailed = 0;
        frame->MailActiveDocument();
        // With the keyboard elsewhere the command does not reach the document, yet the beep comes
        // in both cases.
        EXPECT_EQ(mailed, inView ? 1 : 0);
        EXPECT_EQ(beeps, 1);
    }
}

TEST_F(FrameActiveDocument, SaveItemIsNamedAfterWhatTheViewsDocumentSaves)
{
    CMainFrame* frame = Start();
    CImageDoc* doc = Open(Bmp("photo.bmp"));
    ASSERT_NE(doc, nullptr);
    const auto text = [frame] {
        CCmdUI ui(ID_FILE_SAVE);
        // Starts out disabled, so the check below proves that the update itself enables the item.
        ui.Enable(FALSE);
        frame->OnUpdateSaveText(&ui);
        EXPECT_TRUE(ui.enabled);
        // The fallback tells an update that set no text from one that set a wrong one.
        return ui.text.value_or("(unchanged)");
    };
    FocusActiveView(frame, false);
    EXPECT_EQ(text(), "Save");
    FocusActiveView(frame, true);
    ASSERT_TRUE(doc->IsImageMode());
    EXPECT_EQ(text(), "Save Image");
}

TEST_F(FrameActiveDocument, TitleNamesTheProgramAndTheText)
{
    CMainFrame* frame = Start();
    frame->SetTitleText("photo.bmp");
    EXPECT_EQ(frame->windowTitle(), "Velmora - [photo.bmp]");
}

TEST_F(FrameActiveDocument, TheFirstListedWindowClosesOnceItsDocumentAgrees)
{
    CMainFrame* frame = Start();
    CImageDoc* first = Open(Bmp("a.bmp"));
    ASSERT_NE(first, nullptr);
    CImageDoc* second = Open(Bmp("b.bmp"));
    ASSERT_NE(second, nullptr);
    // Only the first document is modified, so a prompt naming a.bmp also shows which window was
    // picked.
    first->SetModifiedFlag(TRUE);

    // Cancel keeps both windows open; the No given further down discards the change and closes
    // just the first.
    prompts->answers = {IDCANCEL};
    frame->CloseFirstListedWindow();
    Settle();
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Save changes to a.bmp?"});
    ASSERT_EQ(CDockChildWnd::OpenWindowCount(), 2);

    prompts->answers = {IDNO};
    frame->CloseFirstListedWindow();
    Settle();
    ASSERT_EQ(frame->ImageWindows().size(), 1u);
    EXPECT_EQ(frame->ImageWindows().front()->GetActiveDocument(), second);
}

} // namespace
