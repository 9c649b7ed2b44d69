#pragma once
// The one screen position the modeless adjustment and effect dialogs share ("dialog"/"x",
// "y"): saved on every move and taken again by the next dialog that opens. The few dialogs
// that keep a position of their own keep it in their own section by the same rule.

#include "platform/win_types.h"

inline constexpr const char* kSharedDialogSection = "dialog";

struct SavedDialogPoint {
    POINT point;
    bool onScreen; // saved and on the primary screen: the dialog moves there
};

// The point saved in `section`; x is read with `defaultX`, y with 0. Until a position has been
// saved the point is not taken, whatever the default, and a dialog opens where the shared
// placement rule puts it (DialogPlacement.h): centred on the window it belongs to.
SavedDialogPoint SavedDialogPosition(int defaultX = 0, const char* section = kSharedDialogSection);
// Saves a move to (x, y) in `section`; a move with either coordinate 0 is not kept, nor the
// move to the place the program last gave a dialog itself.
void SaveDialogPosition(int x, int y, const char* section = kSharedDialogSection);
// The program placed a dialog at (x, y) (centred it, or moved it onto the screen): no choice
// of the user, so the window's move there is not saved.
void NoteDialogPlaced(int x, int y);
