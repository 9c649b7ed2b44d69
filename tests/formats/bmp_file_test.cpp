/*
 * Checks reading and writing of BMP files through ReadBmpFile, WriteBmpFile and CDibImage. Input
 * comes from two sources: small computed pictures that ImageMagick's convert turns into BMPs, and
 * files assembled byte by byte from a BmpBytes description, whose fields a test sets before
 * calling Build. The files go into a folder that lives for one test, and the results are checked
 * as pixels, as raw DIB memory or as a refusal (null or 0). Expected pixels count rows from the
 * top, while BMP data stores the bottom row first unless the height is negative, so the
 * comparisons cover the row flip too. The two tests that use convert skip themselves when it
 * yields no file.
 */
#include "formats/bmp/BmpFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "image/dib.h"
#include "image/dib_unpack.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    BYTE r, g, b;
};

// The pictures the fixtures are made from: one colour per pixel, rows top first.
struct Picture {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    // Row-major lookup with no range check: x must be below width and y below height.
    Rgb at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// Eight colours fit a 4-bit palette, and the odd width of 7 leaves rows that do not end on a
// 4-byte boundary at 24 bits (21 bytes, stored as 24).
Picture eight_colours()
{
    const Rgb colours[8] = {{255, 0, 0},   {0, 255, 0},     {0, 0, 255},   {255, 255, 255},
                            {0, 0, 0},     {255, 255, 0},   {0, 255, 255}, {255, 0, 255}};
    Picture p{7, 5, {}};
    // Each row starts two colours further on than the one above, so swapped or shifted rows change
    // the pixels: (0, 0) is red, (0, 1) is blue.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(colours[(x + 2 * y) % 8]);
    return p;
}

// 24 colours are too many for 4 bits, which makes this the picture for the 8-bit files.
Picture twenty_four_colours()
{
    Picture p{9, 6, {}};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // The sum runs from 0 to 8 + 3 * 5 = 23, so each of the 24 values occurs. Red is i *
            // 10, at most 230, and differs for each i, which keeps the colours distinct.
            const int i = (x + 3 * y) % 24;
            p.pixels.push_back({BYTE(i * 10), BYTE(255 - i * 7), BYTE((i % 3) * 100)});
        }
    return p;
}

