// Running commands without their dialogs: the executor's rows reach the right routine with
// the stored settings, and "Apply Last Filter/Effect" repeats the last filter through it.

#include "effects/command_executor.h"

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "document/CommandLock.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "document/last_filter.h"
#include "platform/progress.h"
#include "res/command_ids.h"
#include "settings_test_support.h"

namespace {

class CommandExecutor : public FreshProfileTest {
protected:
    void TearDown() override
    {
        g_nLastFilterCommand = 0;
        SetCommandLock(FALSE);
        FreshProfileTest::TearDown();
    }
};

TEST_F(CommandExecutor, RowsRunTheirRoutineAsOneStep)
{
    struct Row {
        UINT id;
        const char* undoName;
    };
    // The two filter families share their routines: the undo name shows which type ran.
    const Row rows[] = {
        {ID_FILTER_MEDIAN, "Median"},
        {ID_FILTER_TWIRL, "Twirl"},
        {ID_FILTER_SMOOTH, "Smooth"},
        {ID_FILTER_OIL_PAINT, "Oil Paint"},
        {ID_FILTER_WAVE, "Wave"},
        {ID_FILTER_SPREAD, "Spread"},
        {ID_FILTER_SELECTIVE_SHARPENING, "Selective Sharpening"},
        {ID_FILTER_GAUSSIAN_BLUR, "Gaussian Blur"},
        {ID_ADJUST_AUTO_SHARPEN, "Auto Sharpen"},
        {ID_FILTER_SHARPEN, "Sharpen"},
        {ID_FILTER_UNSHARP_MASK, "Unsharp Mask"},
        {ID_FILTER_SOLARIZE, "Solarize"},
        {ID_FILTER_PINCH, "Pinch"},
        {ID_FILTER_CHARCOAL, "Charcoal Paint"},
        {ID_FILTER_SELECTIVE_BLUR, "Selective Blur"},
        {ID_FILTER_MOTION_BLUR, "Motion Blur"},
        {ID_FILTER_ADD_NOISE, "Add Noise"},
        {ID_FILTER_EMBOSS, "Emboss"},
        {ID_FILTER_BUMP_MAP, "Bump Map"},
        {ID_FILTER_BEVEL_FRAME, "Bevel Frame"},
        {ID_FILTER_FRAME_AND_BORDER, "Frame"},
        {ID_EFFECT_RAINBOW_MAPPING, "Rainbow Mapping"},
        {ID_EFFECT_INVERT_COLOR_ONLY, "Invert Color Only"},
        {ID_EFFECT_INVERT_LUMINOSITY, "Invert Luminosity"},
        {ID_EFFECT_TILE, "Tile"},
        {ID_EFFECT_LIGHTING, "Lighting"},
        {ID_FILTER_SMART_SHARPEN, "Smart Contrast and Sharpen"},
        {ID_ADJUST_AUTO_LOCAL_CONTRAST, "Auto Local Contrast"},
        {ID_PRESET_NATURE, "Nature"},
        {ID_ADJUST_AUTO_GAMMA, "Auto Gamma"},
        {ID_ADJUST_INVERT, "Invert"},
        {ID_ADJUST_DESATURATE, "Desaturate"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.undoName);
        AdjustDocument d{40, 30, varied_pixel, false};
        EXPECT_EQ(RunCommandOnDocument(d.doc, row.id, nullptr, nullptr), 1);
        EXPECT_EQ(d.doc.GetUndoName(), row.undoName);
        d.doc.UndoLast(FALSE, FALSE, nullptr);
        EXPECT_FALSE(d.doc.CanUndo());
    }
}

TEST_F(CommandExecutor, RoutinesReadTheSettingsTheirDialogsWrote)
{
    WriteProfileInt("frame", "width", 10);
    WriteProfileInt("frame", "height", 20);
    AdjustDocument d{100, 50, varied_pixel, false};
    StatusWindow status;
    CProgressCtrl progress;
    EXPECT_EQ(RunCommandOnDocument(d.doc, ID_FILTER_FRAME_AND_BORDER, &status, &progress), 1);
    EXPECT_EQ(d.doc.GetWidth(), 120);
    EXPECT_EQ(d.doc.GetHeight(), 90);
    EXPECT_EQ(status.texts.back(), "Done");

    // A failing routine gives its 0 back.
    WriteProfileInt("noise", "level", 0);
    ScopedPrompter prompter;
    EXPECT_EQ(RunCommandOnDocument(d.doc, ID_FILTER_ADD_NOISE, nullptr, nullptr), 0);
}

TEST_F(CommandExecutor, CommandsWithoutARowDoNothing)
{
    // Emboss 3D, detect edges, the previewed direct filters and Wavelet Decompose.
    for (const UINT id : {ID_FILTER_EMBOSS_3D, ID_FILTER_DETECT_EDGES, 33014u, 33015u, 32853u,
                          ID_EFFECT_WAVELET_DECOMPOSE, ID_FILTER_WARP}) {
        AdjustDocument d{8, 8, varied_pixel, false};
        const auto before = Pixels(d);
        StatusWindow status;
        EXPECT_EQ(RunCommandOnDocument(d.doc, id, &status, nullptr), 1) << id;
        EXPECT_EQ(Pixels(d), before);
        EXPECT_TRUE(d.doc.GetUndoArray().empty());
        EXPECT_EQ(status.texts, id == ID_FILTER_WARP
                                    ? std::vector<std::string>{"No auto processing"}
                                    : std::vector<std::string>{})
            << id;
    }
}

TEST_F(CommandExecutor, ApplyLastFilterNamesAndRepeatsTheStoredCommand)
{
    AdjustDocument d{40, 30, varied_pixel, false};
    struct Row {
        UINT stored;
        bool enabled;
        const char* text;
    };
    const Row rows[] = {
        {0, false, "Apply Last Filter\tCtrl+U"},
        {ID_EFFECT_TILE, true, "Apply Tile"},
        {ID_EFFECT_INVERT_LUMINOSITY, true, "Apply Invert Luminosity"},
        {ID_EFFECT_LIGHTING, true, "Apply Add Lignting Effect"},
        // A prompt without a tooltip part names nothing to apply.
        {ID_FILTER_MEAN, false, "Apply Last Filter\tCtrl+U"},
    };
    for (const Row& row : rows) {
        g_nLastFilterCommand = row.stored;
        CCmdUI ui(ID_FILTER_APPLY_LAST);
        ASSERT_TRUE(d.doc.UpdateCommand(&ui));
        EXPECT_EQ(ui.enabled, row.enabled) << row.stored;
        EXPECT_EQ(ui.text.value_or(""), row.text) << row.stored;
    }
    SetCommandLock(TRUE);
    CCmdUI locked(ID_FILTER_APPLY_LAST);
    d.doc.UpdateCommand(&locked);
    EXPECT_FALSE(locked.enabled);
    SetCommandLock(FALSE);

    g_nLastFilterCommand = ID_EFFECT_INVERT_LUMINOSITY;
    d.doc.ExecuteCommand(ID_FILTER_APPLY_LAST);
    d.doc.ExecuteCommand(ID_FILTER_APPLY_LAST);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(d.doc.GetUndoName(), "Invert Luminosity");
        d.doc.UndoLast(FALSE, FALSE, nullptr);
    }
    EXPECT_FALSE(d.doc.CanUndo());
}

