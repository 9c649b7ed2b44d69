/*
 * Writes a small document as a work file, reads it back, and checks that damaged input is refused
 * with the document left empty. FillSmallDocument builds the document in memory and
 * SmallDocumentStream spells out the same content field by field, so the two must change together;
 * the offsets it reports tell the damage tests where to patch or cut. Tests of content that stream
 * lacks, such as masks, floating layers and record blocks, take their bytes from
 * WriteWorkFileBytes and read them into a second document. ExpectEmpty states what a failed read
 * must leave behind, and ExpectWrittenAgainAsRead that a document once read keeps writing the same
 * bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/WorkFile.h"
#include "formats/MetadataBlock.h"
#include "image/DibImage.h"
#include "platform/archive.h"
#include "platform/message_box.h"
#include "platform/registry_store.h"
#include "test_support_layers.h"
#include "workfile_fixture.h"
#include "workfile_stream.h"

namespace {

// The block is made with size 25, so the closing zero is not part of the stream and the text has
// to be compared by length.
constexpr char kComment[] = "Created with Velmora 2026"; // 25 bytes without its zero

// Adds nothing to its base; the recording prompter and PromptTexts() used below are inherited.
class WorkFileTest : public WorkFileFixture {};

// The small document of the byte-exact test: canvas 4 x 3, one layer, a selection, one alpha
// channel, a comment, a named path and a vertical guide.
void FillSmallDocument(CImageDoc& doc)
{
    // Width 4 and height 3 are also the size of the layer, the selection and the alpha channel
    // below; a selection or channel of another size would make the written file unreadable.
    doc.SetCanvasSize(4, 3);
    doc.SetResolution(72, 72);
    doc.SetTransparentColor(-1);
    COptimizeDlg& settings = *doc.GetOptimizeDlg();
    // These thirteen settings are assigned in the order the stream stores them, from quality to
    // target bits, which makes it easy to match them with the row of integers in
    // SmallDocumentStream.
    settings.m_nQuality = 80;
    settings.m_nColorChoice = 8;
    settings.m_nPaletteType = 2;
    settings.m_bIndexMode = FALSE;
    settings.m_nFileTypeIndex = OPTIMIZE_TYPE_JPG;
    settings.m_bTransparent = FALSE;
    settings.m_bInterlace = FALSE;
    settings.m_bProgressive = TRUE;
    // All bits set reads as -1 in a signed field, which is how the hand-written stream gives it.
    settings.m_crTransparent = 0xFFFFFFFF;
    settings.m_bOptimized = TRUE;
    settings.m_nAddColors = 0;
    settings.m_bDithering = FALSE;
    settings.m_nTargetBits = 24;
    settings.m_strPaletteFile.clear();
    settings.m_strNamingMask = "*_web";

    CSprite* layer = NewImageLayer("Layer 1", 4, 3, 0x40);
    // The linked flag is not in the layer's own record but in the extension, so this one value
    // shows whether the extension was read.
    layer->m_bLinked = TRUE;
    doc.AddLayer(layer, -1, FALSE, FALSE);

    CChannel* selection = CChannel::NewSelection(4, 3, &doc);
    // The last two arguments are a width and a height: the rectangle covers pixels (1,1) and
    // (2,1). It must not be empty, because an empty selection is not written.
    selection->CombineRect(CHANNEL_OP_ADD, 1, 1, 2, 1);
    doc.SetSelection(selection);
    const BYTE red[3] = {0, 0, 255};
    CChannel* alpha = CChannel::NewChannel(4, 3, "Alpha 1", 50, red, &doc);
    // One pixel wide and three high, this fills the left column, so (0,2) is 255 when it is read
    // back.
    alpha->CombineRect(CHANNEL_OP_ADD, 0, 0, 1, 3);
    doc.GetAlphaChannels().push_back(alpha);

    doc.AddMetadataBlock(metadata_block_new("comment", 1, 25, kComment, METADATA_KIND_BYTES));

    auto* path = new PathRecord;
    path->points = new PathPointList;
    // The coordinates are fractions that binary doubles hold exactly, so they can be compared
    // without rounding error. The order of the points is kept in the file too.
    path->points->AddTail(path_point_new(PATH_POINT_ANCHOR, 0.5, 1.5));
    path->points->AddTail(path_point_new(PATH_POINT_CONTROL, 2.25, 1.0));
    path->type = 1;
    path->closed = 1;
    path->name = "Outline";
    doc.GetPathList().push_back(path);

    // The members are the reference count, the position and the orientation, while the file stores
    // the orientation first and then the position, without the count.
    doc.EnsureGuideList().push_back(new GuideRecord{0, 2, 1});
}

// The version-6 stream of the small document, written field by field. Object records go
// through the archive, so class numbers follow their order as in any archive.
std::vector<BYTE> SmallDocumentStream(CImageDoc& doc, StreamOffsets* offsets = nullptr)
{
    // Scalars are literals, but layer, selection and alpha channel are serialized from the live
    // document. Tests that have changed the document may still use the reported offsets, as long
    // as nothing before the offset in question has changed its length.
    StreamWriter w;
    StreamOffsets at;
    w.Dword(11576);
    at.canvas = w.Size();
    // Width, height and the index of the active layer, counted from the top. The index therefore
    // sits 8 bytes after the canvas offset, and the file type that follows at byte 16 (4 for the
    // magic, 12 for these three).
    w.Int(4).Int(3).Int(0);
    w.Int(200).Int(0).Int(0).Int(-1).Int(0);
    w.Text("").Text("").Text("");
    w.Int(72).Int(72).Int(0);
    // The save settings in the order FillSmallDocument assigns them: 80 is the quality, the lone
    // -1 the transparent colour and 24 the target bits.
    w.Int(80).Int(8).Int(2).Int(0).Int(0).Int(0).Int(0).Int(1).Int(-1).Int(1).Int(0).Int(0).Int(24);
    at.paletteSize = w.Size();
    // A palette size of 0 means that no palette bytes follow, so the palette file name comes
    // directly after it.
    w.Dword(0).Text("").Text("*_web");
    at.layerCount = w.Size();
    w.Dword(1).Object(doc.GetLayerList().GetAt(0));
    at.selectionFlag = w.Size();
    w.Int(1).Object(doc.GetSelection());
    at.channelCount = w.Size();
    w.Dword(1).Object(doc.GetAlphaChannels()[0]);
    at.blockCount = w.Size();
    // The name is stored as length 8 and eight bytes, its zero included; the 1 after it is the
    // block's flags. The data further down has a length of its own and no zero.
    w.Dword(1).ZeroTerminated("comment").Dword(1);
    at.blockSize = w.Size();
    w.Dword(25).Bytes(kComment, 25);
    at.pathCount = w.Size();
    w.Dword(1).Int(1).Int(1).Int(0).Int(0);
    at.pointCount = w.Size();
    // A point takes 20 bytes, a four-byte type and two doubles, so the two points fill 40 bytes
    // after their count.
    w.Dword(2).Int(1).Double(0.5).Double(1.5).Int(2).Double(2.25).Double(1.0);
    at.pathName = w.Size();
    w.ZeroTerminated("Outline");
    at.ownerIndex = w.Size();
    // The owner of a floating top layer, as an index counted from the top; -1 says that nothing
    // floats.
    w.Int(-1);
    at.guideCount = w.Size();
    // One guide with orientation 1 and position 2. The orientation lies 4 bytes after the count,
    // where the damage test patches it.
    w.Dword(1).Int(1).Int(2);
    at.extension = w.Size();
    // The extension: no floating layer; the layer's own extension (its version, then the
    // linked flag); no record blocks.
    w.Dword(0x58574A5A).Dword(1).Int(-1);
    at.extensionLayers = w.Size();
    // One layer entry of 8 bytes (version 1, flags 1 for linked), then a record block count of 0.
    // With the 12 bytes written before, the extension is 28 bytes long.
    w.Dword(1).Int(1).Dword(1).Dword(0);
    if (offsets)
        *offsets = at;
    return w.Take();
}

// Where the extension starts in a stream whose layers have no masks and whose metadata
// blocks are all plain.
std::size_t ExtensionStart(const std::vector<BYTE>& bytes, int layerCount)
{
    // Counted back from the end: four leading dwords, the last of them the layer count, then 8
    // bytes per layer and the record block count. One layer gives 16 + 8 + 4 = 28 bytes, three
    // layers give 44. A mask or a record block adds bytes this sum does not know.
    return bytes.size() - (4 * 4 + 8 * layerCount + 4);
}

// A document read from a file writes what it holds again unchanged, read after read. (Mask
// images made in memory have no palette until they were read once, so the first writing of
// a document made in memory is not the reference.)
void ExpectWrittenAgainAsRead(CImageDoc& doc)
{
    // The reference is what the passed document writes now, not the bytes it was once read from,
    // so the caller must pass a document that came out of a read.
    const std::vector<BYTE> first = WriteWorkFileBytes(doc);
    CImageDoc again;
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // statement.
    ASSERT_TRUE(ReadWorkFileBytes(again, first.data(), first.size()));
    EXPECT_EQ(FirstDifference(WriteWorkFileBytes(again), first), -1);
}

// The state after a failed read, whether the document was new or filled beforehand. The guide list
// must be gone, not merely empty, and undo must be switched on again so that the document stays
// usable.
void ExpectEmpty(CImageDoc& doc)
{
    EXPECT_EQ(doc.GetLayerList().GetCount(), 0);
    EXPECT_EQ(doc.GetActiveLayer(), nullptr);
    EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
    EXPECT_EQ(doc.GetSelection(), nullptr);
    EXPECT_TRUE(doc.GetAlphaChannels().empty());
    EXPECT_TRUE(doc.GetMetadataBlocks().empty());
    EXPECT_TRUE(doc.GetPathList().empty());
    EXPECT_EQ(doc.GetGuideList(), nullptr);
    EXPECT_EQ(doc.GetWidth(), 0);
    EXPECT_EQ(doc.GetHeight(), 0);
    EXPECT_TRUE(doc.IsUndoEnabled());
}

// The writer is held against the hand-written bytes first, and the reader then gets those same
// bytes. A mistake made alike in writer and reader would survive a plain round trip but shows up
// here.
TEST_F(WorkFileTest, WritesTheSmallDocumentByteForByteAndReadsItBack)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    const std::vector<BYTE> expected = SmallDocumentStream(doc);
    // FirstDifference yields an offset, so a failure names the first wrong byte; -1 also rules out
    // a difference in length.
    ASSERT_EQ(FirstDifference(WriteWorkFileBytes(doc), expected), -1);

    CImageDoc back;
    ASSERT_TRUE(ReadWorkFileBytes(back, expected.data(), expected.size()));
    EXPECT_TRUE(prompter->prompts.empty());
    EXPECT_EQ(back.GetWorkFileVersion(), 6);
    EXPECT_EQ(back.GetFileType(), 200);
    EXPECT_EQ(back.GetWidth(), 4);
    EXPECT_EQ(back.GetHeight(), 3);
    EXPECT_EQ(back.GetResolutionX(), 72);
    EXPECT_EQ(back.GetTransparentColor(), -1);
    EXPECT_EQ(back.GetOptimizeDlg()->m_nQuality, 80);
    EXPECT_EQ(back.GetOptimizeDlg()->m_strNamingMask, "*_web");
    EXPECT_TRUE(back.IsUndoEnabled());
    // Filling the document from a file must not leave undo steps behind, or the user could undo
    // the opening itself.
    EXPECT_EQ(back.GetUndoArray().size(), 0u);

    ASSERT_EQ(back.GetLayerList().GetCount(), 1);
    CSprite* layer = back.GetLayerList().GetAt(0);
    EXPECT_EQ(back.GetActiveLayer(), layer);
    EXPECT_EQ(layer->GetName(), "Layer 1");
    EXPECT_EQ(layer->GetDocument(), &back);
    EXPECT_TRUE(layer->IsLinked());
    // The last pixel of the 4 x 3 layer, so a short or shifted pixel block would show. Grey 0x40
    // gives 0x404040 whatever the order of the colour bytes.
    EXPECT_EQ(layer->GetImage()->GetPixelValue(3, 2), 0x404040);

    ASSERT_NE(back.GetSelection(), nullptr);
    EXPECT_EQ(back.GetSelection()->GetValueAt(1, 1), 255);
    EXPECT_EQ(back.GetSelection()->GetValueAt(0, 0), 0);
    // The image has to know that it belongs to a channel; a layer mask's image is expected to
    // carry a different kind.
    EXPECT_EQ(back.GetSelection()->GetImage()->GetOwnerKind(), kOwnerChannel);
    ASSERT_EQ(back.GetAlphaChannels().size(), 1u);
    EXPECT_EQ(back.GetAlphaChannels()[0]->GetName(), "Alpha 1");
    EXPECT_EQ(back.GetAlphaChannels()[0]->GetValueAt(0, 2), 255);
    EXPECT_EQ(back.GetAlphaChannels()[0]->GetDocument(), &back);

    ASSERT_EQ(back.GetMetadataBlocks().size(), 1u);
    const MetadataBlock* block = back.GetMetadataBlocks()[0];
    EXPECT_STREQ(block->name, "comment");
    EXPECT_EQ(block->kind, METADATA_KIND_BYTES);
    EXPECT_EQ(block->flags, 1u);
    ASSERT_EQ(block->size, 25u);
    EXPECT_EQ(std::memcmp(block->data, kComment, 25), 0);

    ASSERT_EQ(back.GetPathList().size(), 1u);
    const PathRecord* path = back.GetPathList()[0];
    EXPECT_EQ(path->name, "Outline");
    EXPECT_EQ(path->id, 1);
    EXPECT_EQ(path->closed, 1);
    ASSERT_NE(path->points, nullptr);
    ASSERT_EQ(path->points->GetCount(), 2);
    EXPECT_DOUBLE_EQ(path->points->GetTail()->x, 2.25);

    ASSERT_NE(back.GetGuideList(), nullptr);
    ASSERT_EQ(back.GetGuideList()->size(), 1u);
    const GuideRecord* guide = back.GetGuideList()->front();
    EXPECT_EQ(guide->refCount, 0);
    EXPECT_EQ(guide->position, 2);
    EXPECT_EQ(guide->orientation, 1);

    ExpectWrittenAgainAsRead(back);
}

// The bytes up to the extension form a complete file. What the extension carries falls back to its
// default: the layer is there, but its linked flag is off although it was set when written.
TEST_F(WorkFileTest, AFileThatEndsAfterTheGuidesReadsWithoutExtensionData)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    StreamOffsets at;
    std::vector<BYTE> bytes = SmallDocumentStream(doc, &at);
    bytes.resize(at.extension);

    CImageDoc back;
    ASSERT_TRUE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
    ASSERT_EQ(back.GetLayerList().GetCount(), 1);
    EXPECT_FALSE(back.GetLayerList().GetAt(0)->IsLinked());
    EXPECT_EQ(back.GetGuideList()->size(), 1u);
}

// Changing the first dword from 11576 to 11575 makes the version unknown. Since version numbers
// are recognised by exact value, a near miss must fail like any other.
TEST_F(WorkFileTest, UnknownMagicIsReportedAndNothingAfterItIsRead)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    std::vector<BYTE> bytes = SmallDocumentStream(doc);
    PatchDword(bytes, 0, 11575);

    CImageDoc back;
    // The target is filled beforehand to show that a refused file also clears what the document
    // held, rather than leaving the old content in place.
    FillSmallDocument(back);
    EXPECT_FALSE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
    // Comparing the whole list also proves that the message came once and that no second one
    // followed.
    EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Invalid Velmora file format"});
    EXPECT_EQ(prompter->prompts[0].type, MB_OK | MB_ICONINFORMATION);
    ExpectEmpty(back);
}

// Cuts the stream at each length from 0 to one byte less than the whole, so a cut falls inside
// every field and on every border between fields.
TEST_F(WorkFileTest, EveryCutShortFileFailsAndLeavesTheDocumentEmpty)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    StreamOffsets at;
    const std::vector<BYTE> bytes = SmallDocumentStream(doc, &at);
    // Each read stores the save settings it read; the store's file is written once.
    RegistryWriteBatch settingsWrites;
    // Eight lengths are expected to succeed: the one ending right after the guides and the next
    // seven. From eight extra bytes on, the extension counts as begun and must be complete, so the
    // remaining cuts of its 28 bytes fail again.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE("size " + std::to_string(size));
        prompter->prompts.clear();
        CImageDoc back;
        const BOOL read = ReadWorkFileBytes(back, bytes.data(), size);
        // An older writer's file ends after the guides, and too little for an extension
        // marker is no extension.
        const bool endsWhereAFileMay = size >= at.extension && size < at.extension + 8;
        // A BOOL is compared with a bool as integers, so success has to be exactly 1, not just any
        // nonzero value.
        EXPECT_EQ(read, endsWhereAFileMay);
        if (!read) {
            ExpectEmpty(back);
            EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Invalid Velmora file format"});
        }
    }
}

// The settings lie near the start of the file and are parsed long before the end is reached.
// Storing them at once would let a damaged file change the user's defaults.
TEST_F(WorkFileTest, SaveSettingsBecomeTheDefaultsOnlyWhenTheWholeFileReads)
{
    CImageDoc doc;
    FillSmallDocument(doc); // quality 80
    StreamOffsets at;
    const std::vector<BYTE> bytes = SmallDocumentStream(doc, &at);
    CImageDoc damaged;
    // One byte less than a complete file: the cut falls into the guide's position, after the
    // settings have been read. This read has to come before the good one, which stores 80 for
    // good.
    EXPECT_FALSE(ReadWorkFileBytes(damaged, bytes.data(), at.extension - 1));
    // 75 is the fallback for a missing key, so the check holds as long as the file's 80 was not
    // stored.
    EXPECT_EQ(GetProfileInt("image optimize", "lossy", 75), 75);
    CImageDoc whole;
    EXPECT_TRUE(ReadWorkFileBytes(whole, bytes.data(), bytes.size()));
    EXPECT_EQ(GetProfileInt("image optimize", "lossy", 75), 80);
}

// Each case overwrites one dword of a good stream and expects failure, one message and an empty
// document. Counts and sizes must be held against the bytes that remain before they are used.
TEST_F(WorkFileTest, DamagedCountsSizesAndValuesFailBeforeAllocating)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    StreamOffsets at;
    const std::vector<BYTE> good = SmallDocumentStream(doc, &at);
    // A value replaces the four bytes at its offset, low byte first, without changing the stream's
    // length.
    struct Case {
        const char* name;
        std::size_t offset;
        std::uint32_t value;
    };
    // Several of these values defeat a check made after multiplying: 0x40000000 times 4 is 2^32,
    // which is 0 in 32 bits, and so is 0x20000000 times 8. The smaller errors matter as well: with
    // a layer count of 2, the reader meets the selection flag where the second layer should start.
    const Case cases[] = {
        {"canvas width 0", at.canvas, 0},
        {"canvas width negative", at.canvas, 0x80000000u},
        {"canvas beyond the area limit", at.canvas, 0x7FFFFFFF},
        {"palette of 1000 bytes", at.paletteSize, 1000},
        {"palette longer than the file", at.paletteSize, 1032},
        {"layer count huge", at.layerCount, 0x40000000},
        {"layer count one too many", at.layerCount, 2},
        {"channel count huge", at.channelCount, 0xFFFFFFFF},
        {"block count huge", at.blockCount, 0x10000000},
        {"block size past the end", at.blockSize, 0xFFFFFFF0},
        {"path count huge", at.pathCount, 0x7FFFFFFF},
        {"point count huge", at.pointCount, 0x20000000},
        {"path name past the end", at.pathName, 0x01000000},
        {"guide count huge", at.guideCount, 0xFFFFFFFF},
        {"guide orientation 2", at.guideCount + 4, 2},
        {"extension for two layers", at.extensionLayers, 2},
        {"layer extension of another version", at.extensionLayers + 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter->prompts.clear();
        // A fresh copy for each case, so that the damage does not add up and each failure belongs
        // to its own patch.
        std::vector<BYTE> bytes = good;
        PatchDword(bytes, c.offset, c.value);
        CImageDoc back;
        EXPECT_FALSE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
        ExpectEmpty(back);
        EXPECT_EQ(PromptTexts(), std::vector<std::string>{"Invalid Velmora file format"});
    }
}

// The values are put into the document and written by the real writer, which stores them as they
// are; refusing them is left to the reader.
TEST_F(WorkFileTest, FarOffsetsAndEndlessCoordinatesAreDamage)
{
    struct Case {
        const char* name;
        int layerX;
        double pointX;
        bool reads;
    };
    // The limit itself, -268435456, is accepted and one less is not. At INT32_MAX - 1 = 2147483646
    // adding the layer width of 4 would overflow an int. The 0.5 is the point's usual x, so those
    // rows test the offset alone.
    const Case cases[] = {
        {"offset at the limit", -(1 << 28), 0.5, true},
        {"offset past the limit", -(1 << 28) - 1, 0.5, false},
        {"offset near the int range", INT32_MAX - 1, 0.5, false},
        {"point at infinity", 0, HUGE_VAL, false},
        {"point not a number", 0, std::nan(""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageDoc doc;
        FillSmallDocument(doc);
        doc.GetLayerList().GetAt(0)->SetImageOffset(c.layerX, 1);
        doc.GetPathList()[0]->points->GetHead()->x = c.pointX;
        const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);
        CImageDoc back;
        EXPECT_EQ(ReadWorkFileBytes(back, bytes.data(), bytes.size()), c.reads);
        if (!c.reads)
            ExpectEmpty(back);
    }
}

// The canvas is 4 x 3 and the odd channel 5 x 3, one column too wide. It is tried first as the
// selection and then as a second alpha channel beside the good one.
TEST_F(WorkFileTest, SelectionOrChannelNotOfTheCanvasSizeIsDamage)
{
    for (bool inSelection : {true, false}) {
        CImageDoc doc;
        FillSmallDocument(doc);
        CChannel* odd = CChannel::NewChannel(5, 3, "Odd", 50, nullptr, &doc);
        // Without a marked pixel the selection would count as empty and be left out of the file,
        // and the wrong size would go unseen.
        odd->CombineRect(CHANNEL_OP_ADD, 0, 0, 1, 1);
        if (inSelection)
            doc.SetSelection(odd);
        else
            doc.GetAlphaChannels().push_back(odd);
        const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);
        CImageDoc back;
        EXPECT_FALSE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
        ExpectEmpty(back);
    }
}

TEST_F(WorkFileTest, AWorkFileAlwaysReopensAsAWorkFile)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    doc.SetFileType(203);
    const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);
    // Byte 16 follows the magic (4 bytes) and the three canvas integers (12 bytes).
    EXPECT_EQ(ReadDword(bytes, 16), 203u); // the document's type is kept in the file

    CImageDoc back;
    // Set to 203 beforehand, so the 200 expected below must come from the reader and cannot be the
    // value of a new document.
    back.SetFileType(203);
    ASSERT_TRUE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
    EXPECT_EQ(back.GetFileType(), 200);
}

// Plain blocks and record blocks are stored in different parts of the file. Two records lie
// between two plain blocks here, so the reader must merge both parts by position; appending the
// records would put "tail" second.
TEST_F(WorkFileTest, RecordBlocksComeBackAsRecordsInTheirPlace)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    // Two zeros lie inside the text, so the length 8 is given explicitly and the bytes are
    // compared with memcmp; a string function would stop after "Exif".
    const char exif[] = "Exif\0\0MM";
    MetadataRecord record{metadata_strdup("APP1"), 8, metadata_bytes_dup(exif, 8)};
    doc.AddMetadataBlock(
        metadata_block_new("APP1", 0, sizeof record, &record, METADATA_KIND_RECORD));
    // A record without name or bytes must come back with a null name and length 0, not with an
    // empty string.
    MetadataRecord empty{nullptr, 0, nullptr};
    doc.AddMetadataBlock(metadata_block_new("APP2", 3, sizeof empty, &empty, METADATA_KIND_RECORD));
    doc.AddMetadataBlock(metadata_block_new("tail", 0, 2, "t", METADATA_KIND_BYTES));

    StreamOffsets at;
    // Called for its offsets alone. The block count can be found with them because nothing before
    // it differs from the small document; the offsets after it no longer fit.
    SmallDocumentStream(doc, &at);
    const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);
    // The plain blocks' count leaves the records out: readers before the extension see two.
    EXPECT_EQ(ReadDword(bytes, at.blockCount), 2u);

    CImageDoc back;
    ASSERT_TRUE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
    const auto& blocks = back.GetMetadataBlocks();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_STREQ(blocks[0]->name, "comment");
    EXPECT_STREQ(blocks[1]->name, "APP1");
    EXPECT_STREQ(blocks[2]->name, "APP2");
    EXPECT_STREQ(blocks[3]->name, "tail");
    ASSERT_EQ(blocks[1]->kind, METADATA_KIND_RECORD);
    const auto* read = static_cast<const MetadataRecord*>(blocks[1]->data);
    EXPECT_STREQ(read->name, "APP1");
    ASSERT_EQ(read->length, 8);
    EXPECT_EQ(std::memcmp(read->bytes, exif, 8), 0);
    ASSERT_EQ(blocks[2]->kind, METADATA_KIND_RECORD);
    EXPECT_EQ(blocks[2]->flags, 3u);
    const auto* none = static_cast<const MetadataRecord*>(blocks[2]->data);
    EXPECT_EQ(none->name, nullptr);
    EXPECT_EQ(none->length, 0);
    ExpectWrittenAgainAsRead(back);
}

// The two layers carry different flags, so entries assigned to the wrong layer or flags mixed up
// with one another would show.
TEST_F(WorkFileTest, LayerMasksAndFlagsTravelInTheExtension)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    CSprite* top = NewImageLayer("Masked", 2, 2, 0x80, 1, 1);
    top->SetLayerMask(CChannel::NewLayerMask(&doc, 2, 2, "Mask", 50, nullptr, nullptr));
    // Marks the left column of the 2 x 2 mask: (0,1) becomes 255 and (1,1) stays 0.
    top->GetLayerMask()->CombineRect(CHANNEL_OP_ADD, 0, 0, 1, 2);
    top->m_bMaskEnabled = TRUE;
    top->m_bMaskShown = TRUE;
    top->m_bPositionLocked = TRUE;
    doc.AddLayer(top, -1, FALSE, FALSE);
    const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);

    CImageDoc back;
    ASSERT_TRUE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
    ASSERT_EQ(StackNames(back.GetLayerList()), (std::vector<std::string>{"Masked", "Layer 1"}));
    const CSprite* masked = back.GetLayerList().GetAt(0);
    ASSERT_NE(masked->GetLayerMask(), nullptr);
    EXPECT_EQ(masked->GetLayerMask()->GetValueAt(0, 1), 255);
    EXPECT_EQ(masked->GetLayerMask()->GetValueAt(1, 1), 0);
    EXPECT_EQ(masked->GetLayerMask()->GetImage()->GetOwnerKind(), kOwnerLayerMask);
    EXPECT_TRUE(masked->IsMaskEnabled());
    EXPECT_TRUE(masked->IsMaskShown());
    // Not set above, while its neighbours are; the mask flags must be kept apart from each other.
    EXPECT_FALSE(masked->IsMaskEdited());
    EXPECT_TRUE(masked->IsPositionLocked());
    EXPECT_FALSE(masked->IsLinked());
    EXPECT_TRUE(back.GetLayerList().GetAt(1)->IsLinked());
    ExpectWrittenAgainAsRead(back);
}

// Layer 1 at the bottom, "Second" above it, and "Floating" floating over Second's pixels
// directly above it.
CSprite* AddFloatingOverSecond(CImageDoc& doc)
{
    // Index -1 adds on top, so the calls build the stack from the bottom up.
    CSprite* second = doc.AddLayer(NewImageLayer("Second", 4, 3, 0x20), -1, FALSE, FALSE);
    CSprite* floating = NewImageLayer("Floating", 2, 1, 0xF0, 1, 1);
    // The target is the image of the layer below, not the layer itself. The file can hold no
    // pointer, so the writer turns it into an index and the reader has to find the image again.
    floating->SetFloatTarget(second->GetImage());
    floating->StoreLockTransparency(TRUE);
    doc.SetFloatingLayer(floating);
    doc.AddLayer(floating, -1, FALSE, FALSE);
    return floating;
}

// The third layer from the top is made active, since 0 would also be the result if the index were
// ignored.
TEST_F(WorkFileTest, ActiveLayerComesBackByItsIndex)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    doc.AddLayer(NewImageLayer("Second"), -1, FALSE, FALSE);
    doc.AddLayer(NewImageLayer("Third"), -1, FALSE, FALSE);
    doc.SetActiveLayerMember(doc.GetLayerList().GetAt(2));
    StreamOffsets at;
    SmallDocumentStream(doc, &at);
    const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);
    // With "Third", "Second" and "Layer 1" from the top down, index 2 is "Layer 1".
    EXPECT_EQ(ReadDword(bytes, at.canvas + 8), 2u);

    CImageDoc back;
    ASSERT_TRUE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
    EXPECT_EQ(back.GetActiveLayer(), back.GetLayerList().GetAt(2));
    EXPECT_EQ(back.GetActiveLayer()->GetName(), "Layer 1");
    EXPECT_EQ(back.GetFloatingLayer(), nullptr);
    // The opener fills the activation list.
    EXPECT_TRUE(back.GetActivationList().empty());

    // An index that names no layer leaves the top layer active.
    std::vector<BYTE> damaged = bytes;
    // Three layers allow the indexes 0 to 2. Unlike a wrong count, an index of 7 does not make the
    // file invalid.
    PatchDword(damaged, at.canvas + 8, 7);
    CImageDoc fallback;
    ASSERT_TRUE(ReadWorkFileBytes(fallback, damaged.data(), damaged.size()));
    EXPECT_EQ(fallback.GetActiveLayer(), fallback.GetLayerList().GetTop());
}

// The owner index in front of the guides is enough when the floating layer is the top one, which
// is why the shortened file must give the same result.
TEST_F(WorkFileTest, TopFloatingLayerFloatsAgainOverItsOwner)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    AddFloatingOverSecond(doc);
    const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);

    // With and without the extension (older writers stop after the guides).
    for (std::size_t size : {bytes.size(), ExtensionStart(bytes, 3)}) {
        SCOPED_TRACE(size);
        CImageDoc back;
        ASSERT_TRUE(ReadWorkFileBytes(back, bytes.data(), size));
        const CSpriteList& layers = back.GetLayerList();
        ASSERT_EQ(StackNames(layers), (std::vector<std::string>{"Floating", "Second", "Layer 1"}));
        ASSERT_EQ(back.GetFloatingLayer(), layers.GetAt(0));
        EXPECT_EQ(layers.GetAt(0)->GetFloatTarget(), layers.GetAt(1)->GetImage());
        EXPECT_TRUE(layers.GetAt(0)->GetLockTransparency());
        EXPECT_TRUE(layers.GetAt(0)->IsTargetRestored());
        EXPECT_EQ(back.GetActiveLayer(), layers.GetAt(0));
    }
}

// The floating layer is at index 1 here. A reader that took the top layer to be the floating one
// would float "Top" over the wrong pixels.
TEST_F(WorkFileTest, FloatingLayerBelowTheTopIsFoundThroughTheExtension)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    AddFloatingOverSecond(doc);
    CSprite* top = NewImageLayer("Top");
    // Put straight into the layer list, above the floating layer, which keeps its target.
    doc.GetLayerList().AddTop(top);
    const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);

    CImageDoc back;
    ASSERT_TRUE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
    const CSpriteList& layers = back.GetLayerList();
    ASSERT_EQ(StackNames(layers),
              (std::vector<std::string>{"Top", "Floating", "Second", "Layer 1"}));
    ASSERT_EQ(back.GetFloatingLayer(), layers.GetAt(1));
    EXPECT_EQ(layers.GetAt(1)->GetFloatTarget(), layers.GetAt(2)->GetImage());
    // The top layer must stay ordinary and must not get the transparency lock that belongs to the
    // floating layer.
    EXPECT_FALSE(layers.GetAt(0)->IsFloating());
    EXPECT_FALSE(layers.GetAt(0)->GetLockTransparency());
    ExpectWrittenAgainAsRead(back);
}

// Missing parts do not all come back alike: the selection returns as an empty channel of canvas
// size, while the points stay null and the name stays without a value.
TEST_F(WorkFileTest, EmptyPartsWriteZeroAndReadBackAsDefaults)
{
    CImageDoc doc;
    FillSmallDocument(doc);
    doc.SetSelection(CChannel::NewSelection(4, 3, &doc)); // empty: not written
    path_points_free(doc.GetPathList()[0]->points);
    // Cleared at once, because the writer looks at this pointer and would otherwise walk a freed
    // list.
    doc.GetPathList()[0]->points = nullptr;
    doc.GetPathList()[0]->name.reset();
    const std::vector<BYTE> bytes = WriteWorkFileBytes(doc);

    CImageDoc back;
    ASSERT_TRUE(ReadWorkFileBytes(back, bytes.data(), bytes.size()));
    ASSERT_NE(back.GetSelection(), nullptr);
    EXPECT_TRUE(back.GetSelection()->IsEmpty());
    EXPECT_EQ(back.GetSelection()->GetWidth(), 4);
    EXPECT_EQ(back.GetSelection()->GetHeight(), 3);
    ASSERT_EQ(back.GetPathList().size(), 1u);
    EXPECT_EQ(back.GetPathList()[0]->points, nullptr);
    EXPECT_FALSE(back.GetPathList()[0]->name.has_value());
}

} // namespace
