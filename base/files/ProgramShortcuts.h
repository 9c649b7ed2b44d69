#pragma once
// The program's own places on the desktop: its icon on the desktop ("Velmora.desktop"), its
// entry in the desktop's menus (the entry the file associations name, "velmora.desktop"),
// and its start with the user's session (the same name in the autostart folder). Queries
// always work; nothing is created or deleted while VELMORA_NO_DESKTOP_INTEGRATION is set,
// and failures are silent. Creating an existing place writes it afresh; deleting a missing
// one does nothing.

#include <string>

// The desktop icon's path; empty when the user has no desktop folder.
std::string DesktopShortcutPath();
// The autostart entry's path.
std::string AutostartEntryPath();

void CreateDesktopShortcut();
int HasDesktopShortcut();
void DeleteDesktopShortcut();

// Shows the program's entry in the menus (writing it when missing).
void CreateStartMenuShortcut();
// 1 when the entry exists and is shown in the menus.
int HasStartMenuShortcut();
// Takes the entry out of the menus: while file associations use it, it stays, kept out of
// the menus; otherwise it is deleted.
void DeleteStartMenuShortcut();

void EnableAutostart();
// 1 when the autostart entry exists and names a program to start (an empty Exec is off).
int IsAutostartEnabled();
void DisableAutostart();
