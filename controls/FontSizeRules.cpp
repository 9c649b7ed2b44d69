/*
 * Converts font sizes between twips and text, and steps a point size through the standard list.
 * Both parsers share ReadSize, which tells an empty text from a malformed one. The step functions
 * use binary searches, so the size list must stay in ascending order.
 */
#include "controls/FontSizeRules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// The number at the start of the text after blanks; false for none or trailing garbage.
bool ReadSize(const std::string& text, double* value, bool* empty)
{
    std::size_t start = text.find_first_not_of(" \t");
    *empty = start == std::string::npos;
    if (*empty)
        return false;
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    *value = std::strtod(begin, &end);
    if (end == begin)
        return false;
    for (; *end; ++end)
        if (*end != ' ' && *end != '\t')
            return false;
    return true;
}

} // namespace

std::string TwipsToPointString(int twips)
{
    if (twips < 0)
        return "";
    // Rounds to the nearest half point (10 twips): 225 gives 23 halves, shown as 11.5.
    long half = (twips + 5L) / 10;
    char text[32];
    if (half % 2 == 0)
        std::snprintf(text, sizeof text, "%ld", half / 2);
    else
        std::snprintf(text, sizeof text, "%.1f", half / 2.0);
    return text;
}

int ParseTwipSize(const std::string& text)
{
    double value = 0;
    bool empty = false;
    if (!ReadSize(text, &value, &empty))
        return empty ? -1 : -2;
    if (value < 0)
        return 0;
    // Capped before the cast, since converting a double beyond int's range is undefined.
    return static_cast<int>(std::min(value * 20, 2147483647.0));
}

int ParsePointSize(const std::string& text)
{
    double value = 0;
    bool empty = false;
    if (!ReadSize(text, &value, &empty))
        return empty ? -1 : -2;
    return static_cast<int>(std::clamp(value, -2147483647.0, 2147483647.0));
}

int LargerTextSize(int points)
{
    if (points < kTextSizeList[0])
        return kTextSizeList[0];
    // Tens from here on: 72 and 75 both give 80. This also keeps upper_bound from returning the
    // list's end.
    if (points >= 72)
        return (points + 10) / 10 * 10;
    return *std::upper_bound(std::begin(kTextSizeList), std::end(kTextSizeList), points);
}

int SmallerTextSize(int points)
{
    if (points <= kTextSizeList[0])
        return std::max(points - 1, 1);
    if (points > 72)
        return std::max((points - 10) / 10 * 10, 72);
    // Points are above 8 here, so there is an entry to step back to: 13 finds 14 and gives 12.
    return *(std::lower_bound(std::begin(kTextSizeList), std::end(kTextSizeList), points) - 1);
}
