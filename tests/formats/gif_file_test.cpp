/*
 * Checks the GIF reader and writer by passing small files through a temporary folder and comparing
 * pixels, header bytes and digests. Reader tests build their input byte by byte with foreign_gif,
 * so they do not depend on WriteGifFile; writer tests save a DIB, then read it back or hash the
 * file. The formula in index_at links both sides: file_order lays out pixels from it and
 * expect_indices computes them again. DIB handles belong to the test, which frees them once the
 * lock guard on them is out of scope.
 */
#include "formats/gif/GifFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/dib.h"
#include "tests/formats/format_test_folder.h"

namespace {

// A GIF written the way simple foreign encoders do it: every pixel its own code, with a
// clear code before the table would grow the code width.
std::vector<BYTE> foreign_gif(int width, int height, int colours, bool interlaced,
                              int transparent, bool animated, const std::vector<BYTE>& indices)
{
    // A size field s means 2 << s table entries, so this finds the smallest table that holds the
    // colours: 2 gives 0, 4 gives 1, 256 gives 7.
    int sizeField = 0;
    while ((2 << sizeField) < colours)
        ++sizeField;
    std::vector<BYTE> out = {'G', 'I', 'F', '8', '9', 'a', BYTE(width), BYTE(width >> 8),
                             BYTE(height), BYTE(height >> 8), BYTE(0x80 | sizeField), 0, 0};
    for (int i = 0; i < 2 << sizeField; ++i) {
        out.push_back(BYTE(i * 40));
        out.push_back(BYTE(255 - i * 20));
        out.push_back(BYTE(i * 3));
    }
    const BYTE comment[] = {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 0};
    out.insert(out.end(), std::begin(comment), std::end(comment));
    if (animated) {
        const BYTE loop[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.',
                             '0', 3, 1, 0, 0, 0};
        out.insert(out.end(), std::begin(loop), std::end(loop));
    }
    if (transparent >= 0) {
        const BYTE control[] = {0x21, 0xF9, 4, 1, 10, 0, BYTE(transparent), 0};
        out.insert(out.end(), std::begin(control), std::end(control));
    }
    const BYTE descriptor[] = {0x2C, 0, 0, 0, 0, BYTE(width), BYTE(width >> 8), BYTE(height),
                               BYTE(height >> 8), BYTE(interlaced ? 0x40 : 0)};
    out.insert(out.end(), std::begin(descriptor), std::end(descriptor));
    // GIF sets the LZW code size to at least 2, even for two colours. Codes start one bit wider to
    // make room for the clear code and the end code after it: two colours give 3-bit codes, clear
    // 4 and end 5.
    const int minCode = std::max(2, sizeField + 1);
    out.push_back(BYTE(minCode));
    const int width0 = minCode + 1;
    const int clear = 1 << minCode;
    std::vector<BYTE> packed;
    std::uint32_t bits = 0;
    int count = 0;
    // Codes are packed from the low bit up and may straddle bytes: clear 4 then index 1 at 3 bits
    // make 4 | 1 << 3 = 12. At most 7 bits wait between calls, so even a 9-bit code stays well
    // inside 32 bits.
    auto put = [&](int code) {
        bits |= std::uint32_t(code) << count;
        for (count += width0; count >= 8; count -= 8, bits >>= 8)
            packed.push_back(BYTE(bits));
    };
    int sinceClear = 0;
    put(clear);
    for (BYTE index : indices) {
        // A decoder adds a table entry for each code after the first since a clear, and widens its
        // codes when the table reaches 1 << width0. The limit, equal to clear - 3, stays below
        // that point: 1 pixel with minCode 2, 253 pixels with minCode 8. All codes can therefore
        // keep the width width0.
        if (sinceClear == (1 << width0) - clear - 3) {
            put(clear);
            sinceClear = 0;
        }
        put(index);
        ++sinceClear;
    }
    put(clear + 1);
    if (count > 0)
        packed.push_back(BYTE(bits));
    // Image data goes in sub-blocks of at most 255 bytes, each after its length, and a zero length
    // ends them. The 40 x 30 case packs 1206 codes of 9 bits into 1357 bytes: five full blocks and
    // one of 82.
    for (std::size_t start = 0; start < packed.size(); start += 255) {
        const std::size_t length = std::min<std::size_t>(255, packed.size() - start);
        out.push_back(BYTE(length));
        out.insert(out.end(), packed.begin() + long(start), packed.begin() + long(start + length));
    }
    out.push_back(0);
    if (animated) { // a second frame, which is not read
        const BYTE frame[] = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4C, 0x01, 0};
        out.insert(out.end(), std::begin(frame), std::end(frame));
    }
    out.push_back(0x3B);
    return out;
}

