#include <gtest/gtest.h>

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
#include "document/WorkFile.h"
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
        folder = fs::temp_directory_path() / ("velmora-workfile-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        SetMessagePrompter(nullptr);
        WriteProfileString("image optimize", nullptr, nullptr);
        fs::remove_all(folder);
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    fs::path folder;
};

void FillTwoLayers(CImageDoc& doc)
{
    doc.SetCanvasSize(4, 3);
    doc.AddLayer(NewImageLayer("Bottom", 4, 3, 0x10), -1, FALSE, FALSE);
    doc.AddLayer(NewImageLayer("Top", 2, 2, 0x90, 1, 1), -1, FALSE, FALSE);
}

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
    FillTwoLayers(doc);
    EXPECT_FALSE(LoadWorkFile(doc, (folder / "missing.zjw").string()));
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
    top->GetImage()->SetPixel(1, 0, RGB(200, 10, 20));
    CChannel* mask = top->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE);
    ASSERT_EQ(top->AddLayerMask(mask, TRUE), mask);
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

} // namespace
