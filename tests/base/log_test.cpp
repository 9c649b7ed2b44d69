/*
 * Drives CLog against real files in a temporary folder and compares the bytes it leaves there.
 * Time zone and clock are pinned so that the stamps are known, and message boxes go to a recording
 * prompter that gives scripted answers. The size warning takes two steps: a write posts it, and
 * DispatchPostedMessages shows it. An atomic flag shared with the log says whether the next
 * warning may be posted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "base/files/Log.h"
#include "platform/message_box.h"
#include "platform/window_messages.h"
#include "res/file_strings.h"
#include "temp_home.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The value is copied because setenv may invalidate the pointer from getenv. An empty
        // optional means TZ was not set, and TearDown then removes it instead of setting it to "".
        if (const char* zone = std::getenv("TZ"))
            savedZone = zone;
        setenv("TZ", "UTC", 1);
        tzset();
        SetMessagePrompter(prompter);
    }
    void TearDown() override
    {
        // Runs what is still posted while this test's prompter is in place, so that a late warning
        // does not reach a later test.
        DispatchPostedMessages();
        SetMessagePrompter(nullptr);
        if (savedZone)
            setenv("TZ", savedZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    std::unique_ptr<CLog> Open(const std::string& path, int limitKilobytes = 0)
    {
        auto log = std::make_unique<CLog>(path, limitKilobytes, &flag);
        log->SetClock([] { return std::time_t(1772600767); }); // 03/04/26 05:06:07 UTC
        return log;
    }
    // A file that cannot be opened reads as "", just like an empty one.
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::optional<std::string> savedZone;
    TempFolder folder;
    // 1 means armed: going over the limit may post a warning. 0 holds further warnings back.
    std::atomic<int> flag{1};
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
};

TEST_F(LogTest, LinesAreStampedAndAppendedAfterWhatTheFileHeld)
{
    const std::string path = folder.Write("app.log", "old\r\n");
    auto log = Open(path);
    log->WriteLine("first");
    // Empty text adds nothing to the file, not even a stamp.
    log->WriteLine("");
    log->WriteLine("second");
    EXPECT_EQ(Contents(path), "old\r\n03/04/26 05:06:07  first\r\n03/04/26 05:06:07  second\r\n");

    log->Clear();
    log->WriteResourceLine(IDS_PRODUCT_NAME);
    log->WriteResourceLine(0xFFFF); // no such string
    const std::string resourceLine = Contents(path);
    EXPECT_NE(resourceLine.find(' '), std::string::npos);
    EXPECT_EQ(resourceLine.substr(resourceLine.size() - 2), "\r\n");
    // One '\n' shows two things: Clear removed the earlier lines, and the unknown id wrote no
    // line.
    EXPECT_EQ(std::count(resourceLine.begin(), resourceLine.end(), '\n'), 1);

    log->SetEnabled(FALSE);
    log->WriteLine("ignored");
    EXPECT_EQ(Contents(path), resourceLine);
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(LogTest, LimitIsKeptInBytesWithZeroMeaningAThousandKilobytes)
{
    // Kilobytes count 1024 bytes, so 5 gives 5120. Zero and negative limits both become 1000 *
    // 1024 = 1024000.
    for (const auto& [kilobytes, bytes] :
         {std::pair{0, 1024000u}, std::pair{-3, 1024000u}, std::pair{5, 5120u}}) {
        SCOPED_TRACE(kilobytes);
        EXPECT_EQ(Open(folder / "limit.log", kilobytes)->GetLimit(), bytes);
    }
}

TEST_F(LogTest, EmptyPathWritesNothingAndAnUnopenableFileIsReported)
{
    auto silent = Open("");
    silent->WriteLine("nowhere");
    EXPECT_TRUE(prompter->prompts.empty());

    // The parent folder is missing and is not created. This message appears during the write
    // itself, without DispatchPostedMessages, unlike the size warning.
    auto broken = Open(folder / "missing/folder/app.log");
    broken->WriteLine("lost");
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Unable to open Log file for writing");
    EXPECT_EQ(prompter->prompts[0].caption, "Log");
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(LogTest, OverTheLimitWarnsOncePerArmingOkRearmsAndCancelStops)
{
    const std::string path = folder / "big.log";
    auto log = Open(path, 1);
    const std::string line(600, 'x');
    log->WriteLine(line);
    DispatchPostedMessages();
    EXPECT_TRUE(prompter->prompts.empty()); // 621 bytes, under 1024

    prompter->answers = {IDOK, IDCANCEL};
    // 621 + 621 = 1242 bytes exceed 1024, so this line posts the warning and clears the flag. The
    // next line finds 0 and posts nothing.
    log->WriteLine(line);
    log->WriteLine(line); // the warning is posted and not yet answered: disarmed
    EXPECT_EQ(flag, 0);
    DispatchPostedMessages();
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Log file length has exceeded the maximum limit");
    EXPECT_EQ(prompter->prompts[0].caption, "Log- Warning");
    // The low four bits of a message box type hold its button set; icon and other flags lie above
    // them.
    EXPECT_EQ(prompter->prompts[0].type & 0xF, MB_OKCANCEL);
    EXPECT_EQ(flag, 1);

    // OK had set the flag back to 1, so this line warns again. Cancel leaves it at 0, and the
    // fifth line is written without a prompt.
    log->WriteLine(line);
    DispatchPostedMessages();
    EXPECT_EQ(prompter->prompts.size(), 2u);
    EXPECT_EQ(flag, 0);
    log->WriteLine(line);
    DispatchPostedMessages();
    EXPECT_EQ(prompter->prompts.size(), 2u);
    // The limit never cuts the file.
    EXPECT_EQ(std::filesystem::file_size(path), 5u * (line.size() + 21));
}

} // namespace
