#include "dialogs/DialogPosition.h"

#include "base/helpers/screen_position.h"
#include "base/settings/profile.h"

namespace {

// Where the program last put a dialog itself; (0, 0), never saved, before it has.
POINT g_programPlace{0, 0};

} // namespace

SavedDialogPoint SavedDialogPosition(int defaultX, const char* section)
{
    const POINT point{GetProfileInt(section, "x", defaultX), GetProfileInt(section, "y", 0)};
    // A move to a zero coordinate is never saved, so such a point is the default: the screen's
    // corner over the menu bar, no place the user chose.
    const bool saved = point.x != 0 && point.y != 0;
    return {point, saved && IsPointOnScreen(point.x, point.y) != FALSE};
}

void SaveDialogPosition(int x, int y, const char* section)
{
    if (x == g_programPlace.x && y == g_programPlace.y)
        return;
    if (x != 0 && y != 0) {
        WriteProfileInt(section, "x", x);
        WriteProfileInt(section, "y", y);
    }
}

void NoteDialogPlaced(int x, int y)
{
    g_programPlace = {x, y};
}
