/*
 * Grows the menu's single recent-file item into one item per slot and, each time the popup opens,
 * shows only as many as the list fills. The list and the first item's action must exist
 * beforehand, otherwise nothing is installed.
 */
#include "app/recent/recent_file_menu.h"

#include <QMenu>

#include "app/recent/RecentFileList.h"
#include "app/shell/ZentroApp.h"
#include "app/shell/command_actions.h"
#include "res/command_ids.h"

void InstallRecentFileMenu(CommandActions& actions)
{
    CZentroApp* app = AfxGetApp();
    const std::vector<QAction*> first = actions.ActionsFor(ID_FILE_MRU_FILE1);
    if (!app || first.empty() || !app->GetRecentFileList())
        return;
    QAction* firstItem = first.front();
    auto* menu = qobject_cast<QMenu*>(firstItem->parent());
    if (!menu)
        return;
    // Must be read before a menu update replaces the text with a file name.
    app->GetRecentFileList()->SetOriginalMenuText(firstItem->text().toStdString());

    std::vector<QAction*> items{firstItem};
    for (int i = 1; i < app->GetRecentFileCount(); ++i) {
        QAction* item = actions.MakeAction(ID_FILE_MRU_FILE1 + i, "", menu);
        menu->addAction(item);
        items.push_back(item);
    }
    // Runs after the popup's own refresh, which set each item's text and state.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [items] {
        // Looked up at each opening, since the list is released at close.
        CZentroApp* current = AfxGetApp();
        const CMyRecentFileList* list = current ? current->GetRecentFileList() : nullptr;
        // At least one item stays visible, to carry the original text of an empty list.
        const int shown = list ? std::max(1, list->CountLeadingEntries()) : 1;
        for (int i = 0; i < static_cast<int>(items.size()); ++i)
            items[i]->setVisible(i < shown);
    });
}
