/*
 * Reads camera data from a JPEG file into a RawImageInfo. ReadSections walks the segments up to
 * the compressed image and passes comments, frame headers and the Exif block to their own parsers.
 * ParseExifBlock sets the byte order that Read16 and Read32 depend on, then ParseDirectory goes
 * through the entries, following links recursively and giving values to ApplyTag. The list of
 * visited directories and the depth limit keep damaged links from looping. Zero in the info means
 * "not read", so it has to start out cleared.
 */
#include "formats/exif/ExifReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Counts kept sections; comments, 0xE0 segments and 0xE1 segments without Exif data are skipped
// and do not add to it.
constexpr int kMaxSections = 20;
// Directory links deeper than this end the parse: no camera writes more than a few levels.
constexpr int kMaxDirectoryDepth = 8;
// Bounds the index into the section, whose first two bytes are its length, so at most 998
// characters are stored.
constexpr std::size_t kCommentLimit = 1000;

// Bytes per component, indexed by format code. Slot 0 is a filler, as ParseDirectory refuses code
// 0.
constexpr int kFormatSizes[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
enum Format {
    FMT_BYTE = 1, FMT_ASCII, FMT_SHORT, FMT_LONG, FMT_RATIONAL, FMT_SBYTE, FMT_UNDEFINED,
    FMT_SSHORT, FMT_SLONG, FMT_SRATIONAL, FMT_FLOAT, FMT_DOUBLE
};

enum Tag {
    TAG_MAKE = 271, TAG_MODEL = 272, TAG_ORIENTATION = 274, TAG_X_RESOLUTION = 282,
    TAG_Y_RESOLUTION = 283, TAG_RESOLUTION_UNIT = 296, TAG_THUMBNAIL_OFFSET = 513,
    TAG_THUMBNAIL_LENGTH = 514, TAG_EXPOSURE_TIME = 33434, TAG_FNUMBER = 33437,
    TAG_EXIF_OFFSET = 34665, TAG_EXPOSURE_PROGRAM = 34850, TAG_ISO = 34855,
    TAG_EXIF_VERSION = 36864, TAG_DATETIME_ORIGINAL = 36867, TAG_COMPRESSION_LEVEL = 37122,
    TAG_SHUTTER_SPEED = 37377, TAG_APERTURE = 37378, TAG_BRIGHTNESS = 37379,
    TAG_EXPOSURE_BIAS = 37380, TAG_MAX_APERTURE = 37381, TAG_SUBJECT_DISTANCE = 37382,
    TAG_METERING_MODE = 37383, TAG_LIGHT_SOURCE = 37384, TAG_FLASH = 37385,
    TAG_FOCAL_LENGTH = 37386, TAG_USER_COMMENT = 37510, TAG_PIXEL_X = 40962,
    TAG_PIXEL_Y = 40963, TAG_INTEROP_OFFSET = 40965, TAG_FOCAL_PLANE_X = 41486,
    TAG_FOCAL_PLANE_Y = 41487, TAG_FOCAL_PLANE_UNIT = 41488
};

// Inches per unit of a resolution-unit code; the current factor for unknown codes.
float UnitFactor(int code, float current)
{
    switch (code) {
    case 1:
    case 2: return 1.0f;
    // A centimetre in inches, 1 / 2.54; the next two factors are a tenth and a ten-thousandth of
    // it.
    case 3: return 0.3937008f;
    case 4: return 0.03937008f;
    case 5: return 0.00003937008f;
    default: return current;
    }
}

// Copies at most `limit` characters of a value that need not end in a zero.
void CopyText(char* out, std::size_t outSize, const BYTE* value, uint32_t byteCount,
              std::size_t limit)
{
    // The last bound leaves room for the closing zero; `outSize` must be at least 1 or it would
    // wrap.
    const std::size_t n = std::min<std::size_t>({byteCount, limit, outSize - 1});
    std::size_t i = 0;
    for (; i < n && value[i]; ++i)
        out[i] = char(value[i]);
    out[i] = 0;
}

bool IsStartOfFrame(int marker)
{
    // The three excluded codes lie within the range but mark other segments, without frame
    // dimensions.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
           marker != 0xCC;
}

} // namespace

// Without a caller's structure the reader owns a zeroed one, so m_info is valid either way. A
// caller's structure is not cleared here and must outlive the reader.
ExifReader::ExifReader(RawImageInfo* info)
{
    if (!info) {
        m_owned = std::make_unique<RawImageInfo>();
        std::memset(m_owned.get(), 0, sizeof(RawImageInfo));
        info = m_owned.get();
    }
    m_info = info;
}

