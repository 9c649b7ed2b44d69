/*
 * Scales template coordinates by fixed base units in integer arithmetic.
 */
#include "controls/dialog_units.h"

namespace {

constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

int ToPixelsX(int units)
{
    // Adding half the divisor rounds: 7 units give 44 / 4 = 11.
    return (units * kBaseUnitX + 2) / 4;
}

int ToPixelsY(int units)
{
    return (units * kBaseUnitY + 4) / 8;
}

}  // namespace

QRect DialogUnitsToPixels(int x, int y, int width, int height)
{
    return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height));
}
