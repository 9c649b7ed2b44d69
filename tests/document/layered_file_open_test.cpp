// Opening TIFF and PSD files into documents and saving a TIFF document over its file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "formats/ImportImage.h"
#include "formats/tiff/TiffFile.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "tests/document/document_file_test_base.h"
#include "tests/formats/psd_test_files.h"

namespace {

// Makes its TIFF files with the libtiff command line tools, so raw2tiff, tiffset and tiffcp must
// be on the path of the machine that runs these tests.
class LayeredFileOpening : public DocumentFileTest {
protected:
    // An RGB TIFF of 4 x 3 pixels, each colour sample the value, opaque, with one extra
    // sample of 77.
    std::string Page(const std::string& name, int value)
    {
        // Each pixel takes five bytes: three colour samples, alpha and the extra sample. A page is
        // thus 4 x 3 x 5 = 60 bytes, which must agree with the width, length and band count given
        // to raw2tiff.
        std::string pixels;
        for (int i = 0; i < 4 * 3; ++i)
            pixels += {char(value), char(value), char(value), char(255), char(77)};
        const std::string raw = (folder / (name + ".raw")).string();
        // The unnamed stream closes at the end of this statement, so the data is on disk before
        // raw2tiff reads it.
        std::ofstream(raw, std::ios::binary) << pixels;
        const std::string path = (folder / (name + ".tif")).string();
        Run("raw2tiff -c none -w 4 -l 3 -b 5 -p rgb '" + raw + "' '" + path + "'");
        // Tag 338 describes the two samples after RGB: 2 marks the first as unassociated alpha and
        // 0 leaves the second unspecified. That second sample is the one expected to come back as
        // a channel.
        Run("tiffset -s 338 2 2 0 '" + path + "'");
        return path;
    }
    static void Run(const std::string& command)
    {
        // A failed assertion leaves just this helper, so the calling test goes on. The command is
        // printed with the failure because the tools' own output is discarded.
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    }
};

// Follows a two-page file through opening, the state of the new document and a save over the same
// path, then reads the file back to see what was written.
TEST_F(LayeredFileOpening, ATiffOpensWithItsPagesAndChannelsAndSavesOverItself)
{
    const std::string first = Page("first", 40);
    const std::string second = Page("second", 90);
    const std::string path = (folder / "scan.tif").string();
    Run("tiffcp -c packbits '" + first + "' '" + second + "' '" + path + "'");
    // Every page sets the resolution; the last one read decides.
    Run("tiffset -d 1 -s 282 150 '" + path + "'");

    CImageDoc doc;
    doc.SetFileType(FILETYPE_TIFF);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    const CSpriteList& layers = doc.GetLayerList();
    ASSERT_EQ(layers.GetCount(), 2);
    // Pages stack upwards, so the second page is at index 0. It is called "Page 1" because pages
    // are counted from 0.
    EXPECT_EQ(layers.GetAt(0)->GetName(), "Page 1");
    EXPECT_EQ(layers.GetAt(1)->GetName(), "scan.tif") << "the first page is named after the file";
    // The first page is shown and active; the second waits hidden above it.
    EXPECT_EQ(doc.GetActiveLayer(), layers.GetAt(1));
    EXPECT_TRUE(layers.GetAt(1)->GetImage()->IsVisible());
    EXPECT_FALSE(layers.GetAt(0)->GetImage()->IsVisible());
    // 32773 is the TIFF code for PackBits, the compression that tiffcp was told to use.
    EXPECT_EQ(doc.GetTiffCompression(), 32773);
    EXPECT_EQ(doc.GetResolutionX(), 150);
    // Each of the two pages brings one channel, from its fifth sample.
    ASSERT_EQ(doc.GetAlphaChannels().size(), 2u);
    EXPECT_EQ(doc.GetAlphaChannels()[0]->GetName(), "TIFF Channel");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());

