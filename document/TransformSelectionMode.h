#pragma once
// Whether flips and rotations work on the selection mask (1, "Transform Selection") or on the
// layer (0, "Transform Object"); program-wide, 0 at start.

extern int g_transformSelectionMode;
