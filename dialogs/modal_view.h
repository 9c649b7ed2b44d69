#pragma once
// Runs a modal dialog through its view: the installed test script answers it when there is
// one, else the view is shown over `parent` until it closes.

#include <QDialog>

#include "dialogs/modal_script.h"
#include "platform/message_box.h"

class QWidget;

// IDOK when the view was accepted (or the script said so), else IDCANCEL.
template <class View, class Dialog> int RunModalView(Dialog& dialog, QWidget* parent)
{
    if (const auto& script = ModalScript<Dialog>::Current())
        return script(dialog);
    View view(dialog, parent);
    return view.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
