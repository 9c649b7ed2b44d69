/*
 * Keeps a working copy of the tolerance in m_nValue and moves it to and from the edit through
 * CDataExchange. Only OnOK writes the program-wide setting, so a cancelled dialog leaves it alone.
 */
#include "dialogs/ToleranceDlg.h"

#include <charconv>

#include "base/settings/app_settings.h"

CToleranceDlg::CToleranceDlg(HWND parent)
    : m_nValue(g_appSettings.transparencyTolerance), m_pParent(parent)
{
}

void CToleranceDlg::OnInitDialog(DataExchangeControls& controls)
{
    CDataExchange dx(controls, FALSE);
    dx.Int(IDC_TOLERANCE_EDIT, m_nValue, 0, kMaxTolerance);
}

std::optional<int> CToleranceDlg::SliderPosForText(const std::string& text) const
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number in range: "12" gives 12, while "", "12a" and "300" give no
    // position.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > kMaxTolerance)
        return std::nullopt;
    return value;
}

void CToleranceDlg::OnSliderReleased(DataExchangeControls& controls, int pos)
{
    m_nValue = pos;
    CDataExchange dx(controls, FALSE);
    dx.Int(IDC_TOLERANCE_EDIT, m_nValue, 0, kMaxTolerance);
}

BOOL CToleranceDlg::OnOK(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    dx.Int(IDC_TOLERANCE_EDIT, m_nValue, 0, kMaxTolerance);
    // A failed exchange leaves before the global is written.
    if (!dx.Succeeded())
        return FALSE;
    g_appSettings.transparencyTolerance = m_nValue;
    return TRUE;
}