// Returns FALSE so that a caller can record the message and leave in one statement; a later
// message replaces an earlier one.
BOOL ExifReader::Fail(const char* text)
{
    m_error = text;
    return FALSE;
}

unsigned ExifReader::Read16(const BYTE* p) const
{
    // The bytes 01 02 give 0x0102 when m_motorola is set and 0x0201 otherwise.
    return m_motorola ? unsigned(p[0]) << 8 | p[1] : unsigned(p[1]) << 8 | p[0];
}

uint32_t ExifReader::Read32(const BYTE* p) const
{
    return m_motorola ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                      : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

BOOL ExifReader::ReadSections(std::FILE* file)
{
    if (std::fgetc(file) != 0xFF || std::fgetc(file) != 0xD8)
        return Fail("Not a jpeg file");
    for (;;) {
        if (int(m_sections.size()) >= kMaxSections)
            return Fail("Too many sections in jpg file");
        int marker = 0;
        // The 0xFF that introduces a marker is consumed here too. Six such bytes are accepted; a
        // seventh ends the read.
        for (int padding = 0;; ++padding) {
            marker = std::fgetc(file);
            if (marker == EOF)
                return Fail("Premature end of file?");
            if (marker != 0xFF)
                break;
            if (padding >= 6)
                return Fail("too many padding bytes");
        }
        const int high = std::fgetc(file);
        const int low = std::fgetc(file);
        if (high == EOF || low == EOF)
            return Fail("Premature end of file?");
        const std::size_t length = std::size_t(high) << 8 | std::size_t(low);
        // The stored length includes its own two bytes; a smaller one would make `length - 2` wrap
        // below.
        if (length < 2)
            return Fail("invalid marker");
        Section section{std::vector<BYTE>(length), marker};
        // The length bytes stay at the front, so the payload starts at index 2 and the parsers'
        // offsets count from there.
        section.data[0] = BYTE(high);
        section.data[1] = BYTE(low);
        if (std::fread(section.data.data() + 2, 1, length - 2, file) != length - 2)
            return Fail("Premature end of file?");
        const BYTE* data = section.data.data();
        switch (marker) {
        case 0xDA: // the compressed image follows: everything needed is read
            m_sections.push_back(std::move(section));
            return TRUE;
        case 0xD9:
            return Fail("No image in jpeg!");
        case 0xFE:
            // The first comment segment with text wins. ParseExifBlock empties the field, so a
            // comment read before the Exif block gives way to it, and one read after it is used if
            // the block left none.
            if (!m_info->comment[0])
                TakeComment(data, length);
            continue;
        case 0xE0:
            continue;
        case 0xE1:
            // Other kinds of data also use this marker, so the name decides. With several Exif
            // segments the last one sets exifFound.
            if (length >= 8 && std::memcmp(data + 2, "Exif", 4) == 0) {
                m_info->exifFound = ParseExifBlock(data + 2, length - 2) ? 1 : 0;
                m_sections.push_back(std::move(section));
            }
            continue;
        default:
            if (IsStartOfFrame(marker))
                TakeFrameHeader(data, length, marker);
            m_sections.push_back(std::move(section));
        }
    }
}

void ExifReader::TakeComment(const BYTE* section, std::size_t length)
{
    const std::size_t end = std::min(length, kCommentLimit);
    std::size_t n = 0;
    // Drops the CR of a CR LF pair, so "A\r\nB" keeps just the line feed. Other control bytes
    // except LF and tab become '?', a lone CR included.
    for (std::size_t a = 2; a < end; ++a) {
        const BYTE ch = section[a];
        if (ch == '\r' && a + 1 < length && section[a + 1] == '\n')
            continue;
        m_info->comment[n++] = (ch >= 32 || ch == '\n' || ch == '\t') ? char(ch) : '?';
    }
    m_info->comment[std::min(n, sizeof m_info->comment - 1)] = 0;
}

void ExifReader::TakeFrameHeader(const BYTE* section, std::size_t length, int marker)
{
    if (length < 8)
        return;
    // JPEG headers are big-endian whatever the Exif byte order, so Read16 is not used. The bytes
    // 04 B0 give 1200.
    m_info->height = int32_t(section[3]) << 8 | section[4];
    m_info->width = int32_t(section[5]) << 8 | section[6];
    m_info->colour = section[7] >= 3 ? 1 : 0;
    m_info->encoding = marker;
}

BOOL ExifReader::ParseExifBlock(const BYTE* data, std::size_t length)
{
    m_info->flashUsed = 0;
    m_info->comment[0] = 0;
    m_largestDimension = 0;
    // Offsets start afresh in each Exif block; entries from an earlier one would make valid links
    // look like loops.
    m_visitedDirectories.clear();
    // Six signature bytes and the eight-byte header that the reads below need.
    if (length < 14 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return Fail("Incorrect Exif header");
    if (std::memcmp(data + 6, "II", 2) == 0)
        m_motorola = false;
    else if (std::memcmp(data + 6, "MM", 2) == 0)
        m_motorola = true;
    else
        return Fail("Invalid Exif alignment marker.");
    if (Read16(data + 8) != 42)
        return Fail("Invalid Exif start (1)");
    const uint32_t first = Read32(data + 10);
    if (first < 8 || first > 16)
        return Fail("Suspicious offset of first IFD value");
    // Offsets in the block count from the byte-order mark, six bytes in, so base and length both
    // start there.
    const Block block{data + 6, uint32_t(std::min<std::size_t>(length - 6, UINT32_MAX))};
    const BOOL parsed = ParseDirectory(block, 8, 0);
    // Needs the whole parse first, as size, unit and resolution may come in any order. 4000 pixels
    // at 10000 per inch give 4000 * 1 / 10000 * 25.4 = 10.16 mm.
    if (m_info->focalPlaneXResolution != 0)
        m_info->ccdWidth = float(m_largestDimension * m_info->focalPlaneResolutionUnit /
                                 m_info->focalPlaneXResolution * 25.4);
    return parsed;
}

BOOL ExifReader::FollowLink(const Block& block, uint32_t offset, int depth)
{
    if (offset >= block.length)
        return Fail("Illegal subdirectory link");
    // A link back to a directory already read, or one too deep, ends this branch.
    if (depth >= kMaxDirectoryDepth ||
        std::find(m_visitedDirectories.begin(), m_visitedDirectories.end(), offset) !=
            m_visitedDirectories.end())
        return Fail("Illegal subdirectory link");
    // The first directory has depth 0 and the deepest one read has depth 8.
    return ParseDirectory(block, offset, depth + 1);
}

// `v` as a byte offset or count; false when it is not one.
static bool ByteCount(double v, uint32_t* count)
{
    // Written so that NaN, which fails both comparisons, is refused as well.
    if (!(v >= 0 && v <= double(UINT32_MAX)))
        return false;
    *count = uint32_t(v);
    return true;
}

BOOL ExifReader::ParseDirectory(const Block& block, uint32_t dirOffset, int depth)
{
    // Recorded before the entries are read, so a directory that links to itself is refused.
    m_visitedDirectories.push_back(dirOffset);
    if (uint64_t(dirOffset) + 2 > block.length)
        return Fail("Illegally sized directory");
    const BYTE* dir = block.base + dirOffset;
    const unsigned count = Read16(dir);
    // A two-byte count and 12 bytes per entry: 10 entries at offset 8 end at 130. The 64-bit sum
    // cannot wrap.
    const uint64_t dirEnd = uint64_t(dirOffset) + 2 + 12ull * count;
    if (dirEnd > block.length)
        return Fail("Illegally sized directory");

    uint32_t thumbnailOffset = 0;
    uint32_t thumbnailLength = 0;
    bool hasThumbnailOffset = false;
    bool hasThumbnailLength = false;
    for (unsigned i = 0; i < count; ++i) {
        const BYTE* entry = dir + 2 + 12 * i;
        const int tag = int(Read16(entry));
        const int format = int(Read16(entry + 2));
        const uint32_t components = Read32(entry + 4);
        // Must come before the size lookup, which the code indexes.
        if (format < 1 || format > 12)
            return Fail("Illegal format code in EXIF dir");
        // In 32 bits, 0x20000000 components of 8 bytes would wrap to 0 and pass the range check
        // below.
        const uint64_t byteCount = uint64_t(components) * kFormatSizes[format];
        const BYTE* value = entry + 8;
        // Up to four bytes sit in the entry itself; a longer value is stored elsewhere and the
        // entry holds its offset.
        if (byteCount > 4) {
            const uint32_t offset = Read32(entry + 8);
            if (uint64_t(offset) + byteCount > block.length)
                return Fail("Illegal pointer offset value in EXIF.");
            value = block.base + offset;
        }
        if (tag == TAG_EXIF_OFFSET || tag == TAG_INTEROP_OFFSET) {
            // A broken sub-directory leaves the rest of this one readable.
            FollowLink(block, Read32(value), depth);
            continue;
        }
        // An offset or length that is no whole 32-bit count (negative, NaN, huge) is none.
        if (tag == TAG_THUMBNAIL_OFFSET)
            hasThumbnailOffset = ByteCount(ValueAsDouble(value, format), &thumbnailOffset);
        else if (tag == TAG_THUMBNAIL_LENGTH)
            hasThumbnailLength = ByteCount(ValueAsDouble(value, format), &thumbnailLength);
        ApplyTag(tag, format, value, uint32_t(byteCount));
    }

    // The offset of the next directory follows the last entry; 0 ends the chain, and so does a
    // block with no room for it. Unlike a broken sub-directory, a broken next one fails this
    // directory, though tags already applied stay in the info.
    if (dirEnd + 4 <= block.length) {
        const uint32_t next = Read32(block.base + dirEnd);
        if (next != 0 && !FollowLink(block, next, depth))
            return FALSE;
    }
    // Runs after the links, so this directory's thumbnail replaces one found deeper. Both entries
    // are needed, and the range must lie inside the block.
    if (hasThumbnailOffset && hasThumbnailLength &&
        uint64_t(thumbnailOffset) + thumbnailLength <= block.length) {
        m_thumbnailOffset = thumbnailOffset;
        m_thumbnailSize = thumbnailLength;
    }
    return TRUE;
}

// Reads the first component of a value; text and undefined data give 0.
double ExifReader::ValueAsDouble(const BYTE* value, int format) const
{
    switch (format) {
    case FMT_SBYTE: return double(int8_t(value[0]));
    case FMT_BYTE: return double(value[0]);
    case FMT_SHORT: return double(Read16(value));
    case FMT_LONG: return double(Read32(value));
    case FMT_SSHORT: return double(int16_t(Read16(value)));
    case FMT_SLONG: return double(int32_t(Read32(value)));
    case FMT_RATIONAL:
    case FMT_SRATIONAL: {
        const int32_t num = int32_t(Read32(value));
        const int32_t den = int32_t(Read32(value + 4));
        // A zero denominator gives 0 instead of a division; 28 / 10 gives 2.8.
        return den == 0 ? 0.0 : double(num) / double(den);
    }
    case FMT_FLOAT: {
        float f;
        // The value may lie at any address, so it is copied out instead of read through a float
        // pointer.
        std::memcpy(&f, value, sizeof f);
        return double(f);
    }
    case FMT_DOUBLE: {
        double d;
        std::memcpy(&d, value, sizeof d);
        return d;
    }
    default: return 0.0;
    }
}

// Integer fields take the value truncated; values outside int range (hostile files) stop at
// its ends instead of overflowing.
static int32_t TruncatedInt(double v)
{
    // NaN is unequal to itself; clamp would let it through, and converting it to an integer is
    // undefined.
    if (!(v == v))
        return 0;
    // 3e9 stops at 2147483647, and -1.9 becomes -1.
    return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
}

void ExifReader::ApplyTag(int tag, int format, const BYTE* value, uint32_t byteCount)
{
    RawImageInfo& info = *m_info;
    // Called just in the numeric cases; the text cases use the raw bytes and byteCount.
    const auto number = [&] { return ValueAsDouble(value, format); };
    switch (tag) {
    case TAG_MAKE: CopyText(info.cameraMake, sizeof info.cameraMake, value, byteCount, 31); break;
    case TAG_MODEL:
        CopyText(info.cameraModel, sizeof info.cameraModel, value, byteCount, 39);
        break;
    case TAG_ORIENTATION:
        info.orientation = TruncatedInt(number());
        if (info.orientation < 1 || info.orientation > 8) {
            // A value outside 1 to 8 counts as none. The message is set, but the parse goes on.
            info.orientation = 0;
            m_error = "Undefined rotation value";
        }
        break;
    case TAG_X_RESOLUTION: info.xResolution = float(number()); break;
    case TAG_Y_RESOLUTION: info.yResolution = float(number()); break;
    case TAG_RESOLUTION_UNIT:
        info.resolutionUnit = UnitFactor(TruncatedInt(number()), info.resolutionUnit);
        break;
    case TAG_EXPOSURE_TIME: info.exposureTime = float(number()); break;
    case TAG_FNUMBER: info.aperture = float(number()); break;
    case TAG_EXPOSURE_PROGRAM: info.exposureProgram = TruncatedInt(number()); break;
    case TAG_ISO:
        // No camera records a negative speed: such a value (a damaged file) is none, and
        // multiplying it could overflow.
        info.iso = std::max(TruncatedInt(number()), 0);
        // Small values are taken as a scaled speed: 2 becomes 400, while 100 stays as it is.
        if (info.iso < 50)
            info.iso *= 200;
        break;
    case TAG_EXIF_VERSION:
        CopyText(info.exifVersion, sizeof info.exifVersion, value, byteCount, 4);
        break;
    case TAG_DATETIME_ORIGINAL:
        CopyText(info.dateTime, sizeof info.dateTime, value, byteCount, 19);
        break;
    case TAG_COMPRESSION_LEVEL: info.jpegQuality = TruncatedInt(number()); break;
    case TAG_SHUTTER_SPEED:
        // A fallback from the logarithmic value: 7 gives 2^-7, or 1/128 second. An exposure time
        // tag read later overwrites it.
        if (info.exposureTime == 0)
            info.exposureTime = float(std::pow(2.0, -number()));
        break;
    case TAG_APERTURE:
    case TAG_MAX_APERTURE:
        // The same kind of fallback: 5 gives 2^2.5, about f/5.7. The first of the two aperture
        // tags wins unless an f-number tag follows.
        if (info.aperture == 0)
            info.aperture = float(std::pow(2.0, number() * 0.5));
        break;
    case TAG_BRIGHTNESS: info.brightness = float(number()); break;
    case TAG_EXPOSURE_BIAS: info.exposureBias = float(number()); break;
    case TAG_SUBJECT_DISTANCE: info.focusDistance = float(number()); break;
    case TAG_METERING_MODE: info.meteringMode = TruncatedInt(number()); break;
    case TAG_LIGHT_SOURCE: info.whiteBalance = TruncatedInt(number()); break;
    // Any of the low three bits counts as flash used: 1 gives 1, while 16 gives 0.
    case TAG_FLASH: info.flashUsed = (TruncatedInt(number()) & 7) ? 1 : 0; break;
    case TAG_FOCAL_LENGTH: info.focalLength = float(number()); break;
    case TAG_USER_COMMENT: {
        uint32_t n = byteCount;
        // Trailing spaces are padding; a value made up of them ends as an empty comment.
        while (n > 0 && value[n - 1] == ' ')
            --n;
        const BYTE* text = value;
        if (n >= 5 && std::memcmp(value, "ASCII", 5) == 0) {
            uint32_t start = 5;
            // Skips the filler after the character code, up to byte 9. For "ASCII", three zeros
            // and "Hi", start stops at 8 and n becomes 2.
            while (start < 10 && start < n && (value[start] == 0 || value[start] == ' '))
                ++start;
            // Nothing but zeros and spaces after the code: no comment.
            text = value + start;
            n = start < 10 && start < n ? n - start : 0;
        }
        CopyText(info.comment, sizeof info.comment, text, n, 199);
        break;
    }
    case TAG_PIXEL_X:
    case TAG_PIXEL_Y:
        // Keeps the larger of the two sides, which ParseExifBlock uses for the sensor width.
        m_largestDimension = std::max(m_largestDimension, TruncatedInt(number()));
        break;
    case TAG_FOCAL_PLANE_X: info.focalPlaneXResolution = float(number()); break;
    case TAG_FOCAL_PLANE_Y: info.focalPlaneYResolution = float(number()); break;
    case TAG_FOCAL_PLANE_UNIT:
        info.focalPlaneResolutionUnit =
            UnitFactor(TruncatedInt(number()), info.focalPlaneResolutionUnit);
        break;
    default: break;
    }
}

std::unique_ptr<RawImageInfo> ReadExifInfo(const char* path)
{
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        return nullptr;
    auto info = std::make_unique<RawImageInfo>();
    std::memset(info.get(), 0, sizeof(RawImageInfo));
    {
        ExifReader reader(info.get());
        // The result is ignored because exifFound decides: a file that breaks off after a good
        // Exif block still gives its data.
        reader.ReadSections(file);
    }
    std::fclose(file);
    return info->exifFound ? std::move(info) : nullptr;
}
