/*
 * Exchanges the feather radius and antialiasing of the path dialog with its controls, leaving the
 * operation index out.
 */
#include "dialogs/SelectionOperationDlgs.h"

#include "dialogs/DataExchange.h"
#include "res/mask_dialogs.h"

void CFromPathDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Int(IDC_FROM_PATH_FEATHER, m_nFeather, 0, 100);
    dx.Check(IDC_FROM_PATH_ANTIALIAS, m_bAntialias);
}

BOOL CFromPathDlg::OnOK(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    DoDataExchange(dx);
    return dx.Succeeded();
}
