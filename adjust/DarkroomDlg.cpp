/*
 * Runs the logic behind a panel of adjustment values and leaves the drawing to its DarkroomWindow.
 * Open takes a document, and an edit then goes through OnValueEdit or OnBarDropped: the value is
 * clamped and labelled, BeginAdjustment makes its adjustment the current one, and ApplyValue calls
 * the matching setter. m_nMode names the adjustment or pick in progress; moving to another
 * normally commits the old one first. m_bBusy marks the panel's own changes, so that
 * WM_DOC_CHANGED does not commit them half-way. OnOK, OnCancel and OnDocumentClosing end through
 * ClosePanel, which drops the document.
 */
#include "adjust/DarkroomDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "adjust/brightness_contrast.h"
#include "adjust/color_balance.h"
#include "adjust/hue_saturation.h"
#include "adjust/levels.h"
#include "adjust/old_photo.h"
#include "base/helpers/screen_position.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "platform/status.h"
#include "platform/string_table.h"
#include "res/adjust_strings.h"
#include "tools/tool_view.h"

namespace {

CDarkroomDlg* g_darkroom = nullptr;

// Indexed by DarkroomValue, as is kModes, so a new value needs a row in both at the same place.
constexpr DarkroomRange kRanges[kDarkroomValueCount] = {
    {-100, 100}, {-100, 100}, {-100, 100}, // cyan-red, magenta-green, yellow-blue
    {-127, 127}, {-127, 127},              // brightness, contrast
    {-180, 180}, {-180, 180}, {-180, 180}, // hue, saturation, luminosity
    {0, 100},    {0, 100},                 // backlighting, fill flash
};

// The adjustment each value belongs to.
constexpr int kModes[kDarkroomValueCount] = {
    kDarkroomColorBalance,       kDarkroomColorBalance,     kDarkroomColorBalance,
    kDarkroomBrightnessContrast, kDarkroomBrightnessContrast, kDarkroomHueSaturation,
    kDarkroomHueSaturation,      kDarkroomHueSaturation,    kDarkroomBacklightingMode,
    kDarkroomFillFlashMode,
};

bool valid_value(int which)
{
    return which >= 0 && which < kDarkroomValueCount;
}

bool is_levels_mode(int mode)
{
    return mode == kDarkroomBacklightingMode || mode == kDarkroomFillFlashMode;
}

// A caption text of the string table with one unsigned number.
std::string format_caption(UINT id, int value)
{
    char text[64];
    std::snprintf(text, sizeof text, LoadResString(id).c_str(), static_cast<unsigned>(value));
    return text;
}

} // namespace

DarkroomRange darkroom_range(int value)
{
    return valid_value(value) ? kRanges[value] : DarkroomRange{0, 0};
}

CDarkroomDlg* GetDarkroom()
{
    return g_darkroom;
}

void SetDarkroom(CDarkroomDlg* panel)
{
    g_darkroom = panel;
    // Old Photo tells the same panel before it changes the image.
    SetAdjustmentPanelWindow(panel);
}

CDarkroomDlg::CDarkroomDlg() : m_bPreview(GetProfileInt("dark room", "interactive", 1) != 0)
{
    m_labels[kDarkroomBacklighting] = LoadResString(IDS_DARKROOM_BACKLIGHTING);
    m_labels[kDarkroomFillFlash] = LoadResString(IDS_DARKROOM_FILL_FLASH);
}

void CDarkroomDlg::OnInitDialog(DarkroomWindow& window)
{
    m_pWindow = &window;
    ShowValues();
}

void CDarkroomDlg::OnDestroy()
{
    // Each state is ended without a commit. m_levels and m_nMode are cleared with them, so a late
    // CommitAdjustment returns at its default case instead of using a state that is gone.
    color_balance_end_headless();
    hue_saturation_end_headless();
    brightness_contrast_end_headless();
    levels_end_without_dialog();
    m_levels = nullptr;
    m_nMode = kDarkroomNone;
    if (g_openEffectDialog == this)
        g_openEffectDialog = nullptr;
    m_pWindow = nullptr;
}

bool CDarkroomDlg::IsVisible() const
{
    return m_pWindow && m_pWindow->IsPanelVisible();
}

