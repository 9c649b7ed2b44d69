/*
 * Tests the wavelet decompose command from its menu state to the layers and the undo step it
 * leaves. The question for the number of scales is replaced by a scripted answer, and without one
 * the command is disabled.
 */
#include "effects/wavelet_command.h"

#include <gtest/gtest.h>

#include "document/SpriteList.h"
#include "effect_doc.h"
#include "effects/effect_dialogs.h"
#include "document/last_filter.h"
#include "res/command_ids.h"

namespace {

// Answers the question with a number, or cancels with 0, for one test.
struct ScriptedAsker {
    explicit ScriptedAsker(int answer)
    {
        // The callback keeps a pointer to this object, so the object must stay where it was made
        // until the destructor clears the callback. An answer of 0 is returned as false, which
        // stands for cancelling.
        SetWaveletScalesAsker([this, answer](int& scales) {
            ++asked;
            scales = answer;
            return answer > 0;
        });
    }
    ~ScriptedAsker() { SetWaveletScalesAsker(nullptr); }
    int asked = 0;
};

TEST(WaveletCommand, DecomposesIntoLayersAsOneUndoStep)
{
    AdjustDocument d{24, 16, varied_pixel, false};
    ScriptedAsker asker(3);
    g_nLastFilterCommand = 0;
    CCmdUI ui(ID_EFFECT_WAVELET_DECOMPOSE);
    d.doc.UpdateCommand(&ui);
    ASSERT_TRUE(ui.enabled);

    d.doc.ExecuteCommand(ID_EFFECT_WAVELET_DECOMPOSE);
    EXPECT_EQ(asker.asked, 1);
    EXPECT_EQ(g_nLastFilterCommand, ID_EFFECT_WAVELET_DECOMPOSE);
    // The original layer stays, so 3 scales give 1 + 3 + 1 = 5 layers.
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1 + 3 + 1); // three scales and the residual
    EXPECT_EQ(d.doc.GetUndoName(), "Wavelet Decompose");
    d.doc.OnEditUndo();
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    // Nothing is left to undo, so all the added layers belonged to one step.
    EXPECT_FALSE(d.doc.CanUndo());
}

TEST(WaveletCommand, CancelRunsNothingButStaysTheLastFilter)
{
    AdjustDocument d{24, 16, varied_pixel, false};
    ScriptedAsker asker(0);
    RunWaveletDecompose(d.doc);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_EQ(g_nLastFilterCommand, ID_EFFECT_WAVELET_DECOMPOSE);
}

// Relies on no asker being set, which holds because ScriptedAsker clears its own at the end of
// each test.
TEST(WaveletCommand, OffWithoutItsDialog)
{
    AdjustDocument d{4, 4, varied_pixel, false};
    CCmdUI ui(ID_EFFECT_WAVELET_DECOMPOSE);
    d.doc.UpdateCommand(&ui);
    EXPECT_FALSE(ui.enabled);
}

} // namespace
