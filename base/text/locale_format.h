#pragma once
// Numbers as text in the user's regional conventions. The separators come from
// app/text/number_separators.h. Grouping puts a separator only between two digits: never
// before the first digit or after a minus sign.

#include <cstdint>
#include <string>

#include "platform/win_types.h"

// In place: every ',' becomes the thousands separator and every '.' the decimal separator
// (both at once, so "1,234.5" reads "1.234,5" where they are '.' and ',').
void LocalizeNumberText(std::string& text);
// In place: the thousands separator between groups of three digits of the integer part,
// counted back from the first '.' (or from the end when there is none).
void GroupDigitsLocale(std::string& text);

// The value with ',' between groups of three integer digits and, when decimals is not 0,
// '.' and exactly that many decimals, rounded as printf's fixed-point conversion rounds.
// decimals is clamped to 0..99. A value that rounds to zero has no minus sign.
std::string FormatRealGrouped(double value, int decimals);
// The decimal digits of the value with ',' between groups of three.
std::string FormatULongGrouped(DWORD value);
std::string FormatInt64Grouped(std::int64_t value);
