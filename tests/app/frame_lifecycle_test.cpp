// The main frame's life: the close in its fixed order, hiding into the notification area,
// the window placement and dock layout between runs, and the restart for a new layout.

#include <csignal>

#include <QDockWidget>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QMdiArea>
#include <QPointer>
#include <QTabBar>

#include "app/shell/restart.h"
#include "app/shell/single_instance.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/CommandLock.h"
#include "document/LocalClipboard.h"
#include "document/PathRecord.h"
#include "document/paths/path_operations.h"
#include "platform/global_blocks.h"
#include "res/command_ids.h"
#include "running_app.h"

namespace {

// Writes the order of the close's steps as they happen.
std::vector<std::string>* g_order = nullptr;

// Stands in for the message box: it notes the question in g_order and returns a preset answer at
// once. g_order must point to a vector whenever Prompt runs, which FrameLifecycle sees to in
// SetUp.
class OrderPrompter : public MessagePrompter {
public:
    int Prompt(const std::string&, const std::string&, UINT) override
    {
        g_order->push_back("documents asked");
        return answer;
    }
    // IDNO drops the changes and lets the close go on, while IDCANCEL stops it.
    int answer = IDNO;
};

// An effect dialog whose preview the close must revert first.
class PreviewDialog : public MessageTarget {
public:
    // Reacts to WM_CLOSE alone. It clears g_openEffectDialog itself, since the object lives on the
    // test's stack and the global must not point to it afterwards.
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_CLOSE) {
            g_order->push_back("preview reverted");
            g_openEffectDialog = nullptr;
        }
        return 0;
    }
};

// Runs the whole program in the test process and lets the tests end and start it several times
// over one profile. What one run stores is what the next one reads, so a test that needs a clean
// profile in between has to delete it.
class FrameLifecycle : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        g_order = &order;
        // A confirmed restart launches this program, which ends at once, so no second copy of the
        // real one appears. The test plays the restarted program itself with another Start().
        SetRestartProgram("/bin/true");
    }
    // These globals outlive a test, even one that stopped halfway, so they are reset here and not
    // at the end of each test. The base class takes down the rest last.
    void TearDown() override
    {
        g_openEffectDialog = nullptr;
        SetCommandLock(FALSE);
        SetRestartProgram("");
        g_order = nullptr;
        RunningAppTest::TearDown();
    }

    // Ends the run the way File > Exit does.
    void Exit()
    {
        TheCommandRouter().Execute(ID_APP_FILE_EXIT);
        Settle();
        // Destroying the app object completes the run, so a following Start() gets its state from
        // the profile and not from memory.
        app.reset();
    }

    // A missing value reads as 0, so the layout counts as saved only when a 1 is stored.
    static bool LayoutSaved() { return GetProfileInt("Default", "dockablepaneg", 0) == 1; }
    // The default -1 marks a missing value, so a stored 0 counts as saved too.
    static bool SettingsSaved() { return GetProfileInt("Frame", "MDI", -1) != -1; }

    // Filled through g_order by the prompter and the preview, and directly by the handlers for the
    // destroyed panes and frame.
    std::vector<std::string> order;
};

