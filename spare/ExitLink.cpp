/*
 * Passes a click on to the parent as OK: a message target receives the IDOK command, a plain
 * dialog is accepted, and under another parent nothing happens.
 */
#include "spare/ExitLink.h"

#include <QDialog>

#include "platform/message_box.h"
#include "platform/window_messages.h"

CExitLink::CExitLink(const QString& text, DWORD style, QWidget* parent)
    : LinkStatic(text, style, RGB(64, 64, 64), RGB(128, 0, 128), parent)
{
}

void CExitLink::OnClicked()
{
    QWidget* parent = parentWidget();
    if (auto* target = dynamic_cast<MessageTarget*>(parent))
        SendMessage(target, WM_COMMAND, IDOK);
    else if (auto* dialog = qobject_cast<QDialog*>(parent))
        dialog->accept();
}
