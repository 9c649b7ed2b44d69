// Selection files written and read back, and whole-document copies.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/SelectionFile.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "test_support_layers.h"
#include "temp_home.h"

namespace {

// Gives an empty vector for a file that cannot be opened, just as for an empty file.
std::vector<BYTE> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The temporary stream is destroyed at the end of the statement,
// which flushes and closes the file before a test reads it. Write errors are not reported.
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Lists the mask values row by row from the top left. The size is not part of the result, so a
// test that depends on it checks width and height as well.
std::vector<int> Values(CChannel* channel)
{
    std::vector<int> values;
    for (int y = 0; y < channel->GetHeight(); ++y)
        for (int x = 0; x < channel->GetWidth(); ++x)
            values.push_back(channel->GetValueAt(x, y));
    return values;
}

// Gives each test a small document with a selection and a temporary folder of its own for the
// files.
class SelectionFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetCanvasSize(7, 5);
        doc.SetSelection(CChannel::NewSelection(7, 5, &doc));
        // The rows of an ellipse differ from one another, so a mask read back with its rows out of
        // step would not compare equal.
        doc.GetSelection()->CombineEllipse(CHANNEL_OP_ADD, 1, 1, 5, 3, TRUE);
    }
    std::string Path(const char* name) const { return folder / name; }

    TempFolder folder;
    CImageDoc doc;
};

TEST_F(SelectionFile, RoundTripIsExact)
{
    CChannel* saved = doc.GetSelection();
    const std::string path = Path("round.sel");
    ASSERT_TRUE(doc.SaveObjectToFile(path.c_str(), saved));

    const std::vector<BYTE> bytes = FileBytes(path);
    const BYTE head[] = {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00, 'C', 'C', 'h', 'a', 'n', 'n', 'e', 'l'};
    // The expected head is 14 bytes, six and then the eight letters of the class name. A shorter
    // file must stop the test here, before the comparison reads past its end.
    ASSERT_GT(bytes.size(), sizeof head);
    EXPECT_EQ(std::memcmp(bytes.data(), head, sizeof head), 0);

    // The caller owns the loaded channel, while its document pointer must lead back to the
    // document that read it.
    std::unique_ptr<CChannel> loaded(doc.LoadChannelFromFile(path.c_str()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetDocument(), &doc);
    EXPECT_EQ(loaded->GetImage()->GetOwnerKind(), kOwnerChannel);
    EXPECT_EQ(loaded->GetName(), saved->GetName());
    EXPECT_EQ(loaded->GetOpacity(), saved->GetOpacity());
    EXPECT_EQ(std::memcmp(loaded->GetColor(), saved->GetColor(), 3), 0);
    EXPECT_EQ(loaded->GetWidth(), 7);
    EXPECT_EQ(loaded->GetHeight(), 5);
    RECT a, b;
    loaded->GetBoundsRect(&a);
    saved->GetBoundsRect(&b);
    EXPECT_EQ(std::vector<LONG>({a.left, a.top, a.right, a.bottom}),
              std::vector<LONG>({b.left, b.top, b.right, b.bottom}));
    EXPECT_EQ(Values(loaded.get()), Values(saved));
}

TEST_F(SelectionFile, UnreadableFilesGiveNull)
{
    const std::vector<BYTE> good = WriteSelectionBytes(doc.GetSelection());
    CSprite layer;
    const std::vector<BYTE> foreign = WriteSelectionBytes(&layer);
    // Each case fails at a different point: no bytes at all, an object of another class, nothing
    // after the 14 bytes that end with the class name, and a file short of its last 5 bytes.
    struct {
        const char* name;
        std::vector<BYTE> bytes;
    } files[] = {
        {"empty", {}},
        {"another_class", foreign},
        {"cut_after_the_class_name", std::vector<BYTE>(good.begin(), good.begin() + 14)},
        {"cut_in_the_mask", std::vector<BYTE>(good.begin(), good.end() - 5)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = Path(f.name);
        WriteBytes(path, f.bytes);
        EXPECT_EQ(doc.LoadChannelFromFile(path.c_str()), nullptr);
    }
    // A missing file gives the caller the same null as a damaged one.
    EXPECT_EQ(doc.LoadChannelFromFile(Path("missing.sel").c_str()), nullptr);
}

TEST_F(SelectionFile, AFailedSaveKeepsTheOldFile)
{
    const std::string path = Path("kept.sel");
    WriteBytes(path, {1, 2, 3});
    // Without write permission the folder takes no new or renamed entries, though files in it can
    // still be read.
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
    // The result is kept until the permissions are restored, so the folder can be read and cleaned
    // up whatever the save did.
    const bool refused = !doc.SaveObjectToFile(path.c_str(), doc.GetSelection());
    std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
    // Root may write anywhere; the test only holds where the folder refuses.
    if (refused)
        EXPECT_EQ(FileBytes(path), (std::vector<BYTE>{1, 2, 3}));
    // The parent folder does not exist, so this save must fail for every user, root included.
    EXPECT_FALSE(doc.SaveObjectToFile(Path("no/such/folder.sel").c_str(), doc.GetSelection()));
}

TEST(DuplicateDocument, CopiesEverythingTheCopyNeeds)
{
    CImageDoc doc;
    doc.SetCanvasSize(6, 4);
    doc.SetResolution(300, 150);
    // With -1 as the position each new layer goes on top, so "top" ends at index 0 and "bottom" at
    // index 1.
    CSprite* bottom = doc.AddLayer(NewImageLayer("bottom", 6, 4, 10), -1, FALSE, FALSE);
    CSprite* top = doc.AddLayer(NewImageLayer("top", 3, 2, 200, 1, 1), -1, FALSE, FALSE);
    top->AttachMask(top->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    // The active layer is deliberately not the one added last, so a copy that merely activated its
    // newest or topmost layer would fail.
    doc.SetActiveLayer(bottom);
    doc.AddChannel(CChannel::NewChannel(6, 4, "First", 20, nullptr, &doc));
    CChannel* second = doc.AddChannel(CChannel::NewChannel(6, 4, "Second", 30, nullptr, &doc));
    // Marks a block in one channel only, so that the copied values show which channel they came
    // from.
    second->CombineRect(CHANNEL_OP_ADD, 0, 0, 2, 2);
    doc.SetSelection(CChannel::NewSelection(6, 4, &doc));
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 2, 1, 3, 2);
    doc.AddHorizontalGuide(2, FALSE);
    doc.AddVerticalGuide(5, FALSE);
    doc.SetChannelOverlay(70, RGB(1, 2, 3));

    std::unique_ptr<CImageDoc> copy = doc.Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), 6);
    EXPECT_EQ(copy->GetResolutionX(), 300);
    EXPECT_EQ(StackNames(copy->GetLayerList()), (std::vector<std::string>{"top", "bottom"}));
    CSprite* topCopy = copy->GetLayerList().GetAt(0);
    // The copy must own separate objects whose back pointers lead into the copy: document, notify
    // link and the image's owner layer. One still aimed at the source would dangle once the source
    // is destroyed.
    EXPECT_NE(topCopy, top);
    EXPECT_EQ(topCopy->GetDocument(), copy.get());
    EXPECT_EQ(topCopy->GetNotifyLink(), copy->GetLayerList().GetNotifyObject());
    EXPECT_EQ(topCopy->GetImage()->GetOwnerLayer(), topCopy);
    ASSERT_NE(topCopy->GetLayerMask(), nullptr);
    EXPECT_EQ(topCopy->GetLayerMask()->GetName(), top->GetLayerMask()->GetName());
    EXPECT_EQ(copy->GetActiveLayer(), copy->GetLayerList().GetAt(1));

    ASSERT_EQ(copy->GetAlphaChannels().size(), 2u);
    // New channels go to the front of the list, so the copy has to keep "Second" before "First"
    // rather than add them again in list order.
    EXPECT_EQ(copy->GetAlphaChannels()[0]->GetName(), "Second");
    EXPECT_EQ(copy->GetAlphaChannels()[1]->GetName(), "First");
    EXPECT_EQ(Values(copy->GetAlphaChannels()[0]), Values(second));
    EXPECT_EQ(copy->GetEditedChannel(), copy->GetAlphaChannels()[0]);
    EXPECT_EQ(Values(copy->GetSelection()), Values(doc.GetSelection()));
    EXPECT_NE(copy->GetSelection(), doc.GetSelection());

    ASSERT_NE(copy->GetGuideList(), nullptr);
    std::vector<std::pair<int, int>> guides;
    for (const GuideRecord* guide : *copy->GetGuideList())
        guides.emplace_back(guide->orientation, guide->position);
    // Each pair is orientation and position. The vertical guide at 5 was added last and comes
    // first, so the copy must keep the order of the list too.
    EXPECT_EQ(guides, (std::vector<std::pair<int, int>>{{1, 5}, {0, 2}}));
    EXPECT_TRUE(copy->IsQuickMaskOn());
    EXPECT_EQ(copy->GetOverlayOpacity(), 70);
    EXPECT_EQ(copy->GetOverlayColor(), RGB(1, 2, 3));
    EXPECT_TRUE(copy->IsUndoEnabled());
    // The copy can record undo steps but starts with none: neither the source's history nor the
    // copying itself shows up.
    EXPECT_EQ(copy->GetUndoStepCount(), 0);
}

