// The step-through path list and the most-recent list kept in the profile.

#include "base/files/PathLists.h"

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "settings_test_support.h"

namespace {

// Reads each place up to the capacity, empty ones included, so gaps and dropped entries show in a
// comparison where Count alone would hide them.
template <class List> std::vector<std::string> Entries(const List& list, int capacity)
{
    std::vector<std::string> out;
    for (int i = 0; i < capacity; ++i)
        out.push_back(list.Entry(i));
    return out;
}

using Paths = std::vector<std::string>;

} // namespace

TEST(CBFFileList, StepsBackAndForthAndStopsAtEitherEnd)
{
    CBFFileList list(4);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.HasPrevious());
    EXPECT_FALSE(list.HasNext());
    EXPECT_EQ(list.Previous(), "");
    EXPECT_EQ(list.Next(), "");
    EXPECT_EQ(list.Position(), 0);

    for (const char* p : {"/a", "/b", "/c"})
        list.Add(p);
    // New paths go in at index 0. Next therefore walks towards older entries and Previous back
    // towards newer ones; a step past either end returns "" and leaves the position where it was.
    EXPECT_EQ(Entries(list, 4), (Paths{"/c", "/b", "/a", ""}));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_FALSE(list.HasPrevious());
    EXPECT_TRUE(list.HasNext());
    EXPECT_EQ(list.Next(), "/b");
    EXPECT_EQ(list.Next(), "/a");
    EXPECT_FALSE(list.HasNext());
    EXPECT_EQ(list.Next(), "") << "past the end";
    EXPECT_EQ(list.Position(), 2);
    EXPECT_EQ(list.Previous(), "/b");
    EXPECT_EQ(list.Previous(), "/c");
    EXPECT_EQ(list.Previous(), "") << "past the start";
    EXPECT_EQ(list.Position(), 0);

    list.Add("/d");
    list.Add("/e"); // "/a" drops out of the last place
    EXPECT_EQ(Entries(list, 4), (Paths{"/e", "/d", "/c", "/b"}));
    EXPECT_EQ(list.Count(), 4);
    list.Remove(1);
    EXPECT_EQ(Entries(list, 4), (Paths{"/e", "/c", "/b", ""}));
    // An index outside the list is ignored, below zero as well as above the end.
    list.Remove(7);
    list.Remove(-1);
    EXPECT_EQ(list.Count(), 3);

    // A list with no places accepts Add and stays empty.
    CBFFileList none(0);
    none.Add("/a");
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Next(), "");
}

class CRecentListTest : public FreshProfileTest {};

TEST_F(CRecentListTest, AddMovesAKnownPathUpAndTheLastPlaceIsNotSearched)
{
    CRecentList list("Recent Folders", "Folder%d", 5);
    // Added oldest first, so that "/a" ends up in front.
    for (const char* p : {"/e", "/d", "/c", "/b", "/a"})
        list.Add(p);
    EXPECT_EQ(Entries(list, 5), (Paths{"/a", "/b", "/c", "/d", "/e"}));
    list.Add("/d"); // at index 3: entries 0..2 move down, "/e" stays
    EXPECT_EQ(Entries(list, 5), (Paths{"/d", "/a", "/b", "/c", "/e"}));
    list.Add("/e"); // only in the last place: added again, the old copy drops out
    EXPECT_EQ(Entries(list, 5), (Paths{"/e", "/d", "/a", "/b", "/c"}));
    list.Add("/E"); // another path: case counts
    EXPECT_EQ(Entries(list, 5), (Paths{"/E", "/e", "/d", "/a", "/b"}));
}

TEST_F(CRecentListTest, WriteAndReadKeepGapsAndReplaceTheSection)
{
    // WriteList has to remove this value. If it wrote just its own entries over the section, a
    // shorter list would leave old paths behind.
    WriteProfileString("Recent Folders", "Stale", "x");
    CRecentList list("Recent Folders", "Folder%d", 4);
    for (const char* p : {"/c", "/b", "/a"})
        list.Add(p);
    // Remove closes the gap: "/a", "/b", "/c" becomes "/a", "/c". Adding "/z" and removing index 1
    // again takes out "/a".
    list.Remove(1);
    list.Add("/z");
    list.Remove(1);
    EXPECT_EQ(Entries(list, 4), (Paths{"/z", "/c", "", ""}));
    list.Add("/y");
    list.Remove(2);
    list.WriteList();
    EXPECT_EQ(GetProfileString("Recent Folders", "Stale", "gone"), "gone");
    // Value numbers start at 1, so index 0 is stored as Folder1.
    EXPECT_EQ(GetProfileString("Recent Folders", "Folder1", ""), "/y");
    EXPECT_EQ(GetProfileString("Recent Folders", "Folder2", ""), "/z");

    WriteProfileString("Recent Folders", "Folder2", nullptr); // a gap in the middle
    WriteProfileString("Recent Folders", "Folder3", "/w");
    CRecentList read("Recent Folders", "Folder%d", 4);
    // Value n goes to index n - 1 whether or not its neighbours exist, so the missing Folder2
    // leaves index 1 empty instead of pulling "/w" forward.
    read.ReadList();
    EXPECT_EQ(Entries(read, 4), (Paths{"/y", "", "/w", ""}));
    read.WriteList();
    CRecentList again("Recent Folders", "Folder%d", 4);
    again.ReadList();
    EXPECT_EQ(Entries(again, 4), (Paths{"/y", "", "/w", ""}));
    // Counting ends at the first empty place, so the result is 1 although two paths are held. Code
    // that must reach them all has to go by the capacity.
    EXPECT_EQ(again.Count(), 1);
}

TEST(CRecentList, ValueNamesTakeOnlyTheNumberIntoTheFormat)
{
    // Index 2 gives the number 3. The first "%d" takes it and "%%" becomes a single '%'; a second
    // "%d", "%s" or "%n" stays as plain text, so a format from outside cannot ask for arguments
    // that were not passed.
    const struct {
        const char* format;
        const char* name;
    } cases[] = {{"File%d", "File3"}, {"%d%%", "3%"}, {"%s%n%d", "%s%n3"}, {"F%d-%d", "F3-%d"},
                 {"Plain", "Plain"}, {"end%", "end%"}};
    for (const auto& c : cases)
        EXPECT_EQ(CRecentList("S", c.format, 4).ValueName(2), c.name) << c.format;
}