Picture black_and_white()
{
    // 13 pixels take two bytes at 1 bit, with three bits left over, so a reader that ignores the
    // row padding goes wrong from the second row.
    Picture p{13, 3, {}};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back((x + y) % 2 ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
    return p;
}

// Binary PPM keeps rows top first with three bytes per pixel and no padding, the same order as
// Picture::pixels, so the pixels go out as they are.
void write_ppm(const Picture& p, const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    // One whitespace character ends the header; the byte after it already belongs to the first
    // pixel.
    out << "P6 " << p.width << ' ' << p.height << " 255\n";
    for (const Rgb& c : p.pixels)
        out.put(char(c.r)).put(char(c.g)).put(char(c.b));
}

// A file that cannot be opened gives an empty vector, not an error.
std::vector<BYTE> read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::vector<BYTE>& bytes)
{
    // The stream is a temporary, so the file is flushed and closed when this statement ends and
    // can be read as soon as the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

COLORREF colorref(Rgb c)
{
    return RGB(c.r, c.g, c.b);
}

class BmpFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. Within one process the tests run in turn and TearDown empties the place between
        // them.
        m_dir = fs::temp_directory_path() / ("velmora-bmp-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    // A BMP written by ImageMagick from `picture` with the given options and writer
    // ("BMP3" or "BMP"); empty when the tool is missing.
    std::string Convert(const Picture& picture, const std::string& options,
                        const std::string& writer, const std::string& name)
    {
        const fs::path source = m_dir / (name + ".ppm");
        write_ppm(picture, source);
        const std::string target = Path(name);
        // The paths are quoted for the shell but the options are not, since they must split into
        // separate arguments. The writer goes in front of the target as a prefix, as in
        // BMP3:'file', and decides the format whatever the file name says.
        const std::string command = "convert '" + source.string() + "' " + options + " " + writer
                                    + ":'" + target + "' >/dev/null 2>&1";
        // A missing tool and a failed conversion look the same here: both give the empty string on
        // which the callers skip.
        if (std::system(command.c_str()) != 0 || !fs::exists(target))
            return {};
        return target;
    }

    fs::path m_dir;
};

// The ASSERT macros return from this helper alone, so a mismatch marks the test as failed while
// the caller goes on. The size is compared first, because the loop indexes the picture by its own
// width and height.
void expect_picture(const CDibImage& image, const Picture& picture)
{
    ASSERT_EQ(image.GetWidth(), picture.width);
    ASSERT_EQ(image.GetHeight(), picture.height);
    // The loaded image is expected at 24 bits whatever depth the file has, so the pixel values
    // below are colours and not palette indexes.
    ASSERT_EQ(image.GetBitCount(), 24);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            ASSERT_EQ(image.GetPixelValue(x, y), LONG(colorref(picture.at(x, y))))
                << "pixel " << x << ", " << y;
}

struct Fixture {
    const char* name;
    // Called once to make the file and again for the comparison; both calls build the same
    // picture.
    Picture (*picture)();
    const char* options;
    const char* writer;
    // Depth and compression as stored in the file, not those of the loaded image.
    int bits;
    UINT compression;
};

TEST_F(BmpFileTest, FilesOfAnotherProgramLoadWithTheirPixels)
{
    const Fixture fixtures[] = {
        {"1bit.bmp", black_and_white, "-type Bilevel", "BMP3", 1, BI_RGB},
        {"4bit.bmp", eight_colours, "-type Palette -compress none", "BMP3", 4, BI_RGB},
        {"8bit.bmp", twenty_four_colours, "-type Palette -compress none", "BMP3", 8, BI_RGB},
        {"8rle.bmp", twenty_four_colours, "-type Palette -compress RLE", "BMP3", 8, BI_RLE8},
        {"16bit.bmp", eight_colours, "-define bmp:subtype=RGB565", "BMP", 16, BI_BITFIELDS},
        {"24bit.bmp", eight_colours, "-compress none", "BMP3", 24, BI_RGB},
        {"32bit.bmp", eight_colours, "-alpha on", "BMP", 32, BI_BITFIELDS},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const std::string path = Convert(f.picture(), f.options, f.writer, f.name);
        if (path.empty())
            GTEST_SKIP() << "ImageMagick's convert is not installed";
        // Neither 99 nor 0 bits is expected by a fixture, so an output that ReadBmpFile leaves
        // untouched fails the checks.
        UINT compression = 99;
        int bits = 0;
        HGLOBAL dib = ReadBmpFile(path.c_str(), &compression, &bits);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(bits, f.bits);
        EXPECT_EQ(compression, f.compression);
        // The caller owns the handle that ReadBmpFile returns. The image below reads the file
        // afresh and does not use it.
        GlobalFree(dib);

        CDibImage image;
        ASSERT_EQ(image.LoadFile(path.c_str(), 201), 1);
        // The image is expanded to 24 bits but still remembers the compression of its file.
        EXPECT_EQ(image.m_nCompression, f.compression);
        expect_picture(image, f.picture());
    }
}

// BMP bytes built in the test, for the cases no other program writes.
struct BmpBytes {
    LONG width = 2;
    LONG height = 2;
    WORD bits = 24;
    DWORD compression = BI_RGB;
    DWORD headerSize = 40;
    bool fileHeader = true;
    DWORD clrUsed = 0;
    DWORD sizeImage = 0;
    LONG pixelsPerMetre = 0;
    std::vector<RGBQUAD> table;
    std::vector<BYTE> masks;   // after a 40-byte header
    std::vector<BYTE> pixels;  // as stored
    long offset = -1;          // the file header's offset of the bits; -1: the true one

    // Lays out file header, info header, masks, colour table and pixels in that order. Nothing is
    // checked, so a test can describe a file that contradicts itself. headerSize must be 12 or at
    // least 40, because a 40-byte structure is copied into a buffer of that size.
    std::vector<BYTE> Build() const
    {
        std::vector<BYTE> header(headerSize, 0);
        if (headerSize == 12) {
            // The core header has 16-bit dimensions, so width and height are cut to their low 16
            // bits; compression, clrUsed and sizeImage have no place in it.
            const BITMAPCOREHEADER core{12, WORD(width), WORD(height), 1, bits};
            std::memcpy(header.data(), &core, sizeof(core));
        } else {
            BITMAPINFOHEADER info{};
            info.biSize = headerSize;
            info.biWidth = width;
            info.biHeight = height;
            info.biPlanes = 1;
            info.biBitCount = bits;
            info.biCompression = compression;
            info.biSizeImage = sizeImage;
            info.biXPelsPerMeter = info.biYPelsPerMeter = pixelsPerMetre;
            info.biClrUsed = clrUsed;
            // Fills the first 40 bytes; what a longer header has beyond them stays zero, and so do
            // masks unless the test writes them afterwards.
            std::memcpy(header.data(), &info, sizeof(info));
        }
        std::vector<BYTE> out;
        if (fileHeader)
            out.resize(14);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), masks.begin(), masks.end());
        for (const RGBQUAD& q : table) {
            out.push_back(q.rgbBlue);
            out.push_back(q.rgbGreen);
            out.push_back(q.rgbRed);
            // Table entries have three bytes after a core header and four after the others.
            if (headerSize != 12)
                out.push_back(0);
        }
        if (fileHeader) {
            // The pixels are not appended yet, so out.size() is where they will start: 14 + 40 =
            // 54 for a plain 24-bit file.
            const DWORD bits = offset < 0 ? DWORD(out.size()) : DWORD(offset);
            const DWORD size = DWORD(out.size() + pixels.size());
            out[0] = 'B';
            out[1] = 'M';
            // Size and offset sit at bytes 2 and 10, which are not multiples of four, hence memcpy
            // instead of a DWORD pointer. The reserved bytes between them keep the zeros from
            // resize.
            std::memcpy(&out[2], &size, 4);
            std::memcpy(&out[10], &bits, 4);
        }
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }
};

