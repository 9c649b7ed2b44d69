#pragma once
// The font of the text tests: DejaVu Sans, the only face the test binaries see.

#include <cstdio>

#include "platform/win_types.h"

inline LOGFONT TestFont(int pixels = 20, bool italic = false, int escapement = 0)
{
    LOGFONT font{};
    font.lfHeight = -pixels;
    font.lfWeight = 400;
    font.lfItalic = italic ? 1 : 0;
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Sans");
    return font;
}
