// Running commands without their dialogs: the executor's rows reach the right routine with
// the stored settings, and "Apply Last Filter/Effect" repeats the last filter through it.

#include "effects/command_executor.h"

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/SpriteList.h"
#include "document/last_filter.h"
#include "effect_doc.h"
#include "effects/color_presets.h"
#include "effects/direct_filters.h"
#include "effects/filter_command_table.h"
#include "image/DibImage.h"
#include "platform/progress.h"
#include "res/command_ids.h"
#include "settings_test_support.h"
#include "tools/patterns.h"

namespace {

// The last filter command and the command lock live outside the document, so they outlast a test.
// The fixture clears both before the base class cleans up; otherwise an id or a lock left by one
// test would change the menu states that the next one checks.
class CommandExecutor : public FreshProfileTest {
protected:
    // Runs even when an ASSERT has left the test early, so a test body need not restore these two
    // values on every way out.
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
    // Each row gets a new document, so the undo history holds nothing but what this one command
    // recorded.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.undoName);
        AdjustDocument d{40, 30, varied_pixel, false};
        // Null status and progress controls are valid arguments: the command still runs and gives
        // 1 for success.
        EXPECT_EQ(RunCommandOnDocument(d.doc, row.id, nullptr, nullptr), 1);
        EXPECT_EQ(d.doc.GetUndoName(), row.undoName);
        // One undo has to empty the history. A routine that recorded a second step, say one for
        // its preparation, would leave CanUndo true here.
        d.doc.UndoLast(FALSE, FALSE, nullptr);
        EXPECT_FALSE(d.doc.CanUndo());
    }
}

TEST_F(CommandExecutor, RoutinesReadTheSettingsTheirDialogsWrote)
{
    // The stored border is added on both sides: a width of 10 turns 100 into 100 + 2 * 10 = 120,
    // and a height of 20 turns 50 into 50 + 2 * 20 = 90. Different values for the two show up a
    // routine that swaps them.
    WriteProfileInt("frame", "width", 10);
    WriteProfileInt("frame", "height", 20);
    AdjustDocument d{100, 50, varied_pixel, false};
    StatusWindow status;
    CProgressCtrl progress;
    EXPECT_EQ(RunCommandOnDocument(d.doc, ID_FILTER_FRAME_AND_BORDER, &status, &progress), 1);
    EXPECT_EQ(d.doc.GetWidth(), 120);
    EXPECT_EQ(d.doc.GetHeight(), 90);
    // Only the last status text is compared, so a routine is free to report progress before it.
    EXPECT_EQ(status.texts.back(), "Done");

    // A failing routine gives its 0 back.
    WriteProfileInt("noise", "level", 0);
    // Collects the messages shown while it is in scope, so a failing command can report without
    // stopping the test run.
    ScopedPrompter prompter;
    EXPECT_EQ(RunCommandOnDocument(d.doc, ID_FILTER_ADD_NOISE, nullptr, nullptr), 0);
}

TEST_F(CommandExecutor, CommandsWithoutARowDoNothing)
{
    // Emboss 3D, detect edges and the previewed direct filters; Warp and Wavelet Decompose
    // need their dialog each time and say so.
    for (const UINT id : {ID_FILTER_EMBOSS_3D, ID_FILTER_DETECT_EDGES, 33014u, 33015u, 32853u,
                          ID_EFFECT_WAVELET_DECOMPOSE, ID_FILTER_WARP}) {
        // A new document per id also means that the empty undo array below speaks for this command
        // alone.
        AdjustDocument d{8, 8, varied_pixel, false};
        const auto before = Pixels(d);
        StatusWindow status;
        // A result of 1 does not prove that something changed: it also comes back for an id
        // without a row and for a row that only reports that it needs its dialog. A caller has to
        // ask HasExecutorRow to tell an unknown id apart.
        EXPECT_EQ(RunCommandOnDocument(d.doc, id, &status, nullptr), 1) << id;
        EXPECT_EQ(Pixels(d), before);
        EXPECT_TRUE(d.doc.GetUndoArray().empty());
        const bool needsDialog = id == ID_FILTER_WARP || id == ID_EFFECT_WAVELET_DECOMPOSE;
        // The list mixes two cases. Warp and Wavelet Decompose do have a row, which writes one
        // status text; the other five ids have none and leave the status untouched.
        EXPECT_EQ(HasExecutorRow(id), needsDialog) << id;
        EXPECT_EQ(status.texts, needsDialog ? std::vector<std::string>{"No auto processing"}
                                            : std::vector<std::string>{})
            << id;
    }
}

