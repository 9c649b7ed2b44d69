/*
 * Picks an unused label for a copied tab by cutting an old counter off the source and counting up
 * from 2.
 */
#include "spare/tab_copy_name.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A counter of our own at the end: "(2)" to "(9)", or "(10)" to "(99)" with no leading zero.
size_t CounterLength(const std::string& text)
{
    const size_t n = text.size();
    // Demands a character before the counter, so the copy of a bare "(2)" is tried as "(2) (2)".
    if (n > 3 && text[n - 3] == '(' && text[n - 2] >= '2' && text[n - 2] <= '9' &&
        text[n - 1] == ')')
        return 3;
    // Here n > 3 only keeps the index in range: a bare "(10)" is all counter and leaves an empty
    // base.
    if (n > 3 && text[n - 4] == '(' && text[n - 3] >= '1' && text[n - 3] <= '9' &&
        IsDigit(text[n - 2]) && text[n - 1] == ')')
        return 4;
    return 0;
}

} // namespace

std::string TabCopyName(const std::string& source, const std::vector<std::string>& existing)
{
    const size_t counter = CounterLength(source);
    const std::string base = source.substr(0, source.size() - counter);
    // Any space before an old counter stays in the base, so "Name (3)" tries "Name (2)" first.
    const char* separator = counter ? "" : " ";
    for (int n = 2;; ++n) {
        std::string name = base + separator + "(" + std::to_string(n) + ")";
        if (std::find(existing.begin(), existing.end(), name) == existing.end())
            return name;
    }
}
