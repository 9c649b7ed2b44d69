/*
 * Converts one length between pixels, inches and centimetres as its edit or the resolution
 * changes. A typed value goes into the field of its own unit, and LengthKeepShown then derives
 * what is still missing; LengthFields holds references, so results land in the caller's variables.
 */
#include "dialogs/LengthUnits.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Keeps the divisors below from being 0.
double Resolution(unsigned resolution)
{
    return resolution ? resolution : 1;
}

} // namespace

void LengthFromPixels(LengthFields length, unsigned resolution)
{
    const double r = Resolution(resolution);
    length.inches = length.pixels / r;
    length.cm = length.pixels * 2.54 / r;
}

void LengthKeepShown(LengthFields length, unsigned resolution)
{
    const double r = Resolution(resolution);
    // These codes differ from CImageSizeDlg's units, where 1 means percent, so the two must not be
    // mixed.
    if (length.unit == kLengthInches)
        length.pixels = static_cast<long long>(r * length.inches);
    else if (length.unit == kLengthCm)
        length.pixels = static_cast<long long>(r * length.cm / 2.54);
    else
        LengthFromPixels(length, resolution);
}

void LengthTyped(LengthFields length, const std::string& text, unsigned resolution)
{
    length.text = text;
    switch (length.unit) {
    case kLengthInches:
        length.inches = std::strtod(text.c_str(), nullptr);
        length.cm = length.inches * 2.54;
        break;
    case kLengthCm:
        length.cm = std::strtod(text.c_str(), nullptr);
        length.inches = length.cm / 2.54;
        break;
    default:
        length.pixels = std::strtoll(text.c_str(), nullptr, 10);
        break;
    }
    // Typing 1.5 inches at 100 per inch has set 3.81 cm so far; this call adds the 150 pixels.
    LengthKeepShown(length, resolution);
}

void LengthFormat(LengthFields length)
{
    switch (length.unit) {
    case kLengthInches:
        length.text = FormatThreeDecimals(length.inches);
        break;
    case kLengthCm:
        length.text = FormatThreeDecimals(length.cm);
        break;
    default:
        length.text = std::to_string(length.pixels);
        break;
    }
}

std::string FormatThreeDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

unsigned ParseResolution(const std::string& text, bool perCm, double* perCmValue)
{
    long long resolution;
    if (perCm) {
        *perCmValue = std::strtod(text.c_str(), nullptr);
        // Truncated to whole pixels per inch: 40 per cm is 101.6 and returns 101, while
        // *perCmValue keeps 40.
        resolution = static_cast<long long>(*perCmValue * 2.54);
    } else {
        resolution = std::strtoll(text.c_str(), nullptr, 10);
    }
    resolution = resolution > 0 ? resolution : 1;
    if (!perCm)
        *perCmValue = resolution / 2.54;
    return static_cast<unsigned>(resolution);
}
