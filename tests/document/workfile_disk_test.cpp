/*
 * Saves documents to disk and opens them again, checking both the good path and the failures. The
 * fixture gives a test an empty temporary folder and a prompter that records messages instead of
 * showing them. Helpers build a small two-layer document or a large mixed one, and the tests
 * compare the file with the bytes of the in-memory writer, or the opened document with what was
 * put in. Failed loads have to empty the target document and prompt once, while failed saves
 * answer FALSE without a prompt.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/GuideRecord.h"
#include "document/PathRecord.h"
#include "document/WorkFile.h"
#include "formats/MetadataBlock.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "test_support_layers.h"

namespace {

namespace fs = std::filesystem;

class WorkFileDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessagePrompter(prompter);
        // The process id keeps test processes running at the same time out of each other's
        // folders. Tests within one process share the name, so TearDown has to remove the folder.
        folder = fs::temp_directory_path() / ("velmora-workfile-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        // Opening a file stores its save settings as the program's defaults; clearing the section
        // keeps them from reaching later tests.
        WriteProfileString("image optimize", nullptr, nullptr);
        fs::remove_all(folder);
    }

    // GoogleTest builds a new fixture object for each test, so the recorded prompts start empty.
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    fs::path folder;
};

// The layer added last lies on top, so the stack reads Top, Bottom. Top is smaller than the canvas
// and sits at (1, 1), which lets offsets be checked too.
void FillTwoLayers(CImageDoc& doc)
{
    doc.SetCanvasSize(4, 3);
    doc.AddLayer(NewImageLayer("Bottom", 4, 3, 0x10), -1, FALSE, FALSE);
    doc.AddLayer(NewImageLayer("Top", 2, 2, 0x90, 1, 1), -1, FALSE, FALSE);
}

// A file that can't be opened gives an empty vector. The bytes are read as char and converted one
// by one, so a char of -1 becomes 255.
std::vector<BYTE> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> chars{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    return {chars.begin(), chars.end()};
}

TEST_F(WorkFileDiskTest, SavedFileOpensAgainWithItsLayers)
{
    CImageDoc doc;
    FillTwoLayers(doc);
    const std::string path = (folder / "picture.zjw").string();
    ASSERT_TRUE(SaveWorkFile(doc, path));
    EXPECT_EQ(FileBytes(path), WriteWorkFileBytes(doc));

    CImageDoc opened;
    ASSERT_TRUE(LoadWorkFile(opened, path));
    EXPECT_EQ(StackNames(opened.GetLayerList()), (std::vector<std::string>{"Top", "Bottom"}));
    EXPECT_EQ(opened.GetActiveLayer(), opened.GetLayerList().GetTop());
    EXPECT_TRUE(prompter->prompts.empty());
    // Only the work file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(WorkFileDiskTest, MissingFileIsReportedAndLeavesTheDocumentEmpty)
{
    CImageDoc doc;
    // The document starts with layers so that the count of 0 below proves the failed load dropped
    // them.
    FillTwoLayers(doc);
    EXPECT_FALSE(LoadWorkFile(doc, (folder / "missing.zjw").string()));
    EXPECT_EQ(doc.GetLayerList().GetCount(), 0);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Failed to open document.");
}

// On Linux a folder can be opened for reading and fails at the first read, so this takes a
// different route to the same message than a missing file does.
TEST_F(WorkFileDiskTest, AFolderCannotBeOpenedAsADocument)
{
    CImageDoc doc;
    FillTwoLayers(doc);
    EXPECT_FALSE(LoadWorkFile(doc, folder.string()));
    EXPECT_EQ(doc.GetLayerList().GetCount(), 0);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, "Failed to open document.");
}

TEST_F(WorkFileDiskTest, FailedSaveKeepsTheOldFileAndReportsNothing)
{
    CImageDoc doc;
    FillTwoLayers(doc);
    EXPECT_FALSE(SaveWorkFile(doc, (folder / "no such folder" / "picture.zjw").string()));

    // A folder standing where the file should go cannot be replaced.
    const fs::path blocked = folder / "blocked.zjw";
    // The inner folder keeps the blocking one from being empty, so a plain remove of it fails too,
    // and its survival shows that nothing was cleared away.
    fs::create_directories(blocked / "inside");
    EXPECT_FALSE(SaveWorkFile(doc, blocked.string()));
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(WorkFileDiskTest, AMaskedLayerOpensAgainWithMaskFlagsAndPixels)
{
    CImageDoc doc;
    FillTwoLayers(doc);
    CSprite* top = doc.GetLayerList().GetTop();
    // Set before the mask is made, because the mask takes its greys from the layer's colours at
    // that moment. This pixel gives 51, a weighted grey; the plain mean of 200, 10 and 20 would be
    // about 76.
    top->GetImage()->SetPixel(1, 0, RGB(200, 10, 20));
    CChannel* mask = top->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE);
    ASSERT_EQ(top->AddLayerMask(mask, TRUE), mask);
    // Shown ends up on and edited off, so a reader that gave both flags one value would fail
    // below.
    top->ToggleMaskShown();
    top->SetMaskEdited(FALSE);
    top->GetImage()->SetAlpha(0, 1, 33);
    const std::string path = (folder / "masked.zjw").string();
    ASSERT_TRUE(SaveWorkFile(doc, path));

    CImageDoc opened;
    ASSERT_TRUE(LoadWorkFile(opened, path));
    const CSprite* back = opened.GetLayerList().GetTop();
    ASSERT_NE(back->GetLayerMask(), nullptr);
    const CDibImage* backMask = back->GetLayerMask()->GetImage();
    EXPECT_EQ(backMask->GetPixelValue(0, 0), 0x90);
    EXPECT_EQ(backMask->GetPixelValue(1, 0), 51);
    int x, y;
    backMask->GetOffset(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(backMask->GetOwnerLayer(), back);
    EXPECT_TRUE(back->IsMaskEnabled());
    EXPECT_TRUE(back->IsMaskShown());
    EXPECT_FALSE(back->IsMaskEdited());
    EXPECT_EQ(back->GetImage()->GetPixelValue(1, 0), static_cast<LONG>(RGB(200, 10, 20)));
    EXPECT_EQ(back->GetImage()->GetAlpha(0, 1), 33);
    EXPECT_EQ(back->GetImage()->GetAlpha(1, 1), 255);
}

// A document whose pixel blocks are larger than any buffer a writer or reader might keep
// whole, beside small records: a noisy 24-bit layer of 1.4 MB, a masked layer with alpha at an
// offset, a selection, an alpha channel, a comment, a path and a guide.
void FillLargeDocument(CImageDoc& doc)
{
    doc.SetCanvasSize(800, 600);
    CSprite* photo = NewImageLayer("Photo", 800, 600);
    // The fixed seed makes the noise repeatable, which the pinned digests need. The top byte is
    // taken because the low bits of such a generator repeat after short periods; the first byte
    // comes out as 5.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return BYTE(state >> 24);
    };
    CDibImage* image = photo->GetImage();
    BYTE* bits = image->GetBits();
    // A row takes 800 * 3 = 2400 bytes, a multiple of four, so the rows have no padding and this
    // flat loop covers the block exactly.
    for (int i = 0; i < 800 * 3 * 600; ++i)
        bits[i] = next();
    doc.AddLayer(photo, -1, FALSE, FALSE);

    CSprite* top = NewImageLayer("Top", 500, 400, 0x60, 30, 20);
    top->GetImage()->CreateAlpha(255);
    BYTE* alpha = top->GetImage()->GetAlphaPlane();
    // Continues the photo's random sequence, so swapping the two fills would change the pinned
    // bytes.
    for (int i = 0; i < 500 * 400; ++i)
        alpha[i] = next();
    top->SetOpacity(70, FALSE);
    top->SetBlendMode(3, FALSE);
    doc.AddLayer(top, -1, FALSE, FALSE);
    CChannel* mask = top->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE);
    // A failed ASSERT leaves this helper alone; the calling test would carry on with a partly
    // filled document.
    ASSERT_EQ(top->AddLayerMask(mask, TRUE), mask);

    CChannel* selection = CChannel::NewSelection(800, 600, &doc);
    selection->CombineRect(CHANNEL_OP_ADD, 100, 50, 300, 200);
    doc.SetSelection(selection);
    const BYTE red[3] = {0, 0, 255};
    CChannel* channel = CChannel::NewChannel(800, 600, "Alpha 1", 50, red, &doc);
    channel->CombineRect(CHANNEL_OP_ADD, 0, 0, 400, 600);
    doc.GetAlphaChannels().push_back(channel);
    doc.AddMetadataBlock(metadata_block_new("comment", 1, 5, "hello", METADATA_KIND_BYTES));
    auto* path = new PathRecord;
    path->points = new PathPointList;
    // Both coordinates are exact in binary, so no rounding can alter the saved bytes.
    path->points->AddTail(path_point_new(PATH_POINT_ANCHOR, 10.5, 20.25));
    path->name = "Outline";
    doc.GetPathList().push_back(path);
    doc.EnsureGuideList().push_back(new GuideRecord{0, 300, 1});
}

// 64-bit FNV-1a, which depends on the order of the bytes as well as their values.
std::uint64_t Digest(const std::vector<BYTE>& bytes)
{
    std::uint64_t h = 14695981039346656037ull;
    for (BYTE b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// The file's bytes and the document read from it, pinned: a faster writer or reader must give
// exactly these.
TEST_F(WorkFileDiskTest, ALargeDocumentKeepsItsExactBytesThroughSaveAndOpen)
{
    CImageDoc doc;
    FillLargeDocument(doc);
    const std::string path = (folder / "large.zjw").string();
    ASSERT_TRUE(SaveWorkFile(doc, path));
    const std::vector<BYTE> saved = FileBytes(path);
    // The pixel planes make up 3,400,000 of these: photo 1,440,000, top layer 600,000 with 200,000
    // each for alpha and mask, selection and channel 480,000 each. The other 4,301 are headers and
    // small records.
    EXPECT_EQ(saved.size(), 3404301u);
    EXPECT_EQ(Digest(saved), 14936716480128476330ull);
    EXPECT_EQ(saved, WriteWorkFileBytes(doc));

    CImageDoc opened, reference;
    ASSERT_TRUE(LoadWorkFile(opened, path));
    ASSERT_TRUE(ReadWorkFileBytes(reference, saved.data(), saved.size()));
    // Writing both documents out again compares the disk reader with the in-memory one. The digest
    // differs from that of the saved file, so it's pinned separately.
    const std::vector<BYTE> again = WriteWorkFileBytes(opened);
    EXPECT_EQ(again, WriteWorkFileBytes(reference));
    EXPECT_EQ(Digest(again), 16267625447648914132ull);
    EXPECT_TRUE(prompter->prompts.empty());
}

TEST_F(WorkFileDiskTest, AFileCutShortAnywhereFailsAndLeavesTheDocumentEmpty)
{
    CImageDoc doc;
    FillLargeDocument(doc);
    const std::vector<BYTE> whole = WriteWorkFileBytes(doc);
    const std::string path = (folder / "cut.zjw").string();
    // In the header, inside the large pixel block, inside the masked layer, in the last record.
    for (const std::size_t size : {std::size_t(3), std::size_t(200), whole.size() / 3,
                                   whole.size() / 2 + 7, whole.size() - 1}) {
        SCOPED_TRACE(size);
        // The temporary stream is closed at the end of this statement, so the cut file is complete
        // on disk before the load.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(whole.data()), std::streamsize(size));
        // The prompter outlives the loop's rounds, so old prompts must go for the count of one to
        // hold.
        prompter->prompts.clear();
        CImageDoc opened;
        FillTwoLayers(opened);
        EXPECT_FALSE(LoadWorkFile(opened, path));
        EXPECT_EQ(opened.GetLayerList().GetCount(), 0);
        EXPECT_EQ(opened.GetAlphaChannels().size(), 0u);
        EXPECT_EQ(prompter->prompts.size(), 1u);
    }
}

} // namespace
