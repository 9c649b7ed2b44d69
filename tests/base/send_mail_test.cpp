/*
 * Sends files by mail with a recording runner and prompter in place of the real ones. A test sets
 * the status the runner returns, then compares the recorded command, the result and the messages
 * shown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "base/files/RunProgram.h"
#include "base/files/SendMail.h"
#include "platform/message_box.h"

namespace {

struct MailRun {
    std::vector<std::vector<std::string>> calls;
    int status = 0;
};

class SendMail : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda holds the fixture's address, so TearDown has to take it out before the
        // fixture is destroyed.
        SetProgramRunner([this](const std::vector<std::string>& argv) {
            run.calls.push_back(argv);
            return run.status;
        });
        SetMessagePrompter(prompter);
    }
    void TearDown() override
    {
        SetProgramRunner(nullptr);
        SetMessagePrompter(nullptr);
    }

    MailRun run;
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
};

} // namespace

TEST_F(SendMail, TwoPathsGoAsOneArgumentListOfAbsolutePaths)
{
    const std::string cwd = std::filesystem::current_path().string();
    EXPECT_EQ(SendFilesByMail({"/tmp/a photo.jpg", "b.png"}), 1);
    ASSERT_EQ(run.calls.size(), 1u);
    // Each file has its own --attach. The relative name is completed with the working directory,
    // and the space needs no quoting because the path is one argument.
    EXPECT_EQ(run.calls[0], (std::vector<std::string>{"xdg-email", "--attach",
                                                      "/tmp/a photo.jpg", "--attach",
                                                      cwd + "/b.png"}));
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(SendMail, StatusDecidesTheResultAndTheMessage)
{
    // The result is not simply success: status 4 shows a message and still returns 1, while -1 and
    // 3 return 0 without a message.
    struct Case {
        const char* name;
        int status;
        int result;
        bool message;
    } cases[] = {
        {"sent", 0, 1, false},
        {"cannot start", -1, 0, false},
        {"no mail program", 3, 0, false},
        {"action failed", 4, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompter serves all rows, so an earlier message would be counted again.
        prompter->prompts.clear();
        run.status = c.status;
        EXPECT_EQ(SendFilesByMail({"/tmp/x.jpg"}), c.result);
        ASSERT_EQ(prompter->prompts.size(), c.message ? 1u : 0u);
        if (c.message)
            EXPECT_EQ(prompter->prompts[0].text, "Send Mail failed to send message.");
    }
    run.calls.clear();
    // An empty list counts as done, and no mail program is started for it.
    EXPECT_EQ(SendFilesByMail({}), 1);
    EXPECT_TRUE(run.calls.empty());
}