void CDarkroomDlg::ShowFor(CImageDoc* doc)
{
    if (!m_pWindow || !doc || IsVisible())
        return;
    m_pWindow->ShowPanel();
    Open(doc);
}

// `doc` must not be null here; ShowFor has tested it. The lock is paired with ClosePanel, the
// group with the EndUndoGroup of OnOK or OnCancel.
void CDarkroomDlg::Open(CImageDoc* doc)
{
    m_pDoc = doc;
    SetCommandLock(TRUE);
    m_bCommitted = FALSE;
    m_lastCommit = nullptr;
    g_openEffectDialog = this;
    m_pDoc->BeginUndoGroup(IDS_UNDO_DARKROOM);
}

// The value's distance from the low end: hue 30 in -180 to 180 gives 210 here and 150 in
// BarSecond, and the two add up to the range's width of 360.
UINT CDarkroomDlg::BarFirst(int which) const
{
    return static_cast<UINT>(m_values[which] - kRanges[which].low);
}

UINT CDarkroomDlg::BarSecond(int which) const
{
    return static_cast<UINT>(kRanges[which].high - m_values[which]);
}

double CDarkroomDlg::LevelsGamma() const
{
    return m_levels ? m_levels->gamma[1] : 1.0;
}

void CDarkroomDlg::FormatLabel(int which)
{
    if (which == kDarkroomBacklighting)
        m_labels[which] = format_caption(IDS_DARKROOM_DARKER, m_values[which]);
    else if (which == kDarkroomFillFlash)
        m_labels[which] = format_caption(IDS_DARKROOM_LIGHTER, m_values[which]);
    else
        m_labels[which] = std::to_string(m_values[which]);
}

void CDarkroomDlg::ShowValues()
{
    if (m_pWindow)
        m_pWindow->ShowValues();
}

bool CDarkroomDlg::CanAdjust()
{
    // The handlers call this before BeginAdjustment, whose start uses m_pDoc unchecked.
    return m_pDoc && m_pDoc->PrepareActiveLayer() && m_pDoc->GetActiveImage();
}

void CDarkroomDlg::OnValueEdit(int which, int value)
{
    if (!m_pWindow || !valid_value(which))
        return;
    // The number is stored and shown even with no document to adjust. An edit of hue to 200 is
    // held at 180.
    m_values[which] = std::clamp(value, kRanges[which].low, kRanges[which].high);
    FormatLabel(which);
    ShowValues();
    // The new value survives a commit in here because that resets only the old mode's controls:
    // going from brightness 20 to hue 30 commits brightness, shows it as 0 and keeps 30.
    if (!CanAdjust() || !BeginAdjustment(kModes[which]))
        return;
    // The setter may preview, which changes the image; a WM_DOC_CHANGED arriving meanwhile must
    // not commit the adjustment.
    m_bBusy = TRUE;
    ApplyValue(which, false);
    m_bBusy = FALSE;
    // Beginning may have committed another adjustment and reset its controls.
    ShowValues();
}

// The first segment counts from the low end, so adding the low bound gives the value: 147 on the
// brightness bar is 147 - 127 = 20. Any other split is answered by drawing the stored values
// again.
void CDarkroomDlg::OnBarChanged(int which, int split, UINT firstSegment)
{
    if (split != 0 || !valid_value(which)) {
        ShowValues();
        return;
    }
    // The bar's new split is the value, and previews as a spin click does.
    OnValueEdit(which, static_cast<int>(firstSegment) + kRanges[which].low);
}

void CDarkroomDlg::OnBarDropped(int which, int split, UINT firstSegment)
{
    if (split != 0 || !valid_value(which) || !m_pWindow)
        return;
    m_values[which] = std::clamp(static_cast<int>(firstSegment) + kRanges[which].low,
                                 kRanges[which].low, kRanges[which].high);
    FormatLabel(which);
    if (CanAdjust() && BeginAdjustment(kModes[which])) {
        m_bBusy = TRUE;
        CWaitCursor wait;
        // Passing true matters for fill flash, whose gamma differs on release. For brightness and
        // contrast a release at the value last dragged to returns early in the setter.
        ApplyValue(which, true);
        m_bBusy = FALSE;
    }
    ShowValues();
}

