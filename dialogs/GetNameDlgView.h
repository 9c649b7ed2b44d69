#pragma once
// The name dialog on screen: a thin Qt view over CGetNameDlg.

#include <QDialog>

#include "dialogs/GetNameDlg.h"

class QLabel;
class QLineEdit;
class QPushButton;

class GetNameDlgView : public QDialog {
public:
    // Shows the caption, prompt and preset name that `dlg` holds.
    explicit GetNameDlgView(CGetNameDlg& dlg, QWidget* parent = nullptr);

    QLabel* PromptLabel() const { return m_prompt; }
    QLineEdit* NameEdit() const { return m_name; }
    QPushButton* OkButton() const { return m_ok; }

    // OK: closes only when the dialog's logic takes the edited name.
    void accept() override;

private:
    CGetNameDlg& m_dlg;
    QLabel* m_prompt = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_ok = nullptr;
};
