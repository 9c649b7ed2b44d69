/*
 * Checks the PCX reader and writer against DIBs made in memory and against files built byte by
 * byte. Written files are read back or inspected at fixed header offsets, while hand-built ones go
 * straight to ReadPcxBytes to reach layouts the writer tests do not produce. Pixels are compared
 * as palette indices up to 8 bits and as COLORREF values at 24 bits. Later tests cover alpha
 * planes, resolution, the width limit, damaged input and cancelling.
 */
#include <gtest/gtest.h>

#include <vector>

#include "format_test_folder.h"
#include "formats/pcx/PcxFile.h"
#include "image/DibImage.h"
#include "image/dib.h"
#include "palette_dib.h"
#include "res/file_type_codes.h"

namespace {

// Frees its handle at the end of the scope, also when an ASSERT leaves the test early. Keep each
// handle in one Dib only, since a copy would free it a second time.
struct Dib {
    HGLOBAL handle;
    ~Dib() { GlobalFree(handle); }
};

// A DIB of `bits` whose pixel (x, y), y from the top, is value(x, y); palette depths get a
// table of distinct colours.
// 1-bit DIBs are black and white unless `coloured`.
template <typename Value>
HGLOBAL MakeDib(int width, int height, int bits, Value value, bool coloured = false)
{
    HGLOBAL dib = dib_create_plain(width, height, bits);
    GlobalLockGuard lock(dib);
    if (bits <= 8) {
        auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
        // Green, 255 - i, differs for every index, so entries stay distinct although the other two
        // products wrap at 256. RGBQUAD lists blue first.
        for (int i = 0; i < (1 << bits); ++i)
            table[i] = RGBQUAD{BYTE(i * 3), BYTE(255 - i), BYTE(i * 7), 0};
        // Black then white is the pair written with 1 bit per pixel; other 1-bit tables go out
        // with 4, which would change the depth on a round trip.
        if (bits == 1 && !coloured)
            table[0] = RGBQUAD{0, 0, 0, 0}, table[1] = RGBQUAD{255, 255, 255, 0};
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib_set_pixel(x, y, value(x, y), lock.get());
    return dib;
}

// The size is worked out from header, palette and rows, because the global block itself may be
// larger than what was asked for. It needs a positive biHeight.
std::vector<BYTE> DibBytes(HGLOBAL dib)
{
    GlobalLockGuard lock(dib);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(lock.get());
    const std::size_t size = sizeof(BITMAPINFOHEADER) + dib_palette_size(lock.get()) +
                             std::size_t(dib_stride(header->biWidth, header->biBitCount)) *
                                 header->biHeight;
    return {lock.get(), lock.get() + size};
}

TEST(PcxFile, RoundTripsEveryDepth)
{
    FormatTestFolder folder("pcx-roundtrip");
    for (int bits : {1, 4, 8, 24}) {
        // The mask keeps values within the depth: pixel (4, 2) gives 148 + 182 = 330, which is 10
        // at 4 bits and 74 at 8 bits.
        const DWORD mask = bits == 24 ? 0xFFFFFF : (1u << bits) - 1;
        Dib original{MakeDib(5, 3, bits, [mask](int x, int y) { return (x * 37 + y * 91) & mask; })};
        const std::string path = folder.Path("image" + std::to_string(bits) + ".pcx");
        ASSERT_EQ(WritePcxFile(original.handle, path.c_str()), 1) << bits;
        Dib back{ReadPcxFile(nullptr, path.c_str(), nullptr)};
        ASSERT_NE(back.handle, nullptr) << bits;
        // This compares header, palette and row padding as well as pixels, so padding bytes must
        // match too.
        EXPECT_EQ(DibBytes(back.handle), DibBytes(original.handle)) << bits;
    }
}

TEST(PcxFile, WrittenHeaderAndRuns)
{
    FormatTestFolder folder("pcx-header");
    Dib mono{MakeDib(8, 1, 1, [](int x, int) { return DWORD(x & 1); })};
    const std::string monoPath = folder.Path("mono.pcx");
    ASSERT_EQ(WritePcxFile(mono.handle, monoPath.c_str()), 1);
    const std::vector<BYTE> file = FormatTestFolder::Read(monoPath);
    ASSERT_GT(file.size(), 128u);
    EXPECT_EQ(file[0], 0x0A);
    EXPECT_EQ(file[1], 5);
    EXPECT_EQ(file[65], 1);
    EXPECT_EQ(file[66], 2); // (1 x 8 + 15) / 16 x 2
    EXPECT_EQ(file[3], 1);
    // The colour map starts at byte 16 with three bytes per colour, red first.
    EXPECT_EQ(std::vector<BYTE>(file.begin() + 16, file.begin() + 22),
              (std::vector<BYTE>{0, 0, 0, 255, 255, 255})); // colours 0 and 1
    EXPECT_EQ(file.back(), 0x0C); // no palette after it

    // 100 equal bytes: a run of 63 and a run of 37.
    Dib flat{MakeDib(100, 1, 8, [](int, int) { return DWORD(9); })};
    const std::string flatPath = folder.Path("flat.pcx");
    ASSERT_EQ(WritePcxFile(flat.handle, flatPath.c_str()), 1);
    const std::vector<BYTE> runs = FormatTestFolder::Read(flatPath);
    // Header, two runs of two bytes each, the 0x0C marker, then 256 colours of three bytes.
    ASSERT_EQ(runs.size(), 128u + 4 + 1 + 768);
    // A run byte has its top two bits set and the count in the low six, so 63 is the longest run
    // and 0xFF announces it.
    EXPECT_EQ(std::vector<BYTE>(runs.begin() + 128, runs.begin() + 133),
              (std::vector<BYTE>{0xFF, 9, 0xC0 | 37, 9, 0x0C}));

    // An odd-width 24-bit image pads each plane with a zero byte.
    Dib odd{MakeDib(3, 1, 24, [](int, int) { return DWORD(0x010203); })};
    const std::string oddPath = folder.Path("odd.pcx");
    ASSERT_EQ(WritePcxFile(odd.handle, oddPath.c_str()), 1);
    const std::vector<BYTE> planes = FormatTestFolder::Read(oddPath);
    EXPECT_EQ(planes[66], 4);
    EXPECT_EQ(std::vector<BYTE>(planes.begin() + 128, planes.end()),
              (std::vector<BYTE>{0xC3, 3, 0, 0xC3, 2, 0, 0xC3, 1, 0, 0x0C}));
}

// A header for a hand-built file.
std::vector<BYTE> Header(int version, int bitsPerPlane, int planes, int width, int height,
                         int bytesPerLine)
{
    // Bytes 8 and 10 hold the last column and row, not the counts, and only their low bytes are
    // set, so width and height must be 1 to 256. Map entry i starts at 100 + 3 * i, which lets a
    // test tell which entry it got.
    std::vector<BYTE> h(128, 0);
    h[0] = 0x0A;
    h[1] = BYTE(version);
    h[2] = 1;
    h[3] = BYTE(bitsPerPlane);
    h[8] = BYTE(width - 1);
    h[10] = BYTE(height - 1);
    h[65] = BYTE(planes);
    h[66] = BYTE(bytesPerLine);
    for (int i = 0; i < 48; ++i)
        h[16 + i] = BYTE(100 + i);
    return h;
}

// Gives the palette index for depths up to 8 bits and a COLORREF for 24-bit DIBs.
DWORD Pixel(HGLOBAL dib, int x, int y)
{
    GlobalLockGuard lock(dib);
    DWORD value = 0;
    dib_get_pixel(x, y, &value, lock.get());
    return value;
}

// The table directly follows the info header. The index is not checked, so it must lie within the
// table.
RGBQUAD TableEntry(HGLOBAL dib, int i)
{
    GlobalLockGuard lock(dib);
    return reinterpret_cast<const RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER))[i];
}