bool CDarkroomDlg::BeginAdjustment(int mode)
{
    if (m_nMode != mode) {
        // Backlighting and fill flash share the levels adjustment: only the other's control
        // goes back to 0.
        if (is_levels_mode(mode) && is_levels_mode(m_nMode)) {
            // No undo step is made here: going from backlighting 40 to fill flash 25 shows
            // backlighting as 0, and the next ApplyValue replaces the gamma in the same state.
            ResetControls(m_nMode);
            m_nMode = mode;
            return true;
        }
        CommitAdjustment();
    }
    if (m_nMode != kDarkroomNone)
        return true;
    m_bBusy = TRUE;
    const bool started = StartHeadless(mode);
    m_bBusy = FALSE;
    // A failed start must leave no mode, or a later commit would work on an adjustment that never
    // began.
    m_nMode = started ? mode : kDarkroomNone;
    return started;
}

// A begun adjustment does not know the panel's choices: brightness_contrast_start, for one, turns
// its preview on. So the Preview check, the range and the channel are passed on after the begin
// and before the first value is set.
bool CDarkroomDlg::StartHeadless(int mode)
{
    auto* view = dynamic_cast<ToolView*>(m_pDoc->GetImageView());
    switch (mode) {
    case kDarkroomColorBalance: {
        ColorBalanceState* state = color_balance_begin_without_dialog(view, m_pDoc);
        if (!state)
            return false;
        color_balance_set_preview(state, static_cast<BYTE>(m_bPreview));
        color_balance_set_range(m_nRange, state);
        return true;
    }
    case kDarkroomBrightnessContrast:
        // This begin returns the image map and not the state, hence the global in the next call.
        if (!brightness_contrast_begin(view, m_pDoc, nullptr, TRUE))
            return false;
        brightness_contrast_set_preview(g_brightnessContrastHeadless, static_cast<BYTE>(m_bPreview));
        return true;
    case kDarkroomHueSaturation: {
        HueSaturationState* state = hue_saturation_begin_without_dialog(view, m_pDoc, nullptr, TRUE);
        if (!state)
            return false;
        hue_saturation_set_preview(state, static_cast<BYTE>(m_bPreview));
        hue_saturation_set_channel(m_nChannel, state);
        return true;
    }
    case kDarkroomBacklightingMode:
    case kDarkroomFillFlashMode:
        m_levels = levels_begin_without_dialog(view, m_pDoc);
        levels_set_preview(m_levels, static_cast<BYTE>(m_bPreview));
        return true;
    default:
        return false;
    }
}

void CDarkroomDlg::ApplyValue(int which, bool released)
{
    const int v = m_values[which];
    switch (which) {
    case kDarkroomCyanRed:
        color_balance_set_cyan_red(v, g_colorBalanceHeadless);
        break;
    case kDarkroomMagentaGreen:
        color_balance_set_magenta_green(v, g_colorBalanceHeadless);
        break;
    case kDarkroomYellowBlue:
        color_balance_set_yellow_blue(v, g_colorBalanceHeadless);
        break;
    case kDarkroomBrightness:
        brightness_contrast_set_brightness(v, g_brightnessContrastHeadless);
        break;
    case kDarkroomContrast:
        brightness_contrast_set_contrast(v, g_brightnessContrastHeadless);
        break;
    case kDarkroomHue:
        hue_saturation_set_hue(v, g_hueSaturationHeadless);
        break;
    case kDarkroomSaturation:
        hue_saturation_set_saturation(v, g_hueSaturationHeadless);
        break;
    case kDarkroomLuminosity:
        hue_saturation_set_lightness(v, g_hueSaturationHeadless);
        break;
    case kDarkroomBacklighting:
        // Gamma falls from log10(10) = 1 at 0 to log10(5), about 0.70, at 100; 40 gives log10(8),
        // about 0.90. The clamp to 0 to 100 keeps the logarithm's argument positive.
        levels_set_gamma_first_three(std::log10(10 - v / 20.0), m_levels);
        break;
    // At 40 a drag, spin or typed value gives log10(50), about 1.70, and the release log10(30),
    // about 1.48; 0 gives 1 either way.
    case kDarkroomFillFlash:
        // The drag previews a stronger lift than the release keeps.
        levels_set_gamma_first_three(std::log10(10 + (released ? v / 2.0 : v)), m_levels);
        break;
    default:
        break;
    }
}

