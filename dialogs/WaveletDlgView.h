#pragma once
// The window of CWaveletDlg: "Number of wavelet layers:" with its number edit and spin
// (1-20), OK and Cancel.

#include <QDialog>

#include "dialogs/WaveletDlg.h"

class QPushButton;
class QSpinBox;

class WaveletDlgView : public QDialog {
public:
    WaveletDlgView(CWaveletDlg& dlg, QWidget* parent = nullptr);

    QSpinBox* NumberEdit() const { return m_number; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void accept() override;

private:
    CWaveletDlg& m_dlg;
    QSpinBox* m_number;
    QPushButton* m_ok;
};
