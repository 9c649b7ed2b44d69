// Image > Duplicate of an image whose paste still floats: the copy's window goes on as the
// original's does under the same commands.

#include <algorithm>
#include <string>
#include <vector>

#include "document/SpriteList.h"
#include "floating_paste_fixture.h"
#include "tests/document/test_support_layers.h"

namespace {
using DuplicateFloatingPaste = FloatingPasteTest;
} // namespace

TEST_F(DuplicateFloatingPaste, MergeDownInTheCopyShowsWhatItShowsInTheOriginal)
{
    // Two layers, 80 under 120, and a piece of 250 pasted into the top one.
    CImageDoc* original = OpenGrey(20, 12, 80, "bottom.bmp");
    ASSERT_NE(original, nullptr);
    CopyGrey(20, 12, 120, "top.bmp");
    Activate(original);
    Choose(ID_EDIT_PASTE_AS_NEW_LAYER);
    CopyGrey(6, 4, 250, "piece.bmp");
    Activate(original);
    Choose(ID_SELECT_ALL);
    Choose(ID_EDIT_PASTE_INTO);
    ASSERT_TRUE(original->HasFloatingLayer());
    const std::vector<std::string> stack = StackNames(original->GetLayerList());
    ASSERT_EQ(stack.size(), 3u);

    Choose(ID_IMAGE_DUPLICATE);
    CImageDoc* copy = app->ActiveImageDocument();
    ASSERT_NE(copy, original);
    EXPECT_EQ(StackNames(copy->GetLayerList()), stack);
    EXPECT_EQ(copy->GetActiveLayer(), copy->GetFloatingLayer());
    EXPECT_EQ(DrawnPicture(copy), DrawnPicture(original));

    Choose(ID_LAYER_MERGE_DOWN);
    const std::vector<long> copyShown = DrawnPicture(copy);
    Activate(original);
    Choose(ID_LAYER_MERGE_DOWN);
    const std::vector<long> originalShown = DrawnPicture(original);
    EXPECT_EQ(copyShown, originalShown);
    // The piece's colour; no alpha comes near that value.
    EXPECT_EQ(std::count(copyShown.begin(), copyShown.end(), long{RGB(250, 250, 250)}), 6 * 4);
    EXPECT_EQ(StackNames(copy->GetLayerList()), StackNames(original->GetLayerList()));
    EXPECT_TRUE(prompter->prompts.empty());
}
