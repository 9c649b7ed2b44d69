/*
 * Keeps one value in step between the bar and the edit and previews it as a gamma on the levels
 * state. OnInitDialog must run first, since it stores the window and begins that state. Either
 * input ends in ApplyGamma, and OnOK or OnCancel ends the state and closes the window.
 */
#include "dialogs/SliderDlg.h"

#include <cmath>

#include "adjust/levels.h"
#include "controls/PercentageCtrl.h"

namespace {

constexpr UINT kMaxValue = 100;
// The first segment's colour (the same in either mode) and the rest's.
constexpr COLORREF kValueColour = RGB(198, 206, 239);
constexpr COLORREF kRestColour = RGB(192, 192, 192);

} // namespace

void CSliderDlg::OnInitDialog(SliderDlgWindow& window)
{
    m_pWindow = &window;
    if (!m_title.empty())
        m_pWindow->SetCaption(m_title);
    m_levels = levels_begin_without_dialog(m_view, m_pDoc);
    CPercentageCtrl& bar = m_pWindow->Bar();
    bar.SetNotifyWindow(this);
    bar.AddSegment(0, "", kValueColour);
    bar.AddSegment(kMaxValue, "", kRestColour);
    bar.SetStyle(0);
    m_pWindow->UpdateControls();
}

// A change from another sender or split leaves the value alone but still refreshes the controls
// and answers 1.
LRESULT CSliderDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != CPercentageCtrl::ChangedMessage() || !m_pWindow)
        return 0;
    CPercentageCtrl& bar = m_pWindow->Bar();
    if (wParam == reinterpret_cast<WPARAM>(static_cast<HWND>(&bar)) && lParam == 0) {
        m_nValue = bar.GetSegmentValue(0);
        ApplyGamma();
    }
    m_pWindow->UpdateControls();
    return 1;
}

void CSliderDlg::OnEditChange(UINT value)
{
    if (!m_pWindow)
        return;
    m_nValue = std::min(value, kMaxValue);
    CPercentageCtrl& bar = m_pWindow->Bar();
    bar.SetSegment(m_nValue, "", 0, kValueColour);
    // The two parts have to add up to 100: a value of 30 leaves 70.
    bar.SetSegment(kMaxValue - m_nValue, "", 1, kRestColour);
    ApplyGamma();
}

// At 100 the gamma is log10(5), about 0.70, in mode 0 and log10(110), about 2.04, otherwise.
double CSliderDlg::Gamma() const
{
    return m_nMode == 0 ? std::log10(10 - m_nValue / 20.0) : std::log10(m_nValue + 10.0);
}

void CSliderDlg::ApplyGamma()
{
    levels_set_gamma_first_three(Gamma(), m_levels);
}

void CSliderDlg::OnOK()
{
    levels_commit(m_levels, FALSE);
    m_levels = nullptr;
    if (m_pWindow)
        m_pWindow->Close();
}

void CSliderDlg::OnCancel()
{
    levels_cancel(m_levels);
    m_levels = nullptr;
    if (m_pWindow)
        m_pWindow->Close();
}
