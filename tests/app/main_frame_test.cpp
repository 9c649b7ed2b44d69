/*
 * Starts the real application inside a test and checks its main window: menus, toolbars and panes,
 * the order in which command receivers are asked, the sizes of image windows, and idle passes. A
 * fixture test writes the settings it needs, calls Start(), which builds the application around a
 * recording document and view, and then acts on the frame. Handlers append entries such as
 * "view:100" to one shared list through g_reached, so a comparison shows both who answered and in
 * what order. Work that Qt delivers later has to be let through with Settle() before it can be
 * checked. The last test needs no application and covers command line handling alone.
 */
#include "app/shell/MainFrame.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QToolBar>
#include <QStatusBar>
#include <QToolButton>
#include <QWidgetAction>

#include "base/settings/profile.h"
#include "app/shell/DockChildWnd.h"
#include "app/shell/ZentroApp.h"
#include "controls/command_images.h"
#include "tooloptions/ToolDlg.h"
#include "base/state/frame_globals.h"
#include "app/shell/idle_driver.h"
#include "platform/registry.h"
#include "qt_app_support.h"
#include "res/command_ids.h"
#include "res/toolbars.h"

namespace {

// Points at the running fixture's list from SetUp to TearDown. The document and view come from
// factories that know nothing of the fixture, so they reach the list through this global.
// Reached() dereferences it unchecked, so no handler may run while it is null.
std::vector<std::string>* g_reached = nullptr;

void Reached(const std::string& who, UINT id)
{
    g_reached->push_back(who + ":" + std::to_string(id));
}

// A document and a view that take commands 100.. and record them.
class RecordingDocument : public CDocument {
public:
    RecordingDocument()
    {
        // The view answers 100 as well, so 100 shows that the view comes first and 101 that the
        // document is asked next. The id is captured by value because the loop variable is gone
        // when the handler runs.
        for (UINT id = 100; id <= 101; ++id)
            OnCommand(id, [id] { Reached("document", id); });
    }
};

class RecordingView : public CView {
public:
    using CView::CView;
    RecordingView(CDocument* document) : CView(document)
    {
        OnCommand(100, [] { Reached("view", 100); });
    }
    // Plays a view with idle work left: a nonzero result asks for another pass. With
    // extraPassesWanted at 2, the first and second updates return 1 and the third returns 0, which
    // makes three passes in all.
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_IDLE_UPDATE)
            ++idleUpdates;
        return idleUpdates <= extraPassesWanted ? 1 : 0;
    }
    int idleUpdates = 0;
    int extraPassesWanted = 0;
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        // Clears stored settings before Start() reads them, so a test sees the defaults plus what
        // it writes itself.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        g_reached = &reached;
    }
    void TearDown() override
    {
        // The application goes first, while g_reached still points at the list, and the registry
        // is cleared last so that anything written during shutdown goes too.
        app.reset();
        g_reached = nullptr;
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    CMainFrame* Start()
    {
        app = std::make_unique<CZentroApp>();
        // The template has to be in place before InitInstance, so that windows opened later get
        // the recording document and view.
        app->UseDocTemplate(std::make_unique<CMultiDocTemplate>(
            460, [] { return std::make_unique<RecordingDocument>(); },
            [](CDocument* document) { return new RecordingView(document); }));
        // EXPECT is used because the fatal ASSERT macros return without a value and do not compile
        // in a function that returns a pointer.
        EXPECT_TRUE(app->InitInstance({"velmora"}));
        return app->GetMainFrame();
    }

    static void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // processEvents called outside a running event loop leaves deleteLater() requests
            // pending, so they are sent by hand. Without this, closed windows would still exist
            // and be counted. Repeating the round lets events posted by one round be handled in
            // the next.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::vector<std::string> reached;
    std::unique_ptr<CZentroApp> app;
};

// The command of every button of a toolbar, 0 for separators.
std::vector<UINT> ToolbarCommands(QToolBar* toolbar)
{
    std::vector<UINT> commands;
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator()) {
            commands.push_back(0);
        } else if (auto* widgetAction = qobject_cast<QWidgetAction*>(action)) {
            // A tool-group button sits in the toolbar as a widget, so its command is that of the
            // button's default action. A widget that is no tool button gives 0 and still takes its
            // place in the list.
            auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(widgetAction));
            commands.push_back(button ? CommandIdOf(button->defaultAction()) : 0);
        } else {
            commands.push_back(CommandIdOf(action));
        }
    }
    return commands;
}

