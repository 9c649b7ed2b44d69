#include "view/RulerScale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSubdivisions = 10;
constexpr int kShortTickDivisor = 5;
constexpr int kHalfTickDivisor = 3;
constexpr double kDefaultPixelsPerInch = 96.0;

// The subdivisions' offsets from a labelled mark: the span shared out one at a time, so that
// the last one falls on the next labelled mark.
void SpreadSubdivisions(long long span, long long (&offsets)[kSubdivisions])
{
    long long offset = 0;
    for (int i = 0; i < kSubdivisions; ++i) {
        offset += std::llround(static_cast<double>(span - offset) / (kSubdivisions - i));
        offsets[i] = offset;
    }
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
    // Each mark is placed at the exact zoom and rounded on its own, so a fractional zoom
    // never piles up a rounding error along the ruler. A step under one pixel (a tiny
    // resolution far out) would pile every label on one spot: it is held at one pixel.
    const double step = std::max(1.0, layout.units.length * layout.zoom);
    const int skip = static_cast<int>(1.0 / layout.zoom);
    const long long stride = std::max(skip, 1); // marks from one labelled mark to the next
    const int shortStart = layout.thickness - layout.thickness / kShortTickDivisor;
    const int halfStart = layout.thickness - layout.thickness / kHalfTickDivisor;
    const double lastMark = length / layout.units.length;

    const long long origin = static_cast<long long>(layout.margin) - layout.scroll;
    const auto markAt = [&](long long n) { return origin + std::llround(n * step); };
    const auto onRuler = [&](long long position) {
        return position >= 0 && position <= layout.clientLength;
    };
    // Start at the first labelled mark whose subdivisions reach the ruler; list only what
    // falls on it.
    const long long behind = static_cast<long long>(std::floor(-origin / step)) - stride;
    const long long first = behind > 0 ? behind / stride * stride : 0;
    long long position = markAt(first);
    long long span = -1;
    long long offsets[kSubdivisions];
    for (long long n = first; n <= lastMark && position <= layout.clientLength; n += stride) {
        const long long next = markAt(n + stride);
        if (onRuler(position))
            marks.labels.push_back({static_cast<int>(position),
                                    std::to_string(n * layout.units.labelStep)});
        // Neighbouring spans differ by a pixel at most: their subdivisions are reused.
        if (next - position != span) {
            span = next - position;
            SpreadSubdivisions(span, offsets);
        }
        for (int i = 0; i < kSubdivisions; ++i) {
            const bool half = kSubdivisions % 2 == 0 && i + 1 == kSubdivisions / 2;
            if (onRuler(position + offsets[i]))
                marks.ticks.push_back(
                    {static_cast<int>(position + offsets[i]), half ? halfStart : shortStart});
        }
        position = next;
    }
    return marks;
}
