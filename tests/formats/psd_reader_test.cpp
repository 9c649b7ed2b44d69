/*
 * Checks the reader that opens a PSD file as an ImportImage with separate layers, masks, extra
 * channels and metadata. Fixtures are built to bytes, written to a test folder and read by
 * ReadPsdFile, and the result is compared layer by layer and pixel by pixel. The lists for layers
 * and channels come last first, so tests that compare in file order reverse them. The mask tests
 * share builders for mask records and a member that returns a whole mask as numbers. The PackBits
 * and UTF-16 helpers are also called directly, without a file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

#include "formats/ImportImage.h"
#include "formats/psd/PsdFile.h"
#include "formats/psd/psd_channel.h"
#include "formats/psd/psd_reader_state.h"
#include "formats/psd/psd_utf16.h"
#include "pixel/layer_modes.h"
#include "res/file_type_codes.h"
#include "tests/formats/psd_test_files.h"
#include "tests/formats/tiff_test_files.h"

namespace {

// Owns the folder the test files are written to, so whatever has to read a file is a member or is
// called from a test of this class.
class PsdReader : public ::testing::Test {
protected:
    FormatTestFolder folder{"psd"};

    // The smart pointer takes over the image the reader returns and is empty for a refused file,
    // so a test can check it like a boolean. Each read replaces the file of the one before.
    ImportImagePtr Read(const std::vector<BYTE>& bytes)
    {
        const std::string path = folder.Path("file.psd");
        FormatTestFolder::Write(path, bytes);
        return ImportImagePtr(ReadPsdFile(path.c_str()));
    }
    ImportImagePtr Read(const PsdFixture& fixture) { return Read(fixture.Build()); }
    // Declared here because it needs Read; the definition follows further down, beside the builder
    // of the mask data it is meant for.
    std::vector<std::vector<int>> ReadSquareMask(const PsdBytes& mask,
                                                 const std::vector<BYTE>& realMask = {});
};

std::vector<BYTE> fill(std::size_t count, BYTE value)
{
    return std::vector<BYTE>(count, value);
}

// A 2 x 2 RGB layer at (1, 1) with a transparency channel.
PsdLayerSpec rgba_layer(const std::string& name = "Layer")
{
    PsdLayerSpec l;
    l.top = 1, l.left = 1, l.bottom = 3, l.right = 3;
    l.channels = {{0, PsdRawChannel({10, 20, 30, 40})},
                  {1, PsdRawChannel(fill(4, 50))},
                  {2, PsdRawChannel(fill(4, 60))},
                  {-1, PsdRawChannel({255, 128, 0, 255})}};
    l.name = name;
    return l;
}

// The shortest full mask record: 16 bytes of rectangle, the colour that holds outside it, the
// flags and two bytes of padding.
PsdBytes mask20(int top, int left, int bottom, int right, int defaultColour, int flags)
{
    PsdBytes m;
    m.U32(top).U32(left).U32(bottom).U32(right).U8(defaultColour).U8(flags).U16(0);
    return m;
}

// The bytes of a feather, a double.
PsdBytes feather_bytes(double value)
{
    std::uint64_t bits = 0;
    // Copying the bits gives them as an integer, which is then written high word first as the file
    // wants it, whatever the byte order of the machine. A feather of 6 has the bits
    // 0x4018000000000000 and so writes the words 0x40180000 and 0.
    std::memcpy(&bits, &value, sizeof bits);
    PsdBytes b;
    b.U32(std::uint32_t(bits >> 32)).U32(std::uint32_t(bits));
    return b;
}

// Mask data over rgba_layer's square, hiding it (default colour 0), with a user mask feather.
PsdBytes feathered_mask(double feather)
{
    PsdBytes m;
    // Flag 0x10 says that parameters follow, and the byte 0x02 says that only the user mask's
    // feather is among them. That makes 27 bytes, padded to 28.
    m.U32(1).U32(1).U32(3).U32(3).U8(0).U8(0x10).U8(0x02).Add(feather_bytes(feather));
    while (m.bytes.size() % 4)
        m.U8(0);
    return m;
}

// The count is in 16-bit units and not in characters, so a surrogate pair counts as two.
PsdBytes units(const std::vector<int>& utf16)
{
    PsdBytes b;
    b.U32(std::uint32_t(utf16.size()));
    for (int u : utf16)
        b.U16(u);
    return b;
}

TEST_F(PsdReader, AFileWithoutLayersOpensItsMergedImage)
{
    PsdFixture fixture;
    fixture.rows = fixture.columns = 1;
    // An RGB file has no use for colour data, but the section may still hold some and has to be
    // skipped by its length.
    fixture.colourData.Text("ignored");
    fixture.merged.U16(0).U8(200).U8(100).U8(50);
    ImportImagePtr image = Read(fixture);
    ASSERT_TRUE(image);
    const auto layers = LayersTopFirst(image.get());
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_STREQ(layers[0]->name, "Background");
    EXPECT_EQ(layers[0]->opacity, 100);
    EXPECT_EQ(PixelAt(layers[0]->pixels, 0, 0), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(image->activeLayer, layers[0]);

    CDibImage target;
    const std::string path = folder.Path("one.psd");
    FormatTestFolder::Write(path, fixture.Build());
    const LRESULT loaded = target.LoadFile(path.c_str(), FILETYPE_PSD);
    // A result above 2 is the address of the ImportImage, handed over to the caller; smaller
    // values are plain codes. The smart pointer below has to take it, or the image would leak.
    ASSERT_GT(loaded, 2);
    ImportImagePtr rest(reinterpret_cast<ImportImage*>(loaded));
    // The only layer's picture has moved into the target, so what remains carries no layers.
    EXPECT_TRUE(LayersTopFirst(rest.get()).empty());
    EXPECT_EQ(PixelAt(&target, 0, 0), (Rgba{200, 100, 50, 255}));
}

TEST_F(PsdReader, HeadersThatBreakARuleAreRefused)
{
    // A side may run from 1 to 262144, and the area has to stay below 2 to the power of 31. 262144
    // x 8191 is 2147221504 and just fits, while 262144 x 8192 is exactly 2147483648.
    EXPECT_TRUE(psd_sides_valid(262144, 8191));
    EXPECT_FALSE(psd_sides_valid(262144, 8192));
    EXPECT_FALSE(psd_sides_valid(0, 1));
    EXPECT_FALSE(psd_sides_valid(1, 262145));

    struct Case {
        const char* name;
        void (*change)(PsdFixture&);
    };
    // Each change breaks one rule of an otherwise sound file. The two huge pictures get a merged
    // image of just a compression code, so no planes of that size have to be built or written. The
    // short table is one byte under the 3 x 256 that an indexed file needs.
    const Case cases[] = {
        {"CMYK", [](PsdFixture& s) { s.mode = 4; }},
        {"Lab", [](PsdFixture& s) { s.mode = 9; }},
        {"57 channels", [](PsdFixture& s) { s.channels = 57; }},
        {"depth 4", [](PsdFixture& s) { s.depth = 4; }},
        {"262144 x 8192",
         [](PsdFixture& s) { s.rows = 262144, s.columns = 8192, s.merged.U16(0); }},
        // Within the format's rules, but two billion pixels are more than an image may have.
        {"262144 x 8191",
         [](PsdFixture& s) { s.rows = 262144, s.columns = 8191, s.merged.U16(0); }},
        {"indexed without colours", [](PsdFixture& s) { s.mode = 2, s.channels = 1; }},
        {"indexed with a short table",
         [](PsdFixture& s) { s.mode = 2, s.channels = 1, s.colourData.Add(fill(767, 0)); }},
        {"duotone without data", [](PsdFixture& s) { s.mode = 8, s.channels = 1; }},
        {"merged compression 2", [](PsdFixture& s) { s.merged.U16(2).Add(fill(12, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdFixture fixture;
        c.change(fixture);
        EXPECT_FALSE(Read(fixture));
    }
    std::vector<BYTE> bytes = PsdFixture().Build();
    bytes[0] = 'X';
    EXPECT_FALSE(Read(bytes));
    bytes = PsdFixture().Build();
    // The version is a big-endian 16-bit number at offset 4, so offset 5 holds its low byte.
    bytes[5] = 2; // version
    EXPECT_FALSE(Read(bytes));
}

TEST_F(PsdReader, ColourModesOfTheMergedImage)
{
    PsdFixture bitmap;
    bitmap.mode = 0, bitmap.depth = 1, bitmap.channels = 1, bitmap.rows = 1, bitmap.columns = 10;
    // 0xA0 is 1010 0000, which blackens columns 0 and 2, and in 0x40 the second bit is column 9.
    // The six bits after it belong to no pixel.
    bitmap.merged.U16(0).U8(0xA0).U8(0x40); // set bits are black
    ImportImagePtr image = Read(bitmap);
    ASSERT_TRUE(image);
    const ImportLayer* layer = LayersTopFirst(image.get()).at(0);
    const int expected[10] = {0, 255, 0, 255, 255, 255, 255, 255, 255, 0};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(PixelAt(layer->pixels, x, 0).g, expected[x]) << x;

    PsdFixture indexed;
    indexed.mode = 2, indexed.channels = 1, indexed.rows = 1, indexed.columns = 2;
    // The table holds the three components as separate planes, shifted by 40 each and wrapped at
    // 256. Index 200 gives 200, 240 and 280 - 256 = 24.
    for (int plane = 0; plane < 3; ++plane)
        for (int i = 0; i < 256; ++i)
            indexed.colourData.U8((i + plane * 40) % 256);
    indexed.merged.U16(0).U8(5).U8(200);
    image = Read(indexed);
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelAt(LayersTopFirst(image.get()).at(0)->pixels, 1, 0), (Rgba{200, 240, 24, 255}));

    PsdFixture duotone;
    duotone.mode = 8, duotone.channels = 1, duotone.depth = 16, duotone.rows = 1,
    duotone.columns = 1;
    duotone.colourData.Text("curves");
    // One 16-bit sample with the bytes 77 and 1. Only the high byte survives in the 8-bit picture.
    duotone.merged.U16(0).U8(77).U8(1);
    image = Read(duotone);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->baseType, IMPORT_BASE_GREY);
    EXPECT_EQ(PixelAt(LayersTopFirst(image.get()).at(0)->pixels, 0, 0).r, 77);
    ASSERT_EQ(image->metadata.size(), 1u);
    // A duotone file opens as grey, and its colour data are kept unread as metadata; "curves"
    // gives the 6 bytes.
    EXPECT_STREQ(image->metadata[0]->name, "psd-duotone-data");
    EXPECT_EQ(image->metadata[0]->size, 6u);
}

TEST_F(PsdReader, ImageResources)
{
    auto names = [](std::initializer_list<std::string> list) {
        PsdBytes b;
        for (const std::string& n : list)
            b.U8(int(n.size())).Text(n);
        return b;
    };
    PsdBytes unicode = units({'U', 'a'});
    unicode.Add(units({'U', 'b'}).bytes);
    // Both resources name the same two extra channels. The Unicode names have to win in either
    // order, so a later 1006 must not overwrite what 1045 has set.
    for (const bool unicodeFirst : {false, true}) {
        SCOPED_TRACE(unicodeFirst ? "1045 first" : "1006 first");
        PsdFixture fixture;
        fixture.channels = 5;
        const PsdBytes a = PsdResource(1006, names({"Pa", "Pb"}));
        const PsdBytes u = PsdResource(1045, unicode);
        fixture.resources.Add(unicodeFirst ? u : a).Add(unicodeFirst ? a : u);
        ImportImagePtr image = Read(fixture);
        ASSERT_TRUE(image);
        const auto channels = ChannelsLastFirst(image.get());
        ASSERT_EQ(channels.size(), 2u);
        EXPECT_STREQ(channels[1]->name, "Ua");
        EXPECT_STREQ(channels[0]->name, "Ub");
    }

    PsdFixture fixture;
    PsdBytes resolution;
    // The vertical value has unit 2 and the horizontal one unit 1, yet both are expected back as
    // the stored figures, 300 and 150: this reader does not convert between units.
    resolution.U32(300 << 16).U16(1).U16(1).U32(150 << 16).U16(2).U16(1);
    PsdBytes caption;
    caption.U8(5).Text("hello");
    fixture.resources.Add(PsdResource(1039, PsdBytes().Text("ICCDATA")))
        .Add(PsdResource(1036, PsdBytes().Text("thumb")))
        .Add(PsdResource(1008, caption))
        .Add(PsdResource(1005, resolution))
        .Add(PsdResource(1028, PsdBytes().Text("iptc")))
        .Add(PsdResource(0x8001, PsdBytes().U8(1)))
        .Add(PsdResource(1050, PsdBytes().U8(2), "ABCD"));
    ImportImagePtr image = Read(fixture);
    ASSERT_TRUE(image);
    std::vector<std::string> blocks;
    for (const MetadataBlock* block : image->metadata)
        blocks.push_back(block->name);
    // The blocks keep file order, and resources without a name of their own are named by their id
    // in hexadecimal: 1028 is 0404. An id of 0x8001 counts as a negative 16-bit number, which is
    // why its name shows ffff8001. The thumbnail, the resolution and the resource with another
    // signature leave no block.
    EXPECT_EQ(blocks, (std::vector<std::string>{"icc-profile", "gimp-comment",
                                                "psd-image-resource-8BIM-0404",
                                                "psd-image-resource-8BIM-ffff8001"}));
    // The caption's length byte is dropped, and only the 5 letters are kept.
    EXPECT_EQ(image->metadata[1]->size, 5u);
    EXPECT_EQ(std::memcmp(image->metadata[1]->data, "hello", 5), 0);
    EXPECT_DOUBLE_EQ(image->xResolution, 300);
    EXPECT_DOUBLE_EQ(image->yResolution, 150);

    // Resource 1046 gives the number of colours in use. 16 is taken over, while 0 does not mean an
    // empty table but leaves the full 256.
    for (const int count : {16, 0, 256}) {
        SCOPED_TRACE(count);
        PsdFixture indexed;
        indexed.mode = 2;
        indexed.channels = 1;
        indexed.colourData.Add(fill(768, 7));
        indexed.resources.Add(PsdResource(1046, PsdBytes().U16(count)));
        ImportImagePtr read = Read(indexed);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->colorCount, count == 16 ? 16 : 256);
    }
}

TEST_F(PsdReader, ExtraChannelsOfTheMergedImage)
{
    auto names = [] {
        PsdBytes b;
        b.U8(5).Text("First").U8(6).Text("Second");
        return PsdResource(1006, b);
    };
    struct Case {
        const char* name;
        bool withNames;
        bool negativeCount;
        int quickMask;                     // -1: none
        std::vector<std::string> expected; // added order
        std::vector<bool> shown;
    };
    // With merged transparency the fourth plane is used up as alpha, and its name goes with it, so
    // the remaining channel is "Second" and not "First". The quick mask index 3 picks the same
    // plane by its place in the file; it gets a name of its own and is the only one shown.
    const Case cases[] = {
        {"named", true, false, -1, {"First", "Second"}, {false, false}},
        {"unnamed", false, false, -1, {"Extra", "Extra"}, {false, false}},
        {"merged transparency", true, true, -1, {"Second"}, {false}},
        {"quick mask", true, false, 3, {"Qmask", "Second"}, {true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdFixture fixture;
        fixture.channels = 5;
        if (c.withNames)
            fixture.resources.Add(names());
        if (c.quickMask >= 0)
            fixture.resources.Add(PsdResource(1022, PsdBytes().U16(c.quickMask).U8(0)));
        // Only a layer count can carry the minus sign, so this case needs a layer.
        if (c.negativeCount) {
            fixture.layers = {rgba_layer()};
            fixture.negativeCount = true;
        }
        fixture.merged.U16(0);
        // Plane n is filled with 10 x n, which lets a pixel tell which plane a channel was made
        // from.
        for (int ch = 0; ch < 5; ++ch)
            fixture.merged.Add(fill(4, BYTE(ch * 10)));
        ImportImagePtr image = Read(fixture);
        ASSERT_TRUE(image);
        auto channels = ChannelsLastFirst(image.get());
        std::reverse(channels.begin(), channels.end());
        ASSERT_EQ(channels.size(), c.expected.size());
        for (std::size_t i = 0; i < channels.size(); ++i) {
            EXPECT_EQ(channels[i]->name, c.expected[i]);
            EXPECT_EQ(bool(channels[i]->visible), c.shown[i]);
            EXPECT_EQ(channels[i]->color.r, 1.0);
            // The expected channels are the last ones of the five planes. Two channels mean planes
            // 3 and 4, with 30 and 40; a single one means plane 4.
            const int data = int(5 - c.expected.size() + i);
            EXPECT_EQ(PixelAt(channels[i]->pixels, 1, 1).r, data * 10);
        }
    }
}

TEST_F(PsdReader, LayersTakeOpacityBlendModeOffsetAndVisibility)
{
    PsdFixture fixture;
    fixture.rows = fixture.columns = 4;
    struct Case {
        int opacity;
        const char* blend;
        int flags;
        int expectedOpacity;
        int expectedMode;
    };
    // Opacity is turned into whole per cents and cut: 128 gives 50.2, so 50, 200 gives 78.4, so
    // 78, and 1 gives 0. "LDDG" is recognised in capitals, and "lbrn", which has no mode here,
    // becomes normal. Flag 2 hides the layer and flag 1 protects its transparency.
    const Case cases[] = {
        {128, "norm", 0, 50, LAYER_MODE_NORMAL},      {255, "LDDG", 0, 100, LAYER_MODE_ADDITION},
        {1, "lbrn", 2, 0, LAYER_MODE_NORMAL},         {200, "mul ", 1, 78, LAYER_MODE_MULTIPLY},
        {255, "hLit", 0, 100, LAYER_MODE_HARD_LIGHT},
    };
    for (const Case& c : cases) {
        PsdLayerSpec l = rgba_layer(c.blend);
        l.opacity = c.opacity;
        l.blend = c.blend;
        l.flags = c.flags;
        fixture.layers.push_back(l);
    }
    fixture.resources.Add(PsdResource(1024, PsdBytes().U16(7)));
    ImportImagePtr image = Read(fixture);
    ASSERT_TRUE(image);
    auto layers = LayersTopFirst(image.get());
    ASSERT_EQ(layers.size(), std::size(cases));
    std::reverse(layers.begin(), layers.end()); // file order
    for (std::size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(cases[i].blend);
        EXPECT_EQ(layers[i]->opacity, cases[i].expectedOpacity);
        EXPECT_EQ(layers[i]->mode, cases[i].expectedMode);
        EXPECT_EQ(layers[i]->visible, (cases[i].flags & 2) ? 0 : 1);
        EXPECT_EQ(layers[i]->preserveTransparency, cases[i].flags & 1);
        EXPECT_EQ(layers[i]->layerOffsetX, 1);
        EXPECT_EQ(layers[i]->layerOffsetY, 1);
        EXPECT_EQ(PixelAt(layers[i]->pixels, 1, 0), (Rgba{20, 50, 60, 128}));
        // The colour under an alpha of 0 is kept as stored and not cleared.
        EXPECT_EQ(PixelAt(layers[i]->pixels, 0, 1), (Rgba{30, 50, 60, 0}));
    }
    EXPECT_EQ(image->activeLayer, layers.back()) << "an index past the layers means the top";
}

TEST_F(PsdReader, OddLayers)
{
    PsdFixture fixture;
    fixture.rows = 3, fixture.columns = 5;
    // A layer without height has no pixels to read, so its channels consist of the compression
    // code alone. It opens as a transparent layer of the canvas size, 5 x 3, with opacity 0.
    PsdLayerSpec empty;
    empty.top = empty.bottom = 1, empty.left = 0, empty.right = 4; // no height
    empty.channels = {{0, {0, 0}}, {-1, {0, 0}}};
    empty.name = "Empty";
    PsdLayerSpec adjustment = rgba_layer("Levels");
    adjustment.blocks = PsdInfoBlock("levl", PsdBytes().U32(0));
    PsdLayerSpec unicode = rgba_layer("ascii");
    // The two units are a surrogate pair for U+1F600, which takes four bytes in UTF-8. The Unicode
    // name replaces the ASCII one of the record.
    unicode.blocks = PsdInfoBlock("luni", units({0xD83D, 0xDE00}));
    PsdLayerSpec invalid = rgba_layer("ascii");
    // A low surrogate without its high half cannot be converted. A fixed text then takes the
    // name's place; the record's "ascii" is not used as a fallback.
    invalid.blocks = PsdInfoBlock("luni", units({0xDC00}));
    // Two colour channels: the missing blue is 0.
    PsdLayerSpec partial;
    partial.bottom = 1, partial.right = 2;
    partial.channels = {{0, PsdRawChannel({1, 2})}, {1, PsdRawChannel({3, 4})}};
    partial.name = "Partial";
    // PackBits rows: the first ends early, the second uses the 129-byte run.
    PsdLayerSpec packed;
    packed.bottom = 2, packed.right = 5;
    PsdBytes rle;
    // The rows take 3 and 2 bytes. The first is a literal of two, 7 and 8, and its other three
    // pixels become 0. In the second, 0x80 is a run of 129 copies of 6, cut to the five columns.
    rle.U16(1).U16(3).U16(2).U8(1).U8(7).U8(8).U8(0x80).U8(6);
    packed.channels = {
        {0, rle.bytes}, {1, PsdRawChannel(fill(10, 0))}, {2, PsdRawChannel(fill(10, 0))}};
    packed.name = "Packed";
    fixture.layers = {empty, adjustment, unicode, invalid, partial, packed};
    ImportImagePtr image = Read(fixture);
    ASSERT_TRUE(image);
    auto layers = LayersTopFirst(image.get());
    std::reverse(layers.begin(), layers.end());
    ASSERT_EQ(layers.size(), 5u) << "the adjustment layer is left out";
    EXPECT_STREQ(layers[0]->name, "Empty");
    EXPECT_EQ(layers[0]->width, 5);
    EXPECT_EQ(layers[0]->height, 3);
    EXPECT_EQ(layers[0]->opacity, 0);
    EXPECT_EQ(PixelAt(layers[0]->pixels, 2, 2).a, 0);
    EXPECT_STREQ(layers[1]->name, "\xF0\x9F\x98\x80");
    EXPECT_STREQ(layers[2]->name, "invalid UTF-16 string");
    // Without a transparency channel the pixel is opaque.
    EXPECT_EQ(PixelAt(layers[3]->pixels, 1, 0), (Rgba{2, 4, 0, 255}));
    EXPECT_EQ(PixelAt(layers[4]->pixels, 0, 0).r, 7);
    EXPECT_EQ(PixelAt(layers[4]->pixels, 1, 0).r, 8);
    EXPECT_EQ(PixelAt(layers[4]->pixels, 2, 0).r, 0);
    EXPECT_EQ(PixelAt(layers[4]->pixels, 4, 1).r, 6);
}

TEST_F(PsdReader, LayerMasks)
{
    PsdFixture fixture;
    fixture.rows = fixture.columns = 8;
    // A mask reaching 10 columns left of its 4 x 2 layer keeps only the part inside it.
    PsdLayerSpec cut = rgba_layer("Cut");
    cut.top = 2, cut.left = 20, cut.bottom = 4, cut.right = 24;
    for (auto& channel : cut.channels)
        channel.second = PsdRawChannel(fill(8, 90));
    std::vector<BYTE> maskPixels;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 14; ++x)
            maskPixels.push_back(BYTE(x * 10 + y));
    cut.channels.push_back({-2, PsdRawChannel(maskPixels)});
    // The mask spans columns 10 to 23 and the layer 20 to 23, so the layer's first column meets
    // mask column 10. Flag 0x02 switches the mask off; it is still read and kept, only not
    // applied.
    cut.mask = mask20(2, 10, 4, 24, 255, 0x02); // disabled
    PsdLayerSpec grouped = cut;
    grouped.name = "Group";
    grouped.blocks = PsdInfoBlock("lsct", PsdBytes().U32(1));
    PsdLayerSpec opaque = cut;
    opaque.name = "Opaque";
    opaque.channels.erase(opaque.channels.begin() + 3); // no transparency channel
    PsdLayerSpec whole = rgba_layer("Whole");
    // The rectangle is empty and so is the channel, yet a mask is made at the layer's size, filled
    // with the default colour 0, which hides everything.
    whole.channels.push_back({-2, {0, 0}});
    whole.mask = mask20(0, 0, 0, 0, 0, 0);
    fixture.layers = {cut, grouped, opaque, whole};
    ImportImagePtr image = Read(fixture);
    ASSERT_TRUE(image);
    auto layers = LayersTopFirst(image.get());
    std::reverse(layers.begin(), layers.end());
    ASSERT_EQ(layers.size(), 4u);
    const ImportChannel* mask = layers[0]->mask;
    ASSERT_TRUE(mask);
    EXPECT_EQ(layers[0]->applyMask, 0);
    EXPECT_EQ(mask->width, 4);
    EXPECT_EQ(mask->offsetX, 20) << "the mask lies where its layer lies";
    // In the second row the expected values are 101, 111, 121 and 131.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(PixelAt(mask->pixels, x, 1).r, (x + 10) * 10 + 1);
    EXPECT_FALSE(layers[1]->mask) << "groups keep no mask";
    EXPECT_FALSE(layers[2]->mask) << "layers without transparency take no mask";
    ASSERT_TRUE(layers[3]->mask);
    EXPECT_EQ(layers[3]->applyMask, 1);
    EXPECT_EQ(PixelAt(layers[3]->mask->pixels, 1, 1).r, 0) << "filled with the default colour";

    // Grey layers widen to 24 bits as indexed ones do, so those with transparency keep their
    // mask as colour layers do.
    PsdFixture grey = fixture;
    grey.mode = 1, grey.channels = 1;
    // Removes green and blue, which stand second and third in every one of these layers, and
    // leaves red to serve as the grey channel. The transparency and mask channels behind them
    // stay.
    for (PsdLayerSpec& l : grey.layers)
        l.channels.erase(l.channels.begin() + 1, l.channels.begin() + 3);
    ImportImagePtr greyImage = Read(grey);
    ASSERT_TRUE(greyImage);
    auto greyLayers = LayersTopFirst(greyImage.get());
    std::reverse(greyLayers.begin(), greyLayers.end());
    ASSERT_EQ(greyLayers.size(), 4u);
    std::vector<bool> masked;
    for (const ImportLayer* layer : greyLayers) {
        masked.push_back(layer->mask != nullptr);
        EXPECT_EQ(layer->pixels->GetBitCount(), 24);
    }
    EXPECT_EQ(masked, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(PixelAt(greyLayers[0]->pixels, 1, 1), (Rgba{90, 90, 90, 90}));
    ASSERT_TRUE(greyLayers[0]->mask);
    // Column 1 of the layer is column 11 of the mask, so the value is 11 x 10 + 1 = 111, the same
    // as in the colour layer.
    EXPECT_EQ(PixelAt(greyLayers[0]->mask->pixels, 1, 1).r, 111);
}

TEST_F(PsdReader, DamagedFilesFailCleanlyOrOpenWithTheirLayers)
{
    PsdFixture fixture;
    fixture.rows = fixture.columns = 4;
    fixture.layers = {rgba_layer("A"), rgba_layer("B")};
    // The name block and the resource widen the range of places where the file is cut below.
    fixture.layers[1].blocks = PsdInfoBlock("luni", units({'B'}));
    fixture.resources.Add(PsdResource(1006, PsdBytes().U8(1).Text("x")));
    const std::vector<BYTE> good = fixture.Build();
    ASSERT_TRUE(Read(good));
    // Every cut of the file before its merged image fails.
    const std::size_t mergedBytes = 2 + 3 * 16;
    for (std::size_t size = 0; size + mergedBytes < good.size(); ++size)
        ASSERT_FALSE(Read(std::vector<BYTE>(good.begin(), good.begin() + size))) << size;

    // A damaged value the reader can do without leaves the file opening with its layers.
    struct Case {
        const char* name;
        void (*change)(PsdFixture&);
        bool opens = false;
    };
    // The huge layer runs from row 1 to 262146 and so is 262145 rows high, one more than a side
    // may be. The short PackBits channel announces 2000 bytes for a row but brings one. The layers
    // are removed where the merged image is to be the only picture.
    const Case cases[] = {
        {"57 layer channels",
         [](PsdFixture& s) {
             s.layers[0].channels.resize(57, {0, {0, 0}});
         }},
        {"huge layer", [](PsdFixture& s) { s.layers[0].bottom = 262146; }},
        {"huge mask", [](PsdFixture& s) { s.layers[0].mask = mask20(0, 0, 300000, 1, 0, 0); }},
        {"channel compression 4",
         [](PsdFixture& s) {
             s.layers[0].channels[0].second = {0, 4, 1, 1};
         }},
        {"zip data that does not inflate",
         [](PsdFixture& s) { s.layers[0].channels[0].second = {0, 2, 1, 1, 1, 1}; }},
        {"block longer than the record",
         [](PsdFixture& s) { s.layers[0].blocks.Text("8BIMlyid").U32(1000).U32(0); }},
        {"short PackBits data",
         [](PsdFixture& s) {
             s.layers[0].channels[0].second = PsdBytes().U16(1).U16(2000).U16(3).U8(0).bytes;
         }},
        {"merged image without its channels",
         [](PsdFixture& s) {
             s.channels = 2;
             s.layers.clear();
         }},
        {"mask feather whose square is 0",
         [](PsdFixture& s) {
             s.layers[0].mask = feathered_mask(5e-162);
             s.layers[0].channels.push_back({-2, PsdRawChannel(fill(4, 0))});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The change works on a copy, so the cases do not add up.
        PsdFixture damaged = fixture;
        c.change(damaged);
        const ImportImagePtr image = Read(damaged);
        EXPECT_EQ(bool(image), c.opens);
        // Opening is not enough: both layers have to be there, the one with the damaged value
        // included.
        if (image) {
            EXPECT_EQ(LayersTopFirst(image.get()).size(), 2u);
        }
    }
}

// A zip-compressed channel (code 2, or 3 with row differences) of the given stored bytes.
std::vector<BYTE> zip_channel(const std::vector<BYTE>& stored, bool predicted)
{
    // zlib needs room for the worst case first. The call then replaces the size with the number of
    // bytes really used, and the buffer is cut to it.
    uLongf size = compressBound(uLong(stored.size()));
    std::vector<BYTE> packed(size);
    compress(packed.data(), &size, stored.data(), uLong(stored.size()));
    packed.resize(size);
    PsdBytes c;
    // The flag only chooses the code that is written. The caller passes the row differences ready
    // made when it asks for code 3.
    c.U16(predicted ? 3 : 2).Add(packed);
    return c.bytes;
}

TEST_F(PsdReader, DisplayInfoGivesEachChannelItsColour)
{
    // Colour space, four components, opacity, kind, padding: an RGB green and a grey of
    // 3000 of 10000.
    PsdBytes info;
    // Each record takes 14 bytes and belongs to one extra channel, in their order. RGB components
    // run to 65535, which becomes 1.0; a grey runs to 10000, so 3000 becomes 0.3 in each colour.
    info.U16(0).U16(0).U16(65535).U16(0).U16(0).U16(50).U8(0).U8(0);
    info.U16(8).U16(3000).U16(0).U16(0).U16(0).U16(50).U8(0).U8(0);
    PsdFixture fixture;
    fixture.channels = 5;
    fixture.resources.Add(PsdResource(1007, info));
    ImportImagePtr image = Read(fixture);
    ASSERT_TRUE(image);
    auto channels = ChannelsLastFirst(image.get());
    std::reverse(channels.begin(), channels.end());
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels[0]->color.r, 0.0);
    EXPECT_EQ(channels[0]->color.g, 1.0);
    EXPECT_EQ(channels[0]->color.b, 0.0);
    EXPECT_DOUBLE_EQ(channels[1]->color.r, 0.3);
    EXPECT_DOUBLE_EQ(channels[1]->color.b, 0.3);
}

TEST_F(PsdReader, ZipCompressedChannelsAreInflated)
{
    PsdFixture fixture;
    fixture.rows = fixture.columns = 4;
    PsdLayerSpec layer = rgba_layer("Zipped");
    layer.channels[0].second = zip_channel({10, 20, 30, 40}, false);
    // Row differences: 5, +5, then 7, +1.
    layer.channels[1].second = zip_channel({5, 5, 7, 1}, true);
    fixture.layers = {layer};
    ImportImagePtr image = Read(fixture);
    ASSERT_TRUE(image);
    const ImportLayer* read = LayersTopFirst(image.get()).at(0);
    EXPECT_EQ(PixelAt(read->pixels, 0, 0), (Rgba{10, 5, 60, 255}));
    EXPECT_EQ(PixelAt(read->pixels, 1, 0), (Rgba{20, 10, 60, 128}));
    EXPECT_EQ(PixelAt(read->pixels, 1, 1), (Rgba{40, 8, 60, 255}));

    // At 16 bits the differences are 16-bit: 0x00FF + 0x0001 carries into the high byte.
    PsdFixture deep;
    deep.rows = deep.columns = 2;
    deep.depth = 16;
    PsdLayerSpec wide;
    wide.bottom = 1, wide.right = 2;
    // The samples are 0x00FF and 0x0100, whose high bytes are 0 and 1. Adding byte by byte would
    // lose the carry and give 0 for the second pixel as well.
    wide.channels = {{0, zip_channel({0x00, 0xFF, 0x00, 0x01}, true)},
                     {1, PsdRawChannel(fill(4, 0))},
                     {2, PsdRawChannel(fill(4, 0))}};
    deep.layers = {wide};
    ImportImagePtr deepImage = Read(deep);
    ASSERT_TRUE(deepImage);
    const ImportLayer* deepLayer = LayersTopFirst(deepImage.get()).at(0);
    EXPECT_EQ(PixelAt(deepLayer->pixels, 0, 0).r, 0);
    EXPECT_EQ(PixelAt(deepLayer->pixels, 1, 0).r, 1);
}

// PackBits rows, each one literal run.
std::vector<BYTE> packbits_rows(const std::vector<std::vector<BYTE>>& rows)
{
    // The table of row lengths comes before all row data. A row of 4 bytes takes 5, its header
    // byte 3 included; a literal can hold at most 128 bytes, so rows must not be longer or empty.
    PsdBytes c;
    c.U16(1);
    for (const auto& row : rows)
        c.U16(int(row.size() + 1));
    for (const auto& row : rows)
        c.U8(int(row.size()) - 1).Add(row);
    return c.bytes;
}

TEST_F(PsdReader, ARealUserMaskIsReadWithItsOwnRectangle)
{
    // A 4 x 4 layer with a layer mask (-2) of one row at (1, 1) and a real user mask (-3) of
    // three rows at (0, 0), each channel sized by its own rectangle.
    auto rect = [](PsdBytes& b, int top, int left, int bottom, int right) {
        b.U32(top).U32(left).U32(bottom).U32(right);
    };
    // Flag 0x10 has two meanings by its place: in the layer mask's flags it announces parameters,
    // in the real mask's flags it says that the real mask is in use. The layout is the layer
    // mask's rectangle, colour and flags, then the real mask's flags, colour and rectangle.
    auto mask_record = [&](int flags, int realFlags, bool withRealMask, int parameters) {
        PsdBytes m;
        rect(m, 1, 1, 2, 3);
        m.U8(0).U8(flags | (parameters ? 0x10 : 0));
        if (withRealMask) {
            m.U8(realFlags).U8(255);
            rect(m, 0, 0, 3, 4);
        }
        // Mask parameters follow the real mask: a byte of which are present, then densities
        // (1 byte, full) and feathers (8 bytes, none).
        if (parameters) {
            m.U8(parameters);
            // Bits 0 and 2 announce densities and bits 1 and 3 feathers, written from the lowest
            // bit up. All four take 1 + 8 + 1 + 8 bytes.
            for (int bit = 0; bit < 4; ++bit)
                if (parameters & (1 << bit))
                    m.Add(bit % 2 ? fill(8, 0) : fill(1, 255));
        }
        // Rounding to an even size gives the lengths in the case names: 36 + 1 + 18 = 55 becomes
        // 56, and 18 + 1 + 9 is 28 already.
        if (m.bytes.size() % 2)
            m.U8(0);
        return m;
    };
    struct Case {
        const char* name;
        PsdBytes mask;
        bool realShown;
        int applyMask;
    };
    // Whether the mask applies follows the layer mask's flags even when the real mask is shown:
    // 0x02 there switches it off in the second case, and in the third nothing does.
    const Case cases[] = {
        {"36 bytes, the layer mask in use", mask_record(0, 0, true, 0), false, 1},
        {"36 bytes, the real mask in use", mask_record(0x02, 0x10, true, 0), true, 0},
        {"56 bytes, real mask and parameters", mask_record(0, 0x10, true, 0x0F), true, 1},
        {"28 bytes, parameters without a real mask", mask_record(0, 0, false, 0x03), false, 1},
    };
    // Each case in a call of its own, so that one refused file does not hide the others.
    const auto check = [&](const Case& c) {
        PsdFixture fixture;
        fixture.rows = fixture.columns = 4;
        PsdLayerSpec layer = rgba_layer("Masked");
        layer.top = layer.left = 0, layer.bottom = layer.right = 4;
        for (auto& channel : layer.channels)
            channel.second = PsdRawChannel(fill(16, 70));
        layer.mask = c.mask;
        layer.channels.push_back({-2, PsdRawChannel({11, 12})});
        // Only records with a real mask reach 36 bytes, so the size tells whether its channel
        // belongs in the file. It is packed, and its row table must be read for three rows and not
        // for the layer's four.
        if (c.mask.bytes.size() >= 36)
            layer.channels.push_back(
                {-3, packbits_rows({{21, 22, 23, 24}, {25, 26, 27, 28}, {29, 30, 31, 32}})});
        fixture.layers = {layer};
        ImportImagePtr image = Read(fixture);
        ASSERT_TRUE(image);
        const ImportLayer* read = LayersTopFirst(image.get()).at(0);
        // The last pixel of the layer is right only if the mask channels did not disturb the
        // reading of the others.
        EXPECT_EQ(PixelAt(read->pixels, 3, 3), (Rgba{70, 70, 70, 70}));
        ASSERT_TRUE(read->mask);
        EXPECT_EQ(read->applyMask, c.applyMask);
        std::vector<int> mask;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                mask.push_back(PixelAt(read->mask->pixels, x, y).r);
        // The layer mask's row 11, 12 lies at (1, 1) and is surrounded by its default colour 0.
        // The real mask covers rows 0 to 2, and the last row takes its own default, 255.
        const std::vector<int> layerMask = {0, 0, 0, 0, 0, 11, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        const std::vector<int> realMask = {21, 22, 23, 24, 25,  26,  27,  28,
                                           29, 30, 31, 32, 255, 255, 255, 255};
        EXPECT_EQ(mask, c.realShown ? realMask : layerMask);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// Mask data of a 16 x 16 layer whose layer mask shows the square 4..11 and hides the rest
// (default colour 0), with the layer mask's `flags`; with `realFlags` of 0 or more, a real
// user mask over the whole layer follows. Then the mask parameters `present` announces:
// every density announced is `density`, every feather `feather`.
PsdBytes square_mask(int present, int density, double feather, int flags = 0, int realFlags = -1)
{
    PsdBytes m;
    // Flag 0x10 is added whenever parameters follow; without it the reader would have no sign of
    // them.
    m.U32(4).U32(4).U32(12).U32(12).U8(0).U8(flags | (present ? 0x10 : 0));
    if (realFlags >= 0)
        m.U8(realFlags).U8(0).U32(0).U32(0).U32(16).U32(16);
    if (present) {
        m.U8(present);
        // Lowest bit first, as the parameters are stored: user density, user feather, vector
        // density, vector feather.
        for (int bit = 0; bit < 4; ++bit)
            if (present & (1 << bit))
                m.Add(bit % 2 ? feather_bytes(feather) : PsdBytes().U8(density));
    }
    // The bare record of 18 bytes grows to 20, and with one feather 27 becomes 28. A real mask
    // brings it to 36, where nothing is added.
    while (m.bytes.size() % 4)
        m.U8(0);
    return m;
}

// The mask values, row by row, of a 16 x 16 layer with the mask data `mask` (square_mask) and
// a layer mask channel showing its square; `realMask`, when not empty, is the real user mask
// channel's pixels. Empty when the layer comes without a mask.
std::vector<std::vector<int>> PsdReader::ReadSquareMask(const PsdBytes& mask,
                                                        const std::vector<BYTE>& realMask)
{
    PsdFixture fixture;
    fixture.rows = fixture.columns = 16;
    PsdLayerSpec layer = rgba_layer("Masked");
    layer.top = layer.left = 0, layer.bottom = layer.right = 16;
    for (auto& channel : layer.channels)
        channel.second = PsdRawChannel(fill(256, 90));
    layer.mask = mask;
    // The square is 8 x 8, so its channel has 64 bytes, while the layer's own channels and a real
    // mask have 256.
    layer.channels.push_back({-2, PsdRawChannel(fill(64, 255))});
    if (!realMask.empty())
        layer.channels.push_back({-3, PsdRawChannel(realMask)});
    fixture.layers = {layer};
    std::vector<std::vector<int>> values;
    ImportImagePtr image = Read(fixture);
    // A refused file and a layer without a mask look the same to the caller, an empty list. The
    // tests check for 16 rows before they index into it.
    if (!image || !LayersTopFirst(image.get()).at(0)->mask)
        return values;
    const ImportChannel* read = LayersTopFirst(image.get())[0]->mask;
    for (int y = 0; y < 16; ++y) {
        values.emplace_back();
        for (int x = 0; x < 16; ++x)
            values.back().push_back(PixelAt(read->pixels, x, y).r);
    }
    return values;
}

TEST_F(PsdReader, MaskDensityAndFeatherApply)
{
    const auto hard = ReadSquareMask(square_mask(0, 0, 0));
    ASSERT_EQ(hard.size(), 16u);
    // Column 3 is the last outside the square and column 4 the first inside, so this pair shows a
    // hard edge and is used again below.
    EXPECT_EQ(hard[8][3], 0);
    EXPECT_EQ(hard[8][4], 255);

    // Density: what the mask hides it hides by density / 255; what it shows stays shown.
    const auto dense = ReadSquareMask(square_mask(0x01, 204, 0));
    ASSERT_EQ(dense.size(), 16u);
    // Hidden pixels keep 255 - 204 = 51, the part that the density does not hide.
    EXPECT_EQ(dense[8][3], 51);
    EXPECT_EQ(dense[0][0], 51);
    EXPECT_EQ(dense[8][4], 255);

    // Feather: the edge softens over about its radius on both sides, alike on every side
    // (up to the rounding of the blur's passes).
    const auto soft = ReadSquareMask(square_mask(0x02, 0, 6));
    ASSERT_EQ(soft.size(), 16u);
    // Row 8 runs through the square, so from its left border to the middle the values may only
    // rise. The edge itself has to be softened on both sides, above 0 outside and below 255
    // inside.
    for (int x = 1; x <= 7; ++x)
        EXPECT_LE(soft[8][x - 1], soft[8][x]) << x;
    EXPECT_LT(soft[8][0], soft[8][7]);
    EXPECT_GT(soft[8][3], 0);
    EXPECT_LT(soft[8][4], 255);
    // The square 4..11 is centred in 0..15, so x mirrors to 15 - x and 4 meets 11. A shift by the
    // blur would break this symmetry.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_NEAR(soft[y][x], soft[y][15 - x], 1) << x << "," << y;
            ASSERT_NEAR(soft[y][x], soft[15 - y][x], 1) << x << "," << y;
        }

    // Both, as in a file of masks at densities 204 and 230 with a feather of 6.
    for (const int density : {204, 230}) {
        SCOPED_TRACE(density);
        const auto both = ReadSquareMask(square_mask(0x03, density, 6));
        ASSERT_EQ(both.size(), 16u);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(both[y][x], 255 - ((255 - soft[y][x]) * density + 127) / 255);
    }

    // A feather that is no number, infinite, not positive or narrower than a pixel leaves the
    // edge hard; a huge one is taken as the widest there is.
    for (const double feather : {std::nan(""), HUGE_VAL, -3.0, 0.0, 5e-162, 0.5})
        EXPECT_EQ(ReadSquareMask(square_mask(0x02, 0, feather)), hard) << feather;
    const auto huge = ReadSquareMask(square_mask(0x02, 0, 1e300));
    ASSERT_EQ(huge.size(), 16u);
    // The wider the blur, the more of the hidden surroundings reaches the centre, so the huge
    // feather must leave it darker than a feather of 6 does.
    EXPECT_LT(huge[8][8], soft[8][8]);
}

TEST_F(PsdReader, AVectorMaskTakesTheVectorMaskParameters)
{
    // A layer mask rendered from a vector mask (flag 0x08) hides by the vector mask's density
    // (parameter 0x04) whether it is alone or shown beside a real user mask; a real user mask
    // shown takes the user mask's density (0x01). The real user mask here hides the whole
    // layer, so the value inside the square tells which mask is shown.
    constexpr int kVector = 0x08;
    constexpr int kReal = 0x10; // the real user mask is the one shown
    const std::vector<BYTE> hidingRealMask = fill(256, 0);
    struct Case {
        const char* name;
        PsdBytes mask;
        bool withRealMask;
        int inside, outside;
    };
    // Where a density applies, hidden pixels come to 255 minus it: 64 gives 191, 128 gives 127 and
    // 191 gives 64. A parameter meant for the other mask has no effect, so hidden pixels stay 0.
    // With the real mask shown, the inside of the square is hidden as well.
    const Case cases[] = {
        {"alone, density 64", square_mask(0x04, 64, 0, kVector), false, 255, 191},
        {"alone, density 128", square_mask(0x04, 128, 0, kVector), false, 255, 127},
        {"alone, density 191", square_mask(0x04, 191, 0, kVector), false, 255, 64},
        {"beside, vector density", square_mask(0x04, 128, 0, kVector, 0), true, 255, 127},
        {"beside, user density", square_mask(0x01, 128, 0, kVector, 0), true, 255, 0},
        {"real shown, user density", square_mask(0x01, 128, 0, kVector, kReal), true, 127, 127},
        {"real shown, vector density", square_mask(0x04, 128, 0, kVector, kReal), true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mask =
            ReadSquareMask(c.mask, c.withRealMask ? hidingRealMask : std::vector<BYTE>());
        // The size check also catches a refused file, for which the values below would not exist.
        ASSERT_EQ(mask.size(), 16u);
        EXPECT_EQ(mask[8][8], c.inside);
        EXPECT_EQ(mask[8][3], c.outside);
        EXPECT_EQ(mask[0][0], c.outside);
    }

    // Alone, its density and feather act as the same parameters of a user mask do.
    const auto vector = ReadSquareMask(square_mask(0x0C, 204, 6, kVector));
    ASSERT_EQ(vector.size(), 16u);
    EXPECT_EQ(vector, ReadSquareMask(square_mask(0x03, 204, 6)));
}

TEST_F(PsdReader, LayersOfEmptyOrInvertedRectanglesOpenEmpty)
{
    // Bottom above top with 2-byte channels, and no width with data in a channel: both open as
    // empty layers, and the layer after them reads its own channels.
    PsdLayerSpec inverted;
    inverted.top = 0, inverted.left = 0, inverted.bottom = -1, inverted.right = 0;
    inverted.channels = {{-1, {0, 0}}, {0, {0, 0}}, {1, {0, 0}}, {2, {0, 0}}};
    inverted.name = "Inverted";
    PsdLayerSpec narrow;
    // The width is 1 - 3 = -2, so no plane size can be worked out from the rectangle. The channel
    // still holds three bytes, which have to be passed by the channel's stored length.
    narrow.top = 0, narrow.left = 3, narrow.bottom = 2, narrow.right = 1;
    narrow.channels = {{0, PsdRawChannel({1, 2, 3})}};
    narrow.name = "Narrow";
    PsdFixture fixture;
    fixture.rows = fixture.columns = 3;
    // The picture comes last in the file, so it is read after the channels of both odd layers and
    // shows whether the reader left them at the right place.
    fixture.layers = {inverted, narrow, rgba_layer("Picture")};
    ImportImagePtr image = Read(fixture);
    ASSERT_TRUE(image);
    const auto layers = LayersTopFirst(image.get());
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_STREQ(layers[0]->name, "Picture");
    EXPECT_EQ(PixelAt(layers[0]->pixels, 1, 0), (Rgba{20, 50, 60, 128}));
    for (const ImportLayer* empty : {layers[1], layers[2]}) {
        SCOPED_TRACE(empty->name);
        // Both empty layers take the size of the canvas, 3 x 3, and not that of their own
        // rectangle.
        EXPECT_EQ(empty->width, 3);
        EXPECT_EQ(empty->height, 3);
        EXPECT_EQ(PixelAt(empty->pixels, 1, 1).a, 0);
    }
    EXPECT_STREQ(layers[1]->name, "Narrow");
    EXPECT_STREQ(layers[2]->name, "Inverted");
}

TEST_F(PsdReader, TheMergedImageOfATransparentFileLosesItsWhite)
{
    // The merged image holds each colour laid over white by its alpha; the layers give no
    // picture of their own, so it opens as the picture.
    PsdLayerSpec adjustment = rgba_layer("Levels");
    adjustment.blocks = PsdInfoBlock("levl", PsdBytes().U32(0));
    struct Case {
        const char* name;
        int mode;
        std::vector<std::vector<BYTE>> colours; // each channel's 4 pixels
        std::vector<Rgba> opened;
    };
    const std::vector<BYTE> alpha = {71, 255, 0, 128};
    // The white is taken out by 255 - (255 - value) x 255 / alpha. At alpha 71 a stored 184
    // becomes 0, and at 128 a stored 200 becomes 145. A stored 10 at alpha 128 would fall below 0
    // and is held there. With alpha 255 nothing changes, and with alpha 0 the stored colour stays,
    // as there is nothing to divide by.
    const Case cases[] = {
        {"RGB",
         kPsdModeRgb,
         {{255, 255, 100, 10}, {184, 255, 228, 200}, {184, 0, 255, 255}},
         {{255, 0, 0, 71}, {255, 255, 0, 255}, {100, 228, 255, 0}, {0, 145, 255, 128}}},
        {"grey",
         kPsdModeGreyscale,
         {{184, 90, 30, 200}},
         {{0, 0, 0, 71}, {90, 90, 90, 255}, {30, 30, 30, 0}, {145, 145, 145, 128}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdFixture fixture;
        fixture.mode = c.mode;
        fixture.channels = int(c.colours.size()) + 1;
        fixture.rows = 1, fixture.columns = 4;
        fixture.layers = {adjustment};
        // The negative count makes the channel after the colours the picture's alpha; as a plain
        // extra channel it would leave the picture opaque and its white in place.
        fixture.negativeCount = true;
        fixture.merged.U16(0);
        for (const auto& channel : c.colours)
            fixture.merged.Add(channel);
        fixture.merged.Add(alpha);
        ImportImagePtr image = Read(fixture);
        ASSERT_TRUE(image);
        const auto layers = LayersTopFirst(image.get());
        ASSERT_EQ(layers.size(), 1u);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(layers[0]->pixels, x, 0), c.opened[std::size_t(x)]) << x;
    }
}

// An empty layer is kept when another layer brings a picture, but here no layer does: adjustments,
// fills and empty layers are all dropped in favour of one "Background" made from the merged image.
TEST_F(PsdReader, LayersWithoutAPictureGiveWayToTheMergedImage)
{
    PsdLayerSpec adjustment = rgba_layer("Levels");
    adjustment.blocks = PsdInfoBlock("levl", PsdBytes().U32(0));
    PsdLayerSpec empty;
    empty.name = "Empty";
    PsdLayerSpec fillLayer = rgba_layer("Colour Fill");
    fillLayer.blocks = PsdInfoBlock("SoCo", PsdBytes().U32(16));
    struct Case {
        const char* name;
        std::vector<PsdLayerSpec> layers;
    } cases[] = {
        {"adjustment layers only", {adjustment, adjustment}},
        {"empty and fill layers only", {empty, fillLayer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PsdFixture fixture;
        fixture.layers = c.layers;
        // Three raw planes that differ from the layers' colours, so the last pixel, (14, 22, 33),
        // can come only from here.
        fixture.merged.U16(0).Add({11, 12, 13, 14}).Add(fill(4, 22)).Add(fill(4, 33));
        ImportImagePtr image = Read(fixture);
        ASSERT_TRUE(image);
        const auto layers = LayersTopFirst(image.get());
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_STREQ(layers[0]->name, "Background");
        EXPECT_EQ(PixelAt(layers[0]->pixels, 1, 1), (Rgba{14, 22, 33, 255}));
        EXPECT_EQ(image->activeLayer, layers[0]);
    }
}

TEST_F(PsdReader, SixteenBitLayersComeFromTheirOwnBlock)
{
    // A 16-bit file: an empty layer info, no global mask information, then the "Lr16" block
    // with a negative count (the merged image's fourth channel is its transparency). Blocks
    // are padded to four bytes counted from the layer section's start, which lies at 2 or 0
    // mod 4 in the file; a writer that did not pad a layer's block is read as well.
    struct Case {
        const char* name;
        bool sectionAtZeroModFour;
        int blockBefore;       // bytes of a block before "Lr16"; 0: none
        bool layerBlockPadded; // the layer's odd block before its Unicode name
    };
    const Case cases[] = {
        {"section at 2 mod 4", false, 0, true},
        {"section at 2 mod 4 after a block of 6 bytes", false, 6, true},
        {"section at 0 mod 4 after a block of 5 bytes", true, 5, true},
        {"a layer block without padding", false, 6, false},
    };
    PsdBytes wide;
    for (int v : {0x1000, 0x2000, 0x3000, 0x4000})
        wide.U16(v);
    PsdBytes alpha;
    alpha.U16(0xFFFF).U16(0).U16(0x8000).U16(0xFFFF);
    // Each case in a call of its own, so that one refused file does not hide the others.
    const auto check = [&](const Case& c) {
        PsdBytes info;
        info.U16(-1);
        info.U32(0).U32(0).U32(2).U32(2).U16(4);
        // Each channel takes a two-byte compression code and 4 samples of two bytes. The
        // transparency stands first, and the channel data below follow this same order.
        for (int id : {-1, 0, 1, 2})
            info.U16(id).U32(2 + 8);
        PsdBytes extra;
        // Two zero lengths, for no mask data and no blending ranges, then the short name. The
        // reader must get past the odd block after it to find the Unicode name, or the layer would
        // be called "Deep".
        extra.U32(0).U32(0).Pascal("Deep", 4);
        extra.Add(PsdInfoBlock("shmd", PsdBytes().Add(fill(5, 1))));
        if (c.layerBlockPadded)
            extra.Add(fill(3, 0));
        extra.Add(PsdInfoBlock("luni", units({'D', 'e', 'e', 'p', '1', '6'})));
        info.Text("8BIMnorm").U8(255).U8(0).U8(0).U8(0).Block(extra);
        info.U16(0).Add(alpha).U16(0).Add(wide).U16(0).Add(wide).U16(0).Add(wide);
        while (info.bytes.size() % 4)
            info.U8(0);
        PsdBytes section;
        // Layer info and global mask information both have length 0, so the layers are found only
        // by looking through the blocks that follow.
        section.U32(0).U32(0);
        if (c.blockBefore) {
            section.Add(PsdInfoBlock("FMsk", PsdBytes().Add(fill(std::size_t(c.blockBefore), 0))));
            // The padding is counted within the section: a block of 6 bytes ends at 8 + 12 + 6 =
            // 26 and gets two more, one of 5 bytes ends at 25 and gets three.
            while (section.bytes.size() % 4)
                section.U8(0);
        }
        section.Text("8BIMLr16").Block(info);
        PsdBytes resources;
        if (c.sectionAtZeroModFour)
            resources.Add(PsdResource(1024, PsdBytes().U16(0)));
        PsdBytes file;
        file.Text("8BPS").U16(1).U16(0).U16(0).U16(0).U16(4).U32(2).U32(2).U16(16).U16(3);
        file.U32(0).Block(resources);
        // Guards the setup. Header, colour data and empty resources take 34 bytes and the
        // section's length 4, so the section starts at 38, which is 2 mod 4. The added resource of
        // 14 bytes moves it to 52, which is 0 mod 4.
        ASSERT_EQ((file.bytes.size() + 4) % 4, c.sectionAtZeroModFour ? 0u : 2u);
        // The merged image is raw: 4 channels of 2 x 2 pixels at two bytes each, 32 zeros.
        file.Block(section).U16(0).Add(fill(4 * 2 * 2 * 2, 0));
        ImportImagePtr image = Read(file.bytes);
        ASSERT_TRUE(image);
        const auto layers = LayersTopFirst(image.get());
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_STREQ(layers[0]->name, "Deep16");
        // The high byte of each sample is kept, so 0x1000 becomes 0x10. Pixels that differ from
        // the merged zeros also show that the layer was used.
        EXPECT_EQ(PixelAt(layers[0]->pixels, 0, 0), (Rgba{0x10, 0x10, 0x10, 255}));
        EXPECT_EQ(PixelAt(layers[0]->pixels, 1, 0), (Rgba{0x20, 0x20, 0x20, 0}));
        EXPECT_EQ(PixelAt(layers[0]->pixels, 0, 1).a, 0x80);
        EXPECT_TRUE(ChannelsLastFirst(image.get()).empty())
            << "the transparency is no extra channel";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

TEST_F(PsdReader, TheTransparentIndexOfAnIndexedImageOpensTransparent)
{
    // Entry i of the map is (i, 2i, 3i); resource 1047 names index 5.
    PsdFixture fixture;
    fixture.mode = 2, fixture.channels = 1, fixture.rows = 1, fixture.columns = 2;
    for (int plane = 1; plane <= 3; ++plane)
        for (int i = 0; i < 256; ++i)
            fixture.colourData.U8(i * plane % 256);
    fixture.resources.Add(PsdResource(1047, PsdBytes().U16(5)));
    fixture.merged.U16(0).U8(5).U8(7);
    PsdLayerSpec layer;
    layer.bottom = 1, layer.right = 2;
    // The layer stores the two indices in the opposite order to the merged image. The pixel with
    // index 5 has an alpha of 200 of its own, and the named index still has to make it fully
    // transparent.
    layer.channels = {{0, PsdRawChannel({7, 5})}, {-1, PsdRawChannel({128, 200})}};
    for (const bool withLayer : {false, true}) {
        SCOPED_TRACE(withLayer ? "a layer record" : "the merged image");
        if (withLayer)
            fixture.layers = {layer};
        ImportImagePtr image = Read(fixture);
        ASSERT_TRUE(image);
        const ImportLayer* read = LayersTopFirst(image.get()).at(0);
        // Index 7 is not the named one: it takes its colour from the table, opaque in the merged
        // image and with its channel's alpha of 128 in the layer.
        const Rgba seven = {7, 14, 21, withLayer ? 128 : 255};
        EXPECT_EQ(PixelAt(read->pixels, withLayer ? 0 : 1, 0), seven);
        EXPECT_EQ(PixelAt(read->pixels, withLayer ? 1 : 0, 0).a, 0);
        ASSERT_EQ(image->metadata.size(), 1u) << "the resource is kept as before";
        // 0417 is 1047 in hexadecimal. Using the index does not take the resource out of the
        // metadata.
        EXPECT_STREQ(image->metadata[0]->name, "psd-image-resource-8BIM-0417");
    }
}

TEST(PsdPackBits, RowsExpandAsDescribed)
{
    struct Case {
        std::vector<BYTE> packed;
        std::size_t width;
        std::vector<BYTE> row;
    };
    // A literal is copied whole or not at all: a header of 4 wants five bytes, and with two left
    // the row stays 0. Surplus from a run or a literal is cut at the row's end.
    const Case cases[] = {
        {{2, 1, 2, 3}, 3, {1, 2, 3}},          {{0xFE, 9}, 3, {9, 9, 9}},
        {{0xFE, 9}, 5, {9, 9, 9, 0, 0}},       // the source ends early
        {{4, 1, 2}, 4, {0, 0, 0, 0}},          // a literal the source cannot complete
        {{0x80, 5}, 4, {5, 5, 5, 5}},          // -128 is a run, cut to the row
        {{1, 1, 2, 0xFD, 3}, 4, {1, 2, 3, 3}}, // bytes past the row are dropped
    };
    for (const Case& c : cases) {
        // The row starts out filled with 0xEE, so a byte the decoder did not write, zeros at the
        // end included, would show.
        std::vector<BYTE> row(c.width, 0xEE);
        psd_decode_packbits(c.packed.data(), c.packed.size(), row.data(), row.size());
        EXPECT_EQ(row, c.row);
    }
    std::vector<BYTE> wide(129);
    // The header 0x80 is -128, and 1 + 128 makes 129 copies, the longest run there is. The row has
    // exactly that width, so a shorter run would leave zeros.
    const BYTE run[] = {0x80, 4};
    psd_decode_packbits(run, 2, wide.data(), wide.size());
    EXPECT_EQ(wide, std::vector<BYTE>(129, 4));
}

TEST(PsdUtf16, PairsAndInvalidUnits)
{
    struct Case {
        std::vector<std::uint16_t> units;
        std::string utf8;
    };
    // The units cover one, two and three UTF-8 bytes and a surrogate pair with four. A low half
    // alone, a high half at the end and a high half before a letter each replace the whole text,
    // the valid letters included.
    const Case cases[] = {
        {{'A', 0xE9, 0x20AC}, "A\xC3\xA9\xE2\x82\xAC"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{0xDC00}, "invalid UTF-16 string"},
        {{'a', 0xD800}, "invalid UTF-16 string"},
        {{0xD800, 'a'}, "invalid UTF-16 string"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::size_t length = 0;
        // The caller owns the returned array. Even for no units it has to be a terminated empty
        // string, since a std::string must not be made from a null pointer.
        std::unique_ptr<char[]> text(utf16_to_utf8(c.units.data(), c.units.size(), &length));
        EXPECT_EQ(std::string(text.get()), c.utf8);
        // For converted text the length is that of the bytes without the terminator, and the
        // replacement text reports 22.
        EXPECT_EQ(length, c.utf8 == "invalid UTF-16 string" ? 22u : c.utf8.size());
    }
}

} // namespace
