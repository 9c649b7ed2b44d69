/*
 * Tests the watcher against real files: it changes them on disk and waits for the notification.
 * RecordingWatch stores what it is told, and WaitForChange runs the posted messages through which
 * the changes reach the test's own thread. A test adds files, starts the watch, changes a file and
 * then looks at the first recorded change, so the order of these steps matters.
 */
#include "platform/file_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "temp_home.h"

namespace {

namespace fs = std::filesystem;

class RecordingWatch : public CFileEvent {
public:
    void OnFileChanged(UINT flags, const std::string& path) override
    {
        // Changes must arrive on the thread that created the watch, not on the worker.
        EXPECT_EQ(std::this_thread::get_id(), m_windowThread);
        changes.emplace_back(flags, path);
    }
    // Runs the posted-message queue until a change arrives or two seconds pass.
    bool WaitForChange()
    {
        // Recorded changes are not cleared here: a test must empty the list before it waits for
        // the next change, or the call returns true at once.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (changes.empty() && std::chrono::steady_clock::now() < until) {
            DispatchPostedMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !changes.empty();
    }
    std::vector<std::pair<UINT, std::string>> changes;

private:
    std::thread::id m_windowThread = std::this_thread::get_id();
};

void write_file(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Replaces the bytes in one write, without first cutting the file to nothing, so that the
// watch cannot catch it empty in between.
void overwrite_file(const fs::path& path, const std::string& text)
{
    // Opening for reading and writing keeps the contents, so a shorter text would leave the old
    // end in place, and a missing file is not created.
    std::fstream(path, std::ios::binary | std::ios::in | std::ios::out) << text;
}

TEST(FileWatch, SameSizeRewriteReportsTheTimeOnlyAndADeleteUnwatches)
{
    TempFolder folder;
    const fs::path file = fs::path(folder.path()) / "photo.zjw";
    write_file(file, "abcd");
    // The time is set back a minute so that the rewrite gives a different time even where file
    // times are coarse.
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(60));

    RecordingWatch watch;
    watch.AddFile(file.string());
    ASSERT_TRUE(watch.Start());
    // Both texts are four bytes long, so the size stays the same and the flags must be exactly
    // FILE_CHANGE_TIME.
    overwrite_file(file, "wxyz");
    ASSERT_TRUE(watch.WaitForChange());
    EXPECT_EQ(watch.changes.front(), std::make_pair(FILE_CHANGE_TIME, file.string()));

    watch.changes.clear();
    fs::remove(file);
    ASSERT_TRUE(watch.WaitForChange());
    EXPECT_EQ(watch.changes.front(), std::make_pair(FILE_CHANGE_GONE, file.string()));
    EXPECT_FALSE(watch.IsWatched(file.string()));
    watch.Stop();
    EXPECT_FALSE(watch.IsRunning());
}

TEST(FileWatch, FilesOfOneFolderShareItsRecordAndANewFolderRestartsTheWorker)
{
    TempFolder folder;
    const fs::path first = fs::path(folder.path()) / "a.png";
    const fs::path second = fs::path(folder.path()) / "b.png";
    const fs::path other = fs::path(folder.path()) / "sub";
    fs::create_directory(other);
    write_file(first, "1");
    write_file(second, "2");
    write_file(other / "c.png", "3");

    RecordingWatch watch;
    watch.AddFile(first.string());
    watch.AddFile(second.string());
    watch.AddFile(second.string()); // already watched: no second count
    ASSERT_EQ(watch.WatchedFolders().size(), 1u);
    EXPECT_EQ(watch.WatchedFolders().front().fileCount, 2);
    // Removing one of the two files lowers the count but must keep the folder, which b.png still
    // needs.
    watch.RemoveFile(first.string());
    ASSERT_EQ(watch.WatchedFolders().size(), 1u);
    EXPECT_EQ(watch.WatchedFolders().front().fileCount, 1);

    ASSERT_TRUE(watch.Start());
    // The folder "sub" is not watched yet, and the watch is already running when this file is
    // added.
    watch.AddFile((other / "c.png").string());
    EXPECT_TRUE(watch.IsRunning());
    write_file(other / "c.png", "grown");
    ASSERT_TRUE(watch.WaitForChange());
    EXPECT_EQ(watch.changes.front().second, (other / "c.png").string());
    // The file grows from one byte to five. The flag is tested with a mask because the time may
    // have changed as well.
    EXPECT_TRUE(watch.changes.front().first & FILE_CHANGE_SIZE);
}

} // namespace