// What a command may change: the canvas size and every layer's pixels.
std::vector<int> Picture(CImageDoc& doc)
{
    // Flattens the document into one comparable list: canvas size, then for each layer its size
    // followed by colour and alpha per pixel. A document with one 32 x 24 layer gives 2 + 2 + 32 *
    // 24 * 2 = 1540 numbers. As the sizes are part of the list, a crop or a quarter turn counts as
    // a change whatever the pixels are.
    std::vector<int> picture{doc.GetWidth(), doc.GetHeight()};
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        // The image is used without a check, so this helper is for documents in which every layer
        // has one.
        const CDibImage* image = layers.GetAt(i)->GetImage();
        picture.insert(picture.end(), {image->GetWidth(), image->GetHeight()});
        for (int y = 0; y < image->GetHeight(); ++y)
            for (int x = 0; x < image->GetWidth(); ++x) {
                COLORREF c = 0;
                image->GetPixelRGB(x, y, &c);
                picture.insert(picture.end(), {int(c), image->GetAlpha(x, y)});
            }
    }
    return picture;
}

// A photo-like picture, gradients with some texture, in a one-pixel border of one colour
// (for Auto Crop).
Rgba BorderedPhoto(int x, int y)
{
    // 31 and 23 are the last column and row of a 32 x 24 picture. The border is complete only at
    // that size, so these numbers must change together with the size of the test document.
    if (x == 0 || y == 0 || x == 31 || y == 23)
        return {30, 60, 90, 255};
    // Inside the border all channels stay within 0..255: red runs from 44 to 160, green from 65 to
    // 170, and blue stays between 128 and 198. At (10, 5) red is 80, green 85, and blue 200 - 20 -
    // 15 % 13 = 178.
    return {40 + x * 4, 60 + y * 5, 200 - x * 2 - (x ^ y) % 13, 255};
}

