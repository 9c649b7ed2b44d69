/*
 * Mirrors a command tree into widget rows, each row keeping its item's number in column 0 under
 * Qt::UserRole, and finds rows again by that number.
 */
#include "dialogs/CommandTreeWidget.h"

#include <QTreeWidget>

namespace {
void AddRows(QTreeWidgetItem* parent, const std::vector<CommandTreeItem>& items)
{
    for (const CommandTreeItem& item : items) {
        auto* row = new QTreeWidgetItem(parent, {QString::fromStdString(item.text)});
        row->setData(0, Qt::UserRole, item.data);
        AddRows(row, item.children);
    }
}

QTreeWidgetItem* FindBelow(QTreeWidgetItem* parent, int data)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (CommandTreeItemData(child) == data)
            return child;
        if (QTreeWidgetItem* found = FindBelow(child, data))
            return found;
    }
    return nullptr;
}
} // namespace

void ShowCommandTreeIn(QTreeWidget* widget, const CommandTree& tree)
{
    widget->clear();
    for (const CommandTreeItem& root : tree) {
        auto* row = new QTreeWidgetItem(widget, {QString::fromStdString(root.text)});
        row->setData(0, Qt::UserRole, root.data);
        AddRows(row, root.children);
    }
    // Expanding comes last because it acts on the rows already present.
    widget->expandAll();
}

int CommandTreeItemData(const QTreeWidgetItem* row)
{
    return row ? row->data(0, Qt::UserRole).toInt() : 0;
}

QTreeWidgetItem* FindCommandTreeRow(const QTreeWidget* widget, int data)
{
    // Headings hold 0, so without this test a search for 0 would return the first root row.
    if (data == 0)
        return nullptr;
    // The invisible root is the parent of the top rows, so the roots are searched too.
    return FindBelow(widget->invisibleRootItem(), data);
}
