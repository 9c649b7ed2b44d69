// Work files of the versions before 6, written by hand as their writers laid them out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/WorkFile.h"
#include "image/DibImage.h"
#include "image/MetaFile.h"
#include "platform/message_box.h"
#include "test_support_layers.h"
#include "workfile_stream.h"

namespace {

// Installs a recording prompter so that messages are collected instead of shown. A successful read
// stores the file's save settings as defaults, so TearDown removes them; otherwise one test's
// quality could reach the next.
class WorkFileVersionsTest : public ::testing::Test {
protected:
    void SetUp() override { SetMessagePrompter(prompter); }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        // A null key removes the whole section, not a single value.
        WriteProfileString("image optimize", nullptr, nullptr);
    }

    // Each test gets its own fixture object and so starts with an empty list of prompts.
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
};

// Field 19: the layer list.
void WriteLayerList(StreamWriter& w, const std::vector<const CSprite*>& bottomFirst)
{
    // The count comes first, then the layers from the bottom up. Reading reverses the view: the
    // last layer written is GetAt(0).
    w.Dword(static_cast<std::uint32_t>(bottomFirst.size()));
    for (const CSprite* layer : bottomFirst)
        w.Object(layer);
}

// Fields 21 to 28: no selection, no alpha channels, no metadata, and one path of one point
// without a name (names came with version 6).
void WriteEmptyChannelsAndOnePath(StreamWriter& w)
{
    // Three zeros: the selection flag, the channel count and the block count. None is followed by
    // data.
    w.Int(0).Dword(0).Dword(0);
    // After the path count come four integers of the path, a point count of 1 and one point at
    // (3.0, 2.0). The next field follows directly, since no name is stored.
    w.Dword(1).Int(1).Int(0).Int(0).Int(0).Dword(1).Int(1).Double(3.0).Double(2.0);
}

// The guides end the file, with no extension after them. The path gets the name "Path" from the
// reader, whereas a version 6 path stored without a name stays nameless.
TEST_F(WorkFileVersionsTest, Version5HasGuidesButNoPathNames)
{
    // The test owns the layer and must keep it alive until its record is written; the document
    // read later has a layer of its own.
    std::unique_ptr<CSprite> layer(NewImageLayer("Base", 4, 3, 0x30));
    StreamWriter w;
    w.Dword(11571).Int(4).Int(3).Int(0);
    WritePlainFileFields(w);
    WriteLayerList(w, {layer.get()});
    WriteEmptyChannelsAndOnePath(w);
    // No floating owner, then two guides as pairs of orientation and position: (0, 1) and (1, 3).
    w.Int(-1).Dword(2).Int(0).Int(1).Int(1).Int(3);
    const std::vector<BYTE> bytes = w.Take();

    CImageDoc doc;
    ASSERT_TRUE(ReadWorkFileBytes(doc, bytes.data(), bytes.size()));
    EXPECT_EQ(doc.GetWorkFileVersion(), 5);
    ASSERT_EQ(StackNames(doc.GetLayerList()), std::vector<std::string>{"Base"});
    EXPECT_EQ(doc.GetActiveLayer(), doc.GetLayerList().GetTop());
    // The stored flag was 0, yet the document has a selection object, an empty one.
    ASSERT_NE(doc.GetSelection(), nullptr);
    EXPECT_TRUE(doc.GetSelection()->IsEmpty());
    ASSERT_EQ(doc.GetPathList().size(), 1u);
    EXPECT_EQ(doc.GetPathList()[0]->name, "Path");
    EXPECT_EQ(doc.GetPathList()[0]->points->GetHead()->x, 3.0);
    ASSERT_NE(doc.GetGuideList(), nullptr);
    ASSERT_EQ(doc.GetGuideList()->size(), 2u);
    EXPECT_EQ(doc.GetGuideList()->at(0)->orientation, 0);
    EXPECT_EQ(doc.GetGuideList()->at(0)->position, 1);
    EXPECT_EQ(doc.GetGuideList()->at(1)->orientation, 1);
    EXPECT_EQ(doc.GetGuideList()->at(1)->position, 3);
    EXPECT_TRUE(prompter->prompts.empty());
}

