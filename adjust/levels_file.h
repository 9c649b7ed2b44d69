#pragma once
// The levels settings file (extension "lev"): the line "[LEVEL]", then one line per channel
// (value, red, green, blue, alpha) of low input, high input, low output, high output and the
// gamma with six decimals.

#include <string>
#include <string_view>

#include "platform/win_types.h"

struct LevelsState;

inline constexpr const char* kLevelsFileExtension = "lev";

// The file's text, with LF line ends.
std::string levels_write_file(const LevelsState* state);
// Takes the five channels from the text only when every line reads: four integers that fit an
// int and a finite gamma, each stored as read (the gamma at the file's precision). The state
// is unchanged on failure.
bool levels_read_file(LevelsState* state, std::string_view text);
// `gamma` at the file's precision, as loading it back gives it: six decimals, and no larger
// than 1e30 either way, which acts as any larger gamma does. The levels dialog keeps every
// gamma it takes this way, so that a saved file applies exactly what the dialog applied.
double levels_file_gamma(double gamma);
// Loads into or saves the state; failures are shown to the user. TRUE on success.
BOOL levels_load_save_file(LevelsState* state, BOOL load, const std::string& path);
