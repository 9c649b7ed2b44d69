/*
 * Checks how a window placement is stored as profile text of ten comma-separated numbers and read
 * back. The reading test writes raw text through the profile functions and parses it, and the
 * writing test goes the other way and compares the stored string. Both work on the user's
 * registry, so the fixture clears its key around each test.
 */
#include "base/settings/window_placement.h"

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "platform/registry.h"

namespace {

class WindowPlacementTest : public ::testing::Test {
protected:
    // Deleting before as well as after keeps values left by an interrupted run out of the test.
    void SetUp() override { RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr); }
    void TearDown() override { RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr); }
};

TEST_F(WindowPlacementTest, TextOfTenNumbersReadsBackAndAnythingElseIsRefused)
{
    struct Case {
        const char* text;
        bool read;
    };
    // The order is flags, show command, minimised x and y, maximised x and y, then left, top,
    // right, bottom. The last row has only nine numbers.
    const Case cases[] = {
        {"2,3,-1,-1,-8,-8,10,10,800,600", true},
        {"1,2,3", false},
        {"", false},
        {"a,b,c,d,e,f,g,h,i,j", false},
        {"0,1,-1,-1,-1,-1,10,20,30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteProfileString("Frame", "Window Placement", c.text);
        WINDOWPLACEMENT placement;
        // A marker value that shows whether a refused read touched the structure.
        placement.showCmd = 99;
        EXPECT_EQ(ReadWindowPlacement(&placement, "Frame", "Window Placement"), c.read ? TRUE : FALSE);
        if (!c.read) {
            EXPECT_EQ(placement.showCmd, 99u) << "a refused text leaves the output alone";
            continue;
        }
        // The length is not in the text; the reader fills it in.
        EXPECT_EQ(placement.length, sizeof(WINDOWPLACEMENT));
        EXPECT_EQ(placement.flags, 2u);
        EXPECT_EQ(placement.showCmd, SW_SHOWMAXIMIZED);
        EXPECT_EQ(placement.ptMinPosition.x, -1);
        EXPECT_EQ(placement.ptMaxPosition.y, -8);
        EXPECT_EQ(placement.rcNormalPosition.left, 10);
        EXPECT_EQ(placement.rcNormalPosition.bottom, 600);
    }
    WINDOWPLACEMENT missing;
    EXPECT_FALSE(ReadWindowPlacement(&missing, "Frame", "Nothing Here"));
}

TEST_F(WindowPlacementTest, WrittenPlacementHasTheStoredFormat)
{
    WINDOWPLACEMENT placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-8, -8};
    placement.rcNormalPosition = {22, 33, 1044, 788};
    WriteWindowPlacement(placement, "Frame", "Window Placement");
    EXPECT_EQ(GetProfileString("Frame", "Window Placement"), "0,1,-1,-1,-8,-8,22,33,1044,788");
}

} // namespace
