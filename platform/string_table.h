#pragma once
// The string table: every user-visible text of the program, found by its numeric id.

#include <string>

#include "platform/win_types.h"

// The text of string `id`; an empty string when the table has no such id.
std::string LoadResString(UINT id);
// TRUE when the table holds `id`.
bool HasResString(UINT id);
