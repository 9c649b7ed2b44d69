#include "dialogs/ModelessDlgView.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include "dialogs/DialogPlacement.h"
#include "view/ImageViewWidget.h"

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

// Gives `dialog` the keyboard back after each left click on the picture of an image window,
// which the window manager made active. A modal window the click opened keeps it.
class PicturePickWatch : public QObject {
public:
    explicit PicturePickWatch(QWidget* dialog) : QObject(dialog), m_dialog(dialog)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            dynamic_cast<ImageViewWidget*>(watched))
            // Once the view has had the click and picked.
            QTimer::singleShot(0, m_dialog, [dialog = m_dialog] {
                if (dialog->isVisible() && !QApplication::activeModalWidget())
                    dialog->activateWindow();
            });
        return false;
    }

private:
    QWidget* m_dialog;
};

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
    if (ShowsOnScreen(this))
        DialogMoved(x(), y());
}

void ModelessDlgView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show opens the dialog; later ones (the program restored after being
    // minimised) keep what was typed as typed. Some openers fill the edits once the window
    // shows: the texts count from the end of the opening, and the text of the edit with the
    // focus is selected then, so typing replaces it.
    if (!m_opened) {
        m_opened = true;
        if (PicksFromPicture())
            new PicturePickWatch(this);
        QTimer::singleShot(0, this, [this] {
            MarkNumberEditsPreviewed();
            if (QWidget* edit = FocusedNumberEdit())
                SelectEditText(edit);
        });
    }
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
    const bool inEdit = enter && FocusedNumberEdit();
    // Every number edit as opened or last previewed: the key is the default button's, as a
    // click on it, which takes the focus. A number typed into any edit, the focused one or
    // one left by Tab or a click, is previewed first.
    if (inEdit && NumberEditTexts() == m_previewedTexts)
        if (QPushButton* button = DefaultButton())
            button->setFocus();
    const QPointer<ModelessDlgView> alive(this);
    QDialog::keyPressEvent(event);
    // After the preview, which may have written the edits again.
    if (inEdit && alive)
        MarkNumberEditsPreviewed();
}

bool ModelessDlgView::NumberEditHasFocus() const
{
    return FocusedNumberEdit() != nullptr;
}

void ModelessDlgView::MarkNumberEditsPreviewed()
{
    m_previewedTexts = NumberEditTexts();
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

std::vector<QString> ModelessDlgView::NumberEditTexts() const
{
    std::vector<QString> texts;
    for (const QWidget* edit : NumberEdits())
        texts.push_back(EditText(edit));
    return texts;
}