    // Opening leaves the document unmodified, so the flag is set by hand before saving.
    doc.SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc.ExecuteCommand(ID_FILE_SAVE));
    ImportImagePtr saved(ReadTiffFile(path.c_str()));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->layers->size(), 1u) << "the saved file is the flattened image";
    DWORD pixel = 0;
    saved->layers->front()->pixels->GetPixel(1, 1, &pixel);
    // The second page lies on top with a value of 90 but is hidden, so flattening gives the first
    // page's 40.
    EXPECT_EQ(pixel, RGB(40, 40, 40)) << "the first page is the one shown";
    EXPECT_EQ(saved->compression, doc.GetTiffCompression());
    EXPECT_TRUE(prompts->prompts.empty());
}

// Writes the fixture to `path` and opens it as a document.
void OpenPsd(CImageDoc& doc, const std::filesystem::path& path, const PsdFixture& psd)
{
    const std::vector<BYTE> bytes = psd.Build();
    // As the stream is a temporary, the file is complete and closed before the document opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    doc.SetFileType(FILETYPE_PSD);
    ASSERT_TRUE(doc.OnOpenDocument(path.string()));
}

// Places three layers at different spots, with settings on the bottom one, and checks that each
// value reaches the right layer.
TEST_F(LayeredFileOpening, APsdPutsEveryLayerWhereTheFileSaysWithTheBottomLayersSettings)
{
    PsdFixture psd;
    psd.rows = 6;
    psd.columns = 8;
    PsdLayerSpec paper = PsdPlacedLayer("Paper", 1, 2, 5, 4, 30);
    // The file stores opacity from 0 to 255 and the layer as a percentage: 171 / 255 is 67.06 %,
    // read as 67.
    paper.opacity = 171; // 67 %
    paper.blend = "mul ";
    paper.flags = 0x02; // hidden
    // A 2 x 2 mask at (3, 3) on the canvas: one pixel in from the layer's corner.
    paper.mask.U32(3).U32(3).U32(5).U32(5).U8(0).U8(0).U16(0);
    // Channel id -2 is the layer mask in a PSD. Its four samples fill the 2 x 2 rectangle set
    // above.
    paper.channels.push_back({-2, PsdRawChannel({200, 200, 200, 200})});
    // The file lists layers from the bottom up, while the document counts from the top, so the
    // expected table runs the other way. "Left" starts outside the canvas and must still keep its
    // full 3 x 3 size.
    psd.layers = {paper, PsdPlacedLayer("Left", -2, -1, 3, 3, 90),
                  PsdPlacedLayer("Right", 5, 3, 3, 2, 150)};
    CImageDoc doc;
    OpenPsd(doc, folder / "placed.psd", psd);
    const CSpriteList& layers = doc.GetLayerList();
    ASSERT_EQ(layers.GetCount(), 3);
    struct Expected {
        const char* name;
        int x, y, width, height;
    } expected[] = {{"Right", 5, 3, 3, 2}, {"Left", -2, -1, 3, 3}, {"Paper", 1, 2, 5, 4}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        const CSprite* layer = layers.GetAt(i);
        EXPECT_EQ(layer->GetName(), expected[i].name);
        const CDibImage* image = layer->GetImage();
        int x = 0, y = 0;
        image->GetOffset(x, y);
        EXPECT_EQ(x, expected[i].x);
        EXPECT_EQ(y, expected[i].y);
        EXPECT_EQ(image->GetWidth(), expected[i].width);
        EXPECT_EQ(image->GetHeight(), expected[i].height);
    }
    const CSprite* bottom = layers.GetBottom();
    EXPECT_EQ(bottom->GetOpacity(), 67);
    EXPECT_EQ(bottom->GetBlendMode(), LAYER_MODE_MULTIPLY);
    EXPECT_FALSE(bottom->GetImage()->IsVisible());
    EXPECT_TRUE(layers.GetTop()->GetImage()->IsVisible());
    const CChannel* mask = bottom->GetLayerMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(bottom->IsMaskEnabled());
    const CDibImage* maskImage = mask->GetImage();
    int maskX = 0, maskY = 0;
    maskImage->GetOffset(maskX, maskY);
    // The mask image takes the layer's offset of (1, 2), not the (3, 3) at which the file places
    // the mask.
    EXPECT_EQ(maskX, 1);
    EXPECT_EQ(maskY, 2);
    // Mask pixels are layer-relative: the file's mask starts one pixel in from the corner.
    EXPECT_EQ(maskImage->GetPixelValue(0, 0), 0);
    // Canvas point (3, 3) less the layer offset (1, 2) gives (2, 1), the first mask pixel, and (3,
    // 2) is the last. Points outside the file's rectangle, such as (4, 3), take its default value
    // of 0.
    EXPECT_EQ(maskImage->GetPixelValue(2, 1), 200);
    EXPECT_EQ(maskImage->GetPixelValue(3, 2), 200);
    EXPECT_EQ(maskImage->GetPixelValue(4, 3), 0);
    EXPECT_FALSE(doc.IsModified());
}

