#pragma once
// The codes with which a slider tells its owner how its position moved.

inline constexpr int TB_LINEUP = 0;        // one step towards the minimum (arrow key)
inline constexpr int TB_LINEDOWN = 1;      // one step towards the maximum
inline constexpr int TB_PAGEUP = 2;        // one page towards the minimum (click beside the thumb)
inline constexpr int TB_PAGEDOWN = 3;      // one page towards the maximum
inline constexpr int TB_THUMBPOSITION = 4; // the dragged thumb was released
inline constexpr int TB_THUMBTRACK = 5;    // the thumb is being dragged
inline constexpr int TB_TOP = 6;           // Home: to the minimum
inline constexpr int TB_BOTTOM = 7;        // End: to the maximum
inline constexpr int TB_ENDTRACK = 8;      // the key or mouse button that moved it was released
