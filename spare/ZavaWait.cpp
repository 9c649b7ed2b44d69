/*
 * Builds an information icon and a message label into a dialog that is already visible when its
 * constructor returns.
 */
#include "spare/ZavaWait.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

#include "controls/dialog_items.h"
#include "res/spare_dialogs.h"

CZavaWait::CZavaWait(const QString& message, const QString& title, QWidget* parent)
    : QDialog(parent)
{
    setModal(false);
    setWindowTitle(title.isEmpty() ? QString(kSpareDialogCaption) : title);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    m_message = new QLabel(message, this);
    SetDlgCtrlID(m_message, IDC_WAIT_MESSAGE);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    layout->addWidget(m_message, 1);
    // The size must be final before the move: with the parent's centre at x 500, a box 200 wide
    // has its own centre at 99 and lands at 401.
    adjustSize();
    if (parent)
        move(parent->mapToGlobal(parent->rect().center()) - rect().center());
    show();
}