TEST_F(CommandExecutor, HandlerRowsPassOnWhatTheirHandlerDid)
{
    // Each runs as its menu command does, as one step that undoes.
    for (const UINT id : {ID_FILTER_BLUR, ID_FILTER_FIND_EDGES, ID_FILTER_DESPECKLE, ID_EFFECT_TILE,
                          ID_IMAGE_FLIP, ID_IMAGE_MIRROR, ID_IMAGE_ROTATE_90_CW,
                          ID_IMAGE_ROTATE_90_CCW, ID_IMAGE_ROTATE_180, ID_ADJUST_AUTO_LEVELS,
                          ID_FILTER_LENS_FLARE}) {
        AdjustDocument d{40, 30, varied_pixel, false};
        EXPECT_EQ(RunCommandOnDocument(d.doc, id, nullptr, nullptr), 1) << id;
        EXPECT_TRUE(d.doc.CanUndo()) << id;
    }
    // Without a layer nothing can happen, and the step does not count as done.
    ScopedPrompter prompter;
    for (const UINT id : {ID_FILTER_BLUR, ID_FILTER_FIND_EDGES, ID_FILTER_DESPECKLE, ID_EFFECT_TILE,
                          ID_IMAGE_FLIP, ID_IMAGE_MIRROR, ID_IMAGE_ROTATE_90_CW,
                          ID_IMAGE_ROTATE_90_CCW, ID_IMAGE_ROTATE_180, ID_IMAGE_AUTO_CROP,
                          ID_ADJUST_AUTO_LEVELS, ID_FILTER_LENS_FLARE}) {
        CImageDoc empty;
        EXPECT_EQ(RunCommandOnDocument(empty, id, nullptr, nullptr), 0) << id;
        EXPECT_FALSE(empty.CanUndo()) << id;
    }
    // A 2-pixel-wide image has no seam to blend.
    AdjustDocument narrow{2, 9, varied_pixel, false};
    EXPECT_EQ(RunCommandOnDocument(narrow.doc, ID_EFFECT_TILE, nullptr, nullptr), 0);
    EXPECT_EQ(g_nLastFilterCommand, ID_EFFECT_TILE) << "the handler stores itself all the same";
}

TEST_F(CommandExecutor, FitImageShrinksIntoTheStoredBox)
{
    WriteProfileInt("fit image", "x", 20);
    WriteProfileInt("fit image", "y", 20);
    AdjustDocument d{40, 30, varied_pixel, false};
    EXPECT_EQ(RunCommandOnDocument(d.doc, ID_IMAGE_FIT_IMAGE, nullptr, nullptr), 1);
    EXPECT_EQ(d.doc.GetWidth(), 20);
    EXPECT_EQ(d.doc.GetHeight(), 15);
}

TEST_F(CommandExecutor, AfterWarpTheLastFilterDialogIsOffAndApplyDoesNothing)
{
    AdjustDocument d{20, 20, varied_pixel, false};
    g_nLastFilterCommand = ID_FILTER_WARP;
    CCmdUI dialog(ID_FILTER_LAST), apply(ID_FILTER_APPLY_LAST);
    d.doc.UpdateCommand(&dialog);
    d.doc.UpdateCommand(&apply);
    EXPECT_FALSE(dialog.enabled);
    EXPECT_TRUE(apply.enabled);
    EXPECT_EQ(apply.text.value_or(""), "Apply Warp Image");
    const auto before = Pixels(d);
    ScopedPrompter prompter;
    d.doc.ExecuteCommand(ID_FILTER_APPLY_LAST);
    EXPECT_EQ(Pixels(d), before);
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_TRUE(prompter.Texts().empty());
    // After a blur the menu names it.
    g_nLastFilterCommand = ID_FILTER_BLUR;
    CCmdUI blur(ID_FILTER_APPLY_LAST);
    d.doc.UpdateCommand(&blur);
    EXPECT_EQ(blur.text.value_or(""), "Apply Blur");
}

} // namespace
