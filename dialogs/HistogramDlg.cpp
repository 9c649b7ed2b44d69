/*
 * Keeps the histogram dialog's logic between its window and the tool's state. User input goes to a
 * histogram_tool function, then Refresh copies the range back from the state and has the window
 * redraw, so the state decides which range is shown. The dialog also works with no window set: the
 * handlers test m_window before using it.
 */
#include "dialogs/HistogramDlg.h"

#include "dialogs/DialogPosition.h"

CHistogramDlg* g_pHistogramDlg = nullptr;

namespace {

// The strip's gradient covers its top rows; the markers lie below.
constexpr int kGradientRows = 15;

} // namespace

CHistogramDlg::CHistogramDlg(HistogramToolState* state) : m_state(state) {}

CHistogramDlg::~CHistogramDlg()
{
    if (g_pHistogramDlg == this)
        g_pHistogramDlg = nullptr;
    // The window goes first because its widgets draw from the state, which is freed last.
    m_window.reset();
    m_state->dialog = nullptr;
    histogram_tool_state_free(m_state);
}

void CHistogramDlg::OnInitDialog()
{
    const SavedDialogPoint saved = SavedDialogPosition();
    if (saved.onScreen && m_window)
        m_window->MoveTo(saved.point.x, saved.point.y);
}

void CHistogramDlg::OnMoved(int x, int y)
{
    SaveDialogPosition(x, y);
}

void CHistogramDlg::Refresh()
{
    m_nLow = m_state->low;
    m_nHigh = m_state->high;
    if (m_window)
        m_window->Refresh();
}

void CHistogramDlg::ShowStatistics(const HistogramStatisticsTexts& texts)
{
    m_texts = texts;
    if (m_window)
        m_window->Refresh();
}

void CHistogramDlg::ShowDialog()
{
    m_nChannel = 0;
    m_shown = true;
    if (m_window)
        m_window->ShowWindow(true);
    Refresh();
}

void CHistogramDlg::HideDialog()
{
    // Ends a drag cut short by hiding, so a later motion or release is ignored.
    m_bDragging = false;
    m_shown = false;
    if (m_window)
        m_window->ShowWindow(false);
}

void CHistogramDlg::OnLowChange(int value)
{
    m_nLow = value;
    histogram_tool_set_low(m_state, value);
    Refresh();
}

void CHistogramDlg::OnHighChange(int value)
{
    m_nHigh = value;
    histogram_tool_set_high(m_state, value);
    Refresh();
}

void CHistogramDlg::OnChannelChange(int index)
{
    m_nChannel = index;
    histogram_tool_set_channel(m_state, index);
    Refresh();
}

void CHistogramDlg::OnStripPress(int x, int y)
{
    // Row 14 is still gradient and is ignored; row 15 is the first that starts a drag.
    if (y < kGradientRows)
        return;
    m_bDragging = true;
    histogram_tool_strip_press(m_state, x);
    Refresh();
}

void CHistogramDlg::OnStripMotion(int x)
{
    if (!m_bDragging)
        return;
    histogram_tool_strip_motion(m_state, x);
    Refresh();
}

void CHistogramDlg::OnStripRelease()
{
    // A release whose press fell on the gradient has no drag to end and must not reach the tool.
    if (!m_bDragging)
        return;
    m_bDragging = false;
    histogram_tool_strip_release(m_state);
    Refresh();
}

void CHistogramDlg::OnOK()
{
    OnClose();
}

void CHistogramDlg::OnCancel()
{
    OnClose();
}

void CHistogramDlg::OnClose()
{
    histogram_tool_close(m_state);
}
