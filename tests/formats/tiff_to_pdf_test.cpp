/*
 * Exercises the TIFF to PDF conversion end to end, and the run-length encoder on its own. The page
 * tests follow one path: WriteTiff makes an input with libtiff, Convert runs the converter, and
 * the PDF is then checked as raw text and through the qpdf command-line tool. Object numbers are
 * written into the checks, so these depend on the order in which the converter emits its objects.
 * Files live in a FormatTestFolder, and a small message buffer carries the error text from the
 * converter to the assertions.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "format_test_folder.h"
#include "formats/pdf/TiffToPdf.h"
#include "formats/pdf/pdf_run_length.h"

namespace {

// The defaults give an 8 x 4 grey picture, so a test sets just what it is about. value() must
// return a sample that fits in `bits`, because WriteTiff does not mask it and a larger one would
// spill into its neighbours.
struct TiffPage {
    uint32_t width = 8, height = 4;
    uint16_t bits = 8, samples = 1;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t compression = COMPRESSION_NONE;
    float dpi = 300;
    std::function<uint8_t(uint32_t x, uint32_t y, uint16_t sample)> value =
        [](uint32_t x, uint32_t y, uint16_t) { return uint8_t(x * 16 + y); };
};

// Writes each page as one directory; samples of 16 bits take value() as their high byte.
bool WriteTiff(const std::string& path, const std::vector<TiffPage>& pages)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    for (const TiffPage& page : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, page.bits);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.samples);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, page.compression);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // Strips hold at most 64 rows, so taller pages span several: 3508 rows need 55 strips, 100
        // rows need 2.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, page.dpi);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, page.dpi);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        if (page.photometric == PHOTOMETRIC_PALETTE) {
            // libtiff takes 1 << BitsPerSample entries from each of the three pointers, so the map
            // must have that length and the depth tag must be set before it. The values fit 16
            // bits up to index 15 (61440) and wrap beyond that.
            std::vector<uint16_t> map(std::size_t(1) << page.bits);
            for (std::size_t i = 0; i < map.size(); ++i)
                map[i] = uint16_t(i * 4096);
            TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
        }
        // The size follows from the tags set above: 8 pixels of 4 bits take 4 bytes, 300 pixels of
        // 1 bit take 38.
        std::vector<uint8_t> line(std::size_t(TIFFScanlineSize(tif)));
        for (uint32_t y = 0; y < page.height; ++y) {
            // Shallow samples are ORed into the buffer, so the bits of the previous row have to go
            // first.
            std::fill(line.begin(), line.end(), 0);
            for (uint32_t x = 0; x < page.width; ++x)
                for (uint16_t s = 0; s < page.samples; ++s) {
                    const uint8_t v = page.value(x, y, s);
                    const std::size_t sample = std::size_t(x) * page.samples + s;
                    if (page.bits == 16) {
                        // The low byte is a constant, so a converter that took the wrong half
                        // would yield 0x7F throughout. libtiff expects samples in the machine's
                        // own byte order, which the memcpy keeps.
                        const uint16_t wide = uint16_t(v << 8 | 0x7F);
                        std::memcpy(&line[sample * 2], &wide, 2);
                    } else if (page.bits == 8) {
                        line[sample] = v;
                    } else {
                        // Samples are packed from the high bit down. With 4 bits, sample 3 starts
                        // at bit 12, so it lands in byte 1 with a shift of 8 - 4 - 4 = 0, while
                        // sample 2 is shifted by 4.
                        const std::size_t bit = sample * page.bits;
                        line[bit / 8] |= uint8_t(v << (8 - page.bits - bit % 8));
                    }
                }
            if (TIFFWriteScanline(tif, line.data(), y, 0) < 0) {
                TIFFClose(tif);
                return false;
            }
        }
        // Ends the page and starts an empty directory, which is why the loop sets the tags again
        // for each page.
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return true;
}

std::string ReadText(const std::string& path)
{
    // Carriage returns and binary stream bytes must come through unchanged, since the tests use
    // positions in this string as file offsets.
    const std::vector<BYTE> bytes = FormatTestFolder::Read(path);
    return std::string(bytes.begin(), bytes.end());
}

// Supplies fixed document details. The author contains parentheses because they delimit PDF
// strings and so must come out escaped. `message` needs room for the converter's error text; the
// callers here pass 64 bytes. The result is the converter's own: the tests expect 1 for success
// and 0 or a negative number for failure.
int Convert(const std::string& tiff, const std::string& pdf, char* message)
{
    return convertTiffToPdf(message, tiff.c_str(), pdf.c_str(), "Velmora", "Monday, May 06, 2024",
                            "An (author)", "Velmora", "Title", "Subject", "Keywords");
}

// Output and exit status of a command.
int Run(const std::string& command, std::string* output = nullptr)
{
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    std::size_t read;
    // The pipe is drained even when the caller wants no output, so the command can finish writing
    // and pclose reports its real status.
    while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (output)
            output->append(buffer, read);
    const int status = pclose(pipe);
    // A command ended by a signal has no exit code and counts as -1, like a pipe that could not be
    // opened.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ExpectValidPdf(const std::string& pdf)
{
    std::string report;
    // qpdf exits with 0 only when it finds neither errors nor warnings; otherwise its report
    // becomes the failure text.
    EXPECT_EQ(Run("qpdf --check '" + pdf + "'", &report), 0) << report;
}

// The decoded bytes of object `number`'s stream.
std::string StreamData(const std::string& pdf, int number)
{
    std::string data;
    // The exit status is not looked at: an error text from qpdf would end up in the data and make
    // the caller's comparison fail.
    Run("qpdf --show-object=" + std::to_string(number) + " --filtered-stream-data '" + pdf + "'",
        &data);
    return data;
}

TEST(TiffToPdf, TwoPagesBecomeObjectsWithTheirOffsetsAndPageSizes)
{
    FormatTestFolder folder("pdf-pages");
    const std::string tiff = folder.Path("two.tif");
    TiffPage a4;
    a4.width = 2480;
    a4.height = 3508;
    a4.value = [](uint32_t x, uint32_t y, uint16_t) { return uint8_t((x / 64 + y / 64) * 7); };
    TiffPage fax;
    fax.width = 200;
    fax.height = 100;
    fax.bits = 1;
    fax.photometric = PHOTOMETRIC_MINISWHITE;
    fax.compression = COMPRESSION_CCITTFAX4;
    fax.dpi = 200;
    // Group 4 coding takes one-bit samples, so this returns 0 or 1, in stripes ten pixels wide.
    fax.value = [](uint32_t x, uint32_t, uint16_t) { return uint8_t(x / 10 % 2); };
    ASSERT_TRUE(WriteTiff(tiff, {a4, fax}));
    const std::string pdf = folder.Path("two.pdf");
    char message[64] = "";
    ASSERT_EQ(Convert(tiff, pdf, message), 1) << message;

    const std::string text = ReadText(pdf);
    EXPECT_EQ(text.rfind("%PDF-1.2\r", 0), 0u);
    // Objects 1 to 3 belong to the document and the first page takes 4 to 11, so the second page
    // starts at 12.
    EXPECT_NE(text.find("/Kids [4 0 R 12 0 R ]\r/Count 2\r"), std::string::npos);
    // A page measures pixels * 72 / dpi points: 2480 and 3508 at 300 dpi give 595.2 and 841.92,
    // rounded to 595 x 842, and 200 x 100 at 200 dpi gives exactly 72 x 36.
    EXPECT_NE(text.find("/MediaBox [0 0 595 842]\r"), std::string::npos);
    EXPECT_NE(text.find("/MediaBox [0 0 72 36]\r"), std::string::npos);
    EXPECT_NE(text.find("/DecodeParms << /K -1 /Columns 200 /Rows 100 >>"), std::string::npos);
    EXPECT_NE(text.find("/Author (An \\(author\\))"), std::string::npos);
    // 3 document objects, 8 for the indexed grey page, 6 for the fax page.
    const std::size_t xref = text.rfind("xref\r0 18\r");
    ASSERT_NE(xref, std::string::npos);
    // The first carriage return found ends the "0 18" line and the second ends the entry of the
    // free object 0, so `at` starts at the entry of object 1. Entries are 20 bytes long and begin
    // with a ten-digit offset.
    std::size_t at = text.find('\r', text.find('\r', xref + 5) + 1) + 1;
    for (int object = 1; object <= 17; ++object, at += 20) {
        const std::size_t offset = std::stoul(text.substr(at, 10));
        // The 7 is the length of " 0 obj" with its carriage return; the offset must point at the
        // first digit of the object number.
        EXPECT_EQ(text.compare(offset, std::to_string(object).size() + 7,
                               std::to_string(object) + " 0 obj\r"),
                  0)
            << object;
    }
    // The match holds iterators into `text`, so it stays usable after the lambda returns because
    // `text` lives on.
    const std::smatch start = [&] {
        std::smatch m;
        std::regex_search(text, m, std::regex("startxref\r([0-9]+)\r%%EOF\r$"));
        return m;
    }();
    // A successful match has two parts, the whole and the digits, and a failed one has none;
    // start[1] may be read only after this check.
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(std::stoul(start[1].str()), xref);
    ExpectValidPdf(pdf);
}

TEST(TiffToPdf, EveryCompressionAndDepthIsWrittenAsDeclared)
{
    FormatTestFolder folder("pdf-kinds");
    // `expected` computes the decoded stream from the same page description that produced the
    // TIFF, so no reference files are needed.
    struct Case {
        const char* name;
        TiffPage page;
        const char* colourSpace;
        std::function<std::string(const TiffPage&)> expected;
    };
    // One byte per pixel from the first sample, or R, G, B.
    const auto grey = [](const TiffPage& p) {
        std::string bytes;
        for (uint32_t y = 0; y < p.height; ++y)
            for (uint32_t x = 0; x < p.width; ++x)
                bytes += char(p.value(x, y, 0));
        return bytes;
    };
    const auto rgb = [](const TiffPage& p) {
        std::string bytes;
        for (uint32_t y = 0; y < p.height; ++y)
            for (uint32_t x = 0; x < p.width; ++x)
                for (uint16_t s = 0; s < 3; ++s)
                    bytes += char(p.value(x, y, s));
        return bytes;
    };
    // With white as zero a set bit is black, so 1 becomes 0 and 0 becomes 255, each widened to a
    // whole byte.
    const auto blackWhite = [](const TiffPage& p) {
        std::string bytes;
        for (uint32_t y = 0; y < p.height; ++y)
            for (uint32_t x = 0; x < p.width; ++x)
                bytes += char(p.value(x, y, 0) ? 0 : 255);
        return bytes;
    };
    std::vector<Case> cases;
    TiffPage lzw;
    lzw.compression = COMPRESSION_LZW;
    cases.push_back({"lzw", lzw, "[ /Indexed /DeviceRGB 255", grey});
    TiffPage deep;
    deep.bits = 16;
    // The reduction to 8 bits keeps the high byte, which is value() itself, so the expectation is
    // the same as for an 8-bit page.
    cases.push_back({"sixteen", deep, "[ /Indexed /DeviceRGB 255", grey});
    TiffPage colour;
    colour.samples = 3;
    colour.photometric = PHOTOMETRIC_RGB;
    colour.compression = COMPRESSION_LZW;
    colour.value = [](uint32_t x, uint32_t y, uint16_t s) { return uint8_t(x * 30 + y + s * 5); };
    cases.push_back({"rgb", colour, "/DeviceRGB", rgb});
    TiffPage wideRgb = colour;
    wideRgb.bits = 16;
    wideRgb.compression = COMPRESSION_NONE;
    cases.push_back({"rgb16", wideRgb, "/DeviceRGB", rgb});
    TiffPage palette;
    palette.bits = 4;
    palette.photometric = PHOTOMETRIC_PALETTE;
    palette.value = [](uint32_t x, uint32_t y, uint16_t) { return uint8_t((x + y) % 16); };
    // 15 is the highest index at a depth of 4, yet each index still takes a full byte in the
    // stream.
    cases.push_back({"palette", palette, "[ /Indexed /DeviceRGB 15", grey});
    TiffPage bilevel;
    bilevel.width = 300; // runs longer than 127 bytes
    bilevel.bits = 1;
    bilevel.photometric = PHOTOMETRIC_MINISWHITE;
    // Gives 201 white pixels and then 99 black ones in each row.
    bilevel.value = [](uint32_t x, uint32_t, uint16_t) { return uint8_t(x > 200); };
    cases.push_back({"bilevel", bilevel, "/DeviceGray", blackWhite});

    for (const Case& c : cases) {
        const std::string tiff = folder.Path(std::string(c.name) + ".tif");
        const std::string pdf = folder.Path(std::string(c.name) + ".pdf");
        ASSERT_TRUE(WriteTiff(tiff, {c.page})) << c.name;
        char message[64] = "";
        ASSERT_EQ(Convert(tiff, pdf, message), 1) << c.name << message;
        const std::string text = ReadText(pdf);
        EXPECT_NE(text.find("/Filter /RunLengthDecode\r"), std::string::npos) << c.name;
        EXPECT_NE(text.find("/BitsPerComponent 8\r"), std::string::npos) << c.name;
        // With a single page the numbering is fixed: object 7 is the image stream, 9 its colour
        // space and, for indexed pages, 10 the colour table.
        EXPECT_NE(text.find("9 0 obj\r" + std::string(c.colourSpace)), std::string::npos) << c.name;
        EXPECT_EQ(StreamData(pdf, 7), c.expected(c.page)) << c.name;
        ExpectValidPdf(pdf);
    }
}

TEST(TiffToPdf, ColourTablesFollowThePhotometry)
{
    FormatTestFolder folder("pdf-tables");
    // Two bits give four levels, 255 / 3 = 85 apart, in reverse when white is zero. The last
    // palette entry is 12288 / 65535 * 255 = 47.8, so 48 is expected rather than 47.
    struct Case {
        uint16_t photometric;
        uint16_t bits;
        std::vector<int> firstGreys; // the red of the first entries
    } cases[] = {
        {PHOTOMETRIC_MINISBLACK, 2, {0, 85, 170, 255}},
        {PHOTOMETRIC_MINISWHITE, 2, {255, 170, 85, 0}},
        {PHOTOMETRIC_PALETTE, 2, {0, 16, 32, 48}}, // 4096 steps of 65535
    };
    for (const Case& c : cases) {
        TiffPage page;
        page.bits = c.bits;
        page.photometric = c.photometric;
        page.value = [](uint32_t x, uint32_t, uint16_t) { return uint8_t(x % 4); };
        const std::string tiff = folder.Path("table.tif");
        const std::string pdf = folder.Path("table.pdf");
        ASSERT_TRUE(WriteTiff(tiff, {page}));
        char message[64] = "";
        ASSERT_EQ(Convert(tiff, pdf, message), 1) << message;
        const std::string table = StreamData(pdf, 10);
        // Four entries of three bytes each; a table padded to 256 colours would fail here.
        ASSERT_EQ(table.size(), 12u) << c.photometric;
        // Red is the first byte of each triple. The cast to BYTE matters because plain char may be
        // signed, which would turn 170 into -86.
        for (std::size_t i = 0; i < c.firstGreys.size(); ++i)
            EXPECT_EQ(BYTE(table[i * 3]), c.firstGreys[i]) << c.photometric << " " << i;
        ExpectValidPdf(pdf);
    }
}

TEST(TiffToPdf, FailuresAreReportedInTheMessage)
{
    FormatTestFolder folder("pdf-fail");
    const std::string tiff = folder.Path("page.tif");
    ASSERT_TRUE(WriteTiff(tiff, {TiffPage{}}));
    char message[64] = "";
    EXPECT_EQ(Convert(folder.Path("missing.tif"), folder.Path("out.pdf"), message), -1);
    EXPECT_STREQ(message, "Unable to open file.");
    // Cleared because the next failure has the same text, which could otherwise be left over from
    // the first call.
    message[0] = '\0';
    EXPECT_EQ(Convert(tiff, folder.Path("no/folder/out.pdf"), message), -1);
    EXPECT_STREQ(message, "Unable to open file.");

    TiffPage cmyk;
    cmyk.samples = 4;
    cmyk.photometric = PHOTOMETRIC_SEPARATED;
    const std::string separated = folder.Path("cmyk.tif");
    ASSERT_TRUE(WriteTiff(separated, {cmyk}));
    // An unsupported colour model gives 0, unlike the -1 for a file that cannot be opened.
    EXPECT_EQ(Convert(separated, folder.Path("cmyk.pdf"), message), 0);
    EXPECT_STREQ(message, "CMYK File Format not accepted");

    // A full device stops the writing at the first object.
    if (std::FILE* full = std::fopen("/dev/full", "wb")) {
        // The device is opened only to learn whether it exists; where it does, writes to it fail
        // as on a full disk.
        std::fclose(full);
        EXPECT_LT(Convert(tiff, "/dev/full", message), 0);
        EXPECT_EQ(std::string(message).rfind("Error in function tiff_writePDF", 0), 0u);
    }
}

TEST(TiffToPdf, WithoutAPdfPathTheTiffNameEndsInPdf)
{
    FormatTestFolder folder("pdf-name");
    const std::string tiff = folder.Path("scan.tif");
    ASSERT_TRUE(WriteTiff(tiff, {TiffPage{}}));
    char message[64] = "";
    // The null path makes the converter derive scan.pdf from scan.tif, and the null date makes it
    // supply its own, in the same form as the one Convert passes.
    ASSERT_EQ(convertTiffToPdf(message, tiff.c_str(), nullptr, "", nullptr, "", "", "", "", ""), 1);
    const std::string text = ReadText(folder.Path("scan.pdf"));
    EXPECT_TRUE(std::regex_search(text, std::regex("/CreationDate \\([A-Z][a-z]+day, [A-Z][a-z]+ "
                                                   "[0-9]{2}, [0-9]{4}\\)")));
}

// Decodes RunLengthDecode data.
std::vector<uint8_t> RunLengthDecode(const std::vector<uint8_t>& coded)
{
    // A length byte below 128 announces length + 1 literal bytes, one above 128 announces 257 -
    // length copies of the next byte, and 128 ends the data. So 2 is followed by three literals
    // and 130 means 127 copies. The announced bytes must be present in `coded`.
    std::vector<uint8_t> out;
    for (std::size_t at = 0; at < coded.size();) {
        const uint8_t length = coded[at++];
        if (length == 128)
            break;
        if (length < 128) {
            out.insert(out.end(), coded.begin() + long(at), coded.begin() + long(at + length + 1));
            at += length + 1;
        } else {
            out.insert(out.end(), std::size_t(257 - length), coded[at++]);
        }
    }
    return out;
}

TEST(PdfRunLength, EncodesRunsAndLiteralsWithinTheirLimits)
{
    std::vector<std::vector<uint8_t>> inputs = {
        {}, {7}, {1, 2}, {5, 5, 5}, std::vector<uint8_t>(300, 9), {1, 2, 3, 3, 3, 4, 5, 5},
    };
    std::vector<uint8_t> literal(400);
    // Neighbours differ by 7, so there is no run to find, and 400 bytes exceed the 128 that one
    // literal block can hold.
    for (std::size_t i = 0; i < literal.size(); ++i)
        literal[i] = uint8_t(i * 7);
    inputs.push_back(literal);
    for (const auto& input : inputs) {
        const std::vector<uint8_t> coded = pdf_run_length_encode(input.data(), input.size());
        // Even empty input must give the end mark, and back() needs at least one byte.
        ASSERT_FALSE(coded.empty());
        EXPECT_EQ(coded.back(), 128);
        EXPECT_EQ(RunLengthDecode(coded), input) << input.size();
    }
    // 300 equal bytes: 127 + 127 + 46 in three repeat runs.
    const std::vector<uint8_t> run(300, 9);
    // The repeat codes are 257 - 127 = 130 and 257 - 46 = 211.
    EXPECT_EQ(pdf_run_length_encode(run.data(), run.size()),
              (std::vector<uint8_t>{130, 9, 130, 9, 211, 9, 128}));
}

} // namespace
