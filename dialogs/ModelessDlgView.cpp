#include "dialogs/ModelessDlgView.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QPushButton>
#include <QShowEvent>

ModelessDlgView::ModelessDlgView(const char* caption, QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QString::fromUtf8(caption));
}

void ModelessDlgView::CloseDialogWindow()
{
    if (m_closing)
        return;
    m_closing = true;
    DialogDestroyed();
    if (!m_inCloseEvent)
        close();
}

void ModelessDlgView::reject()
{
    if (m_closing)
        QDialog::reject();
    else
        CancelDialog();
}

void ModelessDlgView::closeEvent(QCloseEvent* event)
{
    if (KeepsWindowOpen()) {
        CancelDialog();
        event->ignore();
        return;
    }
    // A close from outside is a Cancel.
    if (!m_closing) {
        m_inCloseEvent = true;
        CancelDialog();
        m_inCloseEvent = false;
    }
    QDialog::closeEvent(event);
}

void ModelessDlgView::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (isVisible())
        DialogMoved(x(), y());
}

void ModelessDlgView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Left to itself the focus would go to the first control, often a number edit, where
    // Return only previews and the dialog stays open.
    if (focusWidget())
        return;
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->isDefault()) {
            button->setFocus();
            return;
        }
}
