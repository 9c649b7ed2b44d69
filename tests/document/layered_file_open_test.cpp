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
#include "res/command_ids.h"
#include "res/file_type_codes.h"
#include "tests/document/document_file_test_base.h"

namespace {

class LayeredFileOpening : public DocumentFileTest {
protected:
    // An RGB TIFF of 4 x 3 pixels, each colour sample the value, opaque, with one extra
    // sample of 77.
    std::string Page(const std::string& name, int value)
    {
        std::string pixels;
        for (int i = 0; i < 4 * 3; ++i)
            pixels += {char(value), char(value), char(value), char(255), char(77)};
        const std::string raw = (folder / (name + ".raw")).string();
        std::ofstream(raw, std::ios::binary) << pixels;
        const std::string path = (folder / (name + ".tif")).string();
        Run("raw2tiff -c none -w 4 -l 3 -b 5 -p rgb '" + raw + "' '" + path + "'");
        Run("tiffset -s 338 2 2 0 '" + path + "'");
        return path;
    }
    static void Run(const std::string& command)
    {
        ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
    }
};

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
    EXPECT_EQ(layers.GetAt(0)->GetName(), "Page 1");
    EXPECT_EQ(layers.GetAt(1)->GetName(), "scan.tif");
    EXPECT_EQ(doc.GetActiveLayer(), layers.GetAt(0));
    EXPECT_EQ(doc.GetTiffCompression(), 32773);
    EXPECT_EQ(doc.GetResolutionX(), 150);
    ASSERT_EQ(doc.GetAlphaChannels().size(), 2u);
    EXPECT_EQ(doc.GetAlphaChannels()[0]->GetName(), "TIFF Channel");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());

    doc.SetModifiedFlag(TRUE);
    ASSERT_TRUE(doc.ExecuteCommand(ID_FILE_SAVE));
    ImportImagePtr saved(ReadTiffFile(path.c_str()));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->layers->size(), 1u) << "the saved file is the flattened image";
    DWORD pixel = 0;
    saved->layers->front()->pixels->GetPixel(1, 1, &pixel);
    EXPECT_EQ(pixel, RGB(90, 90, 90)) << "the top page covers the first";
    EXPECT_EQ(saved->compression, doc.GetTiffCompression());
    EXPECT_TRUE(prompts->prompts.empty());
}

} // namespace
