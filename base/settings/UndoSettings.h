#pragma once
// How many top-level undo steps a document keeps: "Default"/"undo level" (40) and whether
// that limit applies, "Default"/"undo" (1). Read at start-up.

#include "platform/win_types.h"

struct UndoSettings {
    int level = 40;
    BOOL limit = TRUE;
};

// The program's values; the settings load and the preferences change them in place.
UndoSettings& GetUndoSettings();