// Lists the table's commands in order. ToolbarCommands() gives 0 for a separator, so the two lists
// match only if the table holds 0 there too.
std::vector<UINT> Expected(const std::vector<ToolbarButton>& buttons)
{
    std::vector<UINT> commands;
    for (const ToolbarButton& button : buttons)
        commands.push_back(button.command);
    return commands;
}

TEST_F(MainFrameTest, FrameHasTheMenusToolbarsAndPanesInOrder)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "Velmora");

    QStringList titles;
    for (QAction* menu : frame->menuBar()->actions())
        titles << menu->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Image", "&Layer", "&Select",
                                   "&Adjust/Enhance", "Filte&rs", "&Toolbox", "&Window",
                                   "&Help"}));

    // findChildren searches the whole tree below the frame, so a further toolbar nested inside a
    // pane would also fail this.
    EXPECT_EQ(frame->findChildren<QToolBar*>().size(), 2);
    EXPECT_EQ(frame->EditorToolbar()->windowTitle(), "Editor Toolbar");
    EXPECT_EQ(frame->ImageToolbar()->windowTitle(), "Image Toolbar");
    EXPECT_EQ(ToolbarCommands(frame->EditorToolbar()), Expected(EditorToolbarButtons()));
    EXPECT_EQ(ToolbarCommands(frame->ImageToolbar()), Expected(ImageToolbarButtons()));
    // The count includes separators, and it keeps the comparison above from passing on two empty
    // lists.
    EXPECT_EQ(ToolbarCommands(frame->ImageToolbar()).size(), 28u);
    // Defaults: "shortcuts" 0 hides the Editor Toolbar; the Image Toolbar waits for a view.
    EXPECT_FALSE(frame->EditorToolbar()->isVisible());
    EXPECT_FALSE(frame->ImageToolbar()->isVisible());

    // The six tool-group buttons carry their tool menus.
    const std::map<int, std::vector<UINT>> groups = {
        {3, {43646, 10870}},
        {5, {43822, 42986, 8735}},
        {10, {8661, 8954, 43649, 10908, 10869, 9043}},
        {14, {43645, 10863, 10864, 10865, 8787, 9032}},
        {21, {8744, 8750, 8749}},
        {22, {8746, 8747}}};
    for (const auto& [position, items] : groups) {
        // The map's key is the button's position in the toolbar, and the menu's commands must
        // match in order as well as in content.
        QToolButton* button = frame->ToolGroupButtonAt(position);
        ASSERT_NE(button, nullptr) << position;
        ASSERT_NE(button->menu(), nullptr);
        std::vector<UINT> ids;
        for (QAction* action : button->menu()->actions())
            ids.push_back(CommandIdOf(action));
        EXPECT_EQ(ids, items) << position;
    }

    // Four grouped palette panes on the right, the tool options pane hidden.
    EXPECT_FALSE(frame->ToolOptionsPane()->isVisible());
    for (int slot = 0; slot < 4; ++slot) {
        ASSERT_NE(frame->PalettePane(slot), nullptr);
        // Panes are identified by numeric object names that rise with the slot: slot 0 is 10913
        // and slot 3 is 10916. A name that is not a number converts to 0 and fails.
        EXPECT_EQ(frame->PalettePane(slot)->objectName().toUInt(), 10913u + slot);
        EXPECT_EQ(frame->dockWidgetArea(frame->PalettePane(slot)), Qt::RightDockWidgetArea);
    }
    // Slots run from 0 to 3; the first one past the end gives null.
    EXPECT_EQ(frame->PalettePane(4), nullptr);

    // The tool options pane holds the bar with every tool's page; the bar goes with the frame.
    ASSERT_NE(g_pToolDlg, nullptr);
    EXPECT_EQ(frame->ToolOptionsPane()->widget(), g_pToolDlg);
    EXPECT_EQ(frame->ToolOptionsPane()->objectName().toUInt(), 10912u);
    EXPECT_NE(g_pToolDlg->FindPageEntry(30260), nullptr);
    // Destroying the application takes the frame with it, so from here on only the globals may be
    // read, not the frame pointer.
    app.reset();
    EXPECT_EQ(g_pToolDlg, nullptr);
    EXPECT_EQ(GetToolOptionsSite(), nullptr);
}

