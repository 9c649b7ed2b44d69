/*
 * Runs the red-eye dialog: the user picks an area in the image view, and the threshold can then be
 * changed with the correction redone each time. The slider and the edit box both feed m_threshold,
 * and UpdatePreview undoes the last correction before it makes a new one on the area in
 * g_lastRedEyeRect. OK keeps the result, running it first if it is out of date, while Cancel
 * undoes it. The threshold is also written to the profile, where the view reads it.
 */
#include "dialogs/RemoveRedEyesDlg.h"

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/ProgressLayout.h"
#include "dialogs/DialogPosition.h"
#include "dialogs/ProgressMessages.h"
#include "document/ImageDoc.h"
#include "document/RedEyeArea.h"
#include "res/filter_dialogs.h"
#include "res/trackbar_codes.h"
#include "view/ImageObjectView.h"

RemoveRedEyesDlg::RemoveRedEyesDlg(HWND /*parent*/, CImageDoc* doc)
    : m_pDoc(doc), m_threshold(GetProfileInt(kSection, "threshold", 50))
{
    // Starts without an area, so that one remembered from an earlier dialog is not corrected again
    // or undone by this one.
    red_eye_forget_area();
}

RemoveRedEyesDlg::~RemoveRedEyesDlg()
{
    OnDestroy();
}

BOOL RemoveRedEyesDlg::OnInitDialog(RemoveRedEyesWindow& window)
{
    m_pWindow = &window;
    m_pWindow->SetSliderRange(0, 100);
    m_pWindow->SetSliderPos(m_threshold);
    m_pWindow->SetProgressStyle(PROGRESS_SOLID | PROGRESS_OWNER_TEXT);
    UpdateData(FALSE);
    // Until a position is saved the dialog stays where its own centring put it.
    const SavedDialogPoint saved = SavedDialogPosition(-1);
    if (saved.onScreen)
        m_pWindow->MoveTo(saved.point.x, saved.point.y);
    // Set after the controls are filled; until then an unforced UpdatePreview returns at once.
    m_bInitialised = TRUE;
    m_hold.Open(this);
    return TRUE;
}

void RemoveRedEyesDlg::OnDestroy()
{
    // The destructor calls this again after the window has gone; the hold is released once, and
    // the second call ends here.
    if (!m_hold.Release())
        return;
    m_pWindow = nullptr;
}

LRESULT RemoveRedEyesDlg::WindowProc(UINT message, WPARAM wParam, LPARAM /*lParam*/)
{
    LRESULT result = 0;
    HandleEffectDialogMessage(*this, m_pWindow, message, wParam, &result);
    return result;
}

BOOL RemoveRedEyesDlg::UpdateData(BOOL save)
{
    if (!m_pWindow)
        return FALSE;
    CDataExchange dx(*m_pWindow, save);
    dx.UInt(IDC_RED_EYE_THRESHOLD, m_threshold, 0, 100);
    return dx.Succeeded();
}

void RemoveRedEyesDlg::WriteSettings()
{
    WriteProfileInt(kSection, "threshold", m_threshold);
}

void RemoveRedEyesDlg::EnableControls(BOOL enable)
{
    // While this is set, OnHScroll ignores the slider, so a correction cannot be started from
    // within another.
    m_bBusy = !enable;
    if (m_pWindow)
        m_pWindow->EnableAll(enable);
}

void RemoveRedEyesDlg::OnPickArea()
{
    UpdateData(TRUE);
    // The view reads the stored threshold when it corrects the area.
    WriteSettings();
    // With no view, or one of another type, the cast gives null and no area is requested.
    if (auto* view = dynamic_cast<CImageObjectView*>(m_pDoc->GetImageView()))
        view->RequestRedEyeArea();
}

void RemoveRedEyesDlg::UpdatePreview(BOOL force)
{
    if (!m_bInitialised && !force)
        return;
    // Set before the early return below, so a threshold changed without an area still counts as
    // not applied.
    m_bStale = TRUE;
    WriteSettings();
    // Nothing corrected yet: the threshold waits for the first area.
    if (IsRectEmpty(g_lastRedEyeRect))
        return;
    EnableControls(FALSE);
    if (m_pWindow)
        m_pWindow->ShowStatus("Undo");
    // The correction must start from the uncorrected pixels: going from 50 to 60 leaves one
    // correction at 60, not one on top of the other.
    UndoLastArea();
    if (m_pWindow)
        m_pWindow->ShowStatus("Processing");
    const RECT area = g_lastRedEyeRect;
    if (m_pDoc->RemoveRedEye(m_threshold, POINT{area.left, area.top},
                             POINT{area.right, area.bottom})) {
        m_bApplied = TRUE;
        if (m_pWindow)
            m_pWindow->ShowStatus("Done");
    } else if (m_pWindow) {
        m_pWindow->ShowStatus("Failed");
    }
    EnableControls(TRUE);
    m_bStale = FALSE;
    if (m_bApplied && m_pWindow)
        m_pWindow->PreviewShown();
}

void RemoveRedEyesDlg::UndoLastArea()
{
    // Work recorded after the correction stays, and so does the correction under it.
    if (red_eye_step_is_newest(*m_pDoc))
        m_pDoc->UndoLast(TRUE, TRUE, nullptr);
}

void RemoveRedEyesDlg::OnEditChange()
{
    // An entry that fails the 0 to 100 check, such as 150, leaves the slider where it was.
    if (m_pWindow && UpdateData(TRUE))
        m_pWindow->SetSliderPos(m_threshold);
}

void RemoveRedEyesDlg::OnHScroll(int code, int position)
{
    if (m_bBusy || !m_pWindow)
        return;
    switch (code) {
    case TB_PAGEUP:
    case TB_PAGEDOWN:
        // Paging reads the new position from the slider itself and corrects at once.
        m_threshold = m_pWindow->GetSliderPos();
        UpdateData(FALSE);
        UpdatePreview(FALSE);
        break;
    case TB_THUMBPOSITION:
        // Dragging has already stored the threshold through TB_THUMBTRACK, so the costly
        // correction runs once, when the thumb is let go.
        UpdatePreview(FALSE);
        break;
    case TB_THUMBTRACK:
        m_threshold = position;
        UpdateData(FALSE);
        break;
    default:
        break;
    }
}

void RemoveRedEyesDlg::OnMoved(int x, int y)
{
    SaveDialogPosition(x, y);
}

void RemoveRedEyesDlg::OnOK()
{
    if (m_hold.IsReleased() || !UpdateData(TRUE))
        return;
    // Enter in the threshold edit re-runs and keeps the dialog open.
    if (m_pWindow && m_pWindow->FocusInThreshold()) {
        UpdatePreview(FALSE);
        return;
    }
    // Skipped when the correction shown already matches the threshold, so OK does not repeat it.
    if (m_bStale || !m_bApplied)
        UpdatePreview(TRUE);
    Close();
}

void RemoveRedEyesDlg::OnCancel()
{
    if (m_hold.IsReleased())
        return;
    if (!IsRectEmpty(g_lastRedEyeRect))
        UndoLastArea();
    Close();
}

// Both callers do this last, because destroying the window can lead to OnDestroy, which clears
// m_pWindow.
void RemoveRedEyesDlg::Close()
{
    if (m_pWindow)
        m_pWindow->DestroyWindow();
}
