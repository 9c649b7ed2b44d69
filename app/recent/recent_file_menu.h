#pragma once
// The recent-file popup of the File menu: one item per entry of the application's list.

class CommandActions;

// Adds the items of the later entries beside the popup's first one and, each time the popup
// opens, shows as many as the list has leading entries (at least the first item).
void InstallRecentFileMenu(CommandActions& actions);
