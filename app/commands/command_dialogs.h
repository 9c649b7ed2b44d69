#pragma once
// Gives the document's and the view's commands the dialogs they ask their values from.

void InstallCommandDialogs();
void RemoveCommandDialogs();
