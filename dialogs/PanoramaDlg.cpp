/*
 * Moves two settings between the profile, the members and the controls. Exchange serves both
 * directions, chosen by the flag given to CDataExchange, so filling and reading cannot drift
 * apart.
 */
#include "dialogs/PanoramaDlg.h"

#include "base/settings/profile.h"

namespace {

constexpr char kSection[] = "panorama";

} // namespace

CPanoramaDlg::CPanoramaDlg(HWND parent)
    : m_nTopOnRight(GetProfileInt(kSection, "top on right", 1)),
      m_nOverlap(GetProfileInt(kSection, "overlap", 40)), m_pParent(parent)
{
}

void CPanoramaDlg::Exchange(CDataExchange& dx)
{
    dx.Radio(IDC_PANORAMA_ARRANGEMENT, m_nTopOnRight);
    dx.Int(IDC_PANORAMA_OVERLAP, m_nOverlap, 0, 100);
}

void CPanoramaDlg::OnInitDialog(DataExchangeControls& controls)
{
    CDataExchange dx(controls, FALSE);
    Exchange(dx);
}

BOOL CPanoramaDlg::OnOK(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    Exchange(dx);
    // Tested before the first write, so a refused overlap leaves both stored settings untouched.
    if (!dx.Succeeded())
        return FALSE;
    WriteProfileInt(kSection, "top on right", m_nTopOnRight);
    WriteProfileInt(kSection, "overlap", m_nOverlap);
    return TRUE;
}
