/*
 * Runs a graph dialog that edits a CurveBendState through a window interface handed over at the
 * start. OnInitDialog stores the window, fills the check box, restores the saved position and
 * takes the modeless hold; redraws and point files need that window and do nothing without it.
 * Mouse events change the state and then ask for a redraw. OK, Cancel and WM_CLOSE all end in
 * Close, and OnDestroy lets go of the window.
 */
#include "dialogs/CurveTextDlg.h"

#include "base/state/frame_globals.h"
#include "dialogs/CurveBendDlg.h"
#include "dialogs/DialogPosition.h"
#include "effects/curve_bend.h"

// m_ownState records which branch was taken, so the destructor deletes only a state made here. A
// borrowed state must outlive the dialog, which keeps the bare pointer.
CCurveTextDlg::CCurveTextDlg()
    : m_state(g_curveBend ? g_curveBend : new CurveBendState), m_ownState(!g_curveBend)
{
}

CCurveTextDlg::~CCurveTextDlg()
{
    OnDestroy();
    if (m_ownState)
        delete m_state;
}

BOOL CCurveTextDlg::OnInitDialog(CurveTextDlgWindow& window)
{
    m_pWindow = &window;
    UpdateData(FALSE);
    const SavedDialogPoint saved = SavedDialogPosition();
    if (saved.onScreen)
        m_pWindow->MoveTo(saved.point.x, saved.point.y);
    m_bInitialised = TRUE;
    m_hold.Open(this);
    return TRUE;
}

void CCurveTextDlg::OnDestroy()
{
    // The destructor calls this as well as the view, and the window pointer is dropped only when
    // Release returns true.
    if (!m_hold.Release())
        return;
    m_pWindow = nullptr;
}

LRESULT CCurveTextDlg::WindowProc(UINT message, WPARAM, LPARAM)
{
    if (message == WM_CLOSE)
        OnCancel();
    return 0;
}

BOOL CCurveTextDlg::UpdateData(BOOL save)
{
    if (!m_pWindow)
        return FALSE;
    CDataExchange dx(*m_pWindow, save);
    dx.Check(IDC_CURVE_PREVIEW, m_bPreview);
    return dx.Succeeded();
}

// The graph edits are those of the Warp state; the redraws go to this window.
void CCurveTextDlg::OnGraphPress(int x, int y)
{
    m_bDragging = TRUE;
    curve_bend_graph_event(*m_state, CurveBendEvent::Press, x, y);
    OnPaint();
}

void CCurveTextDlg::OnGraphDrag(int x, int y)
{
    if (!m_bDragging)
        return;
    curve_bend_graph_event(*m_state, CurveBendEvent::Drag, x, y);
    OnPaint();
}

void CCurveTextDlg::OnGraphRelease(int x, int y, bool inside)
{
    if (!m_bDragging)
        return;
    m_bDragging = FALSE;
    // A release outside the graph ends the drag but sends no Release event to the state.
    if (inside)
        curve_bend_graph_event(*m_state, CurveBendEvent::Release, x, y);
}

void CCurveTextDlg::OnPaint()
{
    if (m_pWindow)
        m_pWindow->RedrawGraph();
}

void CCurveTextDlg::OnPreviewCheck()
{
    UpdateData(TRUE);
    m_state->preview = m_bPreview;
    if (m_bPreview)
        UpdatePreview(FALSE);
}

void CCurveTextDlg::UpdatePreview(BOOL force)
{
    // With force FALSE the dialog must be initialised and Preview ticked; TRUE overrides both
    // tests.
    if ((m_bInitialised || force) && (m_bPreview || force)) {
        EnableControls(FALSE);
        EnableControls(TRUE);
    }
}

void CCurveTextDlg::EnableControls(BOOL enable)
{
    if (m_pWindow)
        m_pWindow->EnableControls(enable);
}

void CCurveTextDlg::OnReset()
{
    curve_bend_reset_outline(*m_state);
    OnPaint();
}

void CCurveTextDlg::OnLoadPoints()
{
    CurveTextDlgWindow* window = m_pWindow;
    // The window test comes first, so the chooser never runs without one, and the graph is redrawn
    // only after a successful load.
    if (window && LoadCurvePoints(*m_state, [window](bool load, const std::string& folder,
                                                     std::string& path) {
            return window->ChooseFile(load, folder, path);
        }))
        OnPaint();
}

void CCurveTextDlg::OnSavePoints()
{
    CurveTextDlgWindow* window = m_pWindow;
    if (window)
        SaveCurvePoints(*m_state, [window](bool load, const std::string& folder,
                                           std::string& path) {
            return window->ChooseFile(load, folder, path);
        });
}

void CCurveTextDlg::OnMoved(int x, int y)
{
    SaveDialogPosition(x, y);
}

void CCurveTextDlg::OnOK()
{
    Close();
}

void CCurveTextDlg::OnCancel()
{
    Close();
}

void CCurveTextDlg::Close()
{
    if (m_pWindow)
        m_pWindow->DestroyWindow();
}
