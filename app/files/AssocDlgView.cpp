/*
 * Shows the association logic object as a modal dialog and writes the user's choice back into it.
 * The constructor copies the flags into check boxes, accept() copies them back, and
 * RunAssociationCommand then applies them. One index links the captions, the flags and the boxes,
 * so all three must keep the same order. On Cancel the logic object keeps its flags and nothing is
 * registered or removed.
 */
#include "app/files/AssocDlgView.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

AssocDlgView::AssocDlgView(CAssociationDlg& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QString::fromUtf8(kAssociationCaption));
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QString::fromUtf8(kAssociationPrompt), this);
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    for (int i = 0; i < CAssociationDlg::kBoxCount; ++i) {
        // The dialog is the parent and deletes the box; m_boxes only points to it.
        m_boxes[i] = new QCheckBox(QString::fromUtf8(kAssociationChecks[i].caption), this);
        m_boxes[i]->setChecked(m_dlg.m_checked[i] != FALSE);
        layout->addWidget(m_boxes[i]);
    }
    m_rawList = new QPlainTextEdit(QString::fromStdString(m_dlg.m_rawList), this);
    m_rawList->setReadOnly(true);
    layout->addWidget(m_rawList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QCheckBox* AssocDlgView::CheckBox(UINT id) const
{
    // An unknown id gives -1, which must not reach the array.
    int index = CAssociationDlg::BoxIndex(id);
    return index < 0 ? nullptr : m_boxes[index];
}

void AssocDlgView::accept()
{
    // The flags have to be copied before the base class ends the dialog, because the command reads
    // them as soon as exec() returns.
    for (int i = 0; i < CAssociationDlg::kBoxCount; ++i)
        m_dlg.m_checked[i] = m_boxes[i]->isChecked() ? TRUE : FALSE;
    QDialog::accept();
}

int RunAssociationCommand(QWidget* parent)
{
    CAssociationDlg dlg;
    // The view holds a reference to `dlg`, so `dlg` is declared first and outlives it.
    AssocDlgView view(dlg, parent);
    int result = view.exec();
    if (result == QDialog::Accepted)
        dlg.ApplyAssociations();
    return result;
}
