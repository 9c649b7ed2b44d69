#include "dialogs/DialogPosition.h"

#include "base/helpers/screen_position.h"
#include "base/settings/profile.h"

namespace {

constexpr const char* kPositionSection = "dialog";

// Where the program last put a dialog itself; (0, 0), never saved, before it has.
POINT g_programPlace{0, 0};

} // namespace

SavedDialogPoint SavedDialogPosition(int defaultX)
{
    const POINT point{GetProfileInt(kPositionSection, "x", defaultX),
                      GetProfileInt(kPositionSection, "y", 0)};
    // A move to a zero coordinate is never saved, so such a point is the default: the screen's
    // corner over the menu bar, no place the user chose.
    const bool saved = point.x != 0 && point.y != 0;
    return {point, saved && IsPointOnScreen(point.x, point.y) != FALSE};
}

void SaveDialogPosition(int x, int y)
{
    if (x == g_programPlace.x && y == g_programPlace.y)
        return;
    if (x != 0 && y != 0) {
        WriteProfileInt(kPositionSection, "x", x);
        WriteProfileInt(kPositionSection, "y", y);
    }
}

void NoteDialogPlaced(int x, int y)
{
    g_programPlace = {x, y};
}
