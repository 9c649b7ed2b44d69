// When a picture was taken, from its Exif date.

#include <gtest/gtest.h>

#include "base/state/program_state.h"
#include "exif_test_files.h"
#include "format_test_folder.h"
#include "formats/exif/PictureDateTime.h"
#include "res/file_type_codes.h"

namespace {

std::vector<uint8_t> JpegTakenAt(const char* date)
{
    ExifBlockWriter w(false);
    return JpegWithExif(w.Block({ExifBlockWriter::Ascii(271, "Velmora")},
                                {ExifBlockWriter::Ascii(36867, date)}));
}

TEST(PictureDateTime, TheExifDateOfAJpegIsLocalTime)
{
    ASSERT_TRUE(CreateProgramState());
    FormatTestFolder folder("picture-date");
    const std::string taken = folder.Path("taken.jpg");
    FormatTestFolder::Write(taken, JpegTakenAt("2024:05:06 07:08:09"));
    g_pProgramState->currentFileType = FILETYPE_JPEG;
    std::time_t when = 0;
    ASSERT_TRUE(GetPictureDateTime(taken.c_str(), &when));
    const std::tm local = *std::localtime(&when);
    EXPECT_EQ(local.tm_year, 124);
    EXPECT_EQ(local.tm_mon, 4);
    EXPECT_EQ(local.tm_mday, 6);
    EXPECT_EQ(local.tm_hour, 7);
    EXPECT_EQ(local.tm_min, 8);
    EXPECT_EQ(local.tm_sec, 9);

    // A zeroed or blank date says nothing, and the raw decoder finds no camera time in it.
    for (const char* date : {"0000:00:00 00:00:00", "    :  :     :  :  ", "1850:01:01 00:00:00"}) {
        SCOPED_TRACE(date);
        const std::string path = folder.Path("undated.jpg");
        FormatTestFolder::Write(path, JpegTakenAt(date));
        EXPECT_FALSE(GetPictureDateTime(path.c_str(), &when));
    }
    // Other file types are not asked.
    g_pProgramState->currentFileType = FILETYPE_PNG;
    EXPECT_FALSE(GetPictureDateTime(taken.c_str(), &when));
    DestroyProgramState();
}

} // namespace
