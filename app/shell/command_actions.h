#pragma once
// The Qt side of commands: one QAction for each place a command appears (menu item,
// toolbar button), all running through the command router and all refreshed from its
// update records.

#include <functional>
#include <map>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "platform/win_types.h"
#include "res/menus.h"
#include "res/toolbars.h"

class CommandActions {
public:
    // `afterCommand` runs after each command the user gives (the idle pass hooks in).
    explicit CommandActions(std::function<void()> afterCommand);

    // A new action for `id` with a menu text ("&Open...\tCtrl+O"). The key after the tab
    // becomes the action's shortcut the first time the command gets one.
    QAction* MakeAction(UINT id, const std::string& menuText, QObject* parent);

    // The popups of a menu resource, each refreshed from the router as it opens.
    void FillMenuBar(QMenuBar* bar, const std::vector<MenuItem>& popups);
    QMenu* BuildMenu(const MenuItem& popup, QWidget* parent);

    // The buttons of `buttons` on `toolbar`; drop-down entries become buttons with the
    // first popup of their tool-group menu. Returns the tool-group buttons by position.
    std::map<int, QToolButton*> FillToolbar(QToolBar* toolbar,
                                            const std::vector<ToolbarButton>& buttons);

    // Refreshes every action, or those of one menu, from the router's update records.
    void UpdateAll();
    // The menu's submenus too, each enabled while one of its entries is; true when one of
    // the menu's entries is enabled.
    bool UpdateMenu(QMenu* menu);

    // The actions made for `id`, in the order they were made.
    std::vector<QAction*> ActionsFor(UINT id) const;

private:
    static void Apply(QAction* action, UINT id);

    // Ends the actions' connections to this object when it goes before them.
    QObject m_lifetime;
    std::function<void()> m_afterCommand;
    std::multimap<UINT, QAction*> m_actions;
    std::map<UINT, bool> m_hasShortcut;
};

// The command id an action was made for; 0 for other actions.
UINT CommandIdOf(const QAction* action);
