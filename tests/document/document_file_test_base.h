#pragma once
// The setting of tests that open and save documents: the program's state block, a recorder
// answering message boxes, and a scratch folder of this process's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "base/state/program_state.h"
#include "platform/message_box.h"
#include "platform/registry.h"

class DocumentFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateProgramState());
        prompts = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(prompts);
        folder = std::filesystem::temp_directory_path() /
                 ("velmora-docfile-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // Reading or writing a work file makes its save settings the program's defaults.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        SetMessagePrompter(nullptr);
        DestroyProgramState();
        std::filesystem::remove_all(folder);
    }

    std::shared_ptr<RecordingPrompter> prompts;
    std::filesystem::path folder;
};
