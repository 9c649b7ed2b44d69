/*
 * Checks the TIFF writer by reading its files back through libtiff, through ReadTiffFile and, for
 * one picture, with libtiff's command-line tools. The tests build a DIB, hand it to WriteTiffFile
 * or ExportImage, with alpha or a document where the case needs them, and compare the result with
 * values they can compute themselves. WriteTiffFile takes 24-bit pixels with red first, whereas
 * the image holds blue first; the last test covers the swap that ExportImage makes between the
 * two. The tests keep ownership of their DIB handles, mostly through DibHolder.
 */
#include <gtest/gtest.h>

#include <tiffio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/ImageDoc.h"
#include "formats/tiff/TiffFile.h"
#include "image/ExportImage.h"
#include "image/ImageFormatRegistry.h"
#include "image/dib.h"
#include "tests/formats/tiff_test_files.h"

namespace {

// A DIB whose pixel bytes are given in file order (red, green, blue for 24 bits, as the export
// hands them to the writer), rows from the top.
HGLOBAL make_dib(int width, int height, int bits, const std::function<void(BYTE*, int, int)>& fill)
{
    HGLOBAL dib = dib_create(width, height, bits);
    GlobalLockGuard lock(dib);
    // `fill` gets the address of one pixel, which suits depths of 8 bits and more. In a 4-bit DIB
    // two pixels share a byte, so that caller passes an empty function and sets its pixels
    // afterwards.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fill(dib_pixel_ptr(lock.get(), x, y), x, y);
    return dib;
}

// Frees the DIB when the scope ends, also when an ASSERT leaves the test early. It must not be
// copied, as both copies would free the same handle.
struct DibHolder {
    HGLOBAL handle;
    ~DibHolder() { GlobalFree(handle); }
};

// The channels lie 90 apart, so swapped colours show up, and sums wrap at 256: level(20, 0, 0) is
// 260 - 256 = 4.
BYTE level(int x, int y, int c)
{
    return BYTE((x * 13 + y * 5 + c * 90) % 256);
}

// The tags a libtiff reader finds in the written file.
struct WrittenTags {
    // The initial values stand for tags that are absent, because TIFFGetField leaves its output
    // alone when a tag is not set.
    uint32_t rowsPerStrip = 0;
    uint16_t compression = 0;
    uint16_t predictor = 0;
    uint16_t photometric = 0;
    uint16_t samples = 0;
    uint16_t extraCount = 0;
    uint16_t extraType = 0;
    bool hasResolution = false;
    float xResolution = 0;
    std::string description;
    std::vector<uint16_t> red;
};

WrittenTags read_tags(const std::string& path)
{
    WrittenTags tags;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    // A file that cannot be opened yields the defaults, so the caller's expectations fail instead
    // of the helper.
    if (!tiff)
        return tags;
    TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &tags.rowsPerStrip);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &tags.compression);
    TIFFGetField(tiff, TIFFTAG_PREDICTOR, &tags.predictor);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &tags.photometric);
    TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &tags.samples);
    // libtiff owns this array, as it does the description and the colour map below, so they are
    // copied before TIFFClose releases them.
    uint16_t* extra = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &tags.extraCount, &extra) && tags.extraCount)
        tags.extraType = extra[0];
    tags.hasResolution = TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &tags.xResolution);
    const char* text = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &text))
        tags.description = text;
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    // libtiff's map has one entry per sample value, so taking 256 of them suits files with 8 bits
    // per sample.
    if (TIFFGetField(tiff, TIFFTAG_COLORMAP, &r, &g, &b))
        tags.red.assign(r, r + 256);
    TIFFClose(tiff);
    return tags;
}

// googletest builds a new fixture object for each test, so each test has its own folder object.
class TiffWriter : public ::testing::Test {
protected:
    FormatTestFolder folder{"tiff-write"};
};

