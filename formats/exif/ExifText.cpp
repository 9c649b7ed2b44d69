// The camera information record as the text of the information box.

#include <climits>
#include <cstdarg>
#include <cstdio>

#include "formats/exif/ExifReader.h"

namespace {

// Formats one piece and adds it to `text`. vsnprintf cuts the result at 1199 characters, and a
// precision such as %.64s in the callers also limits how far a record field is read when it has no
// terminator.
void Append(std::string& text, const char* format, ...)
{
    char line[1200];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    text += line;
}

// `v` rounded to a whole number; false when that is no int, as the values of a damaged file
// can give (a reciprocal of a tiny time, a ratio by a tiny width, NaN).
bool Rounded(double v, int* rounded)
{
    const double shifted = v + 0.5;
    // Tested before the cast, since converting an out-of-range double to int is undefined. NaN
    // fails both comparisons and so lands here. The limits are one wider than int because the cast
    // drops the fraction: 2147483647.4 still becomes INT_MAX.
    if (!(shifted > double(INT_MIN) - 1 && shifted < double(INT_MAX) + 1))
        return false;
    *rounded = int(shifted);
    return true;
}

// Null means that no orientation line is shown: for 1, which needs no turning, and for anything
// outside 2 to 8, so a bad value from a file never indexes past the table.
const char* OrientationText(int orientation)
{
    static const char* const kTexts[] = {
        nullptr, nullptr, "flip horizontal", "rotate 180", "flip vertical",
        "transpose", "rotate 90", "transverse", "rotate 270"};
    return orientation >= 2 && orientation <= 8 ? kTexts[orientation] : nullptr;
}

// The cases are JPEG start-of-frame marker codes, 192 being 0xC0. The gaps at 196, 200 and 204
// belong to markers that are no frame headers; they give "Unknown", as does a record whose
// encoding is 0.
const char* EncodingText(int process)
{
    switch (process) {
    case 192: return "Baseline";
    case 193: return "Extended sequential";
    case 194: return "Progressive";
    case 195: return "Lossless";
    case 197: return "Differential sequential";
    case 198: return "Differential progressive";
    case 199: return "Differential lossless";
    case 201: return "Extended sequential, arithmetic coding";
    case 202: return "Progressive, arithmetic coding";
    case 203: return "Lossless, arithmetic coding";
    case 205: return "Differential sequential, arithmetic coding";
    case 206: return "Differential progressive, arithmetic coding";
    case 207: return "Differential lossless, arithmetic coding";
    default: return "Unknown";
    }
}

// A value of 0 counts as not recorded and leaves its line out, so a true exposure bias of 0 is not
// shown either.
void AppendExposureLines(std::string& text, const RawImageInfo& info)
{
    if (info.exposureTime != 0) {
        Append(text, "Exposure time:%6.3f s ", info.exposureTime);
        int reciprocal = 0;
        // The fraction is added up to half a second only: 0.008 gives 1 / 0.008 = 125, shown as
        // (1/125). A time so tiny that its reciprocal exceeds an int keeps just the decimal form.
        if (info.exposureTime <= 0.5 && Rounded(1.0 / info.exposureTime, &reciprocal))
            Append(text, " (1/%d)", reciprocal);
        text += "\n";
    }
    if (info.brightness != 0)
        Append(text, "Brightness : %6.3f\n", info.brightness);
    if (info.aperture != 0)
        Append(text, "Aperture     : f/%3.1f\n", info.aperture);
    if (info.focusDistance != 0) {
        // A negative distance is the record's mark for infinity, not a measurement.
        if (info.focusDistance < 0)
            text += "Focus dist.  : Infinite\n";
        else
            Append(text, "Focus dist.  : %4.2fm\n", info.focusDistance);
    }
    if (info.iso != 0)
        Append(text, "ISO equiv.   : %2d\n", info.iso);
    if (info.exposureBias != 0)
        Append(text, "Exposure bias:%4.2f\n", info.exposureBias);
}

void AppendModeLines(std::string& text, const RawImageInfo& info)
{
    static const char* const kLight[] = {"sunny", "fluorescent", "incandescent"};
    // Values 1 to 3 pick kLight[0] to kLight[2]; every other nonzero value reads "cloudy". The
    // switches below differ: a code they don't list adds no line.
    if (info.whiteBalance != 0)
        Append(text, "Whitebalance : %s\n",
               info.whiteBalance >= 1 && info.whiteBalance <= 3 ? kLight[info.whiteBalance - 1]
                                                                 : "cloudy");
    switch (info.meteringMode) {
    case 2: text += "Metering Mode: center weight\n"; break;
    case 3: text += "Metering Mode: spot\n"; break;
    case 5: text += "Metering Mode: matrix\n"; break;
    default: break;
    }
    switch (info.exposureProgram) {
    case 2: text += "Exposure     : program (auto)\n"; break;
    case 3: text += "Exposure     : aperture priority (semi-auto)\n"; break;
    case 4: text += "Exposure     : shutter priority (semi-auto)\n"; break;
    default: break;
    }
    switch (info.jpegQuality) {
    case 1: text += "Jpeg Quality : basic\n"; break;
    case 2: text += "Jpeg Quality : normal\n"; break;
    case 4: text += "Jpeg Quality : fine\n"; break;
    default: break;
    }
}

void AppendComment(std::string& text, const RawImageInfo& info)
{
    if (!info.comment[0])
        return;
    text += "Comment      : ";
    // Stops at the terminator or at the end of the array, so a comment that fills the whole field
    // is not read past its end.
    for (std::size_t i = 0; i < sizeof info.comment && info.comment[i]; ++i) {
        if (info.comment[i] != '\n') {
            text += info.comment[i];
            continue;
        }
        // The label is repeated only when more text follows: "a\nb" gives two labelled lines,
        // while "a\n" gives one and no empty label after it. A comment without a final newline
        // leaves the text without one too.
        const bool more = i + 1 < sizeof info.comment && info.comment[i + 1];
        text += more ? "\nComment      : " : "\n";
    }
}

} // namespace