// 2 x 2, 24 bits, bottom row first: blue, green / red, white on top.
BmpBytes two_by_two()
{
    // The defaults of BmpBytes already describe 2 x 2 pixels at 24 bits. A row is 2 * 3 = 6 bytes,
    // padded to 8, so the pixels take 16 bytes.
    BmpBytes b;
    b.pixels = {255, 0, 0, 0, 255, 0, 0, 0,       // bottom row: blue, green, padding
                0, 0, 255, 255, 255, 255, 0, 0};  // top row: red, white, padding
    return b;
}

void expect_two_by_two(const CDibImage& image)
{
    ASSERT_EQ(image.GetWidth(), 2);
    ASSERT_EQ(image.GetHeight(), 2);
    // Row 0 is the top row, which the file stores last.
    EXPECT_EQ(image.GetPixelValue(0, 0), LONG(RGB(255, 0, 0)));
    EXPECT_EQ(image.GetPixelValue(1, 0), LONG(RGB(255, 255, 255)));
    EXPECT_EQ(image.GetPixelValue(0, 1), LONG(RGB(0, 0, 255)));
    EXPECT_EQ(image.GetPixelValue(1, 1), LONG(RGB(0, 255, 0)));
}

// Each case stores the same picture in another form, so one set of expectations serves them all.
// The longer headers carry zeros beyond their first 40 bytes.
TEST_F(BmpFileTest, HeaderFormsReadAsTheSamePicture)
{
    struct Case {
        const char* name;
        void (*change)(BmpBytes&);
    } cases[] = {
        {"plain", [](BmpBytes&) {}},
        {"bare DIB", [](BmpBytes& b) { b.fileHeader = false; }},
        {"top-down", [](BmpBytes& b) {
             // A negative height means the top row comes first, so the two 8-byte rows change
             // places to keep the picture the same.
             b.height = -2;
             std::vector<BYTE> rows(b.pixels.begin() + 8, b.pixels.end());
             rows.insert(rows.end(), b.pixels.begin(), b.pixels.begin() + 8);
             b.pixels = rows;
         }},
        {"gap before the bits", [](BmpBytes& b) {
             // The bits start at byte 60 instead of 54. A reader that goes by the header sizes and
             // not by the stored offset would take the 0xEE filler for pixels.
             b.offset = 14 + 40 + 6;
             b.pixels.insert(b.pixels.begin(), 6, 0xEE);
         }},
        {"52-byte header", [](BmpBytes& b) { b.headerSize = 52; }},
        {"56-byte header", [](BmpBytes& b) { b.headerSize = 56; }},
        {"64-byte header", [](BmpBytes& b) { b.headerSize = 64; }},
        {"108-byte header", [](BmpBytes& b) { b.headerSize = 108; }},
        {"124-byte header", [](BmpBytes& b) { b.headerSize = 124; }},
        {"12-byte core header", [](BmpBytes& b) { b.headerSize = 12; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpBytes b = two_by_two();
        c.change(b);
        write_bytes(Path("case.bmp"), b.Build());
        CDibImage image;
        ASSERT_EQ(image.LoadFile(Path("case.bmp").c_str(), 201), 1);
        expect_two_by_two(image);
    }
}

TEST_F(BmpFileTest, AlphaMasksBecomeTheAlphaPlane)
{
    // Two pixels, (30, 20, 10) and (60, 50, 40), with alpha 0 and 255 where a mask holds
    // them; the masks sit in the header (52 bytes on) or after a 40-byte one.
    const auto pixels32 = [](BYTE alpha0, BYTE alpha1) {
        // A 32-bit pixel lies in memory as blue, green, red and then the fourth byte, which is
        // alpha only where a mask says so.
        return std::vector<BYTE>{10, 20, 30, alpha0, 40, 50, 60, alpha1};
    };
    struct Case {
        const char* name;
        DWORD headerSize;
        WORD bits;
        DWORD compression;
        std::vector<DWORD> masks; // red, green, blue, alpha
        std::vector<BYTE> pixels;
        // Whether an alpha plane is expected. The four false cases are an alpha that is zero
        // throughout, no mask at all, a mask that overlaps blue, and a 64-byte header, whose bytes
        // after the first 40 do not count as masks. The colours must come out right in these cases
        // too.
        bool alpha;
    } cases[] = {
        {"124-byte bit fields", 124, 32, BI_BITFIELDS,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, pixels32(0, 255), true},
        {"56-byte bit fields", 56, 32, BI_BITFIELDS,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, pixels32(0, 255), true},
        {"108-byte plain", 108, 32, BI_RGB, {0, 0, 0, 0xFF000000}, pixels32(0, 255), true},
        // 4-4-4-4: (3, 2, 1) and (6, 5, 4) in fifteenths, alpha 0 and 15.
        {"16-bit 4-4-4-4", 124, 16, BI_BITFIELDS, {0x0F00, 0x00F0, 0x000F, 0xF000},
         {0x21, 0x03, 0x54, 0xF6}, true},
        {"alpha all zero", 124, 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         pixels32(0, 0), false},
        {"padding without a mask", 40, 32, BI_RGB, {}, pixels32(7, 255), false},
        {"mask over a colour", 124, 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF, 0xFF},
         pixels32(0, 255), false},
        {"64-byte header", 64, 32, BI_RGB, {0, 0, 0, 0xFF000000}, pixels32(0, 255), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpBytes b;
        b.width = 2;
        b.height = 1;
        b.bits = c.bits;
        b.compression = c.compression;
        b.headerSize = c.headerSize;
        b.pixels = c.pixels;
        if (c.headerSize == 40)
            for (DWORD mask : c.masks)
                for (int k = 0; k < 4; ++k)
                    b.masks.push_back(BYTE(mask >> (8 * k)));
        std::vector<BYTE> bytes = b.Build();
        // Longer headers hold the masks themselves, from header byte 40, which is file byte 54.
        // Four masks take 16 bytes, so the 56-byte header is the shortest with room for the alpha
        // mask.
        if (c.headerSize > 40)
            std::memcpy(bytes.data() + 14 + 40, c.masks.data(), c.masks.size() * 4);
        write_bytes(Path("alpha.bmp"), bytes);
        CDibImage image;
        ASSERT_EQ(image.LoadFile(Path("alpha.bmp").c_str(), 201), 1);
        const bool fifteenths = c.bits == 16;
        // Four bits widen to eight by a factor of 255 / 15 = 17. The first 16-bit pixel is 0x0321,
        // so red 3 becomes 51, green 2 becomes 34 and blue 1 becomes 17, with alpha 0. The second,
        // 0xF654, has alpha 15, which becomes 255.
        const LONG first = fifteenths ? LONG(RGB(3 * 17, 2 * 17, 17)) : LONG(RGB(30, 20, 10));
        const LONG second = fifteenths ? LONG(RGB(6 * 17, 5 * 17, 4 * 17)) : LONG(RGB(60, 50, 40));
        EXPECT_EQ(image.GetPixelValue(0, 0), first);
        EXPECT_EQ(image.GetPixelValue(1, 0), second);
        // Fatal on a mismatch, so GetAlpha is asked only of an image that has an alpha plane.
        ASSERT_EQ(bool(image.HasAlpha()), c.alpha);
        if (c.alpha) {
            EXPECT_EQ(image.GetAlpha(0, 0), 0);
            EXPECT_EQ(image.GetAlpha(1, 0), 255);
        }
    }
}

TEST_F(BmpFileTest, CoreHeaderTableWidensToFourByteEntries)
{
    BmpBytes b;
    b.headerSize = 12;
    b.bits = 8;
    b.width = 1;
    b.height = 1;
    b.table.assign(256, RGBQUAD{});
    // RGBQUAD runs blue, green, red, so the entry has blue 10 and red 30. An entry away from the
    // start shows a wrong step between entries: with three-byte steps, number 7 would be read from
    // the wrong place.
    b.table[7] = {10, 20, 30, 0};
    b.pixels = {7, 0, 0, 0};
    write_bytes(Path("core.bmp"), b.Build());
    // Both outputs are optional and may be null.
    HGLOBAL dib = ReadBmpFile(Path("core.bmp").c_str(), nullptr, nullptr);
    ASSERT_NE(dib, nullptr);
    const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(dib));
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    // The DIB in memory gets a 40-byte header in place of the 12-byte one, with the colour count
    // written out.
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biClrUsed, 256u);
    EXPECT_EQ(header->biClrImportant, 256u);
    const auto* entry = reinterpret_cast<const RGBQUAD*>(bytes + 40) + 7;
    EXPECT_EQ(entry->rgbBlue, 10);
    EXPECT_EQ(entry->rgbRed, 30);
    // The pixels follow the widened table of 256 * 4 = 1024 bytes; the first one is still index 7.
    EXPECT_EQ(bytes[40 + 1024], 7);
    GlobalUnlock(dib);
    GlobalFree(dib);
}