// Each step of the close leaves a string in the order vector, and the whole vector is compared at
// the end. The Cancel round shows how far a refused close gets, the No round the full sequence.
TEST_F(FrameLifecycle, CloseRevertsThePreviewAsksWritesThenDestroysThePanesAndTheFrameLast)
{
    for (int answer : {IDCANCEL, IDNO}) {
        SCOPED_TRACE(answer == IDCANCEL ? "Cancel" : "No");
        order.clear();
        CMainFrame* frame = Start();
        auto prompter = std::make_shared<OrderPrompter>();
        prompter->answer = answer;
        SetMessagePrompter(prompter);
        CImageDoc* doc = Open(Bmp("photo.bmp"));
        ASSERT_NE(doc, nullptr);
        // Without the modified flag the close would have no reason to ask about the document.
        doc->SetModifiedFlag(TRUE);
        PreviewDialog preview;
        g_openEffectDialog = &preview;
        // The profile is looked at in the moment the first palette pane goes, so a "written" entry
        // proves that the value was stored before that. Which of the two was stored first is not
        // shown, because the handler tests them in a fixed order.
        QObject::connect(frame->PalettePane(0), &QObject::destroyed, [this] {
            if (LayoutSaved())
                order.push_back("layout written");
            if (SettingsSaved())
                order.push_back("settings written");
            order.push_back("palettes destroyed");
        });
        QObject::connect(frame, &QObject::destroyed, [this] { order.push_back("frame destroyed"); });

        TheCommandRouter().Execute(ID_APP_FILE_EXIT);
        Settle();
        if (answer == IDCANCEL) {
            // The preview is already reverted when the question comes, so a Cancel does not bring
            // it back, but nothing has been stored and the panes still stand.
            EXPECT_EQ(order, (std::vector<std::string>{"preview reverted", "documents asked"}));
            EXPECT_TRUE(frame->isVisible());
            EXPECT_NE(frame->PalettePane(0), nullptr);
            EXPECT_FALSE(LayoutSaved());
            EXPECT_FALSE(SettingsSaved());
        }
        // The app goes before the No round is compared, so that the destruction of the frame is in
        // the list by then. In the Cancel round this may add entries as well, which the clear() at
        // the top of the loop drops.
        app.reset();
        if (answer == IDNO) {
            EXPECT_EQ(order, (std::vector<std::string>{"preview reverted", "documents asked",
                                                       "layout written", "settings written",
                                                       "palettes destroyed", "frame destroyed"}));
        }
        // Values left from one round would make LayoutSaved() or SettingsSaved() true in the next,
        // whatever its close did.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
}

// Gives the program one of each resource, closes it in three ways and looks at which are left. The
// text path goes even when the close is cancelled; the clipboard image goes only with a close that
// happens.
TEST_F(FrameLifecycle, RealCloseLetsGoOfTheTextPathTheClipboardImageAndThePrinterSetup)
{
    struct Case {
        const char* name;
        int answer;
        // Calls OnEndSession(TRUE) on the frame in place of the Exit command.
        bool endOfSession;
        // Stands for three results at once: the frame is hidden, the clipboard image is gone and
        // g_bClosing is set.
        bool closes;
        bool printerSetupFreed;  // the system takes it back at the end of the session
    };
    // The third case has the same answer as the first but still closes: at the end of the session
    // a Cancel cannot hold the program back.
    const Case cases[] = {
        {"Cancel", IDCANCEL, false, false, false},
        {"No", IDNO, false, true, true},
        {"Cancel at the end of the session", IDCANCEL, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMainFrame* frame = Start();
        CImageDoc* doc = Open(Bmp("photo.bmp"));
        ASSERT_NE(doc, nullptr);
        doc->SetModifiedFlag(TRUE);
        prompts->answers = {c.answer};
        ReplaceTextPath(path_new(nullptr, 1, nullptr, 0, 0, 0, "Text Path"));
        // The test does not delete the image after handing it over; setting the clipboard image to
        // null at the end of the round removes one that is still there.
        auto* copied = new CDibImage;
        ASSERT_TRUE(copied->CreateDIB(2, 2, 24));
        SetLocalClipboardImage(copied);
        // Only whether the handles become null is checked, so the zeroed blocks need no real
        // printer data.
        g_pProgramState->printDevMode = GlobalAlloc(GHND, 64);
        g_pProgramState->printDevNames = GlobalAlloc(GHND, 32);

        if (c.endOfSession)
            frame->OnEndSession(TRUE);
        else
            TheCommandRouter().Execute(ID_APP_FILE_EXIT);
        Settle();
        EXPECT_EQ(frame->isVisible(), !c.closes);
        // The tool and its path go before the documents are asked.
        EXPECT_EQ(g_warpTextPath, nullptr);
        EXPECT_EQ(GetLocalClipboardImage() == nullptr, c.closes);
        EXPECT_EQ(g_bClosing, c.closes);
        EXPECT_EQ(g_pProgramState->printDevMode == nullptr, c.printerSetupFreed);
        EXPECT_EQ(g_pProgramState->printDevNames == nullptr, c.printerSetupFreed);
        // After the No case both handles are null already. After the other two the blocks are
        // still allocated and are freed here, before the next round stores new ones.
        g_pProgramState->printDevMode = FreeGlobalHandle(g_pProgramState->printDevMode);
        g_pProgramState->printDevNames = FreeGlobalHandle(g_pProgramState->printDevNames);
        app.reset();
        // The end-of-session case is the last one, so the flag would otherwise stay set for the
        // tests that follow.
        g_bSystemShutdown = FALSE;
        SetLocalClipboardImage(nullptr);
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
}

// Hides the frame once by closing and once by minimising, brings it back each time through the
// tray command, and then leaves for real. The document stays modified throughout, so any real
// close would show itself by a question.
TEST_F(FrameLifecycle, WithTheTrayIconCloseAndMinimiseOnlyHide)
{
    // Stored before Start(), so the frame comes up with the icon already on.
    WriteProfileInt("APP", "Tray Icon", 1);
    CMainFrame* frame = Start();
    CImageDoc* doc = Open(Bmp("kept.bmp"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    // The label tells which way the command will switch. A missing text becomes an empty string,
    // so it fails the comparison and does not throw.
    const auto trayText = [] { return TheCommandRouter().Update(ID_TRAY_RESTORE).text.value_or(""); };
    EXPECT_TRUE(TheCommandRouter().Update(ID_APP_EXIT).enabled);
    EXPECT_EQ(trayText(), "Hide Window");

    frame->close();
    Settle();
    EXPECT_TRUE(prompts->prompts.empty());
    EXPECT_FALSE(frame->isVisible());
    // The document window survives the hiding, which together with the unsaved settings shows that
    // no part of the close has run.
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 1);
    EXPECT_FALSE(SettingsSaved());
    EXPECT_EQ(trayText(), "Show Window");

    EXPECT_TRUE(TheCommandRouter().Execute(ID_TRAY_RESTORE));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(trayText(), "Hide Window");

    // Gives the frame a normal state to return to, so that the check after the restore does not
    // depend on how it was first shown.
    frame->showNormal();
    frame->setGeometry(30, 40, 700, 500);
    Settle();
    frame->showMinimized();
    Settle();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(TheCommandRouter().Execute(ID_TRAY_RESTORE));
    Settle();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->isMinimized()) << "back at its normal size";

    // The tray menu's Exit is a real close: the document is asked about.
    prompts->answers = {IDNO};
    EXPECT_TRUE(TheCommandRouter().Execute(ID_APP_REAL_EXIT));
    Settle();
    // The comparison is with the complete list of prompts, so it also shows that neither hiding
    // asked anything.
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Save changes to kept.bmp?"});
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(SettingsSaved());
}

// Switches the icon on and off in a running program. Switching it off while the frame is hidden
// has to bring the frame back.
TEST_F(FrameLifecycle, TrayIconCommandAddsAndRemovesTheIconAndShowsTheFrame)
{
    CMainFrame* frame = Start();
    std::vector<DWORD> actions;
    // Takes the place of the system's notification area: it records each action and reports
    // success, so the test needs no real tray.
    frame->TrayIcon().SetNotifyArea([&actions](DWORD action, const NotifyIconData&) {
        actions.push_back(action);
        return TRUE;
    });
    // ID_APP_EXIT is available only while the icon is on; the tray test above finds it enabled.
    EXPECT_FALSE(TheCommandRouter().Update(ID_APP_EXIT).enabled);
    EXPECT_TRUE(TheCommandRouter().Execute(ID_APP_TRAY_ICON));
    EXPECT_EQ(TheCommandRouter().Update(ID_APP_TRAY_ICON).checked, 1);
    frame->close();
    Settle();
    EXPECT_FALSE(frame->isVisible());

    EXPECT_TRUE(TheCommandRouter().Execute(ID_APP_TRAY_ICON));
    // Exactly one add and one delete, in this order: hiding the frame in between sends neither.
    EXPECT_EQ(actions, (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
    EXPECT_TRUE(frame->isVisible()) << "without the icon the frame could never come back";
    EXPECT_EQ(TheCommandRouter().Update(ID_APP_TRAY_ICON).checked, 0);
}

// Each round overwrites the stored text and starts the program again, so the rounds do not
// influence each other.
TEST_F(FrameLifecycle, StoredPlacementDecidesTheFirstShow)
{
    struct Case {
        const char* text;
        bool maximised;
        QRect normal;  // null: whatever the frame had
    };
    // The second number is the show state, 3 for maximised and 1 for normal, and the last four are
    // left, top, right and bottom. So 10,10,800,600 gives a width of 800 - 10 = 790 and a height
    // of 600 - 10 = 590. The text with only three numbers is no placement, and the frame then
    // starts maximised.
    const Case cases[] = {
        {"2,3,-1,-1,-8,-8,10,10,800,600", true, QRect(10, 10, 790, 590)},
        {"1,2,3", true, QRect()},
        {"0,1,-1,-1,-1,-1,40,50,640,530", false, QRect(40, 50, 600, 480)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteProfileString("Frame", "Window Placement", c.text);
        CMainFrame* frame = Start();
        Settle();
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(frame->isMaximized(), c.maximised);
        if (!c.normal.isNull()) {
            EXPECT_EQ(frame->normalGeometry(), c.normal);
        }
        app.reset();
    }
}

// The first exit happens while minimised and must leave the stored text as it was; the second
// happens at a new normal size and must replace it.
TEST_F(FrameLifecycle, ExitWritesThePlacementUnlessMinimised)
{
    WriteProfileString("Frame", "Window Placement", "0,1,-1,-1,-1,-1,40,50,640,530");
    CMainFrame* frame = Start();
    Settle();
    frame->showMinimized();
    Settle();
    Exit();
    EXPECT_EQ(GetProfileString("Frame", "Window Placement"), "0,1,-1,-1,-1,-1,40,50,640,530");

    frame = Start();
    Settle();
    frame->setGeometry(60, 70, 500, 400);
    Settle();
    Exit();
    // The rectangle is stored by its edges, not its size: 60 + 500 = 560 on the right and 70 + 400
    // = 470 at the bottom.
    EXPECT_EQ(GetProfileString("Frame", "Window Placement"), "0,1,-1,-1,-1,-1,60,70,560,470");
}

// Follows the layout over four starts: built-in, restored, built-in again on request, and restored
// once more. The first palette pane is moved to a different side each time, so its area tells
// which layout was used.
TEST_F(FrameLifecycle, DockLayoutIsBuiltInAtFirstThenRestoredAndDefaultLayoutUsesTheBuiltInOnce)
{
    CMainFrame* frame = Start();
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(frame->dockWidgetArea(frame->PalettePane(slot)), Qt::RightDockWidgetArea) << slot;
    // Already stored by the first start, before any exit has written a layout.
    EXPECT_EQ(GetProfileInt("Default", "start", 0), 1);
    frame->addDockWidget(Qt::LeftDockWidgetArea, frame->PalettePane(0));
    Exit();
    EXPECT_TRUE(LayoutSaved());

    frame = Start();
    EXPECT_EQ(frame->dockWidgetArea(frame->PalettePane(0)), Qt::LeftDockWidgetArea);

    // Default Layout restarts; the next start is built-in and forgets the request.
    prompts->answers = {IDYES};
    EXPECT_TRUE(TheCommandRouter().Execute(ID_WINDOW_DEFAULT_LAYOUT));
    Settle();
    EXPECT_FALSE(frame->isVisible());
    // The request travels to the next run through the profile, as this one is closing.
    EXPECT_EQ(GetProfileInt("Default", "default", 0), 1);
    app.reset();

    frame = Start();
    EXPECT_EQ(frame->dockWidgetArea(frame->PalettePane(0)), Qt::RightDockWidgetArea);
    // The default of -1 tells a request that was set back to 0 from one that is missing.
    EXPECT_EQ(GetProfileInt("Default", "default", -1), 0);
    // The bottom is neither the built-in side nor the one saved earlier, so finding the pane there
    // later proves that this exit's layout was restored.
    frame->addDockWidget(Qt::BottomDockWidgetArea, frame->PalettePane(0));
    Exit();

    frame = Start();
    EXPECT_EQ(frame->dockWidgetArea(frame->PalettePane(0)), Qt::BottomDockWidgetArea);
}

// Both commands ask the same question, hence two equal texts in the list. The reads with default
// -1 show that neither left a value behind.
TEST_F(FrameLifecycle, NoToTheRestartQuestionChangesNothing)
{
    CMainFrame* frame = Start();
    for (UINT id : {ID_WINDOW_GROUP_MODE, ID_WINDOW_DEFAULT_LAYOUT}) {
        prompts->answers = {IDNO};
        EXPECT_TRUE(TheCommandRouter().Execute(id));
        Settle();
    }
    EXPECT_EQ(PromptTexts(),
              std::vector<std::string>(
                  2, "You have to restart the program to change Toolbox mode.  Do you want to proceed?"));
    EXPECT_EQ(GetProfileInt("Default", "group", -1), -1);
    EXPECT_EQ(GetProfileInt("Default", "default", -1), -1);
    EXPECT_TRUE(frame->isVisible());
    // Checked with nothing stored under "group", so grouped is the mode the program uses by
    // default.
    EXPECT_EQ(TheCommandRouter().Update(ID_WINDOW_GROUP_MODE).checked, 1);
}

// A restart can fail at two points after the Yes: the document's question is cancelled, or the new
// process does not start. In both cases the new mode must not be stored.
TEST_F(FrameLifecycle, CancelledCloseOrFailedStartKeepTheProgramAndTheMode)
{
    CMainFrame* frame = Start();
    CImageDoc* doc = Open(Bmp("work.bmp"));
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    // The first answer goes to the restart question, the second to the question about the modified
    // document.
    prompts->answers = {IDYES, IDCANCEL};
    EXPECT_TRUE(TheCommandRouter().Execute(ID_WINDOW_GROUP_MODE));
    Settle();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(GetProfileInt("Default", "group", -1), -1);

    // With no changes left the document is not asked about, so only the failing start can stop
    // this attempt.
    doc->SetModifiedFlag(FALSE);
    SetRestartProgram("/nonexistent/velmora");
    prompts->answers = {IDYES};
    EXPECT_TRUE(TheCommandRouter().Execute(ID_WINDOW_GROUP_MODE));
    Settle();
    EXPECT_EQ(PromptTexts().back(), "The program could not be started again. It stays open with the layout it has.");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(GetProfileInt("Default", "group", -1), -1);
}

// The one test that launches the real program. The child has to wait for this run to end, as it
// would otherwise find the one instance still taken.
TEST_F(FrameLifecycle, RestartedProgramRunsOnceThisOneHasEnded)
{
    // The process id keeps the socket name apart from that of any other running copy. The child
    // inherits the variable, so both sides use the same name.
    qputenv("VELMORA_INSTANCE_NAME",
            QStringLiteral("velmora-restart-%1").arg(QCoreApplication::applicationPid()).toUtf8());
    // The sanitizer reads this when a process starts, so it affects the child and not the running
    // test.
    qputenv("ASAN_OPTIONS", "detect_leaks=0");
    SetRestartProgram(VELMORA_EXECUTABLE);
    WriteProfileInt("Options", "One Instance", 1);
    Start();
    prompts->answers = {IDYES};
    EXPECT_TRUE(TheCommandRouter().Execute(ID_WINDOW_GROUP_MODE));
    Settle();
    // The command switched the default mode 1 to 0 and stored it for the new process.
    EXPECT_EQ(GetProfileInt("Default", "group", -1), 0);
    const long long pid = LastRestartedProcessId();
    ASSERT_GT(pid, 0);
    // This program must be gone before the polling, or the connection could reach its own server
    // and not the child's.
    app.reset();

    // The new program neither handed over to the closing one nor ended: it serves the socket.
    QElapsedTimer clock;
    clock.start();
    bool running = false;
    // Tries for up to 30 seconds. A failed attempt waits at most 200 ms for the connection, then
    // lets pending events run for up to 50 ms.
    while (!running && clock.elapsed() < 30000) {
        QLocalSocket socket;
        socket.connectToServer(InstanceServerName());
        running = socket.waitForConnected(200);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    qunsetenv("VELMORA_INSTANCE_NAME");
    EXPECT_TRUE(running);
}

} // namespace

namespace {

// The first run stores a pane docked at the left, the second restores it and is drawn into an
// image. Pixels are compared because a widget can report itself visible without being painted
// properly.
TEST_F(FrameLifecycle, RestoredFrameDrawsItsDockedPalettesAndDocumentTabs)
{
    // With left and top at 0 the edges equal the size, so the picture below must be 1000 by 700.
    WriteProfileString("Frame", "Window Placement", "0,1,-1,-1,-1,-1,0,0,1000,700");
    CMainFrame* frame = Start();
    frame->addDockWidget(Qt::LeftDockWidgetArea, frame->PalettePane(1));
    Exit();

    frame = Start();
    ASSERT_NE(Open(Bmp("first.bmp", 64, 48)), nullptr);
    ASSERT_NE(Open(Bmp("second.bmp", 64, 48)), nullptr);
    Settle();
    const QImage shot = frame->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(1000, 700));
    QDockWidget* left = frame->PalettePane(1);
    EXPECT_EQ(frame->dockWidgetArea(left), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(left->isVisible());
    EXPECT_TRUE(frame->PalettePane(2)->isVisible());
    // Found only when the document area shows its windows as tabs; otherwise the result is null.
    QTabBar* tabs = frame->MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(tabs->count(), 2);
    // The palette pane at the left and the tab row are on the picture, not the bare frame.
    const QPoint inPane = left->mapTo(frame, left->rect().center());
    // Mapped into the frame's coordinates, which are also those of the grabbed picture. Tab 1 is
    // the second document.
    const QPoint inTab = tabs->mapTo(frame, tabs->tabRect(1).center());
    EXPECT_NE(shot.pixelColor(inPane), shot.pixelColor(inTab));
    // The middle of the pane lies left of where the document area begins, so the pane stands
    // beside it and does not cover it.
    EXPECT_LT(inPane.x(), frame->MdiArea()->mapTo(frame, QPoint(0, 0)).x());
}

} // namespace

namespace {

TEST_F(FrameLifecycle, StartInTheTrayHidesTheFrameAndKeepsTheIconForTheNextStart)
{
    // Built by hand because the switch has to reach InitInstance as an argument. Storing it in app
    // leaves the cleanup to the fixture.
    app = std::make_unique<CZentroApp>();
    ASSERT_TRUE(app->InitInstance({"velmora", "/StartupTrayIcon"}));
    CMainFrame* frame = app->GetMainFrame();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(frame->TrayIconOn());
    EXPECT_EQ(TheCommandRouter().Update(ID_TRAY_RESTORE).text.value_or(""), "Show Window");
    // With the icon on, closing the frame would merely hide it, so the run is ended by the real
    // exit.
    TheCommandRouter().Execute(ID_APP_REAL_EXIT);
    Settle();
    app.reset();
    // The profile held no such value before, so the 1 comes from this run: the switch on the
    // command line carries over to a plain start.
    EXPECT_EQ(GetProfileInt("APP", "Tray Icon", 0), 1);
}

} // namespace
