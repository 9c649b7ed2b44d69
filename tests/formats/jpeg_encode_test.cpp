/*
 * Tests a JPEG save that fits its Huffman tables to the image in two passes, against libjpeg's own
 * optimisation in one. The parts are also tested alone: standard_stream makes a JPEG coded with
 * the standard tables, JpegSymbolCounter reads the symbol frequencies out of it, fitted_tables
 * turns those into optimal tables, and jpeg_recode_tables rewrites the stream with them. A stream
 * and its scan layout belong together, and a mismatch must be refused. The sample images are
 * computed from coordinates alone, so a failure repeats from run to run.
 */
#include "formats/jpeg/jpeg_encode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "formats/jpeg/jpeg_symbol_counts.h"
#include "formats/jpeg/jpeg_table_recode.h"
#include "image/dib.h"
#include "tests/formats/format_test_folder.h"

namespace {

using Fill = std::function<BYTE(int x, int y, int channel)>;

// A 24-bit DIB, or one of `bits` bits whose colour table maps index i to a grey ramp with
// a red tint, with samples (or indices) from `fill`.
HGLOBAL make_dib(int width, int height, int bits, const Fill& fill)
{
    // The caller owns the returned memory and releases it with GlobalFree; the guard unlocks it on
    // return.
    HGLOBAL dib = dib_create(width, height, bits);
    GlobalLockGuard lock(dib);
    BYTE* p = static_cast<BYTE*>(lock.get());
    if (bits != 24) {
        auto* table =
            reinterpret_cast<RGBQUAD*>(p + reinterpret_cast<BITMAPINFOHEADER*>(p)->biSize);
        // The members run blue, green, red: with 4 bits, index 0 becomes (0, 0, 255) and index 15
        // becomes (255, 105, 240).
        for (int i = 0; i < (1 << bits); ++i)
            table[i] = RGBQUAD{BYTE(i * 255 / ((1 << bits) - 1)), BYTE(i * 7), BYTE(255 - i), 0};
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (bits == 24) {
                BYTE* bgr = dib_pixel_ptr(p, x, y);
                // Channel 0 is blue, since a DIB stores its samples in the order blue, green, red.
                for (int c = 0; c < 3; ++c)
                    bgr[c] = fill(x, y, c);
            } else {
                // Brought into the range of the depth: the largest x + y of the 4-bit case, 58,
                // becomes index 10.
                dib_set_pixel(x, y, fill(x, y, 0) % (1 << bits), p);
            }
        }
    }
    return dib;
}

BYTE smooth(int x, int y, int c)
{
    // Wraps at 256, which puts a few sharp edges into the ramps: (36, 22, 2) gives 180 + 66 + 80 =
    // 326, stored as 70.
    return BYTE((x * 5 + y * 3 + c * 40) & 0xFF);
}

BYTE noise(int x, int y, int c)
{
    // A fresh generator for each sample makes the value depend on its position only, not on the
    // order of calls. For (0, 0, 0) the seed is 1, the first draw is 48271, and 48271 >> 7 = 377
    // is stored as 121.
    return BYTE(std::minstd_rand(unsigned(1 + x + 4099 * y + 7 * c))() >> 7);
}

BYTE growing_noise(int x, int y, int c)
{
    // This is 0 up to x = 45, 1 from x = 46 and 127 at x = 511, so in an image 512 wide the values
    // stay within 65 to 192 and do not wrap.
    const int amplitude = x * x / 2048;
    return BYTE(128 + noise(x, y, c) % (amplitude + 1) - amplitude / 2);
}

std::vector<JpegMarker> some_markers()
{
    // The first large marker is filled with 0xFF, which must be passed over by the marker's length
    // and not read as the start of another marker. 60000 bytes stay below the 65533 that one
    // marker can carry.
    std::vector<JpegMarker> markers = {{JPEG_COM, {'h', 'e', 'l', 'l', 'o'}}};
    // Larger than the counting pass's buffer, so that it is emptied inside the markers.
    for (int i = 0; i < 3; ++i)
        markers.push_back({JPEG_APP0 + 2, std::vector<BYTE>(60000, BYTE(0xFF - i))});
    return markers;
}

class JpegEncodeTest : public ::testing::Test {
protected:
    FormatTestFolder m_folder{"jpeg-encode"};
};

