#pragma once
// The program-wide command lock: set while an effect dialog with a live preview exists, so
// that most document commands are disabled meanwhile.

#include "platform/win_types.h"

BOOL IsCommandLocked();
void SetCommandLock(BOOL locked);