TEST_F(TiffWriter, WideRgbRowsGetOneStripEachAndPredictedLzw)
{
    DibHolder dib{make_dib(3000, 4, 24, [](BYTE* p, int x, int y) {
        for (int c = 0; c < 3; ++c)
            p[c] = level(x, y, c);
    })};
    const std::string path = folder.Path("wide.tif");
    ASSERT_EQ(WriteTiffFile(path.c_str(), dib.handle, nullptr, nullptr), 1);
    const WrittenTags tags = read_tags(path);
    // A row takes 3000 * 3 = 9000 bytes, and a row this long is expected to fill a strip by
    // itself.
    EXPECT_EQ(tags.rowsPerStrip, 1u);
    EXPECT_EQ(tags.compression, COMPRESSION_LZW);
    EXPECT_EQ(tags.predictor, PREDICTOR_HORIZONTAL);
    EXPECT_EQ(tags.photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(tags.samples, 3);
    EXPECT_FALSE(tags.hasResolution);

    // Our reader and libtiff's comparison tool both find the pixels as they were.
    ImportImagePtr image(ReadTiffFile(path.c_str()));
    ASSERT_TRUE(image);
    const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
    // Every seventh column is enough here, as tiffcmp goes over the whole picture below.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3000; x += 7)
            ASSERT_EQ(PixelAt(layer->pixels, x, y),
                      (Rgba{level(x, y, 0), level(x, y, 1), level(x, y, 2), 255}));
    // The same pixels as plain interleaved bytes; raw2tiff turns them into a reference that owes
    // nothing to the writer under test.
    std::vector<BYTE> raw;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3000; ++x)
            for (int c = 0; c < 3; ++c)
                raw.push_back(level(x, y, c));
    FormatTestFolder::Write(folder.Path("wide.raw"), raw);
    const std::string reference = folder.Path("reference.tif");
    ASSERT_TRUE(RunTool("raw2tiff -c none -w 3000 -l 4 -b 3 -p rgb " +
                        Quoted(folder.Path("wide.raw")) + " " + Quoted(reference)));
    EXPECT_TRUE(RunTool("tiffcmp " + Quoted(reference) + " " + Quoted(path)));
}

TEST_F(TiffWriter, PaletteImagesWriteAFullMapAndNoPredictor)
{
    // A 4-bit DIB: sixteen colours, two pixels a byte.
    DibHolder dib{make_dib(9, 3, 4, [](BYTE*, int, int) {})};
    {
        // The inner block releases the lock before the DIB goes to the writer.
        GlobalLockGuard lock(dib.handle);
        auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
        // RGBQUAD lists blue, green, red, so entry i has red 16 * i + 15, green 2 * i and blue i;
        // the pixel check below names them in the opposite order.
        for (int i = 0; i < 16; ++i)
            table[i] = {BYTE(i), BYTE(2 * i), BYTE(i * 16 + 15), 0};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 9; ++x)
                dib_set_pixel(x, y, DWORD((x + y) % 16), lock.get());
    }
    const std::string path = folder.Path("palette.tif");
    ASSERT_EQ(WriteTiffFile(path.c_str(), dib.handle, nullptr, nullptr), 1);
    const WrittenTags tags = read_tags(path);
    EXPECT_EQ(tags.photometric, PHOTOMETRIC_PALETTE);
    EXPECT_EQ(tags.compression, COMPRESSION_LZW);
    // Differences between palette indices mean nothing, so no prediction is expected. The check
    // accepts a missing tag as well as one that says there is none.
    EXPECT_NE(tags.predictor, PREDICTOR_HORIZONTAL);
    ASSERT_EQ(tags.red.size(), 256u);
    // TIFF colour maps hold 16-bit levels, so 15 becomes 15 * 257 = 3855 and 255 becomes 65535.
    // The entries after the sixteen real ones are filled with zero.
    EXPECT_EQ(tags.red[0], 15 * 65535 / 255);
    EXPECT_EQ(tags.red[15], 255 * 65535 / 255);
    EXPECT_EQ(tags.red[16], 0);
    EXPECT_EQ(tags.red[255], 0);

    ImportImagePtr image(ReadTiffFile(path.c_str()));
    ASSERT_TRUE(image);
    const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x) {
            const int i = (x + y) % 16;
            ASSERT_EQ(PixelAt(layer->pixels, x, y), (Rgba{i * 16 + 15, 2 * i, i, 255}));
        }
}

