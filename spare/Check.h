#pragma once
// The start-up prompt that offers to make the program the default image editor and
// remembers, in "APP"/"Association", whether to ask again. Yes and No both store the box;
// the caller acts on Yes.

#include <QDialog>

#include "platform/win_types.h"

class QCheckBox;

class CCheck {
public:
    CCheck() = default;

    // The box from the settings (ticked when nothing is stored).
    void OnInitDialog();
    // Store the box; the answer the dialog ends with.
    int OnOK();
    int OnCancel();

    int m_check = 0;

private:
    void Store() const;
};

class CheckDlgView : public QDialog {
public:
    explicit CheckDlgView(QWidget* parent = nullptr);

    CCheck& Logic() { return m_logic; }
    QCheckBox* AlwaysCheck() const { return m_always; }

    void accept() override;
    void reject() override;

private:
    void TakeBox();

    CCheck m_logic;
    QCheckBox* m_always = nullptr;
};
