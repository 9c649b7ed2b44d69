/*
 * Wraps a ready content widget in a dock pane and then runs OnInitDialogBar, whose data exchange
 * is the hook for filling the controls. Afterwards UpdateDialogControls can be called, as often as
 * needed, to match the controls' enabled state to a command target.
 */
#include "spare/InitDialogBar.h"

#include <QMainWindow>

#include "controls/dialog_items.h"
#include "platform/command_router.h"

BOOL CInitDialogBar::Create(const char* name, QMainWindow* parent, QWidget* content, UINT, UINT id)
{
    if (m_created || !content)
        return FALSE;
    // Set before OnInitDialogBar runs, so a pane whose initialisation fails cannot be created a
    // second time either.
    m_created = true;
    setParent(parent);
    setWindowTitle(QString::fromUtf8(name ? name : ""));
    setFeatures(DockWidgetClosable | DockWidgetFloatable);
    setWidget(content);
    SetDlgCtrlID(this, static_cast<int>(id));
    return OnInitDialogBar();
}

BOOL CInitDialogBar::OnInitDialogBar()
{
    DoDataExchange(false);
    return TRUE;
}

void CInitDialogBar::DoDataExchange(bool) {}

void CInitDialogBar::UpdateDialogControls(CommandTarget* target, BOOL disableIfNoHandler)
{
    if (!widget() || !target)
        return;
    for (QWidget* control : widget()->findChildren<QWidget*>()) {
        const int id = GetDlgCtrlID(control);
        // Controls without a positive id stand for no command and keep their state.
        if (id <= 0)
            continue;
        CCmdUI ui(static_cast<UINT>(id));
        if (target->UpdateCommand(&ui))
            control->setEnabled(ui.enabled);
        else if (target->HasCommandHandler(static_cast<UINT>(id)))
            control->setEnabled(true);
        else if (disableIfNoHandler)
            control->setEnabled(false);
    }
}