TEST_F(TiffWriter, AlphaIsStoredUnassociatedAndComesBackExactly)
{
    DibHolder dib{make_dib(3, 1, 24, [](BYTE* p, int x, int) {
        p[0] = 200, p[1] = BYTE(100 + x), p[2] = 51;
    })};
    // One half-transparent, one fully transparent and one nearly transparent pixel; the last is
    // where multiplied colours would lose most.
    const BYTE alpha[3] = {128, 0, 3};
    const std::string path = folder.Path("alpha.tif");
    ASSERT_EQ(WriteTiffFile(path.c_str(), dib.handle, alpha, nullptr), 1);
    const WrittenTags tags = read_tags(path);
    EXPECT_EQ(tags.samples, 4);
    EXPECT_EQ(tags.extraCount, 1);
    EXPECT_EQ(tags.extraType, EXTRASAMPLE_UNASSALPHA);
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_TRUE(tiff);
    // Three pixels of four samples. The row is read raw, so it also shows that the fully
    // transparent pixel keeps its colour 200, 101, 51 in the file.
    BYTE row[12] = {};
    ASSERT_EQ(TIFFReadScanline(tiff, row, 0, 0), 1);
    TIFFClose(tiff);
    EXPECT_EQ(std::vector<BYTE>(row, row + 12),
              (std::vector<BYTE>{200, 100, 51, 128, 200, 101, 51, 0, 200, 102, 51, 3}));
    // Semi-transparent colours come back as they were, not divided back from a product.
    ImportImagePtr image(ReadTiffFile(path.c_str()));
    ASSERT_TRUE(image);
    const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
    EXPECT_EQ(PixelAt(layer->pixels, 0, 0), (Rgba{200, 100, 51, 128}));
    // With multiplied colours, 200 at alpha 3 would be stored as 200 * 3 / 255 = 2 and come back
    // as 2 * 255 / 3 = 170.
    EXPECT_EQ(PixelAt(layer->pixels, 2, 0), (Rgba{200, 102, 51, 3}));
}

TEST_F(TiffWriter, PaletteAndGreyPicturesKeepTheirAlpha)
{
    const BYTE alpha[4] = {0, 60, 200, 255};
    for (const bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey" : "palette");
        DibHolder dib{make_dib(4, 1, 8, [](BYTE* p, int x, int) { *p = BYTE(x); })};
        {
            GlobalLockGuard lock(dib.handle);
            auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
            // The grey table runs backwards, so a writer that stored the index in place of the
            // grey level would fail: pixel 1 has index 1 but level 254.
            for (int i = 0; i < 256; ++i)
                table[i] = grey ? RGBQUAD{BYTE(255 - i), BYTE(255 - i), BYTE(255 - i), 0}
                                : RGBQUAD{BYTE(i), BYTE(40), BYTE(200 - i), 0};
        }
        const std::string path = folder.Path("indexed-alpha.tif");
        ASSERT_EQ(WriteTiffFile(path.c_str(), dib.handle, alpha, nullptr), 1);
        const WrittenTags tags = read_tags(path);
        EXPECT_EQ(tags.photometric, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE);
        // One sample for the index or grey level and one for alpha.
        EXPECT_EQ(tags.samples, 2);
        EXPECT_EQ(tags.extraType, EXTRASAMPLE_UNASSALPHA);
        ImportImagePtr image(ReadTiffFile(path.c_str()));
        ASSERT_TRUE(image);
        const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
        for (int x = 0; x < 4; ++x) {
            const Rgba expected = grey ? Rgba{255 - x, 255 - x, 255 - x, alpha[x]}
                                       : Rgba{200 - x, 40, x, alpha[x]};
            EXPECT_EQ(PixelAt(layer->pixels, x, 0), expected) << x;
        }
    }
}

