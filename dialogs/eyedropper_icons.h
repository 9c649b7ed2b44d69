#pragma once
// The pictures of the black, grey and white point eyedroppers of the adjustment dialogs.

#include <QIcon>

// A dropper whose tip is black (mode 0), grey (1) or white (2).
QIcon EyedropperIcon(int mode);
