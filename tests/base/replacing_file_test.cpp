#include "base/files/ReplacingFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Noise(std::size_t size)
{
    std::string bytes(size, '\0');
    std::uint32_t state = 2463534242u;
    for (char& c : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = char(state >> 24);
    }
    return bytes;
}

std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A folder on the memory file system as well as the usual temporary one: it may refuse
// writes around the file cache, and the file must come out the same.
std::vector<fs::path> Folders(const TempFolder& temp)
{
    std::vector<fs::path> folders{temp.path()};
    std::string shm = "/dev/shm/velmora-r-XXXXXX";
    if (fs::is_directory("/dev/shm") && ::mkdtemp(shm.data()))
        folders.emplace_back(shm);
    return folders;
}

} // namespace

TEST(ReplacingFile, KeepsEveryByteWhateverThePiecesAndSize)
{
    struct Case {
        std::size_t size;
        std::size_t piece; // 0: all in one write
    };
    // Around the block size, the staging size of 4 MiB, and a large file whose last piece
    // ends inside a block.
    const Case cases[] = {{0, 0},           {1, 0},           {4095, 7},         {4096, 0},
                          {4 * kMiB - 1, 0}, {4 * kMiB, 4096}, {4 * kMiB + 1, 0}, {9 * kMiB + 4097, 0},
                          {9 * kMiB + 4097, kMiB + 3},          {13 * kMiB + 5, 65537}};
    TempFolder temp;
    for (const fs::path& folder : Folders(temp)) {
        const fs::path path = folder / "picture.bin";
        std::ofstream(path, std::ios::binary) << Noise(11 * kMiB); // replaced, longer or not
        for (const Case& c : cases) {
            SCOPED_TRACE(folder.string() + ": " + std::to_string(c.size) + " in pieces of " +
                         std::to_string(c.piece));
            const std::string bytes = Noise(c.size);
            ReplacingFile file(path.string(), 0640);
            ASSERT_TRUE(file.IsOpen());
            const std::size_t piece = c.piece ? c.piece : std::max<std::size_t>(c.size, 1);
            for (std::size_t at = 0; at < c.size; at += piece)
                ASSERT_TRUE(file.Write(bytes.data() + at, std::min(piece, c.size - at)));
            ASSERT_TRUE(file.Commit());
            EXPECT_TRUE(ReadBytes(path) == bytes);
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::group_write, fs::perms::none);
            EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"picture.bin"});
        }
        if (folder != temp.path())
            fs::remove_all(folder);
    }
}

TEST(ReplacingFile, AFailedOrDroppedFileLeavesTheOldOneWhole)
{
    TempFolder temp;
    const std::string old = Noise(5 * kMiB + 3);
    const std::string path = temp.Write("work.bin", old);
    const std::string large = Noise(12 * kMiB);
    {
        ReplacingFile dropped(path);
        ASSERT_TRUE(dropped.Write(large.data(), large.size()));
    }
    EXPECT_TRUE(ReadBytes(path) == old);
    EXPECT_EQ(FolderEntries(temp.path()), std::vector<std::string>{"work.bin"});

    // A disk that fills up part way: the write that fails makes the file fail, whichever way
    // its pieces went.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 6 * kMiB;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    bool committed = true;
    {
        ReplacingFile full(path);
        full.Write(large.data(), large.size());
        committed = full.Commit();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(committed);
    EXPECT_TRUE(ReadBytes(path) == old);
    EXPECT_EQ(FolderEntries(temp.path()), std::vector<std::string>{"work.bin"});
}
