#pragma once
// The round ratio of rounded rectangles (corner size relative to the short side) as the
// settings store keeps it: text, read leniently and written as "%-#6.2f" with a '.' whatever
// the locale.

#include <string>
#include <string_view>

// The number that `text` starts with; 0 for text that is no number or no finite one, since
// the shapes turn ratio times side into pixels.
double RoundRatioFromText(std::string_view text);
// Two decimals, left-aligned in at least six characters ("2.50  ").
std::string RoundRatioText(double ratio);
