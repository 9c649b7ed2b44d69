#pragma once
// The desktop's description of a file's type, judged by its name alone.

#include <string>

// The description of the type the name's extension stands for ("PNG image"); the file need
// not exist. Empty when the desktop has none.
std::string GetShellTypeName(const char* name);
