/*
 * Runs listing, naming, creating, renaming, deleting and trashing on real folder trees. Cases that
 * touch the disk build their own tree, in a TempFolder or, for the trash, a TempHome, and check
 * both the return code and what is left on disk. The codes differ by function: RenameFile and
 * DeleteFiles report success as 1, while CreateEmptyFile, DeleteFileNow, DeleteFileForce and
 * DeleteFileToRecycleBin report it as 0.
 */
#include "base/files/FileOperations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "base/files/Trash.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// Sorts a copy, because the order in which a folder yields its entries is not fixed.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// A file that cannot be opened gives an empty string, so a match with non-empty text also proves
// that the file exists.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(ListFiles, WalksTheTreeWhenAskedTo)
{
    TempFolder tmp;
    tmp.Write("in/a.jpg");
    tmp.Write("in/sub/b.png");
    tmp.Write("in/sub/deeper/c.gif");
    std::vector<std::string> out;
    // The second argument is 1 to enter subfolders and 0 to stay in the named folder. The results
    // are full paths of files; the folders themselves are not listed.
    EXPECT_EQ(ListFiles(tmp / "in/*.*", 1, out), 1);
    EXPECT_EQ(Sorted(out),
              Sorted({tmp / "in/a.jpg", tmp / "in/sub/b.png", tmp / "in/sub/deeper/c.gif"}));
    out.clear();
    ListFiles(tmp / "in/*.*", 0, out);
    EXPECT_EQ(out, std::vector<std::string>{tmp / "in/a.jpg"});
    // The name part applies in every folder, and only matching folders are entered.
    out.clear();
    tmp.Write("in/s.png");
    // "s*" matches both the file s.png and the folder sub. The walk enters sub, but b.png and
    // deeper do not begin with s, so nothing below it is added.
    ListFiles(tmp / "in/s*", 1, out);
    EXPECT_EQ(Sorted(out), Sorted({tmp / "in/s.png"}));
    out.clear();
    // A missing folder also returns 1 and adds nothing, so the return value alone does not reveal
    // that it is missing.
    EXPECT_EQ(ListFiles(tmp / "nothere/*.*", 1, out), 1);
    EXPECT_TRUE(out.empty());
}

TEST(ListFiles, LinksBackUpTheTreeEndTheWalk)
{
    TempFolder tmp;
    tmp.Write("in/a.jpg");
    tmp.MakeFolder("in/sub");
    // The link leads from in/sub back to in, so a walk that followed it blindly would list a.jpg
    // again under in/sub/loop and keep going round.
    fs::create_directory_symlink(tmp.path() / "in", tmp.path() / "in/sub/loop");
    std::vector<std::string> out;
    EXPECT_EQ(ListFiles(tmp / "in/*.*", 1, out), 1);
    EXPECT_EQ(out, std::vector<std::string>{tmp / "in/a.jpg"});
    EXPECT_EQ(IsFolderTreeWithoutFiles(tmp / "in/sub"), 0); // through the link: a.jpg
    fs::remove(tmp.path() / "in/a.jpg");
    // With a.jpg gone only folders and the link remain, and the check must still come to an end.
    EXPECT_EQ(IsFolderTreeWithoutFiles(tmp / "in"), 1);
}