// A floating layer points at the image it was lifted from, either a layer's pixels or its mask.
// The copy has to aim that pointer at its own counterpart, not at the source's image.
TEST(DuplicateDocument, FloatingLayerFloatsAgainOverTheCopiedLayerOrMask)
{
    for (const bool overMask : {false, true}) {
        SCOPED_TRACE(overMask ? "over the layer's mask" : "over the layer");
        CImageDoc doc;
        doc.SetCanvasSize(6, 4);
        CSprite* layer = doc.AddLayer(NewImageLayer("layer", 6, 4, 10), -1, FALSE, FALSE);
        if (overMask)
            layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
        // The image the selection is lifted from, and so the one the float refers back to.
        CDibImage* target = overMask ? layer->GetLayerMask()->GetImage() : layer->GetImage();
        doc.SetSelection(CChannel::NewSelection(6, 4, &doc));
        doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 1, 1, 2, 2);
        ASSERT_NE(doc.FloatSelection(target, 0, 0, FALSE), nullptr);

        std::unique_ptr<CImageDoc> copy = doc.Duplicate();
        ASSERT_TRUE(copy->HasFloatingLayer());
        CSprite* floating = copy->GetFloatingLayer();
        // The float takes the top place in the list, which leaves the copied layer at index 1.
        EXPECT_EQ(copy->GetLayerList().GetCount(), 2);
        const CSprite* copiedLayer = copy->GetLayerList().GetAt(1);
        EXPECT_EQ(floating->GetFloatTarget(),
                  overMask ? copiedLayer->GetLayerMask()->GetImage() : copiedLayer->GetImage());
        // A float lifted from a mask keeps the mask's bit depth, not that of the layer's image.
        EXPECT_EQ(floating->GetImage()->GetBitCount(), target->GetBitCount());
        EXPECT_EQ(floating->GetDocument(), copy.get());
    }
}

} // namespace