TEST_F(MainFrameTest, CommandsWithoutReceiverAreDisabledEverywhere)
{
    CMainFrame* frame = Start();
    frame->UpdateCommandStates();
    for (UINT id : {ID_ADJUST_DARKROOM, ID_FILE_SAVE, ID_EDIT_UNDO, ID_TOOL_ZOOM, ID_FILTER_BLUR}) {
        const std::vector<QAction*> actions = frame->Actions().ActionsFor(id);
        // One command can have several actions. An empty list must stop the test, since the loop
        // below would otherwise pass without checking anything.
        ASSERT_FALSE(actions.empty()) << id;
        for (QAction* action : actions)
            EXPECT_FALSE(action->isEnabled()) << id;
    }
    // A handler anywhere in the chain enables the command at the next refresh.
    app->OnCommand(ID_ADJUST_DARKROOM, [] { Reached("app", ID_ADJUST_DARKROOM); });
    frame->UpdateCommandStates();
    for (QAction* action : frame->Actions().ActionsFor(ID_ADJUST_DARKROOM))
        EXPECT_TRUE(action->isEnabled());
    // QAction::trigger() does nothing on a disabled action, so this also depends on the refresh
    // above having enabled it.
    frame->Actions().ActionsFor(ID_ADJUST_DARKROOM).front()->trigger();
    EXPECT_EQ(reached, std::vector<std::string>{"app:8807"});
    // The key of the menu text became the action's shortcut.
    EXPECT_EQ(frame->Actions().ActionsFor(ID_FILE_OPEN).front()->shortcut(),
              QKeySequence(QStringLiteral("Ctrl+O")));
}

TEST_F(MainFrameTest, CommandsReachViewDocumentChildFrameMainFrameAndApplicationInOrder)
{
    CMainFrame* frame = Start();
    // Ids 100..104: each stage handles its own id and every later one.
    app->OnCommandRange(100, 104, [](UINT id) { Reached("app", id); });
    // All ranges start at 100, so they overlap and the first receiver in the chain wins. For 102
    // the child window, frame and application all have a handler, yet only "child:102" may be
    // recorded.
    frame->OnCommandRange(100, 103, [](UINT id) { Reached("frame", id); });

    // Without an image window the frame is first.
    EXPECT_TRUE(TheCommandRouter().Execute(100));
    EXPECT_TRUE(TheCommandRouter().Execute(104));
    EXPECT_EQ(reached, (std::vector<std::string>{"frame:100", "app:104"}));
    reached.clear();

    CDockChildWnd* child = frame->OpenDocumentWindow(app->GetDocTemplate()->CreateNewDocument());
    ASSERT_NE(child, nullptr);
    child->OnCommandRange(100, 102, [](UINT id) { Reached("child", id); });
    EXPECT_EQ(frame->MDIGetActive(), child);
    for (UINT id = 100; id <= 104; ++id)
        EXPECT_TRUE(TheCommandRouter().Execute(id));
    EXPECT_EQ(reached, (std::vector<std::string>{"view:100", "document:101", "child:102",
                                                 "frame:103", "app:104"}));

    // A visible command pane comes before the view; a hidden one is passed over.
    reached.clear();
    // A new QWidget starts hidden, so the first Execute(100) below passes the pane over and
    // reaches the view. After show(), the same id goes to the pane.
    QWidget paneWidget;
    CommandTarget pane;
    pane.OnCommand(100, [] { Reached("pane", 100); });
    frame->AddCommandPane(&paneWidget, &pane);
    EXPECT_TRUE(TheCommandRouter().Execute(100));
    paneWidget.show();
    EXPECT_TRUE(TheCommandRouter().Execute(100));
    // The pane and its widget are locals, so they are taken out of the frame's chain before they
    // go out of scope.
    frame->RemoveCommandPane(&pane);
    EXPECT_EQ(reached, (std::vector<std::string>{"view:100", "pane:100"}));

    // The frame closes cleanly with its image window.
    EXPECT_TRUE(frame->close());
    // Closed windows are deleted later, so the count is read only after the pending deletions have
    // run.
    Settle();
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 0);
    EXPECT_EQ(app->ExitInstance(), 0);
    // The fixture still owns the application object here; it is ExitInstance that must have
    // withdrawn it as the current application.
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST_F(MainFrameTest, ImageWindowsFollowTheMaximiseChoiceAndStatusSetting)
{
    // Free windows, not document tabs: only they can be restored.
    WriteWorkspaceInt("ShowMDITabs1", 0);
    WriteProfileInt("Default", "editor status", 0);
    CMainFrame* frame = Start();
    EXPECT_TRUE(g_bMaximizeChildren);
    CDockChildWnd* first = frame->OpenDocumentWindow(app->GetDocTemplate()->CreateNewDocument());
    EXPECT_TRUE(first->isMaximized());
    EXPECT_FALSE(first->EditorStatusBar()->isVisible());
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 1);

    // The user restores the window: the next one opens restored, with the closed one's size.
    first->showNormal();
    first->resize(300, 200);
    // showNormal() on the window clears this global, and that is what makes the next window open
    // restored.
    EXPECT_FALSE(g_bMaximizeChildren);
    first->close();
    Settle();
    EXPECT_EQ(CDockChildWnd::RememberedRect().size(), QSize(300, 200));
    CDockChildWnd* second = frame->OpenDocumentWindow(app->GetDocTemplate()->CreateNewDocument());
    EXPECT_FALSE(second->isMaximized());
    EXPECT_EQ(second->size(), QSize(300, 200));

    // Closing one of two windows keeps the remembered size.
    CDockChildWnd* third = frame->OpenDocumentWindow(app->GetDocTemplate()->CreateNewDocument());
    // The second window is still open when this one closes, so 500 x 400 must not replace the 300
    // x 200 stored when the first window closed as the last one.
    third->resize(500, 400);
    third->close();
    Settle();
    EXPECT_EQ(CDockChildWnd::RememberedRect().size(), QSize(300, 200));
    EXPECT_EQ(CDockChildWnd::OpenWindowCount(), 1);
}