TEST(MakeUniqueOutputName, NumbersTakenNames)
{
    TempFolder tmp;
    std::string source = tmp / "a.bmp";
    // %f takes the name without its extension and %n the number. A free name is returned without a
    // number, and numbering starts at 2.
    EXPECT_EQ(MakeUniqueOutputName(source, "%f (%n)", 0), tmp / "a.jpg");
    tmp.Write("a.jpg");
    EXPECT_EQ(MakeUniqueOutputName(source, "%f (%n)", 0), tmp / "a (2).jpg");
    tmp.Write("a (2).jpg");
    EXPECT_EQ(MakeUniqueOutputName(source, "%f (%n)", 0), tmp / "a (3).jpg");

    struct Row {
        const char* pattern;
        const char* expected;
    } rows[] = {
        {"%n-%f", "2-a.jpg"},
        {"%f-%f-%n", "a (2).jpg"}, // two %f: the standard pattern
        {"%f only", "a (2).jpg"},  // no %n: the standard pattern
        {"%f 100% %n", "a 100% 2.jpg"},
    };
    // a.jpg and a (2).jpg are both taken here, so a row that falls back to the standard pattern
    // ends at a (3).jpg. The expected text "a (2).jpg" merely marks those rows.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        tmp.Write("a (2).jpg");
        EXPECT_EQ(MakeUniqueOutputName(source, row.pattern, 0),
                  row.expected == std::string("a (2).jpg") ? tmp / "a (3).jpg"
                                                           : tmp / row.expected);
    }
    // An empty pattern returns the name even though it is taken.
    EXPECT_EQ(MakeUniqueOutputName(source, "", 0), tmp / "a.jpg");
}

