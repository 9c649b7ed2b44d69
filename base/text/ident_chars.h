#pragma once
// Characters of identifiers: letters, digits, "_" and every code from 128 up. A negative code
// (a char above 127 on a signed-char platform) counts as code + 256.

#include "platform/win_types.h"

// TRUE for codes from 128 up and for "_".
BOOL IsIdentExtraChar(int c);
// A letter or an extra character.
BOOL IsIdentStartChar(int c);
// A letter, a digit or an extra character.
BOOL IsIdentChar(int c);
