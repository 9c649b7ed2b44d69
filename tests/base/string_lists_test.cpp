/*
 * Checks the joining of string lists into line-ended text and the splitting back. Both helpers
 * append to what the caller passes in, so the tests start from filled containers as well as empty
 * ones.
 */
#include <gtest/gtest.h>

#include "base/helpers/string_lists.h"

TEST(StringLists, JoinAppendsEachWithALineEnd)
{
    std::string out = "x\n";
    EXPECT_EQ(JoinStringList(out, {"a", "b"}), 2);
    EXPECT_EQ(out, "x\na\nb\n");
    EXPECT_EQ(JoinStringList(out, {}), 0);
    EXPECT_EQ(out, "x\na\nb\n");
}

TEST(StringLists, SplitAddsOnlyNewPieces)
{
    std::vector<std::string> list = {"b"};
    // Pieces compare case-sensitively, so A joins a. Of five pieces three are new; the result 4
    // equals the list's final size.
    EXPECT_EQ(SplitIntoStringList(list, "a\nb\na\nA\nlast"), 4);
    EXPECT_EQ(list, (std::vector<std::string>{"b", "a", "A", "last"}));

    std::vector<std::string> joined;
    std::string text;
    JoinStringList(text, {"one", "two"});
    EXPECT_EQ(SplitIntoStringList(joined, text), 2); // no empty piece after the last line end
    EXPECT_EQ(joined, (std::vector<std::string>{"one", "two"}));
}
