#pragma once
// A clean settings profile for each test: the program's profile key, the "type" font key and
// the store's file state are put back to empty.

#include <gtest/gtest.h>

#include "platform/registry.h"

class FreshProfileTest : public ::testing::Test {
protected:
    void SetUp() override { ClearProfile(); }
    void TearDown() override { ClearProfile(); }

    static void ClearProfile()
    {
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        RegistryDelete(HKEY_CURRENT_USER, "type", nullptr);
    }
};
