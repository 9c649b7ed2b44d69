/*
 * Runs a dialog window over a CurveBendState: handlers read the controls into members,
 * WriteSettings copies those to the state, and the curve_bend functions work from the state. The
 * state's update callback is the way back, leading to Update, which bends the thumbnail again and
 * redraws. OnInitDialog has to come first, since it stores the window and sets that callback;
 * OnDestroy clears both. OnOK bends the real image, OnCancel gives back the float, and both end in
 * Close.
 */
#include "dialogs/CurveBendDlg.h"

#include "base/settings/profile.h"
#include "dialogs/DialogPosition.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "effects/curve_bend.h"
#include "image/DibImage.h"
#include "platform/status.h"
#include "res/trackbar_codes.h"
#include "res/warp_strings.h"

namespace {
constexpr const char* kSection = "warp";
constexpr const char* kAngleKey = "rotate angle";
constexpr const char* kAntialiasKey = "antialias";
constexpr int kKnobMax = 360;
} // namespace

CCurveBendDlg::CCurveBendDlg(CurveBendState* state) : m_state(state)
{
}

CCurveBendDlg::~CCurveBendDlg()
{
    // OnDestroy can write to m_state, so it has to run before the state is freed.
    OnDestroy();
    curve_bend_free(m_state);
}

BOOL CCurveBendDlg::OnInitDialog(CurveBendDlgWindow& window)
{
    m_pWindow = &window;
    m_state->update = [this](int flags) { Update(flags); };
    UpdateData(FALSE);
    m_pWindow->SetKnobPos(static_cast<int>(m_dAngle));
    const SavedDialogPoint saved = SavedDialogPosition();
    if (saved.onScreen)
        m_pWindow->MoveTo(saved.point.x, saved.point.y);
    // Set only after the controls are filled, so that a change event raised by filling the angle
    // edit is ignored in OnAngleEditChange.
    m_bInitialised = TRUE;
    m_hold.Open(this);
    return TRUE;
}

void CCurveBendDlg::OnDestroy()
{
    if (!m_hold.Release())
        return;
    m_pWindow = nullptr;
    // The callback captured this dialog, so it must not stay in the state after the window is
    // gone.
    m_state->update = nullptr;
}

LRESULT CCurveBendDlg::WindowProc(UINT message, WPARAM, LPARAM)
{
    // Closing the window counts as Cancel, so the float is taken back on this path too.
    if (message == WM_CLOSE) {
        OnCancel();
        return 0;
    }
    return 0;
}

void CCurveBendDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Check(IDC_CURVE_PREVIEW, m_bPreview);
    dx.Number(IDC_CURVE_ANGLE_EDIT, m_dAngle);
    dx.Check(IDC_CURVE_ANTIALIAS, m_bAntialias);
    dx.Radio(IDC_CURVE_OUTLINE_UPPER, m_nOutline);
}

BOOL CCurveBendDlg::UpdateData(BOOL save)
{
    if (!m_pWindow)
        return FALSE;
    CDataExchange dx(*m_pWindow, save);
    DoDataExchange(dx);
    return dx.Succeeded();
}

// UpdatePreview calls this even with the preview off, because OnOK bends with what the state holds
// and reads no controls itself. The profile is written at the same moment, so a later Cancel does
// not bring the former angle back there.
void CCurveBendDlg::WriteSettings()
{
    WriteProfileReal(kSection, kAngleKey, m_dAngle);
    WriteProfileInt(kSection, kAntialiasKey, m_bAntialias);
    m_state->smoothing = m_state->antialias = m_bAntialias ? TRUE : FALSE;
    m_state->curveAngle = m_dAngle;
    m_state->preview = m_bPreview;
}

void CCurveBendDlg::EnableControls(BOOL enable)
{
    m_bBusy = !enable;
    if (m_pWindow)
        m_pWindow->EnableControls(enable);
}

void CCurveBendDlg::UpdatePreview(BOOL force)
{
    if (!m_bInitialised && !force)
        return;
    WriteSettings();
    if (!m_bPreview && !force)
        return;
    // While the bend runs m_bBusy is set, and OnKnob drops whatever arrives.
    EnableControls(FALSE);
    Update(kCurveBendRebend | 16);
    EnableControls(TRUE);
}

void CCurveBendDlg::Update(int flags)
{
    CurveBendState& s = *m_state;
    // A request to show the picture also bends when no bent layer exists yet. The source is the
    // unbent thumbnail each time, so repeated bends do not add up.
    const bool rebend =
        (flags & kCurveBendRebend) || ((flags & kCurveBendRender) && !s.bentPreviewLayer);
    if (rebend && s.thumbnailLayer && s.previewDoc) {
        if (s.bentPreviewLayer)
            s.previewDoc->RemoveLayer(s.bentPreviewLayer, FALSE);
        s.bentPreviewLayer = curve_bend_apply(s, s.thumbnailLayer->GetImage(), TRUE);
    }
    if (!m_pWindow)
        return;
    if (flags & (kCurveBendRebend | kCurveBendRender))
        m_pWindow->RedrawPreview();
    // The whole kCurveBendGraph mask must be present; a part of it does not redraw the graph.
    if ((flags & kCurveBendGraph) == kCurveBendGraph)
        m_pWindow->RedrawGraph();
}

