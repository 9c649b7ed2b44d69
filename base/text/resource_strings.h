#pragma once
// String-table texts in the forms the rest of the program asks for. LoadResString itself
// lives in platform/string_table.h and returns an owned string.

#include <string>

#include "platform/string_table.h"

// The text of string `id`; empty when the table has no such id.
std::string LoadResCString(UINT id);
// The text of string `id` cut to at most 259 bytes (at a character boundary).
std::string LoadResStringSmall(UINT id);
// The text of string `id` with its first "%s" replaced by `value`.
std::string LoadResStringWith(UINT id, const std::string& value);
