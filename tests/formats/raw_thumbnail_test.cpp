/*
 * Checks the writers that turn a raw file's embedded thumbnail into a memory block, then
 * RawDecoder, which shows such a preview as an image. For the writers, Header and CodedFoveon
 * build small inputs, and Write opens the bytes as a memory file, runs WriteRawThumbnail and
 * copies the block out before freeing it. Tables of cases compare exact bytes for good input and
 * expect no block where sizes, codes or data do not fit. The decoder tests write a DNG to a test
 * folder and compare what LoadThumbnail gives with the preview put in.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "format_test_folder.h"
#include "formats/jpeg/JpegFile.h"
#include "formats/raw/RawDecoder.h"
#include "formats/raw/RawThumbnailWriters.h"
#include "image/DibImage.h"
#include "raw_test_files.h"

namespace {

// Lets unique_ptr close the stream on each way out of Write. A unique_ptr never calls its deleter
// on null, so fclose gets no null pointer from it.
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The writer of `kind` run over `bytes` as the file from the thumbnail on; the block's bytes,
// or nothing when the writer gave no block.
std::vector<BYTE> Write(int kind, std::vector<BYTE> bytes, const RawThumbnailHeader& header,
                        bool* gaveBlock = nullptr)
{
    bytes.push_back(0); // fmemopen needs a buffer, even for an empty file
    // The stream reads straight from the vector, so `bytes` must outlive it: the parameter is
    // destroyed after this local. The length leaves out the byte just added, so the writer sees
    // the true end of the file.
    std::unique_ptr<std::FILE, FileClose> file(fmemopen(bytes.data(), bytes.size() - 1, "rb"));
    HGLOBAL block = WriteRawThumbnail(kind, file.get(), header);
    if (gaveBlock)
        *gaveBlock = block != nullptr;
    if (!block)
        return {};
    const BYTE* at = static_cast<const BYTE*>(GlobalLock(block));
    // The copy takes in the whole block, so the comparisons in the tests also fail on a block that
    // is too long. It has to come before the unlock and the free, after which `at` is no longer
    // valid.
    std::vector<BYTE> out(at, at + GlobalSize(block));
    GlobalUnlock(block);
    GlobalFree(block);
    return out;
}

// The meaning of `length` and `misc` depends on the kind. Layered thumbnails take `length` as the
// bytes of one plane and the plane count from `misc` above its low 5 bits, so 3 << 5 is three
// planes; for JPEG `length` is the size of the stream.
RawThumbnailHeader Header(int width, int height, unsigned length = 0, unsigned misc = 0,
                          bool bigEndian = false)
{
    RawThumbnailHeader header;
    header.width = width;
    header.height = height;
    header.length = length;
    header.misc = misc;
    header.bigEndian = bigEndian;
    return header;
}

void Append32(std::vector<BYTE>& bytes, uint32_t value)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(BYTE(value >> shift));
}

// A Huffman-coded Foveon thumbnail: a zero row width, the 256-entry code table (little
// endian), then `rows` each on its own big-endian 32-bit words. Differences 0 take the code
// "0", 1 takes "10", 5 takes "11".
std::vector<BYTE> CodedFoveon(const std::vector<uint32_t>& rows)
{
    std::vector<BYTE> bytes;
    Append32(bytes, 0);
    // An entry holds the code's length in its top 5 bits and the code itself in the low bits, so
    // 2u << 27 | 3 is the two-bit code "11". An entry left at 0 gives its difference no code.
    std::vector<uint32_t> table(256, 0);
    table[0] = 1u << 27 | 0;
    table[1] = 2u << 27 | 2;
    table[5] = 2u << 27 | 3;
    for (uint32_t entry : table)
        Append32(bytes, entry);
    // Highest byte first, unlike the table above, as the codes are taken from the top bit of each
    // word down.
    for (uint32_t word : rows)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(BYTE(word >> shift));
    return bytes;
}

TEST(RawThumbnailWriters, EachKindGivesRowsOfRedGreenBlue)
{
    // Pixel 1: differences R 1, G 5, B 0; pixel 2: R 1, G 0, B 1 -> 10 11 0 10 0 10.
    const uint32_t codedRow = 0b1011010010u << 22;
    // Some inputs hold bytes that must not show up in `rgb`: the 99 after the packed pixels, and
    // 77 and 88, which pad Foveon rows of 4 bytes where one pixel needs 3. In the layered case the
    // planes 10 20, 30 40 and 50 60 are woven into 10 30 50, 20 40 60.
    struct Case {
        const char* name;
        int kind;
        std::vector<BYTE> file;
        RawThumbnailHeader header;
        std::vector<BYTE> rgb;
    } cases[] = {
        {"packed 8-bit",
         kRawThumbPacked8,
         {1, 2, 3, 4, 5, 6, 99},
         Header(2, 1),
         {1, 2, 3, 4, 5, 6}},
        {"layered planes",
         kRawThumbLayered,
         {10, 20, 30, 40, 50, 60},
         Header(2, 1, 2, 3 << 5),
         {10, 30, 50, 20, 40, 60}},
        {"one plane holding all samples",
         kRawThumbLayered,
         {7, 8, 9},
         Header(1, 1, 3, 1 << 5),
         {7, 8, 9}},
        // 0x1234: 0x1234 << 3, 0x1234 >> 5 << 2 and 0x1234 >> 11 << 3, each cut to 8 bits.
        {"5-6-5 words, little endian",
         kRawThumbRollei,
         {0x34, 0x12},
         Header(1, 1),
         {0xA0, 0x44, 0x10}},
        {"5-6-5 words, big endian",
         kRawThumbRollei,
         {0x12, 0x34},
         Header(1, 1, 0, 0, true),
         {0xA0, 0x44, 0x10}},
        {"16-bit samples keep their high byte",
         kRawThumbPacked16,
         {0x12, 0x34, 0xAB, 0xCD, 0x00, 0xFF},
         Header(1, 1, 0, 0, true),
         {0x12, 0xAB, 0x00}},
        {"Foveon stored rows",
         kRawThumbFoveon,
         {4, 0, 0, 0, 1, 2, 3, 77, 4, 5, 6, 88},
         Header(1, 2),
         {1, 2, 3, 4, 5, 6}},
        // The second row starts on a fresh word with its sums at 0.
        {"Foveon coded rows",
         kRawThumbFoveon,
         CodedFoveon({codedRow, codedRow}),
         Header(2, 2),
         {1, 5, 0, 2, 5, 1, 1, 5, 0, 2, 5, 1}},
    };
    for (const Case& c : cases) {
        bool gaveBlock = false;
        EXPECT_EQ(Write(c.kind, c.file, c.header, &gaveBlock), c.rgb) << c.name;
        EXPECT_TRUE(gaveBlock) << c.name;
    }
}

TEST(RawThumbnailWriters, ThumbnailsWhoseSizesDoNotAddUpGiveNone)
{
    // Twelve bytes are just too few for several cases: 7 words need 14, and 2 x 2 pixels of three
    // 16-bit samples need 24. The two planes of 4 bytes give 8 where the picture needs 12.
    const std::vector<BYTE> twelve(12, 50);
    // Holds one data word, enough for a single row of two pixels. A second row needs another word,
    // and 1000 x 1000 pixels need at least 3,000,000 bits even at one bit a sample.
    std::vector<BYTE> shortCoded = CodedFoveon({0b1011010010u << 22});
    // The largest cases also guard the arithmetic: 65535 x 65535 x 3 and 0x80000000 x 0x7FFFFFF
    // both exceed 32 bits, so a product cut to that size could pass for one that fits.
    struct Case {
        const char* name;
        int kind;
        std::vector<BYTE> file;
        RawThumbnailHeader header;
    } cases[] = {
        {"no width", kRawThumbPacked8, twelve, Header(0, 2)},
        {"negative height", kRawThumbPacked16, twelve, Header(2, -1)},
        {"more pixels than the file holds", kRawThumbPacked8, twelve, Header(65535, 65535)},
        {"words cut short", kRawThumbRollei, twelve, Header(7, 1)},
        {"16-bit samples cut short", kRawThumbPacked16, twelve, Header(2, 2)},
        {"planes not making the picture", kRawThumbLayered, twelve, Header(2, 2, 4, 2 << 5)},
        {"planes beyond the file", kRawThumbLayered, twelve, Header(4, 4, 16, 3 << 5)},
        {"colour count overflowing", kRawThumbLayered, twelve,
         Header(2, 2, 0x80000000u, 0xFFFFFFE0u)},
        {"Foveon stored row narrower than the picture",
         kRawThumbFoveon,
         {5, 0, 0, 0, 1, 2, 3, 4, 5},
         Header(2, 1)},
        {"Foveon stored rows beyond the file",
         kRawThumbFoveon,
         {6, 0, 0, 0, 1, 2, 3, 4, 5, 6},
         Header(2, 2)},
        {"Foveon without its row width", kRawThumbFoveon, {1, 2}, Header(1, 1)},
        {"Foveon code table cut short", kRawThumbFoveon, {0, 0, 0, 0, 1, 2, 3}, Header(1, 1)},
        {"Foveon coded rows beyond the data", kRawThumbFoveon, shortCoded, Header(2, 2)},
        {"Foveon coded picture larger than its bits", kRawThumbFoveon, shortCoded,
         Header(1000, 1000)},
        {"JPEG longer than the file", kRawThumbJpeg, twelve, Header(1, 1, 13)},
        {"JPEG of no length", kRawThumbJpeg, twelve, Header(1, 1, 0)},
        {"JPEG that is no JPEG", kRawThumbJpeg, twelve, Header(1, 1, 12)},
        {"unknown kind", 6, twelve, Header(1, 1, 3)},
    };
    for (const Case& c : cases) {
        // Starts as true, so the check passes only when Write has really reported a missing block.
        bool gaveBlock = true;
        Write(c.kind, c.file, c.header, &gaveBlock);
        EXPECT_FALSE(gaveBlock) << c.name;
    }
    // Calls the writer directly, since Write has no way to hand it a null file.
    EXPECT_EQ(WriteRawThumbnail(kRawThumbPacked8, nullptr, Header(1, 1)), nullptr);
}

TEST(RawThumbnailWriters, FoveonCodesMissingFromTheTableEndTheThumbnail)
{
    // "11" leads nowhere in a table that holds only "0" and "10".
    std::vector<BYTE> file = CodedFoveon({0xC0000000u});
    // Skips the 4-byte row width and five 4-byte entries to clear the entry for difference 5, the
    // only one with the code "11". The data begins with these two bits, so the very first sample
    // fails.
    std::memset(&file[4 + 5 * 4], 0, 4);
    bool gaveBlock = true;
    Write(kRawThumbFoveon, file, Header(1, 1), &gaveBlock);
    EXPECT_FALSE(gaveBlock);
}

TEST(RawThumbnailWriters, JpegThumbnailsDecodeEvenWithADamagedFirstByte)
{
    FormatTestFolder folder("raw-thumb-jpeg");
    CDibImage picture;
    ASSERT_TRUE(picture.CreateDIB(16, 8, 24));
    // One flat colour, in blue, green, red order, so that the lossy coding hardly changes it and
    // the tolerance of 3 below is enough.
    BYTE* bits = picture.GetBits();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            BYTE* pixel = picture.GetPixelPtr(x, y, bits);
            pixel[0] = 40, pixel[1] = 120, pixel[2] = 200;
        }
    const std::string path = folder.Path("thumb.jpg");
    ASSERT_EQ(WriteJpegFile(picture.GetHandle(), path.c_str(), 95, FALSE, nullptr, 0, 0), 1);
    std::vector<BYTE> jpeg = FormatTestFolder::Read(path);
    jpeg[0] = 0x00; // the writer restores the start marker's first byte
    std::vector<BYTE> file = jpeg;
    file.insert(file.end(), 20, 0xEE); // what follows the thumbnail in the raw file

    bool gaveBlock = false;
    // The length given is that of the JPEG alone, so the 20 bytes after it lie outside the
    // thumbnail. This kind gives a whole DIB instead of bare red, green, blue rows.
    const std::vector<BYTE> dib =
        Write(kRawThumbJpeg, file, Header(16, 8, unsigned(jpeg.size())), &gaveBlock);
    ASSERT_TRUE(gaveBlock);
    // Write has already freed the writer's block, so the DIB is copied into a new one that
    // CDibImage can attach. The test does not free it after the successful Attach.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, dib.size());
    std::memcpy(GlobalLock(block), dib.data(), dib.size());
    GlobalUnlock(block);
    CDibImage decoded;
    ASSERT_TRUE(decoded.Attach(block));
    EXPECT_EQ(decoded.GetWidth(), 16);
    EXPECT_EQ(decoded.GetHeight(), 8);
    const BYTE* centre = decoded.GetPixelPtr(8, 4, decoded.GetBits());
    EXPECT_NEAR(centre[0], 40, 3);
    EXPECT_NEAR(centre[1], 120, 3);
    EXPECT_NEAR(centre[2], 200, 3);
}

TEST(RawThumbnail, TheDecoderShowsTheFilesEmbeddedPreview)
{
    FormatTestFolder folder("raw-thumb-dng");
    TestDng dng;
    // The library takes previews from about this size on.
    dng.previewWidth = 160;
    dng.previewHeight = 120;
    std::vector<BYTE> expected; // rows of B, G, R
    for (int y = 0; y < dng.previewHeight; ++y)
        for (int x = 0; x < dng.previewWidth; ++x) {
            // The colours differ along x and y, so swapped channels or flipped rows would show.
            // Blue wraps at 256: at x 159, y 119 the sum 278 becomes 22.
            const BYTE r = BYTE(x), g = BYTE(2 * y), b = BYTE(x + y);
            dng.preview.insert(dng.preview.end(), {r, g, b});
            expected.insert(expected.end(), {b, g, r});
        }
    const std::string path = folder.Path("preview.dng");
    ASSERT_TRUE(WriteTestDng(path, dng));

    // Receives the size of the raw image, not that of the preview, which is why it is compared
    // with dng.width and dng.height.
    SIZE rawSize{0, 0};
    int goOn = 1;
    std::unique_ptr<CDibImage> thumb(
        RawDecoder().LoadThumbnail(path.c_str(), &goOn, &rawSize, nullptr));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(rawSize.cx, dng.width);
    EXPECT_EQ(rawSize.cy, dng.height);
    ASSERT_EQ(thumb->GetWidth(), dng.previewWidth);
    ASSERT_EQ(thumb->GetHeight(), dng.previewHeight);
    ASSERT_EQ(thumb->GetBitCount(), 24);
    std::vector<BYTE> shown;
    for (int y = 0; y < dng.previewHeight; ++y) {
        // Each row is fetched by its own pointer, so the comparison runs from the top row down
        // however the DIB orders its rows in memory.
        const BYTE* row = thumb->GetPixelPtr(0, y, thumb->GetBits());
        shown.insert(shown.end(), row, row + dng.previewWidth * 3);
    }
    EXPECT_EQ(shown, expected);

    // A flag of 0 stops the load, so the same file that worked above now gives no image.
    goOn = 0;
    EXPECT_EQ(RawDecoder().LoadThumbnail(path.c_str(), &goOn, nullptr, nullptr), nullptr);
}

// 16-bit previews are developed by the library in a buffer of the raw image's size; one
// larger than the raw image is refused instead of overrunning it.
TEST(RawThumbnail, SixteenBitPreviewsAreDevelopedWhenTheRawImageCanHoldThem)
{
    FormatTestFolder folder("raw-thumb-dng16");
    struct Case {
        // The preview has 160 x 120 = 19200 pixels. A raw image of 320 x 240 has room for it,
        // while 64 x 48 offers only 3072.
        int rawWidth, rawHeight;
        bool shown;
    } cases[] = {{320, 240, true}, {64, 48, false}};
    for (const Case& c : cases) {
        TestDng dng;
        dng.width = c.rawWidth;
        dng.height = c.rawHeight;
        dng.previewWidth = 160;
        dng.previewHeight = 120;
        dng.previewBits = 16;
        dng.preview.assign(std::size_t(dng.previewWidth) * dng.previewHeight * 3, 30000);
        const std::string path = folder.Path("preview" + std::to_string(c.rawWidth) + ".dng");
        ASSERT_TRUE(WriteTestDng(path, dng));
        std::unique_ptr<CDibImage> thumb(
            RawDecoder().LoadThumbnail(path.c_str(), nullptr, nullptr, nullptr));
        ASSERT_EQ(thumb != nullptr, c.shown) << c.rawWidth;
        if (thumb) {
            EXPECT_EQ(thumb->GetWidth(), dng.previewWidth);
            EXPECT_EQ(thumb->GetHeight(), dng.previewHeight);
        }
    }
}

} // namespace
