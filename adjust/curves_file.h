#pragma once
// The curves settings file (extension "cuv"): the line "[CURVE]", then one line per channel
// (value, red, green, blue, alpha) of its 17 slots as "x y " pairs, -1 -1 for an empty slot.

#include <string>
#include <string_view>

#include "platform/win_types.h"

struct CurvesState;

inline constexpr const char* kCurvesFileExtension = "cuv";

// The file's text, with LF line ends.
std::string curves_write_file(const CurvesState* state);
// Takes every channel's slots from the text only when all 85 pairs read and lie in -1..255,
// then recomputes every curve. The state is unchanged on failure.
bool curves_read_file(CurvesState* state, std::string_view text);
// Loads into or saves the state; failures are shown to the user. TRUE on success.
BOOL curves_load_save_file(CurvesState* state, BOOL load, const std::string& path);