// The two-pass save must give the very bytes of libjpeg's one-pass optimisation.
TEST_F(JpegEncodeTest, CountedTablesGiveTheBytesOfOnePassOptimisation)
{
    struct Case {
        const char* name;
        int width, height, bits;
        Fill fill;
        int quality;
        bool progressive = false;
        bool markers = false;
        int dpi = 0;
    };
    const Case cases[] = {
        {"odd size", 37, 23, 24, smooth, 75},
        {"one pixel", 1, 1, 24, smooth, 75},
        {"flat", 48, 32, 24, [](int, int, int c) { return BYTE(90 + c); }, 90},
        {"noise at 100", 211, 197, 24, noise, 100},
        {"noise at 1", 67, 45, 24, noise, 1},
        // Noise growing across the image: symbol counts spread so widely that codes grow
        // beyond 16 bits before they are limited.
        {"growing noise at 100", 512, 256, 24, growing_noise, 100},
        {"8-bit palette", 50, 33, 8, [](int x, int y, int) { return BYTE(x * y); }, 85},
        {"4-bit palette", 19, 41, 4, [](int x, int y, int) { return BYTE(x + y); }, 60},
        {"markers and density", 40, 40, 24, noise, 95, false, true, 300},
        {"progressive", 37, 23, 24, noise, 80, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HGLOBAL dib = make_dib(c.width, c.height, c.bits, c.fill);
        const JpegEncodeSettings settings{c.quality, c.progressive, c.dpi, c.dpi};
        const std::vector<JpegMarker> markers =
            c.markers ? some_markers() : std::vector<JpegMarker>{};
        const std::string twoPasses = m_folder.Path("two.jpg");
        const std::string onePass = m_folder.Path("one.jpg");
        ASSERT_TRUE(write_jpeg_dib(twoPasses.c_str(), dib, settings, markers));
        ASSERT_TRUE(write_jpeg_dib_in_one_pass(onePass.c_str(), dib, settings, markers));
        GlobalFree(dib);
        const std::vector<BYTE> expected = FormatTestFolder::Read(onePass);
        // Keeps two empty or stunted files from passing as equal.
        EXPECT_GT(expected.size(), 100u);
        EXPECT_TRUE(FormatTestFolder::Read(twoPasses) == expected);
    }
}

// A stream libjpeg codes with its standard tables, as the counting pass has it made, and
// the layout of its scan.
struct StandardStream {
    std::vector<BYTE> bytes;
    JpegScanLayout layout;
    std::size_t scanStart = 0; // the first byte of the entropy-coded data
};

StandardStream standard_stream(int width, int height, bool grey)
{
    jpeg_compress_struct codec;
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    // libjpeg allocates the buffer with malloc and stores its final address and size when
    // compression finishes, so both are read only after that and the buffer is released with free.
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&codec, &bytes, &size);
    codec.image_width = JDIMENSION(width);
    codec.image_height = JDIMENSION(height);
    codec.input_components = grey ? 1 : 3;
    codec.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&codec);
    // At quality 100 noise keeps large coefficients, so the scan holds a wide range of symbols.
    jpeg_set_quality(&codec, 100, TRUE);
    jpeg_start_compress(&codec, TRUE);
    StandardStream stream;
    // libjpeg works out the MCU layout in jpeg_start_compress, so it is read after that call and
    // before the codec is destroyed.
    stream.layout = jpeg_scan_layout(codec);
    std::vector<JSAMPLE> row(std::size_t(width) * codec.input_components);
    while (codec.next_scanline < codec.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = noise(int(i), int(codec.next_scanline), 0);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&codec, &pointer, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    stream.bytes.assign(bytes, bytes + size);
    std::free(bytes);
    for (std::size_t i = 0; i + 3 < stream.bytes.size(); ++i) {
        if (stream.bytes[i] == 0xFF && stream.bytes[i + 1] == 0xDA) {
            // 0xFF 0xDA opens the scan header. Its big-endian length counts its own two bytes, so
            // with three components it is 12 and the coded data starts at i + 14.
            stream.scanStart = i + 2 + (stream.bytes[i + 2] << 8 | stream.bytes[i + 3]);
            break;
        }
    }
    return stream;
}

