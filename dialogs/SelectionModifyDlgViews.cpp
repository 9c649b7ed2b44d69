// The windows of CSelectShrinkDlg and CFeatherDlg.

#include <QApplication>

#include "dialogs/FormDlgView.h"
#include "dialogs/SelectionModifyDlgs.h"
#include "dialogs/modal_script.h"
#include "res/mask_dialogs.h"

namespace {
constexpr const char* kPositionSection = "dialog";

QWidget* ActiveParent()
{
    return QApplication::activeWindow();
}
} // namespace

// A script, when one is set, answers before a window is built.
int CSelectShrinkDlg::DoModal()
{
    if (const auto& script = ModalScript<CSelectShrinkDlg>::Current())
        return script(*this);
    FormDlgView view(WindowTitle(), kPositionSection, ActiveParent());
    view.AddSliderEdit(IDC_SELECT_AMOUNT, IDC_SELECT_AMOUNT_SLIDER, "Radius:", 1, 100);
    // DoDataExchange makes the same test, so the check box is exchanged exactly when it was added.
    if (ShowsEdgeOption())
        view.AddCheck(IDC_SHRINK_FROM_EDGE, "Shrink from the edge");
    // Loading comes after the rows are added, because the exchange finds its controls by id.
    CDataExchange load(view, FALSE);
    DoDataExchange(load);
    // Capturing the view by reference works because it lives until Run returns.
    view.SetOkCheck([this, &view] { return OnOK(view) != FALSE; });
    return view.Run();
}

int CFeatherDlg::DoModal()
{
    if (const auto& script = ModalScript<CFeatherDlg>::Current())
        return script(*this);
    FormDlgView view(kFeatherTitle, kPositionSection, ActiveParent());
    // A radius of 0 is allowed here, while the shrink dialog starts at 1;
    // CFeatherDlg::DoDataExchange repeats these limits.
    view.AddSliderEdit(IDC_SELECT_AMOUNT, IDC_SELECT_AMOUNT_SLIDER, "Radius:", 0, 100, true,
                       IDC_FEATHER_SPIN);
    CDataExchange load(view, FALSE);
    DoDataExchange(load);
    view.SetOkCheck([this, &view] { return OnOK(view) != FALSE; });
    return view.Run();
}
