/*
 * Exchanges the members of the two radius dialogs with their controls: OnOK runs the same
 * DoDataExchange that DoModal loads with, in the other direction, and reports whether the values
 * were taken.
 */
#include "dialogs/SelectionModifyDlgs.h"

#include "dialogs/DataExchange.h"
#include "res/mask_dialogs.h"

std::string CSelectShrinkDlg::WindowTitle() const
{
    return m_strTitle.empty() ? kShrinkSelectionTitle : m_strTitle;
}

void CSelectShrinkDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Int(IDC_SELECT_AMOUNT, m_nAmount, 1, 100);
    // With a title set, DoModal adds no such box.
    if (ShowsEdgeOption())
        dx.Check(IDC_SHRINK_FROM_EDGE, m_bEdge);
}

BOOL CSelectShrinkDlg::OnOK(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    DoDataExchange(dx);
    return dx.Succeeded();
}

void CFeatherDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Int(IDC_SELECT_AMOUNT, m_nRadius, 0, 100);
}

BOOL CFeatherDlg::OnOK(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    DoDataExchange(dx);
    return dx.Succeeded();
}