// The object layer's record is written by hand because it holds a metafile where an ordinary layer
// holds its image. That the fields after it still read correctly shows that the reader consumed
// the record to its exact end.
TEST_F(WorkFileVersionsTest, ObjectLayerOpensWithoutPixels)
{
    std::unique_ptr<CSprite> base(NewImageLayer("Base", 4, 3, 0x30));
    CMetaFile metafile;
    // At 1440 units per inch, the picture is one inch wide and half an inch high.
    metafile.m_header.right = 1440;
    metafile.m_header.bottom = 720;
    metafile.m_header.unitsPerInch = 1440;
    metafile.m_records.assign(64, 3);
    StreamWriter w;
    w.Dword(11571).Int(4).Int(3).Int(0);
    WritePlainFileFields(w);
    // The base layer's record names class CSprite first: the object layer refers back to it.
    w.Dword(2).Object(base.get());
    // In an archive's class tag the high bit marks a class already named and the low bits give its
    // number: 0x8000 | 1 is the first class of the stream, CSprite. If another object came before
    // the base layer, the number would have to change.
    const WORD spriteClass = 0x8001;
    // The first integer holds two values, the kind in the low half and 5 in the high half. The
    // reader has to separate them, since GetKind() is expected to return the kind alone.
    w.Bytes(&spriteClass, sizeof spriteClass).Int(LAYER_KIND_OBJECT | (5 << 16)).Object(&metafile).Int(1).Int(1);
    // Counts from 1 to 23 and writes zero except for the third value, 60, and the sixth, 100.
    for (int i = 1; i <= 23; ++i)
        w.Int(i == 3 ? 60 : i == 6 ? 100 : 0);
    // The name is stored as length 6 and six bytes without a closing zero, unlike the names of
    // paths and metadata blocks.
    w.Int(0).Int(0).Int(6).Bytes("Object", 6).Int(0);
    WriteEmptyChannelsAndOnePath(w);
    w.Int(-1).Dword(0);
    const std::vector<BYTE> bytes = w.Take();

    CImageDoc doc;
    ASSERT_TRUE(ReadWorkFileBytes(doc, bytes.data(), bytes.size()));
    ASSERT_EQ(StackNames(doc.GetLayerList()), (std::vector<std::string>{"Object", "Base"}));
    const CSprite* object = doc.GetLayerList().GetAt(0);
    EXPECT_EQ(object->GetKind(), LAYER_KIND_OBJECT);
    // No image is made from the metafile while reading, so code that handles layers must expect
    // null here.
    EXPECT_EQ(object->GetLayerImage(), nullptr);
    EXPECT_EQ(doc.GetLayerList().GetAt(1)->GetImage()->GetPixelValue(3, 2), 0x303030);
    EXPECT_TRUE(prompter->prompts.empty());
}

// The file stops after the owner index. The guide list is therefore null, which differs from a
// list that was stored with a count of 0.
TEST_F(WorkFileVersionsTest, Version4EndsWithTheFloatingOwnerAndHasNoGuideList)
{
    std::unique_ptr<CSprite> base(NewImageLayer("Base", 4, 3, 0x30));
    std::unique_ptr<CSprite> floating(NewImageLayer("Floating", 2, 2, 0xC0, 1, 1));
    StreamWriter w;
    w.Dword(11570).Int(4).Int(3).Int(0);
    WritePlainFileFields(w);
    WriteLayerList(w, {base.get(), floating.get()});
    WriteEmptyChannelsAndOnePath(w);
    // Counted from the top, index 1 is "Base": the top layer floats over the image of the layer
    // below it.
    w.Int(1);
    const std::vector<BYTE> bytes = w.Take();

    CImageDoc doc;
    ASSERT_TRUE(ReadWorkFileBytes(doc, bytes.data(), bytes.size()));
    EXPECT_EQ(doc.GetWorkFileVersion(), 4);
    EXPECT_EQ(doc.GetGuideList(), nullptr);
    const CSpriteList& layers = doc.GetLayerList();
    ASSERT_EQ(StackNames(layers), (std::vector<std::string>{"Floating", "Base"}));
    ASSERT_EQ(doc.GetFloatingLayer(), layers.GetAt(0));
    EXPECT_EQ(layers.GetAt(0)->GetFloatTarget(), layers.GetAt(1)->GetImage());
}

