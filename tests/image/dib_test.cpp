/*
 * Checks the DIB functions on packed blocks in global memory, where the header, the colour table
 * and the bottom-up pixel rows follow one another. A test gets a block from a creating function or
 * lays one out by hand with block_with, wraps it in a Block, and compares the bytes at offsets
 * worked out from the format. Hand-made headers cover the core, V4, bit-field, run-length and
 * malformed cases. Expected sizes are mostly spelled out as header plus table plus rows, so a
 * wrong term can be traced to its part.
 */
#include "image/dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Owns a block for the length of a test.
struct Block {
    HGLOBAL h;
    // Takes over the handle and frees it on destruction, so one handle must not be given to two
    // Blocks.
    explicit Block(HGLOBAL handle) : h(handle) {}
    ~Block() { GlobalFree(h); }
    // Each call adds a lock that is not taken off here, so the block cannot move and pointers from
    // earlier calls stay usable until the Block is destroyed.
    BYTE* lock() { return static_cast<BYTE*>(GlobalLock(h)); }
    const BITMAPINFOHEADER* header() { return reinterpret_cast<BITMAPINFOHEADER*>(lock()); }
};

// A block holding `header` followed by `extra` zero bytes.
template <class Header> HGLOBAL block_with(const Header& header, std::size_t extra)
{
    // GHND gives movable, zero-filled memory: the zero fill supplies the `extra` bytes, and being
    // movable means the block must be locked before it has an address to copy to. The caller owns
    // the handle.
    HGLOBAL h = GlobalAlloc(GHND, sizeof header + extra);
    std::memcpy(GlobalLock(h), &header, sizeof header);
    GlobalUnlock(h);
    return h;
}

BITMAPINFOHEADER info_header(int width, int height, int bits, DWORD colors = 0,
                             DWORD compression = BI_RGB)
{
    BITMAPINFOHEADER h{};
    // biSizeImage stays 0 unless the caller sets it, which BI_RGB allows. A biClrUsed of 0 stands
    // for the full table of the depth, so 8 bits mean 256 entries.
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bits);
    h.biCompression = compression;
    h.biClrUsed = colors;
    return h;
}

} // namespace

TEST(Dib, StrideIsPaddedTo32Bits)
{
    struct Row {
        const char* name;
        int width, bits, stride;
    };
    // Bits per row are rounded up to a multiple of 32: 33 pixels of 1 bit need 64 bits, or 8
    // bytes, while three 24-bit pixels take 72 bits and grow to 96, or 12 bytes.
    const Row rows[] = {{"24-bit width 1", 1, 24, 4},
                        {"1-bit width 33", 33, 1, 8},
                        {"4-bit width 9", 9, 4, 8},
                        {"8-bit width 5", 5, 8, 8},
                        {"24-bit width 3", 3, 24, 12}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(dib_stride(row.width, row.bits), row.stride);
    }
}

