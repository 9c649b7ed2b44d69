/*
 * Checks, on literal paths and sizes alone, how a layer is named after its file and how far an
 * overlay is enlarged.
 */
#include "app/commands/layer_files.h"

#include <gtest/gtest.h>

TEST(LayerFiles, LayerNameIsTheFileNameWithoutFolderAndLastExtension)
{
    struct Row {
        const char* path;
        const char* name;
    };
    const Row rows[] = {
        {"/home/u/Pictures/sky.jpg", "sky"},
        {"C:\\photos\\trip.2024.png", "trip.2024"},
        {"/home/u/.hidden", ".hidden"},
        {"noext", "noext"},
        {"/a.b/file", "file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(LayerNameForFile(row.path), row.name);
    }
}

TEST(LayerFiles, OverlayIsScaledUpOnlyUntilItCoversTheCanvas)
{
    // The larger ratio wins: 400 / 100 is 4 and 400 / 50 is 8, so the factor is 8. An overlay that
    // already covers the canvas, or has a zero side, stays at 1.
    EXPECT_DOUBLE_EQ(OverlayScaleFactor(100, 50, 400, 400), 8.0);
    EXPECT_DOUBLE_EQ(OverlayScaleFactor(800, 600, 400, 400), 1.0);
    EXPECT_DOUBLE_EQ(OverlayScaleFactor(400, 400, 400, 400), 1.0);
    EXPECT_DOUBLE_EQ(OverlayScaleFactor(500, 200, 400, 400), 2.0); // lower only
    EXPECT_DOUBLE_EQ(OverlayScaleFactor(0, 10, 400, 400), 1.0);
}
