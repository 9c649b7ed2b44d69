#include "dialogs/NewGuideDlg.h"

#include <climits>

#include "dialogs/DataExchange.h"
#include "res/document_dialogs.h"

CNewGuideDlg::CNewGuideDlg(int upperBound)
    : m_nUpperBound(upperBound > 0 ? upperBound : kNewGuideDefaultBound)
{
}

void CNewGuideDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Radio(IDC_GUIDE_ORIENTATION, m_nOrientation);
    // A guide at a negative position would read as one not placed yet.
    dx.Int(IDC_GUIDE_POSITION, m_nPosition, 0, INT_MAX);
}

BOOL CNewGuideDlg::OnOK(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    DoDataExchange(dx);
    return dx.Succeeded();
}