// Changes the panel's number and label only; no setter is called, so the image keeps its look.
void CDarkroomDlg::ResetValue(int which)
{
    m_values[which] = 0;
    if (which == kDarkroomBacklighting)
        m_labels[which] = LoadResString(IDS_DARKROOM_BACKLIGHTING);
    else if (which == kDarkroomFillFlash)
        m_labels[which] = LoadResString(IDS_DARKROOM_FILL_FLASH);
    else
        m_labels[which] = "0";
}

void CDarkroomDlg::ResetControls(int mode)
{
    for (int which = 0; which < kDarkroomValueCount; ++which)
        if (kModes[which] == mode)
            ResetValue(which);
    if (mode == kDarkroomColorBalance)
        m_bPreserveLuminosity = TRUE;
}

void CDarkroomDlg::CommitAdjustment()
{
    switch (m_nMode) {
    case kDarkroomColorBalance:
        color_balance_commit(g_colorBalanceHeadless, FALSE);
        break;
    case kDarkroomBrightnessContrast:
        brightness_contrast_commit(g_brightnessContrastHeadless, FALSE);
        break;
    case kDarkroomHueSaturation:
        hue_saturation_commit(g_hueSaturationHeadless, FALSE);
        break;
    case kDarkroomBacklightingMode:
    case kDarkroomFillFlashMode:
        levels_commit(m_levels, FALSE);
        break;
    case kDarkroomColorCastPick:
        if (m_pWindow)
            m_pWindow->EndColorCastPick();
        break;
    case kDarkroomRedEyePick:
        break;
    default:
        return;
    }
    // Needs the old mode, so it comes before m_nMode is cleared.
    ResetControls(m_nMode);
    m_nMode = kDarkroomNone;
    m_bCommitted = TRUE;
    // Remembers the newest step by place and address: with three steps, index 2. The pointer is
    // only compared later, never followed.
    if (m_pDoc && !m_pDoc->GetUndoArray().empty()) {
        m_lastCommitIndex = m_pDoc->GetUndoArray().size() - 1;
        m_lastCommit = m_pDoc->GetUndoArray().back().get();
    }
    ShowValues();
}

void CDarkroomDlg::PreviewAdjustment()
{
    CWaitCursor wait;
    m_bBusy = TRUE;
    switch (m_nMode) {
    case kDarkroomColorBalance:
        color_balance_preview(g_colorBalanceHeadless);
        break;
    case kDarkroomBrightnessContrast:
        brightness_contrast_preview(g_brightnessContrastHeadless);
        break;
    case kDarkroomHueSaturation:
        hue_saturation_preview(g_hueSaturationHeadless);
        break;
    case kDarkroomBacklightingMode:
    case kDarkroomFillFlashMode:
        levels_preview(m_levels);
        break;
    default:
        break;
    }
    m_bBusy = FALSE;
}

void CDarkroomDlg::OnRangeChange(int range)
{
    // Kept even without a document; the next StartHeadless passes it on. 5 is held at 2.
    m_nRange = std::clamp(range, 0, 2);
    if (CanAdjust()) {
        // The state keeps the values of every range; only the panel starts again from 0.
        ResetControls(kDarkroomColorBalance);
        if (BeginAdjustment(kDarkroomColorBalance))
            color_balance_set_range(m_nRange, g_colorBalanceHeadless);
    }
    ShowValues();
}

void CDarkroomDlg::OnPreserveLuminosity(BOOL on)
{
    // Set before BeginAdjustment, whose commit of a different adjustment leaves this flag alone:
    // ResetControls turns it on again only for colour balance.
    m_bPreserveLuminosity = on;
    if (CanAdjust() && BeginAdjustment(kDarkroomColorBalance))
        color_balance_set_preserve_luminosity(static_cast<BYTE>(on), g_colorBalanceHeadless);
    ShowValues();
}

