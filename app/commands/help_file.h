#pragma once
// The program's help file beside the executable, shown by the desktop.

// Opens the help file at `topic` (0: its start); false when the desktop could not.
bool OpenHelpFile(int topic = 0);
