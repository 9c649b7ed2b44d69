#pragma once
// Scanning text for blanks: space, tab, carriage return and line feed.

#include <string>
#include <string_view>
#include <vector>

// With overBlanks 1, the first character of p that is not a blank; with 0, the first blank.
// The terminating NUL stops both scans.
const char* SkipBlanks(const char* p, int overBlanks);
// The blank-separated tokens of the line in order, at most 64 (the rest is ignored); no
// quoting.
std::vector<std::string> SplitArguments(std::string_view line);
