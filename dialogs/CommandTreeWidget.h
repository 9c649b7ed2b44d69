#pragma once
// A tree widget that shows a command tree of the catalogue: every item carries its data
// (the command id, 0 on roots and categories) and the whole tree opens expanded.

#include "dialogs/CommandCatalogue.h"

class QTreeWidget;
class QTreeWidgetItem;

// Empties the widget and shows the tree, fully expanded.
void ShowCommandTreeIn(QTreeWidget* widget, const CommandTree& tree);
// The data of a row; 0 for none.
int CommandTreeItemData(const QTreeWidgetItem* row);
// The first row, depth-first, whose data is `data`; null when none.
QTreeWidgetItem* FindCommandTreeRow(const QTreeWidget* widget, int data);
