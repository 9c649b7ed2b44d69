/*
 * Checks reading and writing of TGA files, mostly on images of a few pixels whose bytes are
 * written out by hand. Header makes the 18-byte file header, the tests append map and pixel bytes,
 * and Read passes the result to CTga::ReadBytes, which gives a DIB and, on request, a separate
 * alpha plane. Pixel and Bits then look into the DIB under a lock. The writer tests go the other
 * way, checking WriteTgaFile's output byte by byte before reading it back. Further cases settle
 * when alpha counts and which damaged headers are refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "format_test_folder.h"
#include "formats/tga/TgaFile.h"
#include "image/DibImage.h"
#include "image/dib.h"
#include "res/file_type_codes.h"

namespace {

// Owns the handle and frees it at the end of the scope. It is built in place and not copied,
// because each copy would free the same handle again.
struct Dib {
    HGLOBAL handle;
    ~Dib() { GlobalFree(handle); }
};

// Width and height fill only their low bytes, so they must stay below 256. The map length takes
// two bytes: 256 becomes 0, 1. The first map entry, bytes 3 and 4, stays 0 unless a test sets it
// afterwards.
std::vector<BYTE> Header(int mapType, int type, int width, int height, int depth,
                         int descriptor, int mapLength = 0, int mapBits = 0)
{
    std::vector<BYTE> h(18, 0);
    h[1] = BYTE(mapType);
    h[2] = BYTE(type);
    h[5] = BYTE(mapLength & 0xFF);
    h[6] = BYTE(mapLength >> 8);
    h[7] = BYTE(mapBits);
    h[12] = BYTE(width);
    h[14] = BYTE(height);
    h[16] = BYTE(depth);
    h[17] = BYTE(descriptor);
    return h;
}

HGLOBAL Read(const std::vector<BYTE>& file, std::vector<BYTE>* alpha = nullptr)
{
    CTga reader;
    return reader.ReadBytes(file.data(), file.size(), nullptr, alpha);
}

// Gives the palette index for DIBs with a palette and 0x00BBGGRR for 24-bit ones.
DWORD Pixel(HGLOBAL dib, int x, int y)
{
    GlobalLockGuard lock(dib);
    DWORD value = 0;
    dib_get_pixel(x, y, &value, lock.get());
    return value;
}

int Bits(HGLOBAL dib)
{
    GlobalLockGuard lock(dib);
    return dib_info_bit_count(lock.get());
}

TEST(TgaFile, TrueColourDepthsAndOrigins)
{
    // Two rows of two pixels: top row red, blue; bottom row green, white.
    const std::vector<std::vector<BYTE>> top = {{0, 0, 255, 255, 0, 0}, {0, 255, 0, 255, 255, 255}};
    // Descriptor bit 0x20 says that the top row comes first. Without it the rows run from the
    // bottom up, so the second file stores them in reverse and must give the same picture.
    std::vector<BYTE> topFirst = Header(0, 2, 2, 2, 24, 0x20);
    std::vector<BYTE> bottomFirst = Header(0, 2, 2, 2, 24, 0);
    for (const auto& row : top)
        topFirst.insert(topFirst.end(), row.begin(), row.end());
    for (auto row = top.rbegin(); row != top.rend(); ++row)
        bottomFirst.insert(bottomFirst.end(), row->begin(), row->end());
    Dib a{Read(topFirst)}, b{Read(bottomFirst)};
    ASSERT_NE(a.handle, nullptr);
    ASSERT_NE(b.handle, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(Pixel(a.handle, x, y), Pixel(b.handle, x, y));
    EXPECT_EQ(Pixel(a.handle, 0, 0), 0x0000FFu); // red as 0x00BBGGRR

    std::vector<BYTE> withAlpha = Header(0, 2, 1, 1, 32, 0x20);
    withAlpha.insert(withAlpha.end(), {10, 20, 30, 40});
    std::vector<BYTE> alpha;
    Dib wide{Read(withAlpha, &alpha)};
    EXPECT_EQ(Bits(wide.handle), 24);
    EXPECT_EQ(Pixel(wide.handle, 0, 0), 0x0A141Eu); // blue 10, green 20, red 30
    EXPECT_EQ(alpha, std::vector<BYTE>{40}) << "the alpha byte is kept beside the DIB";
    withAlpha.back() = 0;
    // `alpha` still holds the 40 from the read before, so the empty result also shows that the
    // reader clears what the caller passes in.
    Dib unused{Read(withAlpha, &alpha)};
    EXPECT_TRUE(alpha.empty()) << "alpha bytes all 0 are not used";

    std::vector<BYTE> fifteen = Header(0, 2, 2, 1, 15, 0x20);
    // The words are 0x7FFF and 0x0421, five bits for each colour. The full value 31 has to widen
    // to 255, where a plain shift by 3 would stop at 248; the value 1 becomes 8.
    fifteen.insert(fifteen.end(), {0xFF, 0x7F, 0x21, 0x04});
    Dib words{Read(fifteen)};
    EXPECT_EQ(Pixel(words.handle, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(words.handle, 1, 0), 0x080808u);
}

TEST(TgaFile, RightToLeftRowsGreyWithAlphaAndColourMaps)
{
    // Descriptor 0x30: rows from the top, pixels from the right.
    std::vector<BYTE> mirrored = Header(0, 2, 3, 1, 24, 0x30);
    mirrored.insert(mirrored.end(), {1, 1, 1, 2, 2, 2, 3, 3, 3});
    Dib colour{Read(mirrored)};
    ASSERT_NE(colour.handle, nullptr);
    EXPECT_EQ(Pixel(colour.handle, 0, 0), 0x030303u);
    EXPECT_EQ(Pixel(colour.handle, 2, 0), 0x010101u);
    std::vector<BYTE> packed = Header(0, 3, 1, 1, 8, 0x30);
    // Makes the image 10 pixels wide. A DIB row is padded to 12 bytes, so mirroring must count
    // from the pixel width; counted from the padded row, padding would land at the left edge.
    packed[12] = 10;
    packed.insert(packed.end(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    Dib grey{Read(packed)};
    EXPECT_EQ(Pixel(grey.handle, 0, 0), 9u);
    EXPECT_EQ(Pixel(grey.handle, 9, 0), 0u);

    // 16-bit grey: a grey byte and an alpha byte, read from the right too.
    std::vector<BYTE> greyAlpha = Header(0, 3, 2, 1, 16, 0x38);
    greyAlpha.insert(greyAlpha.end(), {100, 255, 200, 50});
    std::vector<BYTE> alpha;
    Dib ga{Read(greyAlpha, &alpha)};
    ASSERT_NE(ga.handle, nullptr);
    EXPECT_EQ(Bits(ga.handle), 8);
    EXPECT_EQ(Pixel(ga.handle, 0, 0), 200u);
    EXPECT_EQ(Pixel(ga.handle, 1, 0), 100u);
    EXPECT_EQ(alpha, (std::vector<BYTE>{50, 255}));

    // A 1-bit grey image that carries a full colour map: the map is skipped, never written
    // into the two-entry table.
    std::vector<BYTE> greyWithMap = Header(1, 3, 8, 1, 1, 0x20, 256, 24);
    // The filler is chosen to give a skipped map away: 0x55 begins with the bits 0, 1, while the
    // real pixel byte begins with 1, 0. Reading pixels from the map would swap both results.
    greyWithMap.insert(greyWithMap.end(), 256 * 3, 0x55);
    greyWithMap.push_back(0b10000001);
    Dib bilevel{Read(greyWithMap)};
    ASSERT_NE(bilevel.handle, nullptr);
    EXPECT_EQ(Pixel(bilevel.handle, 0, 0), 1u);
    EXPECT_EQ(Pixel(bilevel.handle, 1, 0), 0u);

    // A map of 32-bit entries (blue, green, red, alpha) for palette entries 5 and 6.
    std::vector<BYTE> mapped = Header(1, 1, 2, 1, 8, 0x20, 2, 32);
    // Sets the first map entry to 5, so the two stored colours belong in palette slots 5 and 6.
    // The pixel indices 6 and 5 count from the start of the palette, not from the start of the
    // stored map.
    mapped[3] = 5;
    mapped.insert(mapped.end(), {10, 20, 30, 255, 40, 50, 60, 255, 6, 5});
    Dib indexed{Read(mapped)};
    ASSERT_NE(indexed.handle, nullptr);
    EXPECT_EQ(Pixel(indexed.handle, 0, 0), 6u);
    GlobalLockGuard lock(indexed.handle);
    // The palette follows the info header directly. The lock above must last as long as `table` is
    // used.
    const auto* table = reinterpret_cast<const RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(table[5].rgbRed, 30);
    EXPECT_EQ(table[6].rgbBlue, 40);
    EXPECT_EQ(table[6].rgbRed, 60);
}

TEST(TgaFile, ColourMapAlphaAndTheSixteenBitAttributeBitAreKept)
{
    // Four bits a pixel through a map of 32-bit entries (clear, half, opaque), read from the
    // right: the stored indices 0, 1, 2 show as 2, 1, 0.
    std::vector<BYTE> mapped = Header(1, 1, 3, 1, 4, 0x30, 3, 32);
    // The last two bytes hold the indices, high half first: 0x01 is 0, 1 and 0x20 is 2 and an
    // unused half. The alpha plane holds each pixel's map alpha, not the index, so it reads 255,
    // 128, 0 after mirroring.
    mapped.insert(mapped.end(), {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255, 0x01, 0x20});
    std::vector<BYTE> alpha;
    Dib indexed{Read(mapped, &alpha)};
    ASSERT_NE(indexed.handle, nullptr);
    EXPECT_EQ(Pixel(indexed.handle, 0, 0), 2u);
    EXPECT_EQ(alpha, (std::vector<BYTE>{255, 128, 0}));

    // 16-bit pixels whose descriptor counts one attribute bit: that bit is alpha.
    std::vector<BYTE> words = Header(0, 2, 2, 1, 16, 0x21);
    words.insert(words.end(), {0xFF, 0xFF, 0x1F, 0x00}); // opaque white, clear blue
    Dib colour{Read(words, &alpha)};
    ASSERT_NE(colour.handle, nullptr);
    EXPECT_EQ(Pixel(colour.handle, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(colour.handle, 1, 0), 0xFF0000u);
    EXPECT_EQ(alpha, (std::vector<BYTE>{255, 0}));
    std::vector<BYTE> noAttribute = words;
    noAttribute[17] = 0x20;
    Dib plain{Read(noAttribute, &alpha)};
    EXPECT_TRUE(alpha.empty()) << "without the attribute bit the top bit is no alpha";
    std::vector<BYTE> allClear = words;
    // Byte 19 is the high byte of the first pixel, which turns 0xFFFF into 0x7FFF: still white,
    // but with its attribute bit clear like that of the second pixel.
    allClear[19] = 0x7F;
    Dib clear{Read(allClear, &alpha)};
    EXPECT_TRUE(alpha.empty()) << "an attribute bit clear everywhere is not used";

    // Opened as an image, the mapped file keeps its transparency.
    FormatTestFolder folder("tga-map-alpha");
    const std::string path = folder.Path("mapped.tga");
    FormatTestFolder::Write(path, mapped);
    CDibImage image;
    ASSERT_EQ(image.LoadFile(path.c_str(), FILETYPE_TGA), 1);
    ASSERT_TRUE(image.HasAlpha());
    // The map's alpha follows the mirrored pixels here too: the leftmost one uses the opaque entry
    // 2, the rightmost the clear entry 0.
    EXPECT_EQ(image.GetAlpha(0, 0), 255);
    EXPECT_EQ(image.GetAlpha(2, 0), 0);
}

TEST(TgaFile, RunLengthPacketsAndGrey)
{
    std::vector<BYTE> packets = Header(0, 11, 7, 1, 8, 0x20); // run-length grey
    // A packet byte with its top bit set repeats one value, otherwise plain values follow; the low
    // 7 bits hold the count less one. So 0x83 gives four times 50 and 0x02 gives three plain
    // bytes, together the 7 pixels of the row.
    packets.insert(packets.end(), {0x83, 50, 0x02, 1, 2, 3});
    Dib grey{Read(packets)};
    ASSERT_NE(grey.handle, nullptr);
    const DWORD expected[7] = {50, 50, 50, 50, 1, 2, 3};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(Pixel(grey.handle, x, 0), expected[x]) << x;
    GlobalLockGuard lock(grey.handle);
    const auto* table = reinterpret_cast<const RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
    // Grey files carry no map, so the reader fills the palette itself with a ramp in which entry n
    // is the grey n.
    EXPECT_EQ(table[77].rgbRed, 77);
    EXPECT_EQ(table[77].rgbBlue, 77);
}

TEST(TgaFile, WritesHeaderMapAndRowsThatReadBack)
{
    FormatTestFolder folder("tga-write");
    Dib indexed{dib_create_plain(3, 2, 8)};
    {
        GlobalLockGuard lock(indexed.handle);
        auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
        for (int i = 0; i < 256; ++i)
            table[i] = RGBQUAD{BYTE(i), BYTE(i / 2), BYTE(255 - i), 0};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                dib_set_pixel(x, y, DWORD(x + 10 * y), lock.get());
    }
    const std::string path = folder.Path("indexed.tga");
    ASSERT_EQ(WriteTgaFile(path.c_str(), indexed.handle), 0);
    const std::vector<BYTE> file = FormatTestFolder::Read(path);
    // The map takes 256 x 3 = 768 bytes and the pixels 3 x 2 = 6: the padding of the DIB rows to 4
    // bytes must not reach the file.
    ASSERT_EQ(file.size(), 18u + 768 + 6 + kTgaExtensionSize + kTgaFooterSize);
    EXPECT_EQ(std::vector<BYTE>(file.begin(), file.begin() + 18),
              (std::vector<BYTE>{0, 1, 1, 0, 0, 0, 1, 24, 0, 0, 0, 0, 3, 0, 2, 0, 8, 0x20}));
    EXPECT_EQ(std::vector<BYTE>(file.begin() + 18 + 3, file.begin() + 18 + 6),
              (std::vector<BYTE>{1, 0, 254})); // entry 1: blue, green, red
    CTga reader;
    Dib back{reader.Read(nullptr, path.c_str(), nullptr)};
    ASSERT_NE(back.handle, nullptr);
    EXPECT_EQ(Pixel(back.handle, 2, 1), 12u);

    // A 32-bit DIB is written as real 24-bit pixels.
    Dib deep{dib_create_plain(2, 1, 32)};
    {
        GlobalLockGuard lock(deep.handle);
        BYTE* px = dib_bits(lock.get());
        // The 99s stand in the unused fourth byte of each pixel and must be gone from the file.
        const BYTE bytes[8] = {1, 2, 3, 99, 4, 5, 6, 99};
        std::copy(bytes, bytes + 8, px);
    }
    const std::string deepPath = folder.Path("deep.tga");
    ASSERT_EQ(WriteTgaFile(deepPath.c_str(), deep.handle), 0);
    const std::vector<BYTE> deepFile = FormatTestFolder::Read(deepPath);
    EXPECT_EQ(deepFile[16], 24);
    EXPECT_EQ(std::vector<BYTE>(deepFile.begin() + 18, deepFile.begin() + 24),
              (std::vector<BYTE>{1, 2, 3, 4, 5, 6}));
}

TEST(TgaFile, AnAlphaPlaneIsWrittenAsThirtyTwoBits)
{
    FormatTestFolder folder("tga-alpha");
    Dib colour{dib_create_plain(2, 2, 24)};
    {
        GlobalLockGuard lock(colour.handle);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                dib_set_pixel(x, y, DWORD(0x102030 + x + 16 * y), lock.get());
    }
    const BYTE alpha[4] = {0, 64, 128, 255}; // rows from the top
    const std::string path = folder.Path("alpha.tga");
    ASSERT_EQ(WriteTgaFile(path.c_str(), colour.handle, alpha), 0);
    const std::vector<BYTE> file = FormatTestFolder::Read(path);
    // Four pixels of 4 bytes make 16, with no colour map before them. The extension area therefore
    // starts at 18 + 16, which the attribute check below relies on.
    ASSERT_EQ(file.size(), 18u + 16 + kTgaExtensionSize + kTgaFooterSize);
    EXPECT_EQ(file[16], 32);
    // 0x20 for rows from the top plus 8 alpha bits.
    EXPECT_EQ(file[17], 0x28);
    EXPECT_EQ(file[18 + 16 + kTgaAttributeTypeAt], kTgaAttributesAlpha);
    std::vector<BYTE> back;
    Dib read{Read(file, &back)};
    ASSERT_NE(read.handle, nullptr);
    EXPECT_EQ(back, std::vector<BYTE>(alpha, alpha + 4));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(Pixel(read.handle, x, y), Pixel(colour.handle, x, y));

    // A fully transparent image says its alpha is meaningful, so it stays transparent.
    const BYTE clear[4] = {};
    ASSERT_EQ(WriteTgaFile(path.c_str(), colour.handle, clear), 0);
    Dib transparent{Read(FormatTestFolder::Read(path), &back)};
    ASSERT_NE(transparent.handle, nullptr);
    EXPECT_EQ(back, std::vector<BYTE>(4, 0));
}

// Alpha bytes all 0 are alpha only where the file says so: alpha bits in its descriptor and an
// extension area naming them alpha. Files without that statement open opaque, as older writers
// that leave the byte 0 expect.
TEST(TgaFile, AllZeroAlphaCountsOnlyWhereTheFileSaysItIsAlpha)
{
    // Builds one transparent pixel. With `attributes` of 0 or more it is followed by an extension
    // area carrying that attribute type and a footer pointing to the area.
    const auto file = [](int descriptor, int attributes) {
        std::vector<BYTE> bytes = Header(0, 2, 1, 1, 32, descriptor);
        bytes.insert(bytes.end(), {10, 20, 30, 0});
        if (attributes >= 0) {
            const std::size_t area = bytes.size();
            bytes.resize(area + kTgaExtensionSize);
            bytes[area] = BYTE(kTgaExtensionSize & 0xFF);
            bytes[area + 1] = BYTE(kTgaExtensionSize >> 8);
            bytes[area + kTgaAttributeTypeAt] = BYTE(attributes);
            // The footer starts with two 4-byte offsets, the extension area's and one left at 0.
            // The area begins at 18 + 4 = 22, so a single byte is enough for its offset.
            bytes.insert(bytes.end(), {BYTE(area), 0, 0, 0, 0, 0, 0, 0});
            bytes.insert(bytes.end(), kTgaFooterSignature,
                         kTgaFooterSignature + sizeof kTgaFooterSignature);
        }
        return bytes;
    };
    struct Case {
        int descriptor;
        int attributes; // -1: no extension area
        bool transparent;
    } cases[] = {{0x28, -1, false}, {0x28, 3, true},  {0x28, 4, true},
                 {0x28, 0, false}, {0x28, 2, false}, {0x20, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.descriptor << " " << c.attributes);
        std::vector<BYTE> alpha;
        Dib read{Read(file(c.descriptor, c.attributes), &alpha)};
        ASSERT_NE(read.handle, nullptr);
        // An accepted alpha plane holds one 0, a refused one is empty. Only attribute types 3 and
        // 4 are accepted among these cases.
        EXPECT_EQ(alpha, c.transparent ? std::vector<BYTE>{0} : std::vector<BYTE>{});
    }
    // An extension area pointed to past the end is no extension area, even one naming alpha.
    std::vector<BYTE> damaged = file(0x28, 3);
    // Changes the low byte of the extension offset at the start of the footer, moving it from 22
    // to 240. An area of full size starting there would run out of the file.
    damaged[damaged.size() - kTgaFooterSize] = 0xF0;
    std::vector<BYTE> alpha;
    Dib read{Read(damaged, &alpha)};
    ASSERT_NE(read.handle, nullptr);
    EXPECT_EQ(alpha, std::vector<BYTE>{});
}

TEST(TgaFile, DamagedFilesFailCleanly)
{
    std::vector<BYTE> mapped = Header(1, 1, 2, 1, 8, 0x20, 2, 24);
    mapped.insert(mapped.end(), {1, 2, 3, 4, 5, 6, 0, 1});
    // The file the damaged copies start from has to load, or their failures would prove nothing
    // about the single change made to each.
    Dib good{Read(mapped)};
    ASSERT_NE(good.handle, nullptr);

    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> offset = mapped;
    offset[3] = 255; // entries 255 and 256: past the palette
    std::vector<BYTE> cut = mapped;
    // Leaves the header and 2 of the map's 6 bytes.
    cut.resize(20); // map cut off
    std::vector<BYTE> tooLong = Header(1, 1, 2, 1, 1, 0x20, 3, 24); // 3 entries, 1-bit DIB
    tooLong.insert(tooLong.end(), 12, 0);
    std::vector<BYTE> descriptor = mapped;
    descriptor[17] = 0x40;
    std::vector<BYTE> mapBits = mapped;
    mapBits[7] = 8;
    std::vector<BYTE> empty = Header(0, 2, 0, 5, 24, 0);
    const Case cases[] = {
        {"short header", std::vector<BYTE>(mapped.begin(), mapped.begin() + 10)},
        {"map past entry 255", offset},
        {"map cut off", cut},
        {"map longer than the table", tooLong},
        {"interleave bits", descriptor},
        {"map entry size", mapBits},
        {"zero width", empty},
        {"unknown type", Header(0, 5, 1, 1, 8, 0)},
        {"depth 2", Header(0, 3, 1, 1, 2, 0)},
        {"grey of depth 10", Header(0, 3, 3, 8, 10, 0x25)},
        {"grey of depth 24", Header(0, 3, 1, 1, 24, 0)},
    };
    for (const Case& c : cases) {
        HGLOBAL dib = Read(c.bytes);
        EXPECT_EQ(dib, nullptr) << c.name;
        // Frees the DIB if a damaged file was read after all, as EXPECT_EQ lets the loop go on.
        GlobalFree(dib);
    }
    const BOOL stop = 0;
    CTga reader;
    // The file is the good one from above, so only the flag of 0 can make this read fail.
    EXPECT_EQ(reader.ReadBytes(mapped.data(), mapped.size(), &stop), nullptr);
}

} // namespace
