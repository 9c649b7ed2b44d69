/*
 * Cuts a text into words in one pass from left to right, each round skipping delimiters and then
 * taking a quoted or a plain token.
 */
#include "base/text/split_tokens.h"

#include <algorithm>

std::vector<std::string> SplitTokens(std::string_view text, int maxCount, char delimiter)
{
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (int(tokens.size()) < maxCount) {
        while (at < text.size() && text[at] == delimiter)
            ++at;
        if (at >= text.size())
            break;
        const char first = text[at];
        if (first == '"' || first == '\'') {
            const std::size_t close = text.find(first, at + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            tokens.emplace_back(text.substr(at + 1, end - at - 1));
            // After an unmatched quote this is one past the text's size, which the bounds checks
            // above accept as the end.
            at = end + 1;
            continue;
        }
        // With a maximum of 2, "a b c" gives "a" and "b c".
        const bool last = int(tokens.size()) + 1 == maxCount;
        const std::size_t end = last ? text.size() : std::min(text.find(delimiter, at), text.size());
        tokens.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}
