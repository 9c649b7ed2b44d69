/*
 * Checks ReadTiffFile, and in two tests CDibImage::LoadFile, against TIFFs whose pixels are known
 * by formula. Most tests follow one path: Raw writes formula samples and has raw2tiff wrap them,
 * Copy re-encodes the result with tiffcp, Set changes tags in place, and the image that is read
 * back is compared pixel by pixel through PixelAt. Tags go on after the copy that is to carry
 * them, since Set alters the very file it is given. 16-bit planes and tiles come from write_deep,
 * which calls libtiff directly, and broken files from edits to the bytes of a good one. The
 * libtiff command-line tools must be on the path, or the fixtures themselves fail.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <string>
#include <tuple>
#include <vector>

#include <tiffio.h>

#include "formats/ImportImage.h"
#include "formats/tiff/TiffFile.h"
#include "image/DibImage.h"
#include "res/file_type_codes.h"
#include "tests/formats/tiff_test_files.h"

namespace {

// With 16-pixel tiles the picture needs 3 x 2 of them, the last column holding 5 real pixels and
// the last row 5 real lines. In strips of 4 rows it needs 6, the last with a single row, so
// partial blocks are exercised in both layouts.
constexpr int kWidth = 37; // not a multiple of the 16-pixel tiles
constexpr int kHeight = 21;

// Steps of 40 across, 3 down and 71 between samples make a shifted row, a swapped channel or a
// misplaced tile change the value. For example (1, 2) in sample 1 gives 40 + 6 + 71 + 11 = 128.
// The result stays within 0 to 255 for non-negative arguments.
int sample_at(int x, int y, int c)
{
    return (x * 40 + y * 3 + c * 71 + 11) % 256;
}

class TiffReader : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so each test has its own folder
    // object.
    FormatTestFolder folder{"tiff-read"};

    // A TIFF of `bands` samples per pixel from raw2tiff, uncompressed, in one strip per 4
    // rows; 16-bit samples repeat the 8-bit value in both bytes.
    std::string Raw(const std::string& name, int bands, const char* photometric, int depth = 8,
                    const std::function<int(int, int, int)>& sample = sample_at)
    {
        // Samples are laid down row by row, pixel by pixel, with a pixel's bands side by side,
        // which is the contiguous order raw2tiff reads by default. Repeating the byte at 16 bits
        // stores v * 257, so byte order does not matter and the high byte is still v.
        std::vector<BYTE> raw;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < bands; ++c)
                    for (int b = 0; b < depth / 8; ++b)
                        raw.push_back(BYTE(sample(x, y, c)));
        const std::string rawPath = folder.Path(name + ".raw");
        FormatTestFolder::Write(rawPath, raw);
        const std::string path = folder.Path(name + ".tif");
        const std::string command =
            "raw2tiff -c none -r 4 -w " + std::to_string(kWidth) + " -l " +
            std::to_string(kHeight) + " -b " + std::to_string(bands) + " -p " + photometric +
            " -d " + (depth == 16 ? "short" : "byte") + " " + Quoted(rawPath) + " " + Quoted(path);
        // A fatal assertion cannot be used in a function that returns a value, so a failed tool is
        // only recorded and the path is returned anyway. The read that follows then fails too.
        EXPECT_TRUE(RunTool(command)) << command;
        return path;
    }
    // The options are left unquoted so that the shell splits them into separate arguments. The
    // source file is not changed, so one base can serve many copies.
    std::string Copy(const std::string& from, const std::string& name, const std::string& options)
    {
        const std::string path = folder.Path(name + ".tif");
        EXPECT_TRUE(RunTool("tiffcp " + options + " " + Quoted(from) + " " + Quoted(path)));
        return path;
    }
    // Rewrites the tag in the first directory and leaves the pixel data as it is. The string is a
    // tag number and its values; a tag holding a list, such as 338, also takes a count first, as
    // in "338 1 2" for one value of 2.
    static void Set(const std::string& path, const std::string& tagAndValues)
    {
        EXPECT_TRUE(RunTool("tiffset -s " + tagAndValues + " " + Quoted(path))) << tagAndValues;
    }
};

// The fatal assertions end this helper at the first wrong pixel, but not the test that called it.
// The size is checked first so that the loops stay inside the layer.
void expect_layer(const ImportLayer* layer, const std::function<Rgba(int, int)>& expected)
{
    ASSERT_EQ(layer->width, kWidth);
    ASSERT_EQ(layer->height, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(PixelAt(layer->pixels, x, y), expected(x, y)) << x << "," << y;
}

// PixelAt reports 255 for an image without alpha, so this expectation fits both plain and opaque
// RGBA layers.
Rgba plain_rgb(int x, int y)
{
    return {sample_at(x, y, 0), sample_at(x, y, 1), sample_at(x, y, 2), 255};
}

TEST_F(TiffReader, RgbInEveryStorageLayoutGivesTheSamePixels)
{
    const std::string base = Raw("rgb", 3, "rgb");
    struct Case {
        const char* name;
        const char* options;
        int compression;
    };
    // One base picture is stored in eight ways, and the pixels must not depend on which. The last
    // field is the compression the image should report: both LZW forms and the LZW tiles give 5,
    // predictor or not.
    const Case cases[] = {
        {"none", "-c none", 1},
        {"lzw", "-c lzw", 5},
        {"lzw-predictor", "-c lzw:2", 5},
        {"deflate", "-c zip", 1}, // its newer code is not one a save may reuse
        {"packbits", "-c packbits", 32773},
        {"tiles", "-c lzw -t -w 16 -l 16", 5},
        {"planar", "-c none -p separate", 1},
        {"planar-tiles", "-p separate -t -w 16 -l 16", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportImagePtr image(ReadTiffFile(Copy(base, c.name, c.options).c_str()));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->baseType, IMPORT_BASE_RGB);
        EXPECT_EQ(image->compression, c.compression);
        // The count must be fatal, because the next line indexes the vector without a check.
        ASSERT_EQ(LayersTopFirst(image.get()).size(), 1u);
        const ImportLayer* layer = LayersTopFirst(image.get())[0];
        EXPECT_EQ(layer->type, IMPORT_RGB);
        expect_layer(layer, plain_rgb);
    }
}

TEST_F(TiffReader, JpegPagesComeThroughLibtiffsColourConversion)
{
    // Smooth colours survive JPEG closely enough to tell a good decode from a broken one.
    const std::string base =
        Raw("smooth", 3, "rgb", 8, [](int x, int y, int c) { return 60 + c * 50 + x + y; });
    // JPEG strips must hold whole rows of coding blocks, which are 16 lines high when colour is
    // subsampled by two, so the base's 4-row strips have to be regrouped.
    ImportImagePtr image(ReadTiffFile(Copy(base, "jpeg", "-c jpeg:90 -r 16").c_str()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->compression, 7);
    const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
    // The source has three samples, yet this route yields an alpha as well, which is why the loop
    // below also demands 255 for it.
    EXPECT_EQ(layer->type, IMPORT_RGBA);
    for (int y = 0; y < kHeight; y += 5)
        for (int x = 0; x < kWidth; x += 6) {
            const Rgba p = PixelAt(layer->pixels, x, y);
            // JPEG is lossy, so values may differ by 6. The channels lie 50 apart, so a swap of
            // red and blue still shows.
            EXPECT_NEAR(p.r, 60 + x + y, 6);
            EXPECT_NEAR(p.g, 110 + x + y, 6);
            EXPECT_NEAR(p.b, 160 + x + y, 6);
            EXPECT_EQ(p.a, 255);
        }
}

TEST_F(TiffReader, GreyDepthsAndPhotometrics)
{
    struct Case {
        const char* name;
        const char* photometric;
        int depth;
        bool inverted;
    };
    // For miniswhite a stored 0 is white, so the sample 11 at (0, 0) must read as 244. At 16 bits
    // the same sample is stored as 11 * 257 = 2827, and its high byte gives 11 again.
    const Case cases[] = {
        {"black8", "minisblack", 8, false},
        {"white8", "miniswhite", 8, true},
        {"black16", "minisblack", 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImportImagePtr image(ReadTiffFile(Raw(c.name, 1, c.photometric, c.depth).c_str()));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->baseType, IMPORT_BASE_GREY);
        const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
        EXPECT_EQ(layer->type, IMPORT_GREY);
        expect_layer(layer, [&](int x, int y) {
            const int v = c.inverted ? 255 - sample_at(x, y, 0) : sample_at(x, y, 0);
            return Rgba{v, v, v, 255};
        });
    }
    // Three-band 16-bit data must reduce to 8 bits in the same way as grey.
    ImportImagePtr rgb16(ReadTiffFile(Raw("rgb16", 3, "rgb", 16).c_str()));
    ASSERT_TRUE(rgb16);
    expect_layer(LayersTopFirst(rgb16.get()).at(0), plain_rgb);
}

TEST_F(TiffReader, BilevelPagesUseTheirTwoColourMap)
{
    // Pure black and white leave the dithering no error to spread, so each output bit is known. A
    // period of 3 does not line up with the 8 bits of a byte, so reversed bit order would be
    // noticed.
    auto checker = [](int x, int y, int) { return (x + y) % 3 == 0 ? 255 : 0; };
    const std::string grey = Raw("checker", 1, "minisblack", 8, checker);
    const std::string black = folder.Path("black.tif");
    ASSERT_TRUE(RunTool("tiffdither " + Quoted(grey) + " " + Quoted(black)));
    // Set edits in place, so the min-is-white variant needs its own copy or both cases would read
    // the same file.
    const std::string white = Copy(black, "white", "-c none");
    Set(white, "262 0"); // the same bits, read as a fax page: a set bit is black

    for (const bool minIsWhite : {false, true}) {
        SCOPED_TRACE(minIsWhite ? "min-is-white" : "min-is-black");
        ImportImagePtr image(ReadTiffFile((minIsWhite ? white : black).c_str()));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->baseType, IMPORT_BASE_INDEXED);
        EXPECT_EQ(image->colorCount, 2);
        const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
        // The page counts as indexed with two colours, but its layer pixels are already expanded
        // to 24 bits.
        EXPECT_TRUE(layer->pixels->Is24Bit());
        for (int y = 0; y < layer->height; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Comparing the two truth values flips the result for the fax variant: a checker
                // value of 255 gives white when min is black, and 0 when min is white.
                const int v = (checker(x, y, 0) != 0) != minIsWhite ? 255 : 0;
                ASSERT_EQ(PixelAt(layer->pixels, x, y), (Rgba{v, v, v, 255})) << x << "," << y;
            }
    }
}

TEST_F(TiffReader, PalettePagesMatchLibtiffsOwnColourLookup)
{
    // The picture has four flat colours in blocks of 5 x 4 pixels, with levels 0, 60, 120 and 180
    // plus 10 per channel, so a map of four entries is enough.
    auto four = [](int x, int y, int c) { return ((x / 5 + y / 4) % 4) * 60 + c * 10; };
    const std::string rgb = Raw("four", 3, "rgb", 8, four);
    const std::string palette = folder.Path("palette.tif");
    ASSERT_TRUE(RunTool("tiffmedian -C 4 " + Quoted(rgb) + " " + Quoted(palette)));
    const std::string reference = folder.Path("reference.tif");
    // tiffmedian chooses the map, so the expected colours are taken from libtiff's own expansion
    // and not from the formula. The -n drops the alpha, leaving a plain RGB reference.
    ASSERT_TRUE(RunTool("tiff2rgba -c none -n " + Quoted(palette) + " " + Quoted(reference)));

    ImportImagePtr image(ReadTiffFile(palette.c_str()));
    ImportImagePtr expected(ReadTiffFile(reference.c_str()));
    ASSERT_TRUE(image && expected);
    EXPECT_EQ(image->baseType, IMPORT_BASE_INDEXED);
    // An 8-bit palette page has a map of 2 to the 8th entries however few are used, so the count
    // is 256 and not 4.
    EXPECT_EQ(image->colorCount, 256);
    const ImportLayer* want = LayersTopFirst(expected.get()).at(0);
    expect_layer(LayersTopFirst(image.get()).at(0),
                 [&](int x, int y) { return PixelAt(want->pixels, x, y); });
}

TEST_F(TiffReader, AssociatedAlphaIsDividedOutAndUnassociatedKept)
{
    // The alpha runs over many levels and is 0 at (0, 0), which covers the case where there is
    // nothing to divide by.
    auto sample = [](int x, int y, int c) {
        return c == 3 ? (x * 7 + y * 11) % 256 : sample_at(x, y, c);
    };
    const std::string rgba = Raw("rgba", 4, "rgb", 8, sample);
    const std::string associated = Copy(rgba, "assoc", "-c lzw");
    // In the ExtraSamples tag 1 means associated alpha, with colours already multiplied, and 2
    // means unassociated. The samples are identical in both files, so only the tag decides how
    // they are read.
    Set(associated, "338 1 1");
    const std::string unassociated = Copy(rgba, "unassoc", "-c none");
    Set(unassociated, "338 1 2");

    ImportImagePtr straight(ReadTiffFile(unassociated.c_str()));
    ASSERT_TRUE(straight);
    expect_layer(LayersTopFirst(straight.get()).at(0), [&](int x, int y) {
        return Rgba{sample(x, y, 0), sample(x, y, 1), sample(x, y, 2), sample(x, y, 3)};
    });
    // The same division whether the samples lie together or in separate planes.
    const std::string associatedPlanes = Copy(associated, "assoc-planes", "-p separate");
    for (const std::string& path : {associated, associatedPlanes}) {
        SCOPED_TRACE(path);
        ImportImagePtr divided(ReadTiffFile(path.c_str()));
        ASSERT_TRUE(divided);
        const ImportLayer* layer = LayersTopFirst(divided.get()).at(0);
        EXPECT_EQ(layer->type, IMPORT_RGBA);
        expect_layer(layer, [&](int x, int y) {
            const int a = sample(x, y, 3);
            // These colours were never really multiplied, so some exceed their alpha and are
            // capped first. At (20, 0) alpha is 140: red 43 gives 43 * 255 / 140 = 78, rounded
            // down, while blue 185 is capped to 140 and gives 255.
            auto colour = [&](int c) { return a ? std::min(sample(x, y, c), a) * 255 / a : 0; };
            return Rgba{colour(0), colour(1), colour(2), a};
        });
    }
}

TEST_F(TiffReader, SamplesBeyondAlphaBecomeChannels)
{
    const std::string five = Raw("five", 5, "rgb");
    // Two extra samples are declared: the first is unassociated alpha, the second unspecified.
    // Sample 3 therefore becomes the layer's alpha and sample 4 a channel of its own.
    Set(five, "338 2 2 0");
    ImportImagePtr image(ReadTiffFile(five.c_str()));
    ASSERT_TRUE(image);
    const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
    EXPECT_EQ(layer->type, IMPORT_RGBA);
    expect_layer(layer, [](int x, int y) {
        return Rgba{sample_at(x, y, 0), sample_at(x, y, 1), sample_at(x, y, 2), sample_at(x, y, 3)};
    });
    const auto channels = ChannelsLastFirst(image.get());
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_STREQ(channels[0]->name, "TIFF Channel");
    EXPECT_EQ(channels[0]->opacity, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(PixelAt(channels[0]->pixels, x, y).r, sample_at(x, y, 4));

    // The same samples in separate planes land in the same places.
    ImportImagePtr planar(ReadTiffFile(Copy(five, "five-planar", "-p separate").c_str()));
    ASSERT_TRUE(planar);
    expect_layer(LayersTopFirst(planar.get()).at(0), [](int x, int y) {
        return Rgba{sample_at(x, y, 0), sample_at(x, y, 1), sample_at(x, y, 2), sample_at(x, y, 3)};
    });
    // One pixel is enough to tell the planes apart here: sample 4 at (5, 7) is 516 % 256 = 4.
    EXPECT_EQ(PixelAt(ChannelsLastFirst(planar.get()).at(0)->pixels, 5, 7).r, sample_at(5, 7, 4));
}

TEST_F(TiffReader, PagesBecomeLayersOfTheFirstPagesKind)
{
    const std::string grey = Raw("grey", 1, "minisblack");
    // A separate copy takes the page name, because the unnamed file is used twice in the same set
    // of pages.
    const std::string named = Copy(grey, "named", "-c none");
    Set(named, "285 Scan");
    const std::string pages = folder.Path("pages.tif");
    ASSERT_TRUE(RunTool("tiffcp " + Quoted(grey) + " " + Quoted(grey) + " " + Quoted(named) + " " +
                        Quoted(pages)));
    ImportImagePtr image(ReadTiffFile(pages.c_str()));
    ASSERT_TRUE(image);
    std::vector<std::string> names;
    for (const ImportLayer* layer : LayersTopFirst(image.get()))
        names.push_back(layer->name);
    // The bottom page has no name of its own (it takes the file's); the later pages are
    // named after their page name or number.
    EXPECT_EQ(names, (std::vector<std::string>{"Scan", "Page 1", ""}));
    // The first page is the one shown, and the active one; the later pages wait hidden.
    EXPECT_EQ(image->activeLayer, LayersTopFirst(image.get())[2]);
    EXPECT_EQ(LayersTopFirst(image.get())[2]->visible, 1);
    EXPECT_EQ(LayersTopFirst(image.get())[1]->visible, 0);
    EXPECT_FALSE(LayersTopFirst(image.get())[0]->pixels->IsVisible());
    // Later pages without alpha are made opaque.
    EXPECT_FALSE(LayersTopFirst(image.get())[2]->pixels->HasAlpha());
    EXPECT_TRUE(LayersTopFirst(image.get())[1]->pixels->HasAlpha());

    // A grey first page sets the kind for the whole image, so the RGB page after it is left out
    // and one layer remains.
    const std::string mixed = folder.Path("mixed.tif");
    ASSERT_TRUE(RunTool("tiffcp " + Quoted(grey) + " " + Quoted(Raw("rgb", 3, "rgb")) + " " +
                        Quoted(mixed)));
    ImportImagePtr greyOnly(ReadTiffFile(mixed.c_str()));
    ASSERT_TRUE(greyOnly);
    EXPECT_EQ(LayersTopFirst(greyOnly.get()).size(), 1u);
}

TEST_F(TiffReader, OrientationResolutionPositionAndComment)
{
    const std::string base = Raw("tags", 3, "rgb");
    const std::string turned = Copy(base, "turned", "-c none");
    // Orientation 3 is a half turn, so the pixel shown at (0, 0) is the stored one at (36, 20).
    Set(turned, "274 3");
    ImportImagePtr image(ReadTiffFile(turned.c_str()));
    ASSERT_TRUE(image);
    expect_layer(LayersTopFirst(image.get()).at(0),
                 [](int x, int y) { return plain_rgb(kWidth - 1 - x, kHeight - 1 - y); });

    struct Resolution {
        const char* name;
        std::vector<std::string> tags;
        double x, y;
    };
    // Tag 296 with value 3 means dots per centimetre, so 300 becomes 300 * 2.54 = 762 per inch.
    // With only the horizontal value present, 300 is expected both ways without conversion, and
    // with neither, 72.
    const Resolution resolutions[] = {
        {"cm", {"282 300", "283 300", "296 3"}, 762, 762},
        {"x-only-cm", {"282 300", "296 3"}, 300, 300},
        {"none", {}, 72, 72},
    };
    for (const Resolution& r : resolutions) {
        SCOPED_TRACE(r.name);
        const std::string path = Copy(base, r.name, "-c none");
        for (const std::string& tag : r.tags)
            Set(path, tag);
        ImportImagePtr read(ReadTiffFile(path.c_str()));
        ASSERT_TRUE(read);
        EXPECT_NEAR(read->xResolution, r.x, 1e-3);
        EXPECT_NEAR(read->yResolution, r.y, 1e-3);
    }

    const std::string described = Copy(base, "described", "-c none");
    // The description is longer than the comment may be: of 300 characters 240 are kept, and the
    // closing zero makes the block 241 bytes.
    Set(described, "270 " + std::string(300, 'c'));
    ImportImagePtr read(ReadTiffFile(described.c_str()));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->metadata.size(), 1u);
    const MetadataBlock* comment = read->metadata[0];
    EXPECT_STREQ(comment->name, "comment");
    EXPECT_EQ(comment->flags, 1u);
    ASSERT_EQ(comment->size, 241u);
    EXPECT_EQ(static_cast<const char*>(comment->data)[239], 'c');
    EXPECT_EQ(static_cast<const char*>(comment->data)[240], '\0');
}

// A 16-bit TIFF written through libtiff itself (its tools make no 16-bit planes): `samples`
// samples per pixel, sample(x, y, c) each, contiguous or in separate planes, in strips of 4
// rows or in 16 x 16 tiles; `extra` gives the ExtraSamples types.
void write_deep(const std::string& path, int samples, bool planar, bool tiled,
                const std::vector<uint16_t>& extra,
                const std::function<uint16_t(int, int, int)>& sample)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_TRUE(tiff);
    // TIFFSetField takes variable arguments and cannot convert them, so the width and height are
    // cast to the 32-bit type libtiff reads. The tags describing the layout must be set before the
    // first block is written.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(kWidth));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(kHeight));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, tiled ? COMPRESSION_LZW : COMPRESSION_NONE);
    if (!extra.empty())
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(extra.size()), extra.data());
    // Three samples in separate planes mean 3 passes with 1 value per pixel; contiguous they mean
    // 1 pass with 3 values per pixel.
    const int planes = planar ? samples : 1;
    const int perPixel = planar ? 1 : samples;
    // The samples of the block at (x0, y0) of w x h pixels in plane p.
    auto fill = [&](std::vector<uint16_t>& block, int x0, int y0, int w, int h, int p) {
        // Tiles have a fixed size, so the block is zeroed first and the part beyond the picture
        // stays 0. The tile at x = 32 takes only 5 real columns.
        block.assign(std::size_t(w) * h * perPixel, 0);
        for (int y = 0; y < h && y0 + y < kHeight; ++y)
            for (int x = 0; x < w && x0 + x < kWidth; ++x)
                for (int i = 0; i < perPixel; ++i)
                    block[(std::size_t(y) * w + x) * perPixel + i] =
                        sample(x0 + x, y0 + y, planar ? p : i);
    };
    std::vector<uint16_t> block;
    if (tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
        for (int p = 0; p < planes; ++p)
            for (int ty = 0; ty < kHeight; ty += 16)
                for (int tx = 0; tx < kWidth; tx += 16) {
                    fill(block, tx, ty, 16, 16, p);
                    // libtiff wants the pixel position of the tile's corner, not the tile's index,
                    // and returns -1 on failure.
                    ASSERT_GE(TIFFWriteTile(tiff, block.data(), uint32_t(tx), uint32_t(ty), 0,
                                            uint16_t(p)),
                              0);
                }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
        // Rows go in ascending order within a plane, one plane after another, so strips are filled
        // from front to back.
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < kHeight; ++y) {
                fill(block, 0, y, kWidth, 1, p);
                ASSERT_GE(TIFFWriteScanline(tiff, block.data(), uint32_t(y), uint16_t(p)), 0);
            }
    }
    // Closing writes the directory to the file, so it has to happen before the test reads the
    // path.
    TIFFClose(tiff);
}

TEST_F(TiffReader, PositionsPlacePagesRelativeToEachOther)
{
    // Page positions in inches at 200 dots per inch: (1.5, 0.5) and (2, 0.25).
    const std::string first = Copy(Raw("first", 1, "minisblack"), "first-placed", "-c none");
    const std::string second = Copy(first, "second-placed", "-c none");
    // The second file is copied before any tag is set, and each then gets its own position. Only
    // the horizontal resolution is given, and it serves for both directions.
    for (const auto& [path, x, y] : {std::tuple{first, "1.5", "0.5"}, {second, "2", "0.25"}}) {
        Set(path, "282 200");
        Set(path, std::string("286 ") + x);
        Set(path, std::string("287 ") + y);
    }
    const std::string pages = folder.Path("placed-pages.tif");
    ASSERT_TRUE(RunTool("tiffcp " + Quoted(first) + " " + Quoted(second) + " " + Quoted(pages)));
    ImportImagePtr image(ReadTiffFile(pages.c_str()));
    ASSERT_TRUE(image);
    const auto layers = LayersTopFirst(image.get());
    ASSERT_EQ(layers.size(), 2u);
    // In pixels the pages lie at (300, 100) and (400, 50). The smallest x and y, 300 and 50, are
    // taken off both, leaving (0, 50) for the bottom page and (100, 0) for the top one.
    EXPECT_EQ(std::pair(layers[1]->layerOffsetX, layers[1]->layerOffsetY), std::pair(0, 50));
    EXPECT_EQ(std::pair(layers[0]->layerOffsetX, layers[0]->layerOffsetY), std::pair(100, 0));

    // A single page stays on the canvas whatever its position: a fax page placed far out,
    // and a page placed less than a pixel in.
    auto checker = [](int x, int y, int) { return (x + y) % 3 == 0 ? 255 : 0; };
    const std::string bilevel = folder.Path("bilevel.tif");
    ASSERT_TRUE(RunTool("tiffdither " + Quoted(Raw("checker", 1, "minisblack", 8, checker)) +
                        " " + Quoted(bilevel)));
    const std::string fax = Copy(bilevel, "fax", "-c g4");
    Set(fax, "262 0");
    Set(fax, "282 204");
    // At 204 dots per inch, 30 inches would put the page 6120 pixels to the right.
    Set(fax, "286 30");
    Set(fax, "287 40");
    const std::string nudged = Copy(Raw("nudged", 3, "rgb"), "nudged-placed", "-c none");
    Set(nudged, "282 300");
    Set(nudged, "286 0.004");
    for (const std::string& path : {fax, nudged}) {
        SCOPED_TRACE(path);
        CDibImage target;
        const LRESULT loaded = target.LoadFile(path.c_str(), FILETYPE_TIFF);
        // The result is a number that stands for an ImportImage only when it is above 2, so this
        // must hold before the cast below.
        ASSERT_GT(loaded, 2);
        // The smart pointer takes over the image handed back, so it is released at the end of each
        // round.
        ImportImagePtr single(reinterpret_cast<ImportImage*>(loaded));
        // Starting from -1 shows that GetOffset really wrote both values.
        int x = -1, y = -1;
        target.GetOffset(x, y);
        EXPECT_EQ(std::pair(x, y), std::pair(0, 0));
    }
}

TEST_F(TiffReader, SixteenBitPlanesAreDecoded)
{
    for (const bool tiled : {false, true}) {
        SCOPED_TRACE(tiled ? "tiles" : "strips");
        const std::string path = folder.Path("deep-planes.tif");
        // Multiplying by 257 spreads 0 to 255 over the whole 16-bit range, since 255 * 257 =
        // 65535, and the high byte equals the 8-bit sample.
        write_deep(path, 3, true, tiled, {},
                   [](int x, int y, int c) { return uint16_t(sample_at(x, y, c) * 257); });
        ImportImagePtr image(ReadTiffFile(path.c_str()));
        ASSERT_TRUE(image);
        expect_layer(LayersTopFirst(image.get()).at(0), plain_rgb);
    }
}

TEST_F(TiffReader, SixteenBitAssociatedAlphaIsDividedOutAtFullDepth)
{
    // Small alphas (high byte 1 or 2) leave 16-bit colours whose high bytes are 0 to 2:
    // divided at 8 bits they would come out black or white.
    auto alpha = [](int x, int y) {
        // Pixels fall into three groups: alpha 0 when x + y divides by 5, otherwise 0x100 to 0x2FF
        // on odd sums and full alpha on even ones. At (1, 0) the alpha is 256 + 97 = 353.
        return (x + y) % 5 == 0 ? 0 : (x + y) % 2 ? 0x100 + (x * 97 + y * 31) % 0x200 : 0xFFFF;
    };
    auto sample = [&](int x, int y, int c) {
        const unsigned a = unsigned(alpha(x, y));
        // The colour is multiplied by alpha as an associated file needs: red 51 at (1, 0) becomes
        // 51 * 257 * 353 / 65535 = 70. The arithmetic is unsigned because the product can come
        // near 65535 * 65535, which fits 32 unsigned bits but not a signed int.
        return uint16_t(c == 3 ? a : unsigned(sample_at(x, y, c)) * 257 * a / 65535);
    };
    for (const bool planar : {false, true})
        for (const bool tiled : {false, true}) {
            SCOPED_TRACE(testing::Message() << (planar ? "planes" : "contiguous") << ", "
                                            << (tiled ? "tiles" : "strips"));
            const std::string path = folder.Path("deep-rgba.tif");
            write_deep(path, 4, planar, tiled, {EXTRASAMPLE_ASSOCALPHA}, sample);
            ImportImagePtr image(ReadTiffFile(path.c_str()));
            ASSERT_TRUE(image);
            const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
            ASSERT_EQ(layer->type, IMPORT_RGBA);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const Rgba p = PixelAt(layer->pixels, x, y);
                    const int a = alpha(x, y);
                    // The layer keeps only the high byte of alpha, so 353 is stored as 1, although
                    // the colours must be divided by the full value.
                    ASSERT_EQ(p.a, a >> 8) << x << "," << y;
                    const Rgba straight = a ? plain_rgb(x, y) : Rgba{0, 0, 0, 0};
                    // Truncating the product loses less than one unit, which at an alpha of 0x100
                    // grows to about 256 of 65535, or one 8-bit step. In the example 70 divided
                    // back gives 50 instead of 51.
                    ASSERT_NEAR(p.r, straight.r, 1) << x << "," << y;
                    ASSERT_NEAR(p.g, straight.g, 1) << x << "," << y;
                    ASSERT_NEAR(p.b, straight.b, 1) << x << "," << y;
                }
        }
}

TEST_F(TiffReader, ReducedResolutionCopiesAreNoPages)
{
    const std::string grey = Raw("grey", 1, "minisblack");
    const std::string path = folder.Path("with-preview.tif");
    ASSERT_TRUE(RunTool("tiffcp " + Quoted(grey) + " " + Quoted(grey) + " " + Quoted(path)));
    // Directories count from 0, so -d 1 marks the second page, which Set cannot reach. Value 1 of
    // tag 254 means a reduced-resolution copy; the page is otherwise the same as the first, so the
    // tag alone must exclude it.
    ASSERT_TRUE(RunTool("tiffset -d 1 -s 254 1 " + Quoted(path)));
    ImportImagePtr image(ReadTiffFile(path.c_str()));
    ASSERT_TRUE(image);
    EXPECT_EQ(LayersTopFirst(image.get()).size(), 1u);
}

TEST_F(TiffReader, OrientationsThatSwapTheSidesTurnThePicture)
{
    // Where the picture's pixel (x, y) lies in the stored rows: width and height swap.
    const int W = kHeight, H = kWidth;
    struct Case {
        int orientation;
        std::function<Rgba(int, int)> stored;
    };
    // Each function maps a pixel of the turned picture, 21 wide and 37 high, to its place in the
    // stored rows. For orientation 6 the top left pixel comes from stored (0, 20), the bottom
    // left; for 8 it comes from (36, 0), the top right.
    const Case cases[] = {
        {5, [](int x, int y) { return plain_rgb(y, x); }},
        {6, [](int x, int y) { return plain_rgb(y, W - 1 - x); }},
        {7, [](int x, int y) { return plain_rgb(H - 1 - y, W - 1 - x); }},
        {8, [](int x, int y) { return plain_rgb(H - 1 - y, x); }},
    };
    const std::string rgb = Raw("upright", 3, "rgb");
    // CMYK pages go through libtiff's RGBA reading; with no black, red is 255 - cyan.
    const std::string cmyk = Raw("cmyk", 4, "cmyk", 8, [](int x, int y, int c) {
        // Inverting the inks makes the converted colours equal the RGB source, so both kinds share
        // the same expectations.
        return c == 3 ? 0 : 255 - sample_at(x, y, c);
    });
    for (const auto& [source, kind] : {std::pair{rgb, "rgb"}, std::pair{cmyk, "cmyk"}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << kind << " orientation " << c.orientation);
            const std::string path = Copy(source, std::string(kind) + "-turned", "-c none");
            Set(path, "274 " + std::to_string(c.orientation));
            ImportImagePtr image(ReadTiffFile(path.c_str()));
            ASSERT_TRUE(image);
            EXPECT_EQ(image->width, W);
            EXPECT_EQ(image->height, H);
            const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
            // expect_layer insists on the unturned size, so the swapped one is checked here and
            // the pixels are compared by hand.
            ASSERT_EQ(layer->width, W);
            ASSERT_EQ(layer->height, H);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ASSERT_EQ(PixelAt(layer->pixels, x, y), c.stored(x, y)) << x << "," << y;
        }
    }
}

TEST_F(TiffReader, LoadingMakesTheBottomPageTheImageAndHandsOnTheRest)
{
    const std::string grey = Raw("grey", 1, "minisblack");
    const std::string pages = folder.Path("two.tif");
    ASSERT_TRUE(RunTool("tiffcp " + Quoted(grey) + " " + Quoted(grey) + " " + Quoted(pages)));
    CDibImage target;
    const LRESULT loaded = target.LoadFile(pages.c_str(), FILETYPE_TIFF);
    ASSERT_GT(loaded, 2);
    ImportImagePtr image(reinterpret_cast<ImportImage*>(loaded));
    // The first page has moved into the target, so the returned image holds just the second, still
    // under the name it had as a page.
    EXPECT_EQ(LayersTopFirst(image.get()).size(), 1u);
    EXPECT_STREQ(LayersTopFirst(image.get())[0]->name, "Page 1");
    EXPECT_EQ(target.GetWidth(), kWidth);
    EXPECT_EQ(PixelAt(&target, 3, 4).r, sample_at(3, 4, 0));
}

// The file with the first-directory entry of `tag` made one LONG of `value` (a little-endian
// file, as libtiff writes here).
std::vector<BYTE> WithEntry(std::vector<BYTE> file, int tag, uint32_t value)
{
    // Reads a 16-bit little-endian number; the shift binds tighter than the bitwise or. The file
    // was passed by value, so the caller's bytes stay intact.
    auto word = [&](std::size_t at) { return unsigned(file[at] | file[at + 1] << 8); };
    auto put = [&](std::size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + i] = BYTE(v >> (8 * i));
    };
    // Bytes 4 to 7 of the header hold the offset of the first directory, which starts with a
    // 16-bit count of entries.
    const std::size_t ifd = word(4) | std::size_t(word(6)) << 16;
    for (unsigned i = 0, n = word(ifd); i < n; ++i) {
        // Entries are 12 bytes each after the 2-byte count, so they begin at ifd + 2, ifd + 14 and
        // so on. Within one, the type is at 2, the number of values at 4 and the value at 8. If
        // the tag is absent, the file comes back unchanged.
        const std::size_t entry = ifd + 2 + 12 * i;
        if (int(word(entry)) == tag) {
            put(entry + 2, 4, 2); // LONG
            put(entry + 4, 1, 4);
            put(entry + 8, value, 4);
        }
    }
    return file;
}

TEST_F(TiffReader, DamagedFilesFailCleanly)
{
    const std::string good = Copy(Raw("good", 3, "rgb"), "good-lzw", "-c lzw");
    const std::vector<BYTE> bytes = FormatTestFolder::Read(good);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    };
    const Case cases[] = {
        {"empty", [](const std::string& p) { FormatTestFolder::Write(p, {}); }},
        {"header only",
         [&](const std::string& p) {
             // Eight bytes are the whole header, so its directory offset points past the end.
             FormatTestFolder::Write(p, {bytes.begin(), bytes.begin() + 8});
         }},
        {"truncated",
         [&](const std::string& p) {
             FormatTestFolder::Write(p, {bytes.begin(), bytes.begin() + bytes.size() / 3});
         }},
        {"huge size", [](const std::string& p) { Set(p, "256 1000000"), Set(p, "257 1000000"); }},
        {"strips past the end",
         [&](const std::string& p) {
             // Tag 273 gives the strip offsets; the first strip now seems to begin nearly 100 MB
             // in.
             FormatTestFolder::Write(p, WithEntry(bytes, 273, 99999999));
         }},
        {"huge strip byte counts",
         [&](const std::string& p) {
             // Tag 279 gives the strip byte counts. The value fits an unsigned 32-bit number but
             // would turn negative in a signed one.
             FormatTestFolder::Write(p, WithEntry(bytes, 279, 4000000000u));
         }},
        {"samples that do not add up", [](const std::string& p) { Set(p, "277 2"); }},
    };
    ImportImagePtr manySamples(ReadTiffFile(Raw("many", 100, "minisblack").c_str()));
    EXPECT_FALSE(manySamples) << "99 extra samples are not made into channels";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Path("damaged.tif");
        // The good bytes are written afresh before each case, so one kind of damage does not carry
        // over into the next.
        FormatTestFolder::Write(path, bytes);
        c.damage(path);
        ImportImagePtr image(ReadTiffFile(path.c_str()));
        // Failure may show either as no image or as an image without a layer list; one that still
        // has layers counts as a wrong success.
        EXPECT_TRUE(!image || !image->layers);
    }
}

} // namespace