TEST_F(MainFrameTest, RestoredImageWindowsShowTheirImageArea)
{
    CMainFrame* frame = Start();
    frame->resize(1000, 700);
    Settle();
    // Measures the view and not the window around it, since a window can have a fair size while
    // its frame and bars leave the image almost no room.
    const auto imageArea = [](CDockChildWnd* window) { return window->GetActiveView()->size(); };
    const auto showsImage = [&](CDockChildWnd* window) {
        const QSize area = imageArea(window);
        return area.width() >= 200 && area.height() >= 150;
    };

    // Opened maximised, then restored (the button at the right of the menu bar).
    CDockChildWnd* first = frame->OpenDocumentWindow(app->GetDocTemplate()->CreateNewDocument());
    ASSERT_TRUE(first->isMaximized());
    first->showNormal();
    Settle();
    EXPECT_TRUE(showsImage(first)) << imageArea(first).width() << " x " << imageArea(first).height();

    // Made too small and closed: the next window, opened maximised and restored, does not
    // take that size.
    first->resize(150, 60);
    first->close();
    Settle();
    ASSERT_EQ(CDockChildWnd::OpenWindowCount(), 0);
    // The earlier showNormal() cleared this, so it is set again to have the next window open
    // maximised. The remembered size then shows only on restore.
    g_bMaximizeChildren = TRUE;
    CDockChildWnd* second = frame->OpenDocumentWindow(app->GetDocTemplate()->CreateNewDocument());
    second->showNormal();
    Settle();
    EXPECT_TRUE(showsImage(second));

    // A usable size is remembered and comes back on restore.
    second->resize(520, 410);
    second->close();
    Settle();
    g_bMaximizeChildren = TRUE;
    CDockChildWnd* third = frame->OpenDocumentWindow(app->GetDocTemplate()->CreateNewDocument());
    ASSERT_TRUE(third->isMaximized());
    third->showNormal();
    Settle();
    EXPECT_EQ(third->size(), QSize(520, 410));
}

TEST_F(MainFrameTest, ImageWindowsHaveNoSystemMenuWhileDocumentTabsAreShown)
{
    // The windows' own system menu goes while the frame shows document tabs.
    for (int tabs : {0, 1, 2}) {
        WriteWorkspaceInt("ShowMDITabs1", tabs);
        CMainFrame* frame = Start();
        CDockChildWnd* window = frame->OpenDocumentWindow(app->GetDocTemplate()->CreateNewDocument());
        // The tab modes 1 and 2 both drop the system menu and 0 keeps it. The close button stays
        // in all three.
        EXPECT_EQ(bool(window->windowFlags() & Qt::WindowSystemMenuHint), tabs == 0) << tabs;
        EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint) << tabs;
        // Switching tabs on for an open window matters most in the first round, where the hint is
        // still set and has to go.
        window->UseDocumentTabs(true);
        EXPECT_FALSE(window->windowFlags() & Qt::WindowSystemMenuHint) << tabs;
        // Start() constructs the new application before its assignment would release the old one.
        // Resetting here keeps two from existing at once.
        app.reset();
    }
}

