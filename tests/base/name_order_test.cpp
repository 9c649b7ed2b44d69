#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text/name_order.h"

TEST(NameOrder, CaseIsIgnoredAndDigitRunsCountAsNumbers)
{
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"a01.jpg", "b02.jpg"},
        {"B02.jpg", "c03.jpg"},      // case is not looked at
        {"img2.jpg", "IMG10.jpg"},   // 2 before 10
        {"img9", "img10"},
        {"x1y2", "x1y10"},           // every run counts
        {"a", "a0"},                 // a name before its longer self
        {"photo", "Photo 1"},
        {"\xC3\xA9t\xC3\xA9 2", "\xC3\x89T\xC3\x89 10"}, // letters beyond ASCII fold too
        {"file7", "file00000000000000000000000000000000012"}, // no overflow
        // Equal that way, they still get a fixed order: fewer leading zeros, then bytes.
        {"a1", "a01"},
        {"A.jpg", "a.jpg"},
        {"\xFF" "1", "\xFF" "2"},      // not UTF-8: compared as it is
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(NameOrderLess(c.before, c.after)) << c.before << " < " << c.after;
        EXPECT_FALSE(NameOrderLess(c.after, c.before)) << c.after << " < " << c.before;
    }
    EXPECT_FALSE(NameOrderLess("same", "same"));

    std::vector<std::string> names = {"c03", "b02", "F06", "e04", "d05", "a01", "a10", "a9"};
    std::sort(names.begin(), names.end(), NameOrderLess);
    EXPECT_EQ(names, (std::vector<std::string>{"a01", "a9", "a10", "b02", "c03", "d05", "e04",
                                               "F06"}));
}