TEST_F(TiffWriter, TheDocumentGivesCompressionResolutionAndComment)
{
    DibHolder dib{make_dib(4, 4, 24, [](BYTE* p, int x, int y) {
        p[0] = level(x, y, 0), p[1] = level(x, y, 1), p[2] = level(x, y, 2);
    })};
    CImageDoc doc;
    const char comment[] = "scanned";
    // sizeof counts the closing zero, so the block has 8 bytes for 7 letters; the description must
    // read back as the letters alone.
    doc.GetMetadataBlocks().push_back(metadata_block_new("comment", 1, sizeof comment, comment, 0));
    struct Case {
        int compression;
        int resolution;
        int writtenCompression;
    };
    // A resolution of 0 stands for unknown, and no resolution tag is expected for it.
    const Case cases[] = {
        {COMPRESSION_PACKBITS, 300, COMPRESSION_PACKBITS},
        {COMPRESSION_DEFLATE, 0, COMPRESSION_DEFLATE},
        {COMPRESSION_JPEG, 72, COMPRESSION_JPEG},
        {COMPRESSION_NONE, 96, COMPRESSION_NONE},
        // A document opened from a fax page cannot be saved with the fax coding.
        {COMPRESSION_CCITTFAX4, 200, COMPRESSION_LZW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compression);
        doc.SetTiffCompression(c.compression);
        doc.SetResolution(c.resolution, c.resolution);
        const std::string path = folder.Path("doc.tif");
        ASSERT_EQ(WriteTiffFile(path.c_str(), dib.handle, nullptr, &doc), 1);
        const WrittenTags tags = read_tags(path);
        EXPECT_EQ(tags.compression, c.writtenCompression);
        const bool predicted =
            c.writtenCompression == COMPRESSION_DEFLATE || c.writtenCompression == COMPRESSION_LZW;
        // PackBits, JPEG and uncompressed files carry no predictor tag, so the field keeps its
        // initial 0.
        EXPECT_EQ(tags.predictor, predicted ? PREDICTOR_HORIZONTAL : 0);
        EXPECT_EQ(tags.hasResolution, c.resolution > 0);
        if (c.resolution > 0) {
            EXPECT_FLOAT_EQ(tags.xResolution, float(c.resolution));
        }
        EXPECT_EQ(tags.description, "scanned");
        ImportImagePtr image(ReadTiffFile(path.c_str()));
        ASSERT_TRUE(image);
        // JPEG loses detail, so exact pixels are compared only for the other codings.
        if (c.compression != COMPRESSION_JPEG) {
            EXPECT_EQ(PixelAt(LayersTopFirst(image.get()).at(0)->pixels, 3, 2),
                      (Rgba{level(3, 2, 0), level(3, 2, 1), level(3, 2, 2), 255}));
        }
    }
}

TEST_F(TiffWriter, TheExportSendsColourInFileOrderAndAFailedWriteKeepsTheOldFile)
{
    ImageSaveRequest request;
    request.path = folder.Path("export.tif");
    request.format = kSaveFormatTiff;
    request.targetBits = 24;
    // A DIB as the image holds it: blue, green, red.
    request.dib = make_dib(3, 2, 24, [](BYTE* p, int, int) { p[0] = 50, p[1] = 100, p[2] = 200; });
    ASSERT_EQ(ExportImage(&request), 1);
    // The export leaves the DIB with the caller, who still has to free it.
    GlobalFree(request.dib);
    ImportImagePtr image(ReadTiffFile(request.path.c_str()));
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelAt(LayersTopFirst(image.get()).at(0)->pixels, 1, 1), (Rgba{200, 100, 50, 255}));

    const std::vector<BYTE> before = FormatTestFolder::Read(request.path);
    // A 16-bit DIB is a depth the writer refuses, which gives a failing save onto a path that
    // already holds a good file.
    DibHolder bad{make_dib(2, 2, 16, [](BYTE*, int, int) {})};
    EXPECT_EQ(WriteTiffFile(request.path.c_str(), bad.handle, nullptr, nullptr), 0);
    EXPECT_EQ(FormatTestFolder::Read(request.path), before);
    EXPECT_EQ(WriteTiffFile(folder.Path("missing/x.tif").c_str(), bad.handle, nullptr, nullptr), 0);
    int files = 0;
    // Each regular file adds one. Only export.tif may remain, so a leftover from any of the failed
    // saves raises the count.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

} // namespace
