#include "dialogs/DialogPlacement.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>

#include "dialogs/DialogPosition.h"
#include "platform/help_topic.h"

namespace {

// Saves the moves of the shown window; the place given before it shows is not a move.
class PositionKeeper : public QObject {
public:
    explicit PositionKeeper(QDialog* dialog) : QObject(dialog), m_dialog(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Move && m_dialog->isVisible())
            SaveDialogPosition(m_dialog->x(), m_dialog->y());
        return false;
    }

private:
    QDialog* m_dialog;
};

} // namespace

void KeepSharedDialogPosition(QDialog* dialog)
{
    const SavedDialogPoint saved = SavedDialogPosition();
    if (saved.onScreen)
        dialog->move(saved.point.x, saved.point.y);
    dialog->installEventFilter(new PositionKeeper(dialog));
}

QDialogButtonBox* DialogButtonsWithHelp(QDialog* dialog, int topic)
{
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog,
                     [topic] { ShowHelpTopic(topic); });
    return buttons;
}
