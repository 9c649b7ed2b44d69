/*
 * Checks the reader that turns a PSD file into one flat picture, from its header pass up to the
 * image it returns and the values it hands to a document. A test describes a file with a
 * PsdFixture, whose built bytes go to a test folder, are read back by psd_load_flattened and are
 * judged by single pixels. Some tests stop after psd_read_header and look at the PsdReadState it
 * fills. Where a CImageDoc is passed, the reader also gives it extra channels and a resolution,
 * and the closing test holds that a refused file changes neither.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "formats/psd_old/PsdFlattened.h"
#include "formats/psd_old/psd_old_state.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "tests/formats/format_test_folder.h"
#include "tests/formats/psd_test_files.h"

namespace {

using psd_old::PsdInput;
using psd_old::PsdReadState;

// Gives each test a folder of its own and two ways to load, from finished bytes or from a fixture
// that is built first. Both end in the same call of the reader.
class PsdOldReader : public ::testing::Test {
protected:
    FormatTestFolder folder{"psd-old"};

    // Writes the bytes under one fixed name, so a second load in a test replaces the file of the
    // first. The caller owns the returned image; a refused file gives an empty pointer. Without a
    // document the reader has nowhere to put channels or resolution, and only the picture can be
    // checked.
    std::unique_ptr<CDibImage> Load(const std::vector<BYTE>& bytes, CImageDoc* doc = nullptr)
    {
        const std::string path = folder.Path("file.psd");
        FormatTestFolder::Write(path, bytes);
        return std::unique_ptr<CDibImage>(psd_load_flattened(path.c_str(), doc));
    }
    std::unique_ptr<CDibImage> Load(const PsdFixture& f, CImageDoc* doc = nullptr)
    {
        return Load(f.Build(), doc);
    }
};

// The header pass alone.
bool ReadState(const std::vector<BYTE>& bytes, PsdReadState& state)
{
    // The input gets only a pointer and a size, so the bytes have to outlive the header pass; here
    // they belong to the caller.
    PsdInput in(bytes.data(), bytes.size());
    return psd_old::psd_read_header(in, state);
}

std::vector<BYTE> fill(std::size_t count, BYTE value)
{
    return std::vector<BYTE>(count, value);
}

COLORREF pixel(const CDibImage& image, int x, int y)
{
    // Starting from 0 keeps the result defined even when the call stores nothing, but such a pixel
    // then reads as black. Tests therefore expect colours other than black.
    COLORREF value = 0;
    image.GetPixelRGB(x, y, &value);
    return value;
}

// A 2 x 2 RGB layer at the canvas corner, with a transparency channel.
PsdLayerSpec rgba_layer(BYTE r, BYTE g, BYTE b, BYTE a = 255)
{
    PsdLayerSpec l;
    l.bottom = 2, l.right = 2;
    l.channels = {{0, PsdRawChannel(fill(4, r))},
                  {1, PsdRawChannel(fill(4, g))},
                  {2, PsdRawChannel(fill(4, b))},
                  {-1, PsdRawChannel(fill(4, a))}};
    return l;
}

// Layer mask data: the rectangle in the file's order of top, left, bottom, right takes 16 bytes,
// and zeros fill up to the wanted size. With the default of 20 the default colour and the flags
// are thus both 0.
PsdBytes mask_data(int top, int left, int bottom, int right, std::size_t size = 20)
{
    PsdBytes m;
    m.U32(top).U32(left).U32(bottom).U32(right);
    while (m.bytes.size() < size)
        m.U8(0);
    return m;
}

// The names as resource 1006 stores them, each a length byte and its text with no padding between.
// "Extra" becomes the byte 5 and five letters, so a name must stay below 256 bytes.
PsdBytes alpha_names(const std::vector<std::string>& names)
{
    PsdBytes b;
    for (const std::string& name : names)
        b.U8(int(name.size())).Text(name);
    return b;
}

// Resolutions are stored as fixed-point numbers with 16 fraction bits, so 300 is written as 300 x
// 65536 = 19660800. Unit 1 means per inch and 2 per centimetre; the two values carry their units
// separately.
PsdBytes resolution(double horizontal, int hUnit, double vertical, int vUnit)
{
    PsdBytes r;
    r.U32(std::uint32_t(horizontal * 65536)).U16(hUnit).U16(1);
    r.U32(std::uint32_t(vertical * 65536)).U16(vUnit).U16(1);
    return r;
}

// Raw planes of an image without layers.
PsdBytes raw_planes(const std::vector<std::vector<BYTE>>& planes)
{
    PsdBytes m;
    // Compression code 0 stands once before all planes, not before each one.
    m.U16(0);
    for (const std::vector<BYTE>& plane : planes)
        m.Add(plane);
    return m;
}

// The default picture is 2 x 2 with the rows stored one after the other, so pixel (1, 0) is the
// second byte of each plane and (1, 1) the fourth. The fourth plane is beyond RGB and goes to the
// document, where (0, 1) has to be its third byte, 7.
TEST_F(PsdOldReader, ImageWithoutLayersGivesItsCompositeAndExtraChannelsToTheDocument)
{
    PsdFixture f;
    f.channels = 4;
    f.merged = raw_planes({{10, 20, 30, 40}, fill(4, 50), fill(4, 60), {0, 255, 7, 9}});
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named);
        // Without resource 1006 the extra plane is still kept and only its name is replaced by a
        // fixed text.
        f.resources = named ? PsdResource(1006, alpha_names({"Extra"})) : PsdBytes{};
        CImageDoc doc;
        auto image = Load(f, &doc);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetBitCount(), 24);
        EXPECT_EQ(pixel(*image, 1, 0), RGB(20, 50, 60));
        EXPECT_EQ(pixel(*image, 1, 1), RGB(40, 50, 60));
        ASSERT_EQ(doc.GetAlphaChannels().size(), 1u);
        CChannel* channel = doc.GetAlphaChannels().front();
        EXPECT_EQ(channel->GetName(), named ? "Extra" : "Unnamed channel");
        EXPECT_FALSE(channel->GetImage()->IsVisible());
        DWORD value = 0;
        channel->GetImage()->GetPixel(0, 1, &value);
        EXPECT_EQ(value, 7u);
    }
}

// The last layer of the list lies on top. The narrowed layer still stores 4 bytes per channel for
// its 2 pixels, so the right blue comes out only if each channel is left by its stored length, not
// by the pixels taken from it.
TEST_F(PsdOldReader, LayersAreFlattenedAndTheCompositeIsNotReadWithoutAlphaNames)
{
    PsdFixture f;
    PsdLayerSpec bottom = rgba_layer(200, 0, 0);
    PsdLayerSpec top = rgba_layer(0, 0, 200);
    top.right = 1; // only the left column
    f.layers = {bottom, top};
    f.merged.U16(7); // an unknown compression that must never be looked at
    auto image = Load(f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixel(*image, 0, 0), RGB(0, 0, 200));
    EXPECT_EQ(pixel(*image, 1, 0), RGB(200, 0, 0));
}

// A count of -3 stands for three layers; the sign only says that the composite's first extra
// channel is its transparency. The top pixel comes from the third layer, which shows that the sign
// does not change the order.
TEST_F(PsdOldReader, NegativeLayerCountGivesThatManyLayersAndMarksMergedTransparency)
{
    PsdFixture f;
    f.layers = {rgba_layer(1, 1, 1), rgba_layer(2, 2, 2), rgba_layer(3, 3, 3)};
    f.negativeCount = true;
    PsdReadState state;
    ASSERT_TRUE(ReadState(f.Build(), state));
    EXPECT_EQ(state.layers.size(), 3u);
    EXPECT_TRUE(state.mergedTransparency);
    auto image = Load(f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixel(*image, 0, 0), RGB(3, 3, 3));
}

// The first record carries 36 bytes of mask data and a block after its name. If the reader took a
// fixed 20 bytes, or stopped right after the name, it would start the second record at the wrong
// place, so the second name and channel count prove both skips.
TEST_F(PsdOldReader, MaskDataAreReadByTheirLengthAndExtraBlocksAfterTheNameAreSkipped)
{
    PsdFixture f;
    PsdLayerSpec first = rgba_layer(9, 9, 9);
    first.name = "First";
    first.mask = mask_data(0, 0, 1, 1, 36);
    // The mask rectangle covers one pixel, so its channel holds one byte besides the compression
    // code.
    first.channels.push_back({-2, PsdRawChannel({0})});
    first.blocks = PsdInfoBlock("luni", PsdBytes().U32(0));
    PsdLayerSpec second = rgba_layer(5, 5, 5);
    second.name = "Second";
    f.layers = {first, second};
    PsdReadState state;
    ASSERT_TRUE(ReadState(f.Build(), state));
    ASSERT_EQ(state.layers.size(), 2u);
    EXPECT_EQ(state.layers[0].name.value_or(""), "First");
    EXPECT_EQ(state.layers[0].maskWidth, 1);
    EXPECT_EQ(state.layers[1].name.value_or(""), "Second");
    EXPECT_EQ(state.layers[1].channels.size(), 4u);
}

TEST_F(PsdOldReader, MaskIsPlacedByItsOffsetFromTheLayerAndShowsEverythingOutside)
{
    // A 4 x 4 layer whose 2 x 1 mask starts 2 right of and 3 below its corner.
    PsdFixture f;
    f.rows = f.columns = 4;
    PsdLayerSpec l;
    l.bottom = 4, l.right = 4;
    l.channels = {{0, PsdRawChannel(fill(16, 100))},
                  {1, PsdRawChannel(fill(16, 100))},
                  {2, PsdRawChannel(fill(16, 100))},
                  {-1, PsdRawChannel(fill(16, 255))},
                  {-2, PsdRawChannel({0, 128})}};
    // Rows 3 to 3 and columns 2 to 3, so the bytes 0 and 128 fall on (2, 3) and (3, 3). The stored
    // default colour is 0, yet pixels outside are expected at 255: this reader does not hide them
    // by that byte.
    l.mask = mask_data(3, 2, 4, 4);
    f.layers = {l};
    auto image = Load(f);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->HasAlpha());
    EXPECT_EQ(image->GetAlpha(1, 3), 255);
    EXPECT_EQ(image->GetAlpha(2, 2), 255);
    EXPECT_EQ(image->GetAlpha(2, 3), 0);
    // A tolerance of one leaves room for rounding when mask, transparency and opacity are
    // multiplied.
    EXPECT_NEAR(image->GetAlpha(3, 3), 128, 1);
}

// The mask is all zeros and would hide the whole layer if it were applied. The 8-bit result still
// shows 77, so the mask channel is read past and has no effect.
TEST_F(PsdOldReader, GreyLayerKeepsNoMask)
{
    PsdFixture f;
    f.mode = 1;
    f.channels = 1;
    PsdLayerSpec l;
    l.bottom = 2, l.right = 2;
    l.channels = {{0, PsdRawChannel(fill(4, 77))}, {-2, PsdRawChannel(fill(4, 0))}};
    l.mask = mask_data(0, 0, 2, 2);
    f.layers = {l};
    auto image = Load(f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBitCount(), 8);
    EXPECT_EQ(image->GetPixelValue(1, 1), 77);
}

// Taken by place, the first three channels would give (255, 30, 10). The ids 0, 1 and 2 name red,
// green and blue and -1 the transparency, whatever order they are stored in.
TEST_F(PsdOldReader, ColourChannelsAreTakenByIdNotByPlace)
{
    PsdFixture f;
    PsdLayerSpec l;
    l.bottom = 2, l.right = 2;
    l.channels = {{-1, PsdRawChannel(fill(4, 255))},
                  {2, PsdRawChannel(fill(4, 30))},
                  {0, PsdRawChannel(fill(4, 10))},
                  {1, PsdRawChannel(fill(4, 20))}};
    f.layers = {l};
    auto image = Load(f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixel(*image, 0, 0), RGB(10, 20, 30));
}

TEST_F(PsdOldReader, OpacityAndBlendKeysFollowTheReadersOwnTable)
{
    struct Row {
        const char* key;
        int mode;
    };
    // Several keys share one mode, and keys without a mode of their own, here "lddg" and "div ",
    // fall back to normal instead of failing the file. Spaces belong to the key, which is four
    // characters long.
    for (const Row& row : {Row{"norm", LAYER_MODE_NORMAL}, Row{"mul ", LAYER_MODE_MULTIPLY},
                           Row{"hLit", LAYER_MODE_OVERLAY}, Row{"sLit", LAYER_MODE_OVERLAY},
                           Row{"lum ", LAYER_MODE_VALUE}, Row{"lddg", LAYER_MODE_NORMAL},
                           Row{"div ", LAYER_MODE_NORMAL}}) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(psd_old::psd_blend_key_to_mode(row.key), row.mode);
    }

    // "hLit" composites exactly as "over"; opacity 128 is 50 per cent.
    auto with_top = [&](const std::string& key, int opacity) {
        PsdFixture f;
        PsdLayerSpec top = rgba_layer(200, 100, 50);
        top.blend = key;
        top.opacity = opacity;
        f.layers = {rgba_layer(90, 160, 220), top};
        return Load(f);
    };
    auto hardLight = with_top("hLit", 255);
    auto overlay = with_top("over", 255);
    auto normal = with_top("norm", 255);
    ASSERT_TRUE(hardLight && overlay && normal);
    EXPECT_EQ(pixel(*hardLight, 1, 1), pixel(*overlay, 1, 1));
    // Without this check the comparison above would also pass if both keys had fallen back to
    // normal.
    EXPECT_NE(pixel(*hardLight, 1, 1), pixel(*normal, 1, 1));

    PsdFixture single;
    single.layers = {rgba_layer(200, 100, 50)};
    single.layers[0].opacity = 128;
    auto half = Load(single);
    ASSERT_NE(half, nullptr);
    // The opacity passes through whole per cents: 128 x 100 / 255 gives 50, and 50 x 255 / 100
    // gives 127. The expected alpha is therefore 127 and not the stored 128.
    EXPECT_EQ(half->GetAlpha(0, 0), 50 * 255 / 100);
}

// Names for alpha channels make the reader go on to the composite even though layers exist. The
// picture must still come from the layers, (1, 2, 3) and not the composite's zeros, while the
// fourth and fifth planes become the two channels.
TEST_F(PsdOldReader, LayeredFileWithTwoNamedAlphaChannelsGivesBothToTheDocument)
{
    PsdFixture f;
    f.channels = 5;
    f.layers = {rgba_layer(1, 2, 3)};
    f.resources = PsdResource(1006, alpha_names({"One", "Two"}));
    f.merged = raw_planes({fill(4, 0), fill(4, 0), fill(4, 0), fill(4, 11), fill(4, 22)});
    CImageDoc doc;
    auto image = Load(f, &doc);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(pixel(*image, 0, 0), RGB(1, 2, 3));
    // Each new channel goes to the head of the list.
    ASSERT_EQ(doc.GetAlphaChannels().size(), 2u);
    EXPECT_EQ(doc.GetAlphaChannels()[0]->GetName(), "Two");
    EXPECT_EQ(doc.GetAlphaChannels()[1]->GetName(), "One");
    EXPECT_EQ(doc.GetAlphaChannels()[0]->GetImage()->GetPixelValue(1, 1), 22);
}

// The fifth plane becomes the picture's alpha and not a channel of the document. Green is 128 x
// 200 / 255 = 100.4, so 100. Pixel (1, 0) takes the second byte of the alpha plane, 50.
TEST_F(PsdOldReader, CmykWithFiveChannelsGivesColourWithAlphaAndNoChannel)
{
    PsdFixture f;
    f.mode = 4;
    f.channels = 5;
    // Stored inverted: 255 is no ink. Red = C x K / 255, rounded.
    f.merged =
        raw_planes({fill(4, 255), fill(4, 128), fill(4, 0), fill(4, 200), {0, 50, 100, 255}});
    CImageDoc doc;
    auto image = Load(f, &doc);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBitCount(), 24);
    ASSERT_TRUE(image->HasAlpha());
    EXPECT_EQ(image->GetAlpha(1, 0), 50);
    EXPECT_EQ(pixel(*image, 1, 1), RGB(200, 100, 0));
    EXPECT_TRUE(doc.GetAlphaChannels().empty());
}

// Ten columns need two bytes per row, and a set bit is black. Column 9 is the second bit of a
// row's second byte: clear in 0x3F, so white, and set in 0x40, so black. If the rows followed each
// other without a gap, the second would begin among the set filler bits of the first.
TEST_F(PsdOldReader, BitmapRowsStartOnByteBoundaries)
{
    PsdFixture f;
    f.mode = 0;
    f.depth = 1;
    f.channels = 1;
    f.columns = 10;
    f.rows = 2;
    f.merged.U16(0).U8(0x80).U8(0x3F).U8(0x00).U8(0x40);
    auto image = Load(f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixelValue(0, 0), 0);
    EXPECT_EQ(image->GetPixelValue(1, 0), 255);
    EXPECT_EQ(image->GetPixelValue(9, 0), 255); // the row's last 6 bits are set but unused
    EXPECT_EQ(image->GetPixelValue(9, 1), 0);
}

TEST_F(PsdOldReader, IndexedFileWithoutLayersKeepsItsColours)
{
    PsdFixture f;
    f.mode = 2;
    f.channels = 1;
    // The colour table is stored by component: all 256 reds, then the greens, then the blues.
    // Index 200 therefore means (200, 55, 7).
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i)
            f.colourData.U8(c == 0 ? i : c == 1 ? 255 - i : 7);
    f.merged = raw_planes({{0, 1, 200, 255}});
    auto image = Load(f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetBitCount(), 8);
    EXPECT_EQ(image->GetPixelValue(1, 1), 255);
    COLORREF colour = 0;
    image->GetPixelRGB(0, 1, &colour);
    const auto* dib = image->LockBits();
    // The colour table follows the info header directly in a packed DIB. The pointer is good only
    // while the memory is locked, so the table has to be read before the unlock below.
    const auto* table = reinterpret_cast<const RGBQUAD*>(dib + sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(table[200].rgbRed, 200);
    EXPECT_EQ(table[200].rgbGreen, 55);
    EXPECT_EQ(table[200].rgbBlue, 7);
    GlobalUnlock(image->GetHandle());

    // One small layer is enough to have the same file refused, since this reader takes indexed
    // files only without layers.
    f.layers = {PsdLayerSpec{}};
    f.layers[0].bottom = f.layers[0].right = 1;
    f.layers[0].channels = {{0, PsdRawChannel({1})}};
    EXPECT_EQ(Load(f), nullptr);
}

TEST_F(PsdOldReader, PackBitsCompositeAndLayerChannels)
{
    // Composite: a grey 4 x 2 image, one stream over both rows; -128 does nothing.
    PsdFixture f;
    f.mode = 1;
    f.channels = 1;
    f.columns = 4;
    // Code 1 is PackBits, followed by the row lengths 3 and 5. 0xFD is -3 and repeats the next
    // byte four times, which fills the first row with 9; 0x80 is passed over; 0x03 copies the next
    // four bytes into the second row.
    f.merged.U16(1).U16(3).U16(5).U8(0xFD).U8(9).U8(0x80).U8(0x03).U8(1).U8(2).U8(3).U8(4);
    auto image = Load(f);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetPixelValue(3, 0), 9);
    EXPECT_EQ(image->GetPixelValue(0, 1), 1);
    EXPECT_EQ(image->GetPixelValue(3, 1), 4);
    // Cut short, the channel is incomplete and the file fails.
    f.merged.bytes.resize(f.merged.bytes.size() - 2);
    EXPECT_EQ(Load(f), nullptr);

    // A layer channel: each row decoded on its own, a run past the row's end cut there.
    PsdFixture layered;
    PsdLayerSpec l = rgba_layer(0, 0, 0);
    // The first row's run gives four bytes of 40 for two columns. If the surplus were carried on
    // as in the composite, the second row would start with 40 instead of 60.
    l.channels[0].second = PsdBytes().U16(1).U16(2).U16(2).U8(0xFD).U8(40).U8(0xFF).U8(60).bytes;
    layered.layers = {l};
    image = Load(layered);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(GetRValue(pixel(*image, 1, 0)), 40);
    EXPECT_EQ(GetRValue(pixel(*image, 0, 1)), 60);
}

// A value per centimetre is multiplied by 2.54: 118.11 gives 299.9994, which is cut to 299 and not
// rounded to 300. The horizontal value is per inch and stays as it is.
TEST_F(PsdOldReader, ResolutionFollowsEachValuesOwnUnit)
{
    PsdFixture f;
    f.resources = PsdResource(1005, resolution(300, 1, 118.11, 2));
    CImageDoc doc;
    doc.SetResolution(1, 1);
    ASSERT_NE(Load(f, &doc), nullptr);
    EXPECT_EQ(doc.GetResolutionX(), 300);
    EXPECT_EQ(doc.GetResolutionY(), 299); // 118.11 per centimetre, truncated

    // A resolution of no size is not taken.
    f.resources = PsdResource(1005, resolution(0, 1, 72, 1));
    ASSERT_NE(Load(f, &doc), nullptr);
    // The same document is used again, so 300 is what the first load left there; a stored 0 must
    // not overwrite it.
    EXPECT_EQ(doc.GetResolutionX(), 300);
}

// The length byte counts towards the padding. An empty name takes 1 byte and gets one more, "ab"
// takes 3 and gets one more, and "abc" already fills 4. The resolution behind it is found only if
// both the name and the odd content are stepped over correctly.
TEST_F(PsdOldReader, ResourceNamesArePaddedToAnEvenSize)
{
    for (const std::string name : {"", "ab", "abc"}) {
        SCOPED_TRACE(name);
        PsdBytes named;
        named.Text("8BIM").U16(1000).U8(int(name.size())).Text(name);
        if (name.size() % 2 == 0)
            named.U8(0);
        named.Block(PsdBytes().U8(1)).U8(0); // odd content, one pad byte
        PsdFixture f;
        f.resources.Add(named).Add(PsdResource(1005, resolution(72, 1, 72, 1)));
        PsdReadState state;
        ASSERT_TRUE(ReadState(f.Build(), state));
        EXPECT_TRUE(state.resolution.seen);
    }
}

// Layers that fill the whole section leave no room for the global mask information. That is
// reported on standard output but does not stop the load.
TEST_F(PsdOldReader, SectionUsedUpByItsLayersWarnsThatMaskInfoIsMissing)
{
    PsdFixture f;
    f.layers = {rgba_layer(1, 1, 1)};
    testing::internal::CaptureStdout();
    auto image = Load(f);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("PSD: Stern warning - no mask info."),
              std::string::npos);
    EXPECT_NE(image, nullptr);
}

TEST_F(PsdOldReader, DamagedFilesFailAndLeaveTheDocumentUntouched)
{
    // The sound file has a resolution and an alpha name on purpose. A reader that handed them to
    // the document before it had read everything would be caught by the checks after each damaged
    // load.
    auto base = [] {
        PsdFixture f;
        f.channels = 4;
        f.resources = PsdResource(1005, resolution(300, 1, 300, 1))
                          .Add(PsdResource(1006, alpha_names({"Alpha"})));
        f.layers = {rgba_layer(1, 2, 3)};
        return f;
    };
    // A row changes either the fixture before it is built or the finished bytes. The second way is
    // needed for things a fixture does not offer as a field, such as the signature or the version.
    struct Row {
        const char* name;
        std::function<void(PsdFixture&)> damage;
        std::function<void(std::vector<BYTE>&)> bytes;
    };
    auto names = [](int count) {
        std::vector<std::string> list(std::size_t(count), "n");
        return PsdResource(1006, alpha_names(list));
    };
    // Every row breaks one thing only. The counts lie above what the reader accepts, and the last
    // rows reach the composite, which is read here because the file names an alpha channel.
    const std::vector<Row> rows = {
        {"signature", nullptr, [](auto& b) { b[0] = 'X'; }},
        {"version 2", nullptr, [](auto& b) { b[5] = 2; }},
        {"truncated", nullptr, [](auto& b) { b.resize(b.size() - 30); }},
        {"no rows", [](auto& f) { f.rows = 0; }, nullptr},
        {"30001 columns", [](auto& f) { f.columns = 30001; }, nullptr},
        {"101 layers", [](auto& f) { f.layers.assign(101, rgba_layer(0, 0, 0)); }, nullptr},
        {"31 channels",
         [](auto& f) {
             f.layers[0].channels.resize(31, {3, PsdRawChannel(fill(4, 0))});
         },
         nullptr},
        {"31 alpha names", [&](auto& f) { f.resources = names(31); }, nullptr},
        {"201 guides",
         [](auto& f) {
             PsdBytes g;
             // The guide count comes after a version and two grid sizes; each guide is a four-byte
             // position and one byte for its direction.
             g.U32(1).U32(0).U32(0).U32(201);
             for (int i = 0; i < 201; ++i)
                 g.U32(0).U8(0);
             f.resources = PsdResource(1032, g);
         },
         nullptr},
        {"resource signature",
         [](auto& f) { f.resources = PsdResource(1005, resolution(1, 1, 1, 1), "MIB8"); }, nullptr},
        {"blend signature", nullptr,
         [](auto& b) {
             // Image resources begin with "8BIM" too, so the search includes the blend key;
             // otherwise it would hit the first resource and not the layer record.
             const std::string key = "8BIMnorm";
             std::search(b.begin(), b.end(), key.begin(), key.end())[0] = 'X';
         }},
        {"channel past the end",
         [](auto& f) { f.layers[0].channels[0].second = PsdBytes().U16(0).U8(1).bytes; }, nullptr},
        {"layer compression 2",
         [](auto& f) { f.layers[0].channels[1].second = PsdBytes().U16(2).Add(fill(4, 0)).bytes; },
         nullptr},
        {"no green channel", [](auto& f) { f.layers[0].channels[1].first = 5; }, nullptr},
        {"layer wider than allowed", [](auto& f) { f.layers[0].left = -40000; }, nullptr},
        {"16 bits", [](auto& f) { f.depth = 16; }, nullptr},
        {"composite compression 3", [](auto& f) { f.merged.U16(3); }, nullptr},
        {"composite cut short", [](auto& f) { f.merged = raw_planes({fill(4, 0)}); }, nullptr},
    };
    // If the undamaged file did not load, every failure below would pass for the wrong reason.
    ASSERT_NE(Load(base()), nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PsdFixture f = base();
        if (row.damage)
            row.damage(f);
        std::vector<BYTE> bytes = f.Build();
        if (row.bytes)
            row.bytes(bytes);
        // A fresh document for each row, set to 72, tells the file's 300 apart from an untouched
        // value and keeps one row from affecting the next.
        CImageDoc doc;
        doc.SetResolution(72, 72);
        // Messages the reader prints about the damage are caught and dropped to keep the test
        // output readable.
        testing::internal::CaptureStdout();
        auto image = Load(bytes, &doc);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(image, nullptr);
        EXPECT_EQ(doc.GetResolutionX(), 72);
        EXPECT_TRUE(doc.GetAlphaChannels().empty());
    }
    EXPECT_EQ(psd_load_flattened(folder.Path("missing.psd").c_str(), nullptr), nullptr);
}

} // namespace