TEST(PcxFile, FourBitPlanesAndPalettes)
{
    // 8 pixels over four 1-bit planes: plane k holds bit k of each pixel.
    std::vector<BYTE> file = Header(5, 1, 4, 8, 1, 1);
    // Pixel 5 has bits 1, 0, 1, 0 in planes 0 to 3, which makes 5. All four bytes are below 0xC0
    // and so stand for themselves instead of starting a run.
    for (BYTE plane : {0b01010101, 0b00110011, 0b00001111, 0b00000000})
        file.push_back(plane);
    Dib sixteen{ReadPcxBytes(file.data(), file.size(), nullptr)};
    ASSERT_NE(sixteen.handle, nullptr);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(Pixel(sixteen.handle, x, 0), DWORD(x)) << x;
    EXPECT_EQ(TableEntry(sixteen.handle, 1).rgbRed, 103); // the header's map, red first

    file[1] = 3; // version 3: the default palette whatever the map says
    Dib fixed{ReadPcxBytes(file.data(), file.size(), nullptr)};
    // The header's map would give blue 105 and red 103 here.
    EXPECT_EQ(TableEntry(fixed.handle, 1).rgbBlue, 128);
    EXPECT_EQ(TableEntry(fixed.handle, 1).rgbRed, 0);

    // 256 colours: the palette after 0x0C at the end.
    std::vector<BYTE> indexed = Header(5, 8, 1, 2, 1, 2);
    // Two pixels and the marker; the 768 palette bytes that follow are stored plainly, without
    // runs, even from 0xC0 up.
    indexed.insert(indexed.end(), {5, 6, 0x0C});
    for (int i = 0; i < 256; ++i)
        indexed.insert(indexed.end(), {BYTE(i), 0, BYTE(255 - i)});
    Dib table{ReadPcxBytes(indexed.data(), indexed.size(), nullptr)};
    ASSERT_NE(table.handle, nullptr);
    EXPECT_EQ(Pixel(table.handle, 1, 0), 6u);
    EXPECT_EQ(TableEntry(table.handle, 6).rgbRed, 6);
    EXPECT_EQ(TableEntry(table.handle, 6).rgbBlue, 249);
}

