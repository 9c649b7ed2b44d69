/*
 * Puts the name dialog on screen: the constructor copies caption, prompt and preset out of
 * CGetNameDlg, and OK passes the edited text to its OnOK, which decides whether the window may
 * close.
 */
#include "dialogs/GetNameDlgView.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/modal_view.h"
#include "platform/message_box.h"
#include "res/app_dialogs.h"

GetNameDlgView::GetNameDlgView(CGetNameDlg& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QString::fromStdString(m_dlg.WindowTitle()));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_prompt = new QLabel(QString::fromStdString(m_dlg.PromptText()), this);
    m_name = new QLineEdit(this);
    // The limit is set before the text, so a preset longer than kMaxNameLength is cut to it as
    // well.
    m_name->setMaxLength(kMaxNameLength);
    m_name->setText(QString::fromStdString(m_dlg.m_strName));
    m_name->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    m_prompt->setBuddy(m_name);
    row->addWidget(m_prompt);
    row->addWidget(m_name, 1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // accept is virtual, so this connection reaches the override below and OK cannot skip the name
    // check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void GetNameDlgView::accept()
{
    if (m_dlg.OnOK(m_name->text().toStdString()))
        QDialog::accept();
    else
        m_name->setFocus();
}

int CGetNameDlg::DoModal()
{
    return RunModalView<GetNameDlgView>(*this, dynamic_cast<QWidget*>(GetParent()));
}