TEST(MakeUniqueOutputName, ExtensionsByFormat)
{
    // Format 0 gives .jpg and 1 gives .png. Format 7 keeps the source's extension and uses .bmp
    // when there is none. The empty pattern skips the numbering, so the paths need not exist.
    struct Row {
        const char* source;
        int format;
        const char* expected;
    } rows[] = {
        {"/o/a.bmp", 1, "/o/a.png"},
        {"/o/a.tif", 7, "/o/a.tif"},
        {"/o/a", 7, "/o/a.bmp"},
        {"/o/a", 0, "/o/a.jpg"},
        // A dot in a folder name is not the file's extension.
        {"/o.d/a", 0, "/o.d/a.jpg"},
        {"/o.d/a", 7, "/o.d/a.bmp"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        EXPECT_EQ(MakeUniqueOutputName(row.source, "", row.format), row.expected);
    }
}

TEST(FileOperations, CreateRenameAndDelete)
{
    TempFolder tmp;
    std::string file = tmp / "new.txt";
    EXPECT_EQ(CreateEmptyFile(file), 0);
    EXPECT_EQ(fs::file_size(file), 0u);
    tmp.Write("new.txt", "content");
    // Creating over an existing file empties it: the seven bytes of "content" are gone afterwards.
    EXPECT_EQ(CreateEmptyFile(file), 0);
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(CreateEmptyFile(tmp / "no/such/folder.txt"), -1);

    // An empty name on either side is refused with 0, and the file must still be there for the
    // rename that follows.
    EXPECT_EQ(RenameFile(file, ""), 0);
    EXPECT_EQ(RenameFile("", file), 0);
    EXPECT_EQ(RenameFile(file, tmp / "renamed.txt"), 1);
    EXPECT_FALSE(fs::exists(file));
    // An existing target is never replaced.
    tmp.Write("other.txt", "keep me");
    EXPECT_EQ(RenameFile(tmp / "renamed.txt", tmp / "other.txt"), 0);
    EXPECT_EQ(ReadText(tmp / "other.txt"), "keep me");
    EXPECT_EQ(RenameFile(tmp / "missing", tmp / "x"), 0);

    std::string readOnly = tmp.Write("ro.txt");
    ::chmod(readOnly.c_str(), 0444);
    // Mode 0444 takes away write permission, which must not stop the forced delete. The second
    // call finds nothing and returns -1.
    EXPECT_EQ(DeleteFileForce(readOnly), 0);
    EXPECT_FALSE(fs::exists(readOnly));
    EXPECT_EQ(DeleteFileForce(readOnly), -1);
}

TEST(FileOperations, DeleteNowTakesWildcardsAndFolders)
{
    TempFolder tmp;
    tmp.Write("d/a.tmp");
    tmp.Write("d/b.tmp");
    tmp.Write("d/keep.jpg");
    tmp.Write("d/sub/inner.tmp");
    EXPECT_EQ(DeleteFileNow(tmp / "d/*.tmp"), 0);
    EXPECT_FALSE(fs::exists(tmp / "d/a.tmp"));
    EXPECT_TRUE(fs::exists(tmp / "d/keep.jpg"));
    EXPECT_NE(DeleteFileNow(tmp / "d/*.tmp"), 0); // nothing left to match
    // The second argument is 1 when files are to go to the trash, as in the Trash cases below.
    // With 0 the folder is removed along with what it holds.
    EXPECT_EQ(DeleteFiles(tmp / "d/sub", 0), 1);
    EXPECT_FALSE(fs::exists(tmp / "d/sub"));
    EXPECT_EQ(DeleteFiles(tmp / "d/missing", 0), 0);
}

TEST(FileOperations, FolderTreeWithoutFiles)
{
    TempFolder tmp;
    tmp.MakeFolder("t/a/b");
    tmp.MakeFolder("t/c");
    EXPECT_EQ(IsFolderTreeWithoutFiles(tmp / "t"), 1);
    // A missing folder counts as a tree without files.
    EXPECT_EQ(IsFolderTreeWithoutFiles(tmp / "missing"), 1);
    tmp.Write("t/a/b/file");
    EXPECT_EQ(IsFolderTreeWithoutFiles(tmp / "t"), 0);
    EXPECT_EQ(IsFolderTreeWithoutFiles(tmp / "t/c"), 1);
}

TEST(Trash, MovesFilesIntoTheUsersTrashWithTheirOrigin)
{
    TempHome home;
    std::string doomed = home.Write("shots/my photo.jpg", "pixels");
    EXPECT_EQ(DeleteFileToRecycleBin(doomed), 0);
    EXPECT_FALSE(fs::exists(doomed));
    fs::path trash = home.path() / ".local/share/Trash";
    EXPECT_EQ(ReadText(trash / "files/my photo.jpg"), "pixels");
    std::string info = ReadText(trash / "info/my photo.jpg.trashinfo");
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=", 0), 0u);
    EXPECT_NE(info.find("/shots/my%20photo.jpg\n"), std::string::npos);
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos);

    // A second file of the same name takes a new name in the trash; the first stays.
    home.Write("shots/my photo.jpg", "second");
    // The number goes behind the whole name, extension included, and the info record follows it:
    // my photo.jpg.2 pairs with my photo.jpg.2.trashinfo.
    EXPECT_EQ(DeleteFiles(home / "shots/*.jpg", 1), 1);
    EXPECT_EQ(ReadText(trash / "files/my photo.jpg"), "pixels");
    EXPECT_EQ(ReadText(trash / "files/my photo.jpg.2"), "second");
    EXPECT_TRUE(fs::exists(trash / "info/my photo.jpg.2.trashinfo"));

    // Failure comes back as an errno value here, not as the -1 of DeleteFileForce.
    EXPECT_EQ(DeleteFileToRecycleBin(home / "shots/missing.jpg"), ENOENT);
}

TEST(Trash, EmptyFolderMovesEverythingInside)
{
    TempHome home;
    home.Write("box/a.txt");
    home.Write("box/inner/b.txt");
    // The folder itself stays and its direct children move, so b.txt arrives in the trash still
    // inside inner.
    EXPECT_EQ(EmptyFolder(home / "box"), 1);
    EXPECT_TRUE(fs::is_directory(home / "box"));
    EXPECT_TRUE(fs::is_empty(home / "box"));
    EXPECT_TRUE(fs::exists(home.path() / ".local/share/Trash/files/inner/b.txt"));
}

TEST(Trash, InfoRecordEncodesThePath)
{
    // Slashes stay as they are, a blank becomes %20 and the percent sign itself %25, so that
    // decoding is unambiguous. Bytes above 127 are encoded one by one: the two UTF-8 bytes give
    // %C3%A9.
    EXPECT_EQ(TrashInfoText("/home/u/a b%c\xC3\xA9.jpg", "2026-01-02T03:04:05"),
              "[Trash Info]\nPath=/home/u/a%20b%25c%C3%A9.jpg\n"
              "DeletionDate=2026-01-02T03:04:05\n");
}