TEST(Dib, CreateRaisesTheDepthAndSizesTheBlock)
{
    struct Row {
        const char* name;
        int width, height, bitsIn, bitsOut;
        std::size_t blockSize;
    };
    // Sizes are header + table + rows. For 9 x 2 at 4 bits that is 40, then 16 entries of 4 bytes,
    // then two rows of 36 bits padded to 8 bytes each.
    const Row rows[] = {
        {"bit count 0 gives 1 bit", 3, 2, 0, 1, 40 + 8 + 8},
        {"4 bits", 9, 2, 4, 4, 40 + 64 + 16},
        {"8 bits", 5, 3, 8, 8, 40 + 1024 + 24},
        {"24 bits has no table", 1, 1, 24, 24, 40 + 4},
        {"12 gives 16 bits", 2, 2, 12, 16, 40 + 8},
        {"33 gives 4 bits", 1, 1, 33, 4, 40 + 64 + 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Block dib(dib_create(row.width, row.height, row.bitsIn));
        ASSERT_TRUE(dib.h);
        EXPECT_EQ(GlobalSize(dib.h), row.blockSize);
        const BITMAPINFOHEADER* h = dib.header();
        EXPECT_EQ(h->biSize, 40u);
        EXPECT_EQ(h->biWidth, row.width);
        EXPECT_EQ(h->biHeight, row.height);
        EXPECT_EQ(h->biPlanes, 1);
        EXPECT_EQ(h->biBitCount, row.bitsOut);
        EXPECT_EQ(h->biCompression, BI_RGB);
        EXPECT_EQ(h->biSizeImage, DWORD(dib_stride(row.width, row.bitsOut) * row.height));
        EXPECT_EQ(h->biClrUsed, 0u);
        // Everything after the 40-byte header, table and pixels alike, must start at zero.
        std::vector<BYTE> zeros(row.blockSize - 40);
        EXPECT_EQ(std::memcmp(dib.lock() + 40, zeros.data(), zeros.size()), 0);
        EXPECT_TRUE(dib_handle_validate(dib.h));
    }
}

TEST(Dib, CreateRefusesNegativeAndHugeSides)
{
    EXPECT_FALSE(dib_create(-1, 5, 24));
    EXPECT_FALSE(dib_create(5, -1, 8));
    // One row would already need 3 x 2^30 bytes, more than a signed 32-bit size can hold, so the
    // size arithmetic must not wrap round to something small.
    EXPECT_FALSE(dib_create(1 << 30, 1 << 30, 24));
}

TEST(Dib, RowsAreStoredBottomUp)
{
    // Five-pixel arithmetic is avoided by a stride of 4: image row 0 is stored last, at byte 2 *
    // 4, and row 2 is stored first, at byte 0.
    Block dib(dib_create(2, 3, 8));
    BYTE* p = dib.lock();
    EXPECT_EQ(dib_pixel_ptr(p, 0, 0), dib_bits(p) + 2 * 4);
    EXPECT_EQ(dib_stored_pixel_ptr(p, 0, 0), dib_bits(p));
    EXPECT_EQ(dib_pixel_ptr(p, 1, 2), dib_bits(p) + 1);
    ASSERT_TRUE(dib_set_pixel(1, 0, 7, p));
    EXPECT_EQ(dib_bits(p)[2 * 4 + 1], 7);
}

TEST(Dib, PixelValuesByDepth)
{
    struct Row {
        const char* name;
        int bits;
        int x;
        DWORD value;
        int byte;
        BYTE stored;
    };
    const Row rows[] = {
        {"1 bit, pixel 0 is the top bit", 1, 0, 1, 0, 0x80},
        {"1 bit, pixel 9", 1, 9, 1, 1, 0x40},
        {"4 bits, even x is the high nibble", 4, 0, 0xA, 0, 0xA0},
        {"4 bits, odd x is the low nibble", 4, 3, 0x5, 1, 0x05},
        {"8 bits", 8, 2, 200, 2, 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Block dib(dib_create(16, 2, row.bits));
        BYTE* p = dib.lock();
        // In an image two rows high, y = 1 is the first stored row, so row.byte indexes straight
        // from dib_bits. Pixel 9 at 1 bit is then byte 1, mask 0x80 >> 1 = 0x40.
        ASSERT_TRUE(dib_set_pixel(row.x, 1, row.value, p));
        EXPECT_EQ(dib_bits(p)[row.byte], row.stored);
        // Starts at a value no row expects, so a getter that reports success without writing would
        // be noticed.
        DWORD value = 99;
        ASSERT_TRUE(dib_get_pixel(row.x, 1, &value, p));
        EXPECT_EQ(value, row.value);
        // The neighbour sharing the byte is untouched.
        ASSERT_TRUE(dib_get_pixel(row.x ^ 1, 1, &value, p));
        // Flipping the lowest bit of x pairs 9 with 8 and 3 with 2, which share a byte at 1 and 4
        // bits. At 8 bits the neighbour of 2 is simply the next byte.
        EXPECT_EQ(value, 0u);
    }
}

TEST(Dib, TwentyFourBitPixelsTravelAsBgrColorref)
{
    Block dib(dib_create(2, 1, 24));
    BYTE* p = dib.lock();
    ASSERT_TRUE(dib_set_pixel(1, 0, RGB(30, 20, 10), p));
    // Pixel 1 starts 3 bytes into the row.
    const BYTE* px = dib_bits(p) + 3;
    EXPECT_EQ(px[0], 10); // blue
    EXPECT_EQ(px[1], 20);
    EXPECT_EQ(px[2], 30); // red
    DWORD value;
    ASSERT_TRUE(dib_get_pixel(1, 0, &value, p));
    EXPECT_EQ(value, RGB(30, 20, 10));
}

TEST(Dib, PixelAccessOutsideTheImageOrDepthFails)
{
    Block dib(dib_create(4, 4, 8));
    BYTE* p = dib.lock();
    // Non-zero at first, so the check after the failed read shows that failure clears the output.
    DWORD value = 5;
    EXPECT_FALSE(dib_get_pixel(4, 0, &value, p));
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(dib_get_pixel(0, -1, &value, p));
    EXPECT_FALSE(dib_set_pixel(-1, 0, 1, p));
    EXPECT_FALSE(dib_set_pixel(0, 4, 1, p));
    EXPECT_EQ(dib_pixel_ptr(p, 0, 4), nullptr);

    Block wide(dib_create(2, 2, 32));
    // The coordinates lie inside the image, which leaves the depth as the reason for the refusal.
    EXPECT_FALSE(dib_get_pixel(0, 0, &value, wide.lock()));
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(dib_set_pixel(0, 0, 1, wide.lock()));
}

TEST(Dib, MeasuringFunctionsFollowTheHeaderKind)
{
    // A 108-byte header with 256 colours: pixels after 108 + 1024 bytes.
    BITMAPV4HEADER v4{};
    v4.bV4Size = 108;
    v4.bV4Width = 2;
    v4.bV4Height = 2;
    v4.bV4Planes = 1;
    v4.bV4BitCount = 8;
    // The rows need 8 bytes: 2 pixels of 8 bits pad to 4 bytes, twice. bV4ClrUsed is 0, hence the
    // full table of 256 entries.
    Block big(block_with(v4, 1024 + 8));
    EXPECT_EQ(dib_bits(big.lock()), big.lock() + 108 + 1024);
    EXPECT_TRUE(dib_handle_validate(big.h));

    // Bit fields: only the _info_ functions count the three mask words.
    Block fields(block_with(info_header(2, 2, 16, 0, BI_BITFIELDS), 12 + 8));
    EXPECT_EQ(dib_info_bits(fields.lock()), fields.lock() + 40 + 12);
    EXPECT_EQ(dib_bits(fields.lock()), fields.lock() + 40);

    // biClrUsed above 256 counts as it stands.
    BITMAPINFOHEADER many = info_header(1, 1, 8, 300);
    // The header stands alone with no table behind it, so the counting functions have to work from
    // its fields.
    EXPECT_EQ(dib_info_color_count(reinterpret_cast<BYTE*>(&many)), 300);
    EXPECT_EQ(dib_color_count(reinterpret_cast<BYTE*>(&many)), 300);
}

TEST(Dib, InfoHeaderOfACoreHeader)
{
    BITMAPCOREHEADER c{12, 5, 3, 1, 4};
    // A core header's table holds 3-byte entries, not 4-byte ones, and 5 pixels at 4 bits are 20
    // bits, padded to 4 bytes for each of 3 rows.
    Block dib(block_with(c, 16 * 3 + 3 * 4));
    BITMAPINFOHEADER out;
    ASSERT_TRUE(dib_get_info_header(dib.h, &out));
    EXPECT_EQ(out.biSize, 40u);
    EXPECT_EQ(out.biWidth, 5);
    EXPECT_EQ(out.biHeight, 3);
    EXPECT_EQ(out.biBitCount, 4);
    EXPECT_EQ(out.biSizeImage, 12u);
    // Core headers have no colour count field, so the 16 comes from the depth of 4 bits.
    EXPECT_EQ(out.biClrUsed, 16u);
    EXPECT_EQ(out.biCompression, 0u);
    EXPECT_FALSE(dib_get_info_header(nullptr, &out));
}

TEST(Dib, VgaTableRepeatsTheSixteenColours)
{
    // The depth comes first and the colour count last. An 8-bit table cannot exceed 256 entries,
    // so 300 is cut down; the 1-bit case below asks for 0 and gets the full 2.
    Block dib(dib_create_vga(8, 2, 2, 300));
    ASSERT_TRUE(dib.h);
    EXPECT_EQ(dib.header()->biClrUsed, 256u);
    auto* table = reinterpret_cast<const RGBQUAD*>(dib.lock() + 40);
    EXPECT_EQ(table[9].rgbRed, 255); // (255, 0, 0)
    EXPECT_EQ(table[9].rgbBlue, 0);
    EXPECT_EQ(table[16 + 12].rgbBlue, 255); // (0, 0, 255), repeated
    Block deep(dib_create_vga(24, 1, 1, 7));
    EXPECT_EQ(deep.header()->biClrUsed, 7u);
    Block mono(dib_create_vga(1, 1, 1, 0));
    EXPECT_EQ(mono.header()->biClrUsed, 2u);
}

TEST(Dib, WhiteDibHasEveryPixelByteSet)
{
    Block dib(dib_create_white(3, 2, 24));
    BYTE* bits = dib_bits(dib.lock());
    // Three 24-bit pixels take 9 bytes, padded to 12, so two rows make 24 and the padding is
    // expected to be white too.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(bits[i], 0xFF);
}

// Only whole pixel bytes are left unset: the table and every row's padding, including a
// part-filled last byte of packed pixels, start at zero.
TEST(Dib, UnsetDibClearsItsTableAndRowPadding)
{
    struct Case {
        int width, bits;
    };
    // The last two widths leave a part-filled byte: 11 pixels of 4 bits fill 5 bytes and half of
    // byte 5, and 13 pixels of 1 bit fill byte 0 and five bits of byte 1.
    for (const Case c : {Case{5, 24}, Case{3, 8}, Case{11, 4}, Case{13, 1}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.bits << " bits");
        Block dib(dib_create_unset(c.width, 3, c.bits));
        BYTE* p = dib.lock();
        const BITMAPINFOHEADER* h = dib.header();
        EXPECT_EQ(h->biWidth, c.width);
        EXPECT_EQ(h->biBitCount, c.bits);
        for (DWORD i = 0; i < dib_palette_size(p); ++i)
            EXPECT_EQ(p[sizeof(BITMAPINFOHEADER) + i], 0) << "table byte " << i;
        // The division in the loop below rounds down, so checking starts at the part-filled byte
        // if there is one. Earlier bytes are left out because their contents are unspecified.
        const LONG stride = dib_stride(c.width, c.bits);
        for (int y = 0; y < 3; ++y)
            for (LONG x = c.width * c.bits / 8; x < stride; ++x)
                EXPECT_EQ(dib_bits(p)[y * stride + x], 0) << "row " << y << " byte " << x;
    }
}

TEST(Dib, DuplicateAndCopyAreByteIdenticalAndUnlocked)
{
    Block dib(dib_create(3, 3, 24));
    // Gives the block something other than zeros in its pixels, so a copy that merely allocated a
    // cleared block would fail.
    dib_set_pixel(1, 1, RGB(1, 2, 3), dib.lock());
    Block dup(dib_duplicate(dib.h));
    Block copy(dib_copy(dib.h));
    // Must hold before the comparison, which reads that many bytes from the duplicate.
    ASSERT_EQ(GlobalSize(dup.h), GlobalSize(dib.h));
    EXPECT_EQ(std::memcmp(dup.lock(), dib.lock(), GlobalSize(dib.h)), 0);
    EXPECT_EQ(std::memcmp(copy.lock(), dib.lock(), GlobalSize(dib.h)), 0);
    EXPECT_EQ(dib_duplicate(nullptr), nullptr);
    EXPECT_EQ(dib_copy(nullptr), nullptr);
}

TEST(Dib, UnsetDuplicateKeepsEveryByteButThePixels)
{
    // Every byte of the block set (header fields, table, row padding, a part-filled last
    // byte, bytes after the rows): once the pixel bytes are written, the unset duplicate is
    // the duplicate itself. A run-length block has no rows to leave out and is copied whole.
    struct Case {
        int width, bits;
        DWORD compression;
    };
    for (const Case c :
         {Case{5, 24, BI_RGB}, Case{3, 8, BI_RGB}, Case{13, 1, BI_RGB}, Case{7, 8, BI_RLE8}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.bits << " bits");
        const int height = 3;
        const LONG stride = dib_stride(c.width, c.bits);
        BITMAPINFOHEADER header = info_header(c.width, height, c.bits, 0, c.compression);
        header.biXPelsPerMeter = 3780;
        // Run-length data has no size that follows from width and height, so the header has to
        // state it; here it is given the same size as plain rows.
        header.biSizeImage = stride * height;
        const std::size_t table = c.bits <= 8 ? (std::size_t(1) << c.bits) * 4 : 0;
        const std::size_t after = 6;
        Block dib(block_with(header, table + header.biSizeImage + after));
        BYTE* p = dib.lock();
        // Filling starts after the header, which must stay valid. The factor 37 is odd, so any 256
        // consecutive bytes differ and shifted data cannot pass as correct.
        for (std::size_t i = sizeof header; i < GlobalSize(dib.h); ++i)
            p[i] = BYTE(i * 37 + 11);
        Block unset(dib_duplicate_unset(dib.h));
        ASSERT_NE(unset.h, nullptr);
        ASSERT_EQ(GlobalSize(unset.h), GlobalSize(dib.h));
        BYTE* u = unset.lock();
        // Writes back whole pixel bytes and nothing more. At 13 pixels of 1 bit that is one byte a
        // row, so the part-filled second byte must already be right in the unset duplicate.
        // Run-length blocks get no help here.
        if (c.compression == BI_RGB)
            for (int y = 0; y < height; ++y)
                std::memcpy(dib_bits(u) + y * stride, dib_bits(p) + y * stride,
                            std::size_t(c.width) * c.bits / 8);
        EXPECT_EQ(std::memcmp(u, p, GlobalSize(dib.h)), 0);
    }
    EXPECT_EQ(dib_duplicate_unset(nullptr), nullptr);
}

TEST(Dib, FillRectClipsToTheImage)
{
    Block dib(dib_create(4, 3, 4));
    // The arguments are left, top, width, height: columns -2 to 1 are cut to 0 and 1, and rows 1
    // to 10 to 1 and 2. Success returns the same handle.
    ASSERT_EQ(dib_fill_rect(dib.h, -2, 1, 4, 10, 0xB), dib.h);
    BYTE* p = dib.lock();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            DWORD v;
            dib_get_pixel(x, y, &v, p);
            EXPECT_EQ(v, (y >= 1 && x < 2) ? 0xBu : 0u) << x << "," << y;
        }
    // A 16-bit image gets two of the three colour bytes, never past its row.
    Block narrow(dib_create(1, 1, 16));
    // The colour goes in as blue, green, red, so 3 and 2 are stored and the red 1 is dropped
    // instead of landing in the padding at byte 2.
    ASSERT_TRUE(dib_fill_rect(narrow.h, 0, 0, 1, 1, RGB(1, 2, 3)));
    EXPECT_EQ(dib_bits(narrow.lock())[0], 3);
    EXPECT_EQ(dib_bits(narrow.lock())[1], 2);
    EXPECT_EQ(dib_bits(narrow.lock())[2], 0);
}

TEST(Dib, HandleMeasures)
{
    Block dib(dib_create(2, 2, 4));
    EXPECT_EQ(dib_handle_bit_count(dib.h), 4);
    EXPECT_EQ(dib_handle_color_count(dib.h), 16);
    EXPECT_EQ(dib_handle_bit_count(nullptr), 0);
    EXPECT_EQ(dib_handle_color_count(nullptr), 0);
}

// Malformed headers, as clipboard and file data may bring them: each is rejected by the
// checks, and the functions that take a handle refuse it without touching pixels.
TEST(Dib, MalformedHeadersAreRejected)
{
    struct Row {
        const char* name;
        HGLOBAL block;
    };
    BITMAPINFOHEADER tooManyColours = info_header(2, 2, 4, 17);
    BITMAPINFOHEADER rle24 = info_header(2, 2, 24, 0, BI_RLE8);
    BITMAPINFOHEADER hugeRle = info_header(2, 2, 8, 0, BI_RLE8);
    hugeRle.biSizeImage = 0x7FFFFFFF;
    BITMAPINFOHEADER wrongSize = info_header(2, 2, 8);
    wrongSize.biSize = 64;
    // Where the header itself is at fault, the block is big enough for a sound image of that kind,
    // so the size check cannot hide a missing header check. The first row is the reverse: a good
    // header needing 30000 pixel bytes in a block with 10.
    const Row rows[] = {
        {"block shorter than its pixels", block_with(info_header(100, 100, 24), 10)},
        {"zero width", block_with(info_header(0, 2, 24), 64)},
        {"negative height", block_with(info_header(2, -2, 24), 64)},
        {"bit count 7", block_with(info_header(2, 2, 7), 64)},
        {"17 colours at 4 bits", block_with(tooManyColours, 17 * 4 + 8)},
        {"run-length 24 bits", block_with(rle24, 64)},
        {"run-length data past the block", block_with(hugeRle, 1024 + 8)},
        {"unknown header size", block_with(wrongSize, 2048)},
        {"width times height overflows", block_with(info_header(0x7FFFFFFF, 0x7FFFFFFF, 24), 8)},
        {"block of two bytes", GlobalAlloc(GHND, 2)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Takes ownership of the handle allocated in the table, so each block is freed as its row
        // finishes.
        Block dib(row.block);
        EXPECT_FALSE(dib_handle_validate(dib.h));
        BITMAPINFOHEADER out;
        EXPECT_FALSE(dib_get_info_header(dib.h, &out));
        EXPECT_EQ(dib_fill_rect(dib.h, 0, 0, 100, 100, 0), nullptr);
    }
}