// Index of pixel (x, y) in the picture; the file holds them in interlaced order when asked.
BYTE index_at(int x, int y, int colours)
{
    // Both coordinates count, so with enough colours a misplaced row or column shows up. With 4
    // colours, (2, 1) gives 11 % 4 = 3.
    return BYTE((x * 3 + y * 5) % colours);
}

std::vector<BYTE> file_order(int width, int height, int colours, bool interlaced)
{
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
    } else {
        // The four GIF passes, each with its first row and step. Eleven rows come out as 0, 8, 4,
        // 2, 6, 10, 1, 3, 5, 7, 9; a pass that starts beyond the height adds no rows.
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < height; y += step[pass])
                rows.push_back(y);
    }
    std::vector<BYTE> out;
    for (int y : rows)
        for (int x = 0; x < width; ++x)
            out.push_back(index_at(x, y, colours));
    return out;
}

void expect_indices(HGLOBAL dib, int width, int height, int colours, int bits)
{
    // A failed ASSERT leaves only this helper, not the calling test, so the caller still reaches
    // its GlobalFree.
    ASSERT_NE(dib, nullptr);
    GlobalLockGuard lock(dib);
    ASSERT_EQ(dib_info_bit_count(lock.get()), bits);
    ASSERT_EQ(dib_width(lock.get()), width);
    ASSERT_EQ(dib_height(lock.get()), height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            DWORD value = 0;
            dib_get_pixel(x, y, &value, lock.get());
            ASSERT_EQ(value, index_at(x, y, colours)) << x << "," << y;
        }
}

// GoogleTest builds a new fixture for each test, so the folder lasts for one test. Within a test,
// Save replaces an earlier file of the same name.
class GifFileTest : public ::testing::Test {
protected:
    FormatTestFolder m_folder{"gif"};

    std::string Save(const std::string& name, const std::vector<BYTE>& bytes)
    {
        const std::string path = m_folder.Path(name);
        FormatTestFolder::Write(path, bytes);
        return path;
    }

    // A 64-bit FNV-1a digest of the file's bytes.
    static std::uint64_t FileDigest(const std::string& path)
    {
        // Each step builds on the hash so far, modulo 2^64, so the order of bytes counts too. The
        // pinned digests are compared with what these constants yield; changing either one means
        // taking new digests.
        std::uint64_t hash = 1469598103934665603ull;
        for (BYTE b : FormatTestFolder::Read(path)) {
            hash ^= b;
            hash *= 1099511628211ull;
        }
        return hash;
    }
};

