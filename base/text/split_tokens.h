#pragma once
// Splitting a command-like text into words, where quotes keep blanks inside one word.

#include <string>
#include <string_view>
#include <vector>

// The tokens of `text` split at `delimiter`, at most `maxCount` of them: runs of the
// delimiter are skipped; a token starting with a double or single quote runs to the matching
// quote, without the quotes (an unmatched quote runs to the end of the text); once the
// maximum is reached the last unquoted token runs on to the end of the text.
std::vector<std::string> SplitTokens(std::string_view text, int maxCount, char delimiter);
