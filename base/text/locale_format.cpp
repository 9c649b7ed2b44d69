/*
 * Groups the integer digits of numbers in threes. The Format functions write ',' and '.', and
 * LocalizeNumberText turns such text into the user's form; GroupDigitsLocale puts the user's
 * separator straight into plain digits.
 */
#include "base/text/locale_format.h"

#include <algorithm>
#include <cstdio>

#include "base/text/number_separators.h"

namespace {

constexpr int kMaxDecimals = 99;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Inserts the separator between groups of three of the digits that end just before `end`.
void GroupDigitsEndingAt(std::string& text, std::size_t end, char separator)
{
    std::size_t begin = end;
    while (begin > 0 && IsDigit(text[begin - 1]))
        --begin;
    // Going from the right keeps the positions still to be handled unshifted: "1234567" becomes
    // "1234,567", then "1,234,567".
    for (std::size_t at = end; at >= begin + 4; at -= 3)
        text.insert(at - 3, 1, separator);
}

std::string GroupedWithCommas(std::string text)
{
    const std::size_t point = text.find('.');
    GroupDigitsEndingAt(text, point == std::string::npos ? text.size() : point, ',');
    return text;
}

} // namespace

void LocalizeNumberText(std::string& text)
{
    const NumberSeparators& separators = GetNumberSeparators();
    // Each character is replaced at most once, so a '.' just written for a ',' is not changed
    // again.
    for (char& c : text) {
        if (c == ',')
            c = separators.thousands;
        else if (c == '.')
            c = separators.decimal;
    }
}

void GroupDigitsLocale(std::string& text)
{
    const std::size_t point = text.find('.');
    GroupDigitsEndingAt(text, point == std::string::npos ? text.size() : point,
                        GetNumberSeparators().thousands);
}

std::string FormatRealGrouped(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    // The first call only measures the length that the string needs.
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", decimals, value);
    // For example, -0.004 with two decimals prints as "-0.00" and becomes "0.00".
    if (text.front() == '-' && text.find_first_of("123456789") == std::string::npos)
        text.erase(0, 1);
    return GroupedWithCommas(std::move(text));
}

std::string FormatULongGrouped(DWORD value)
{
    return GroupedWithCommas(std::to_string(value));
}

std::string FormatInt64Grouped(std::int64_t value)
{
    return GroupedWithCommas(std::to_string(value));
}