TEST_F(GifFileTest, ForeignFilesLoadTheirFirstImage)
{
    struct Case {
        int width, height, colours, bits;
        bool interlaced;
        int transparent;
        bool animated;
    };
    // The expected depth is the smallest of 1, 4 and 8 bits that holds the table: 4 colours need 4
    // bits, 32 need 8. Heights 3 and 1 leave some interlace passes without rows.
    const Case cases[] = {{7, 5, 2, 1, false, -1, false}, {9, 11, 4, 4, true, 2, false},
                          {13, 3, 32, 8, true, -1, true}, {40, 30, 256, 8, false, 7, true},
                          {3, 1, 16, 4, true, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.colours);
        const std::string path =
            Save("foreign.gif", foreign_gif(c.width, c.height, c.colours, c.interlaced,
                                            c.transparent, c.animated,
                                            file_order(c.width, c.height, c.colours,
                                                       c.interlaced)));
        EXPECT_EQ(IsAnimatedGif(path.c_str()), c.animated ? TRUE : FALSE);
        // These outputs start with values that no case expects, so a reader that leaves them
        // untouched fails the checks below.
        int transparent = 99;
        BOOL interlaced = -1;
        char comment[kGifCommentBufferSize];
        COLORREF colour = 0;
        HGLOBAL dib = ReadGifFile(path.c_str(), &transparent, nullptr, nullptr, &interlaced,
                                  comment, &colour);
        expect_indices(dib, c.width, c.height, c.colours, c.bits);
        EXPECT_EQ(transparent, c.transparent);
        EXPECT_EQ(interlaced, c.interlaced ? TRUE : FALSE);
        EXPECT_STREQ(comment, "hello");
        if (c.transparent >= 0) {
            // The colour must be the table entry foreign_gif wrote for this index: 2 gives RGB(80,
            // 215, 6).
            EXPECT_EQ(colour, RGB(c.transparent * 40, 255 - c.transparent * 20, c.transparent * 3));
        }
        GlobalFree(dib);
    }
}

TEST_F(GifFileTest, TheCanvasIsTheLogicalScreenWithTheFirstImageAtItsPlace)
{
    for (const int transparent : {-1, 1}) {
        SCOPED_TRACE(transparent);
        // A 3 x 2 image of 4 colours at (2, 1) on a 6 x 4 screen whose background is entry 3.
        std::vector<BYTE> file =
            foreign_gif(3, 2, 4, false, transparent, false, file_order(3, 2, 4, false));
        // Bytes 6 and 8 are the low bytes of the screen's width and height, and byte 11 is the
        // background index. The image descriptor still says 3 x 2.
        file[6] = 6, file[8] = 4, file[11] = 3;
        // 13 header bytes, 4 table entries of 3 bytes, the 9-byte comment block and, with
        // transparency, the 8-byte control block: 34 or 42. The ASSERT below catches a change in
        // foreign_gif's layout before wrong bytes are patched.
        const std::size_t descriptor = 13 + 3 * 4 + 9 + (transparent >= 0 ? 8 : 0);
        ASSERT_EQ(file[descriptor], 0x2C);
        file[descriptor + 1] = 2, file[descriptor + 3] = 1;
        const std::string path = Save("screen.gif", file);
        HGLOBAL dib = ReadGifFile(path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(dib, nullptr);
        {
            GlobalLockGuard lock(dib);
            ASSERT_EQ(dib_width(lock.get()), 6);
            ASSERT_EQ(dib_height(lock.get()), 4);
            // Around the image the canvas holds the transparent index if the file has one,
            // otherwise the background index.
            const DWORD outside = transparent >= 0 ? DWORD(transparent) : 3u;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x) {
                    DWORD value = 0;
                    dib_get_pixel(x, y, &value, lock.get());
                    const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
                    EXPECT_EQ(value, inside ? index_at(x - 2, y - 1, 4) : outside) << x << "," << y;
                }
        }
        GlobalFree(dib);
    }
}

TEST_F(GifFileTest, OwnFilesReadBackIncludingFullCodeTables)
{
    for (int bits : {1, 4, 8}) {
        for (bool interlaced : {false, true}) {
            const int colours = 1 << bits;
            const int width = bits == 8 ? 301 : 37, height = bits == 8 ? 97 : 13;
            HGLOBAL dib = dib_create(width, height, bits);
            {
                GlobalLockGuard lock(dib);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        dib_set_pixel(x, y, index_at(x, y, colours), lock.get());
            }
            const std::string path = m_folder.Path("own.gif");
            ASSERT_EQ(WriteGifFile(path.c_str(), dib, interlaced, FALSE, 0, nullptr), 1);
            GlobalFree(dib);
            HGLOBAL read = ReadGifFile(path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr);
            expect_indices(read, width, height, colours, bits);
            GlobalFree(read);
        }
    }
}

