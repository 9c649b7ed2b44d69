// The window of CNewGuideDlg: the orientation radios and the position.

#include <QApplication>

#include "dialogs/FormDlgView.h"
#include "dialogs/NewGuideDlg.h"
#include "dialogs/modal_script.h"
#include "res/document_dialogs.h"

int CNewGuideDlg::DoModal()
{
    if (const auto& script = ModalScript<CNewGuideDlg>::Current())
        return script(*this);
    // The dialog keeps no place of its own.
    FormDlgView view(kNewGuideTitle, nullptr, QApplication::activeWindow());
    view.AddRadios(IDC_GUIDE_ORIENTATION, "", {"Horizontal", "Vertical"});
    view.AddSpinEdit(IDC_GUIDE_POSITION, IDC_GUIDE_POSITION_SPIN, "Position (px):", 0,
                     m_nUpperBound);
    CDataExchange load(view, FALSE);
    DoDataExchange(load);
    view.SetOkCheck([this, &view] { return OnOK(view) != FALSE; });
    return view.Run();
}