TEST_F(BmpFileTest, RunLengthFourBitsWithDeltaAndLiteralRun)
{
    BmpBytes b;
    b.width = 6;
    b.height = 2;
    b.bits = 4;
    b.compression = BI_RLE4;
    // In blue, green, red order: index 0 is black, 1 red, 2 green and 3 blue.
    b.table = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    b.clrUsed = 4;
    // Bottom row: a run 1,2,1,2, then a literal run of three 3s whose last pixel falls
    // outside; top row: a move right by 2, a run of two 3s; end of bitmap.
    b.pixels = {4, 0x12, 0, 3, 0x33, 0x30, 0, 0, 0, 2, 2, 0, 2, 0x33, 0, 1};
    // The length of run-length data does not follow from the dimensions, so the header has to give
    // it. DamagedFilesFailCleanly expects a refusal when it is zero.
    b.sizeImage = DWORD(b.pixels.size());
    write_bytes(Path("rle4.bmp"), b.Build());
    CDibImage image;
    ASSERT_EQ(image.LoadFile(Path("rle4.bmp").c_str(), 201), 1);
    EXPECT_EQ(image.m_nCompression, BI_RLE4);
    const LONG red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
    const LONG bottom[6] = {red, green, red, green, blue, blue};
    // The two pixels that the move skips and the two after the last run get no code and are
    // expected black, the colour of index 0.
    const LONG top[6] = {0, 0, blue, blue, 0, 0};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(image.GetPixelValue(x, 1), bottom[x]) << x;
        EXPECT_EQ(image.GetPixelValue(x, 0), top[x]) << x;
    }
}

