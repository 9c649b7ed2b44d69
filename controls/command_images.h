#pragma once
// The pictures of the command image list, drawn by the program itself: one 16 x 16 picture
// for each entry of kCommandImageOrder (res/toolbars.h).

#include <QIcon>

#include "platform/win_types.h"

// The picture at `index` of the list; a null icon outside it.
QIcon CommandImage(int index);
// The picture of `command`, or a null icon when the list has none for it.
QIcon CommandImageFor(UINT command);
