/*
 * Builds metafiles in memory and checks how CMetaFile measures them, fits them into a rectangle,
 * stores them in an archive and reads them from disk. Box, MetaRecords and Placeable produce the
 * input, including files whose stated size does not match their length. The file tests write such
 * bytes to a temporary folder and pass the opened file to the validity check and then to the
 * reader. A size field that promises more than is there must make the read fail and leave no
 * metafile.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/files/FileEx.h"
#include "image/MetaFile.h"
#include "platform/archive.h"
#include "platform/message_box.h"
#include "temp_home.h"

namespace {

PlaceableMetaHeader Box(int left, int top, int right, int bottom, int unitsPerInch)
{
    // The empty braces zero the fields not set below, the checksum among them.
    PlaceableMetaHeader header{};
    header.key = kPlaceableMetaKey;
    header.left = static_cast<std::int16_t>(left);
    header.top = static_cast<std::int16_t>(top);
    header.right = static_cast<std::int16_t>(right);
    header.bottom = static_cast<std::int16_t>(bottom);
    header.unitsPerInch = static_cast<WORD>(unitsPerInch);
    return header;
}

// A metafile of `type` whose size field counts `sizeWords` words; `extra` bytes of records
// follow the 18-byte header.
std::string MetaRecords(WORD type, std::uint32_t sizeWords, std::size_t extra)
{
    // The type is at byte 0, the header length at byte 2 and the total size at byte 6; the rest of
    // the header stays 0. The size is written as given and not compared with the real length,
    // which lets the refusal tests state a wrong one.
    std::string bytes(kMetaHeaderSize + extra, '\0');
    std::memcpy(bytes.data(), &type, sizeof type);
    const WORD headerWords = 9;
    std::memcpy(bytes.data() + 2, &headerWords, sizeof headerWords);
    std::memcpy(bytes.data() + 6, &sizeWords, sizeof sizeWords);
    // Each record byte holds its own position, so shifted or missing data shows up in a
    // comparison.
    for (std::size_t i = kMetaHeaderSize; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i);
    return bytes;
}

std::string Placeable(const PlaceableMetaHeader& header, const std::string& records)
{
    // Uses the structure's memory as the file's bytes, which works only while it has no padding;
    // the archive test counts 22 bytes for it.
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + records;
}

std::vector<BYTE> Store(const CMetaFile& metafile)
{
    CArchive out;
    out.WriteObject(&metafile);
    EXPECT_TRUE(out.IsOk());
    return out.TakeStoredBytes();
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(MetaFile, SizeInTenthsOfMillimetresOrStoredExtents)
{
    // With units, 1440 at 1440 to the inch is one inch, or 254 tenths of a millimetre, and 720 is
    // 127. Without units the size is the distance between the edges, 2100 - 100 = 2000.
    struct Case {
        PlaceableMetaHeader header;
        SIZE size;
    } cases[] = {
        {Box(0, 0, 2000, 1000, 0), {2000, 1000}},
        {Box(0, 0, 1440, 720, 1440), {254, 127}},
        {Box(100, 50, 2100, 1050, 0), {2000, 1000}},
        {Box(0, 0, 2000, 0, 0), {0, 0}}, // both far extents are needed without units
        {Box(0, 0, 0, 0, 0), {0, 0}},
    };
    for (const Case& c : cases) {
        CMetaFile metafile;
        metafile.m_header = c.header;
        const SIZE size = metafile.GetSize();
        EXPECT_EQ(size.cx, c.size.cx);
        EXPECT_EQ(size.cy, c.size.cy);
    }
}

TEST(MetaFile, FitRectPlacesByMode)
{
    const RECT square{0, 0, 100, 100};
    // Modes 1 to 9 place the picture on a three by three grid in reading order: mode 5 puts 40 x
    // 20 at (100 - 40) / 2 = 30 and (100 - 20) / 2 = 40. Mode 11 scales to fit and centres, so 200
    // x 100 becomes 100 x 50 with 25 above and below. Mode 10 and unknown modes keep the whole
    // rectangle.
    struct Case {
        int mode;
        SIZE size;
        RECT expected;
    } cases[] = {
        {1, {40, 20}, {0, 0, 40, 20}},
        {2, {40, 20}, {30, 0, 70, 20}},
        {3, {40, 20}, {60, 0, 100, 20}},
        {4, {40, 20}, {0, 40, 40, 60}},
        {5, {40, 20}, {30, 40, 70, 60}},
        {6, {40, 20}, {60, 40, 100, 60}},
        {7, {40, 20}, {0, 80, 40, 100}},
        {8, {40, 20}, {30, 80, 70, 100}},
        {9, {40, 20}, {60, 80, 100, 100}},
        {5, {400, 200}, {0, 0, 100, 100}}, // clipped to the rectangle
        {1, {400, 200}, {0, 0, 100, 100}},
        {10, {40, 20}, {0, 0, 100, 100}},
        {11, {200, 100}, {0, 25, 100, 75}},
        {11, {100, 200}, {25, 0, 75, 100}},
        {11, {0, 100}, {0, 0, 100, 100}}, // no extent: nothing to keep, no division by 0
        {11, {100, -5}, {0, 0, 100, 100}},
        {0, {40, 20}, {0, 0, 100, 100}},
        {12, {40, 20}, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        // FitRect changes the rectangle it is given, so each case starts from a fresh copy.
        RECT rect = square;
        CMetaFile::FitRect(rect, c.size, c.mode);
        EXPECT_TRUE(SameRect(rect, c.expected))
            << "mode " << c.mode << " size " << c.size.cx << "x" << c.size.cy << ": " << rect.left
            << "," << rect.top << "," << rect.right << "," << rect.bottom;
    }
}

TEST(MetaFile, PlayFitsTheRectangleAndDrawsNothing)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    // Cairo requires a flush before the pixel memory is read directly, here and again before the
    // comparison below.
    cairo_surface_flush(surface);
    const std::vector<unsigned char> before(
        cairo_image_surface_get_data(surface),
        cairo_image_surface_get_data(surface) + 8 * cairo_image_surface_get_stride(surface));

    CMetaFile empty;
    // An empty metafile has no extents, so there is no aspect ratio to keep and the whole
    // rectangle comes back.
    EXPECT_TRUE(SameRect(empty.Play(cr, {0, 0, 8, 8}, kMetaFitKeepAspect), {0, 0, 8, 8}));
    CMetaFile wide;
    wide.m_header = Box(0, 0, 200, 100, 0);
    wide.m_records.assign(20, 1);
    EXPECT_TRUE(SameRect(wide.Play(cr, {0, 0, 100, 100}, kMetaFitKeepAspect), {0, 25, 100, 75}));

    cairo_surface_flush(surface);
    EXPECT_EQ(std::memcmp(before.data(), cairo_image_surface_get_data(surface), before.size()), 0);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    EXPECT_FALSE(CMetaFile().LoadFromClipboard());
}

TEST(MetaFile, ArchiveRecordRoundTripsByteForByte)
{
    CMetaFile metafile;
    metafile.m_header = Box(-5, 3, 1440, 720, 1440);
    // An arbitrary checksum shows that the archive carries the header as it is and does not work
    // the field out again.
    metafile.m_header.checksum = 0x1234;
    const std::string records = MetaRecords(1, 20, 22);
    metafile.m_records.assign(records.begin(), records.end());

    const CMetaFile empty;
    // The cast gives both pointers the same type; without it the element type of the braced list
    // could not be deduced.
    for (const CMetaFile* original : {static_cast<const CMetaFile*>(&metafile), &empty}) {
        const std::vector<BYTE> bytes = Store(*original);
        CArchive in(bytes.data(), bytes.size());
        std::unique_ptr<CMetaFile> back(in.ReadObjectOf<CMetaFile>());
        ASSERT_TRUE(in.IsOk());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->IsEmpty(), original == &empty);
        // Storing the object read back compares header, size and records in one step.
        EXPECT_EQ(Store(*back), bytes);
    }
    // Header, size, records after the class tag.
    EXPECT_EQ(Store(metafile).size(), 6 + 9 + 22 + 4 + records.size());

    const CMetaFile copy(metafile);
    EXPECT_EQ(Store(copy), Store(metafile));
}

TEST(MetaFile, StoredSizePastTheBytesLeftFailsBeforeAllocating)
{
    CArchive out;
    const PlaceableMetaHeader header = Box(0, 0, 10, 10, 0);
    // Writes the class tag by hand, its last word being the length of the name, so that a false
    // size can follow it.
    out << WORD(0xFFFF) << WORD(1) << WORD(9);
    out.Write("CMetaFile", 9);
    out.Write(&header, sizeof header);
    // The size claims almost 4 GB while only the four bytes of the second number remain. The
    // reader has to compare the two before it reserves memory.
    out << std::uint32_t(0xFFFFFFF0) << std::uint32_t(7);
    const std::vector<BYTE> bytes = out.TakeStoredBytes();
    CArchive in(bytes.data(), bytes.size());
    std::unique_ptr<CObject> read(in.ReadObject(nullptr));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(in.GetError(), ArchiveError::Corrupt);
}

class MetaFileReadTest : public ::testing::Test {
protected:
    // ReadWmf on a file of `bytes`, the metafile object kept for checks.
    int Read(const std::string& bytes)
    {
        CFileEx file;
        EXPECT_TRUE(file.Open(folder.Write("picture.wmf", bytes), CFileEx::modeRead));
        // The check and the reader get the same open file one after the other, so the check must
        // not stop the reader from finding the start.
        valid = wmf_is_valid(file);
        return metafile.ReadWmf(file);
    }

    TempFolder folder;
    CMetaFile metafile;
    BOOL valid = FALSE;
};

TEST_F(MetaFileReadTest, PlaceableFileTakesHeaderAndRecords)
{
    // 15 words are 30 bytes, the 18 of the header and 12 of records. The text added after them
    // lies beyond the stated size and must not be taken in.
    const std::string records = MetaRecords(1, 15, 12);
    ASSERT_EQ(Read(Placeable(Box(0, 0, 1440, 720, 1440), records + "trailing")), 1);
    EXPECT_TRUE(valid);
    EXPECT_EQ(metafile.m_header.unitsPerInch, 1440);
    EXPECT_EQ(metafile.GetSize().cx, 254);
    EXPECT_EQ(std::string(metafile.m_records.begin(), metafile.m_records.end()), records);
}

TEST_F(MetaFileReadTest, PlainFileHasAZeroHeader)
{
    // The header starts with other values, so the zeros expected below show that reading a plain
    // file resets it.
    metafile.m_header = Box(1, 2, 3, 4, 5);
    // Nine words are the bare header, the smallest size that is accepted.
    const std::string records = MetaRecords(2, 9, 0);
    ASSERT_EQ(Read(records), 1);
    EXPECT_TRUE(valid);
    EXPECT_EQ(metafile.m_header.key, 0u);
    EXPECT_EQ(metafile.m_header.right, 0);
    EXPECT_EQ(metafile.m_records.size(), kMetaHeaderSize);
}

TEST_F(MetaFileReadTest, RefusesOtherTypesAndSizesOutsideTheFile)
{
    // The validity check looks at the type and for complete headers but not at the size, so a file
    // can be valid and still be refused. Ten words need 20 bytes where the file has 19, and eight
    // words are 16, less than the header's 18. Twice 0xFFFFFFFF no longer fits in 32 bits, so the
    // byte count needs a wider type.
    struct Case {
        const char* what;
        std::string bytes;
        BOOL valid;
    } cases[] = {
        {"type 3", MetaRecords(3, 9, 0), FALSE},
        {"placeable type 0", Placeable(Box(0, 0, 1, 1, 0), MetaRecords(0, 9, 0)), FALSE},
        {"size under the header", MetaRecords(1, 8, 0), TRUE},
        {"size 0", MetaRecords(1, 0, 0), TRUE},
        {"size past the file end", MetaRecords(1, 10, 1), TRUE},
        {"huge size", Placeable(Box(0, 0, 1, 1, 0), MetaRecords(2, 0xFFFFFFFF, 4)), TRUE},
        {"header cut short", MetaRecords(1, 9, 0).substr(0, 17), FALSE},
        {"placeable header cut short", Placeable(Box(0, 0, 1, 1, 0), "").substr(0, 20), FALSE},
        {"shorter than a key", "ab", FALSE},
        {"empty", "", FALSE},
    };
    for (const Case& c : cases) {
        // The cases share one metafile object, so it is emptied first; otherwise data from an
        // earlier case could hide or cause a failure.
        metafile.Clear();
        EXPECT_EQ(Read(c.bytes), 0) << c.what;
        EXPECT_EQ(valid, c.valid) << c.what;
        EXPECT_TRUE(metafile.IsEmpty()) << c.what;
    }
}

TEST_F(MetaFileReadTest, LoadWmfFileGivesTheReadersResultAndReportsMissingFiles)
{
    auto prompter = std::make_shared<RecordingPrompter>();
    // The prompter is set for the whole process and has to be reset below, or later tests would go
    // on reporting to this one.
    SetMessagePrompter(prompter);
    CMetaFile loaded;
    EXPECT_EQ(loaded.LoadWmfFile(folder.Write("good.wmf", MetaRecords(1, 9, 0)).c_str()), 1);
    EXPECT_FALSE(loaded.IsEmpty());
    EXPECT_EQ(loaded.LoadWmfFile(folder.Write("bad.wmf", MetaRecords(3, 9, 0)).c_str()), 0);
    // A file that opens but holds no valid metafile fails silently; only the missing one brings up
    // a message.
    EXPECT_TRUE(prompter->prompts.empty());
    EXPECT_EQ(loaded.LoadWmfFile((folder / "missing.wmf").c_str()), 0);
    EXPECT_EQ(prompter->prompts.size(), 1u);
    SetMessagePrompter(nullptr);

    loaded.Clear();
    EXPECT_TRUE(loaded.IsEmpty());
    EXPECT_EQ(loaded.m_header.unitsPerInch, 0);
}

} // namespace
