// The frame's palette, pane, look, tab and application commands in the running program.

#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolTip>

#include "app/commands/web_pages.h"
#include "app/shell/app_looks.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "dialogs/CommentDlg.h"
#include "dialogs/ToleranceDlg.h"
#include "dialogs/modal_script.h"
#include "document/CommandLock.h"
#include "document/DocumentPalettes.h"
#include "platform/help_topic.h"
#include "res/app_command_strings.h"
#include "res/command_ids.h"
#include "running_app.h"

namespace {

// A palette that counts the rebuilds it is asked for.
class CountingPalette : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        // The comparison adds 1 for a rebuild message and 0 for any other, so unrelated messages
        // do not disturb the count.
        rebuilds += message == WM_PALETTE_REBUILD;
        return 0;
    }
    int rebuilds = 0;
};

class FrameCommands : public RunningAppTest {
protected:
    void TearDown() override
    {
        // The command lock and the palette table outlive a single test. A test that an ASSERT ends
        // early may leave the lock on, or the table pointing at a palette that lived on its stack,
        // so both are reset here.
        SetCommandLock(FALSE);
        GetDocumentPalette(DocumentPalette::Layers) = {};
        RunningAppTest::TearDown();
    }

    static bool Enabled(UINT id) { return TheCommandRouter().Update(id).enabled; }

    // Looks the tab bar up among the children of the MDI area; findChild gives null when there is
    // none, so callers check it.
    QTabBar* DocumentTabBar() const { return app->GetMainFrame()->MdiArea()->findChild<QTabBar*>(); }
};

TEST_F(FrameCommands, LayersCommandShowsItsPaneInBothModesAndAVisiblePaletteIsOnlyActivated)
{
    struct Mode {
        int group;
        int slot;
        const char* caption;
    };
    // The same palette sits in different places: with "group" at 1 it shares the pane in slot 2,
    // with 0 it has slot 5 to itself. The caption proves that the right pane was fetched.
    for (const Mode& mode : {Mode{1, 2, "Layers/Channels/Paths"}, Mode{0, 5, "Layers"}}) {
        SCOPED_TRACE(mode.caption);
        // Written before the start, so that the frame builds its panes in the wanted mode.
        WriteProfileInt("Default", "group", mode.group);
        CMainFrame* frame = Start();
        CountingPalette layers;
        GetDocumentPalette(DocumentPalette::Layers) = {&layers, true};
        QDockWidget* pane = frame->PalettePane(mode.slot);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->windowTitle(), mode.caption);
        // Hidden first, so that the first command has to show the pane and the second finds it
        // visible already.
        pane->hide();

        EXPECT_TRUE(TheCommandRouter().Execute(ID_VIEW_LAYERS));
        EXPECT_TRUE(pane->isVisible());
        EXPECT_EQ(layers.rebuilds, 1);
        // The command is no toggle: given again, it leaves the pane visible and only asks for
        // another rebuild, which takes the count from 1 to 2.
        EXPECT_TRUE(TheCommandRouter().Execute(ID_VIEW_LAYERS));
        EXPECT_TRUE(pane->isVisible());
        EXPECT_EQ(layers.rebuilds, 2) << "shown again, the list is rebuilt again";
        // The entry is emptied before the counting palette goes out of scope at the end of this
        // round, and before the program shuts down.
        GetDocumentPalette(DocumentPalette::Layers) = {};
        app.reset();
        // Removes the key between the rounds, so that the second mode does not inherit what the
        // first wrote there.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }
}

TEST_F(FrameCommands, GroupedPaneMakesThePalettesRowActive)
{
    CMainFrame* frame = Start();
    QDockWidget* pane = frame->PalettePane(2);
    // The pane's rows, as the palettes fill them.
    auto* splitter = new QSplitter(Qt::Vertical);
    for (int row = 0; row < 3; ++row) {
        auto* cell = new QWidget;
        // A plain QWidget has the policy NoFocus by default; the cells stand in for palettes that
        // accept the keyboard.
        cell->setFocusPolicy(Qt::StrongFocus);
        splitter->addWidget(cell);
    }
    // The dock widget becomes the parent of the splitter and so owns it and its cells; nothing
    // here has to be deleted.
    pane->setWidget(splitter);
    // Qt reports a focus widget only in the active window, so the frame is activated before the
    // command runs.
    frame->activateWindow();
    Settle();
    EXPECT_TRUE(TheCommandRouter().Execute(ID_VIEW_PATHS));
    Settle();
    // Paths comes third in the grouped pane, after Layers and Channels, hence row index 2.
    EXPECT_EQ(QApplication::focusWidget(), splitter->widget(2));
}

