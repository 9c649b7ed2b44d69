/*
 * Checks how a layer is stored in an archive record and read back. StoreLayer and LoadLayer make a
 * round trip through CArchive, while RecordWriter builds records by hand, so that tests can supply
 * old versions, wrong classes and bad lengths. Its fields must be written in the reader's order:
 * kind and version, kind data, position, properties, image flags, then the name and text path
 * where the version has them. The layer mask and flags such as linked are not in this record;
 * WriteExtension and ReadExtension carry them in a block of their own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "document/Channel.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/MetaFile.h"
#include "platform/archive.h"
#include "test_support_layers.h"

namespace {

// A failed write is reported but the bytes are still returned, since gtest's ASSERT macros can't
// be used in a function that returns a value.
std::vector<BYTE> StoreLayer(const CSprite& layer)
{
    CArchive out;
    out.WriteObject(&layer);
    EXPECT_TRUE(out.IsOk());
    return out.TakeStoredBytes();
}

// Loads one layer and compares the archive's final error with the expected one. The result is null
// when the record fails, so tests that expect success check the pointer before using it.
std::unique_ptr<CSprite> LoadLayer(std::vector<BYTE> bytes,
                                   ArchiveError expected = ArchiveError::None)
{
    CArchive in(std::move(bytes));
    std::unique_ptr<CSprite> layer(in.ReadObjectOf<CSprite>());
    EXPECT_EQ(in.GetError(), expected);
    return layer;
}

// A hand-made record: the class tag, then the body the test writes.
class RecordWriter {
public:
    RecordWriter()
    {
        // The 7 is the length of the class name, which follows without a terminating zero.
        ar << WORD(0xFFFF) << WORD(0) << WORD(7);
        ar.Write("CSprite", 7);
    }
    RecordWriter& Int(std::int32_t value)
    {
        ar << value;
        return *this;
    }
    RecordWriter& Bytes(const void* data, std::size_t size)
    {
        ar.Write(data, size);
        return *this;
    }
    RecordWriter& Object(const CObject* object)
    {
        ar.WriteObject(object);
        return *this;
    }
    // Position, the 23 property words (property 3 = key, 6 = opacity) and both image flags.
    RecordWriter& PositionAndProperties(int key = 50, int opacity = 100)
    {
        // Writes 27 numbers in all: 2 for the position, 23 properties and 2 flags. Both flags are
        // 0, so no image is written after them.
        Int(0).Int(0);
        for (int i = 1; i <= 23; ++i)
            Int(i == 3 ? key : i == 6 ? opacity : 0);
        return Int(0).Int(0);
    }
    std::vector<BYTE> Bytes() { return ar.TakeStoredBytes(); }

    CArchive ar;
};

// A text layer "hi" with origin (3, 4), up to and including the image flags.
void WriteTextLayerStart(RecordWriter& record, int version)
{
    // Zeroed first because the whole struct goes into the record, including the bytes after the
    // face name.
    LOGFONT font{};
    std::strcpy(font.lfFaceName, "Sans");
    // The kind sits in the low 16 bits and the version above it: version 3 adds 3 << 16 = 0x30000.
    record.Int(LAYER_KIND_TEXT | (version << 16)).Int(3).Int(4);
    record.Bytes(&font, sizeof(font)).Int(2).Bytes("hi", 2);
    record.PositionAndProperties();
}

TEST(SpriteArchive, ImageLayerRoundTrips)
{
    std::unique_ptr<CSprite> layer(NewImageLayer("Sky", 5, 4, 77, -3, 8));
    layer->StoreOpacity(35);
    layer->StoreBlendMode(6);
    layer->StoreLockTransparency(TRUE);
    layer->m_nOrderKey = 12;
    layer->m_nSpare1 = 101;
    layer->m_nSpare7 = 107;
    layer->SetTextAnchor(9, -9);
    layer->SetTextImage(NewGreyImage(2, 2, 5));

    std::unique_ptr<CSprite> back = LoadLayer(StoreLayer(*layer));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetKind(), LAYER_KIND_IMAGE);
    EXPECT_EQ(back->GetName(), "Sky");
    EXPECT_EQ(back->GetOpacity(), 35);
    EXPECT_EQ(back->GetBlendMode(), 6);
    EXPECT_TRUE(back->GetLockTransparency());
    EXPECT_EQ(back->GetOrderKey(), 12);
    EXPECT_EQ(back->m_nSpare1, 101);
    EXPECT_EQ(back->m_nSpare7, 107);
    EXPECT_EQ(back->GetTextAnchor().y, -9);
    int x, y;
    back->GetPosition(&x, &y);
    EXPECT_EQ(x, -3);
    EXPECT_EQ(y, 8);
    ASSERT_NE(back->GetLayerImage(), nullptr);
    // The owner is a pointer to a live layer, so reading has to set it to the new object; the same
    // goes for the text image below.
    EXPECT_EQ(back->GetLayerImage()->GetOwnerLayer(), back.get());
    EXPECT_EQ(back->GetLayerImage()->GetPixelValue(4, 3),
              layer->GetLayerImage()->GetPixelValue(4, 3));
    ASSERT_NE(back->GetTextImage(), nullptr);
    EXPECT_EQ(back->GetTextImage()->GetOwnerLayer(), back.get());
}

TEST(SpriteArchive, TextLayerWithPathRoundTrips)
{
    CSprite layer;
    layer.SetKind(LAYER_KIND_TEXT);
    layer.SetText("");
    layer.SetTextDrawOrigin(11, 12);
    LOGFONT font{};
    font.lfHeight = -24;
    std::strcpy(font.lfFaceName, "Serif");
    layer.SetTextFont(&font);
    layer.SetTextColor(RGB(1, 2, 3));
    auto* path = new PathRecord;
    path->type = 2;
    path->closed = 1;
    path->state = 4;
    path->name = "Along";
    path->points = new PathPointList;
    // Both 0.25 and -7.5 have exact binary forms, so the value read back can be compared for
    // equality.
    path->points->AddTail(path_point_new(PATH_POINT_ANCHOR, 0.25, -7.5));
    path->points->AddTail(path_point_new(PATH_POINT_STROKE_START, 3, 4));
    layer.SetTextPath(path);
    layer.m_nTextPathValue = 9;

    std::unique_ptr<CSprite> back = LoadLayer(StoreLayer(layer));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsTextLayer());
    EXPECT_EQ(back->GetText(), "");
    EXPECT_EQ(back->GetTextDrawOrigin().x, 11);
    EXPECT_EQ(back->GetTextFont()->lfHeight, -24);
    EXPECT_STREQ(back->GetTextFont()->lfFaceName, "Serif");
    EXPECT_EQ(back->GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(back->m_nTextPathValue, 9);
    const PathRecord* read = back->GetTextPath();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->type, 2);
    EXPECT_EQ(read->closed, 1);
    EXPECT_EQ(read->state, 4);
    EXPECT_EQ(read->name, "Along");
    EXPECT_EQ(read->id, 0);
    ASSERT_EQ(read->points->GetCount(), 2);
    EXPECT_EQ(read->points->GetHead()->y, -7.5);
    EXPECT_EQ(read->points->GetTail()->kind, PATH_POINT_STROKE_START);
}

TEST(SpriteArchive, PathWithoutPointsOrNameReadsBackEmpty)
{
    CSprite layer;
    layer.SetKind(LAYER_KIND_TEXT);
    layer.SetTextPath(new PathRecord);
    std::unique_ptr<CSprite> back = LoadLayer(StoreLayer(layer));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetTextPath(), nullptr);
    // A path stored without points comes back with an empty list and not a null one, while a
    // missing name stays missing.
    ASSERT_NE(back->GetTextPath()->points, nullptr);
    EXPECT_TRUE(back->GetTextPath()->points->IsEmpty());
    EXPECT_FALSE(back->GetTextPath()->name.has_value());
}

TEST(SpriteArchive, OlderVersionsLeaveOutNameAndPath)
{
    // Version 3: no name follows the image flags.
    RecordWriter v3record;
    WriteTextLayerStart(v3record, 3);
    std::unique_ptr<CSprite> v3 = LoadLayer(v3record.Bytes());
    ASSERT_NE(v3, nullptr);
    EXPECT_EQ(v3->GetName(), "");
    EXPECT_EQ(v3->GetText(), "hi");
    EXPECT_EQ(v3->GetTextDrawOrigin().y, 4);

    // Version 5: a path, but no path name.
    RecordWriter v5;
    WriteTextLayerStart(v5, 5);
    // Name length 4 and the name, then 1 to say that a path follows. Its six numbers end with the
    // point count 0; a version 6 record would go on with the length of the path name.
    v5.Int(4).Bytes("Text", 4).Int(1);
    v5.Int(0).Int(1).Int(0).Int(2).Int(0).Int(0);
    std::unique_ptr<CSprite> read = LoadLayer(v5.Bytes());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetName(), "Text");
    ASSERT_NE(read->GetTextPath(), nullptr);
    EXPECT_FALSE(read->GetTextPath()->name.has_value());

    // Written again, the unnamed path gets name length 0 and reads back unnamed.
    std::unique_ptr<CSprite> again = LoadLayer(StoreLayer(*read));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->GetTextPath()->name.has_value());
}

TEST(SpriteArchive, IgnoredPropertiesAndUnsavedStateDoNotComeBack)
{
    RecordWriter record;
    record.Int(LAYER_KIND_TEXT | (6 << 16)).Int(0).Int(0);
    LOGFONT font{};
    record.Bytes(&font, sizeof(font)).Int(0);
    // After the position come properties 1 to 5: the key 33 is the third, the transparency lock
    // the fifth. The 111, 222 and 444 fill the places around them, so a reader off by one would
    // not return 33.
    record.Int(0).Int(0).Int(111).Int(222).Int(33).Int(444).Int(1);
    for (int i = 6; i <= 23; ++i)
        record.Int(0);
    record.Int(0).Int(0).Int(0).Int(0);
    std::unique_ptr<CSprite> read = LoadLayer(record.Bytes());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetOrderKey(), 33);
    EXPECT_TRUE(read->GetLockTransparency());

    // The mask and flags are set here to show that the main record leaves them out; ReadExtension
    // is what brings them back.
    std::unique_ptr<CSprite> layer(NewImageLayer("Masked"));
    layer->SetLayerMask(CChannel::NewSelection(4, 3, nullptr));
    layer->m_bLinked = TRUE;
    layer->m_bPositionLocked = TRUE;
    layer->m_bMaskEnabled = TRUE;
    std::unique_ptr<CSprite> back = LoadLayer(StoreLayer(*layer));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLayerMask(), nullptr);
    EXPECT_FALSE(back->IsLinked());
    EXPECT_FALSE(back->IsPositionLocked());
    EXPECT_FALSE(back->IsMaskEnabled());
}

TEST(SpriteArchive, LayersWithoutKindDataWriteANullObject)
{
    CSprite empty;
    empty.SetKind(LAYER_KIND_IMAGE);
    // The layer has no image, yet a null object still holds its place in the record, so the fields
    // after it are read from the right offset.
    std::unique_ptr<CSprite> back = LoadLayer(StoreLayer(empty));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetLayerImage(), nullptr);
    int x, y;
    back->GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
}

TEST(SpriteArchive, ObjectLayerDropsItsMetafileAndReadsWithoutPixels)
{
    CMetaFile metafile;
    metafile.m_header.right = 200;
    metafile.m_header.bottom = 100;
    metafile.m_records.assign(40, 7);
    // An old object layer, named, followed by an image layer that the same archive reads on.
    RecordWriter record;
    record.Int(LAYER_KIND_OBJECT | (6 << 16)).Object(&metafile);
    record.PositionAndProperties(9, 80).Int(5).Bytes("Chart", 5).Int(0);
    std::unique_ptr<CSprite> image(NewImageLayer("After"));
    // A second layer in the same archive shows that the reader took exactly the metafile's bytes;
    // if it stopped early or went too far, this layer would not load.
    record.Object(image.get());
    const std::vector<BYTE> bytes = record.Bytes();

    CArchive in(bytes.data(), bytes.size());
    std::unique_ptr<CSprite> object(in.ReadObjectOf<CSprite>());
    std::unique_ptr<CSprite> after(in.ReadObjectOf<CSprite>());
    ASSERT_TRUE(in.IsOk());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetKind(), LAYER_KIND_OBJECT);
    EXPECT_EQ(object->GetLayerImage(), nullptr);
    EXPECT_EQ(object->GetName(), "Chart");
    EXPECT_EQ(object->GetOpacity(), 80);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetName(), "After");

    // Another class where the metafile belongs fails the record.
    RecordWriter wrong;
    // An image layer is a valid object but not a metafile, so the error is BadClass and not
    // Corrupt, and the whole layer fails with it.
    wrong.Int(LAYER_KIND_OBJECT | (6 << 16)).Object(image.get());
    wrong.PositionAndProperties().Int(0).Int(0);
    EXPECT_EQ(LoadLayer(wrong.Bytes(), ArchiveError::BadClass), nullptr);
}

TEST(SpriteArchive, CountsAndLengthsBeyondTheBytesLeftFailTheRecord)
{
    // Text length larger than the record.
    RecordWriter text;
    LOGFONT font{};
    text.Int(LAYER_KIND_TEXT | (6 << 16)).Int(0).Int(0).Bytes(&font, sizeof(font));
    // Only 2 bytes follow a claimed length of 2147483647, so the length has to be held against the
    // bytes left before it is used.
    text.Int(0x7FFFFFFF).Bytes("ab", 2);
    EXPECT_EQ(LoadLayer(text.Bytes(), ArchiveError::Corrupt), nullptr);

    // Negative name length.
    RecordWriter name;
    WriteTextLayerStart(name, 6);
    name.Int(-1);
    EXPECT_EQ(LoadLayer(name.Bytes(), ArchiveError::Corrupt), nullptr);

    // Point count past the end.
    RecordWriter points;
    WriteTextLayerStart(points, 6);
    // Name length 0, path flag 1, five path numbers, then a count of 1000000 with no point after
    // it.
    points.Int(0).Int(1).Int(0).Int(1).Int(0).Int(0).Int(0).Int(1000000);
    EXPECT_EQ(LoadLayer(points.Bytes(), ArchiveError::Corrupt), nullptr);

    // Path name length past the end.
    RecordWriter pathName;
    WriteTextLayerStart(pathName, 6);
    pathName.Int(0).Int(1).Int(0).Int(1).Int(0).Int(0).Int(0).Int(0).Int(50).Bytes("x", 1);
    EXPECT_EQ(LoadLayer(pathName.Bytes(), ArchiveError::Corrupt), nullptr);

    // A record cut short anywhere fails cleanly.
    std::unique_ptr<CSprite> layer(NewImageLayer("Cut"));
    std::vector<BYTE> bytes = StoreLayer(*layer);
    // Cuts the record at 0, 7, 14 and so on, below its full size. The unique_ptr takes whatever
    // ReadObject returns, so a partly read object would not leak.
    for (std::size_t size = 0; size < bytes.size(); size += 7) {
        CArchive in(bytes.data(), size);
        std::unique_ptr<CObject> read(in.ReadObject(nullptr));
        EXPECT_FALSE(in.IsOk()) << size;
    }
}

TEST(SpriteArchive, ExtensionCarriesMaskAndFlags)
{
    std::unique_ptr<CSprite> layer(NewImageLayer("Masked"));
    CChannel* mask = CChannel::NewSelection(4, 3, nullptr);
    mask->GetImage()->SetPixel(1, 1, 200);
    layer->SetLayerMask(mask);
    layer->m_bMaskEnabled = TRUE;
    layer->m_bMaskShown = TRUE;
    layer->m_bLinked = TRUE;
    CArchive out;
    layer->WriteExtension(out);
    ASSERT_TRUE(out.IsOk());

    CSprite back;
    CArchive in(out.TakeStoredBytes());
    back.ReadExtension(in);
    ASSERT_TRUE(in.IsOk());
    // Nothing left over means the reader took exactly what the writer wrote, so data placed after
    // the block would still line up.
    EXPECT_EQ(in.BytesLeft(), 0u);
    ASSERT_NE(back.GetLayerMask(), nullptr);
    EXPECT_EQ(back.GetLayerMask()->GetImage()->GetPixelValue(1, 1), 200);
    EXPECT_TRUE(back.GetLayerMask()->GetImage()->IsLayerMask());
    EXPECT_TRUE(back.IsMaskEnabled());
    EXPECT_TRUE(back.IsMaskShown());
    EXPECT_FALSE(back.IsMaskEdited());
    EXPECT_TRUE(back.IsLinked());
    EXPECT_FALSE(back.IsPositionLocked());

    // A block of an unknown version changes nothing.
    CArchive bad;
    // The block opens with its version, here 99; the word 1 after it must not reach the layer.
    bad << std::int32_t(99) << std::uint32_t(1);
    CArchive badIn(bad.TakeStoredBytes());
    CSprite untouched;
    untouched.ReadExtension(badIn);
    EXPECT_EQ(badIn.GetError(), ArchiveError::Corrupt);
    EXPECT_FALSE(untouched.IsLinked());
}

} // namespace
