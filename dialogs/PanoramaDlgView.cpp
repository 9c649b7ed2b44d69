// The window of CPanoramaDlg.

#include <QApplication>

#include "dialogs/DialogPosition.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/PanoramaDlg.h"
#include "dialogs/modal_script.h"

int CPanoramaDlg::DoModal()
{
    if (const auto& script = ModalScript<CPanoramaDlg>::Current())
        return script(*this);
    FormDlgView view("Panorama", kSharedDialogSection, QApplication::activeWindow());
    view.AddRadios(IDC_PANORAMA_ARRANGEMENT, "", {"Top Layer on &Left", "&Top Layer on Right"});
    // Typing in the overlap leaves the slider where it is.
    view.AddSliderEdit(IDC_PANORAMA_OVERLAP, IDC_PANORAMA_SLIDER, "&Overlap: (%)", 0, 100, false);
    OnInitDialog(view);
    view.SetOkCheck([this, &view] { return OnOK(view) != FALSE; });
    return view.Run();
}