void CDarkroomDlg::OnChannelChange(int channel)
{
    m_nChannel = std::clamp(channel, 0, 6);
    if (CanAdjust()) {
        ResetControls(kDarkroomHueSaturation);
        if (BeginAdjustment(kDarkroomHueSaturation))
            hue_saturation_set_channel(m_nChannel, g_hueSaturationHeadless);
    }
    ShowValues();
}

void CDarkroomDlg::OnPreviewCheck(BOOL on)
{
    m_bPreview = on;
    const auto preview = static_cast<BYTE>(on);
    switch (m_nMode) {
    case kDarkroomColorBalance:
        color_balance_set_preview(g_colorBalanceHeadless, preview);
        break;
    case kDarkroomBrightnessContrast:
        brightness_contrast_set_preview(g_brightnessContrastHeadless, preview);
        break;
    case kDarkroomHueSaturation:
        hue_saturation_set_preview(g_hueSaturationHeadless, preview);
        break;
    case kDarkroomBacklightingMode:
    case kDarkroomFillFlashMode:
        levels_set_preview(m_levels, preview);
        break;
    default:
        break;
    }
    // Turning it off leaves the last preview on the image.
    if (on)
        PreviewAdjustment();
}

bool CDarkroomDlg::LastCommitIsNewest() const
{
    const auto& steps = m_pDoc->GetUndoArray();
    // Place and address must both agree: a later step makes the index differ (3 against 2), and a
    // new record at the same index is told apart by its address. m_pDoc must be set.
    return m_lastCommit && !steps.empty() && steps.size() - 1 == m_lastCommitIndex &&
           steps.back().get() == m_lastCommit;
}

// False also for the two picks, which stay in progress. A cancel leaves m_bCommitted alone, so an
// earlier commit can still be taken back.
bool CDarkroomDlg::CancelAdjustment()
{
    switch (m_nMode) {
    case kDarkroomColorBalance:
        color_balance_cancel(g_colorBalanceHeadless);
        break;
    case kDarkroomBrightnessContrast:
        brightness_contrast_cancel(g_brightnessContrastHeadless);
        break;
    case kDarkroomHueSaturation:
        hue_saturation_cancel(g_hueSaturationHeadless);
        break;
    case kDarkroomBacklightingMode:
    case kDarkroomFillFlashMode:
        levels_cancel(m_levels);
        break;
    default:
        return false;
    }
    ResetControls(m_nMode);
    m_nMode = kDarkroomNone;
    ShowValues();
    return true;
}

void CDarkroomDlg::OnReset()
{
    // The cancel runs first and ends the call if it did something. So with hue in progress after a
    // committed brightness, the first Reset drops hue, the second undoes brightness and a third
    // does nothing.
    if (CancelAdjustment() || !m_bCommitted || !m_pDoc)
        return;
    // Only the panel's own last commit is taken back, never a step made since elsewhere.
    m_bCommitted = FALSE;
    if (LastCommitIsNewest())
        m_pDoc->UndoLast(TRUE, TRUE, nullptr);
    m_lastCommit = nullptr;
}

void CDarkroomDlg::OnOK()
{
    // Committed before the group ends so that the last step falls inside it; ClosePanel comes last
    // because it clears m_pDoc.
    CommitAdjustment();
    if (m_pDoc)
        m_pDoc->EndUndoGroup(IDS_UNDO_DARKROOM);
    ClosePanel();
}

void CDarkroomDlg::OnClose()
{
    OnOK();
}

void CDarkroomDlg::OnCancel()
{
    if (g_bClosing)
        return;
    if (m_pDoc) {
        // The running adjustment is committed, not cancelled: it joins the group, and one UndoLast
        // after the group's end takes back the whole showing.
        CommitAdjustment();
        m_pDoc->EndUndoGroup(IDS_UNDO_DARKROOM);
        m_pDoc->UndoLast(TRUE, TRUE, nullptr);
    }
    ClosePanel();
}

void CDarkroomDlg::OnDocumentClosing(const CImageDoc* doc)
{
    if (!doc || doc != m_pDoc)
        return;
    // The document and its images go: nothing is kept or recorded for them.
    CancelAdjustment();
    // Covers a pick, which CancelAdjustment leaves in progress.
    m_nMode = kDarkroomNone;
    ClosePanel();
}