std::string FormatImageInfo(const RawImageInfo& info)
{
    std::string text;
    // The make decides for all three lines: without it, neither the model nor the black-and-white
    // note appears, even if the record holds them.
    if (info.cameraMake[0]) {
        Append(text, "Camera make  : %.64s\n", info.cameraMake);
        Append(text, "Camera model : %.64s\n", info.cameraModel);
        if (info.colour == 0)
            text += "Color/bw     : Black and white\n";
    }
    if (info.imageDescription[0])
        Append(text, "Image desc  : %.64s\n", info.imageDescription);
    if (info.owner[0])
        Append(text, "Owner        : %.64s\n", info.owner);
    if (info.dateTime[0])
        Append(text, "Date/Time    : %.30s\n", info.dateTime);
    if (info.exifVersion[0])
        Append(text, "Exif version : %.5s\n", info.exifVersion);
    Append(text, "Width x Height   : %d x %d\n", info.width, info.height);
    // The unit is the divisor, so a zero unit has to skip the line; a zero resolution counts as
    // not recorded.
    if (info.resolutionUnit != 0 && info.xResolution != 0)
        Append(text, "X resolution (dpi) : %5.1f\n", info.xResolution / info.resolutionUnit);
    if (info.resolutionUnit != 0 && info.yResolution != 0)
        Append(text, "Y resolution (dpi) : %5.1f\n", info.yResolution / info.resolutionUnit);
    if (const char* orientation = OrientationText(info.orientation))
        Append(text, "Orientation  : %s\n", orientation);
    // Only a negative value hides this line; a record left at 0 here reads "No".
    if (info.flashUsed >= 0)
        Append(text, "Flash used   : %s\n", info.flashUsed ? "Yes" : "No");
    if (info.focalLength != 0) {
        Append(text, "Focal length : %4.1fmm", info.focalLength);
        int equivalent = 0;
        // Scales to the 36 mm width of a 35mm film frame: a 50 mm lens on a 24 mm wide sensor
        // gives 50 / 24 * 36 = 75. If the result fits no int, the plain focal length still stands.
        if (info.ccdWidth != 0 && Rounded(info.focalLength / info.ccdWidth * 36, &equivalent))
            Append(text, "  (35mm equivalent: %dmm)", equivalent);
        text += "\n";
    }
    if (info.ccdWidth != 0)
        Append(text, "CCD width    : %4.2fmm\n", info.ccdWidth);
    AppendExposureLines(text, info);
    AppendModeLines(text, info);
    Append(text, "Encoding      : %s\n", EncodingText(info.encoding));
    // Stays last, because the comment may end without a newline and any line added after it would
    // run on from it.
    AppendComment(text, info);
    return text;
}