TEST(PcxFile, OneBitFilesAreBlackAndWhiteAndOtherTablesKeepTheirColours)
{
    // A 1-bit file as other programs write it: the usual 16-colour map in the header.
    std::vector<BYTE> foreign = Header(5, 1, 1, 8, 1, 2);
    // The second byte only fills the line to its 2 bytes. The first, 0xA0, is below 0xC0 and needs
    // no run.
    foreign.insert(foreign.end(), {0b10100000, 0});
    Dib mono{ReadPcxBytes(foreign.data(), foreign.size(), nullptr)};
    ASSERT_NE(mono.handle, nullptr);
    EXPECT_EQ(Pixel(mono.handle, 0, 0), 1u);
    // Taken from the header's map, entry 0 would be 100, 101, 102; the reader must give black and
    // white instead.
    const RGBQUAD zero = TableEntry(mono.handle, 0), one = TableEntry(mono.handle, 1);
    EXPECT_EQ(std::vector<int>({zero.rgbRed, zero.rgbGreen, zero.rgbBlue}),
              std::vector<int>({0, 0, 0}));
    EXPECT_EQ(std::vector<int>({one.rgbRed, one.rgbGreen, one.rgbBlue}),
              std::vector<int>({255, 255, 255}));

    // Any other table, of one colour or two, goes out with 4 bits and comes back as it was.
    struct Case {
        const char* name;
        std::vector<COLORREF> table;
    } cases[] = {
        {"two colours of its own", {RGB(0, 255, 0), RGB(7, 254, 3)}},
        {"one colour of its own", {RGB(64, 64, 255)}},
        {"black alone", {RGB(0, 0, 0)}},
        {"white then black", {RGB(255, 255, 255), RGB(0, 0, 0)}},
    };
    FormatTestFolder folder("pcx-pair");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The modulo keeps every index inside the table: with one colour all pixels are 0, with
        // two they alternate.
        Dib own{palette_dib(9, 2, 1, c.table,
                            [&c](int x, int y) { return DWORD((x + y) % c.table.size()); })};
        const std::string path = folder.Path("own.pcx");
        ASSERT_EQ(WritePcxFile(own.handle, path.c_str()), 1);
        EXPECT_EQ(FormatTestFolder::Read(path)[3], 4);
        Dib back{ReadPcxFile(nullptr, path.c_str(), nullptr)};
        ASSERT_NE(back.handle, nullptr);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 9; ++x) {
                // Colours are compared rather than indices, as the depth and table may differ
                // after the trip through 4 bits.
                const RGBQUAD was = TableEntry(own.handle, int(Pixel(own.handle, x, y)));
                const RGBQUAD now = TableEntry(back.handle, int(Pixel(back.handle, x, y)));
                EXPECT_EQ(std::vector<int>({was.rgbRed, was.rgbGreen, was.rgbBlue}),
                          std::vector<int>({now.rgbRed, now.rgbGreen, now.rgbBlue}))
                    << x << "," << y;
            }
    }
}

