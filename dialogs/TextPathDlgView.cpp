// The "Text on Path" window: two radio groups and the outline check box.

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/DialogPlacement.h"
#include "dialogs/TextPathDlg.h"
#include "dialogs/modal_script.h"
#include "platform/message_box.h"

namespace {

// Button ids count up from 0 in the order of `texts`, so a checked id is itself the value kept in
// the profile; reordering the texts would change what already saved values mean. A `checked` that
// matches no id opens the group with no button set.
QButtonGroup* AddRadioGroup(QDialog* dialog, QVBoxLayout* layout, const char* title,
                            std::initializer_list<const char*> texts, int checked)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), dialog);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    int id = 0;
    for (const char* text : texts) {
        auto* button = new QRadioButton(QString::fromUtf8(text), box);
        group->addButton(button, id);
        button->setChecked(id == checked);
        column->addWidget(button);
        ++id;
    }
    layout->addWidget(box);
    return group;
}

} // namespace

int CTextPathDlg::DoModal()
{
    int answer = IDCANCEL;
    // A script set for this class stands in for the window: it works on this object's fields and
    // its return is the answer, so no widget is built.
    if (const auto& script = ModalScript<CTextPathDlg>::Current()) {
        answer = script(*this);
    } else {
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("Text on Path"));
        auto* layout = new QVBoxLayout(&dialog);
        QButtonGroup* curve = AddRadioGroup(&dialog, layout, "Curve",
                                            {"Spline Curve", "Bezier Curve", "Lines"},
                                            m_nCurveType);
        QButtonGroup* position = AddRadioGroup(
            &dialog, layout, "Position", {"Text Over Path", "Center", "Text Under Path"},
            m_nPosition);
        auto* outline = new QCheckBox(QStringLiteral("Outline text"), &dialog);
        outline->setChecked(m_bOutline);
        layout->addWidget(outline);
        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        KeepDialogPosition(&dialog);
        // The fields change only on acceptance, and are read while the groups, children of the
        // local dialog, still exist. Picking "Bezier Curve" gives id 1, so m_nCurveType becomes 1.
        if (dialog.exec() == QDialog::Accepted) {
            m_nCurveType = curve->checkedId();
            m_nPosition = position->checkedId();
            m_bOutline = outline->isChecked();
            answer = IDOK;
        }
    }
    // Both branches meet here, so a scripted IDOK stores the values just as a click does.
    if (answer == IDOK)
        StoreValues();
    return answer;
}