TEST_F(FrameCommands, LivePreviewTurnsOffOnlyTheLockablePaletteCommands)
{
    Start();
    SetCommandLock(TRUE);
    for (UINT id : {ID_VIEW_BRUSH_MASK, ID_VIEW_SELECTION_TRAY, ID_VIEW_LAYERS})
        EXPECT_FALSE(Enabled(id)) << id;
    // These stay available under the lock, which shows that it does not simply turn off every
    // palette command.
    for (UINT id : {ID_VIEW_PAINT, ID_VIEW_INFO, ID_VIEW_SWATCHES, ID_VIEW_NAVIGATOR})
        EXPECT_TRUE(Enabled(id)) << id;
    SetCommandLock(FALSE);
    for (UINT id : {ID_VIEW_BRUSH_MASK, ID_VIEW_SELECTION_TRAY, ID_VIEW_LAYERS})
        EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(FrameCommands, EditorToolbarAndStatusBarCommandsToggleAndKeepTheirSettings)
{
    CMainFrame* frame = Start();
    // The status bar belongs to the image window rather than to the frame, so an image must be
    // open before it can be fetched.
    ASSERT_NE(Open(Bmp("status.bmp")), nullptr);
    EXPECT_FALSE(frame->EditorToolbar()->isVisible());
    EXPECT_TRUE(TheCommandRouter().Execute(ID_VIEW_EDITOR_TOOLBAR));
    EXPECT_TRUE(frame->EditorToolbar()->isVisible());
    EXPECT_EQ(TheCommandRouter().Update(ID_VIEW_EDITOR_TOOLBAR).checked, 1);

    QStatusBar* status = frame->MDIGetActive()->EditorStatusBar();
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(TheCommandRouter().Execute(ID_VIEW_EDITOR_STATUS));
    EXPECT_FALSE(status->isVisible());
    // The default of -1 tells a stored 0 from a setting that was never written.
    EXPECT_EQ(GetProfileInt("Default", "editor status", -1), 0);
    EXPECT_EQ(TheCommandRouter().Update(ID_VIEW_EDITOR_STATUS).checked, 0);

    // The status bar setting was read straight after its command; the "shortcuts" setting is read
    // only once the exit command has run.
    TheCommandRouter().Execute(ID_APP_FILE_EXIT);
    Settle();
    EXPECT_EQ(GetProfileInt("Default", "shortcuts", -1), 1);
}

TEST_F(FrameCommands, ImageToolsShowsAndHidesTheImageToolbarAndKeepsTheChoiceForExit)
{
    CMainFrame* frame = Start();
    ASSERT_NE(Open(Bmp("tools.bmp")), nullptr);
    QToolBar* toolbar = frame->ImageToolbar();
    // Fixes the starting state, so that the two commands below are sure to show the toolbar and
    // then hide it.
    toolbar->hide();
    EXPECT_EQ(TheCommandRouter().Update(ID_VIEW_IMAGE_TOOLBAR).checked, 0);
    EXPECT_TRUE(TheCommandRouter().Execute(ID_VIEW_IMAGE_TOOLBAR));
    EXPECT_TRUE(toolbar->isVisible());
    EXPECT_EQ(TheCommandRouter().Update(ID_VIEW_IMAGE_TOOLBAR).checked, 1);
    EXPECT_TRUE(TheCommandRouter().Execute(ID_VIEW_IMAGE_TOOLBAR));
    EXPECT_FALSE(toolbar->isVisible());
    // Hiding the toolbar must not disable its own command, or it could not be shown again.
    EXPECT_TRUE(TheCommandRouter().Update(ID_VIEW_IMAGE_TOOLBAR).enabled);

    TheCommandRouter().Execute(ID_APP_FILE_EXIT);
    Settle();
    // The last choice was to hide, so 0 is expected; -1 would mean that nothing was stored.
    EXPECT_EQ(GetProfileInt("Default", "image buttons", -1), 0);
}

TEST_F(FrameCommands, LookCommandsMoveTheRadioAndAquaAndSilverGiveTheColoursOfTheirNames)
{
    CMainFrame* frame = Start();
    EXPECT_EQ(frame->AppLook(), ID_VIEW_APPLOOK_BLACK);
    struct Case {
        UINT id;
        AppLook look;
    };
    const Case cases[] = {
        {ID_VIEW_APPLOOK_CLASSIC, {LookFamily::Classic, OfficeScheme::None}},
        {ID_VIEW_APPLOOK_BLUE, {LookFamily::Office, OfficeScheme::Blue}},
        {ID_VIEW_APPLOOK_AQUA, {LookFamily::Office, OfficeScheme::Aqua}},
        {ID_VIEW_APPLOOK_SILVER, {LookFamily::Office, OfficeScheme::Silver}},
        {ID_VIEW_APPLOOK_BLACK, {LookFamily::Office, OfficeScheme::Black}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(TheCommandRouter().Execute(c.id));
        EXPECT_EQ(LookForCommand(c.id), c.look);
        // Compares the palette really in force with the one defined for the look, so a command
        // that only moved the radio mark would fail.
        EXPECT_EQ(QApplication::palette().color(QPalette::Window),
                  LookPalette(c.look)->color(QPalette::Window));
        // Walks the ids from Classic up to Silver and expects the radio mark on the chosen command
        // alone. This relies on the look commands having neighbouring ids.
        for (UINT other = ID_VIEW_APPLOOK_CLASSIC; other <= ID_VIEW_APPLOOK_SILVER; ++other)
            EXPECT_EQ(TheCommandRouter().Update(other).radio, other == c.id) << other;
        // The setting holds the command id itself, so renumbering the look commands would change
        // the meaning of stored settings.
        EXPECT_EQ(GetWorkspaceInt("ApplicationLook", 0), static_cast<int>(c.id));
        const QPalette palette = QApplication::palette();
        EXPECT_NE(palette.color(QPalette::Disabled, QPalette::WindowText),
                  palette.color(QPalette::Active, QPalette::WindowText))
            << "a disabled command must look disabled";
    }
    // The loop compares each look only with its own palette and would not notice two looks sharing
    // one colour, so Aqua and Silver are compared directly.
    EXPECT_NE(LookPalette(LookForCommand(ID_VIEW_APPLOOK_AQUA))->color(QPalette::Window),
              LookPalette(LookForCommand(ID_VIEW_APPLOOK_SILVER))->color(QPalette::Window));
    // A look command without colours of its own yields an empty palette, so callers must test the
    // result before using it.
    EXPECT_FALSE(LookPalette(LookForCommand(ID_VIEW_APPLOOK_SPARE_1)).has_value());
}

TEST_F(FrameCommands, TabViewsGoesFromTabsToWindowsAndFromWindowsToTabGroups)
{
    // The setting goes through three values here: 1 gives tabs at the start, the first command
    // sets 0 for separate windows, and the second sets 2, not 1, for tab groups.
    WriteWorkspaceInt("ShowMDITabs1", 1);
    CMainFrame* frame = Start();
    ASSERT_NE(Open(Bmp("a.bmp")), nullptr);
    QMdiArea* area = frame->MdiArea();
    EXPECT_EQ(area->viewMode(), QMdiArea::TabbedView);
    EXPECT_EQ(TheCommandRouter().Update(ID_WINDOW_TAB_VIEWS).checked, 1);

    EXPECT_TRUE(TheCommandRouter().Execute(ID_WINDOW_TAB_VIEWS));
    EXPECT_EQ(app->TabSettings().showTabs, 0);
    EXPECT_EQ(area->viewMode(), QMdiArea::SubWindowView);
    EXPECT_TRUE(frame->MDIGetActive()->windowFlags() & Qt::WindowSystemMenuHint)
        << "a window without tabs keeps its own close";
    EXPECT_TRUE(frame->MDIGetActive()->isVisible());
    EXPECT_EQ(TheCommandRouter().Update(ID_WINDOW_TAB_VIEWS).checked, 0);

    EXPECT_TRUE(TheCommandRouter().Execute(ID_WINDOW_TAB_VIEWS));
    EXPECT_EQ(app->TabSettings().showTabs, 2);
    EXPECT_EQ(area->viewMode(), QMdiArea::TabbedView);

    TheCommandRouter().Execute(ID_APP_FILE_EXIT);
    Settle();
    // The program is ended completely before the stored value is read, so this is what the next
    // start would find.
    app.reset();
    EXPECT_EQ(GetWorkspaceInt("ShowMDITabs1", -1), 2);
}

TEST_F(FrameCommands, DocumentTabsAskTheFrameForTooltipsAndMenusAsTheSettingsSay)
{
    // Both settings are written before the start: custom tooltips on, the tab menu off.
    WriteWorkspaceInt("CustomTooltips", 1);
    WriteWorkspaceInt("MDITabsContextMenu", 0);
    Start();
    for (const char* name : {"one.bmp", "two.bmp", "three.bmp"})
        ASSERT_NE(Open(Bmp(name)), nullptr);
    QTabBar* tabs = DocumentTabBar();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);

    const QPoint third = tabs->tabRect(2).center();
    // The event is sent straight to the tab bar, so the test needs neither a real mouse pointer
    // nor the usual hover delay.
    QHelpEvent help(QEvent::ToolTip, third, tabs->mapToGlobal(third));
    QApplication::sendEvent(tabs, &help);
    // Tooltips count tabs from 1, so the tab at index 2 is called #3.
    EXPECT_EQ(QToolTip::text(), "Tab #3 Custom Tooltip");
    QToolTip::hideText();

    QContextMenuEvent noMenu(QContextMenuEvent::Mouse, third, tabs->mapToGlobal(third));
    QApplication::sendEvent(tabs, &noMenu);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Changed in the running program, to show that the setting is looked up at each request and
    // needs no restart.
    app->TabSettings().tabContextMenu = 1;
    QContextMenuEvent withMenu(QContextMenuEvent::Mouse, third, tabs->mapToGlobal(third));
    QApplication::sendEvent(tabs, &withMenu);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    // Three tabs in one group (tab groups are on by default) may split into a new group.
    EXPECT_EQ(texts, (QStringList{"&Save\tCtrl+S", "&Close", "", "New &Horizontal Tab Group",
                                  "New &Vertical Tab Group"}));
    EXPECT_EQ(tabs->currentIndex(), 2);
    // The menu is open without blocking the test, so it is closed by hand and does not outlive it.
    menu->close();
}

TEST_F(FrameCommands, CloseSaveAllAndFullScreenFollowTheirRules)
{
    CMainFrame* frame = Start();
    EXPECT_FALSE(Enabled(ID_FILE_SAVE_ALL));
    EXPECT_TRUE(Enabled(ID_VIEW_FULL_SCREEN));
    EXPECT_TRUE(Enabled(ID_HELP_HOME_PAGE));

    const std::string path = Bmp("saved.bmp");
    CImageDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);
    // The file is deleted so that its return after Save All proves that it was written.
    std::filesystem::remove(path);
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_ALL));
    // The document is still modified here, so only the lock can be what disables the command.
    SetCommandLock(TRUE);
    EXPECT_FALSE(Enabled(ID_FILE_SAVE_ALL));
    SetCommandLock(FALSE);
    EXPECT_TRUE(TheCommandRouter().Execute(ID_FILE_SAVE_ALL));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_FALSE(doc->IsModified());

    // Leaving full screen must bring back the earlier window state, whichever it was, so it is
    // remembered rather than assumed.
    const bool maximised = frame->isMaximized();
    EXPECT_TRUE(TheCommandRouter().Execute(ID_VIEW_FULL_SCREEN));
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_TRUE(TheCommandRouter().Execute(ID_VIEW_FULL_SCREEN));
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_EQ(frame->isMaximized(), maximised);
}

