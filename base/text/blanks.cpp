/*
 * Scans text for the four blank characters and cuts a line into tokens at them.
 */
#include "base/text/blanks.h"

namespace {

constexpr std::size_t kMaxArguments = 64;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

const char* SkipBlanks(const char* p, int overBlanks)
{
    // Moves on while blankness matches the flag: in "  ab c", overBlanks 1 stops at 'a', while 0
    // stops at once.
    while (*p && IsBlank(*p) == (overBlanks != 0))
        ++p;
    return p;
}

std::vector<std::string> SplitArguments(std::string_view line)
{
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (tokens.size() < kMaxArguments) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        tokens.emplace_back(line.substr(start, i - start));
    }
    return tokens;
}
