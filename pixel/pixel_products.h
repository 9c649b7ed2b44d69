#pragma once
// The pixel engine's 255-based integer products. Every compositing and region routine uses
// these exact forms: stored results depend on their rounding, so never replace them by a
// plain division.

// round(a * b / 255) for bytes; the arithmetic shifts also serve a signed difference in a.
inline constexpr int mul255(int a, int b)
{
    int t = a * b + 128;
    return ((t >> 8) + t) >> 8;
}

// a * b * c / 65025 in the engine's own rounding; not always round(a * b * c / 65025)
// (5, 129, 252 differ).
inline constexpr int mul255x3(int a, int b, int c)
{
    int t = a * b * c + 0x7F5B;
    return ((t >> 7) + t) >> 16;
}

// Moves s1 towards s2 by a / 255.
inline constexpr int blend255(int s1, int s2, int a)
{
    return s1 + mul255(s2 - s1, a);
}