// The encoder's exact bytes, pinned: noisy images that fill the code table many times over,
// at 8, 4 and 1 bits, plain and interlaced. Bytes as the encoder gave them with a hashed
// table; any change of one code changes a digest.
TEST_F(GifFileTest, OwnFilesKeepTheirExactBytes)
{
    struct Case {
        int bits;
        bool interlaced;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {8, false, 4042991227144736970ull},
        {8, true, 9594154196778415419ull},
        {4, false, 16350047788727247274ull},
        {1, true, 2643771051089606679ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.bits << " bits" << (c.interlaced ? " interlaced" : ""));
        const int width = 211, height = 157;
        HGLOBAL dib = dib_create(width, height, c.bits);
        {
            GlobalLockGuard lock(dib);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // The product wraps and its top 12 bits serve as noise that is the same on
                    // every run, which a pinned digest needs. Where (x / 3 + y) % 4 is 0, three
                    // neighbours share the row number instead: in row 5, pixels 9 to 11 are 5
                    // before the mask.
                    const unsigned n = unsigned(x * 7919 + y * 104729) * 2654435761u;
                    // Runs of a few pixels among noise, so strings of every length occur.
                    const unsigned value = (x / 3 + y) % 4 == 0 ? y : n >> 20;
                    dib_set_pixel(x, y, value & ((1u << c.bits) - 1), lock.get());
                }
        }
        const std::string path = m_folder.Path("exact.gif");
        ASSERT_EQ(WriteGifFile(path.c_str(), dib, c.interlaced, FALSE, 0, nullptr), 1);
        GlobalFree(dib);
        EXPECT_EQ(FileDigest(path), c.expected);
    }
}

// Runs of one index, short and long, across row ends, whole rows and a flat block long
// enough to fill the code table with the strings of one index: the encoder's shortcut through
// runs must give the codes of the plain walk. Digests taken from the encoder before the
// shortcut; each image also reads back exactly.
TEST_F(GifFileTest, OwnFilesWithRunsKeepTheirExactBytes)
{
    struct Case {
        int bits;
        bool interlaced;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {8, false, 56588679178284270ull},
        {8, true, 14171828575992483127ull},
        {4, false, 17608390325466640133ull},
        {1, true, 13785501783010619716ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.bits << " bits" << (c.interlaced ? " interlaced" : ""));
        const int width = 640, height = 480;
        const unsigned colours = 1u << c.bits;
        HGLOBAL dib = dib_create(width, height, c.bits);
        std::vector<BYTE> expected(std::size_t(width) * height);
        {
            GlobalLockGuard lock(dib);
            // Seeded anew for each case, so a picture does not depend on the cases before it. The
            // shift drops the low bits, which repeat after short cycles in a generator of this
            // kind.
            std::uint32_t random = 12345;
            auto next = [&random] {
                random = random * 1664525u + 1013904223u;
                return random >> 8;
            };
            unsigned value = 0;
            int left = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    if (y >= 200 && y < 330) {
                        value = 3 % colours; // the flat block
                    } else if (y % 17 == 5) {
                        // Rows 5, 22, 39 and so on. This overwrites value but leaves the count in
                        // left alone, so a run cut by such a row goes on below it with the row's
                        // value.
                        value = unsigned(y) % colours; // a whole row
                    } else if (left-- <= 0) {
                        const unsigned kind = next() % 8;
                        // left counts the pixels after this one, so 3 makes a run of 4. Kinds 0 to
                        // 2 give runs of 1 to 4 pixels, 3 to 5 give 1 to 40, and the rest 1 to
                        // 900, which can pass the end of a 640-pixel row.
                        left = int(kind < 3 ? next() % 4 : kind < 6 ? next() % 40 : next() % 900);
                        value = next() % std::min(colours, 12u);
                    }
                    expected[std::size_t(y) * width + x] = BYTE(value);
                    dib_set_pixel(x, y, value, lock.get());
                }
        }
        const std::string path = m_folder.Path("runs.gif");
        ASSERT_EQ(WriteGifFile(path.c_str(), dib, c.interlaced, FALSE, 0, nullptr), 1);
        GlobalFree(dib);
        EXPECT_EQ(FileDigest(path), c.expected);
        HGLOBAL read = ReadGifFile(path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(read, nullptr);
        {
            GlobalLockGuard lock(read);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    DWORD value = 0;
                    dib_get_pixel(x, y, &value, lock.get());
                    ASSERT_EQ(value, expected[std::size_t(y) * width + x]) << x << "," << y;
                }
        }
        GlobalFree(read);
    }
}

