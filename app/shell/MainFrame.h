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

#include "adjust/DarkroomDlg.h"
#include "app/shell/DocTemplate.h"
#include "app/shell/TrayIcon.h"
#include "app/shell/command_actions.h"
#include "base/settings/mdi_tab_settings.h"
#include "base/settings/window_placement.h"
#include "platform/command_router.h"
#include "platform/window_messages.h"

class CDockChildWnd;
class CImageDoc;
class CStatusProgressControl;
class CZentroApp;
class DarkroomDlgView;
class QDockWidget;
class QMdiArea;
class QMouseEvent;
class QTabBar;
class QSplitter;
class QToolBar;
class QToolButton;

// The registered message "WM_RESETMEMBER": wParam the control id of a palette pane to forget.
UINT ResetMemberMessage();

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
    // The image window showing `doc`; null when none does.
    CDockChildWnd* ImageWindowOf(const CImageDoc* doc) const;

    // Shows the Image Toolbar when "image buttons" is on; each new image window calls it.
    void ShowImageToolbar();
    // The pictures of the tool-group buttons follow the groups' current choices.
    void UpdateToolGroupButtons();
    // Refreshes every menu item and toolbar button from the command router.
    void UpdateCommandStates();
    // Asks the desktop to draw attention to the frame until the user activates it.
    void FlashUntilActive();
    // Shows status text in the active image window's status bar.
    void ShowStatusText(const std::string& text);
    // The progress bar of the active image window, or null without one.
    CStatusProgressControl* ActiveWorkProgressBar() const;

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
    // The printer set-up the user chose goes with the frame.
    void FreePrinterSetupHandles();

    // --- The active document's window (app/shell/MainFrameActiveDocument.cpp) ----------------
    // The main window's title: the program's name and `text`.
    void SetTitleText(const std::string& text);
    // With the keyboard in the active view, saves its modified document; else a beep.
    void SaveActiveIfModified();
    // With the keyboard in the active view, mails its document; a beep in every case.
    void MailActiveDocument();
    // Hands the files to the desktop's mail program with the wait cursor shown
    // (MainFrameMail.cpp); 0 when there is no mail program.
    static int SendFilesByMail(const std::vector<std::string>& paths);
    // A Save item named after what the active view's document saves.
    void OnUpdateSaveText(CCmdUI* ui);
    // Closes the image window titled as the first one listed, searching from the active
    // window down; its document is asked first, and a refusal keeps the window.
    void CloseFirstListedWindow();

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
    // In separate mode each hides its palette's pane; a grouped pane holds other palettes
    // too and stays.
    void HideQuickPaintPalette();
    void HideBrushMaskPalette();
    void HideSwatchesPalette();
    void HideNavigatorPalette();
    void HideInfoPalette();
    void HideLayersPalette();
    void HideChannelsPalette();
    void HidePathsPalette();
    void HideHistoryPalette();
    void HideTrayPalette();
    // A pane's close button: a palette pane goes for the rest of the run (1); 0 leaves the
    // pane to its own close, which only hides it (the tool options pane).
    LRESULT OnPressCloseButton(QDockWidget* pane);
    // "WM_RESETMEMBER": forgets the palette pane with this control id; 1 when it was one.
    LRESULT OnResetMember(UINT controlId);
    // The frame's own status texts (element 10945 when `second`, else 10944). The image
    // windows carry the status bars the user sees; nothing shows these.
    void SetStatusText(BOOL second, const std::string& text);
    std::string GetStatusText(BOOL second) const;
    BOOL IsToolOptionsVisible() const;
    void ShowToolOptions();
    void HideToolOptions();
    void HideImageToolbar();
    // The pane that holds palette `palette` (slot in separate mode), its row in group mode.
    QDockWidget* PaneOfPalette(Palette palette, int* row) const;

    // --- The Darkroom panel (app/shell/MainFrameDarkroom.cpp) ---------------------------------
    CDarkroomDlg* GetDarkroom() { return &m_wndDarkroom; }
    BOOL IsDarkroomVisible() const;
    void ShowDarkroom();
    void HideDarkroom();
    // The panel's window; null before the frame made it and after the close took it down.
    DarkroomDlgView* DarkroomView() const { return m_darkroomView; }

    // --- Sizes of docked panes (app/shell/MainFramePaneSizes.cpp) ------------------------------
    // The divider between a docked pane and the panes docked with it in its area.
    struct PaneDivider {
        Qt::Orientation sizes;   // Qt::Vertical: the panes stand one above the other
        BOOL paneBefore;         // the pane is left of or above the divider
        int containerExtent;     // the pane and its neighbours along `sizes`
        BOOL alone;              // the pane has no neighbour in its area
        QList<QDockWidget*> line;  // the pane and its neighbours, in no order
        QDockWidget* across;     // the neighbour on the divider's other side
    };
    // FALSE for a floating or hidden pane and for one alone in its area.
    BOOL FindPaneDivider(QDockWidget* pane, PaneDivider* divider) const;
    // The pane gets `percent` of the extent it shares with its neighbours.
    BOOL SetPaneSizePercent(int percent, QDockWidget* pane);
    // Beside a divider between panes one above the other (SetPaneHeight) or side by side
    // (SetPaneWidth): the pane gets the size and the result is it; when the panes together are
    // not 4 pixels more, nothing changes and the result is their extent less 4. 0 elsewhere.
    int SetPaneHeight(int height, QDockWidget* pane);
    int SetPaneWidth(int width, QDockWidget* pane);
    // The pane's extent away from its dock side (a width at the left or right, else a height).
    BOOL SetPaneExtent(int extent, QDockWidget* pane);

    // --- Look, document tabs and palette mode (app/shell/MainFrameLook.cpp) --------------------
    void OnApplicationLook(UINT id);
    UINT AppLook() const { return m_nAppLook; }
    // Applies the document-tab settings to the image windows.
    void ApplyDocumentTabs(BOOL resetChildren);
    // A document tab's menu at `globalPos` (the drop menu when the tab was let go of outside
    // the tabs) offering the tab-group commands of `allowedItems`; FALSE when the settings
    // want no menu.
    BOOL OnShowMDITabContextMenu(QPoint globalPos, UINT allowedItems, BOOL tabDropped);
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
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadFrameSettings();
    int CreateEditorToolbar();
    int CreateImageToolbar();
    void CreateToolOptionsPane();
    void CreatePalettePanes();
    // The panel's window, hidden, and the program's panel; taken down at the close.
    void CreateDarkroomPanel();
    void DestroyDarkroomPanel();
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
    // TRUE when a saved layout was put back.
    BOOL LoadDockLayout();
    void SaveDockLayout();
    // The heights the palettes of each grouped pane share, kept beside the dock layout.
    void SavePaletteRowHeights() const;
    void RestorePaletteRowHeights();
    // Puts the panes back as `state` holds them; the bars stay as the run has them.
    void RestorePaneLayout(const QByteArray& state);
    // Each shown pane below the height that shows its own palettes whole takes the height it
    // lacks from the panes docked above and below it, as far as they have height beyond
    // their own; a pane with that height keeps the height it has. The panes behind its tabs
    // take theirs when they come to the front.
    void GiveShownPanesTheirRoom();
    void GivePaneItsRoom(QDockWidget* pane);
    // The height that shows the pane's palettes whole, its title included.
    static int PaneWholeHeight(const QDockWidget& pane);
    // Without a saved layout: the grouped panes that fit the frame's height stand one above
    // the other, each whole, and the others go behind their tabs (MainFrameFirstLayout.cpp).
    void ArrangeFirstStartPanes();
    // The height the palette panes have at the frame's side once the toolbars and the tool
    // options pane are shown.
    int PaneColumnRoom() const;
    void DestroyPalettePanes();
    void ShowPalette(Palette palette);
    void HidePalette(Palette palette);
    void MovePaneDivider(QDockWidget* pane, const PaneDivider& divider, int size);
    // SetPaneHeight (sizes Qt::Vertical) and SetPaneWidth (Qt::Horizontal).
    int SetPaneSizeAcross(Qt::Orientation sizes, int size, QDockWidget* pane);
    // Lets the documents bring their palettes into view.
    void InstallDocumentPaletteShower();
    // The Group Mode and Default Layout commands: after Yes, `key` of "Default" becomes
    // `value` and the program starts again once this run has closed.
    void RestartWithSetting(const char* key, int value);
    void CancelPendingRestart();
    // The last step of a restart's close; FALSE (reported) when the program did not start.
    bool StartRestartedProgram();
    void WatchDocumentTabBar(QMdiArea* group);
    void FollowTabDrag(QTabBar* tabBar, const QMouseEvent* event);
    // The tab arrangement of the settings on one group.
    void ApplyTabSettingsTo(QMdiArea* group);
    QMdiArea* CreateTabGroup();
    QMdiArea* ActiveTabGroup() const;
    void FollowFocusAcrossTabGroups();
    // The image window the user chose in `group` becomes the image in use.
    void UseImageWindow(QMdiArea* group, CDockChildWnd* window);
    // The same with the keyboard going into the window, where it was in it last.
    void UseImageWindowWithKeyboard(QMdiArea* group, CDockChildWnd* window);
    // A click on tab `index` when it is the tab in front of its group: its window becomes the
    // image in use, with the keyboard.
    void UseWindowOfTabInFront(QTabBar* tabBar, int index);
    void MoveWindowToTabGroup(CDockChildWnd* window, QMdiArea* group);
    // Groups without windows go (the first group stays when it is the only one). When the
    // image in use went with its group, the active window of the group that takes its place
    // is used next.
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
    CDarkroomDlg m_wndDarkroom;
    DarkroomDlgView* m_darkroomView = nullptr;
    std::array<QDockWidget*, kPaletteSlots> m_pPalettePanes{};
    std::map<int, QToolButton*> m_toolGroupButtons;
    std::vector<CommandPane> m_lstCommandPanes;
    std::array<std::string, 2> m_statusTexts;
    struct TabDrag {
        QTabBar* tabBar = nullptr;
        int index = -1;
        QPoint start;
    } m_tabDrag;  // the tab pressed last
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
    // A saved layout put back before the frame had the size it was saved at: it goes back
    // once more at each change of size until the frame has that size or the user acts.
    struct LayoutAwaitingSize {
        QByteArray state;
        QSize size;
    } m_layoutAwaitingSize;
    std::string m_lastCommandLine;
};
