#pragma once
// What the dialogs share on screen: the placement rule of every dialog window, the one saved
// place of all dialogs ("dialog"/"x", "y") and the row of OK, Cancel and Help buttons.

#include "dialogs/DialogPosition.h"

class QCoreApplication;
class QMargins;
class QRect;
class QDialog;
class QDialogButtonBox;
class QWidget;

// The placement rule: a window nobody gave a place (no saved one) opens centred by its own
// size on the window it belongs to (its parent's window, else the program's main window), and
// every window opens wholly inside the free area of its screen, moved in as little as it
// takes. The place the rule gives is not saved as the dialogs' shared place. Places are the
// corner of the window's frame, also where the window system draws the frame only after the
// window shows.
void PlaceWindowOnScreen(QWidget* window);
// The rule on rectangles: where the window frame `frame` goes, centred on the frame `owner`
// (kept in its place for a null owner), then moved into `room` as little as it takes.
QRect PlacedFrame(const QRect& frame, const QRect& owner, const QRect& room);
// The frame the window system draws around `window`. Until it has told (a window not yet
// shown), the frame of the window it belongs to, which the same window system drew.
QMargins ExpectedFrameMargins(const QWidget* window);
// Applies the rule to every dialog window of `app` as it shows.
void PlaceDialogsOnScreen(QCoreApplication& app);
// The window is shown and drawn where the window system put it. Before that its moves are the
// window system's steps of putting it up (the bare window at the corner of its frame, the
// frame not yet measured), never a place the user chose: only later moves are kept.
bool ShowsOnScreen(const QWidget* window);

// Moves `dialog` to the place saved in `section` (the dialogs' shared one unless it keeps its own)
// when there is one on a screen, and saves the frame's corner at every later move of the window
// shown on screen by the rule of DialogPosition.h. Every dialog window that keeps a place takes it
// this way, so the placement rule above centres it until the user has moved one.
void KeepDialogPosition(QDialog* dialog, const char* section = kSharedDialogSection);

// OK and Cancel wired to accept and reject, and Help asking the program's help for `topic`.
QDialogButtonBox* DialogButtonsWithHelp(QDialog* dialog, int topic);
