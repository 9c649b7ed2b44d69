/*
 * Tests the development steps beneath the raw decoder: opening a file into a record, loading its
 * samples, working out the final size and converting between colour temperature and RGB. Opening
 * comes before loading, and both pass their results on in the same record. The size test needs no
 * file, since it fills in the fields itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "base/settings/app_settings.h"
#include "format_test_folder.h"
#include "formats/raw/RawDevelop.h"
#include "raw_test_files.h"

namespace {

TEST(RawDevelop, OpensOnlyRawFiles)
{
    FormatTestFolder folder("develop-open");
    const std::string dng = folder.Path("open.dng");
    TestDng portrait;
    portrait.orientation = 6;
    ASSERT_TRUE(WriteTestDng(dng, portrait));
    auto development = raw_development_open(dng.c_str());
    ASSERT_TRUE(development);
    EXPECT_TRUE(development->hasFilterArray);
    // The record keeps the stored size, 64 x 48; the quarter turn is held apart in flip and has
    // not swapped the sides.
    EXPECT_EQ(development->record.width, 64);
    EXPECT_EQ(development->record.height, 48);
    EXPECT_EQ(development->record.flip, 6);
    EXPECT_STREQ(development->record.make, "Velmora");

    const std::string jpeg = folder.Path("photo.jpg");
    FormatTestFolder::Write(jpeg, {0xFF, 0xD8, 0xFF, 0xD9});
    EXPECT_FALSE(raw_development_open(jpeg.c_str()));
    RawDevelopRecord record;
    EXPECT_EQ(raw_develop_open(&record, folder.Path("missing.dng").c_str()), kRawDevelopCannotOpen);
    EXPECT_FALSE(record.decoder);
}

TEST(RawDevelop, LoadsTheRawDataWithTheBlackTakenOff)
{
    FormatTestFolder folder("develop-load");
    const std::string dng = folder.Path("load.dng");
    ASSERT_TRUE(WriteTestDng(dng, TestDng{}));
    RawDevelopRecord record;
    ASSERT_EQ(raw_develop_open(&record, dng.c_str()), kRawDevelopOk);
    ASSERT_EQ(raw_develop_load(&record), 0);
    ASSERT_TRUE(record.rawPixels);
    // The test file names no black level, so nothing is subtracted and both the white level and
    // the samples keep their written values.
    EXPECT_EQ(record.maximum, 4095);
    EXPECT_EQ(record.rawPixels[0][0], 2000); // red site of the first row
    // The multipliers are scaled so that the smallest is 1.
    EXPECT_FLOAT_EQ(*std::min_element(record.preMultipliers, record.preMultipliers + 3), 1.0f);
    // The inverse matrix undoes the camera-to-RGB one.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double product = 0;
            // Summing over four camera colours makes a 3x3 product, which must be the identity.
            for (int k = 0; k < 4; ++k)
                product += record.cameraToRgb[i][k] * record.rgbToCamera[k][j];
            EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-4) << i << j;
        }
}

TEST(RawDevelop, DevelopedSizeFollowsShrinkAspectAndFlip)
{
    RawDevelopRecord record;
    record.width = 4000;
    record.height = 3000;
    record.fujiStep = std::sqrt(0.5);
    struct Case {
        double aspect;
        int fujiWidth, flip, shrink;
        int height, width;
    } cases[] = {
        {1.0, 0, 0, 0, 3000, 4000}, {1.0, 0, 0, 2, 1500, 2000}, {1.0, 0, 6, 0, 4000, 3000},
        {0.5, 0, 0, 0, 6000, 4000}, {2.0, 0, 0, 0, 3000, 8000}, {1.0, 1001, 0, 0, 2828, 1414},
    };
    for (const Case& c : cases) {
        record.pixelAspect = c.aspect;
        record.fujiWidth = c.fujiWidth;
        int height = 0, width = 0;
        raw_develop_image_size(&record, c.flip, c.shrink, &height, &width);
        EXPECT_EQ(height, c.height) << c.aspect << " " << c.fujiWidth << " " << c.flip;
        EXPECT_EQ(width, c.width) << c.aspect << " " << c.fujiWidth << " " << c.flip;
    }
}

TEST(RawDevelop, TemperatureAndRgbConvertBothWays)
{
    double rgb[3];
    temperature_to_rgb(6500, rgb);
    EXPECT_NEAR(rgb[0], 0.9994, 5e-4);
    EXPECT_NEAR(rgb[1], 1.0, 5e-4);
    EXPECT_NEAR(rgb[2], 0.9984, 5e-4);
    double kelvin = 0, green = 0;
    rgb_to_temperature(rgb, &kelvin, &green);
    // The way back is approximate: 6500 kelvin returns as about 6497.
    EXPECT_NEAR(kelvin, 6497, 10);
    EXPECT_NEAR(green, 0.9997, 5e-4);
    const double white[3] = {1, 1, 1};
    rgb_to_temperature(white, &kelvin, &green);
    // Equal components mean a neutral white, which lies just above 6500 kelvin.
    EXPECT_GE(kelvin, 6500);
    EXPECT_LE(kelvin, 6510);
}

} // namespace
