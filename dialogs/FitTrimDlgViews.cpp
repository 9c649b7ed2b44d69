// The windows of CFitImage and CTrimDlg.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/DialogPosition.h"
#include "dialogs/FitTrimDlgs.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/modal_script.h"

int CFitImage::DoModal()
{
    // When a script is set, its result is returned at once and no window is built.
    if (const auto& script = ModalScript<CFitImage>::Current())
        return script(*this);
    FormDlgView view("Fit Image", kSharedDialogSection, QApplication::activeWindow());
    view.AddEdit(IDC_FIT_WIDTH, "&Width: (pixels)");
    view.AddEdit(IDC_FIT_HEIGHT, "&Height: (pixels)");
    QPushButton* save = view.AddButton("Save Settings");
    // Saving keeps the box for later without fitting the image now.
    QObject::connect(save, &QPushButton::clicked, &view, [this, &view] {
        // If OnSaveSettings fails, the window stays open for correction. On success it closes
        // through reject, so OnOK is not run.
        if (OnSaveSettings(view))
            view.reject();
    });
    // The controls must be added first, since OnInitDialog works on the view that holds them.
    OnInitDialog(view);
    view.SetOkCheck([this, &view] { return OnOK(view) != FALSE; });
    return view.Run();
}

int CTrimDlg::DoModal()
{
    if (const auto& script = ModalScript<CTrimDlg>::Current())
        return script(*this);
    FormDlgView view("Trim", kSharedDialogSection, QApplication::activeWindow());
    view.AddRadios(IDC_TRIM_BASIS, "",
                   {"&Color of top left pixel", "C&olor of bottom right pixel",
                    "Transparent pixels"});
    view.AddCheck(IDC_TRIM_TOP, "&Top");
    view.AddCheck(IDC_TRIM_BOTTOM, "&Bottom");
    view.AddCheck(IDC_TRIM_LEFT, "&Left");
    view.AddCheck(IDC_TRIM_RIGHT, "&Right");
    QLineEdit* tolerance =
        view.AddSliderEdit(IDC_TRIM_TOLERANCE, IDC_TRIM_SLIDER, "Tolerance:", 0, kMaxTolerance);
    // This runs before the connection below, so filling in the initial values cannot reach
    // OnToleranceEdited.
    OnInitDialog(view);
    // textEdited reports typing but not setText, so a handler that writes to the edit does not
    // trigger itself.
    QObject::connect(tolerance, &QLineEdit::textEdited, &view,
                     [this, &view] { OnToleranceEdited(view); });
    view.SetOkCheck([this, &view] { return OnOK(view) != FALSE; });
    return view.Run();
}
