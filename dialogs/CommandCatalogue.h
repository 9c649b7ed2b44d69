#pragma once
// The catalogue of image commands that run without a dialog, as the tree the batch dialog
// and the filters browser show: roots, categories and commands, each item with a text and one
// number (the command id; 0 on roots and categories). The windows mirror it in a tree
// widget (CommandTreeWidget.h).

#include <span>
#include <string>
#include <vector>

#include "platform/win_types.h"

struct CommandTreeItem {
    std::string text;
    int data = 0;
    std::vector<CommandTreeItem> children;
};

// The root items in order.
using CommandTree = std::vector<CommandTreeItem>;

// The text a command shows in the catalogue: the tooltip part of its prompt string (after
// the first line feed), exactly as stored; the whole prompt when it has no line feed.
std::string CommandItemText(UINT commandId);

// Empties the tree, then builds the root and the eleven filter categories: "Commands" >
// "Filters/Effects" > categories for the batch, else "Filters" > categories.
void BuildCommandTree(CommandTree& tree, bool batch);
// The batch-only groups, each appended under the first root item.
void AddAdjustEnhanceCommands(CommandTree& tree);
void AddImageTransformCommands(CommandTree& tree);
// Empties the tree and inserts the root "Layer Styles" with the eleven styles under it.
void BuildStylesList(CommandTree& tree);

// Depth-first below `parent`, in item order: the first item whose data is `commandId`, or
// the first command item (data above 0) whose text is `text`; null when none.
const CommandTreeItem* FindTreeItemByData(const CommandTreeItem& parent, int commandId);
const CommandTreeItem* FindTreeItemByText(const CommandTreeItem& parent, const std::string& text);

// The commands of the filter catalogue in catalogue order, and the styles in list order.
std::span<const UINT> FilterCatalogueCommands();
std::span<const UINT> StyleCommands();
