/*
 * Fetches string-table texts through LoadResString and hands them on whole, shortened, or with a
 * placeholder filled in.
 */
#include "base/text/resource_strings.h"

std::string LoadResCString(UINT id)
{
    return LoadResString(id);
}

std::string LoadResStringSmall(UINT id)
{
    constexpr std::size_t kSmallTextLength = 259;
    std::string text = LoadResString(id);
    if (text.size() <= kSmallTextLength)
        return text;
    // Cut before a character, never inside a UTF-8 sequence.
    std::size_t cut = kSmallTextLength;
    // text[cut] is the first byte dropped. If a three-byte character starts at 258, byte 259 is a
    // continuation byte, so the cut moves to 258.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

std::string LoadResStringWith(UINT id, const std::string& value)
{
    std::string text = LoadResString(id);
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}