TEST_F(FrameCommands, ViewHelpSaysSoWhenNoHelpIsInstalled)
{
    Start();
    const std::string helpFile =
        QDir(QCoreApplication::applicationDirPath()).filePath(kHelpFileName).toStdString();
    // A precondition of the test: a help file left beside the test program would lead to another
    // path through the command.
    ASSERT_FALSE(std::filesystem::exists(helpFile));
    std::vector<std::string> opened;
    // Replaces the desktop's opener, so that no outside program starts; returning true reports the
    // address as opened.
    SetUrlOpener([&opened](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    TheCommandRouter().Execute(ID_HELP);
    // The opener holds a reference to the local list, so it is removed before the list goes away.
    SetUrlOpener(nullptr);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(PromptTexts().size(), 1u);
    // Plainly, without the name of a help file the user never had.
    EXPECT_EQ(PromptTexts()[0], "No help is installed.");
}

TEST_F(FrameCommands, HelpAndHomePageGoToTheDesktop)
{
    Start();
    // The help file as an installation lays it beside the program.
    const std::string helpFile =
        QDir(QCoreApplication::applicationDirPath()).filePath(kHelpFileName).toStdString();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // commands look for it.
    std::ofstream(helpFile) << "help";
    // Deletes the file even if an assertion ends the test early; the test for missing help
    // requires that it is not there.
    struct RemoveAtEnd {
        std::string path;
        ~RemoveAtEnd() { std::filesystem::remove(path); }
    } removeAtEnd{helpFile};
    std::vector<std::string> opened;
    SetUrlOpener([&opened](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    TheCommandRouter().Execute(ID_HELP);
    TheCommandRouter().Execute(ID_HELP_HOME_PAGE);
    ShowHelpTopic(117); // a dialog's Help button
    SetUrlOpener(nullptr);
    // Must be an ASSERT, since the lines below index three entries.
    ASSERT_EQ(opened.size(), 3u);
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    EXPECT_EQ(opened[0].rfind("file://", 0), 0u);
    EXPECT_NE(opened[0].find("/vl-hlp-en.chm"), std::string::npos);
    EXPECT_EQ(opened[1], WebPageAddress(WebPage::Home));
    // A topic opens the same file with its number as the fragment: topic 117 gives the address of
    // the help file followed by "#117".
    EXPECT_EQ(opened[2], opened[0] + "#117");
}

} // namespace

namespace {

TEST_F(FrameCommands, ToleranceCommandsSetTheProgramsToleranceForTheSession)
{
    Start();
    EXPECT_FALSE(Enabled(ID_SET_TOLERANCE_0)) << "the tolerance is 0 already";
    {
        // The script answers the dialog in the user's place. It writes the setting itself, so the
        // test covers the commands and not the dialog's controls. The block ends the script's life
        // before the next commands.
        ModalScript<CToleranceDlg> script([](CToleranceDlg&) {
            g_appSettings.transparencyTolerance = 200;
            return IDOK;
        });
        EXPECT_TRUE(TheCommandRouter().Execute(ID_SET_TOLERANCE_LEVEL));
    }
    // The command to return to 0 is available only while the tolerance is something else, here
    // 200, and the lock is off.
    EXPECT_TRUE(Enabled(ID_SET_TOLERANCE_0));
    SetCommandLock(TRUE);
    EXPECT_FALSE(Enabled(ID_SET_TOLERANCE_0));
    SetCommandLock(FALSE);
    EXPECT_TRUE(TheCommandRouter().Execute(ID_SET_TOLERANCE_0));
    EXPECT_EQ(g_appSettings.transparencyTolerance, 0);
}

} // namespace

namespace {

TEST_F(FrameCommands, InformationOpensForTheActiveImage)
{
    Start();
    EXPECT_FALSE(Enabled(ID_FILE_INFORMATION));
    // The sides differ, so that swapped width and height would show in the text.
    CImageDoc* doc = Open(Bmp("info.bmp", 40, 30));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->IsImageMode());
    EXPECT_TRUE(Enabled(ID_FILE_INFORMATION));
    SetCommandLock(TRUE);
    EXPECT_FALSE(Enabled(ID_FILE_INFORMATION));
    SetCommandLock(FALSE);
    std::string dimensions;
    ModalScript<CCommentDlg> script([&dimensions](CCommentDlg& dlg) {
        dimensions = dlg.DimensionsText();
        // Passes "seen" as the comment; the size checked at the end is 5, one more than its four
        // letters.
        dlg.OnOK("seen");
        return IDOK;
    });
    EXPECT_TRUE(TheCommandRouter().Execute(ID_FILE_INFORMATION));
    EXPECT_EQ(dimensions.rfind("40 x 30 pixels ", 0), 0u) << dimensions;
    int size = 0;
    EXPECT_NE(doc->FindMetadataBlock("comment", &size), nullptr);
    EXPECT_EQ(size, 5);
}

} // namespace