TEST_F(CommandExecutor, EveryRowChangesThePictureOrSaysWhyNot)
{
    // clang-format off
    const UINT rows[] = {
        ID_FILTER_BUMP_MAP, ID_EFFECT_TILE, ID_IMAGE_FLIP, ID_IMAGE_MIRROR, ID_IMAGE_ROTATE_90_CW,
        ID_ADJUST_DESATURATE, ID_FILTER_SHARPEN, ID_ADJUST_AUTO_LEVELS, ID_ADJUST_AUTO_SHARPEN,
        ID_EFFECT_OLD_PHOTO, ID_EFFECT_LIGHTING, ID_FILTER_LENS_FLARE, ID_FILTER_ROUND_CORNERS,
        ID_IMAGE_ROTATE_90_CCW, ID_IMAGE_ROTATE_180, ID_IMAGE_AUTO_CROP, ID_EFFECT_VINTAGE_PHOTO,
        ID_FILTER_SMART_SHARPEN, ID_ADJUST_AUTO_LOCAL_CONTRAST, ID_FILTER_BEVEL_FRAME,
        ID_FILTER_WARP, ID_EFFECT_BLEACH_BYPASS, ID_EFFECT_RAINBOW_MAPPING,
        ID_EFFECT_EXPOSURE_BLENDING, ID_EFFECT_RANDOM_LOMO, ID_EFFECT_INVERT_COLOR_ONLY,
        ID_EFFECT_INVERT_LUMINOSITY, ID_EFFECT_SOFT_FOCUS, ID_EFFECT_SOFT_ORTON,
        ID_EFFECT_TEXTURIZER, ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE, ID_EFFECT_WATER_PAINT,
        ID_PRESET_POLAROID_600, ID_FILTER_SELECTIVE_BLUR, ID_FILTER_SELECTIVE_SHARPENING,
        ID_EFFECT_COLOR_PENCIL_ON_PAPER, ID_PRESET_SEPIA, ID_PRESET_CHILLS, ID_PRESET_NATURE,
        ID_PRESET_BLUE_AND_GREEN, ID_PRESET_ORANGE, ID_PRESET_SUMMER_HEAT, ID_PRESET_PURPLE,
        ID_PRESET_SOFT_WARM, ID_PRESET_ICY_WINTER, ID_PRESET_PASTEL_HAZE, ID_PRESET_CLASSIC_FILM,
        ID_EFFECT_WATERMARK, ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS,
        ID_FILTER_HSV_NOISE, ID_IMAGE_FIT_IMAGE, ID_ADJUST_AUTO_CONTRAST,
        ID_EFFECT_VELVIA_SATURATION, ID_ADJUST_AUTO_STRETCH_CHANNELS, ID_ADJUST_SHADOWS_HIGHLIGHTS,
        ID_ADJUST_AUTO_GAMMA, ID_ADJUST_AUTO_COLOR, ID_EFFECT_VIGNETTE,
        ID_EFFECT_HOLGA_BLACK_AND_WHITE, ID_EFFECT_OLD_POLAROID, ID_EFFECT_OLD_BLACK_FRAME,
        ID_EFFECT_JAGGED_FRAME, ID_PRESET_CROSS_PROCESS, ID_EFFECT_FILM_GRAIN,
        ID_PRESET_CLASSIC_B_W, ID_PRESET_CLASSIC_PORTRAIT, ID_PRESET_CREAMY_LIGHT,
        ID_PRESET_SUNRISE, ID_PRESET_CLASSIC_RED, ID_EFFECT_RAINBOW_GRADIENT, ID_EFFECT_SPHERIZE,
        ID_EFFECT_GLASS, ID_EFFECT_PERSPECTIVE_REFLECTION, ID_EFFECT_VINTAGE_MATTE,
        ID_EFFECT_VINTAGE_PHOTO_WITH_COLOR_VARIATION, ID_ADJUST_INVERT, ID_ADJUST_BLACK_AND_WHITE,
        ID_FILTER_FIND_EDGES, ID_FILTER_BLUR, ID_ADJUST_EQUALIZE, ID_FILTER_ADD_NOISE,
        ID_FILTER_UNSHARP_MASK, ID_FILTER_WAVE, ID_FILTER_TWIRL, ID_FILTER_SMOOTH,
        ID_FILTER_MEDIAN, ID_FILTER_OIL_PAINT, ID_FILTER_EMBOSS, ID_FILTER_CHARCOAL,
        ID_FILTER_SOLARIZE, ID_FILTER_PINCH, ID_FILTER_SPREAD, ID_FILTER_FRAME_AND_BORDER,
        ID_FILTER_DESPECKLE, ID_FILTER_GAUSSIAN_BLUR, ID_FILTER_MOTION_BLUR,
    };
    // clang-format on
    ASSERT_EQ(std::size(rows), 96u);
    // Fit Image shrinks into its stored box; the Texturizer takes its pattern from the list.
    WriteProfileInt("fit image", "x", 8);
    // The 8 x 8 box is smaller than the 32 x 24 picture, so Fit Image has work to do; with the
    // proportions kept the result is 8 x 6.
    WriteProfileInt("fit image", "y", 8);
    // Loaded once for all rows and freed after the loop. The checks inside the loop are EXPECTs,
    // which do not leave the test, so the matching free is reached even when a row fails.
    patterns_load_all();
    for (const UINT id : rows) {
        SCOPED_TRACE(testing::Message() << "command " << id);
        EXPECT_TRUE(HasExecutorRow(id));
        // The size has to match the border coordinates in BorderedPhoto and the selection made on
        // the next line.
        AdjustDocument d{32, 24, BorderedPhoto, false};
        d.doc.SetSelection(CChannel::NewSelection(32, 24, &d.doc));
        // Taken after the selection is set and before the command runs, so a difference below
        // comes from the command.
        const std::vector<int> before = Picture(d.doc);
        StatusWindow status;
        ScopedPrompter prompter;
        EXPECT_EQ(RunCommandOnDocument(d.doc, id, &status, nullptr), 1);
        // Warp is the one row in this list that cannot run without its dialog, so it must leave
        // the picture alone and say so.
        if (id == ID_FILTER_WARP) {
            EXPECT_EQ(Picture(d.doc), before);
            EXPECT_EQ(status.texts, std::vector<std::string>{"No auto processing"});
        } else {
            // Auto Sharpen and Auto Local Contrast find nothing to do on so small a picture
            // and still record their step.
            EXPECT_TRUE(Picture(d.doc) != before || d.doc.CanUndo());
        }
        // No row may ask or tell the user anything through a message; the prompter is created per
        // row, so a text found here belongs to this command.
        EXPECT_TRUE(prompter.Texts().empty());
    }
    patterns_free_all();
}

TEST_F(CommandExecutor, EveryCommandStoredAsTheLastFilterHasARow)
{
    // Whatever can end up in g_nLastFilterCommand must be runnable by Apply Last Filter. Someone
    // who sets storesLast on a command in either table has to add an executor row too, or this
    // test fails.
    for (const DialogCommand& command : DialogCommands()) {
        if (command.storesLast)
            EXPECT_TRUE(HasExecutorRow(command.id)) << command.id;
    }
    for (const DirectFilter& filter : DirectFilters()) {
        if (filter.storesLast)
            EXPECT_TRUE(HasExecutorRow(filter.id)) << filter.id;
    }
    // Presets carry no such flag here, so every one of them needs a row.
    for (const ColorPreset& preset : ColorPresets())
        EXPECT_TRUE(HasExecutorRow(preset.commandId)) << preset.commandId;
}

