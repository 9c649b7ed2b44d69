/*
 * Checks that copy_line stops at a line feed or the given maximum, adds the terminator and returns
 * the number of characters copied.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/text/copy_line.h"

namespace {

TEST(CopyLine, StopsAtTheLineFeedOrTheMaximum)
{
    const struct {
        int max;
        const char* copied;
    } cases[] = {{10, "ab"}, {1, "a"}, {0, ""}};
    for (const auto& c : cases) {
        char buffer[11] = "xxxxxxxxxx";
        EXPECT_EQ(copy_line(buffer, c.max, "ab\ncd"), static_cast<int>(std::string(c.copied).size()));
        EXPECT_STREQ(buffer, c.copied);
    }
}

} // namespace