// This version stores no canvas size. The size comes from the image, 5 x 4, which becomes the
// bottom layer "Background" under the layers of the list.
TEST_F(WorkFileVersionsTest, Version3KeepsOneImageAndASeparateFloatingLayer)
{
    auto image = std::unique_ptr<CDibImage>(NewGreyImage(5, 4, 0x50));
    std::unique_ptr<CSprite> middle(NewImageLayer("Middle", 2, 2, 0x60, 1, 1));
    std::unique_ptr<CSprite> floating(NewImageLayer("Lifted", 1, 1, 0x70, 2, 2));
    StreamWriter w;
    // The 1 announces the image object, which stands where later versions have width, height and
    // active index.
    w.Dword(11564).Int(1).Object(image.get());
    WritePlainFileFields(w);
    WriteLayerList(w, {middle.get()});
    // The floating layer is a record of its own after the layer list, announced by a 1. No owner
    // index is stored, so the reader has no layer to float it over.
    w.Int(1).Object(floating.get());
    WriteEmptyChannelsAndOnePath(w);
    const std::vector<BYTE> bytes = w.Take();

    CImageDoc doc;
    ASSERT_TRUE(ReadWorkFileBytes(doc, bytes.data(), bytes.size()));
    EXPECT_EQ(doc.GetWorkFileVersion(), 3);
    EXPECT_EQ(doc.GetWidth(), 5);
    EXPECT_EQ(doc.GetHeight(), 4);
    const CSpriteList& layers = doc.GetLayerList();
    ASSERT_EQ(StackNames(layers), (std::vector<std::string>{"Lifted", "Middle", "Background"}));
    const CSprite* background = layers.GetAt(2);
    EXPECT_EQ(background->GetOpacity(), 100);
    // The last pixel of the 5 x 4 image, to show that the whole image arrived.
    EXPECT_EQ(background->GetImage()->GetPixelValue(4, 3), 0x505050);
    EXPECT_EQ(background->GetImage()->GetDocument(), &doc);
    // The separate floating layer stays an ordinary layer on top, active.
    EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
    EXPECT_FALSE(layers.GetAt(0)->IsFloating());
    EXPECT_EQ(doc.GetActiveLayer(), layers.GetAt(0));
    // The file holds no selection, so the empty one is made to the width of the image.
    EXPECT_EQ(doc.GetSelection()->GetWidth(), 5);
    EXPECT_EQ(doc.GetGuideList(), nullptr);
    EXPECT_EQ(doc.GetPathList()[0]->name, "Path");
}

// An announced object may still be null in an archive. The reader must treat that as damage and
// not go on with a null image or layer.
TEST_F(WorkFileVersionsTest, Version3WithoutItsImageOrFloatingObjectIsInvalid)
{
    std::unique_ptr<CSprite> middle(NewImageLayer("Middle"));
    // In the second pass the image is good, so the null floating layer alone has to make the read
    // fail.
    for (bool imageMissing : {true, false}) {
        SCOPED_TRACE(imageMissing ? "image" : "floating layer");
        prompter->prompts.clear();
        StreamWriter w;
        w.Dword(11564).Int(1);
        if (imageMissing) {
            w.Object(nullptr);
        } else {
            std::unique_ptr<CDibImage> image(NewGreyImage(4, 3, 0));
            w.Object(image.get());
        }
        WritePlainFileFields(w);
        WriteLayerList(w, {middle.get()});
        // The 1 promises a floating layer, but the record that follows is a null object.
        w.Int(1).Object(nullptr);
        WriteEmptyChannelsAndOnePath(w);
        const std::vector<BYTE> bytes = w.Take();

        CImageDoc doc;
        EXPECT_FALSE(ReadWorkFileBytes(doc, bytes.data(), bytes.size()));
        EXPECT_EQ(doc.GetLayerList().GetCount(), 0);
        EXPECT_EQ(doc.GetSelection(), nullptr);
        // Stops the test when the count is wrong, since the next line would index an empty list.
        ASSERT_EQ(prompter->prompts.size(), 1u);
        EXPECT_EQ(prompter->prompts[0].text, "Invalid Velmora file format");
    }
}

} // namespace
