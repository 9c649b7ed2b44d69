// "Old Photo" run as the document's command, which the effects register.

#include <gtest/gtest.h>

#include "adjust/adjust_fixtures.h"
#include "res/command_ids.h"

namespace {

// Dark enough that the shadows' warm tint shows.
Rgba colourful(int x, int y)
{
    return {100 - x * 5, 30 + y * 6, 60 + (x * y) % 30, 255};
}

} // namespace

TEST(OldPhoto, ExecutedAsTheDocumentsCommand)
{
    AdjustDocument d(6, 4, colourful, false);
    d.doc.ExecuteCommand(ID_EFFECT_OLD_PHOTO);
    EXPECT_EQ(d.doc.GetUndoName(), "Old Photo");
    d.doc.SetActiveLayer(nullptr);
    const std::size_t steps = d.doc.GetUndoArray().size();
    d.doc.ExecuteCommand(ID_EFFECT_OLD_PHOTO);
    EXPECT_EQ(d.doc.GetUndoArray().size(), steps);
}
