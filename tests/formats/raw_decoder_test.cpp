/*
 * Writes small DNG files, develops them with the raw decoder and checks the image size, pixel
 * levels and recorded camera data. The decoder's options come from the global application
 * settings, so a test first creates a guard that sets known values and restores the old ones, then
 * changes single options before a development. Other cases feed files without raw data, a
 * cancelled run and a bad pixel list in different folders. The synthetic images are flat, so one
 * pixel can stand for the whole level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#include "base/settings/app_settings.h"
#include "format_test_folder.h"
#include "formats/raw/RawDecoder.h"
#include "formats/raw/RawImageInfo.h"
#include "image/DibImage.h"
#include "image/ImageFormatRegistry.h"
#include "raw_test_files.h"

namespace {

// The program's "Raw" settings for one test, put back after it.
class RawSettings {
public:
    // The whole settings record is copied before the body overwrites anything.
    RawSettings() : m_saved(g_appSettings)
    {
        g_appSettings.rawWhiteBalance = 0;
        g_appSettings.rawCameraMatrix = 1;
        g_appSettings.rawHighlight = 0;
        g_appSettings.rawQuality = 3;
        // Automatic exposure starts switched on; tests that compare absolute levels turn it off
        // themselves.
        g_appSettings.rawAutoExposure = 1;
    }
    // Also runs when a failed ASSERT leaves the test early, so changed settings do not leak into
    // the next test.
    ~RawSettings() { g_appSettings = m_saved; }

private:
    AppSettings m_saved;
};

// Hands the image to the caller, who may keep it after the decoder is gone. The pointer is empty
// when nothing could be developed.
std::unique_ptr<CDibImage> Develop(const std::string& path)
{
    RawDecoder decoder;
    return std::unique_ptr<CDibImage>(decoder.Load(path.c_str()));
}

// Copies three bytes a pixel, top row first, and leaves out row padding, so two results compare by
// their pixels alone. Expects a 24-bit image.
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
    // Green is the middle byte of a 24-bit pixel.
    return image.GetPixelPtr(image.GetWidth() / 2, image.GetHeight() / 2, image.GetBits())[1];
}

TEST(RawDecoder, DevelopsADngAtTheSensorSizeTurnedByItsOrientation)
{
    RawSettings settings;
    FormatTestFolder folder("raw-size");
    struct Case {
        int orientation;
        // Orientation 6 is a quarter turn and swaps the sides; 3 is a half turn and keeps them.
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
    // Libtiff can read this file, but it has neither a colour filter array nor DNG tags.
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
    // Closing writes out the directory; before that the file is not complete.
    TIFFClose(tif);
    const std::string jpeg = folder.Path("plain.jpg");
    FormatTestFolder::Write(jpeg, {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F',  0,
                                   1,    1,    0,    0,    1, 0,  1,   0,   0,   0xFF, 0xD9});
    for (const std::string& path : {tiff, jpeg, folder.Path("missing.dng")})
        EXPECT_FALSE(Develop(path)) << path;
}

TEST(RawDecoder, ManualWhiteBalanceDevelopsLikeNoWhiteBalance)
{
    RawSettings settings;
    FormatTestFolder folder("raw-wb");
    const std::string path = folder.Path("wb.dng");
    ASSERT_TRUE(WriteTestDng(path, TestDng{}));
    // The settings count at the time of development, so one file serves for both runs: first
    // balance 2, manual, then 3, none.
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
    // About a tenth of the white level of 4095, which leaves automatic exposure plenty of room to
    // brighten.
    dim.level = 400;
    ASSERT_TRUE(WriteTestDng(path, dim));
    g_appSettings.rawAutoExposure = 0;
    auto fixed = Develop(path);
    ASSERT_TRUE(fixed);
    // The level without automatic exposure is the reference for every case below.
    const int fixedLevel = CentreGreen(*fixed);
    struct Case {
        int autoExposure, highlight;
        // Highlight settings 0 and 2 let automatic exposure act. With 1 and 3 the level must equal
        // the reference exactly, although automatic exposure is on.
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
    // The flag is already 0 when the work starts, so the decoder is told to stop from the outset.
    int goOn = 0;
    EXPECT_EQ(decoder.main(path.c_str(), &goOn, nullptr), nullptr);
}

} // namespace

namespace {

RawImageInfo ReadInfo(const std::string& path, BOOL* found = nullptr)
{
    RawImageInfo info;
    // Zeroed first, so that fields the decoder does not write read as 0 or as empty strings; the
    // test with unknown files relies on it.
    std::memset(&info, 0, sizeof info);
    RawDecoder decoder;
    const BOOL read = decoder.ReadInfo(path.c_str(), &info);
    // Callers interested only in the record may leave the result out.
    if (found)
        *found = read;
    return info;
}

TEST(RawDecoderInfo, RecordsCameraExposureAndTheDevelopedSize)
{
    RawSettings settings;
    FormatTestFolder folder("raw-info");
    TestDng dng;
    dng.orientation = 6;
    dng.dateTime = "2024:05:06 07:08:09";
    dng.exposureTime = 2;
    const std::string path = folder.Path("info.dng");
    ASSERT_TRUE(WriteTestDng(path, dng));
    BOOL found = FALSE;
    const RawImageInfo info = ReadInfo(path, &found);
    ASSERT_TRUE(found);
    EXPECT_STREQ(info.cameraMake, "Velmora");
    EXPECT_STREQ(info.cameraModel, "Test Body");
    EXPECT_EQ(int(info.raw), 1);
    EXPECT_EQ(int(info.colour), 1);
    // A portrait file reports its size turned.
    EXPECT_EQ(int(info.width), 48);
    EXPECT_EQ(int(info.height), 64);
    // The record holds the reciprocal of the exposure time: 2 seconds become 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(float(info.exposureTime), 0.5f);

    std::tm taken{};
    // Years count from 1900 and months from 0, so 2024 is 124 and May is 4.
    taken.tm_year = 124;
    taken.tm_mon = 4;
    taken.tm_mday = 6;
    taken.tm_hour = 7;
    taken.tm_min = 8;
    taken.tm_sec = 9;
    // Lets mktime work out whether daylight saving time applied on that day.
    taken.tm_isdst = -1;
    EXPECT_STREQ(info.dateTime, "Mon May  6 07:08:09 2024\n");
    RawDecoder decoder;
    int64_t stamp = 0;
    EXPECT_EQ(decoder.GetTimestamp(path.c_str(), &stamp), 1);
    // The camera's time carries no zone and is taken as local time, hence mktime for the expected
    // value.
    EXPECT_EQ(stamp, int64_t(std::mktime(&taken)));
    EXPECT_EQ(RawDecoder().SetFileTimeFromCamera(path.c_str()), 1);
    // The file clock may count from another epoch than the system clock, so the expected time is
    // converted before comparing.
    EXPECT_EQ(std::filesystem::last_write_time(path),
              std::filesystem::file_time_type::clock::from_sys(
                  std::chrono::system_clock::from_time_t(std::mktime(&taken))));
    const SIZE size = RawDecoder().GetOutputSize(path.c_str());
    EXPECT_EQ(size.cx, 48);
    EXPECT_EQ(size.cy, 64);
}

TEST(RawDecoderInfo, NoCameraTimeGivesTheCalendarTextOfTimeZero)
{
    RawSettings settings;
    FormatTestFolder folder("raw-notime");
    const std::string path = folder.Path("notime.dng");
    // A default TestDng has an empty dateTime, so no date tag is written.
    ASSERT_TRUE(WriteTestDng(path, TestDng{}));
    const RawImageInfo info = ReadInfo(path);
    const time_t zero = 0;
    char expected[30];
    std::tm local{};
    // Time zero falls at a different local hour, or even day, in each time zone, so the text is
    // built at run time. %e pads the day with a space, as in the text for a real date.
    localtime_r(&zero, &local);
    std::strftime(expected, sizeof expected, "%a %b %e %H:%M:%S %Y\n", &local);
    EXPECT_STREQ(info.dateTime, expected);
    // Any value but 0 would do: it shows that the failing call leaves the caller's variable alone.
    int64_t stamp = 7;
    EXPECT_EQ(RawDecoder().GetTimestamp(path.c_str(), &stamp), 0);
    EXPECT_EQ(stamp, 7);
}

TEST(RawDecoderInfo, UnknownFilesLeaveTheRecordAlone)
{
    RawSettings settings;
    FormatTestFolder folder("raw-unknown");
    const std::string path = folder.Path("text.dng");
    FormatTestFolder::Write(path, std::vector<BYTE>(200, 'x'));
    for (const std::string& file : {path, folder.Path("missing.dng")}) {
        // Starts as TRUE, so the FALSE must come from the decoder.
        BOOL found = TRUE;
        const RawImageInfo info = ReadInfo(file, &found);
        EXPECT_FALSE(found);
        EXPECT_EQ(info.cameraMake[0], 0);
        EXPECT_EQ(RawDecoder().NewInfo(file.c_str()), nullptr);
        EXPECT_EQ(RawDecoder().LoadThumbnail(file.c_str(), nullptr, nullptr, nullptr), nullptr);
    }
}

} // namespace

namespace {

// Runs in `folder` as the working folder and comes back.
class WorkingFolder {
public:
    // The old folder is saved before the change, and the destructor goes back to it even when the
    // test ends early.
    explicit WorkingFolder(const std::string& folder) : m_saved(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(m_saved); }

private:
    std::filesystem::path m_saved;
};

TEST(RawDecoder, BadPixelListIsTakenOnlyFromBesideTheRawFile)
{
    RawSettings settings;
    // Keeps the brightness fixed, so the deviations of the three runs can be compared.
    g_appSettings.rawAutoExposure = 0;
    FormatTestFolder folder("raw-badpixels");
    const std::filesystem::path shots = folder.Path("shots");
    const std::filesystem::path elsewhere = folder.Path("elsewhere");
    std::filesystem::create_directories(shots);
    std::filesystem::create_directories(elsewhere);
    TestDng dng;
    // One sample at the white level of 4095 among samples of 2000.
    dng.hotPixels = {{20, 20}};
    const std::string path = (shots / "hot.dng").string();
    ASSERT_TRUE(WriteTestDng(path, dng));
    const std::string list = "20 20 0\n";
    // How far the listed pixel stands out from the untouched image's colour.
    const auto hotPixelDeviation = [&] {
        auto image = Develop(path);
        if (!image)
            return -1;
        BYTE* bits = image->GetBits();
        const BYTE* hot = image->GetPixelPtr(20, 20, bits);
        // Far enough from (20, 20) that interpolation around the hot pixel does not reach it.
        const BYTE* clean = image->GetPixelPtr(40, 30, bits);
        int deviation = 0;
        // The largest difference over the three channels counts, because the hot sample sits under
        // a single filter colour.
        for (int c = 0; c < 3; ++c)
            deviation = std::max(deviation, std::abs(hot[c] - clean[c]));
        return deviation;
    };
    // Without a list the pixel must stand out clearly, or the later checks would prove nothing.
    EXPECT_GT(hotPixelDeviation(), 40);

    // A list in the working folder (or above) is not this camera's.
    FormatTestFolder::Write((elsewhere / ".badpixels").string(), {list.begin(), list.end()});
    {
        WorkingFolder inside(elsewhere.string());
        EXPECT_GT(hotPixelDeviation(), 40);
    }
    FormatTestFolder::Write((shots / ".badpixels").string(), {list.begin(), list.end()});
    // With the list beside the raw file the pixel blends in with its surroundings, to within 3
    // levels.
    EXPECT_LE(hotPixelDeviation(), 3);
}

} // namespace