TEST(PcxFile, UnusualPlaneLayoutsOpen)
{
    // 2 bits in one plane (4 colours of the header's map), leftmost pixel in the high bits.
    std::vector<BYTE> cga = Header(5, 2, 1, 4, 1, 2);
    // The pairs 00, 01, 10, 11 give pixels 0 to 3, and the zero byte fills the line.
    cga.insert(cga.end(), {0b00011011, 0});
    Dib four{ReadPcxBytes(cga.data(), cga.size(), nullptr)};
    ASSERT_NE(four.handle, nullptr);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Pixel(four.handle, x, 0), DWORD(x)) << x;
    // Entry 3 starts at 100 + 3 * 3.
    EXPECT_EQ(TableEntry(four.handle, 3).rgbRed, 109);

    // Three 1-bit planes: eight colours.
    std::vector<BYTE> ega = Header(5, 1, 3, 8, 1, 1);
    ega.insert(ega.end(), {0b01010101, 0b00110011, 0b00001111});
    Dib eight{ReadPcxBytes(ega.data(), ega.size(), nullptr)};
    ASSERT_NE(eight.handle, nullptr);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(Pixel(eight.handle, x, 0), DWORD(x)) << x;
}

TEST(PcxFile, TheFourthOfFourPlanesIsAlpha)
{
    // 2 x 2, each line red, green, blue and alpha planes (bytes of 0xC0 and above as runs of
    // one); the second line is cut short by the end of the data.
    std::vector<BYTE> rgba = Header(5, 8, 4, 2, 2, 2);
    // Red 255, 10; green 0, 20; blue 0, 30; alpha 71, 255.
    rgba.insert(rgba.end(), {0xC1, 255, 10, 0, 20, 0, 30, 71, 0xC1, 255});
    rgba.insert(rgba.end(), {1, 2, 3, 4, 5, 6, 128});
    std::vector<BYTE> alpha;
    Dib colour{ReadPcxBytes(rgba.data(), rgba.size(), nullptr, &alpha)};
    ASSERT_NE(colour.handle, nullptr);
    EXPECT_EQ(Pixel(colour.handle, 0, 0), DWORD(RGB(255, 0, 0)));
    EXPECT_EQ(Pixel(colour.handle, 1, 0), DWORD(RGB(10, 20, 30)));
    // The second row's 128 was present, but its line lacks one byte, so none of that row's alpha
    // is taken.
    EXPECT_EQ(alpha, (std::vector<BYTE>{71, 255, 0, 0})) << "rows the data does not reach stay 0";
    // The missing last byte completes the second line, and its alpha 128, 0 now counts.
    rgba.push_back(0);
    // The same vector is passed again and still ends with four values: the reader replaces its
    // contents and does not append.
    Dib whole{ReadPcxBytes(rgba.data(), rgba.size(), nullptr, &alpha)};
    EXPECT_EQ(alpha, (std::vector<BYTE>{71, 255, 128, 0}));

    // Opened as a document's image, the file keeps its transparency.
    FormatTestFolder folder("pcx-alpha");
    const std::string path = folder.Path("rgba.pcx");
    FormatTestFolder::Write(path, rgba);
    CDibImage image;
    ASSERT_EQ(image.LoadFile(path.c_str(), FILETYPE_PCX), 1);
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.GetAlpha(0, 0), 71);
    EXPECT_EQ(image.GetAlpha(0, 1), 128);
    COLORREF red = 0;
    image.GetPixelRGB(0, 0, &red);
    EXPECT_EQ(red, RGB(255, 0, 0));

    // A fourth plane its writer left all 0 holds no transparency.
    std::vector<BYTE> unused = Header(5, 8, 4, 2, 1, 2);
    unused.insert(unused.end(), {1, 2, 3, 4, 5, 6, 0, 0});
    Dib opaque{ReadPcxBytes(unused.data(), unused.size(), nullptr, &alpha)};
    ASSERT_NE(opaque.handle, nullptr);
    // The four values from the previous read must be gone too, since an empty vector is how the
    // reader reports no transparency.
    EXPECT_TRUE(alpha.empty());
    const std::string opaquePath = folder.Path("opaque.pcx");
    FormatTestFolder::Write(opaquePath, unused);
    CDibImage plain;
    ASSERT_EQ(plain.LoadFile(opaquePath.c_str(), FILETYPE_PCX), 1);
    EXPECT_FALSE(plain.HasAlpha());
}

