// Invert Color Only and Invert Luminosity: the layer takes the hue or the value of its
// inverse, as one undo group, and the layer stack stays as it was.

#include <gtest/gtest.h>

#include "document/SpriteList.h"
#include "effect_doc.h"
#include "document/last_filter.h"
#include "platform/progress.h"
#include "res/command_ids.h"

namespace {

TEST(InvertChannel, TakesTheHueOrTheValueOfTheInverse)
{
    struct Case {
        int mode;
        Rgba in, out;
    };
    const Case cases[] = {
        // Yellow's inverse is blue: colour only turns yellow blue; blue is as bright as its
        // inverse, so luminosity keeps it.
        {0, {255, 255, 0, 255}, {0, 0, 255, 255}},
        {1, {0, 0, 255, 255}, {0, 0, 255, 255}},
        // Grey has no hue to take; its value goes from 100 to 155.
        {0, {100, 100, 100, 255}, {100, 100, 100, 255}},
        {1, {100, 100, 100, 255}, {155, 155, 155, 255}},
        // Dark blue keeps its hue and full saturation and becomes as bright as its inverse.
        {1, {0, 0, 40, 255}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " red " << c.in.r);
        AdjustDocument d{3, 2, [&](int, int) { return c.in; }, false};
        EXPECT_EQ(d.doc.ApplyInvertChannel(c.mode), 1);
        EXPECT_EQ(d.At(2, 1), c.out);
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
        EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
        EXPECT_EQ(d.doc.GetUndoName(), c.mode == 0 ? "Invert Color Only" : "Invert Luminosity");
        d.doc.UndoLast(FALSE, TRUE, nullptr);
        EXPECT_FALSE(d.doc.CanUndo());
        EXPECT_EQ(d.At(2, 1), c.in);
    }
}

TEST(InvertChannel, CommandsStoreThemselvesAndDoNothingWithoutALayer)
{
    for (const UINT id : {ID_EFFECT_INVERT_COLOR_ONLY, ID_EFFECT_INVERT_LUMINOSITY}) {
        AdjustDocument d{4, 4, varied_pixel, false};
        g_nLastFilterCommand = 0;
        d.doc.ExecuteCommand(id);
        EXPECT_EQ(g_nLastFilterCommand, id);
        EXPECT_TRUE(d.doc.CanUndo());

        d.doc.UndoLast(FALSE, FALSE, nullptr);
        d.doc.SetActiveLayer(nullptr);
        EXPECT_EQ(d.doc.ApplyInvertChannel(id == ID_EFFECT_INVERT_LUMINOSITY), 0);
        EXPECT_FALSE(d.doc.CanUndo());
    }
    g_nLastFilterCommand = 0;
}

} // namespace
