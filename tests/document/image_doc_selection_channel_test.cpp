/*
 * Saves a document's selection as an alpha channel and checks that the result is a hidden,
 * pixel-for-pixel copy added behind the existing channels, with no undo step recorded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"

namespace {

TEST(SaveSelectionAsChannel, AppendsAHiddenCopyWithoutUndo)
{
    CImageDoc doc;
    doc.SetCanvasSize(6, 5);
    EXPECT_EQ(doc.SaveSelectionAsChannel(), nullptr); // no selection yet
    doc.SetSelection(CChannel::NewSelection(6, 5, &doc));
    CChannel* first = CChannel::NewChannel(6, 5, "First", 50, nullptr, &doc);
    doc.GetAlphaChannels().push_back(first);
    doc.GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 1, 2, 3, 2);
    const std::size_t steps = doc.GetUndoArray().size();

    CChannel* saved = doc.SaveSelectionAsChannel();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(doc.GetAlphaChannels(), (std::vector<CChannel*>{first, saved}));
    EXPECT_EQ(saved->GetName(), "Selection Copy");
    EXPECT_FALSE(saved->GetImage()->IsVisible());
    EXPECT_EQ(doc.GetUndoArray().size(), steps);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(saved->GetValueAt(x, y), doc.GetSelection()->GetValueAt(x, y)) << x << ", " << y;
    // The rectangle at x 1, y 2, 3 wide and 2 high covers (2, 3), so this shows that the loop did
    // not just compare two empty channels.
    EXPECT_EQ(saved->GetValueAt(2, 3), 255);
}

} // namespace
