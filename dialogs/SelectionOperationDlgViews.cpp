// The windows of CLoadSelectionDlg and CFromPathDlg.

#include <QApplication>

#include "dialogs/FormDlgView.h"
#include "dialogs/SelectionOperationDlgs.h"
#include "dialogs/modal_script.h"
#include "res/mask_dialogs.h"

namespace {
constexpr const char* kPositionSection = "dialog";
} // namespace

int CLoadSelectionDlg::DoModal()
{
    if (const auto& script = ModalScript<CLoadSelectionDlg>::Current())
        return script(*this);
    FormDlgView view(kLoadSelectionTitle, kPositionSection, QApplication::activeWindow());
    // The operation goes to the view directly. The dialog has no other value, hence no exchange
    // and no OK check.
    view.AddOperationButtons(m_nOperation);
    return view.Run();
}

int CFromPathDlg::DoModal()
{
    if (const auto& script = ModalScript<CFromPathDlg>::Current())
        return script(*this);
    FormDlgView view(kFromPathTitle, kPositionSection, QApplication::activeWindow());
    view.AddSliderEdit(IDC_FROM_PATH_FEATHER, IDC_FROM_PATH_FEATHER_SLIDER, "Feather radius:", 0,
                       100);
    view.AddCheck(IDC_FROM_PATH_ANTIALIAS, "Anti-aliased");
    // DoDataExchange covers the feather radius and antialiasing but not the operation, so the view
    // receives m_nOperation here.
    view.AddOperationButtons(m_nOperation);
    // Needs the rows above to exist already.
    CDataExchange load(view, FALSE);
    DoDataExchange(load);
    // OnOK builds its own exchange in the reading direction; a FALSE from it keeps the window
    // open.
    view.SetOkCheck([this, &view] { return OnOK(view) != FALSE; });
    return view.Run();
}
