#include "base/text/name_order.h"

#include <glib.h>

#include <memory>
#include <string>

namespace {

bool IsDigitByte(char c)
{
    return c >= '0' && c <= '9';
}

// The name with its case folded: every letter of valid UTF-8, else the ASCII ones only.
std::string FoldedCase(std::string_view name)
{
    if (g_utf8_validate(name.data(), gssize(name.size()), nullptr)) {
        const std::unique_ptr<gchar, decltype(&g_free)> folded(
            g_utf8_casefold(name.data(), gssize(name.size())), &g_free);
        return folded.get();
    }
    std::string folded(name);
    for (char& c : folded)
        c = g_ascii_tolower(c);
    return folded;
}

// Negative, zero or positive as `a` comes before, with or after `b`; `zeros` takes the
// difference in leading zeros of the first digit runs of equal number.
int CompareByNumberRuns(std::string_view a, std::string_view b, std::ptrdiff_t& zeros)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (!IsDigitByte(a[i]) || !IsDigitByte(b[j])) {
            if (a[i] != b[j])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1
                                                                                          : 1;
            ++i;
            ++j;
            continue;
        }
        std::size_t startA = i;
        std::size_t startB = j;
        while (startA < a.size() && a[startA] == '0')
            ++startA;
        while (startB < b.size() && b[startB] == '0')
            ++startB;
        std::size_t endA = startA;
        std::size_t endB = startB;
        while (endA < a.size() && IsDigitByte(a[endA]))
            ++endA;
        while (endB < b.size() && IsDigitByte(b[endB]))
            ++endB;
        // Without leading zeros the shorter run is the smaller number.
        if (endA - startA != endB - startB)
            return endA - startA < endB - startB ? -1 : 1;
        if (const int digits = a.substr(startA, endA - startA).compare(b.substr(startB, endB - startB)))
            return digits;
        if (zeros == 0)
            zeros = std::ptrdiff_t(startA - i) - std::ptrdiff_t(startB - j);
        i = endA;
        j = endB;
    }
    const std::size_t restA = a.size() - i;
    const std::size_t restB = b.size() - j;
    return restA == restB ? 0 : restA < restB ? -1 : 1;
}

} // namespace

bool NameOrderLess(std::string_view a, std::string_view b)
{
    std::ptrdiff_t zeros = 0;
    if (const int order = CompareByNumberRuns(FoldedCase(a), FoldedCase(b), zeros))
        return order < 0;
    if (zeros != 0)
        return zeros < 0;
    return a < b;
}
