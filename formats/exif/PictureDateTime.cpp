/*
 * Finds when a picture was taken by trying two sources in turn: the Exif date text of a JPEG, then
 * the raw decoder's timestamp. The file type comes from the program state and not from `path`, so
 * the state must already describe that same file. `out` is written only on success.
 */
#include "formats/exif/PictureDateTime.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/state/program_state.h"
#include "formats/exif/ExifReader.h"
#include "formats/raw/RawDecoder.h"
#include "formats/raw/RawImageInfo.h"
#include "res/file_type_codes.h"

namespace {

int Number(const std::string& text, std::size_t at, std::size_t length)
{
    return std::atoi(text.substr(at, length).c_str());
}

// "YYYY:MM:DD HH:MM:SS" as local time; false for a blank or zero date, or a year before 1900.
bool ExifDate(const char* text, std::time_t* out)
{
    const std::string date(text, strnlen(text, 30));
    if (date.size() != 19 || date.compare(0, 4, "    ") == 0 || date.compare(0, 4, "0000") == 0)
        return false;
    std::tm when{};
    // tm counts years from 1900 and months from 0: "2024:03:05 14:07:09" gives tm_year 124 and
    // tm_mon 2.
    when.tm_year = Number(date, 0, 4) - 1900;
    when.tm_mon = Number(date, 5, 2) - 1;
    when.tm_mday = Number(date, 8, 2);
    when.tm_hour = Number(date, 11, 2);
    when.tm_min = Number(date, 14, 2);
    when.tm_sec = Number(date, 17, 2);
    when.tm_isdst = -1; // the system decides daylight saving
    if (when.tm_year < 0)
        return false;
    // mktime carries fields that are out of range instead of refusing them, so month 13 becomes
    // January of the next year.
    const std::time_t time = std::mktime(&when);
    if (time == std::time_t(-1))
        return false;
    *out = time;
    return true;
}

} // namespace

BOOL GetPictureDateTime(const char* path, std::time_t* out)
{
    if (!path || !out)
        return FALSE;
    const WORD fileType = g_pProgramState ? g_pProgramState->currentFileType : 0;
    if (fileType == FILETYPE_JPEG)
        if (const std::unique_ptr<RawImageInfo> info = ReadExifInfo(path))
            if (ExifDate(info->dateTime, out))
                return TRUE;
    // A JPEG gets here too when its Exif block is missing or its date unusable.
    if (fileType != FILETYPE_RAW && fileType != FILETYPE_TIFF && fileType != FILETYPE_JPEG)
        return FALSE;
    RawDecoder decoder;
    std::int64_t seconds = 0;
    if (!decoder.GetTimestamp(path, &seconds))
        return FALSE;
    *out = std::time_t(seconds);
    return TRUE;
}
