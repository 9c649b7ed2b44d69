/*
 * Passes edits and strip drags on to the threshold tool's functions while Live() holds, and takes
 * the range back through Refresh, which copies the flagged ends from the tool's state before the
 * window redraws. FreeState cuts the links to the window and the state when the dialog ends.
 */
#include "dialogs/ThresholdDlg.h"

namespace {

constexpr int kGradientRows = 15;

} // namespace

CThresholdDlg::~CThresholdDlg()
{
    // Has to start here: once the base destructor runs, virtual calls no longer reach this class's
    // FreeState and HasState.
    OnDestroy();
}

void CThresholdDlg::OnInitDialog(ThresholdDlgWindow& window)
{
    m_pThresholdWindow = &window;
    CAdjustToolDlg::OnInitDialog(window);
}

void CThresholdDlg::FreeState()
{
    m_pThresholdWindow = nullptr;
    // The member is cleared before the tool is told, so a Refresh arriving during that call finds
    // no state and returns.
    ThresholdState* state = m_state;
    m_state = nullptr;
    threshold_tool_dialog_destroyed(state);
}

void CThresholdDlg::Refresh(int flags)
{
    if (!m_state)
        return;
    if (flags & THRESHOLD_UPDATE_LOW)
        m_nLow = m_state->low;
    if (flags & THRESHOLD_UPDATE_HIGH)
        m_nHigh = m_state->high;
    if (m_pThresholdWindow)
        m_pThresholdWindow->Refresh(flags);
}

void CThresholdDlg::OnLowChange(int value)
{
    m_nLow = value;
    if (Live())
        threshold_set_low(value);
}

void CThresholdDlg::OnHighChange(int value)
{
    m_nHigh = value;
    if (Live())
        threshold_set_high(value);
}

void CThresholdDlg::OnReset()
{
    if (Live())
        threshold_reset();
}

void CThresholdDlg::OnStripPress(int x, int y)
{
    // Rows 0 to 14 are the gradient; row 15 is the first that starts a drag.
    if (y < kGradientRows || !Live())
        return;
    m_bDragging = true;
    threshold_strip_press(x);
}

void CThresholdDlg::OnStripMotion(int x)
{
    if (m_bDragging && Live())
        threshold_strip_motion(x);
}

void CThresholdDlg::OnStripRelease()
{
    if (!m_bDragging || !Live())
        return;
    m_bDragging = false;
    // The widget reports the range, which fills the edits and previews.
    threshold_strip_release();
}
