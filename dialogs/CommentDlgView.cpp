/*
 * Builds the dialog from the lines and the comment that CCommentDlg supplies, and hands the edited
 * text back to it on OK. The lines are taken once in the constructor, so they do not follow later
 * changes to the document. Cancel goes straight to reject and stores nothing.
 */
#include "dialogs/CommentDlgView.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "dialogs/modal_view.h"
#include "platform/message_box.h"

CommentDlgView::CommentDlgView(CCommentDlg& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QStringLiteral("Image Information and Comment"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    for (const CCommentDlg::InfoLine& line : m_dlg.InformationLines()) {
        auto* text = new QLabel(QString::fromStdString(line.text), this);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromStdString(line.label), text);
        m_lines[line.id] = text;
    }
    layout->addLayout(form);
    layout->addWidget(
        new QLabel(QStringLiteral("You can change comment below and click OK to save it."), this));
    m_comment = new QPlainTextEdit(QString::fromStdString(m_dlg.m_strComment), this);
    layout->addWidget(m_comment);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this connection reaches the override below, which stores the comment.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLabel* CommentDlgView::InfoLabel(int id) const
{
    // operator[] would insert a null entry for an unknown id, and a const method cannot call it.
    auto it = m_lines.find(id);
    return it == m_lines.end() ? nullptr : it->second;
}

void CommentDlgView::accept()
{
    m_dlg.OnOK(m_comment->toPlainText().toStdString());
    QDialog::accept();
}

int CCommentDlg::DoModal()
{
    // A parent that is not a QWidget becomes null in the cast.
    return RunModalView<CommentDlgView>(*this, dynamic_cast<QWidget*>(GetParent()));
}