void CCurveBendDlg::OnGraphPress(int x, int y)
{
    m_bDragging = TRUE;
    curve_bend_graph_event(*m_state, CurveBendEvent::Press, x, y);
}

void CCurveBendDlg::OnGraphDrag(int x, int y)
{
    if (m_bDragging)
        curve_bend_graph_event(*m_state, CurveBendEvent::Drag, x, y);
}

void CCurveBendDlg::OnGraphRelease(int x, int y, bool inside)
{
    if (!m_bDragging)
        return;
    // The drag ends even when the release is outside the box; only the Release event is left out
    // then.
    m_bDragging = FALSE;
    if (inside)
        curve_bend_graph_event(*m_state, CurveBendEvent::Release, x, y);
}

void CCurveBendDlg::OnOutlineRadio()
{
    UpdateData(TRUE);
    m_state->currentOutline = m_nOutline == 1 ? kCurveBendLower : kCurveBendUpper;
    Update(kCurveBendGraph);
}

void CCurveBendDlg::OnAntialiasCheck()
{
    UpdateData(TRUE);
    UpdatePreview(FALSE);
}

void CCurveBendDlg::OnPreviewCheck()
{
    UpdateData(TRUE);
    m_state->preview = m_bPreview;
    if (m_bPreview)
        UpdatePreview(FALSE);
}

void CCurveBendDlg::OnReset()
{
    curve_bend_reset_outline(*m_state);
}

void CCurveBendDlg::OnMirror()
{
    curve_bend_mirror(*m_state);
}

void CCurveBendDlg::OnSwap()
{
    curve_bend_swap(*m_state);
}

void CCurveBendDlg::OnKnob(int code, int position)
{
    if (m_bBusy)
        return;
    // Dragging sets the angle and shows it in the edit; this handler asks for the preview on
    // release.
    if (code == TB_THUMBTRACK) {
        m_dAngle = position;
        UpdateData(FALSE);
    } else if (code == TB_THUMBPOSITION) {
        UpdatePreview(FALSE);
    }
}

void CCurveBendDlg::OnAngleEditChange()
{
    if (!m_bInitialised)
        return;
    UpdateData(TRUE);
    // The remainder by 361 keeps 360 itself: 360 stays 360, while 400 puts the knob at 39 and
    // leaves m_dAngle at 400.
    if (m_pWindow)
        m_pWindow->SetKnobPos(static_cast<int>(m_dAngle) % (kKnobMax + 1));
    UpdatePreview(FALSE);
}

void CCurveBendDlg::OnLoadPoints()
{
    UpdateData(TRUE);
    CurveBendDlgWindow* window = m_pWindow;
    if (!window)
        return;
    if (LoadCurvePoints(*m_state, [window](bool load, const std::string& folder,
                                           std::string& path) {
            return window->ChooseFile(load, folder, path);
        })) {
        // With the preview off this call only stores the settings, so the graph with the loaded
        // points is requested separately.
        UpdatePreview(FALSE);
        Update(kCurveBendGraph);
    }
}

void CCurveBendDlg::OnSavePoints()
{
    CurveBendDlgWindow* window = m_pWindow;
    if (!window)
        return;
    SaveCurvePoints(*m_state, [window](bool load, const std::string& folder, std::string& path) {
        return window->ChooseFile(load, folder, path);
    });
}

void CCurveBendDlg::OnMoved(int x, int y)
{
    SaveDialogPosition(x, y);
}

void CCurveBendDlg::OnOK()
{
    CDibImage* source = m_state->sourceImage;
    CImageDoc* doc = source ? source->GetDocument() : nullptr;
    // Without a source image or its document nothing is bent, yet the dialog still closes. The
    // bend runs inside the undo group, so both calls must stay around it.
    if (doc) {
        BeginWaitCursor();
        doc->BeginUndoGroup(IDS_UNDO_WARP);
        curve_bend_apply(*m_state, source, FALSE);
        doc->EndUndoGroup(IDS_UNDO_WARP);
        curve_bend_save_last(*m_state);
        doc->UpdateAll();
        EndWaitCursor();
    }
    // The floating layer of a selection now holds the warp: it stays.
    m_state->floatedGroup = nullptr;
    Close();
}

void CCurveBendDlg::OnCancel()
{
    curve_bend_take_back_float(*m_state);
    Close();
}

void CCurveBendDlg::Close()
{
    if (m_pWindow)
        m_pWindow->DestroyWindow();
}
