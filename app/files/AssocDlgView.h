#pragma once
// The association dialog on screen: a thin Qt view over CAssociationDlg.

#include <array>

#include <QDialog>

#include "app/files/AssociationDlg.h"

class QCheckBox;
class QPlainTextEdit;

class AssocDlgView : public QDialog {
public:
    // Shows the boxes and the raw list as `dlg` holds them.
    explicit AssocDlgView(CAssociationDlg& dlg, QWidget* parent = nullptr);

    // The check box with control id `id`; null for an unknown id.
    QCheckBox* CheckBox(UINT id) const;
    QPlainTextEdit* RawListEdit() const { return m_rawList; }

    // OK: takes the boxes' states into the dialog's logic, then closes.
    void accept() override;

private:
    CAssociationDlg& m_dlg;
    std::array<QCheckBox*, CAssociationDlg::kBoxCount> m_boxes{};
    QPlainTextEdit* m_rawList = nullptr;
};

// The association command: shows the dialog and, on OK, applies the user's choice. Returns
// the dialog's result (QDialog::Accepted or Rejected).
int RunAssociationCommand(QWidget* parent);
