/*
 * Writes a list as newline-ended text and splits such text back; distinct strings without line
 * breaks survive the round trip into an empty list, empty ones included.
 */
#include "base/helpers/string_lists.h"

#include <algorithm>

int JoinStringList(std::string& out, const std::vector<std::string>& list)
{
    for (const std::string& item : list) {
        out += item;
        out += '\n';
    }
    return static_cast<int>(list.size());
}

int SplitIntoStringList(std::vector<std::string>& list, std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view piece = text.substr(at, end - at);
        if (std::find(list.begin(), list.end(), piece) == list.end())
            list.emplace_back(piece);
        // Without a further "\n", end is text.size(), so this steps past the text and ends the
        // loop.
        at = end + 1;
    }
    return static_cast<int>(list.size());
}
