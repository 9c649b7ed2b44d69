// How the program ends: the frame's close in its fixed order, the Exit and Close commands,
// and the end of the desktop session. Nothing is written and nothing closes before every
// modified document was asked whether to save it.

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QSessionManager>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "app/shell/window_close_under_way.h"
#include "base/files/FileTypeGroups.h"
#include "base/settings/app_settings.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "dialogs/HistogramDlg.h"
#include "document/CommandLock.h"
#include "document/LocalClipboard.h"
#include "document/paths/path_operations.h"
#include "platform/global_blocks.h"
#include "res/command_ids.h"
#include "tools/tool_registry.h"
#include "view/ViewToolId.h"

namespace {

void EnableUnlessLocked(CCmdUI* ui)
{
    ui->Enable(!IsCommandLocked());
}

// The close commands need an image window to act on.
void EnableWhileWindowsAreOpen(CCmdUI* ui)
{
    ui->Enable(!IsCommandLocked() && CDockChildWnd::OpenWindowCount() > 0);
}

} // namespace

void CMainFrame::RegisterCloseCommands()
{
    OnCommand(ID_APP_FILE_EXIT, [this] { OnExit(); });
    OnUpdateCommand(ID_APP_FILE_EXIT, EnableUnlessLocked);
    OnCommand(ID_APP_REAL_EXIT, [this] { OnExit(); });
    // With the tray icon on, this close only hides the frame.
    OnCommand(ID_APP_EXIT, [this] { close(); });
    OnUpdateCommand(ID_APP_EXIT,
                    [this](CCmdUI* ui) { ui->Enable(m_bTrayIcon && !IsCommandLocked()); });

    for (UINT id : {ID_FILE_CLOSE_DOCUMENT, ID_FILE_CLOSE}) {
        OnCommand(id, [this] { OnCloseDocument(); });
        OnUpdateCommand(id, EnableWhileWindowsAreOpen);
    }
    OnCommand(ID_FILE_CLOSE_ALL, [this] { OnCloseAllDocuments(); });
    OnUpdateCommand(ID_FILE_CLOSE_ALL, EnableWhileWindowsAreOpen);

    // The desktop asks before the session ends, and then ends it.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!manager.allowsInteraction())
            return;
        const BOOL agreed = OnQueryEndSession();
        manager.release();
        if (!agreed)
            manager.cancel();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!m_bDestroying)
            OnEndSession(TRUE);
    });
}

void CMainFrame::OnExit()
{
    m_bExitRequested = TRUE;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The close box, Alt+F4 and the window manager come here, and so do the commands.
    if (!m_bDestroying) {
        // A close asked while this one asks its questions and saves is answered by them.
        if (WindowCloseUnderWay::IsUnderWay(this)) {
            event->ignore();
            return;
        }
        const WindowCloseUnderWay closing(this);
        if (!OnClose()) {
            event->ignore();
            return;
        }
    }
    m_bDestroying = TRUE;
    FreePrinterSetupHandles();
    event->accept();
    QCoreApplication::quit();
}

BOOL CMainFrame::OnClose()
{
    // With the tray icon on, the close box only puts the program away.
    if (m_bTrayIcon && !m_bExitRequested) {
        SetFrameVisible(FALSE);
        return FALSE;
    }
    // Before anything else: a preview never outlives its dialog, which reverts it.
    if (g_openEffectDialog)
        SendMessage(g_openEffectDialog, WM_CLOSE);
    tools_destroy_current();
    ReplaceTextPath(nullptr);
    SetViewToolId(VIEW_TOOL_NONE);
    // The frame shows no document of its own (each lives in an image window), so every
    // modified document is asked. At the end of the session a refusal cannot stop it.
    if (m_app && !m_app->SaveAllModified() && !g_bSystemShutdown) {
        CancelPendingRestart();
        return FALSE;
    }
    // The restarted program waits until this one has written its last setting; when it
    // cannot be started, this one stays as it is.
    if (m_restart.pending && !StartRestartedProgram())
        return FALSE;

    if (!g_bSystemShutdown) {
        if (m_app) {
            m_app->HideApplication();
            m_app->CloseAllDocuments();
        }
        HideToolOptions();
        SaveDockLayout();
    }
    if (g_pProgramState)
        SaveSettings(*g_pProgramState, FrameSettings{m_bTrayIcon, m_bImageToolbar,
                                                     m_bEditorToolbar, g_foregroundColor,
                                                     g_backgroundColor});
    delete g_pHistogramDlg;
    DestroyPalettePanes();
    SetLocalClipboardImage(nullptr);
    // A minimised frame keeps the placement of the run before.
    if (!isMinimized() && !m_bMinimizedToTray) {
        WINDOWPLACEMENT placement = GetWindowPlacement();
        placement.flags = 0;
        WriteWindowPlacement(placement, "Frame", "Window Placement");
    }
    g_bClosing = TRUE;
    DestroyDarkroomPanel();
    for (int group = 0; group < kFileTypeGroupCount; ++group)
        FreeFileTypeGroup(static_cast<WORD>(group));
    FreeFileTypePatterns();
    if (m_app)
        m_app->OnMainFrameClose();
    return TRUE;
}

void CMainFrame::FreePrinterSetupHandles()
{
    // At the end of the desktop session the system takes the memory back anyway.
    if (g_bSystemShutdown || !g_pProgramState)
        return;
    g_pProgramState->printDevNames = FreeGlobalHandle(g_pProgramState->printDevNames);
    g_pProgramState->printDevMode = FreeGlobalHandle(g_pProgramState->printDevMode);
}

void CMainFrame::OnCloseDocument()
{
    // As the window's own close box: it asks the image first.
    if (CDockChildWnd* child = MDIGetActive())
        child->close();
}

void CMainFrame::OnCloseAllDocuments()
{
    if (m_app && m_app->SaveAllModified())
        m_app->CloseAllDocuments();
}

BOOL CMainFrame::OnQueryEndSession()
{
    return m_app ? m_app->SaveAllModified() : TRUE;
}

void CMainFrame::OnEndSession(BOOL ending)
{
    if (!ending)
        return;
    g_bSystemShutdown = TRUE;
    m_bExitRequested = TRUE;
    close();
}
