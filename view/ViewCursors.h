#pragma once
// The image view's mouse cursor for the current tool (res/cursor_ids.h), and the cursors
// themselves, drawn by the program.

#include <QCursor>

struct ToolCursorState {
    bool alt = false;         // the zoom tool zooms out
    int brushType = 0;        // the Brush & Mask palette's brush type
    int bssMode = 0;          // blur / sharpen / smudge
    int dbMode = 0;           // dodge / burn
    bool cloneSource = false; // the clone tool has a source
    bool healSource = false;  // the heal tool has a source
};

// The cursor of view tool `tool`: an IDC_* value, or 0 when the tool has none (the window
// keeps its own).
int ToolCursorId(int tool, const ToolCursorState& state);

// The cursor of an IDC_* value; the arrow for 0 or an unknown value.
QCursor LoadViewCursor(int id);
