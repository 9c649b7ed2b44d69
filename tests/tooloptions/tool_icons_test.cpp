/*
 * Checks which icon a tool page id yields, with or without a kind stored in the profile, and that
 * the small selection-mode buttons each have a picture of their own. Icons are compared as
 * rendered pixels with what CommandImage gives for the expected image number. The fixture adds a
 * Qt application to the fresh profile, because a QPixmap cannot be made without one.
 */
#include "tooloptions/tool_icons.h"

#include <gtest/gtest.h>

#include <QImage>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "controls/command_images.h"
#include "settings_test_support.h"

namespace {

class ToolIconsTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
    }
    // QIcon has no equality operator, so both sides are drawn at the same size and compared as
    // QImage, pixel by pixel.
    static QImage Picture(const QIcon& icon, int size = 16) { return icon.pixmap(size, size).toImage(); }
};

}  // namespace

TEST_F(ToolIconsTest, ToolIconsFollowThePageAndTheStoredKind)
{
    struct Row {
        UINT pageId;
        const char* section;  // a kind to store first; null for none
        const char* key;
        int kind;
        int image;  // -1: no icon
    };
    // Held in a variable for the whole test, because the rows keep its c_str().
    const std::string defaults = DefaultSection();
    // The rows share one profile and run in order: the three for 30275 overwrite the same key, 5
    // giving image 60, 0 giving 18 and -1 no icon.
    const Row rows[] = {
        {30262, "bss", "type", 3, -1},
        {30275, defaults.c_str(), "draw tool", 5, 60},
        {30275, defaults.c_str(), "draw tool", 0, 18},
        {30275, defaults.c_str(), "draw tool", -1, -1},
        {30271, defaults.c_str(), "freehand", 1, 5},
        {30264, "db", "type", 1, 31},
        {30260, nullptr, nullptr, 0, 25},
        {30267, nullptr, nullptr, 0, 25},
        {30327, nullptr, nullptr, 0, 55},
        {1, nullptr, nullptr, 0, 56},
        {2, nullptr, nullptr, 0, 57},
        {30263, nullptr, nullptr, 0, -1},
    };
    for (const Row& row : rows) {
        if (row.section)
            WriteProfileInt(row.section, row.key, row.kind);
        const QIcon icon = LoadToolIcon(row.pageId);
        if (row.image < 0)
            EXPECT_TRUE(icon.isNull()) << row.pageId;
        else
            EXPECT_EQ(Picture(icon), Picture(CommandImage(row.image))) << row.pageId;
    }
}

TEST_F(ToolIconsTest, TheSmallButtonPicturesAreTwentyFourDistinctImages)
{
    const std::vector<QIcon> icons = LoadSelectionModeIcons();
    ASSERT_EQ(icons.size(), 24u);
    std::vector<QImage> pictures;
    for (const QIcon& icon : icons) {
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes().value(0), QSize(12, 12));
        pictures.push_back(Picture(icon, 12));
    }
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b]) << a << " and " << b;
}
