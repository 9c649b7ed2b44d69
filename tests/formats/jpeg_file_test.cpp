/*
 * Tests reading and writing JPEG files: the pixels, the metadata markers around them, and what
 * becomes of damaged input. Fixtures come from make_jpeg, which uses libjpeg directly, so the
 * reader is not only checked against the program's own writer; damage is mostly done by searching
 * the bytes for a marker and changing what lies near it. ReadJpegFile returns a DIB that the
 * caller frees, ReadJpegMarkers fills a document, and WriteJpegWithMarkers puts both into one file
 * again. Load notes and the message prompter are shared state, so tests clear or restore them
 * around their use.
 */
#include "formats/jpeg/JpegFile.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "image/load_notes.h"
#include "document/ImageDoc.h"
#include "formats/MetadataBlock.h"
#include "image/DibImage.h"
#include "image/dib.h"
#include "platform/message_box.h"
#include "res/file_type_codes.h"
#include "tests/formats/format_test_folder.h"

namespace {

// Two 16-pixel MCUs each way: with libjpeg's default chroma subsampling each quadrant is exactly
// one MCU.
constexpr int kSize = 32;

struct Rgb {
    int r, g, b;
};

// Four flat quadrants, so that the lossy coding keeps colours close.
Rgb quadrant_colour(int x, int y)
{
    static const Rgb colours[4] = {{220, 30, 30}, {30, 200, 40}, {40, 50, 210}, {240, 240, 240}};
    // Index 0 is top left, 1 top right, 2 bottom left and 3 bottom right; (26, 5) gives 1 + 2 * 0
    // = 1, the green one.
    return colours[(x >= kSize / 2) + 2 * (y >= kSize / 2)];
}

struct ForeignMarker {
    int code;
    std::vector<BYTE> data;
};

struct FixtureOptions {
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    bool progressive = false;
    int restartInterval = 0; // in blocks
    // As in the JFIF header: 0 for no unit, 1 for dots per inch, 2 for dots per centimetre.
    int densityUnit = 1;
    int density = 72;
    std::vector<ForeignMarker> markers;
};

// Writes a fixture with libjpeg directly, as another program would.
std::vector<BYTE> make_jpeg(const FixtureOptions& options)
{
    jpeg_compress_struct codec;
    jpeg_error_mgr errors;
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&codec, &bytes, &size);
    codec.image_width = kSize;
    codec.image_height = kSize;
    codec.input_components = options.components;
    codec.in_color_space = options.space;
    // Resets the density, the restart interval and the colour settings, so the options below must
    // be applied after it.
    jpeg_set_defaults(&codec);
    // RGB input is stored as YCbCr, while the other spaces are stored without conversion.
    jpeg_set_colorspace(&codec, options.space == JCS_RGB ? JCS_YCbCr : options.space);
    jpeg_set_quality(&codec, 100, TRUE);
    codec.density_unit = UINT8(options.densityUnit);
    codec.X_density = codec.Y_density = UINT16(options.density);
    // The scan script is built from the components and their colour space, so those must be set by
    // now.
    if (options.progressive)
        jpeg_simple_progression(&codec);
    codec.restart_interval = unsigned(options.restartInterval);
    jpeg_start_compress(&codec, TRUE);
    // libjpeg takes extra markers only between jpeg_start_compress and the first scanline.
    for (const ForeignMarker& marker : options.markers)
        jpeg_write_marker(&codec, marker.code, marker.data.data(), unsigned(marker.data.size()));
    std::vector<JSAMPLE> row(std::size_t(kSize) * options.components);
    while (codec.next_scanline < codec.image_height) {
        const int y = int(codec.next_scanline);
        for (int x = 0; x < kSize; ++x) {
            const Rgb c = quadrant_colour(x, y);
            JSAMPLE* out = &row[std::size_t(x) * options.components];
            if (options.space == JCS_CMYK) { // Adobe's inverted inks for R, G, B with K = 0
                out[0] = JSAMPLE(c.r);
                out[1] = JSAMPLE(c.g);
                out[2] = JSAMPLE(c.b);
                out[3] = 255;
            } else if (options.components == 3) {
                out[0] = JSAMPLE(c.r);
                out[1] = JSAMPLE(c.g);
                out[2] = JSAMPLE(c.b);
            } else {
                // The first channel carries the green value, which is what expect_pixels looks for
                // in a grey file. The 7 in a further channel is far from all four greens, the
                // lowest being 30, so mixing it in would show.
                for (int i = 0; i < options.components; ++i)
                    out[i] = JSAMPLE(i == 0 ? c.g : 7);
            }
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&codec, &pointer, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    // Copied out first, because the buffer came from libjpeg's malloc and is released on the next
    // line.
    std::vector<BYTE> file(bytes, bytes + size);
    std::free(bytes);
    return file;
}

// Identifiers such as ICC_PROFILE end in a NUL inside the marker, which a std::string made from a
// literal leaves out; withNul puts it back.
std::vector<BYTE> bytes_of(const std::string& text, bool withNul = false)
{
    std::vector<BYTE> out(text.begin(), text.end());
    if (withNul)
        out.push_back(0);
    return out;
}

std::vector<BYTE> icc_chunk(int number, int count, const std::vector<BYTE>& part)
{
    // 12 identifier bytes, the chunk's number counted from 1, and the number of chunks: 14 bytes
    // ahead of the part of the profile.
    std::vector<BYTE> data = bytes_of("ICC_PROFILE", true);
    data.push_back(BYTE(number));
    data.push_back(BYTE(count));
    data.insert(data.end(), part.begin(), part.end());
    return data;
}

std::vector<BYTE> pattern(std::size_t size, int seed)
{
    std::vector<BYTE> out(size);
    // The values run through all 256 bytes before they repeat, so pieces joined in the wrong order
    // or at the wrong place do not match.
    for (std::size_t i = 0; i < size; ++i)
        out[i] = BYTE(i * 31 + seed);
    return out;
}

std::vector<BYTE> exif_after_app2()
{
    return bytes_of("Exif-after-app2");
}

const MetadataRecord* record_of(const CImageDoc& doc, const char* name)
{
    // Only for names whose block holds a MetadataRecord. The comment block holds a plain string,
    // which the tests cast to const char* instead.
    return static_cast<const MetadataRecord*>(doc.FindMetadataBlock(name, nullptr));
}

std::vector<BYTE> record_bytes(const CImageDoc& doc, const char* name)
{
    const MetadataRecord* record = record_of(doc, name);
    // A missing record gives an empty vector, so a match with non-empty bytes also proves that the
    // record exists.
    return record ? std::vector<BYTE>(record->bytes, record->bytes + record->length)
                  : std::vector<BYTE>{};
}

int count_blocks(CImageDoc& doc, const std::string& name)
{
    int count = 0;
    // The comparison ignores case and yields 0 or 1, which is added up.
    for (const MetadataBlock* block : doc.GetMetadataBlocks())
        count += strcasecmp(block->name, name.c_str()) == 0;
    return count;
}

void expect_pixels(HGLOBAL dib, bool grey)
{
    // A fatal check leaves only this function, so the calling test goes on after a failure here.
    ASSERT_NE(dib, nullptr);
    GlobalLockGuard lock(dib);
    // The reads below take three bytes per pixel, so grey files too must come back as 24-bit DIBs.
    ASSERT_EQ(dib_info_bit_count(lock.get()), 24);
    ASSERT_EQ(dib_width(lock.get()), kSize);
    for (int y : {5, 26}) { // inside the quadrants, away from blurred edges
        for (int x : {5, 26}) {
            const BYTE* bgr = dib_pixel_ptr(lock.get(), x, y);
            const Rgb want = quadrant_colour(x, y);
            const Rgb expected = grey ? Rgb{want.g, want.g, want.g} : want;
            EXPECT_NEAR(bgr[2], expected.r, 6) << x << "," << y;
            EXPECT_NEAR(bgr[1], expected.g, 6) << x << "," << y;
            EXPECT_NEAR(bgr[0], expected.b, 6) << x << "," << y;
        }
    }
}

class JpegFileTest : public ::testing::Test {
protected:
    FormatTestFolder m_folder{"jpeg"};

    // Loops use the same name again, so each file has to be read before the next one is saved.
    std::string Save(const std::string& name, const std::vector<BYTE>& bytes)
    {
        const std::string path = m_folder.Path(name);
        FormatTestFolder::Write(path, bytes);
        return path;
    }
};

TEST_F(JpegFileTest, ForeignFilesOfEachKindLoadWithTheirColours)
{
    struct Case {
        const char* name;
        J_COLOR_SPACE space;
        int components;
        bool progressive;
        bool grey;
    };
    const Case cases[] = {
        {"baseline", JCS_RGB, 3, false, false},  {"progressive", JCS_RGB, 3, true, false},
        {"grey", JCS_GRAYSCALE, 1, false, true}, {"cmyk", JCS_CMYK, 4, false, false},
        {"two-channel", JCS_UNKNOWN, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureOptions options;
        options.space = c.space;
        options.components = c.components;
        options.progressive = c.progressive;
        // -1 is neither answer, so it shows whether the reader stored one.
        int progressive = -1;
        HGLOBAL dib = ReadJpegFile(Save(c.name, make_jpeg(options)).c_str(), &progressive);
        expect_pixels(dib, c.grey);
        EXPECT_EQ(progressive, c.progressive ? 1 : 0);
        GlobalFree(dib);
    }
}

TEST_F(JpegFileTest, DamagedFilesFailCleanly)
{
    const std::vector<BYTE> good = make_jpeg({});
    std::vector<BYTE> badFrame = good;
    // In the frame header the marker is followed by two length bytes, one for the sample
    // precision, two for the height and two for the width, so the height starts at i + 5.
    for (std::size_t i = 0; i + 1 < badFrame.size(); ++i) {
        if (badFrame[i] == 0xFF && badFrame[i + 1] == 0xC0) {
            badFrame[i + 5] = 0; // height 0
            badFrame[i + 6] = 0;
            break;
        }
    }
    std::vector<BYTE> beyondAreaLimit = good;
    for (std::size_t i = 0; i + 1 < beyondAreaLimit.size(); ++i) {
        if (beyondAreaLimit[i] == 0xFF && beyondAreaLimit[i + 1] == 0xC0) {
            // Each side alone is within what libjpeg accepts; it is the product, 268451840 pixels
            // or 16384 more than 2^28, that is too large.
            const BYTE size[4] = {0x40, 0x00, 0x40, 0x01}; // 16384 rows of 16385
            std::memcpy(&beyondAreaLimit[i + 5], size, 4);
            break;
        }
    }
    // The scan stops at the end-of-image marker long before the last block.
    std::vector<BYTE> scanCutByMarker(good.begin(), good.end() - 40);
    // A scan closed too soon by an end marker is expected to give no DIB, while one where the file
    // simply stops opens with a note, as a later test shows.
    scanCutByMarker.insert(scanCutByMarker.end(), {0xFF, 0xD9});
    std::vector<BYTE> badHuffman = good;
    for (std::size_t i = 0; i + 1 < badHuffman.size(); ++i) {
        if (badHuffman[i] == 0xFF && badHuffman[i + 1] == 0xC4) {
            // After the marker come two length bytes and the table number, then 16 counts of codes
            // per length. 16 * 255 = 4080 codes are far more than the 256 a table may hold.
            std::memset(&badHuffman[i + 5], 0xFF, 16); // impossible code counts
            break;
        }
    }
    const std::vector<std::vector<BYTE>> damaged = {
        {},
        std::vector<BYTE>(good.begin(), good.begin() + 2),
        std::vector<BYTE>(good.begin(), good.begin() + good.size() / 2),
        badFrame,
        beyondAreaLimit,
        scanCutByMarker,
        badHuffman,
        bytes_of("not a jpeg at all"),
    };
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string path = Save("damaged" + std::to_string(i), damaged[i]);
        EXPECT_EQ(ReadJpegFile(path.c_str(), nullptr), nullptr);
    }
    EXPECT_EQ(ReadJpegFile(m_folder.Path("missing").c_str(), nullptr), nullptr);
    CImageDoc doc;
    // A start marker and the first half of another leave nothing to read, which the function
    // reports as 0.
    EXPECT_EQ(ReadJpegMarkers(Save("header-only", {0xFF, 0xD8, 0xFF}).c_str(), &doc), 0);
}

TEST_F(JpegFileTest, FilesLibjpegOnlyWarnsAboutOpenAndTellWhenDataWasDamaged)
{
    const std::vector<BYTE> good = make_jpeg({});
    std::vector<BYTE> extraneous = good; // bytes between the last table and the scan
    for (std::size_t i = 2; i + 1 < extraneous.size(); ++i) {
        if (extraneous[i] == 0xFF && extraneous[i + 1] == 0xDA) {
            // The loop must end right after the insertion: the marker has moved to i + 4 and would
            // be found again without end.
            extraneous.insert(extraneous.begin() + long(i), {1, 2, 3, 4});
            break;
        }
    }
    std::vector<BYTE> trailing = good;
    trailing.insert(trailing.end(), 100, 7);
    // Every row decodes; only the end-of-image marker is missing.
    const std::vector<BYTE> noEnd(good.begin(), good.end() - 2);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        bool damaged;
    } cases[] = {
        {"extraneous bytes before a marker", extraneous, false},
        {"data after the end", trailing, false},
        {"no end marker", noEnd, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected answer, so a reader that leaves it alone fails.
        bool damaged = !c.damaged;
        HGLOBAL dib = ReadJpegFile(Save("warned", c.bytes).c_str(), nullptr, &damaged);
        expect_pixels(dib, false);
        EXPECT_EQ(damaged, c.damaged);
        GlobalFree(dib);
    }

    // Opening such a file for a document says so.
    auto prompter = std::make_shared<RecordingPrompter>();
    SetMessagePrompter(prompter);
    CDibImage image;
    CImageDoc doc;
    image.SetDocument(&doc);
    EXPECT_EQ(image.LoadFile(Save("no-end.jpg", noEnd).c_str(), FILETYPE_JPEG), 1);
    // Restored before the first ASSERT below, which could leave the test early with the recorder
    // still installed for later tests.
    SetMessagePrompter(nullptr);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    // The quote directly before the name means the message gives the file without its folder.
    EXPECT_NE(prompter->prompts[0].text.find("\"no-end.jpg\" has damaged data"), std::string::npos);
}

TEST_F(JpegFileTest, AFileCutShortInItsScanGivesWhatItHoldsWithANote)
{
    const std::vector<BYTE> good = make_jpeg({});
    // Takes away what earlier loads noted, so the next check speaks of this file only.
    TakeLoadNotes();
    HGLOBAL whole = ReadJpegFile(Save("whole", good).c_str(), nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(TakeLoadNotes().incomplete);
    GlobalFree(whole);
    // Ten bytes into the scan data: the first row of blocks, well before the last.
    std::size_t scan = 0;
    // Stops at the first scan header. The length at i + 2 counts its own two bytes, so scan ends
    // up at the first byte of coded data.
    for (std::size_t i = 2; i + 3 < good.size() && !scan; ++i) {
        if (good[i] == 0xFF && good[i + 1] == 0xDA)
            scan = i + 2 + ((std::size_t(good[i + 2]) << 8) | good[i + 3]);
    }
    ASSERT_GT(scan, 0u);
    const std::vector<BYTE> cutBytes(good.begin(), good.begin() + long(scan + 10));
    HGLOBAL cut = ReadJpegFile(Save("cut", cutBytes).c_str(), nullptr);
    ASSERT_NE(cut, nullptr) << "a copy cut short opens with what it holds";
    EXPECT_TRUE(TakeLoadNotes().incomplete);
    GlobalFree(cut);
}

TEST_F(JpegFileTest, RestartIntervalsEndingEarlyGiveTheRestOfTheScanWithANote)
{
    // A restart marker after each 16 x 16 block: the second block's data (the top right
    // quadrant) is taken out, so its restart marker comes early.
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        FixtureOptions options;
        options.progressive = progressive;
        options.restartInterval = 1;
        std::vector<BYTE> bytes = make_jpeg(options);
        std::size_t from = 0;
        // Restart markers count up from 0xD0, so 0xD0 closes the first square's data and 0xD1 the
        // second's. Only the first such pair is cut; in a progressive file this damages the first
        // scan and leaves the later ones whole.
        for (std::size_t i = 2; i + 1 < bytes.size(); ++i) {
            if (bytes[i] == 0xFF && bytes[i + 1] == 0xD0)
                from = i + 2;
            if (from && bytes[i] == 0xFF && bytes[i + 1] == 0xD1) {
                bytes.erase(bytes.begin() + long(from), bytes.begin() + long(i));
                break;
            }
        }
        ASSERT_GT(from, 0u);
        TakeLoadNotes();
        HGLOBAL dib = ReadJpegFile(Save("restarts", bytes).c_str(), nullptr);
        ASSERT_NE(dib, nullptr) << "the rest of the scan is readable";
        EXPECT_TRUE(TakeLoadNotes().incomplete);
        {
            // The guard has a scope of its own, so the memory is unlocked before GlobalFree.
            GlobalLockGuard lock(dib);
            // (26, 5) is left out, as it lies in the quadrant whose data was removed. The other
            // three must be right, which shows that decoding finds its place again at the next
            // restart marker.
            for (const auto& [x, y] : {std::pair{5, 5}, {5, 26}, {26, 26}}) {
                const BYTE* bgr = dib_pixel_ptr(lock.get(), x, y);
                const Rgb want = quadrant_colour(x, y);
                EXPECT_NEAR(bgr[2], want.r, 6) << x << "," << y;
                EXPECT_NEAR(bgr[1], want.g, 6) << x << "," << y;
                EXPECT_NEAR(bgr[0], want.b, 6) << x << "," << y;
            }
        }
        GlobalFree(dib);
    }
}

TEST_F(JpegFileTest, MarkersBecomeBlocksAndSurviveOpenAndSave)
{
    const std::vector<BYTE> profile = pattern(150000, 3); // three chunks
    const std::vector<BYTE> exif = bytes_of("Exif-some-tiff-data");
    const std::vector<BYTE> xmp = bytes_of("http://ns.adobe.com/xap/1.0/", true);
    const std::vector<BYTE> iptc = pattern(20, 9); // even: an odd length gains a pad byte
    std::vector<BYTE> photoshop = bytes_of("Photoshop 3.0", true);
    photoshop.insert(photoshop.end(), iptc.begin(), iptc.end());
    FixtureOptions options;
    // A marker carries at most 65533 bytes, and 14 of them are the chunk's header, which leaves
    // 65519. The profile is thus split into 65519 + 65519 + 18962 = 150000 bytes.
    const std::size_t chunk = 65519;
    options.markers = {
        {JPEG_COM, bytes_of("a comment")},
        {JPEG_APP0 + 1, exif},
        // The chunks out of order: their numbers put them together.
        {JPEG_APP0 + 2, icc_chunk(2, 3, {profile.begin() + chunk, profile.begin() + 2 * chunk})},
        {JPEG_APP0 + 2, icc_chunk(1, 3, {profile.begin(), profile.begin() + chunk})},
        {JPEG_APP0 + 2, icc_chunk(3, 3, {profile.begin() + 2 * chunk, profile.end()})},
        {JPEG_APP0 + 13, photoshop},
        {JPEG_APP0 + 13, bytes_of("Adobe_CM not photoshop")},
        {JPEG_APP0 + 1, xmp},
        {JPEG_APP0 + 15, pattern(70000 - 65533, 1)},
    };
    CImageDoc doc;
    const std::string path = Save("markers", make_jpeg(options));
    ASSERT_EQ(ReadJpegMarkers(path.c_str(), &doc), 1);
    EXPECT_STREQ(static_cast<const char*>(doc.FindMetadataBlock("comment", nullptr)), "a comment");
    EXPECT_EQ(record_bytes(doc, "jpeg_icc_profile"), profile);
    // The block is found under one name, while the record inside it carries the marker's
    // identifier.
    EXPECT_STREQ(record_of(doc, "jpeg_icc_profile")->name, "ICC_PROFILE");
    // The ICC chunks are joined into the profile and must not turn up as plain APP2 data as well.
    EXPECT_EQ(doc.FindMetadataBlock("APP2", nullptr), nullptr);
    EXPECT_EQ(doc.FindMetadataBlock("Wave", nullptr), nullptr);
    // The record holds what follows the Photoshop identifier, without the identifier itself.
    EXPECT_EQ(record_bytes(doc, "jpeg_iptc_profile"), iptc);
    // The second APP13 marker has another identifier and adds no block of this kind.
    EXPECT_EQ(count_blocks(doc, "jpeg_iptc_profile"), 1);
    EXPECT_EQ(count_blocks(doc, "APP1"), 2);
    // Both APP1 markers became blocks; a lookup by name gives the one that came first in the file.
    EXPECT_EQ(record_bytes(doc, "APP1"), exif);
    EXPECT_EQ(doc.GetResolutionX(), 72);

    HGLOBAL dib = ReadJpegFile(path.c_str(), nullptr);
    const std::string saved = m_folder.Path("saved.jpg");
    ASSERT_EQ(WriteJpegWithMarkers(saved.c_str(), dib, 90, TRUE, &doc, TRUE), 1);
    GlobalFree(dib);
    CImageDoc reread;
    ASSERT_EQ(ReadJpegMarkers(saved.c_str(), &reread), 1);
    EXPECT_STREQ(static_cast<const char*>(reread.FindMetadataBlock("comment", nullptr)),
                 "a comment");
    // The profile is larger than one marker can hold, so the writer has to split it into chunks
    // again.
    EXPECT_EQ(record_bytes(reread, "jpeg_icc_profile"), profile);
    EXPECT_EQ(record_bytes(reread, "jpeg_iptc_profile"), iptc);
    EXPECT_EQ(record_bytes(reread, "APP1"), exif);
    EXPECT_EQ(record_bytes(reread, "APP15"), record_bytes(doc, "APP15"));
    EXPECT_EQ(count_blocks(reread, "APP1"), 1); // only the first of a kind is written
    EXPECT_EQ(reread.GetResolutionX(), 72);
    int progressive = 0;
    HGLOBAL again = ReadJpegFile(saved.c_str(), &progressive);
    EXPECT_EQ(progressive, 1);
    // The picture has now been through lossy coding twice, and the flat areas must still be within
    // the tolerance.
    expect_pixels(again, false);
    GlobalFree(again);
}

TEST_F(JpegFileTest, ShortAndManyPlainApp2MarkersNeitherStopReadingNorMakeSound)
{
    FixtureOptions options;
    // Ten bytes each and without the ICC identifier: the six are collected into one APP2 record of
    // 60 bytes.
    for (int i = 0; i < 6; ++i)
        options.markers.push_back({JPEG_APP0 + 2, bytes_of("FPXR-short")});
    options.markers.push_back({JPEG_APP0 + 2, icc_chunk(1, 1, pattern(40, 2))});
    // Comes after the run of APP2 markers, so finding it proves that reading went on past them.
    options.markers.push_back({JPEG_APP0 + 1, exif_after_app2()});
    CImageDoc doc;
    ASSERT_EQ(ReadJpegMarkers(Save("app2", make_jpeg(options)).c_str(), &doc), 1);
    EXPECT_EQ(doc.FindMetadataBlock("Wave", nullptr), nullptr);
    EXPECT_EQ(record_bytes(doc, "APP2").size(), 6 * 10u);
    EXPECT_EQ(record_bytes(doc, "jpeg_icc_profile"), pattern(40, 2));
    EXPECT_EQ(record_bytes(doc, "APP1"), exif_after_app2());
}

TEST_F(JpegFileTest, MarkersTooShortForTheirKindAreSkipped)
{
    FixtureOptions options;
    // The Photoshop identifier with nothing behind it gives no IPTC block, and the empty APP3
    // gives none either. The third has only 8 of the 12 identifier bytes of an ICC chunk, so it is
    // kept as plain APP2 data. The comment comes last to show that reading went on.
    options.markers = {{JPEG_APP0 + 13, bytes_of("Photoshop 3.0", true)},
                       {JPEG_APP0 + 2, bytes_of("ICC_PROF")},
                       {JPEG_APP0 + 3, {}},
                       {JPEG_COM, bytes_of("kept")}};
    std::vector<BYTE> file = make_jpeg(options);
    // A marker whose length field is below 2, right after the start of the image.
    const BYTE bogus[] = {0xFF, 0xE5, 0x00, 0x01};
    // Offset 2 is just behind the start marker. 0xE5 is APP5, and a length counts its own two
    // bytes, so 1 is impossible; the reader must get past it and still collect the markers that
    // follow.
    file.insert(file.begin() + 2, std::begin(bogus), std::end(bogus));
    CImageDoc doc;
    ASSERT_EQ(ReadJpegMarkers(Save("short", file).c_str(), &doc), 1);
    EXPECT_EQ(doc.FindMetadataBlock("jpeg_iptc_profile", nullptr), nullptr);
    EXPECT_EQ(doc.FindMetadataBlock("APP3", nullptr), nullptr);
    EXPECT_EQ(doc.FindMetadataBlock("APP5", nullptr), nullptr);
    EXPECT_EQ(record_bytes(doc, "APP2"), bytes_of("ICC_PROF"));
    EXPECT_STREQ(static_cast<const char*>(doc.FindMetadataBlock("comment", nullptr)), "kept");
}

TEST_F(JpegFileTest, ResolutionReadsBackAsWritten)
{
    struct Case {
        int unit, density, expected;
    };
    // Unit 2 is per centimetre: 72 * 2.54 = 182.88, rounded to 183. Unit 0 gives only a ratio
    // between the two densities, so the document keeps the 96 it is given below.
    const Case cases[] = {{1, 72, 72}, {1, 300, 300}, {2, 72, 183}, {0, 5, 96}};
    for (const Case& c : cases) {
        FixtureOptions options;
        options.densityUnit = c.unit;
        options.density = c.density;
        CImageDoc doc;
        doc.SetResolution(96, 96);
        ASSERT_EQ(ReadJpegMarkers(Save("dpi", make_jpeg(options)).c_str(), &doc), 1);
        EXPECT_EQ(doc.GetResolutionX(), c.expected) << c.unit << " " << c.density;
        EXPECT_EQ(doc.GetResolutionY(), c.expected);
    }
}

TEST_F(JpegFileTest, PlainWriterTakesOnly24BitDibsAndDropsRowPadding)
{
    const std::string path = m_folder.Path("plain.jpg");
    HGLOBAL palette = dib_create(8, 8, 8);
    // A DIB of another depth is refused with 0 rather than converted.
    EXPECT_EQ(WriteJpegFile(palette, path.c_str(), 90, FALSE, nullptr, 72, 72), 0);
    GlobalFree(palette);

    // 1001 pixels take 3003 bytes and DIB rows are padded to a multiple of 4, so each row ends in
    // one spare byte that must not be coded as a sample.
    HGLOBAL wide = dib_create(1001, 3, 24);
    {
        GlobalLockGuard lock(wide);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 1001; ++x)
                dib_set_pixel(x, y, x < 500 ? RGB(250, 250, 250) : RGB(0, 0, 200), lock.get());
    }
    ASSERT_EQ(WriteJpegFile(wide, path.c_str(), 95, FALSE, "note", 150, 150), 1);
    GlobalFree(wide);
    HGLOBAL read = ReadJpegFile(path.c_str(), nullptr);
    ASSERT_NE(read, nullptr);
    {
        GlobalLockGuard lock(read);
        // Byte 0 is blue: 200 on the right, where red and green are 0, and 250 on the left. Both
        // points lie far from the edge at column 500, and the last pixel of the last row is where
        // a wrong row length would add up most.
        EXPECT_NEAR(dib_pixel_ptr(lock.get(), 1000, 2)[0], 200, 6);
        EXPECT_NEAR(dib_pixel_ptr(lock.get(), 10, 0)[0], 250, 6);
    }
    CImageDoc doc;
    ReadJpegMarkers(path.c_str(), &doc);
    // The text and the density handed to the writer must come back through the marker reader.
    EXPECT_STREQ(static_cast<const char*>(doc.FindMetadataBlock("comment", nullptr)), "note");
    EXPECT_EQ(doc.GetResolutionX(), 150);
    GlobalFree(read);
}

} // namespace
