#include <gtest/gtest.h>

#include "base/text/split_tokens.h"

using Tokens = std::vector<std::string>;

TEST(SplitTokens, QuotesDelimitersAndTheLimit)
{
    struct Case {
        const char* text;
        int max;
        Tokens expected;
    } cases[] = {
        {"\"New York\" city", 8, {"New York", "city"}},
        {"  a   b  ", 8, {"a", "b"}},
        {"'x y' \"z", 8, {"x y", "z"}}, // an unmatched quote runs to the end
        {"\"", 8, {""}},
        {"a b c d", 2, {"a", "b c d"}}, // the last token takes the rest
        {"a b", 0, {}},
        {"", 4, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitTokens(c.text, c.max, ' '), c.expected) << c.text;
}
