#include <gtest/gtest.h>

#include <memory>

#include "base/settings/app_settings.h"
#include "format_test_folder.h"
#include "formats/ImageFormatRegistry.h"
#include "formats/raw/RawDecoder.h"
#include "image/DibImage.h"
#include "raw_test_files.h"

namespace {

// The program's "Raw" settings for one test, put back after it.
class RawSettings {
public:
    RawSettings() : m_saved(g_appSettings)
    {
        g_appSettings.rawWhiteBalance = 0;
        g_appSettings.rawCameraMatrix = 1;
        g_appSettings.rawHighlight = 0;
        g_appSettings.rawQuality = 3;
        g_appSettings.rawAutoExposure = 1;
    }
    ~RawSettings() { g_appSettings = m_saved; }

private:
    AppSettings m_saved;
};

std::unique_ptr<CDibImage> Develop(const std::string& path)
{
    RawDecoder decoder;
    return std::unique_ptr<CDibImage>(decoder.Load(path.c_str()));
}

std::vector<BYTE> Pixels(const CDibImage& image)
{
    std::vector<BYTE> bytes;
    BYTE* bits = image.GetBits();
    for (int y = 0; y < image.GetHeight(); ++y) {
        const BYTE* row = image.GetPixelPtr(0, y, bits);
        bytes.insert(bytes.end(), row, row + image.GetWidth() * 3);
    }
    return bytes;
}

int CentreGreen(const CDibImage& image)
{
    return image.GetPixelPtr(image.GetWidth() / 2, image.GetHeight() / 2, image.GetBits())[1];
}

TEST(RawDecoder, DevelopsADngAtTheSensorSizeTurnedByItsOrientation)
{
    RawSettings settings;
    FormatTestFolder folder("raw-size");
    struct Case {
        int orientation;
        int width, height;
    } cases[] = {{1, 64, 48}, {6, 48, 64}, {3, 64, 48}};
    for (const Case& c : cases) {
        TestDng dng;
        dng.orientation = c.orientation;
        const std::string path = folder.Path("o" + std::to_string(c.orientation) + ".dng");
        ASSERT_TRUE(WriteTestDng(path, dng));
        auto image = Develop(path);
        ASSERT_TRUE(image) << c.orientation;
        EXPECT_EQ(image->GetBitCount(), 24);
        EXPECT_EQ(image->GetWidth(), c.width) << c.orientation;
        EXPECT_EQ(image->GetHeight(), c.height) << c.orientation;
    }
}

TEST(RawDecoder, FilesWithoutRawDataGiveNoImage)
{
    RawSettings settings;
    FormatTestFolder folder("raw-none");
    // A plain RGB TIFF and a JPEG's opening bytes, and a file that is not there.
    const std::string tiff = folder.Path("plain.tif");
    TIFF* tif = TIFFOpen(tiff.c_str(), "w");
    ASSERT_TRUE(tif);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 32);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 32);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::vector<BYTE> row(32 * 3, 90);
    for (uint32_t y = 0; y < 32; ++y)
        TIFFWriteScanline(tif, row.data(), y, 0);
    TIFFClose(tif);
    const std::string jpeg = folder.Path("plain.jpg");
    FormatTestFolder::Write(jpeg, {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1,
                                   0, 0, 1, 0, 1, 0, 0, 0xFF, 0xD9});
    for (const std::string& path : {tiff, jpeg, folder.Path("missing.dng")})
        EXPECT_FALSE(Develop(path)) << path;
}

TEST(RawDecoder, ManualWhiteBalanceDevelopsLikeNoWhiteBalance)
{
    RawSettings settings;
    FormatTestFolder folder("raw-wb");
    const std::string path = folder.Path("wb.dng");
    ASSERT_TRUE(WriteTestDng(path, TestDng{}));
    g_appSettings.rawWhiteBalance = 2;
    auto manual = Develop(path);
    g_appSettings.rawWhiteBalance = 3;
    auto none = Develop(path);
    ASSERT_TRUE(manual && none);
    EXPECT_EQ(Pixels(*manual), Pixels(*none));
}

TEST(RawDecoder, OnlyAutomaticExposureWithClippedOrBlendedHighlightsBrightens)
{
    RawSettings settings;
    FormatTestFolder folder("raw-exposure");
    const std::string path = folder.Path("dim.dng");
    TestDng dim;
    dim.level = 400;
    ASSERT_TRUE(WriteTestDng(path, dim));
    g_appSettings.rawAutoExposure = 0;
    auto fixed = Develop(path);
    ASSERT_TRUE(fixed);
    const int fixedLevel = CentreGreen(*fixed);
    struct Case {
        int autoExposure, highlight;
        bool brighter;
    } cases[] = {{1, 0, true}, {1, 2, true}, {1, 1, false}, {1, 3, false}};
    for (const Case& c : cases) {
        g_appSettings.rawAutoExposure = c.autoExposure;
        g_appSettings.rawHighlight = c.highlight;
        auto image = Develop(path);
        ASSERT_TRUE(image);
        if (c.brighter)
            EXPECT_GT(CentreGreen(*image), fixedLevel + 20) << c.highlight;
        else
            EXPECT_EQ(CentreGreen(*image), fixedLevel) << c.highlight;
    }
}

TEST(RawDecoder, RawFileTypeOpensThroughTheImageLoader)
{
    RawSettings settings;
    FormatTestFolder folder("raw-load");
    const std::string path = folder.Path("load.dng");
    ASSERT_TRUE(WriteTestDng(path, TestDng{}));
    CDibImage image;
    EXPECT_EQ(image.LoadFile(path.c_str(), FILETYPE_RAW, 0), 1);
    EXPECT_EQ(image.GetWidth(), 64);
    EXPECT_EQ(image.GetHeight(), 48);
}

TEST(RawDecoder, CancellingBetweenRowsGivesNoImage)
{
    RawSettings settings;
    FormatTestFolder folder("raw-cancel");
    const std::string path = folder.Path("cancel.dng");
    ASSERT_TRUE(WriteTestDng(path, TestDng{}));
    RawDecoder decoder;
    int goOn = 0;
    EXPECT_EQ(decoder.main(path.c_str(), &goOn, nullptr), nullptr);
}

} // namespace
