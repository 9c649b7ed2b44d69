/*
 * Creates the program state, checks its starting values through the global pointer, then creates
 * it again and destroys it twice. The first creation must succeed before the fields can be read.
 */
#include <gtest/gtest.h>

#include "base/state/program_state.h"
#include "settings_test_support.h"

using ProgramStateTest = FreshProfileTest;

TEST_F(ProgramStateTest, CreatedEmptyWithTheStartupSettingsLoaded)
{
    ASSERT_TRUE(CreateProgramState());
    ASSERT_NE(g_pProgramState, nullptr);
    // Bound to the first block, so it must not be used after the second creation.
    const ProgramState& s = *g_pProgramState;
    EXPECT_TRUE(s.currentFileName.empty());
    EXPECT_TRUE(s.secondFileName.empty());
    EXPECT_EQ(s.openFilterIndex, 0);
    EXPECT_EQ(s.currentFileType, 0);
    EXPECT_EQ(s.newImageWidth, 0);
    EXPECT_EQ(s.imageParams.newImageSource, nullptr);
    EXPECT_EQ(s.printOrientation, 0); // set on the first idle pass
    EXPECT_EQ(s.paletteSize, 256);
    EXPECT_NE(s.customPalette, nullptr);
    EXPECT_STREQ(s.textLogFont.lfFaceName, "Courier New");

    // A second creation replaces the block instead of leaking it.
    ASSERT_TRUE(CreateProgramState());
    DestroyProgramState();
    EXPECT_EQ(g_pProgramState, nullptr);
    // The pointer is already null here, and destroying again must do no harm.
    DestroyProgramState();
}
