#pragma once
// The program's own places on the desktop: started with the user's session (an autostart
// entry named after the application title), and an icon on the desktop and among the
// applications (entries named after the product). Reading them always works; nothing is
// created or deleted while VELMORA_NO_DESKTOP_INTEGRATION is set, and failures are silent.

#include <string>

enum class ProgramShortcut { SessionStart, Desktop, StartMenu };

// Where the entry lies; empty when the user has no such folder.
std::string ProgramShortcutPath(ProgramShortcut which);
// The entry exists (the session start entry must not be empty either).
bool HasProgramShortcut(ProgramShortcut which);
// Writes the entry afresh for the running program, or deletes it.
void SetProgramShortcut(ProgramShortcut which, bool present);