void CDarkroomDlg::ClosePanel()
{
    if (m_pWindow)
        m_pWindow->HidePanel();
    WriteProfileInt("Default", "darkroom", 0);
    SetCommandLock(FALSE);
    if (g_openEffectDialog == this)
        g_openEffectDialog = nullptr;
    // From here CanAdjust fails, so edits change only the numbers until the next Open.
    m_pDoc = nullptr;
    m_lastCommit = nullptr;
}

LRESULT CDarkroomDlg::WindowProc(UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_DOC_CHANGED:
        if (!m_bBusy)
            CommitAdjustment();
        return 1;
    case WM_ENABLE_CHILDREN:
        if (m_pWindow)
            m_pWindow->EnableChildren(wParam != 0);
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_COMMAND:
        // The low word is the control id, the high word a notification code: 0x00010556 gives
        // 0x0556, which is 1366, the preview command.
        return OnSpareCommand(static_cast<int>(wParam & 0xFFFF)) ? 1 : 0;
    default:
        return 0;
    }
}

POINT CDarkroomDlg::InitialPosition(const RECT& frameClient, SIZE panel, bool* onScreen) const
{
    POINT point{GetProfileInt("darkroom", "x", -1), GetProfileInt("darkroom", "y", 0)};
    // -1 stands for no saved point. A 300 by 200 panel in a 1000 by 700 client area goes to 700,
    // 500; one larger than the frame would be negative and is held at 0.
    if (point.x == -1) {
        point.x = std::max<LONG>(0, frameClient.right - panel.cx);
        point.y = std::max<LONG>(0, frameClient.bottom - panel.cy);
    }
    if (onScreen)
        *onScreen = IsPointOnScreen(point.x, point.y) != FALSE;
    return point;
}

void CDarkroomDlg::OnMoved(int x, int y)
{
    // Both numbers are written or neither, so InitialPosition does not pair an x with the y of
    // another move.
    if (x != 0 && y != 0) {
        WriteProfileInt("darkroom", "x", x);
        WriteProfileInt("darkroom", "y", y);
    }
}

bool CDarkroomDlg::OnSpareCommand(int controlId)
{
    HWND imageView = m_pDoc ? m_pDoc->GetImageView() : nullptr;
    // The callback lets a shared command commit the running adjustment; ids it declines go on to
    // the switch.
    if (RunSpareCommand(controlId, m_pDoc, imageView, [this] { CommitAdjustment(); }))
        return true;
    switch (controlId) {
    case IDC_DARKROOM_PREVIEW_NOW:
        PreviewAdjustment();
        return true;
    case IDC_DARKROOM_COLOR_CAST:
        // Comes before m_nMode is set, because a commit clears the mode; it also ends a pick
        // already running.
        CommitAdjustment();
        if (m_pWindow)
            m_pWindow->BeginColorCastPick();
        m_nMode = kDarkroomColorCastPick;
        return true;
    case IDC_DARKROOM_RED_EYE:
        CommitAdjustment();
        WriteProfileInt("red eye", "threshold", m_nRedEyeThreshold);
        if (m_pWindow && imageView)
            m_pWindow->BeginRedEyePick(imageView);
        // The view's red-eye removal tells the panel, whose commit then ends the pick.
        m_nMode = kDarkroomRedEyePick;
        return true;
    case IDC_DARKROOM_RED_EYE_THRESHOLD:
        m_redEyeLabel = "Remove Red Eye Threshold: " + std::to_string(m_nRedEyeThreshold);
        m_redEyeBarLabel = format_caption(IDS_DARKROOM_THRESHOLD, m_nRedEyeThreshold);
        return true;
    default:
        return false;
    }
}

void CDarkroomDlg::OnColorCastPicked(COLORREF colour)
{
    if (m_nMode != kDarkroomColorCastPick)
        return;
    if (m_pDoc)
        ApplyColorCast(dynamic_cast<ToolView*>(m_pDoc->GetImageView()), m_pDoc, colour);
    // Ends the pick after the change, so the colour-cast step can be the one recorded for Reset.
    // If the change already sent WM_DOC_CHANGED, the mode is cleared and this returns at once.
    CommitAdjustment();
}