TEST(PcxFile, ResolutionAndWidthLimit)
{
    FormatTestFolder folder("pcx-limits");
    Dib small{MakeDib(3, 2, 8, [](int x, int) { return DWORD(x); })};
    const std::string path = folder.Path("dpi.pcx");
    ASSERT_EQ(WritePcxFile(small.handle, path.c_str(), 300, 150), 1);
    const std::vector<BYTE> file = FormatTestFolder::Read(path);
    // Resolution is stored low byte first: 300 is 0x2C, then 0x01.
    EXPECT_EQ(file[12] | file[13] << 8, 300);
    EXPECT_EQ(file[14] | file[15] << 8, 150);
    Dib back{ReadPcxFile(nullptr, path.c_str(), nullptr)};
    BITMAPINFOHEADER header;
    ASSERT_TRUE(dib_get_info_header(back.handle, &header));
    // 300 / 0.0254 is 11811.02 and 150 / 0.0254 is 5905.5, so the conversion to pixels per metre
    // rounds to the nearest.
    EXPECT_EQ(header.biXPelsPerMeter, 11811);
    EXPECT_EQ(header.biYPelsPerMeter, 5906);

    // A line of 65,535 bytes is the most the header holds (lines are written at even lengths).
    EXPECT_TRUE(PcxWidthFits(65534, 8));
    // An odd 65,535 rounds up to 65,536, one more than 16 bits hold. The limit applies to each
    // plane, so 24 bits fail at the same width, while 1 bit needs just 8,192 bytes.
    EXPECT_FALSE(PcxWidthFits(65535, 8));
    EXPECT_FALSE(PcxWidthFits(65535, 24));
    EXPECT_TRUE(PcxWidthFits(65535, 1));
    Dib wide{MakeDib(65535, 1, 8, [](int x, int) { return DWORD(x & 7); })};
    EXPECT_EQ(WritePcxFile(wide.handle, folder.Path("wide.pcx").c_str()), 0);
    Dib widest{MakeDib(65534, 1, 8, [](int x, int) { return DWORD(x & 7); })};
    const std::string widestPath = folder.Path("widest.pcx");
    ASSERT_EQ(WritePcxFile(widest.handle, widestPath.c_str()), 1);
    Dib widestBack{ReadPcxFile(nullptr, widestPath.c_str(), nullptr)};
    ASSERT_NE(widestBack.handle, nullptr);
    // The last pixel of the line, 65533 & 7 = 5, shows that the full width was decoded.
    EXPECT_EQ(Pixel(widestBack.handle, 65533, 0), 65533u & 7);
}

TEST(PcxFile, DamagedFilesFailCleanly)
{
    const std::vector<BYTE> good = [] {
        std::vector<BYTE> f = Header(5, 8, 1, 4, 2, 4);
        // 0xC8 is a run of 8, two lines of 4 bytes, so the decoder has to carry a run past the end
        // of a row.
        f.insert(f.end(), {0xC8, 7}); // one run over both rows
        return f;
    }();
    Dib whole{ReadPcxBytes(good.data(), good.size(), nullptr)};
    ASSERT_NE(whole.handle, nullptr);
    EXPECT_EQ(Pixel(whole.handle, 3, 1), 7u);

    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        bool opens;
    };
    std::vector<BYTE> shortData = good;
    shortData.resize(129); // a run byte without its value: rows stay zero
    std::vector<BYTE> inverted = good;
    inverted[4] = 9; // xmin past xmax
    std::vector<BYTE> huge = good;
    huge[9] = huge[11] = 0xFF; // 65280 x 65280
    std::vector<BYTE> depth = good;
    depth[3] = 3; // 3 bits in one plane
    std::vector<BYTE> noLine = good;
    noLine[66] = 0; // lines as long as the width needs
    // Short pixel data and a zero line length still open; a header that is cut off or describes an
    // unusable image gives no DIB.
    const Case cases[] = {
        {"truncated header", std::vector<BYTE>(good.begin(), good.begin() + 100), false},
        {"short data", shortData, true},
        {"zero width", inverted, false},
        {"huge", huge, false},
        {"unsupported depth", depth, false},
        {"no bytes per line", noLine, true},
    };
    for (const Case& c : cases) {
        HGLOBAL dib = ReadPcxBytes(c.bytes.data(), c.bytes.size(), nullptr);
        // EXPECT rather than ASSERT, so that a mismatch still reaches the GlobalFree below and the
        // remaining cases run.
        EXPECT_EQ(dib != nullptr, c.opens) << c.name;
        GlobalFree(dib);
    }
    // A pointer to a zero BOOL makes the reader give up, even on data that opened above; a null
    // pointer, as passed elsewhere, means there is nothing to poll.
    const BOOL stop = 0;
    EXPECT_EQ(ReadPcxBytes(good.data(), good.size(), &stop), nullptr);
}

} // namespace
