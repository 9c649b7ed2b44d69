#pragma once
// The program's one top-level window: menu bar, the Editor and Image toolbars, the tool
// options pane, the palette panes and the area of the image windows. It is the first
// receiver of every command and hands each one along the command chain.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>

#include "app/shell/DocTemplate.h"
#include "app/shell/TrayIcon.h"
#include "app/shell/command_actions.h"
#include "base/settings/mdi_tab_settings.h"
#include "base/settings/window_placement.h"
#include "platform/command_router.h"
#include "platform/window_messages.h"

class CDockChildWnd;
class CZentroApp;
class QDockWidget;
class QMdiArea;
class QSplitter;
class QToolBar;
class QToolButton;

// The ten palettes, in the order of the separate panes.
enum class Palette { QuickPaint, BrushMask, Swatches, Navigator, Info, Layers, Channels, Paths, History, Tray };

class CMainFrame : public QMainWindow, public CommandTarget, public MessageTarget {
public:
    static constexpr int kPaletteSlots = 10;

    // `app` gets the frame's closing step; it may be null (a frame without application).
    CMainFrame(CZentroApp* app, const CMultiDocTemplate* docTemplate);
    ~CMainFrame() override;

    // Builds the frame's parts in their fixed order; 0, or -1 when the frame cannot be used.
    int OnCreate();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The receivers of a command right now: the visible command panes, the active image
    // window's view, document and frame, then this frame (the application adds itself).
    CommandChain CommandChainWithoutApp();
    // Panes offered each command before everyone else, while they are visible.
    void AddCommandPane(QWidget* pane, CommandTarget* commands);
    void RemoveCommandPane(CommandTarget* commands);

    // A new image window for `document`, with a view made by the document template.
    CDockChildWnd* OpenDocumentWindow(std::unique_ptr<CDocument> document);
    CDockChildWnd* MDIGetActive() const;
    // The open image windows, oldest first.
    std::vector<CDockChildWnd*> ImageWindows() const;

    // Shows the Image Toolbar when "image buttons" is on; the first image view calls it.
    void ShowImageToolbar();
    // The pictures of the tool-group buttons follow the groups' current choices.
    void UpdateToolGroupButtons();
    // Refreshes every menu item and toolbar button from the command router.
    void UpdateCommandStates();
    // Asks the desktop to draw attention to the frame until the user activates it.
    void FlashUntilActive();
    // Shows status text in the active image window's status bar.
    void ShowStatusText(const std::string& text);

    // --- Opening files (app/open/main_frame_open.cpp) ----------------------------------------
    // Opens the state block's current file: a shortcut's target, of the type its name shows
    // unless keepFileType. The document, or null when nothing was opened.
    CDocument* OpenCurrentFile(BOOL keepFileType, BYTE reserved);
    // The Open command: the files chosen in the Open dialog, one after the other.
    void OnFileOpen();
    void OnUpdateFileOpen(CCmdUI* ui);
    // Files dropped on the frame: only the first opens.
    void OnDropFiles(const std::vector<std::string>& files);

    // --- Closing (app/shell/MainFrameClose.cpp) -----------------------------------------------
    // The frame's close, whoever asks for it (the close box, Exit, the end of the desktop
    // session): the documents are asked to save first, and only when none refuses are they
    // closed, the settings written and the program ended. TRUE when the frame is to go.
    BOOL OnClose();
    // The File menu's and the tray menu's Exit: a real close, never just hiding.
    void OnExit();
    // Closes the active image window once its document agrees.
    void OnCloseDocument();
    // Closes every image window once every modified document agrees.
    void OnCloseAllDocuments();
    // The desktop session is about to end: TRUE lets it, after the documents were asked.
    BOOL OnQueryEndSession();
    // The desktop session ends: the documents are still asked, but nothing stops the close.
    void OnEndSession(BOOL ending);

    // --- Showing, hiding and placement (app/shell/MainFramePlacement.cpp) ------------------
    // The first show at start-up: the stored placement (else maximised) and, unless the
    // built-in layout was asked for, the dock layout saved for this palette mode.
    void ShowMainFrame(UINT showCmd);
    // Shows the frame (at its normal size when it went into the tray by minimising) or hides it.
    void SetFrameVisible(BOOL visible);
    BOOL IsShown() const { return m_bShown; }
    BOOL TrayIconOn() const { return m_bTrayIcon; }
    CTrayIcon& TrayIcon() { return m_trayIcon; }
    WINDOWPLACEMENT GetWindowPlacement() const;
    void SetWindowPlacement(const WINDOWPLACEMENT& placement);

    // --- Palettes, panes and toolbars (app/shell/MainFramePanes.cpp) ------------------------
    void ShowQuickPaintPalette();
    void ShowBrushMaskPalette();
    void ShowSwatchesPalette();
    void ShowNavigatorPalette();
    void ShowInfoPalette();
    void ShowLayersPalette();
    void ShowChannelsPalette();
    void ShowPathsPalette();
    void ShowHistoryPalette();
    void ShowTrayPalette();
    BOOL IsToolOptionsVisible() const;
    void ShowToolOptions();
    void HideToolOptions();
    void HideImageToolbar();
    // The pane that holds palette `palette` (slot in separate mode), its row in group mode.
    QDockWidget* PaneOfPalette(Palette palette, int* row) const;

