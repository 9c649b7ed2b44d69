#include "adjust/levels_file.h"

#include <algorithm>
#include <charconv>

#include "adjust/levels.h"
#include "adjust/settings_text.h"

namespace {

constexpr std::string_view kHeader = "[LEVEL]";

struct ChannelLine {
    int low_input, high_input, low_output, high_output;
    double gamma;
};

bool read_levels(void* state, std::string_view text)
{
    return levels_read_file(static_cast<LevelsState*>(state), text);
}

// The line reader takes 48 characters of a gamma. Beyond this size every gamma leaves the same
// levels: the root it takes of every input level is 1.
constexpr double kLargestFileGamma = 1e30;

// The gamma's text in the file: fixed, six decimals. Room for the largest double's 309 digits.
std::string gamma_text(double gamma)
{
    char text[400];
    const auto written =
        std::to_chars(text, text + sizeof text, gamma, std::chars_format::fixed, 6);
    return {text, written.ptr};
}

} // namespace

std::string levels_write_file(const LevelsState* state)
{
    std::string text(kHeader);
    text += '\n';
    for (int c = 0; c < kLevelsChannels; ++c) {
        for (int value : {state->low_input[c], state->high_input[c], state->low_output[c],
                          state->high_output[c]})
            text += std::to_string(value) + ' ';
        text += gamma_text(state->gamma[c]) + '\n';
    }
    return text;
}

bool levels_read_file(LevelsState* state, std::string_view text)
{
    SettingsTextScanner scanner(text);
    if (!scanner.ReadHeader(kHeader))
        return false;
    // The values are kept as read, as the dialog writes them (its eyedroppers set gammas
    // beyond the gamma edit's range and inputs in either order); the tables clamp the rest.
    ChannelLine lines[kLevelsChannels];
    for (ChannelLine& line : lines) {
        if (!scanner.ReadInt(line.low_input) || !scanner.ReadInt(line.high_input) ||
            !scanner.ReadInt(line.low_output) || !scanner.ReadInt(line.high_output) ||
            !scanner.ReadLineReal(line.gamma))
            return false;
    }
    for (int c = 0; c < kLevelsChannels; ++c) {
        state->low_input[c] = lines[c].low_input;
        state->high_input[c] = lines[c].high_input;
        state->low_output[c] = lines[c].low_output;
        state->high_output[c] = lines[c].high_output;
        state->gamma[c] = levels_file_gamma(lines[c].gamma);
    }
    levels_update(state);
    return true;
}

double levels_file_gamma(double gamma)
{
    const std::string text =
        gamma_text(std::clamp(gamma, -kLargestFileGamma, kLargestFileGamma));
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

BOOL levels_load_save_file(LevelsState* state, BOOL load, const std::string& path)
{
    if (load)
        return settings_text_load(path, read_levels, state);
    return settings_text_save(path, levels_write_file(state));
}
