#include "document/selection/round_ratio.h"

#include <charconv>
#include <cmath>

namespace {

constexpr std::size_t kFieldWidth = 6;

} // namespace

double RoundRatioFromText(std::string_view text)
{
    // Read like the C library's atof in the "C" locale: leading blanks and a '+' are skipped.
    const std::size_t start = text.find_first_not_of(" \t\n\r\f\v");
    if (start == std::string_view::npos)
        return 0.0;
    text.remove_prefix(start);
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double ratio = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), ratio);
    return result.ec == std::errc() && std::isfinite(ratio) ? ratio : 0.0;
}

std::string RoundRatioText(double ratio)
{
    char buffer[512]; // room for the widest finite double in fixed notation
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, ratio, std::chars_format::fixed, 2);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    if (text.size() < kFieldWidth)
        text.append(kFieldWidth - text.size(), ' ');
    return text;
}
