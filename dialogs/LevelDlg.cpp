#include "dialogs/LevelDlg.h"

#include <filesystem>

#include "adjust/histogram_widget.h"
#include "adjust/levels_file.h"
#include "base/files/DataFolders.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "dialogs/DialogPosition.h"
#include "document/CommandLock.h"

namespace {

constexpr int kGradientRows = 15;

// What a release redraws for each handle: its strip and its edit.
constexpr int kReleaseRefresh[] = {
    LEVELS_UPDATE_DRAW | LEVELS_UPDATE_LOW_INPUT | LEVELS_UPDATE_GAMMA,
    LEVELS_UPDATE_GAMMA,
    LEVELS_UPDATE_DRAW | LEVELS_UPDATE_HIGH_INPUT | LEVELS_UPDATE_GAMMA,
    LEVELS_UPDATE_LOW_OUTPUT,
    LEVELS_UPDATE_HIGH_OUTPUT,
};

} // namespace

CLevelDlg::CLevelDlg(LevelsState* state) : m_state(state)
{
    SetCommandLock(TRUE);
}

CLevelDlg::~CLevelDlg()
{
    OnDestroy();
}

void CLevelDlg::OnInitDialog(LevelDlgWindow& window)
{
    m_pWindow = &window;
    const SavedDialogPoint saved = SavedDialogPosition();
    if (saved.onScreen)
        m_pWindow->MoveTo(saved.point.x, saved.point.y);
    m_bInitialised = TRUE;
    g_openEffectDialog = this;
}

void CLevelDlg::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = TRUE;
    m_pWindow = nullptr;
    m_nEyedropper = -1;
    SetCommandLock(FALSE);
    if (g_openEffectDialog == this)
        g_openEffectDialog = nullptr;
    LevelsState* state = m_state;
    m_state = nullptr;
    levels_tool_dialog_destroyed(state);
}

LRESULT CLevelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_COLOR_PICKED:
        OnColorPicked(static_cast<COLORREF>(wParam));
        return 0;
    case WM_CLOSE:
        OnCancel();
        return 0;
    default:
        return 0;
    }
}

void CLevelDlg::Refresh(int flags)
{
    if (!m_state)
        return;
    const int c = m_state->channel;
    m_nChannel = c;
    m_nLowInput = m_state->low_input[c];
    m_nHighInput = m_state->high_input[c];
    m_nLowOutput = m_state->low_output[c];
    m_nHighOutput = m_state->high_output[c];
    m_fGamma = m_state->gamma[c];
    if (m_pWindow)
        m_pWindow->Refresh(flags);
}

void CLevelDlg::SetPreview(BOOL preview)
{
    m_bPreview = preview;
    if (m_pWindow)
        m_pWindow->Refresh(0);
}

void CLevelDlg::FillChannels(bool alpha, int index)
{
    if (m_pWindow)
        m_pWindow->FillChannels(alpha, index);
    OnChannelChange(index);
}

void CLevelDlg::OnChannelChange(int index)
{
    if (!Live() || index < 0 || index >= kLevelsChannels)
        return;
    m_state->channel = index;
    histogram_widget_set_channel(m_state->widget, index);
    levels_update(m_state, LEVELS_UPDATE_ALL);
}

void CLevelDlg::OnLowInputChange(int value)
{
    if (m_bInitialised && Live() && levels_set_low_input(m_state, value))
        UpdatePreview(FALSE);
}

void CLevelDlg::OnHighInputChange(int value)
{
    if (m_bInitialised && Live() && levels_set_high_input(m_state, value))
        UpdatePreview(FALSE);
}

void CLevelDlg::OnLowOutputChange(int value)
{
    if (m_bInitialised && Live() && levels_set_low_output(m_state, value))
        UpdatePreview(FALSE);
}

void CLevelDlg::OnHighOutputChange(int value)
{
    if (m_bInitialised && Live() && levels_set_high_output(m_state, value))
        UpdatePreview(FALSE);
}

void CLevelDlg::OnGammaChange(double value)
{
    m_fGamma = value;
    if (m_bInitialised && Live() && levels_set_gamma(m_state, value))
        UpdatePreview(FALSE);
}

void CLevelDlg::OnAuto()
{
    if (!Live())
        return;
    levels_auto(m_state);
    UpdatePreview(FALSE);
}

void CLevelDlg::OnReset()
{
    if (!Live())
        return;
    levels_reset(m_state);
    UpdatePreview(FALSE);
}

void CLevelDlg::OnEyedropper(int mode)
{
    m_nEyedropper = mode;
}

void CLevelDlg::OnColorPicked(COLORREF colour)
{
    if (m_nEyedropper < 0 || !Live())
        return;
    const BYTE bgr[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 255};
    levels_apply_picked_color(m_state, m_nEyedropper, bgr);
    UpdatePreview(FALSE);
}

void CLevelDlg::OnPreviewCheck(bool on)
{
    m_bPreview = on;
    if (on)
        UpdatePreview(FALSE);
}

void CLevelDlg::LoadOrSave(bool load)
{
    if (!Live() || !m_pWindow)
        return;
    std::string folder = GetProfileString("levels", "dir");
    if (folder.empty())
        folder = GetLevelsFolder();
    std::string path;
    if (!m_pWindow->ChooseFile(load, folder, path))
        return;
    levels_load_save_file(m_state, load, path);
    WriteProfileString("levels", "dir",
                       std::filesystem::path(path).parent_path().string().c_str());
}

void CLevelDlg::OnLoad()
{
    LoadOrSave(true);
}

void CLevelDlg::OnSave()
{
    LoadOrSave(false);
}

void CLevelDlg::OnInputStripPress(int x, int y)
{
    if (y < kGradientRows || !Live())
        return;
    m_bInputDrag = true;
    levels_input_slider_press(m_state, x);
}

void CLevelDlg::OnOutputStripPress(int x, int y)
{
    if (y < kGradientRows || !Live())
        return;
    m_bOutputDrag = true;
    levels_output_slider_press(m_state, x);
}

void CLevelDlg::OnStripMotion(int x)
{
    if ((m_bInputDrag || m_bOutputDrag) && Live())
        levels_slider_motion(m_state, x);
}

void CLevelDlg::OnStripRelease()
{
    if (!(m_bInputDrag || m_bOutputDrag) || !Live())
        return;
    m_bInputDrag = m_bOutputDrag = false;
    levels_update(m_state, kReleaseRefresh[m_state->active_slider]);
    UpdatePreview(FALSE);
}

void CLevelDlg::OnMoved(int x, int y)
{
    SaveDialogPosition(x, y);
}

void CLevelDlg::UpdatePreview(BOOL force)
{
    if (!Live() || (!m_bInitialised && !force))
        return;
    m_bDirty = TRUE;
    if (!m_bPreview && !force)
        return;
    if (m_pWindow)
        m_pWindow->EnableControls(false);
    levels_preview(m_state);
    m_bApplied = TRUE;
    if (m_pWindow)
        m_pWindow->EnableControls(true);
    m_bDirty = FALSE;
}

void CLevelDlg::OnOK()
{
    if (!Live())
        return;
    if (m_bDirty || !m_bApplied)
        UpdatePreview(TRUE);
    levels_commit(m_state, FALSE);
    Close();
}

void CLevelDlg::OnCancel()
{
    if (!Live())
        return;
    levels_cancel(m_state);
    Close();
}

void CLevelDlg::Close()
{
    m_nEyedropper = -1;
    if (m_pWindow)
        m_pWindow->DestroyWindow();
    else
        OnDestroy();
}
