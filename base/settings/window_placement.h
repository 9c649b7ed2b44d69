#pragma once
// A window's placement kept as text in the settings profile: ten numbers separated by
// commas, flags, show command, minimised and maximised positions and the normal rectangle.

#include "platform/win_types.h"

constexpr UINT SW_HIDE = 0;
constexpr UINT SW_SHOWNORMAL = 1;
constexpr UINT SW_SHOWMINIMIZED = 2;
constexpr UINT SW_SHOWMAXIMIZED = 3;
constexpr UINT SW_SHOW = 5;
constexpr UINT SW_MINIMIZE = 6;
constexpr UINT SW_SHOWMINNOACTIVE = 7;

struct WINDOWPLACEMENT {
    UINT length = 0;
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

// TRUE with the placement filled when the value holds exactly ten numbers; FALSE (output
// untouched) for a missing, empty or malformed value.
BOOL ReadWindowPlacement(WINDOWPLACEMENT* placement, const char* section, const char* key);
void WriteWindowPlacement(const WINDOWPLACEMENT& placement, const char* section, const char* key);
