/*
 * Runs the page's one DoDataExchange in either direction: FALSE fills the controls, TRUE reads
 * them back.
 */
#include "dialogs/PreferencePage.h"

void CPreferencePage::OnInitDialog(DataExchangeControls& controls)
{
    m_bShown = TRUE;
    CDataExchange dx(controls, FALSE);
    DoDataExchange(dx);
}

BOOL CPreferencePage::UpdateData(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    DoDataExchange(dx);
    return dx.Succeeded();
}
