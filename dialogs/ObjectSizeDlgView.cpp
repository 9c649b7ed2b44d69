// The window of "Object Location and Size": rows of FormDlgView whose edits and lists call
// the dialog's rules as the user changes them.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "dialogs/DialogPosition.h"
#include "dialogs/FormDlgView.h"
#include "dialogs/ObjectSizeDlg.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"
#include "res/unopened_dialogs.h"

namespace {

// Shows the dialog's values in the controls without their change reactions.
void Show(CObjectSizeDlg& dlg, FormDlgView& view)
{
    // FALSE is the direction from members to controls.
    CDataExchange toControls(view, FALSE);
    dlg.DoDataExchange(toControls);
}

// A typed size goes to the dialog when editing ends; a refused one shows the old text.
void WireSizeEdit(CObjectSizeDlg& dlg, FormDlgView& view, QLineEdit* edit,
                  BOOL (CObjectSizeDlg::*edited)(const std::string&))
{
    // Show runs after either outcome: it restores the old text after a refusal and displays the
    // other side when that one followed. Setting the text from code does not emit editingFinished,
    // so this does not call itself again.
    QObject::connect(edit, &QLineEdit::editingFinished, &view, [&dlg, &view, edit, edited] {
        (dlg.*edited)(edit->text().toStdString());
        Show(dlg, view);
    });
}

void WireList(CObjectSizeDlg& dlg, FormDlgView& view, QComboBox* list,
              const std::function<void(int)>& changed)
{
    // `changed` is captured by copy because the callers pass temporaries. The dialog and the view
    // are held by reference, and the connection ends with the view.
    QObject::connect(list, &QComboBox::activated, &view, [&dlg, &view, changed](int index) {
        changed(index);
        Show(dlg, view);
    });
}

} // namespace

int CObjectSizeDlg::DoModal()
{
    OnInitDialog();
    // A current script takes the place of the window. It comes after OnInitDialog, so it starts
    // from the stored quality and lock, and its result is returned as the dialog's.
    if (const auto& script = ModalScript<CObjectSizeDlg>::Current())
        return script(*this);
    FormDlgView view(kObjectSizeTitle, kSharedDialogSection, QApplication::activeWindow());
    const std::vector<std::string> units{"pixels", "percent"};
    QLineEdit* width = view.AddEdit(IDC_OBJECT_WIDTH, "&Width:");
    QComboBox* widthUnit = view.AddList(IDC_OBJECT_WIDTH_UNIT, "", units);
    QLineEdit* height = view.AddEdit(IDC_OBJECT_HEIGHT, "&Height:");
    QComboBox* heightUnit = view.AddList(IDC_OBJECT_HEIGHT_UNIT, "", units);
    QComboBox* lock = view.AddList(IDC_OBJECT_LOCK, "&Keep proportion:", {"None", "Width", "Height"});
    QComboBox* quality = view.AddList(IDC_OBJECT_QUALITY, "&Quality:", {"Bicubic", "Bilinear"});
    quality->setEnabled(m_bQualityEnabled);
    // The arrows' id is the edit's id plus 10000. The limits repeat those in DoDataExchange and
    // should change together with them.
    view.AddSpinEdit(IDC_OBJECT_X, IDC_OBJECT_X + 10000, "X:", 0, 32767);
    view.AddSpinEdit(IDC_OBJECT_Y, IDC_OBJECT_Y + 10000, "Y:", 0, 32767);

    WireSizeEdit(*this, view, width, &CObjectSizeDlg::OnWidthEdited);
    WireSizeEdit(*this, view, height, &CObjectSizeDlg::OnHeightEdited);
    WireList(*this, view, widthUnit, [this](int unit) { OnWidthUnit(unit); });
    WireList(*this, view, heightUnit, [this](int unit) { OnHeightUnit(unit); });
    // The result is not needed here, since WireList refreshes the controls either way.
    WireList(*this, view, lock, [this](int index) { OnLockChanged(index); });
    WireList(*this, view, quality, [this](int index) { m_nQuality = index; });
    Show(*this, view);
    // OK first reads every control into the members. If an entry is refused there, OnOK is not
    // reached and nothing is stored.
    view.SetOkCheck([this, &view] {
        CDataExchange toMembers(view, TRUE);
        DoDataExchange(toMembers);
        return toMembers.Succeeded() && OnOK();
    });
    return view.Run();
}