TEST_F(GifFileTest, DamagedFilesFailCleanly)
{
    const std::vector<BYTE> good =
        foreign_gif(6, 4, 4, false, -1, false, file_order(6, 4, 4, false));
    // Cuts range from an empty file to one two bytes short. A file one byte short lacks only the
    // closing 0x3B after complete image data, so it is left out here.
    for (std::size_t length = 0; length + 1 < good.size(); ++length) {
        const std::string path = Save("cut.gif", {good.begin(), good.begin() + long(length)});
        EXPECT_EQ(ReadGifFile(path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                  nullptr)
            << length;
    }
    // An index beyond a two-entry table, and a huge image with hardly any data.
    std::vector<BYTE> beyond = foreign_gif(2, 1, 2, false, -1, false, {0, 3});
    std::vector<BYTE> huge = foreign_gif(2, 1, 2, false, -1, false, {0, 1});
    for (std::size_t i = 0; i < huge.size(); ++i) {
        if (huge[i] == 0x2C) {
            // The first 0x2C is the descriptor, as no header, table or comment byte before it has
            // that value. Its bytes 5 to 8 are width and height, now 65535 each: over four billion
            // pixels, on a screen still declared 2 x 1.
            huge[i + 5] = huge[i + 6] = huge[i + 7] = huge[i + 8] = 0xFF;
            break;
        }
    }
    // In the first file index 3 is a legal LZW code, since the code size is 2 even for two
    // colours, but the colour table ends at entry 1.
    for (const auto& bad : {beyond, huge}) {
        const std::string path = Save("bad.gif", bad);
        EXPECT_EQ(ReadGifFile(path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                  nullptr);
    }
}

TEST_F(GifFileTest, WriterHeaderFollowsTransparencyAndComment)
{
    HGLOBAL dib = dib_create(4, 4, 8);
    {
        GlobalLockGuard lock(dib);
        auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
        // RGBQUAD runs blue, green, red, so this is RGB(10, 20, 30), the colour passed as
        // transparent below; reading back must therefore report index 5.
        table[5] = RGBQUAD{30, 20, 10, 0};
    }
    const std::string path = m_folder.Path("w.gif");
    ASSERT_EQ(WriteGifFile(path.c_str(), dib, FALSE, TRUE, RGB(10, 20, 30), nullptr), 1);
    int transparent = -1;
    HGLOBAL read = ReadGifFile(path.c_str(), &transparent, nullptr, nullptr, nullptr, nullptr,
                               nullptr);
    // Byte 4 is the digit that tells GIF89a from GIF87a; transparency needs the control extension
    // that came with 89a.
    EXPECT_EQ(FormatTestFolder::Read(path)[4], '9');
    EXPECT_EQ(transparent, 5);
    GlobalFree(read);
    // The same colour with the transparency flag off must give the older version.
    ASSERT_EQ(WriteGifFile(path.c_str(), dib, FALSE, FALSE, RGB(10, 20, 30), nullptr), 1);
    EXPECT_EQ(FormatTestFolder::Read(path)[4], '7');
    GlobalFree(dib);
}

} // namespace
