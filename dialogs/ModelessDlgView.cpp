#include "dialogs/ModelessDlgView.h"

#include <algorithm>

#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {

QString EditText(const QWidget* edit)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(edit))
        return line->text();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(edit))
        return spin->text();
    return {};
}

void SelectEditText(QWidget* edit)
{
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(edit))
        spin->selectAll();
}

} // namespace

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
    // Some openers fill the edits once the window shows: the texts count from the end of the
    // opening, and the text of the edit with the focus is selected then, so typing replaces it.
    QTimer::singleShot(0, this, [this] {
        RememberNumberEditTexts();
        if (QWidget* edit = FocusedNumberEdit())
            SelectEditText(edit);
    });
    if (focusWidget())
        return;
    for (QWidget* edit : NumberEdits())
        if (edit->isEnabled() && edit->isVisibleTo(this)) {
            edit->setFocus();
            return;
        }
    if (QPushButton* button = DefaultButton())
        button->setFocus();
}

void ModelessDlgView::keyPressEvent(QKeyEvent* event)
{
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & ~Qt::KeypadModifier);
    QWidget* edit = enter ? FocusedNumberEdit() : nullptr;
    if (edit) {
        const std::vector<QWidget*> edits = NumberEdits();
        const auto at = std::size_t(std::find(edits.begin(), edits.end(), edit) - edits.begin());
        // Nothing typed there since the opening or the last Return: the key is the default
        // button's, as a click on it, which takes the focus.
        if (at < m_textsAtReturn.size() && EditText(edit) == m_textsAtReturn[at])
            if (QPushButton* button = DefaultButton())
                button->setFocus();
    }
    const QPointer<ModelessDlgView> alive(this);
    QDialog::keyPressEvent(event);
    // After the preview, which may have written the edits again.
    if (edit && alive)
        RememberNumberEditTexts();
}

bool ModelessDlgView::NumberEditHasFocus() const
{
    return FocusedNumberEdit() != nullptr;
}

QWidget* ModelessDlgView::FocusedNumberEdit() const
{
    // The dialog's own focus child, which it keeps while another window is active.
    const QWidget* focus = focusWidget();
    if (!focus)
        return nullptr;
    for (QWidget* edit : NumberEdits())
        if (edit == focus || edit->isAncestorOf(focus))
            return edit;
    return nullptr;
}

QPushButton* ModelessDlgView::DefaultButton() const
{
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->isDefault())
            return button;
    return nullptr;
}

void ModelessDlgView::RememberNumberEditTexts()
{
    m_textsAtReturn.clear();
    for (const QWidget* edit : NumberEdits())
        m_textsAtReturn.push_back(EditText(edit));
}
