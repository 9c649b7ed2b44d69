/*
 * Checks a file record built from a path, and a file handle class, against real files in a
 * temporary folder. The record cases compare name, folder, size and write time with what the
 * system reports, then repeat this for paths that give no size or time. The handle case writes a
 * file in an inner scope, so that the destructor closes it before the same path is opened again
 * for reading.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "base/files/FileEx.h"
#include "base/files/FilePath.h"
#include "temp_home.h"

namespace fs = std::filesystem;

TEST(CFilePath, RecordsNameFolderTimeAndSize)
{
    TempFolder tmp;
    std::string file = tmp.Write("sub/p.jpg", "123456");
    CFilePath record(file);
    EXPECT_EQ(record.m_fileName, file);
    EXPECT_EQ(record.m_folder, tmp / "sub/");
    EXPECT_EQ(record.m_size, 6u);
    struct stat st;
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The write time is in nanoseconds since the Unix epoch, so 2 s and 5 ns would be 2000000005.
    EXPECT_EQ(record.m_lastWriteTime, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec);
}

TEST(CFilePath, UnreadableFilesKeepNameAndFolder)
{
    TempFolder tmp;
    CFilePath missing(tmp / "gone.jpg");
    EXPECT_EQ(missing.m_folder, tmp.path().string() + "/");
    EXPECT_EQ(missing.m_size, 0u);
    EXPECT_EQ(missing.m_lastWriteTime, 0);

    // A file another program is still writing is recorded as it stands.
    std::ofstream writer(tmp / "busy.jpg", std::ios::binary);
    // The flush hands the three bytes to the system while the stream stays open; left in the
    // stream's buffer they would not count towards the size.
    writer << "abc" << std::flush;
    CFilePath busy(tmp / "busy.jpg");
    EXPECT_EQ(busy.m_fileName, tmp / "busy.jpg");
    EXPECT_EQ(busy.m_size, 3u);

    // Non-zero starting values show that a failed call leaves both outputs untouched.
    std::int64_t time = 7;
    std::uint64_t size = 9;
    EXPECT_FALSE(ReadFileWriteTimeAndSize(tmp.path().string(), time, size)); // a folder
    EXPECT_EQ(time, 7);
    EXPECT_EQ(size, 9u);
}

TEST(CFileEx, ReadsWritesAndNamesFromThePathGiven)
{
    TempFolder tmp;
    std::string path = tmp / "data.bin";
    {
        CFileEx out;
        ASSERT_TRUE(out.Open(path, CFileEx::modeCreate | CFileEx::modeWrite));
        EXPECT_TRUE(out.Write("abcdef", 6));
        EXPECT_EQ(out.GetLength(), 6u);
    } // closed by the destructor
    CFileEx in;
    ASSERT_TRUE(in.Open(path, CFileEx::modeRead));
    EXPECT_EQ(in.GetFileName(), "data.bin");
    EXPECT_EQ(in.GetFileTitle(), "data.bin");
    EXPECT_EQ(in.GetFilePath(), path);
    char buffer[8] = {};
    // Offset 2 of "abcdef" leaves four bytes, so asking for 8 returns 4. The zero-filled buffer
    // supplies the terminator that the string comparison needs.
    EXPECT_EQ(in.Seek(2, CFileEx::begin), 2);
    EXPECT_EQ(in.Read(buffer, 8), 4u);
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_FALSE(in.Write("x", 1));
    in.Close();
    EXPECT_FALSE(in.IsOpen());
    EXPECT_EQ(in.Read(buffer, 1), 0u);

    EXPECT_FALSE(in.Open(tmp / "missing.bin", CFileEx::modeRead));
    EXPECT_FALSE(in.Open(tmp.path().string(), CFileEx::modeRead));
    // Write mode without modeCreate fails when the file does not exist.
    EXPECT_FALSE(in.Open(tmp / "missing.bin", CFileEx::modeWrite));
}
