/*
 * Works out the on-screen grid step from the stored size, unit, resolution and zoom, and turns
 * such a step into pixel positions within a drawn span.
 */
#include "view/GridLines.h"

float GridScreenSpacing(float size, int unit, float dotsPerInch, float zoom)
{
    if (size == 0.0f)
        size = 10.0f;
    float factor = 1.0f;
    if (unit == 1)
        factor = dotsPerInch;
    else if (unit == 2)
        factor = dotsPerInch / 2.54f;
    if (factor == 0.0f)
        factor = 1.0f;
    const float canvasSpacing = size * factor;
    return canvasSpacing * zoom;
}

std::vector<int> GridLinePositions(int distance, int origin, int extent, float spacing)
{
    std::vector<int> lines;
    if (spacing <= 1.0f)
        return lines;
    const int n = static_cast<int>(static_cast<float>(distance) / spacing);
    const int rest = static_cast<int>(static_cast<float>(distance) - spacing * n);
    // With distance 25, origin 0 and spacing 10, rest is 5 and first is 10 - 5 = 5; an extent of
    // 30 then gives 4, 14 and 24.
    const int first =
        rest != 0 ? static_cast<int>(spacing + static_cast<float>(origin - rest)) : origin;
    const long long end = static_cast<long long>(origin + extent) * 100;
    for (long long p = static_cast<long long>(first) * 100; p < end;
         p = static_cast<long long>(spacing * 100.0f + static_cast<float>(p)))
        lines.push_back(static_cast<int>(p / 100 - 1));
    return lines;
}
