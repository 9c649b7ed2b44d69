#pragma once
// The fixture of the work-file tests: prompts are recorded, and the save settings a read
// leaves as the program's defaults are cleared after each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/settings/profile.h"
#include "platform/message_box.h"

class WorkFileFixture : public ::testing::Test {
protected:
    void SetUp() override { SetMessagePrompter(prompter); }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        // Reading stored the save settings of each file as the program's defaults.
        WriteProfileString("image optimize", nullptr, nullptr);
    }

    std::vector<std::string> PromptTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : prompter->prompts)
            texts.push_back(entry.text);
        return texts;
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
};
