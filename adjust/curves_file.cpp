/*
 * Converts the control points of all channels to and from settings text. Only points are stored,
 * so reading recomputes the curves from them.
 */
#include "adjust/curves_file.h"

#include "adjust/curves.h"
#include "adjust/settings_text.h"

namespace {

constexpr std::string_view kHeader = "[CURVE]";

bool in_point_range(int value)
{
    return value >= -1 && value <= 255;
}

// Adapts curves_read_file to the untyped state pointer that settings_text_load passes back.
bool read_curves(void* state, std::string_view text)
{
    return curves_read_file(static_cast<CurvesState*>(state), text);
}

} // namespace

std::string curves_write_file(const CurvesState* state)
{
    std::string text(kHeader);
    text += '\n';
    for (const auto& slots : state->points) {
        for (const CurvePoint& p : slots)
            text += std::to_string(p.x) + ' ' + std::to_string(p.y) + ' ';
        text += '\n';
    }
    return text;
}

bool curves_read_file(CurvesState* state, std::string_view text)
{
    SettingsTextScanner scanner(text);
    if (!scanner.ReadHeader(kHeader))
        return false;
    // Everything is parsed into a local copy first, so a bad number halfway through leaves the
    // state as it was.
    CurvePoint points[kCurvesChannels][kCurvesSlots];
    for (auto& slots : points)
        for (CurvePoint& p : slots)
            if (!scanner.ReadInt(p.x) || !scanner.ReadInt(p.y) || !in_point_range(p.x) ||
                !in_point_range(p.y))
                return false;
    const int channel = state->channel;
    for (int c = 0; c < kCurvesChannels; ++c) {
        std::copy(std::begin(points[c]), std::end(points[c]), std::begin(state->points[c]));
        // The calculation works on the current channel, so each one is made current in turn and
        // the editor's choice is restored afterwards. The Lut built in the last pass sees all five
        // new curves.
        state->channel = c;
        curves_calculate_curve(state);
    }
    state->channel = channel;
    return true;
}

BOOL curves_load_save_file(CurvesState* state, BOOL load, const std::string& path)
{
    if (load)
        return settings_text_load(path, read_curves, state);
    return settings_text_save(path, curves_write_file(state));
}
