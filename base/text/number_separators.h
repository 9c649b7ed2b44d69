#pragma once
// The program-wide decimal and thousands separators: the first characters of the user
// locale's monetary separators, read once at start-up (LoadSettings) and read by the size
// texts and the locale number formatting.

#include <string_view>

struct NumberSeparators {
    char decimal = '.';
    char thousands = ',';
};

// The separators for the locale's monetary texts: the first character of each. A text that
// is empty or begins with a multi-byte character cannot be one byte: the decimal separator
// then stays '.', the thousands separator becomes ' ' for a non-ASCII one (locales use
// no-break spaces there) and ',' for an empty one.
NumberSeparators SeparatorsFromLocaleTexts(std::string_view decimal, std::string_view thousands);
// Reads the monetary separators of the user's locale (LC_MONETARY of the environment; the
// C locale when that cannot be loaded) and makes them the program-wide separators.
void LoadLocaleNumberSeparators();

void SetNumberSeparators(const NumberSeparators& separators);
const NumberSeparators& GetNumberSeparators();