// With no layer records there is no stored layer name to use, so the single layer takes the file's
// name.
TEST_F(LayeredFileOpening, APsdWithoutLayerRecordsNamesItsLayerAfterTheFile)
{
    PsdFixture psd;
    psd.rows = 2;
    psd.columns = 3;
    CImageDoc doc;
    OpenPsd(doc, folder / "merged.psd", psd);
    ASSERT_EQ(doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(doc.GetLayerList().GetBottom()->GetName(), "merged.psd");
}

TEST_F(LayeredFileOpening, EveryLayerOfAGreyPsdIsDrawn)
{
    // A grey bottom layer of 40 over the whole canvas and a grey layer of 200 above it on the
    // right half, opaque on its top row and transparent below.
    PsdFixture psd;
    psd.mode = 1;
    psd.channels = 1;
    psd.rows = 2;
    psd.columns = 4;
    PsdLayerSpec bottom;
    bottom.name = "Paper";
    bottom.bottom = 2, bottom.right = 4;
    // Eight samples cover the 4 x 2 canvas. There is no alpha channel here, so this layer is
    // opaque.
    bottom.channels = {{0, PsdRawChannel(std::vector<BYTE>(8, 40))}};
    PsdLayerSpec top;
    top.name = "Ink";
    top.left = 2, top.bottom = 2, top.right = 4;
    // Alpha is stored row by row: the first two samples cover the top row of this 2 x 2 layer and
    // the last two the row below.
    top.channels = {{-1, PsdRawChannel({255, 255, 0, 0})},
                    {0, PsdRawChannel(std::vector<BYTE>(4, 200))}};
    psd.layers = {bottom, top};
    CImageDoc doc;
    OpenPsd(doc, folder / "grey.psd", psd);
    ASSERT_EQ(doc.GetLayerList().GetCount(), 2);
    EXPECT_EQ(doc.GetLayerList().GetBottom()->GetName(), "Paper");
    // The composite is drawn before it is read, over the whole 4 x 2 canvas.
    doc.CompositeRegion(0, 0, 4, 2);
    CDibImage* out = doc.GetCompositeImage();
    ASSERT_NE(out, nullptr);
    struct Expected {
        int x, y, grey;
    };
    // The two points at 200 are under the opaque top row of "Ink". At (3, 1) that layer is
    // transparent, so the 40 below shows through, and the other two points lie to its left.
    for (const Expected& e : {Expected{0, 0, 40}, Expected{2, 0, 200}, Expected{3, 0, 200},
                              Expected{1, 1, 40}, Expected{3, 1, 40}}) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y);
        COLORREF colour = 0;
        out->GetPixelRGB(e.x, e.y, &colour);
        EXPECT_EQ(colour, RGB(e.grey, e.grey, e.grey));
        EXPECT_EQ(out->GetAlpha(e.x, e.y), 255);
    }
}

} // namespace
