#include "view/RulerScale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSubdivisions = 10;
constexpr int kShortTickDivisor = 5;
constexpr int kHalfTickDivisor = 3;
constexpr double kDefaultPixelsPerInch = 96.0;

int RoundHalfAway(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace

RulerUnits RulerUnitsFor(int unitSetting, double pixelsPerInch)
{
    if (unitSetting == kRulerUnitPixels)
        return RulerUnits{};
    double scale = pixelsPerInch > 0.0 ? pixelsPerInch : kDefaultPixelsPerInch;
    if (unitSetting == kRulerUnitCentimetres)
        scale /= 2.54;
    return RulerUnits{scale, 1};
}

RulerMarks ComputeRulerMarks(const RulerLayout& layout)
{
    RulerMarks marks;
    if (layout.zoom <= 0.0 || layout.units.length <= 0.0)
        return marks;
    const double length = layout.bandEnd - layout.margin;
    // A step under one pixel (a tiny resolution far out) would pile every label on one spot.
    const int step = std::max(1, RoundHalfAway(layout.units.length * layout.zoom));
    const int skip = static_cast<int>(1.0 / layout.zoom);
    const int labelledSpan = step * std::max(skip, 1);
    const int shortStart = layout.thickness - layout.thickness / kShortTickDivisor;
    const int halfStart = layout.thickness - layout.thickness / kHalfTickDivisor;
    const double lastMark = length / layout.units.length;

    // Start at the first mark whose subdivisions reach the ruler; list only what falls on it.
    const long long origin = static_cast<long long>(layout.margin) - layout.scroll;
    const long long behind = -origin - labelledSpan;
    const long long first = behind > 0 ? (behind + step - 1) / step : 0;
    const auto onRuler = [&](long long position) {
        return position >= 0 && position <= layout.clientLength;
    };
    for (long long n = first; n <= lastMark; ++n) {
        const long long position = n * step + origin;
        if (position > layout.clientLength)
            break;
        if (skip >= 2 && n % skip != 0)
            continue;
        if (onRuler(position))
            marks.labels.push_back({static_cast<int>(position),
                                    std::to_string(n * layout.units.labelStep)});
        int offset = 0;
        for (int i = 0; i < kSubdivisions; ++i) {
            offset += RoundHalfAway(static_cast<double>(labelledSpan - offset) / (kSubdivisions - i));
            const bool half = kSubdivisions % 2 == 0 && i + 1 == kSubdivisions / 2;
            if (onRuler(position + offset))
                marks.ticks.push_back(
                    {static_cast<int>(position + offset), half ? halfStart : shortStart});
        }
    }
    return marks;
}