    // --- Look, document tabs and palette mode (app/shell/MainFrameLook.cpp) --------------------
    void OnApplicationLook(UINT id);
    UINT AppLook() const { return m_nAppLook; }
    // Applies the document-tab settings to the image windows.
    void ApplyDocumentTabs(BOOL resetChildren);
    // The tooltip of document tab `index` (0 first) when the tabs ask the frame for it.
    std::string TabToolTip(int index) const;
    MdiTabSettings& TabSettings();

    // --- Groups of document tabs (app/shell/MainFrameTabGroups.cpp) ---------------------------
    // What the active document tab allows: 1 a new vertical group, 2 a new horizontal group,
    // 4 a move to the previous group, 8 a move to the next one; 0 outside tab-group mode.
    UINT ActiveTabAllowedItems();
    // The active image window goes to a new group beside (vertical) or below its own.
    void NewTabGroup(BOOL vertical);
    // The active image window goes to the next or the previous group.
    void MoveToTabGroup(BOOL next);
    // The groups of image windows, first to last; one unless tab groups were split.
    const std::vector<QMdiArea*>& TabGroups() const { return m_tabGroups; }

    // The command line handed over last by WM_COPYDATA.
    const std::string& LastHandedOverCommandLine() const { return m_lastCommandLine; }

    CommandActions& Actions() { return m_actions; }
    QMdiArea* MdiArea() const { return m_mdiArea; }
    QToolBar* ImageToolbar() const { return m_wndImageToolbar; }
    QToolBar* EditorToolbar() const { return m_wndEditorToolbar; }
    QDockWidget* ToolOptionsPane() const { return m_wndToolOptions; }
    QDockWidget* PalettePane(int slot) const { return m_pPalettePanes[slot]; }
    QToolButton* ToolGroupButtonAt(int position) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadFrameSettings();
    int CreateEditorToolbar();
    int CreateImageToolbar();
    void CreateToolOptionsPane();
    void CreatePalettePanes();
    void OnCopyData(const struct COPYDATASTRUCT* data);
    void RegisterOpenCommands();
    void RegisterCloseCommands();
    void RegisterTrayCommands();
    void RegisterPaneCommands();
    void RegisterLookCommands();
    void RegisterFrameAppCommands();
    void RegisterPaintColorCommands();
    void CreateTrayIcon();
    void ShowTrayMenu(const MenuItem& popup);
    void LoadDockLayout();
    void SaveDockLayout();
    void DestroyPalettePanes();
    void ShowPalette(Palette palette);
    // Lets the documents bring their palettes into view.
    void InstallDocumentPaletteShower();
    // The Group Mode and Default Layout commands: after Yes, `key` of "Default" becomes
    // `value` and the program starts again once this run has closed.
    void RestartWithSetting(const char* key, int value);
    void CancelPendingRestart();
    // The last step of a restart's close; FALSE (reported) when the program did not start.
    bool StartRestartedProgram();
    void WatchDocumentTabBar(QMdiArea* group);
    // The tab arrangement of the settings on one group.
    void ApplyTabSettingsTo(QMdiArea* group);
    QMdiArea* CreateTabGroup();
    QMdiArea* ActiveTabGroup() const;
    void FollowFocusAcrossTabGroups();
    void MoveWindowToTabGroup(CDockChildWnd* window, QMdiArea* group);
    // Groups without windows go (the first group stays when it is the only one).
    void RemoveEmptyTabGroups();
    // Every window back into the first group.
    void JoinTabGroups();
    void RegisterTabGroupCommands();

    struct CommandPane {
        QWidget* widget;
        CommandTarget* commands;
    };

    CZentroApp* m_app;
    const CMultiDocTemplate* m_docTemplate;
    CommandActions m_actions;
    QMdiArea* m_mdiArea = nullptr;   // the first group of image windows
    QSplitter* m_groupSplitter = nullptr;
    std::vector<QMdiArea*> m_tabGroups;
    QMdiArea* m_activeGroup = nullptr; // the group whose window was activated last
    QToolBar* m_wndImageToolbar = nullptr;
    QToolBar* m_wndEditorToolbar = nullptr;
    QDockWidget* m_wndToolOptions = nullptr;
    std::array<QDockWidget*, kPaletteSlots> m_pPalettePanes{};
    std::map<int, QToolButton*> m_toolGroupButtons;
    std::vector<CommandPane> m_lstCommandPanes;
    BOOL m_bImageToolbar = TRUE;
    BOOL m_bEditorToolbar = FALSE;
    BOOL m_bTrayIcon = FALSE;
    BOOL m_bShown = FALSE;
    BOOL m_bExitRequested = FALSE;
    BOOL m_bStartedInTray = FALSE;
    BOOL m_bMinimizedToTray = FALSE;
    BOOL m_bDestroying = FALSE;  // the close went through: the window goes
    UINT m_nAppLook;
    CTrayIcon m_trayIcon;
    MdiTabSettings m_ownTabSettings;  // without an application object
    // A restart waits for the close: the setting to put back when the close is refused.
    struct PendingRestart {
        bool pending = false;
        std::string key;
        int oldValue = 0;
    } m_restart;
    std::string m_lastCommandLine;
};
