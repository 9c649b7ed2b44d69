/*
 * Checks how long paths are shortened to a character limit, how the recent list orders its files,
 * and how it is stored in the profile and shown in menus. The shortening runs by itself over a
 * table of paths. The other tests share a fixture whose list has eight places and a display limit
 * of 30 characters. Places count from 0 in the list but from 1 in the profile, so MyFile3 is
 * list[2].
 */
#include "app/recent/RecentFileList.h"

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "settings_test_support.h"

namespace {

struct AbbreviationCase {
    const char* path;
    int maxChars;
    // Decides what is left when no shortened form fits: TRUE keeps the bare name even if that is
    // over the limit, FALSE gives an empty string.
    BOOL keepName;
    const char* expected;
};

TEST(AbbreviatePath, KeepsDriveFirstFolderAndWhatFitsOfTheEnd)
{
    const AbbreviationCase cases[] = {
        // 39 characters: drive, four folders, file; the drive's first folder and the last
        // folder with the name stay, 30 characters in all.
        {"C:\\Photos\\Holidays\\Sea\\Beach21\\img1.jpg", 30, TRUE, "C:\\Photos\\...\\Beach21\\img1.jpg"},
        // A local absolute path keeps its root's first folder the same way.
        {"/home/ann/Pictures/2024/Summer/img1.jpg", 30, TRUE, "/home/.../2024/Summer/img1.jpg"},
        // Fits already: unchanged.
        {"/home/ann/a.jpg", 30, TRUE, "/home/ann/a.jpg"},
        // Head, "/..." and the name do not fit: the name alone.
        {"/averyveryverylongfolder/b/c/name.jpg", 30, TRUE, "name.jpg"},
        // A network path has no drive: the name, or nothing.
        {"\\\\server\\share\\folder\\another\\file.jpg", 20, TRUE, "file.jpg"},
        {"\\\\server\\share\\folder\\another\\file.jpg", 20, FALSE, ""},
        {"//server/share/folder/another/file.jpg", 20, TRUE, "file.jpg"},
        // Shorter than the name itself.
        {"/a/b/c/averylongfilename.jpg", 10, TRUE, "averylongfilename.jpg"},
    };
    for (const AbbreviationCase& c : cases) {
        std::string path = c.path;
        // The path is shortened in place, so each case works on its own copy.
        AbbreviatePath(path, c.maxChars, c.keepName);
        EXPECT_EQ(path, c.expected) << c.path;
        // Only a bare name may pass the limit: "averylongfilename.jpg" has 21 characters against a
        // limit of 10.
        EXPECT_LE(path.size(), std::max<std::size_t>(c.maxChars, std::string(c.expected).size()));
    }
    std::string exact = "C:\\Photos\\Holidays\\Sea\\Beach21\\img1.jpg";
    AbbreviatePath(exact, 30, TRUE);
    // The limit is inclusive: a result of exactly 30 characters is accepted at 30.
    EXPECT_EQ(exact.size(), 30u);
}

class RecentFiles : public FreshProfileTest {
protected:
    CMyRecentFileList list{0, "MyRecent File List", "MyFile%d", 8, 30};
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> entries;
        for (int i = 0; i < list.GetSize(); ++i)
            entries.push_back(list[i]);
        return entries;
    }
};

TEST_F(RecentFiles, AddMovesAKnownFileUpAndANinthPushesTheOldestOut)
{
    for (int i = 1; i <= 8; ++i)
        list.Add("/p/" + std::to_string(i) + ".jpg");
    EXPECT_EQ(list[0], "/p/8.jpg");
    EXPECT_EQ(list[7], "/p/1.jpg");

    list.Add("/p/5.jpg");
    // The file stood at index 3. It moves to the front, 8, 7 and 6 each go down one place, and 4
    // to 1 stay where they were.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"/p/5.jpg", "/p/8.jpg", "/p/7.jpg", "/p/6.jpg",
                                                   "/p/4.jpg", "/p/3.jpg", "/p/2.jpg", "/p/1.jpg"}));
    list.Add("/p/9.jpg");
    EXPECT_EQ(list[0], "/p/9.jpg");
    // The list was full, so the file in the last place, /p/1.jpg, dropped out.
    EXPECT_EQ(list[7], "/p/2.jpg");

    // Names that differ in case are different files.
    list.Add("/p/9.JPG");
    EXPECT_EQ(list[0], "/p/9.JPG");
    EXPECT_EQ(list[1], "/p/9.jpg");

    list.Remove(0);
    EXPECT_EQ(list[0], "/p/9.jpg");
    // Removing closes the gap from below and leaves the last place empty; files pushed out earlier
    // do not come back.
    EXPECT_EQ(list[7], "");
}

TEST_F(RecentFiles, ProfileSectionIsReadAsStoredAndRewrittenFromScratch)
{
    WriteProfileString("MyRecent File List", "MyFile3", "/p/three.jpg");
    WriteProfileString("MyRecent File List", "MyFile9", "/p/nine.jpg");
    list.ReadList();
    EXPECT_EQ(list[0], "");
    EXPECT_EQ(list[2], "/p/three.jpg");
    // The count stops at the first empty place, so it is 0 although list[2] is filled.
    EXPECT_EQ(list.CountLeadingEntries(), 0);

    list.Add("/p/new.jpg");
    list.WriteList();
    // Adding moves the empty first place to MyFile2 and three.jpg from MyFile3 to MyFile4. MyFile9
    // lies beyond the eight places, so it disappears only because the whole section is cleared
    // before writing. The default "none" tells a missing key from an empty one.
    EXPECT_EQ(GetProfileString("MyRecent File List", "MyFile1", ""), "/p/new.jpg");
    EXPECT_EQ(GetProfileString("MyRecent File List", "MyFile2", "none"), "none");
    EXPECT_EQ(GetProfileString("MyRecent File List", "MyFile4", ""), "/p/three.jpg");
    EXPECT_EQ(GetProfileString("MyRecent File List", "MyFile9", "none"), "none");
}

TEST_F(RecentFiles, DisplayNamesAndMenuTexts)
{
    list.Add("/home/ann/Pictures/2024/Summer/holiday at the sea.jpg");
    list.Add("/pictures/a&b.png");
    std::string name;
    EXPECT_TRUE(list.GetDisplayName(name, 0, "/pictures/", TRUE));
    EXPECT_EQ(name, "a&b.png");
    // A single & marks the access key in a menu text, here the digit, so one in the file name is
    // doubled to show as itself.
    EXPECT_EQ(RecentFileMenuText(1, name), "&1 a&&b.png");
    EXPECT_TRUE(list.GetDisplayName(name, 0, "/elsewhere/", TRUE));
    EXPECT_EQ(name, "/pictures/a&b.png");
    // Too long even as its name: cut with "...".
    EXPECT_TRUE(list.GetDisplayName(name, 1, "/pictures/", TRUE));
    // "/home/.../" and the 22 characters of the name would make 32, over the limit of 30, so the
    // name stands alone.
    EXPECT_EQ(name, "holiday at the sea.jpg");
    list.Add("/a/an extremely long file name that never fits.jpg");
    EXPECT_TRUE(list.GetDisplayName(name, 0, "/pictures/", TRUE));
    // The cut keeps 27 characters of the name and adds three dots, which makes exactly 30.
    EXPECT_EQ(name, "an extremely long file name...");
    // Only three files were added, so index 5 is an empty place and has no name to give.
    EXPECT_FALSE(list.GetDisplayName(name, 5, "/pictures/", TRUE));
}

} // namespace