TEST_F(CommandExecutor, ApplyLastFilterNamesAndRepeatsTheStoredCommand)
{
    AdjustDocument d{40, 30, varied_pixel, false};
    struct Row {
        UINT stored;
        bool enabled;
        const char* text;
    };
    // Id 0 stands for nothing stored yet. It gives the same disabled default line, shortcut
    // included, as a stored command that has no usable name; a usable name replaces the whole
    // text.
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
        // A text that was never set compares as an empty string and fails the check, instead of
        // throwing.
        EXPECT_EQ(ui.text.value_or(""), row.text) << row.stored;
    }
    SetCommandLock(TRUE);
    CCmdUI locked(ID_FILTER_APPLY_LAST);
    d.doc.UpdateCommand(&locked);
    EXPECT_FALSE(locked.enabled);
    SetCommandLock(FALSE);

    // Repeating must leave the stored id in place: the second call finds the same command again
    // and records a second step of its own, so exactly two undos empty the history.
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
        // Auto Crop is missing from this list; its successful run is covered above with the
        // bordered picture.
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
        // A default-constructed document has no layer. The handler then has nothing to work on,
        // and the executor must pass that on as 0 with no undo step, rather than the 1 it gives
        // for an id without a row.
        CImageDoc empty;
        EXPECT_EQ(RunCommandOnDocument(empty, id, nullptr, nullptr), 0) << id;
        EXPECT_FALSE(empty.CanUndo()) << id;
    }
    // A 2-pixel-wide image has no seam to blend.
    AdjustDocument narrow{2, 9, varied_pixel, false};
    EXPECT_EQ(RunCommandOnDocument(narrow.doc, ID_EFFECT_TILE, nullptr, nullptr), 0);
    // The stored id therefore does not prove that the last run succeeded.
    EXPECT_EQ(g_nLastFilterCommand, ID_EFFECT_TILE) << "the handler stores itself all the same";
}

TEST_F(CommandExecutor, FitImageShrinksIntoTheStoredBox)
{
    WriteProfileInt("fit image", "x", 20);
    WriteProfileInt("fit image", "y", 20);
    // The proportions are kept: 40 x 30 must be halved to fit a width of 20, which gives 20 x 15
    // and leaves part of the box height unused.
    AdjustDocument d{40, 30, varied_pixel, false};
    EXPECT_EQ(RunCommandOnDocument(d.doc, ID_IMAGE_FIT_IMAGE, nullptr, nullptr), 1);
    EXPECT_EQ(d.doc.GetWidth(), 20);
    EXPECT_EQ(d.doc.GetHeight(), 15);
}

TEST_F(CommandExecutor, AfterWarpTheLastFilterDialogIsOffAndApplyDoesNothing)
{
    AdjustDocument d{20, 20, varied_pixel, false};
    g_nLastFilterCommand = ID_FILTER_WARP;
    // Two separate menu entries depend on the same stored id: one is for the last filter's dialog,
    // the other repeats the filter directly. After Warp they differ.
    CCmdUI dialog(ID_FILTER_LAST), apply(ID_FILTER_APPLY_LAST);
    d.doc.UpdateCommand(&dialog);
    d.doc.UpdateCommand(&apply);
    EXPECT_FALSE(dialog.enabled);
    // Enabled because Warp has a name to show, although running it without the dialog changes
    // nothing.
    EXPECT_TRUE(apply.enabled);
    EXPECT_EQ(apply.text.value_or(""), "Apply Warp Image");
    const auto before = Pixels(d);
    ScopedPrompter prompter;
    // Goes through the document's command dispatch rather than calling the executor, so the menu
    // path is covered too.
    d.doc.ExecuteCommand(ID_FILTER_APPLY_LAST);
    EXPECT_EQ(Pixels(d), before);
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_TRUE(prompter.Texts().empty());
    // After a blur the menu names it.
    g_nLastFilterCommand = ID_FILTER_BLUR;
    // A new object, because the earlier one still holds the text and state from the Warp update.
    CCmdUI blur(ID_FILTER_APPLY_LAST);
    d.doc.UpdateCommand(&blur);
    EXPECT_EQ(blur.text.value_or(""), "Apply Blur");
}

} // namespace
