/*
 * Checks the conversion of byte strings into 16-bit characters, once for the program's own text
 * and once for Japanese text. Both converters share one signature, so a single helper runs either
 * and also checks the rest of the buffer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas/TextWide.h"

namespace {

std::u16string Wide(int (*convert)(const std::string&, int, WCHAR*, int), const std::string& text,
                    int count, int capacity = 16)
{
    // The filler makes it visible whether the converter zeroes what it does not use.
    std::vector<WCHAR> buffer(static_cast<std::size_t>(capacity), u'#');
    int written = convert(text, count, buffer.data(), capacity);
    for (int i = written; i < capacity; ++i)
        EXPECT_EQ(buffer[static_cast<std::size_t>(i)], 0) << "unused characters are zeroed";
    return std::u16string(buffer.data(), static_cast<std::size_t>(written));
}

} // namespace

TEST(TextWide, ProgramTextBecomesSixteenBitCharacters)
{
    // The count is in bytes, and 0 means the whole text. Two bytes of H and an accented letter end
    // inside the letter, so only H remains. The emoji becomes a surrogate pair, two 16-bit units
    // for one character.
    struct Case {
        const char* name;
        std::string text;
        int count;
        int capacity;
        std::u16string wide;
    } cases[] = {
        {"whole text", "H\xC3\xA9llo", 0, 16, u"H\u00E9llo"},
        {"first bytes", "Hello", 3, 16, u"Hel"},
        {"cut character left out", "H\xC3\xA9", 2, 16, u"H"},
        {"not UTF-8: Windows-1252", "\x80 5", 0, 16, u"\u20AC 5"},
        {"capacity bounds it", "Hello", 0, 2, u"He"},
        {"beyond the emoji plane", "\xF0\x9F\x98\x80", 0, 16, u"\U0001F600"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Wide(AnsiToWide, c.text, c.count, c.capacity), c.wide) << c.name;
}

TEST(TextWide, JapaneseTextIsReadAsShiftJis)
{
    // The second character ends in 0x7B, an ASCII brace on its own, so the bytes must be read in
    // pairs.
    EXPECT_EQ(Wide(AnsiToWideJapanese, "\x93\xFA\x96\x7B", 0), u"\u65E5\u672C");
    EXPECT_EQ(Wide(AnsiToWideJapanese, "a\x82\xA0", 0), u"a\u3042");
    // A double-byte character cut by the count is left out.
    EXPECT_EQ(Wide(AnsiToWideJapanese, "a\x82\xA0", 2), u"a");
}
