#pragma once
// The one screen position the modeless adjustment and effect dialogs share ("dialog"/"x",
// "y"): saved on every move and taken again by the next dialog that opens.

#include "platform/win_types.h"

struct SavedDialogPoint {
    POINT point;
    bool onScreen; // on the primary screen: the dialog moves there
};

// The saved point; x is read with `defaultX` (-1 keeps a dialog where its own centring put it
// until a position has been saved), y with 0.
SavedDialogPoint SavedDialogPosition(int defaultX = 0);
// Saves a move to (x, y); a move with either coordinate 0 is not kept.
void SaveDialogPosition(int x, int y);
