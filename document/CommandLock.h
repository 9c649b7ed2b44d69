#pragma once
// The program-wide command lock: set while an effect dialog with a live preview exists, so
// that most document commands are disabled meanwhile.

#include "platform/win_types.h"

class CCmdUI;

BOOL IsCommandLocked();
// TRUE while locked, then disabling `ui` when given.
BOOL IsCommandLocked(CCmdUI* ui);
// Enabled unless locked.
void UpdateCommandUnlessLocked(CCmdUI* ui);
void SetCommandLock(BOOL locked);
