#pragma once
// The current file type of the program state, in one place for the file-type code.

#include "platform/win_types.h"

WORD GetCurrentFileType();
void SetCurrentFileType(WORD code);
