/*
 * Checks small helpers one by one: the left and right alignment swap, the gamma call that reports
 * 0, the bounded memory reader, and two callbacks.
 */
#include "platform/shell_misc.h"

#include <gtest/gtest.h>

#include "platform/string_table.h"

TEST(ShellMisc, SwapAlignmentCode)
{
    const unsigned codes[] = {0, 1, 2, 3, 5, 6};
    const int swapped[] = {0, 2, 1, 0, 2, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(SwapAlignmentCode(codes[i]), swapped[i]) << codes[i];
}

TEST(ShellMisc, NoScreenGammaRamp)
{
    EXPECT_EQ(SetDisplayGamma(), 0);
}

TEST(ShellMisc, ReadFromMemoryCursorStopsAtTheRememberedEnd)
{
    const char data[] = "abcdef";
    const char* cursor = data;
    char out[8] = {};
    std::size_t got = 0;
    ASSERT_EQ(ReadFromMemoryCursor(&cursor, out, 4, &got, data + 6), 1);
    EXPECT_EQ(got, 4u);
    EXPECT_STREQ(out, "abcd");
    // A null end keeps the one given in the first call. Two bytes remain, so asking for three
    // fails and the cursor stays put.
    EXPECT_EQ(ReadFromMemoryCursor(&cursor, out, 3, &got, nullptr), 0); // past the end
    EXPECT_EQ(cursor, data + 4);
    // Adding this count to the cursor would wrap around, so the refusal must not depend on such a
    // sum.
    EXPECT_EQ(ReadFromMemoryCursor(&cursor, out, std::size_t(-1), &got, nullptr), 0);
    ASSERT_EQ(ReadFromMemoryCursor(&cursor, out, 2, &got, nullptr), 1);
    EXPECT_EQ(cursor, data + 6);
}

TEST(ShellMisc, TitleTextCallback)
{
    std::string out = "unchanged";
    EXPECT_EQ(TitleTextCallback("a preamble here", &out), 1);
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(TitleTextCallback("title", &out), -1);
    EXPECT_EQ(out, LoadResString(57344));
}

TEST(ShellMisc, FreeItemCallbackDeletesTheItem)
{
    struct Counted {
        int* deaths;
        ~Counted() { ++*deaths; }
    };
    int deaths = 0;
    EXPECT_EQ(FreeItemCallback(new Counted{&deaths}, nullptr), 0);
    EXPECT_EQ(deaths, 1);
}
