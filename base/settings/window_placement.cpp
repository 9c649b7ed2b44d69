/*
 * Turns a window placement into one line of text and back. Both directions share one format
 * string, so a change to the fields has to be made there and in both argument lists, in the same
 * order.
 */
#include "base/settings/window_placement.h"

#include <cstdio>
#include <string>

#include "base/settings/profile.h"

namespace {

// The coordinates are signed because a window on a monitor left of or above the primary one has
// negative positions.
constexpr char kPlacementFormat[] = "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d";

} // namespace

BOOL ReadWindowPlacement(WINDOWPLACEMENT* placement, const char* section, const char* key)
{
    const std::string text = GetProfileString(section, key, "");
    if (text.empty())
        return FALSE;
    // Parsed into a local record, so text that breaks off halfway leaves the caller's placement as
    // it was.
    WINDOWPLACEMENT read;
    const int fields = std::sscanf(
        text.c_str(), kPlacementFormat, &read.flags, &read.showCmd,
        &read.ptMinPosition.x, &read.ptMinPosition.y, &read.ptMaxPosition.x, &read.ptMaxPosition.y,
        &read.rcNormalPosition.left, &read.rcNormalPosition.top, &read.rcNormalPosition.right,
        &read.rcNormalPosition.bottom);
    // sscanf returns the number of fields converted: "0,1,5" gives 3 and is refused.
    if (fields != 10)
        return FALSE;
    // The length is not part of the text; it is set here from the structure itself.
    read.length = sizeof(WINDOWPLACEMENT);
    *placement = read;
    return TRUE;
}

void WriteWindowPlacement(const WINDOWPLACEMENT& placement, const char* section, const char* key)
{
    // Two numbers of up to 10 digits, eight of up to 11 characters with the sign and nine commas
    // make 117 characters, plus the ending zero.
    char text[128];
    std::snprintf(text, sizeof text, kPlacementFormat, placement.flags, placement.showCmd,
                  placement.ptMinPosition.x, placement.ptMinPosition.y, placement.ptMaxPosition.x,
                  placement.ptMaxPosition.y, placement.rcNormalPosition.left,
                  placement.rcNormalPosition.top, placement.rcNormalPosition.right,
                  placement.rcNormalPosition.bottom);
    WriteProfileString(section, key, text);
}
