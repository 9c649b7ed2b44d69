/*
 * Checks the questions asked about a path: whether it names a file, a folder or nothing, how large
 * it is, whether its content is empty or binary, whether its name looks executable and whether its
 * drive is removable and ready. The disk cases set up real entries in a temporary folder and
 * compare the answers in tables of rows. Yes and no come back as 1 and 0, while the path kind has
 * its own PATH_KIND constants.
 */
#include "base/files/FileQueries.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "base/files/Drives.h"
#include "temp_home.h"

namespace fs = std::filesystem;

TEST(FileQueries, PathKindWithAndWithoutWildcards)
{
    TempFolder tmp;
    tmp.Write("a.jpg", "12345");
    tmp.MakeFolder("sub");
    // A wildcard takes the kind of the entry it matches. Each pattern here fits at most one entry,
    // so the order in which the folder lists them cannot change the result.
    struct Row {
        std::string path;
        int kind;
    } rows[] = {
        {tmp / "a.jpg", PATH_KIND_FILE},
        {tmp / "*.jpg", PATH_KIND_FILE},
        {tmp / "a.?pg", PATH_KIND_FILE},
        {tmp / "sub", PATH_KIND_FOLDER},
        {tmp / "s*", PATH_KIND_FOLDER},
        {tmp / "*.png", PATH_KIND_NONE},
        {tmp / "missing", PATH_KIND_NONE},
        {tmp / "nofolder/*.*", PATH_KIND_NONE},
        {tmp.path().string() + "\\a.jpg", PATH_KIND_FILE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(GetPathKind(row.path), row.kind);
    }
    std::uint64_t size = 0;
    EXPECT_EQ(GetPathKindAndSize(tmp / "a.jpg", &size), PATH_KIND_FILE);
    EXPECT_EQ(size, 5u);
}

TEST(FileQueries, SizesAreSixtyFourBit)
{
    TempFolder tmp;
    EXPECT_EQ(GetFileSizeByName(tmp / "missing"), 0u);
    std::string big = tmp.Write("big.bin", "");
    // This is 5368709120, above the 4294967295 that 32 bits can hold; a size cut to 32 bits would
    // read 1073741824.
    const std::uint64_t fiveGigabytes = 5ull << 30;
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(fiveGigabytes)), 0); // sparse
    EXPECT_EQ(GetFileSizeByName(big), fiveGigabytes);
    std::uint64_t size = 0;
    EXPECT_EQ(GetPathKindAndSize(big, &size), PATH_KIND_FILE);
    EXPECT_EQ(size, fiveGigabytes);
}

TEST(FileQueries, ExistenceAndFolders)
{
    TempFolder tmp;
    std::string file = tmp.Write("f.txt");
    std::string folder = tmp.MakeFolder("d");
    EXPECT_EQ(FileExists(""), 0);
    EXPECT_EQ(FileExists(file), 1);
    EXPECT_EQ(FileExists(folder), 0);
    EXPECT_EQ(FileExists(tmp / "missing"), 0);
    EXPECT_EQ(PathExists(file), 1);
    EXPECT_EQ(PathExists(folder), 1);
    EXPECT_EQ(PathExists(tmp / "missing"), 0);
    EXPECT_EQ(IsFolder(folder), 1);
    EXPECT_EQ(IsFolder(file), 0);
    EXPECT_EQ(IsFolder(""), 0);
    // A '\' separates folders, but for a name that holds one.
    tmp.Write("d/g.txt");
    EXPECT_EQ(FileExists(tmp.path().string() + "\\d\\g.txt"), 1);
    const std::string named = tmp.Write("back\\slash.txt");
    EXPECT_EQ(FileExists(named), 1);
    // Taken literally this is one long name that does not exist, and with each '\' as a separator
    // it is back/slash.txt, which does not exist either. The file back\slash.txt is not found
    // through a mixture of the two readings.
    EXPECT_EQ(FileExists(tmp.path().string() + "\\back\\slash.txt"), 0);
}

TEST(FileQueries, FolderProbeLeavesNothingBehind)
{
    TempFolder tmp;
    std::string folder = tmp.MakeFolder("d");
    EXPECT_EQ(FolderExistsByProbe(folder), 1);
    EXPECT_EQ(FolderExistsByProbe(folder + "/"), 1);
    // The probe uses this name inside the folder, so it must be gone again afterwards.
    EXPECT_FALSE(fs::exists(fs::path(folder) / "zzzzxxxx"));
    EXPECT_EQ(FolderExistsByProbe(tmp / "missing"), 0);
    // A probe name that is already taken proves the folder and is left alone.
    tmp.Write("d/zzzzxxxx/keep");
    EXPECT_EQ(FolderExistsByProbe(folder), 1);
    EXPECT_TRUE(fs::exists(fs::path(folder) / "zzzzxxxx/keep"));
}

TEST(FileQueries, EmptyAndBinaryFiles)
{
    TempFolder tmp;
    // An empty file counts as binary, and so does a missing one, but only the first counts as
    // empty. One high byte in nine still passes as text, while four in five do not. The explicit
    // length 7 keeps the bytes behind the leading zero, which would otherwise end the string.
    struct Row {
        const char* name;
        std::string bytes;
        int empty;
        int binary;
    } rows[] = {
        {"empty", "", 1, 1},
        {"plain_text", "Hello, world.\r\nSecond line.\r\n", 0, 0},
        {"first_byte_zero", std::string("\0abcdef", 7), 0, 1},
        {"one_high_byte_late", "abcdefgh\xE9", 0, 0},
        {"mostly_high_bytes", "a\xE9\xE9\xE9\xE9", 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = tmp.Write(row.name, row.bytes);
        EXPECT_EQ(IsFileEmpty(path), row.empty);
        EXPECT_EQ(IsBinaryFile(path), row.binary);
    }
    EXPECT_EQ(IsFileEmpty(tmp / "missing"), 0);
    EXPECT_EQ(IsBinaryFile(tmp / "missing"), 1);
}

TEST(FileQueries, ExecutableNames)
{
    struct Row {
        const char* name;
        const char* upper;
        int executable;
    } rows[] = {
        {"setup.exe", "SETUP.EXE", 1},
        {"run.Bat", "RUN.BAT", 1},
        {"a.com.txt", "A.COM.TXT", 1},
        {"photo.jpg", "PHOTO.JPG", 0},
        {"", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The name is upper-cased in place, so a caller that still needs the original spelling
        // must keep a copy. The extension counts anywhere in the name: a.com.txt is executable
        // because of its .com.
        std::string name = row.name;
        EXPECT_EQ(IsExecutableName(name), row.executable);
        EXPECT_EQ(name, row.upper);
    }
}

TEST(Drives, FixedMediaAreAlwaysReady)
{
    TempFolder tmp;
    // Two of these paths do not exist, yet they must get the same answers as the folder itself.
    // The case relies on the temporary folder lying on a fixed drive.
    for (const std::string& path : {tmp.path().string(), tmp / "not/yet/made.jpg", tmp / "x"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(IsRemovableDrive(path), 0);
        EXPECT_EQ(IsRemovableDrivePath(path), 0);
        EXPECT_EQ(IsDriveReady(path), 1);
        EXPECT_EQ(CheckDriveReady(path), 1);
    }
    EXPECT_EQ(IsRemovableDrivePath("relative/path"), 0);
}