TEST_F(MainFrameTest, SettingsChooseTogglesPaneModeAndGroupPictures)
{
    WriteProfileInt("Default", "group", 0);
    WriteProfileInt("Default", "shortcuts", 1);
    WriteProfileInt("Default", "rotate", 4);
    WriteProfileInt("Default", "freehand", 0);
    CMainFrame* frame = Start();
    for (int slot = 0; slot < CMainFrame::kPaletteSlots; ++slot) {
        ASSERT_NE(frame->PalettePane(slot), nullptr);
        // With "group" at 0 the panes carry other ids: slot 0 is 10933 here, against 10913 by
        // default.
        EXPECT_EQ(frame->PalettePane(slot)->objectName().toUInt(), 10933u + slot);
    }
    EXPECT_TRUE(frame->EditorToolbar()->isVisible());

    // QIcon has no equality operator, so icons are drawn at 16 x 16 and compared as images.
    auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    EXPECT_EQ(picture(frame->ToolGroupButtonAt(10)->defaultAction()->icon()),
              picture(CommandImage(59)));
    EXPECT_EQ(picture(frame->ToolGroupButtonAt(5)->defaultAction()->icon()),
              picture(CommandImage(6)));
    // Shows that neighbouring pictures differ, so the matches above do not come from all icons
    // looking the same.
    EXPECT_NE(picture(CommandImage(6)), picture(CommandImage(5)));

    frame->ShowImageToolbar();
    EXPECT_TRUE(frame->ImageToolbar()->isVisible());
}

TEST_F(MainFrameTest, IdlePassRunsOnRequestAndNeverSpins)
{
    CMainFrame* frame = Start();
    Settle();
    EXPECT_TRUE(app->DeferredSettingsLoaded());
    IdleDriver* idle = app->GetIdleDriver();
    const long settled = idle->PassesRun();
    EXPECT_GE(settled, 1);
    Settle();
    EXPECT_EQ(idle->PassesRun(), settled) << "the idle pass must not run by itself";

    // A view that wants two more passes gets exactly those.
    CDockChildWnd* child = frame->OpenDocumentWindow(app->GetDocTemplate()->CreateNewDocument());
    auto* view = static_cast<RecordingView*>(child->GetActiveView());
    // Opening the window may bring idle passes of its own. They are let through first, and the
    // counters are set afterwards, so the numbers below belong to the one request.
    Settle();
    view->idleUpdates = 0;
    view->extraPassesWanted = 2;
    const long before = idle->PassesRun();
    app->RequestIdle();
    Settle();
    EXPECT_EQ(view->idleUpdates, 3);
    // One requested pass plus the two the view asked for.
    EXPECT_EQ(idle->PassesRun(), before + 3);

    // A posted window message wakes the loop, and an idle pass follows its delivery.
    const long beforePost = idle->PassesRun();
    // The view's count stands at 3 with 2 extra passes wanted, so the next update returns 0 and
    // the message leads to a single pass.
    PostMessage(view, WM_USER + 1);
    Settle();
    EXPECT_EQ(idle->PassesRun(), beforePost + 1);
}

TEST(CommandLine, SwitchesFileNameAndJoining)
{
    const ParsedCommandLine tray = ParseCommandLine({"velmora", "/StartupTrayIcon"});
    EXPECT_TRUE(tray.fileName.empty());
    const ParsedCommandLine file = ParseCommandLine({"velmora", "/StartupTrayIcon", "a b.jpg", "c.png"});
    // Switches are passed over and the first plain argument becomes the file name; the second file
    // is not taken.
    EXPECT_EQ(file.fileName, "a b.jpg");
    EXPECT_TRUE(ParseCommandLine({"velmora", "-embedding"}).embedding);
    EXPECT_TRUE(ParseCommandLine({"velmora", "/Automation"}).automation);
    // Arguments that contain a space are put in quotes, while "c.png" stays bare.
    EXPECT_EQ(JoinCommandLine({"/opt/vel mora", "a b.jpg", "c.png"}),
              "\"/opt/vel mora\" \"a b.jpg\" \"c.png\"");
}

}  // namespace