bool count(const JpegScanLayout& layout, const std::vector<BYTE>& bytes, std::size_t piece,
           JpegSymbolCounts* counts = nullptr)
{
    JpegSymbolCounter counter;
    counter.Begin(layout);
    // The last piece may be shorter: 10 bytes in pieces of 3 go in as 3, 3, 3 and 1. The piece
    // size must be above 0, or the loop would not advance.
    for (std::size_t start = 0; start < bytes.size(); start += piece)
        counter.Feed(bytes.data() + start, std::min(piece, bytes.size() - start));
    const bool finished = counter.Finish();
    // Copied even when the stream was refused, so the counts mean something only when the function
    // returns true.
    if (counts)
        *counts = counter.Counts();
    return finished;
}

long total(const JpegSymbolFrequencies& frequencies)
{
    long sum = 0;
    for (long f : frequencies)
        sum += f;
    return sum;
}

TEST(JpegSymbolCounterTest, CountsEveryBlockWhateverPiecesTheStreamComesIn)
{
    struct Case {
        const char* name;
        int width, height;
        bool grey;
        long blocks;
    };
    // The colour MCUs are 16 x 16 pixels. A grey MCU is a single 8 x 8 block, so 53 pixels need 7
    // across and 35 pixels need 5 down.
    const Case cases[] = {
        // 4 x 3 MCUs, each of four luminance blocks and one of each chroma component.
        {"colour", 53, 35, false, 4 * 3 * 6},
        {"grey", 53, 35, true, 7 * 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StandardStream stream = standard_stream(c.width, c.height, c.grey);
        JpegSymbolCounts whole;
        ASSERT_TRUE(count(stream.layout, stream.bytes, stream.bytes.size(), &whole));
        // Each block codes one DC symbol whatever its content, so the DC counts over all tables
        // add up to the number of blocks.
        long dcSymbols = 0;
        for (const JpegSymbolFrequencies& dc : whole.dc)
            dcSymbols += total(dc);
        EXPECT_EQ(dcSymbols, c.blocks);
        // Pieces of 1 and 2 bytes split markers, length fields and codes between calls, so the
        // counter has to carry its state from one Feed to the next.
        for (std::size_t piece : {1, 2, 777}) {
            JpegSymbolCounts pieces;
            ASSERT_TRUE(count(stream.layout, stream.bytes, piece, &pieces)) << piece;
            EXPECT_EQ(pieces.dc, whole.dc) << piece;
            EXPECT_EQ(pieces.ac, whole.ac) << piece;
        }
    }
}

// The stream damaged in the ways a reader of it must refuse.
std::vector<std::vector<BYTE>> damaged_streams(const StandardStream& stream)
{
    const std::vector<BYTE>& good = stream.bytes;
    const auto scan = good.begin() + std::ptrdiff_t(stream.scanStart);
    std::vector<BYTE> cutInHalf(good.begin(), scan + (good.end() - scan) / 2);
    // A proper end marker follows, so only the missing blocks can give the damage away.
    cutInHalf.insert(cutInHalf.end(), {0xFF, 0xD9});
    std::vector<BYTE> allOnes = good; // no code is all ones
    // In scan data 0xFF 0x00 stands for one 0xFF byte, so these 200 bytes read as 800 one bits in
    // a row, far more than the 16 bits a code can have.
    for (std::size_t i = stream.scanStart + 10; i < stream.scanStart + 210; i += 2) {
        allOnes[i] = 0xFF;
        allOnes[i + 1] = 0x00;
    }
    std::vector<BYTE> restartMarker = good;
    // The stream was made without restart intervals, so a restart marker has no place in it.
    restartMarker.insert(restartMarker.begin() + std::ptrdiff_t(stream.scanStart) + 40,
                         {0xFF, 0xD0});
    std::vector<BYTE> trailing = good;
    trailing.push_back(0);
    // Bytes 0 and 1 are the start marker, 2 and 3 the next marker, and 4 and 5 its length, which
    // counts itself and so cannot be below 2.
    std::vector<BYTE> shortSegment = good;
    shortSegment[4] = 0; // the first segment after the start of the image says 1 byte
    shortSegment[5] = 1;
    return {
        cutInHalf,
        allOnes,
        restartMarker,
        trailing,
        std::vector<BYTE>(good.begin(), good.end() - 2), // no end of the image
        std::vector<BYTE>(good.begin(), scan),
        shortSegment,
        {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'},
        {},
    };
}

TEST(JpegSymbolCounterTest, MalformedStreamsFailWithoutReadingAstray)
{
    const StandardStream stream = standard_stream(61, 43, false);
    const std::vector<BYTE>& good = stream.bytes;
    const std::vector<std::vector<BYTE>> damaged = damaged_streams(stream);
    // Pieces of 3 bytes let the damage fall across calls; the large size hands over the whole
    // stream in one.
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        for (std::size_t piece : {std::size_t(3), std::size_t(1) << 20})
            EXPECT_FALSE(count(stream.layout, damaged[i], piece)) << i << " in pieces of " << piece;
    }
    // More data than MCUs, and a scan met before its layout is known.
    JpegScanLayout fewer = stream.layout;
    fewer.mcuCount -= 1;
    EXPECT_FALSE(count(fewer, good, good.size()));
    JpegSymbolCounter unprepared;
    unprepared.Feed(good.data(), good.size());
    EXPECT_FALSE(unprepared.Finish());
}

// Tables fitted to the stream's own counts.
JpegPerTable<JHUFF_TBL> fitted_tables(const StandardStream& stream)
{
    JpegSymbolCounts counts;
    // EXPECT rather than ASSERT, since a fatal check can only be used in a function that returns
    // void.
    EXPECT_TRUE(count(stream.layout, stream.bytes, stream.bytes.size(), &counts));
    JpegPerTable<JHUFF_TBL> tables;
    // Only the tables the stream uses are fitted; the flags are copied along to tell them from the
    // rest.
    for (int n = 0; n < NUM_HUFF_TBLS; ++n) {
        tables.dcUsed[n] = counts.dcUsed[n];
        tables.acUsed[n] = counts.acUsed[n];
        if (counts.dcUsed[n])
            EXPECT_TRUE(jpeg_optimal_table(counts.dc[n], &tables.dc[n]));
        if (counts.acUsed[n])
            EXPECT_TRUE(jpeg_optimal_table(counts.ac[n], &tables.ac[n]));
    }
    return tables;
}

// The pixels libjpeg decodes from a file; empty when it cannot.
std::vector<BYTE> decoded_pixels(const std::vector<BYTE>& file)
{
    jpeg_decompress_struct codec;
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&codec);
    // libjpeg reads straight from this memory, so the file's bytes must stay in place until
    // decoding ends.
    jpeg_mem_src(&codec, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&codec, TRUE);
    jpeg_start_decompress(&codec);
    // libjpeg fills in the output size in jpeg_start_decompress, so the buffer cannot be sized
    // earlier.
    const std::size_t stride = std::size_t(codec.output_width) * codec.output_components;
    std::vector<BYTE> pixels(stride * codec.output_height);
    while (codec.output_scanline < codec.output_height) {
        JSAMPROW row = pixels.data() + stride * codec.output_scanline;
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
    jpeg_destroy_decompress(&codec);
    return pixels;
}

TEST(JpegTableRecodeTest, RecodedStreamsDecodeToTheSamePixelsAndDamagedOnesAreRefused)
{
    for (const bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey" : "colour");
        const StandardStream stream = standard_stream(61, 43, grey);
        const JpegPerTable<JHUFF_TBL> tables = fitted_tables(stream);
        std::vector<BYTE> recoded;
        ASSERT_TRUE(jpeg_recode_tables(stream.bytes, stream.layout, tables, &recoded));
        // Fitted tables must give shorter codes than the standard ones on this noise. The pixels
        // stay equal because only the Huffman codes change, not the coefficients.
        EXPECT_LT(recoded.size(), stream.bytes.size());
        EXPECT_EQ(decoded_pixels(recoded), decoded_pixels(stream.bytes));
    }
    const StandardStream stream = standard_stream(61, 43, false);
    const JpegPerTable<JHUFF_TBL> tables = fitted_tables(stream);
    const std::vector<std::vector<BYTE>> damaged = damaged_streams(stream);
    std::vector<BYTE> out;
    for (std::size_t i = 0; i < damaged.size(); ++i)
        EXPECT_FALSE(jpeg_recode_tables(damaged[i], stream.layout, tables, &out)) << i;
    JpegScanLayout fewer = stream.layout;
    fewer.mcuCount -= 1;
    EXPECT_FALSE(jpeg_recode_tables(stream.bytes, fewer, tables, &out));
    // Tables fitted to other counts lack codes for symbols this stream holds.
    const JpegPerTable<JHUFF_TBL> flat = fitted_tables(standard_stream(16, 16, false));
    // A 16 x 16 image is a single MCU of six blocks, too few to show every symbol of the 61 x 43
    // one.
    EXPECT_FALSE(jpeg_recode_tables(stream.bytes, stream.layout, flat, &out));
}

} // namespace
