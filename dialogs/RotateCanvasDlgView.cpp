// The window of the rotate-angle strip: the angle edit and its dial move together.

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>

#include "controls/RoundSliderCtrl.h"
#include "dialogs/DialogPosition.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/RotateCanvasDlg.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"
#include "res/unopened_dialogs.h"

// Loads the settings first, so a script starts from the same values as the window. The edit and
// the dial both write m_dAngle while the user works, so the member changes even if the window is
// then closed; the settings change only through OnOK.
int CRotateCanvasDlg::DoModal()
{
    OnInitDialog();
    if (const auto& script = ModalScript<CRotateCanvasDlg>::Current())
        return script(*this);
    FormDlgView view("", kSharedDialogSection, QApplication::activeWindow());
    QLineEdit* angle = view.AddEdit(IDC_ROTATE_ANGLE, "Angle:");
    auto* knob = new CRoundSliderCtrl(&view);
    knob->SetRange(-180, 180);
    knob->SetZeroAngle(90);
    knob->SetInverted(true);
    view.AddControl(IDC_ROTATE_KNOB, "", knob);
    view.AddCheck(IDC_ROTATE_ANTIALIAS, "Anti-aliased");
    view.OkButton()->setText("Rotate");
    view.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->setText("Close");

    CDataExchange toControls(view, FALSE);
    DoDataExchange(toControls);
    knob->SetPos(KnobPosition());
    // textEdited fires for the user's typing but not for setText, so the text written by the
    // dial's handler below does not come back here.
    QObject::connect(angle, &QLineEdit::textEdited, &view, [this, angle, knob] {
        bool number = false;
        const double typed = angle->text().toDouble(&number);
        // Unfinished input such as "-" is no number and leaves the angle and the dial as they
        // were.
        if (!number)
            return;
        m_dAngle = typed;
        knob->SetPos(KnobPosition());
    });
    // The dial gives whole degrees: position 45 replaces a typed 44.75 and shows as "45.00".
    QObject::connect(knob, &CRoundSliderCtrl::scrolled, &view, [this, angle](int, int position) {
        OnKnobMoved(position);
        angle->setText(QString::number(m_dAngle, 'f', 2));
    });
    view.SetOkCheck([this, &view] {
        // The edit is read again on OK, since unfinished text never reached m_dAngle; if that
        // fails, nothing is stored.
        CDataExchange toMembers(view, TRUE);
        DoDataExchange(toMembers);
        if (!toMembers.Succeeded())
            return false;
        OnOK();
        return true;
    });
    return view.Run();
}
