/*
 * Builds the window that asks for the number of wavelet layers and runs it modally. OK leads to
 * accept(), which passes the spin box's text to CWaveletDlg::OnOK and closes the window only when
 * that takes it. DoModal turns the outcome into IDOK or IDCANCEL.
 */
#include "dialogs/WaveletDlgView.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "dialogs/modal_script.h"
#include "platform/message_box.h"

WaveletDlgView::WaveletDlgView(CWaveletDlg& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(tr("Wavelet Decompose"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(tr("Number of wavelet layers:"), this);
    m_number = new QSpinBox(this);
    // The spin runs 1-20; the edit takes any number so that OK can name a wrong one.
    m_number->setRange(-999, 999);
    m_number->setValue(m_dlg.m_nNumber);
    label->setBuddy(m_number);
    row->addWidget(label);
    row->addWidget(m_number);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // accept is virtual, so the OK button reaches the override below and not the plain closing of
    // QDialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void WaveletDlgView::accept()
{
    if (m_dlg.OnOK(m_number->text().toStdString()))
        QDialog::accept();
    else
        m_number->setFocus();
}

int CWaveletDlg::DoModal()
{
    if (const auto& script = ModalScript<CWaveletDlg>::Current())
        return script(*this);
    // A parent that is null or not a QWidget gives a view without a parent.
    WaveletDlgView view(*this, dynamic_cast<QWidget*>(GetParent()));
    return view.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
