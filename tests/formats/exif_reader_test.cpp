/*
 * Checks how Exif blocks and JPEG sections are read and what text is shown for them. Parse hands a
 * block from ExifBlockWriter straight to ExifReader over a zeroed record, while the tests that
 * need whole files write them to a FormatTestFolder first. Damaged blocks are made by patching
 * bytes of a good one, so their positions depend on the writer's layout: six bytes of Exif header,
 * eight of TIFF header, then the first directory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "exif_test_files.h"
#include "format_test_folder.h"
#include "formats/exif/ExifReader.h"
#include "formats/exif/ImageInfoBox.h"
#include "platform/message_box.h"
#include "raw_test_files.h"
#include "res/file_type_codes.h"

namespace {

// The make has to stay first and longer than four bytes: with its closing zero it takes eight, so
// its entry holds an offset, which DamagedBlocksFailWithTheirText patches.
std::vector<ExifEntry> CameraIfd(const ExifBlockWriter& w)
{
    return {ExifBlockWriter::Ascii(271, "Velmora"), ExifBlockWriter::Ascii(272, "Test Body"),
            w.Short(274, 6), w.Rational(282, 72, 1), w.Rational(283, 72, 1), w.Short(296, 2)};
}

// The comment needs its explicit length of 16, because a plain literal would end at the first
// zero: eight bytes of character code, "Hello" and three spaces, which the shown text drops. The
// speed of 2 is below fifty and is shown as 400.
std::vector<ExifEntry> ExposureIfd(const ExifBlockWriter& w)
{
    return {w.Rational(33434, 1, 250),
            w.Rational(33437, 28, 10),
            w.Short(34855, 2),
            ExifBlockWriter::Undefined(36864, "0220"),
            ExifBlockWriter::Ascii(36867, "2024:05:06 07:08:09"),
            w.Short(37385, 1),
            w.Rational(37386, 50, 1),
            w.Short(37383, 5),
            ExifBlockWriter::Undefined(37510, std::string("ASCII\0\0\0Hello   ", 16))};
}

// Only the numbers inside the Exif block follow the flag; JpegWithExif writes the segment lengths
// high byte first either way.
std::vector<uint8_t> CameraJpeg(bool motorola)
{
    ExifBlockWriter w(motorola);
    return JpegWithExif(w.Block(CameraIfd(w), ExposureIfd(w)));
}

// The record is zeroed first, so a field still 0 afterwards was not set by the block. It is
// returned on failure too, which lets a test look at values read before the error.
RawImageInfo Parse(const std::vector<uint8_t>& exifBlock, std::string* error = nullptr)
{
    RawImageInfo info;
    std::memset(&info, 0, sizeof info);
    ExifReader reader(&info);
    info.exifFound = reader.ParseExifBlock(exifBlock.data(), exifBlock.size()) ? 1 : 0;
    if (error)
        *error = reader.ErrorText();
    return info;
}

} // namespace

TEST(ExifReader, IntelAndMotorolaFilesGiveTheSameText)
{
    FormatTestFolder folder("exif-order");
    std::string texts[2];
    for (bool motorola : {false, true}) {
        const std::string path = folder.Path(motorola ? "mm.jpg" : "ii.jpg");
        FormatTestFolder::Write(path, CameraJpeg(motorola));
        std::unique_ptr<RawImageInfo> info = ReadExifInfo(path.c_str());
        ASSERT_NE(info, nullptr);
        // The flag is the index: the Intel text lands in texts[0] and the Motorola text in
        // texts[1].
        texts[motorola] = FormatImageInfo(*info);
    }
    // Equality alone would also pass if both orders were misread alike, so the next check fixes
    // the full text. The size and the encoding come from the frame header that JpegWithExif adds,
    // not from the Exif block.
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(texts[0], "Camera make  : Velmora\n"
                        "Camera model : Test Body\n"
                        "Date/Time    : 2024:05:06 07:08:09\n"
                        "Exif version : 0220\n"
                        "Width x Height   : 640 x 480\n"
                        "X resolution (dpi) :  72.0\n"
                        "Y resolution (dpi) :  72.0\n"
                        "Orientation  : rotate 90\n"
                        "Flash used   : Yes\n"
                        "Focal length : 50.0mm\n"
                        "Exposure time: 0.004 s  (1/250)\n"
                        "Aperture     : f/2.8\n"
                        "ISO equiv.   : 400\n"
                        "Metering Mode: matrix\n"
                        "Encoding      : Baseline\n"
                        "Comment      : Hello");
}

TEST(ExifReader, CommentSectionLinesAndOrientationOutOfRange)
{
    // Orientations run from 1 to 8, so 9 leaves the field at 0 and sets an error text without
    // failing the parse.
    ExifBlockWriter w(false);
    const std::vector<uint8_t> block = w.Block({w.Short(274, 9)}, {});
    std::string error;
    const RawImageInfo parsed = Parse(block, &error);
    EXPECT_EQ(+parsed.orientation, 0);
    EXPECT_EQ(error, "Undefined rotation value");
    EXPECT_TRUE(+parsed.exifFound); // the parse goes on

    FormatTestFolder folder("exif-comment");
    const std::string path = folder.Path("comment.jpg");
    FormatTestFolder::Write(path, JpegWithExif(block, "first\r\nsecond\x01"));
    std::unique_ptr<RawImageInfo> info = ReadExifInfo(path.c_str());
    ASSERT_NE(info, nullptr);
    const std::string text = FormatImageInfo(*info);
    EXPECT_EQ(text.find("Orientation"), std::string::npos);
    // Each line of the comment section gets its own label, the carriage return vanishes, and the
    // control character 0x01 is shown as a question mark.
    EXPECT_NE(text.find("Comment      : first\nComment      : second?"), std::string::npos)
        << text;
}

// A damaged file can hold times and widths whose derived whole numbers are no int: the text
// leaves those numbers out.
TEST(ExifText, NumbersBeyondAnIntAreLeftOut)
{
    // A time of 1e-12 s would give 1/1000000000000, far above the largest int, and its negative
    // lies as far below the smallest. A width of 36 makes the equivalent equal the focal length,
    // 50. A null "left" means that nothing has to be absent.
    struct Case {
        float exposureTime, focalLength, ccdWidth;
        const char* kept;
        const char* left;
    } cases[] = {
        {1e-12f, 0, 0, "Exposure time", "(1/"},
        {-1e-12f, 0, 0, "Exposure time", "(1/"},
        {0.004f, 0, 0, "(1/250)", nullptr},
        {0, 50, 1e-30f, "Focal length : 50.0mm", "35mm equivalent"},
        {0, 50, 36, "(35mm equivalent: 50mm)", nullptr},
    };
    for (const Case& c : cases) {
        RawImageInfo info;
        std::memset(&info, 0, sizeof info);
        info.exposureTime = c.exposureTime;
        info.focalLength = c.focalLength;
        info.ccdWidth = c.ccdWidth;
        const std::string text = FormatImageInfo(info);
        EXPECT_NE(text.find(c.kept), std::string::npos) << text;
        if (c.left) {
            EXPECT_EQ(text.find(c.left), std::string::npos) << text;
        }
    }
}

// Thumbnail offsets and lengths are byte counts: a value that is no 32-bit count gives no
// thumbnail instead of one wrapped into the block.
TEST(ExifReader, ThumbnailOffsetsThatAreNoByteCountGiveNoThumbnail)
{
    ExifBlockWriter w(false);
    // Format 12 is an eight-byte double, wide enough to hold values that no 32-bit entry can.
    const auto doubleEntry = [](uint16_t tag, double v) {
        std::vector<uint8_t> bytes(8);
        std::memcpy(bytes.data(), &v, 8); // the Intel block's byte order on this machine
        return ExifEntry{tag, 12, 1, bytes};
    };
    // Cut to 32 bits, 2^32 + 8 would become 8, the same as the valid first row, so only a range
    // check before the conversion tells them apart. NaN fails every comparison, so a check has to
    // ask whether the value lies inside the range.
    struct Case {
        const char* name;
        ExifEntry offset;
        uint32_t expected;
    } cases[] = {
        {"a count", w.Long(513, 8), 8},
        {"2^32 + 8", doubleEntry(513, 4294967304.0), 0},
        {"negative", w.Rational(513, -5, 1), 0},
        {"NaN", doubleEntry(513, std::nan("")), 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> block = w.Block({c.offset, w.Long(514, 4)}, {});
        RawImageInfo info;
        std::memset(&info, 0, sizeof info);
        ExifReader reader(&info);
        reader.ParseExifBlock(block.data(), block.size());
        EXPECT_EQ(reader.ThumbnailOffset(), c.expected) << c.name;
        // The length entry is a valid 4 in each row, yet a refused offset has to clear the length
        // as well.
        EXPECT_EQ(reader.ThumbnailSize(), c.expected ? 4u : 0u) << c.name;
    }
}

TEST(ExifReader, SpeedsBelowFiftyAreMultipliedAndNegativeOnesAreNone)
{
    ExifBlockWriter w(true);
    // Format 9 is the signed 32-bit type; its four bytes sit in the entry itself.
    const auto signedSpeed = [&](int32_t v) {
        return ExifEntry{34855, 9, 1, w.U32(uint32_t(v))};
    };
    // A speed of 2 is multiplied by 200 to give 400, while 100 stays as it is. INT32_MIN is the
    // value that would overflow if it were multiplied before its sign is checked.
    struct Case {
        ExifEntry speed;
        int32_t iso;
    } cases[] = {
        {w.Short(34855, 2), 400},
        {w.Short(34855, 100), 100},
        {signedSpeed(-5), 0},
        {signedSpeed(INT32_MIN), 0},
    };
    for (const Case& c : cases) {
        const RawImageInfo info = Parse(w.Block({}, {c.speed}));
        EXPECT_EQ(+info.iso, c.iso);
    }
}

TEST(ExifReader, DamagedBlocksFailWithTheirText)
{
    ExifBlockWriter ii(false);
    const std::vector<uint8_t> good = ii.Block(CameraIfd(ii), ExposureIfd(ii));
    // Overwrites bytes in a copy, so the cases stay independent. The new bytes must fit inside the
    // block, as std::copy does not extend it.
    auto changed = [&good](std::size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
        return b;
    };
    // The directory starts at byte 14 and announces seven entries, the link included, which with
    // count and next link need 90 bytes; only 16 of them are left.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 30);
    std::vector<uint8_t> badFormat = good;
    badFormat[6 + 8 + 2 + 2] = 13; // the first entry's format code
    std::vector<uint8_t> badPointer = good;
    // Low byte first, this makes the offset at least 0xFFF0, far past the end of the block.
    badPointer[6 + 8 + 2 + 8] = 0xF0; // the make's value offset
    badPointer[6 + 8 + 2 + 9] = 0xFF;
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        const char* error;
    } cases[] = {
        {"header", changed(0, {'E', 'x', 'i', 'g'}), "Incorrect Exif header"},
        {"alignment", changed(6, {'I', 'M'}), "Invalid Exif alignment marker."},
        {"start", changed(8, {43}), "Invalid Exif start (1)"},
        {"first IFD", changed(10, {40}), "Suspicious offset of first IFD value"},
        {"directory size", truncated, "Illegally sized directory"},
        {"format", badFormat, "Illegal format code in EXIF dir"},
        {"pointer", badPointer, "Illegal pointer offset value in EXIF."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(+Parse(c.block, &error).exifFound);
        EXPECT_EQ(error, c.error);
    }
}

TEST(ExifReader, DirectoriesLinkingBackOrTooDeepEndTheParse)
{
    ExifBlockWriter w(false);
    // IFD0 at 8 with one entry: its next-directory link points back at itself.
    std::vector<uint8_t> block = w.Block({w.Short(274, 3)}, {});
    // The next-directory link follows the Exif header, the TIFF header, the entry count and one
    // entry of 12 bytes. Offsets count from the TIFF header, so 8 names the directory itself.
    const std::size_t nextLink = 6 + 8 + 2 + 12;
    block[nextLink] = 8;
    std::string error;
    RawImageInfo info = Parse(block, &error);
    EXPECT_FALSE(+info.exifFound);
    EXPECT_EQ(error, "Illegal subdirectory link");
    EXPECT_EQ(+info.orientation, 3); // values read before stay

    // An Exif link pointing at its own directory: the sub-directory fails, the rest holds.
    std::vector<uint8_t> selfExif = w.Block({w.Long(34665, 8), w.Short(274, 3)}, {});
    // Unlike a bad next-directory link, a bad sub-directory link does not fail the parse, and the
    // orientation entry after it is still read.
    info = Parse(selfExif, &error);
    EXPECT_TRUE(+info.exifFound);
    EXPECT_EQ(+info.orientation, 3);
}

TEST(ExifReader, SectionErrorsAndAJpegWithoutExifGoesToTheRawDecoder)
{
    FormatTestFolder folder("exif-sections");
    // A section's length counts its own two bytes, so 1 is impossible, and 10 promises eight more
    // bytes where one follows.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"short length", {0xFF, 0xD8, 0xFF, 0xE0, 0, 1}, "invalid marker"},
        {"cut short", {0xFF, 0xD8, 0xFF, 0xE0, 0, 10, 1}, "Premature end of file?"},
        {"padding", {0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0}, "too many padding bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path("bad.jpg");
        FormatTestFolder::Write(path, c.bytes);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ExifReader reader;
        EXPECT_FALSE(reader.ReadSections(file));
        std::fclose(file);
        EXPECT_EQ(reader.ErrorText(), c.error);
    }
    // Each segment is well formed, with length 2 and no payload, so only their number can make the
    // read fail.
    std::vector<uint8_t> many = {0xFF, 0xD8};
    for (int i = 0; i < 21; ++i)
        many.insert(many.end(), {0xFF, 0xE2, 0, 2});
    const std::string manyPath = folder.Path("many.jpg");
    FormatTestFolder::Write(manyPath, many);
    std::FILE* file = std::fopen(manyPath.c_str(), "rb");
    ExifReader reader;
    EXPECT_FALSE(reader.ReadSections(file));
    std::fclose(file);
    EXPECT_EQ(reader.ErrorText(), "Too many sections in jpg file");

    // A comment and no Exif block: no record here; the raw decoder is asked and finds no
    // camera either, so nothing is shown.
    const std::string commentOnly = folder.Path("comment.jpg");
    FormatTestFolder::Write(commentOnly, JpegWithExif({}, "just words"));
    EXPECT_EQ(ReadExifInfo(commentOnly.c_str()), nullptr);
    auto prompter = std::make_shared<RecordingPrompter>();
    SetMessagePrompter(prompter);
    EXPECT_FALSE(ShowImageInfo(commentOnly.c_str(), FILETYPE_JPEG));
    EXPECT_TRUE(prompter->prompts.empty());

    // A DNG (TIFF) of a camera is read by the raw decoder and shown under its file name.
    const std::string dng = folder.Path("camera.dng");
    TestDng fields;
    fields.exposureTime = 0.004;
    ASSERT_TRUE(WriteTestDng(dng, fields));
    EXPECT_TRUE(ShowImageInfo(dng.c_str(), FILETYPE_RAW));
    // The comment-only file added no prompt to the same recorder, so exactly one is expected; the
    // assertion also guards the indexing below.
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].caption, "camera.dng");
    EXPECT_EQ(prompter->prompts[0].type, MB_OK | MB_ICONINFORMATION);
    EXPECT_NE(prompter->prompts[0].text.find("Camera make  : Velmora\n"), std::string::npos);
    EXPECT_NE(prompter->prompts[0].text.find("(1/250)"), std::string::npos);
    SetMessagePrompter(nullptr);
}

// With no exposure time or f-number in the block, both are derived: a shutter value of 8 means
// 2^-8 s, or 1/256.
TEST(ExifReader, ShutterAndApertureValuesOnlyFillWhatIsMissing)
{
    ExifBlockWriter w(true);
    const RawImageInfo info =
        Parse(w.Block({}, {w.Rational(37377, 8, 1), w.Rational(37378, 4, 1),
                           w.Rational(37381, 6, 1), w.Short(41488, 3),
                           w.Rational(41486, 1000, 1), w.Long(40962, 2000),
                           w.Long(40963, 1500), w.Short(34855, 100)}));
    EXPECT_FLOAT_EQ(+info.exposureTime, 1.0f / 256);
    EXPECT_FLOAT_EQ(+info.aperture, 4.0f); // 2^(4/2); the later maximum aperture is ignored
    EXPECT_EQ(+info.iso, 100);
    // Unit 3 is the centimetre: 2000 pixels at 1000 per centimetre make 2 cm, about 20 mm. The
    // longer side, 2000, is used and not 1500.
    EXPECT_NEAR(+info.ccdWidth, 2000 * 0.3937008 / 1000 * 25.4, 1e-4);
}
