/*
 * Checks text helpers for paths and identifier characters, the type name shown for a file, and the
 * release of linked records. The text checks run tables of inputs and expected results, while the
 * release checks have no expectations and only have to finish without a crash or a leak.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/files/ShellTypeName.h"
#include "base/helpers/record_chains.h"
#include "base/text/ident_chars.h"
#include "base/text/separator_paths.h"

namespace {

TEST(SeparatorPaths, JoinPathPutsExactlyOneSeparatorBetween)
{
    struct Row {
        const char* directory;
        const char* name;
        char separator;
        const char* joined;
    };
    // Separators at the joint are merged into one, or added if there is none. An empty side adds
    // no separator, so "/home/a" with "" or "/" stays "/home/a".
    const Row rows[] = {
        {"C:\\dir\\", "\\file", '\\', "C:\\dir\\file"},
        {"C:\\dir", "file", '\\', "C:\\dir\\file"},
        {"C:\\dir\\", "file", '\\', "C:\\dir\\file"},
        {"C:\\dir", "\\file", '\\', "C:\\dir\\file"},
        {"/home/a", "b.png", '/', "/home/a/b.png"},
        {"/home/a/", "/b.png", '/', "/home/a/b.png"},
        {"/home/a", "", '/', "/home/a"},
        {"/home/a", "/", '/', "/home/a"},
        {"", "b.png", '/', "b.png"},
        {"", "", '/', ""},
        // The other separator is just a character of the name.
        {"/home/a", "\\b", '/', "/home/a/\\b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.directory) + " + " + row.name);
        EXPECT_EQ(JoinPath(row.directory, row.name, row.separator), row.joined);
    }
}

TEST(SeparatorPaths, SlashesAndTrailingSeparators)
{
    std::string path = "a\\b/c\\";
    // TRUE turns backslashes into slashes and FALSE does the reverse.
    ConvertSlashes(path, TRUE);
    EXPECT_EQ(path, "a/b/c/");
    EXPECT_EQ(ConvertedSlashes(path, FALSE), "a\\b\\c\\");
    // ConvertedSlashes returns a changed copy, so its argument is as before.
    EXPECT_EQ(path, "a/b/c/");
    // An empty path stays empty, since a lone separator would turn it into the root.
    EXPECT_EQ(WithTrailingSeparator("", '/'), "");
    EXPECT_EQ(WithTrailingSeparator("a/", '/'), "a/");
    EXPECT_EQ(WithTrailingSeparator("a", '\\'), "a\\");
}

TEST(SeparatorPaths, FirstDifference)
{
    struct Row {
        const char* a;
        const char* b;
        int index;
    };
    // Without a difference the result is the last index both strings have: "ab" and "abc" give 1,
    // and two equal "abc" give 2. An empty string on either side gives -1, so a result of 0 or
    // more does not prove that the strings differ.
    for (const Row& row :
         {Row{"abc", "abd", 2}, Row{"ab", "abc", 1}, Row{"abc", "ab", 1}, Row{"", "", -1},
          Row{"", "a", -1}, Row{"abc", "abc", 2}, Row{"xbc", "abc", 0}}) {
        SCOPED_TRACE(std::string(row.a) + " / " + row.b);
        EXPECT_EQ(FirstDifference(row.a, row.b), row.index);
    }
}

TEST(SeparatorPaths, IdentifierCharacterClasses)
{
    struct Row {
        int c;
        BOOL extra, start, ident;
    };
    // The underscore and the values outside 0 to 127 count as letters. Negative values are
    // included because a char above 127 turns negative where char is signed. Digits may continue
    // an identifier but not start it.
    const Row rows[] = {
        {'a', FALSE, TRUE, TRUE},   {'Z', FALSE, TRUE, TRUE},   {'5', FALSE, FALSE, TRUE},
        {'_', TRUE, TRUE, TRUE},    {'-', FALSE, FALSE, FALSE}, {' ', FALSE, FALSE, FALSE},
        {127, FALSE, FALSE, FALSE}, {128, TRUE, TRUE, TRUE},    {255, TRUE, TRUE, TRUE},
        {-1, TRUE, TRUE, TRUE},     {-128, TRUE, TRUE, TRUE},   {0x4E2D, TRUE, TRUE, TRUE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.c);
        EXPECT_EQ(IsIdentExtraChar(row.c), row.extra);
        EXPECT_EQ(IsIdentStartChar(row.c), row.start);
        EXPECT_EQ(IsIdentChar(row.c), row.ident);
    }
}

TEST(SeparatorPaths, ShellTypeNameFollowsTheExtensionOfAFileThatNeedNotExist)
{
    const std::string png = GetShellTypeName("/nowhere/picture.png");
    // The wording depends on the system, so only the part "PNG" is expected, and another extension
    // just has to give another name.
    EXPECT_NE(png.find("PNG"), std::string::npos) << png;
    EXPECT_NE(GetShellTypeName("/nowhere/page.html"), png);
    EXPECT_EQ(GetShellTypeName(nullptr), "");
}

TEST(SeparatorPaths, ChainsAreReleasedWithTheirSubChains)
{
    // A long chain: released without recursing along it (the sanitizers report leaks).
    auto* nodes = new ChainNode;
    // Each new node points to the previous head, which makes 200001 nodes, enough for a release
    // that calls itself per node to risk the stack.
    for (int i = 0; i < 200000; ++i)
        nodes = new ChainNode{nodes};
    ReleaseChain(nodes);

    auto* entry = new ChainEntry;
    // The entry owns a chain of two nodes and a long text besides its successor, and all of them
    // have to go with it.
    entry->nodes = new ChainNode{new ChainNode};
    entry->texts[4] = std::string(100, 'x');
    entry->next = new ChainEntry;
    ReleaseChain(entry);
    ReleaseChain(new ChainGroup{new ChainNode, new ChainGroup});
    ReleaseChain(new ChainItem{new ChainItem});
    // The cast selects the overload, as a bare nullptr fits several pointer types. An empty chain
    // is allowed.
    ReleaseChain(static_cast<ChainItem*>(nullptr));
}

} // namespace
