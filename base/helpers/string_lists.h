#pragma once
// Lists of strings carried as one text, one string a line.

#include <string>
#include <string_view>
#include <vector>

// Appends every string of the list, each followed by "\n", to out; returns the list's count.
int JoinStringList(std::string& out, const std::vector<std::string>& list);
// Splits the text at each "\n" and appends each piece the list does not hold yet (exact
// comparison; an empty piece between two line ends counts too, a trailing one does not).
// Returns the list's count.
int SplitIntoStringList(std::vector<std::string>& list, std::string_view text);