// Both entry points must refuse each file: ReadBmpFile with null, LoadFile with 0 and no image
// handle left behind.
TEST_F(BmpFileTest, DamagedFilesFailCleanly)
{
    struct Case {
        const char* name;
        // Changes the valid 2 x 2 file. Among the heights, -0x7FFFFFFF can still be negated in 32
        // bits, but INT32_MIN cannot, so the two are separate cases.
        void (*change)(BmpBytes&);
    } cases[] = {
        {"truncated pixels", [](BmpBytes& b) { b.pixels.resize(10); }},
        {"huge dimensions", [](BmpBytes& b) { b.width = 0x7FFFFFFF; b.height = 0x7FFFFFFF; }},
        {"huge top-down height", [](BmpBytes& b) { b.height = -0x7FFFFFFF; }},
        {"lowest height", [](BmpBytes& b) { b.height = INT32_MIN; }},
        {"zero width", [](BmpBytes& b) { b.width = 0; }},
        {"offset past the end", [](BmpBytes& b) { b.offset = 100000; }},
        {"offset inside the header", [](BmpBytes& b) { b.offset = 20; }},
        {"unknown header size", [](BmpBytes& b) { b.headerSize = 44; }},
        {"bit count 7", [](BmpBytes& b) { b.bits = 7; }},
        {"run-length with 24 bits", [](BmpBytes& b) { b.compression = BI_RLE8; b.sizeImage = 16; }},
        {"compressed as JPEG", [](BmpBytes& b) { b.compression = 4; }},
        {"more colours than 8 bits hold", [](BmpBytes& b) {
             // 8 bits can address 256 entries. The table really holds 257, so the count itself is
             // the reason to refuse and not a lack of data.
             b.bits = 8;
             b.clrUsed = 257;
             b.table.assign(257, RGBQUAD{});
         }},
        {"colour count past the end", [](BmpBytes& b) {
             b.bits = 8;
             // 200 entries need 800 bytes, but no table is written and just the 16 pixel bytes
             // follow the header.
             b.clrUsed = 200;
         }},
        {"run-length size past the end", [](BmpBytes& b) {
             b.bits = 8;
             b.compression = BI_RLE8;
             b.table.assign(2, RGBQUAD{});
             b.clrUsed = 2;
             b.sizeImage = 0x7FFFFFF0;
         }},
        {"run-length canvas beyond the area limit", [](BmpBytes& b) {
             // Two bytes of data for 16385 x 16384 pixels: refused before anything is made.
             b.width = 16385;
             // One column more than 16384 x 16384, that is 268451840 pixels. The data is a valid
             // end-of-bitmap code, so the dimensions are what is wrong with the file.
             b.height = 16384;
             b.bits = 8;
             b.compression = BI_RLE8;
             b.table.assign(2, RGBQUAD{});
             b.clrUsed = 2;
             b.pixels = {0, 1};
             b.sizeImage = 2;
         }},
        {"run-length without its size", [](BmpBytes& b) {
             b.bits = 8;
             b.compression = BI_RLE8;
             b.table.assign(2, RGBQUAD{});
             b.clrUsed = 2;
             // The data is a complete end-of-bitmap code, but sizeImage keeps its default of 0.
             b.pixels = {0, 1};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpBytes b = two_by_two();
        c.change(b);
        write_bytes(Path("bad.bmp"), b.Build());
        EXPECT_EQ(ReadBmpFile(Path("bad.bmp").c_str(), nullptr, nullptr), nullptr);
        CDibImage image;
        EXPECT_EQ(image.LoadFile(Path("bad.bmp").c_str(), 201), 0);
        EXPECT_EQ(image.GetHandle(), nullptr);
    }
    // The whole file has 14 + 40 + 16 = 70 bytes. The cuts leave nothing, one byte, the file
    // header less a byte, exactly the file header, part of the info header, and all but the last
    // byte of both headers.
    for (std::size_t length : {0u, 1u, 13u, 14u, 20u, 53u}) {
        std::vector<BYTE> bytes = two_by_two().Build();
        bytes.resize(length);
        write_bytes(Path("short.bmp"), bytes);
        EXPECT_EQ(ReadBmpFile(Path("short.bmp").c_str(), nullptr, nullptr), nullptr) << length;
    }
    EXPECT_EQ(ReadBmpFile(Path("missing.bmp").c_str(), nullptr, nullptr), nullptr);
}

// The path is 8-bit run-length file, image, saved file, image, second saved file. The pixels must
// survive the first save, and the second save must repeat the first byte for byte.
TEST_F(BmpFileTest, SavedImageLoadsAgainIdentical)
{
    const std::string path = Convert(twenty_four_colours(), "-type Palette -compress RLE", "BMP3",
                                     "source.bmp");
    if (path.empty())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    CDibImage loaded;
    ASSERT_EQ(loaded.LoadFile(path.c_str(), 201), 1);
    ASSERT_TRUE(loaded.SaveToFile(Path("saved.bmp").c_str(), 0));
    CDibImage again;
    ASSERT_EQ(again.LoadFile(Path("saved.bmp").c_str(), 201), 1);
    expect_picture(again, twenty_four_colours());
    ASSERT_TRUE(again.SaveToFile(Path("saved2.bmp").c_str(), 0));
    EXPECT_EQ(read_bytes(Path("saved.bmp")), read_bytes(Path("saved2.bmp")));
}

TEST_F(BmpFileTest, FailedSaveKeepsTheOldFileAndReportsFailure)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(3, 3, 24));
    EXPECT_EQ(image.SaveToFile(Path("no-such-folder/x.bmp").c_str(), 0), 0);
    write_bytes(Path("old.bmp"), {1, 2, 3});
    // The folder loses its write permission while old.bmp keeps its own. The failure expected
    // below therefore depends on a save that has to create an entry in the folder, not on the old
    // file being read-only.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
    const bool writable = ::access(m_dir.c_str(), W_OK) == 0; // root ignores permissions
    if (!writable) {
        EXPECT_EQ(image.SaveToFile(Path("old.bmp").c_str(), 0), 0);
    }
    // Must come before the end of the test, or TearDown could not delete the files in the folder.
    fs::permissions(m_dir, fs::perms::owner_all);
    EXPECT_EQ(read_bytes(Path("old.bmp")), (std::vector<BYTE>{1, 2, 3}));
    EXPECT_EQ(WriteBmpFile(nullptr, Path("x.bmp").c_str(), nullptr), 0);
}

} // namespace
