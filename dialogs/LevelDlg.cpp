/*
 * Connects the Levels window to a LevelsState that holds the values per channel. Control changes
 * and strip drags go into the state through the levels functions, and UpdatePreview brings the
 * preview up to date. Refresh works the other way, copying the current channel's values into the
 * dialog's members and then refreshing the window.
 */
#include "dialogs/LevelDlg.h"

#include "adjust/histogram_widget.h"
#include "adjust/levels_file.h"
#include "base/files/DataFolders.h"

namespace {

constexpr int kGradientRows = 15;

// What a release redraws for each handle: its strip and its edit.
constexpr int kReleaseRefresh[] = {
    LEVELS_UPDATE_DRAW | LEVELS_UPDATE_LOW_INPUT | LEVELS_UPDATE_GAMMA,
    LEVELS_UPDATE_GAMMA,
    LEVELS_UPDATE_DRAW | LEVELS_UPDATE_HIGH_INPUT | LEVELS_UPDATE_GAMMA,
    LEVELS_UPDATE_DRAW | LEVELS_UPDATE_LOW_OUTPUT,
    LEVELS_UPDATE_DRAW | LEVELS_UPDATE_HIGH_OUTPUT,
};

} // namespace

// Run here because virtual calls made from a base destructor would no longer reach this class.
CLevelDlg::~CLevelDlg()
{
    OnDestroy();
}

void CLevelDlg::OnInitDialog(LevelDlgWindow& window)
{
    m_pLevelWindow = &window;
    CAdjustToolDlg::OnInitDialog(window);
}

void CLevelDlg::FreeState()
{
    m_pLevelWindow = nullptr;
    m_nEyedropper = -1;
    // m_state is cleared before the state is destroyed, so a Refresh arriving meanwhile returns
    // early instead of reading freed memory.
    LevelsState* state = m_state;
    m_state = nullptr;
    levels_tool_dialog_destroyed(state);
}

void CLevelDlg::Refresh(int flags)
{
    if (!m_state)
        return;
    // The members are filled first, so they already hold the current channel's values when the
    // window refreshes.
    const int c = m_state->channel;
    m_nChannel = c;
    m_nLowInput = m_state->low_input[c];
    m_nHighInput = m_state->high_input[c];
    m_nLowOutput = m_state->low_output[c];
    m_nHighOutput = m_state->high_output[c];
    m_fGamma = m_state->gamma[c];
    if (m_pLevelWindow)
        m_pLevelWindow->Refresh(flags);
}

void CLevelDlg::SetPreview(BOOL preview)
{
    SetPreviewFlag(preview);
    if (m_pLevelWindow)
        m_pLevelWindow->Refresh(0);
}

void CLevelDlg::FillChannels(bool alpha, int index)
{
    if (m_pLevelWindow)
        m_pLevelWindow->FillChannels(alpha, index);
    OnChannelChange(index);
}

void CLevelDlg::OnChannelChange(int index)
{
    // The index selects an entry in the state's per-channel arrays, so one outside 0 to
    // kLevelsChannels - 1 is ignored.
    if (!Live() || index < 0 || index >= kLevelsChannels)
        return;
    m_state->channel = index;
    histogram_widget_set_channel(m_state->widget, index);
    levels_update(m_state, LEVELS_UPDATE_ALL);
}

void CLevelDlg::OnLowInputChange(int value)
{
    // The preview is renewed only if the setter returns nonzero; the same holds for the four
    // handlers that follow.
    if (IsInitialised() && Live() && levels_set_low_input(m_state, value))
        UpdatePreview(FALSE);
}

void CLevelDlg::OnHighInputChange(int value)
{
    if (IsInitialised() && Live() && levels_set_high_input(m_state, value))
        UpdatePreview(FALSE);
}

void CLevelDlg::OnLowOutputChange(int value)
{
    if (IsInitialised() && Live() && levels_set_low_output(m_state, value))
        UpdatePreview(FALSE);
}

void CLevelDlg::OnHighOutputChange(int value)
{
    if (IsInitialised() && Live() && levels_set_high_output(m_state, value))
        UpdatePreview(FALSE);
}

void CLevelDlg::OnGammaChange(double value)
{
    m_fGamma = value;
    if (IsInitialised() && Live() && levels_set_gamma(m_state, value))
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

void CLevelDlg::OnColorPicked(COLORREF colour, POINT)
{
    if (m_nEyedropper < 0)
        return;
    // The COLORREF is unpacked into blue, green, red order: RGB(10, 20, 30) gives 30, 20, 10, 255.
    const BYTE bgr[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 255};
    levels_apply_picked_color(m_state, m_nEyedropper, bgr);
    UpdatePreview(FALSE);
}

void CLevelDlg::OnLoad()
{
    if (LoadOrSave(true, "levels", GetLevelsFolder(), kLevelsFileExtension, m_state,
                   levels_load_save_file)) {
        // Loading changes the state behind the controls, so they are updated before the preview;
        // saving needs neither step.
        levels_update(m_state, LEVELS_UPDATE_ALL);
        UpdatePreview(FALSE);
    }
}

void CLevelDlg::OnSave()
{
    LoadOrSave(false, "levels", GetLevelsFolder(), kLevelsFileExtension, m_state,
               levels_load_save_file);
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
    // Motion only passes the position on; the preview is requested here once the handle is
    // released.
    if ((m_bInputDrag || m_bOutputDrag) && Live())
        levels_slider_motion(m_state, x);
}

void CLevelDlg::OnStripRelease()
{
    if (!(m_bInputDrag || m_bOutputDrag) || !Live())
        return;
    m_bInputDrag = m_bOutputDrag = false;
    // active_slider indexes the table, so it has to be 0 to 4. Moving either input end also renews
    // gamma.
    levels_update(m_state, kReleaseRefresh[m_state->active_slider]);
    UpdatePreview(FALSE);
}
