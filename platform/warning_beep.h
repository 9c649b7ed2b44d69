#pragma once
// The warning sound a refused entry makes. The window side installs the sound; tests install
// a counter. Without a handler nothing is heard.

#include <functional>

using BeepHandler = std::function<void()>;

// Installs the handler used from now on (empty: silence).
void SetBeepHandler(BeepHandler handler);

// Sounds the warning beep.
void WarningBeep();
