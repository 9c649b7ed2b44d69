#pragma once
// What the small modal dialogs share on screen: the one saved place of all dialogs
// ("dialog"/"x", "y") and the row of OK, Cancel and Help buttons.

class QDialog;
class QDialogButtonBox;

// Moves `dialog` to the saved place when that lies on a screen, and saves every later move
// of the shown window (a move to a zero coordinate is not kept).
void KeepSharedDialogPosition(QDialog* dialog);

// OK and Cancel wired to accept and reject, and Help asking the program's help for `topic`.
QDialogButtonBox* DialogButtonsWithHelp(QDialog* dialog, int topic);
