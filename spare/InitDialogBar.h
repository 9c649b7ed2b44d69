#pragma once
// A dock pane over a dialog template with a step that fills its controls once it exists,
// and that enables its controls from the handlers of a command receiver.

#include <QDockWidget>

#include "platform/win_types.h"

class CommandTarget;
class QMainWindow;

class CInitDialogBar : public QDockWidget {
public:
    CInitDialogBar() = default;

    // The pane `name` under `parent` over `content`, then OnInitDialogBar; TRUE when both
    // succeed.
    BOOL Create(const char* name, QMainWindow* parent, QWidget* content, UINT style, UINT id);
    // Fills the controls from the members (DoDataExchange towards the controls).
    virtual BOOL OnInitDialogBar();
    // Each control with an id is enabled as `target`'s update handler says, or when it has a
    // handler; one without either is disabled only with disableIfNoHandler.
    void UpdateDialogControls(CommandTarget* target, BOOL disableIfNoHandler);

protected:
    // Moves data between the members and the controls: to the members when `save`.
    virtual void DoDataExchange(bool save);

private:
    bool m_created = false;
};
