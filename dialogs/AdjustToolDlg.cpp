/*
 * Drives an adjustment dialog from opening to teardown. Changes come in through UpdatePreview,
 * which records them as dirty and has the derived class run the preview; OnOK then commits and
 * OnCancel reverts, and both end in Close. OnDestroy frees the tool's state, so the entry points
 * that use that state ask Live first.
 */
#include "dialogs/AdjustToolDlg.h"

#include <filesystem>

#include "base/settings/profile.h"
#include "dialogs/DialogPosition.h"

CAdjustToolDlg::CAdjustToolDlg() = default;

void CAdjustToolDlg::OnInitDialog(AdjustDlgWindow& window)
{
    m_pWindow = &window;
    const SavedDialogPoint saved = SavedDialogPosition();
    if (saved.onScreen)
        m_pWindow->MoveTo(saved.point.x, saved.point.y);
    // Until this is set, unforced UpdatePreview calls do nothing, so filling the controls earlier
    // starts no preview.
    m_bInitialised = TRUE;
    m_hold.Open(this);
}

void CAdjustToolDlg::OnDestroy()
{
    // Both the closing window and a derived destructor can come here; a false Release keeps the
    // state from being freed again.
    if (!m_hold.Release())
        return;
    m_pWindow = nullptr;
    FreeState();
}

LRESULT CAdjustToolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COLOR_PICKED:
        if (Live())
            OnColorPicked(static_cast<COLORREF>(wParam),
                          POINT{static_cast<LONG>(lParam & 0xFFFF),
                                static_cast<LONG>((lParam >> 16) & 0xFFFF)});
        return 0;
    case WM_CLOSE:
        OnCancel();
        return 0;
    default:
        return 0;
    }
}

void CAdjustToolDlg::OnMoved(int x, int y)
{
    SaveDialogPosition(x, y);
}

void CAdjustToolDlg::OnPreviewCheck(bool on)
{
    m_bPreview = on;
    if (on)
        UpdatePreview(FALSE);
}

void CAdjustToolDlg::UpdatePreview(BOOL force)
{
    if (!Live() || (!m_bInitialised && !force))
        return;
    // Set before the Preview test, so that with Preview off OnOK still knows a change is waiting.
    m_bDirty = TRUE;
    if (!m_bPreview && !force)
        return;
    if (m_pWindow)
        m_pWindow->EnableControls(false);
    RunPreview();
    m_bApplied = TRUE;
    // Tested again, since OnDestroy clears the pointer if it runs during the preview.
    if (m_pWindow) {
        m_pWindow->EnableControls(true);
        m_pWindow->PreviewShown();
    }
    m_bDirty = FALSE;
}

void CAdjustToolDlg::OnOK()
{
    if (!Live())
        return;
    if (m_pWindow && m_pWindow->FocusInNumberEdit()) {
        UpdatePreview(FALSE);
        return;
    }
    // With untouched controls nothing is dirty, yet the image needs one run before Commit. Forcing
    // it makes this work with Preview off.
    if (m_bDirty || !m_bApplied)
        UpdatePreview(TRUE);
    Commit();
    Close();
}

void CAdjustToolDlg::OnCancel()
{
    if (!Live())
        return;
    Revert();
    Close();
}

void CAdjustToolDlg::Close()
{
    // Derived classes get this call while window and state still exist. Without a window nothing
    // would report the end, so OnDestroy is called directly.
    OnClosing();
    if (m_pWindow)
        m_pWindow->DestroyWindow();
    else
        OnDestroy();
}

bool CAdjustToolDlg::ChooseSettingsFile(bool load, const char* section,
                                        const std::string& defaultFolder, const char* extension,
                                        std::string& path)
{
    if (!Live() || !m_pWindow)
        return false;
    std::string folder = GetProfileString(section, "dir");
    if (folder.empty())
        folder = defaultFolder;
    if (!m_pWindow->ChooseFile(load, folder, extension, path))
        return false;
    // Written only after a choice, so a cancelled file dialog leaves the remembered folder alone.
    WriteProfileString(section, "dir", std::filesystem::path(path).parent_path().string().c_str());
    return true;
}
