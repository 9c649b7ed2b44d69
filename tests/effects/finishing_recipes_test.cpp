// The photo finishing recipes: their fixed steps, texts and undo, the reflection's geometry
// and the generated layers they lay over the photo.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "base/settings/profile.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "effects/finishing_recipes.h"
#include "effects/perspective_reflection.h"
#include "effects/vignette_image.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "res/command_ids.h"
#include "tools/gradients.h"

namespace {

// Red drops by one per column, so x may not exceed 200; the widest picture built from this is 100.
// Blue stays between 60 and 109, well below the white background used later.
Rgba warm_pixel(int x, int y)
{
    return {200 - x, 120 + y % 40, 60 + (x + y) % 50, 255};
}

// The settings live in a store that outlasts the test, so the same defaults are written before and
// after each one. A test that needs other values calls Write again in its body.
class PerspectiveReflection : public testing::Test {
protected:
    void SetUp() override { Write(50, 45, 70, 50, 1); }
    void TearDown() override { Write(50, 45, 70, 50, 1); }
    static void Write(int fade, int angle, int dist, int cameraHeight, int background)
    {
        WriteProfileInt("reflection", "fade", fade);
        WriteProfileInt("reflection", "angle", angle);
        WriteProfileInt("reflection", "dist", dist);
        WriteProfileInt("reflection", "camera height", cameraHeight);
        WriteProfileInt("reflection", "background", background);
        WriteProfileInt("reflection", "background color", 0xFFFFFF);
    }
};

TEST_F(PerspectiveReflection, GeometryOfTheWorkedExample)
{
    // The width fits 100 * cos 45° = 70.71 cut to 70, and 90 degrees gives 0 in the same way. The
    // far edge is 78 high; the camera at 50 is level with the picture's middle, so the 22 lost
    // rows split evenly and b is 11.
    const ReflectionGeometry g = PerspectiveReflectionGeometry(100, 100, 45, 70, 50);
    EXPECT_EQ(g.px, 70);
    EXPECT_EQ(g.py, 78);
    EXPECT_DOUBLE_EQ(g.b, 11.0);
    // Seen edge on, the picture has no width left.
    EXPECT_EQ(PerspectiveReflectionGeometry(100, 100, 90, 70, 50).px, 0);
}

TEST_F(PerspectiveReflection, MirrorsThePictureBelowItselfAsOneGroup)
{
    AdjustDocument d{100, 100, warm_pixel, false};
    const std::vector<Rgba> before = Pixels(d);
    StatusWindow status;
    ASSERT_EQ(d.doc.ApplyPerspectiveReflection(&status, nullptr), 1);
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Perspective Reflection", "Create Reflection",
                                                      "Create Perspective", "Done"}));
    EXPECT_EQ(d.doc.GetUndoName(), "Perspective Reflection");
    // The reflection and background needed along the way must be merged again, leaving the
    // original layer object as the active one.
    ASSERT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
    // Picture from y = 0 down to B + py = 89 at its right edge, the reflection to 2h on the
    // left: the canvas encloses both, 70 wide.
    EXPECT_EQ(d.image->GetWidth(), 70);
    EXPECT_EQ(d.image->GetHeight(), 200);
    EXPECT_EQ(d.doc.GetWidth(), 70);
    EXPECT_EQ(d.doc.GetHeight(), 200);
    // Above the slanted top edge on the right: the white background.
    EXPECT_EQ(d.At(65, 2), (Rgba{255, 255, 255, 255}));
    // The picture's middle keeps its colours; its mirror just below the bottom edge is a
    // lighter blend with the white background, and the far end of it is background alone.
    const Rgba picture = d.At(5, 50);
    // Column 5 of the warped picture comes from near the left edge, where red is a little under
    // 200; the tolerance covers that offset and the resampling.
    EXPECT_NEAR(picture.r, 200, 12);
    // Row 103 lies just under the picture's bottom row, 99. Blue shows the fade best, as it rises
    // clearly toward the background's 255, and red below 255 shows that some of the picture is
    // still in the blend.
    const Rgba mirror = d.At(5, 103);
    EXPECT_GT(mirror.b, picture.b);
    EXPECT_LT(mirror.r, 255);
    EXPECT_EQ(d.At(5, 195), (Rgba{255, 255, 255, 255}));

    // One undo must bring back canvas size, layer size and pixels together. CanUndo being false
    // afterwards shows that all the steps were joined in one group.
    d.doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_EQ(d.image->GetWidth(), 100);
    EXPECT_EQ(d.doc.GetHeight(), 100);
    EXPECT_EQ(Pixels(d), before);
}

TEST_F(PerspectiveReflection, NoFadeOnlyWarpsAndNoBackgroundStaysTransparent)
{
    // Fade 0 skips the reflection altogether: its status text is missing and the height stays 100
    // instead of 200. Background 0 leaves the corner at (65, 2), white in the test above, fully
    // transparent.
    Write(0, 45, 70, 50, 0);
    AdjustDocument d{100, 100, warm_pixel, false};
    StatusWindow status;
    ASSERT_EQ(d.doc.ApplyPerspectiveReflection(&status, nullptr), 1);
    EXPECT_EQ(status.texts,
              (std::vector<std::string>{"Perspective Reflection", "Create Perspective", "Done"}));
    EXPECT_EQ(d.image->GetWidth(), 70);
    EXPECT_EQ(d.image->GetHeight(), 100);
    EXPECT_EQ(d.At(65, 2).a, 0);
    EXPECT_EQ(d.At(5, 50).a, 255);
}

TEST_F(PerspectiveReflection, AWarpWithoutWidthFailsAndLeavesNoStep)
{
    // At 90 degrees the projected width is 0, so the warp has nothing to produce and the recipe
    // must fail halfway.
    Write(50, 90, 70, 50, 1);
    // The failure is reported in one place: in the status window when there is one, otherwise in a
    // prompt.
    for (const bool withStatus : {true, false}) {
        SCOPED_TRACE(withStatus);
        ScopedPrompter prompter;
        AdjustDocument d{40, 30, warm_pixel, false};
        const std::vector<Rgba> before = Pixels(d);
        StatusWindow status;
        EXPECT_EQ(d.doc.ApplyPerspectiveReflection(withStatus ? &status : nullptr, nullptr), 0);
        EXPECT_FALSE(d.doc.CanUndo());
        // The rolled back work must not turn up as something to redo either.
        EXPECT_FALSE(d.doc.CanRedo());
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
        EXPECT_EQ(Pixels(d), before);
        if (withStatus) {
            EXPECT_EQ(status.texts.back(), "Failed");
            EXPECT_TRUE(prompter.Texts().empty());
        } else {
            EXPECT_EQ(prompter.Texts(),
                      (std::vector<std::string>{"Failed to do perspective reflection"}));
        }
    }
}

TEST_F(PerspectiveReflection, WithoutAnActiveLayerImageNothingHappens)
{
    AdjustDocument d{8, 8, warm_pixel, false};
    d.doc.SetActiveLayer(nullptr);
    StatusWindow status;
    EXPECT_EQ(d.doc.ApplyPerspectiveReflection(&status, nullptr), 0);
    // The layer is checked before the first status text is set, so the window stays untouched.
    EXPECT_TRUE(status.texts.empty());
    EXPECT_FALSE(d.doc.CanUndo());
}

using RecipeRun = std::function<int(CImageDoc&, HWND)>;

// Turns a member function into a plain function of the RecipeRun shape, with no progress bar, so
// that commands of the same signature fit in one table.
template <int (CImageDoc::*Apply)(HWND, CProgressCtrl*)> int Plain(CImageDoc& doc, HWND status)
{
    return (doc.*Apply)(status, nullptr);
}

// The frame type is a template argument, so each frame gets a function of its own and needs no
// captured state in the table.
template <int Type> int Frame(CImageDoc& doc, HWND status)
{
    return doc.ApplyDecorativeFrame(status, nullptr, Type);
}

// One row of the table: the call to make, the exact sequence of status texts it must show and the
// name of the single undo step it must leave.
struct FixedRecipe {
    const char* undoName;
    RecipeRun run;
    std::vector<std::string> texts;
    // Refuses a grey layer: its steps work the layer itself. A recipe that works a copy of it
    // in the stack works in colour, as every grey picture joins the stack so.
    bool colourSteps;
};

// "Vintage Photo" is listed twice because two entry points must behave alike, so a failure trace
// with that name can mean either row.
const FixedRecipe kFixedRecipes[] = {
    {"Velvia Saturation",
     Plain<&CImageDoc::ApplyVelviaSaturation>,
     {"Create Saturation layer", "Merge Saturation layer", "Done"},
     true},
    {"Holga Black and White",
     Plain<&CImageDoc::ApplyHolgaBW>,
     {"Brighten and Desaturate", "Colorize", "Gamma Draken", "Enhance Contrast", "Done"},
     true},
    {"Old Polaroid",
     Plain<&CImageDoc::ApplyOldPolaroid>,
     {"Color Tuning", "Brighten and Desaturate", "Gamma Brighten", "Enhance Contrast", "Vignette",
      "Done"},
     false},
    {"Vintage Photo",
     Plain<&CImageDoc::ApplyVintagePhoto>,
     {"Color Tuning", "Enhance Contrast", "Saturate", "Auto Gamma", "Done"},
     true},
    {"Vintage Photo",
     Plain<&CImageDoc::ApplyVintage>,
     {"Color Tuning", "Enhance Contrast", "Saturate", "Auto Gamma", "Done"},
     true},
    {"Jagged Frame", Frame<0>, {"Add Frame", "Done"}, false},
    {"Old Black Frame", Frame<1>, {"Add Frame", "Done"}, false},
    {"Vintage Matte", Frame<2>, {"Add Frame", "Done"}, false},
    {"Film Grain", Plain<&CImageDoc::ApplyFilmGrain>, {"Add Film Grain", "Done"}, false},
    {"Rainbow Gradient",
     Plain<&CImageDoc::ApplyRainbowGradient>,
     {"Rainbow Gradient", "Done"},
     false},
};

// ApplyVelviaSaturation reads the merge setting, and its table row expects the merge text.
// TearDown also runs when an ASSERT ends a test early, so the setting is back at 1 for the next
// test.
class FinishingRecipes : public testing::Test {
protected:
    void TearDown() override
    {
        WriteProfileInt("saturation", "merge", 1);
        WriteProfileString("saturation", "intensity", "1.5");
    }
};

TEST_F(FinishingRecipes, EachRunsItsStepsInOrderAsOneUndoableStep)
{
    for (const FixedRecipe& r : kFixedRecipes) {
        SCOPED_TRACE(r.undoName);
        AdjustDocument d{30, 20, warm_pixel, false};
        const std::vector<Rgba> before = Pixels(d);
        StatusWindow status;
        // ASSERT is used because the checks below, above all the undo, make sense only after a
        // recipe that ran.
        ASSERT_EQ(r.run(d.doc, &status), 1);
        EXPECT_EQ(status.texts, r.texts);
        EXPECT_EQ(d.doc.GetUndoName(), r.undoName);
        // Layers created along the way must have been merged, and the layer that was active before
        // must still be the active one.
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
        EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
        EXPECT_NE(Pixels(d), before);
        d.doc.UndoLast(FALSE, TRUE, nullptr);
        EXPECT_FALSE(d.doc.CanUndo());
        EXPECT_EQ(Pixels(d), before);

        // The second run has no active layer and gets a fresh status window, so texts from the
        // first run cannot hide a message.
        d.doc.SetActiveLayer(nullptr);
        StatusWindow none;
        EXPECT_EQ(r.run(d.doc, &none), 0);
        EXPECT_TRUE(none.texts.empty());
    }
}

TEST_F(FinishingRecipes, AStepThatCannotRunTakesTheWholeRecipeBack)
{
    // Grey layers are refused by the colour steps.
    for (const FixedRecipe& r : kFixedRecipes) {
        if (!r.colourSteps)
            continue;
        SCOPED_TRACE(r.undoName);
        AdjustDocument d{6, 4, warm_pixel, false};
        // Replaces the layer's pixels directly with an 8-bit image. This bypasses the undo list,
        // so CanUndo below speaks for the recipe alone.
        d.image->CreateDIB(6, 4, 8);
        StatusWindow status;
        EXPECT_EQ(r.run(d.doc, &status), 0);
        // The last text is compared, not the whole list, since steps may have announced themselves
        // before the one that failed.
        EXPECT_EQ(status.texts.back(), "Error");
        EXPECT_FALSE(d.doc.CanUndo());
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    }
}

TEST_F(FinishingRecipes, VelviaMixerRows)
{
    // For intensity 1.5 each output channel takes 1.3 of itself and -0.15 of each of the other
    // two. 1.3 - 0.15 - 0.15 = 1, which is what keeps greys unchanged.
    const VelviaMatrix m = VelviaMixerRows(1.5, false);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(m.rows[r][c], r == c ? 1.3 : -0.15, 1e-12) << r << c;
    // The flag halves the effect in the blue row alone: 1.15 - 0.075 - 0.075 is again 1. The red
    // row must stay bit for bit the same.
    const VelviaMatrix lessBlue = VelviaMixerRows(1.5, true);
    EXPECT_NEAR(lessBlue.rows[2][0], -0.075, 1e-12);
    EXPECT_NEAR(lessBlue.rows[2][1], -0.075, 1e-12);
    EXPECT_NEAR(lessBlue.rows[2][2], 1.15, 1e-12);
    EXPECT_EQ(lessBlue.rows[0], m.rows[0]);
    for (const auto& row : lessBlue.rows)
        EXPECT_NEAR(row[0] + row[1] + row[2], 1.0, 1e-12);
}

TEST_F(FinishingRecipes, VelviaKeepsGreyGreyAndUnmergedLeavesItsLayerActive)
{
    // The columns are greys of 40, 90, 140 and 190. Equal channels must come out equal, whatever
    // brightness the multiply layer gives them.
    AdjustDocument grey{4, 4,
                        [](int x, int) {
                            return Rgba{40 + x * 50, 40 + x * 50, 40 + x * 50, 255};
                        },
                        false};
    ASSERT_EQ(grey.doc.ApplyVelviaSaturation(nullptr, nullptr), 1);
    for (int x = 0; x < 4; ++x) {
        const Rgba p = grey.At(x, 1);
        EXPECT_EQ(p.r, p.g);
        EXPECT_EQ(p.g, p.b);
    }

    WriteProfileInt("saturation", "merge", 0);
    WriteProfileInt("saturation", "opacity", 70);
    AdjustDocument d{10, 8, warm_pixel, false};
    d.layer->SetName("Photo");
    ASSERT_EQ(d.doc.ApplyVelviaSaturation(nullptr, nullptr), 1);
    // This is a reference to the document's own list, so the count read after the undo is the
    // current one. Index 0 is the topmost layer, with the photo below it.
    const CSpriteList& layers = d.doc.GetLayerList();
    ASSERT_EQ(layers.GetCount(), 2);
    CSprite* top = layers.GetAt(0);
    EXPECT_EQ(top->GetName(), "Saturation Layer");
    EXPECT_EQ(top->GetBlendMode(), LAYER_MODE_MULTIPLY);
    EXPECT_EQ(top->GetOpacity(), 70);
    EXPECT_NE(top->GetLayerMask(), nullptr);
    EXPECT_EQ(d.doc.GetActiveLayer(), top);
    EXPECT_EQ(layers.GetAt(1), d.layer);
    d.doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(layers.GetCount(), 1);
    EXPECT_FALSE(d.doc.CanUndo());

    // A preview copy merges whatever the setting.
    AdjustDocument preview{10, 8, warm_pixel, false};
    // The merge setting is still 0 here, so the preview flag alone accounts for the single layer
    // at the end.
    preview.doc.SetPreviewCopy(TRUE);
    ASSERT_EQ(preview.doc.ApplyVelviaSaturation(nullptr, nullptr), 1);
    EXPECT_EQ(preview.doc.GetLayerList().GetCount(), 1);
}

TEST_F(FinishingRecipes, AFrameSitsOnTheLayerWhereverTheLayerSits)
{
    AdjustDocument d{40, 30, [](int, int) { return Rgba{90, 140, 60, 255}; }, false};
    // The layer covers canvas columns 12 to 51 and rows 6 to 35. A 40 by 30 frame laid at the
    // canvas origin would end at layer pixel (27, 23) and miss the far corner (39, 29), which is
    // checked below.
    d.doc.SetCanvasSize(60, 40);
    d.image->SetOffset(12, 6);
    ASSERT_EQ(d.doc.ApplyDecorativeFrame(nullptr, nullptr, 1), 1);
    int x = 0, y = 0;
    d.image->GetOffset(x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 6);
    // Both far corners take the frame; the middle keeps the photo.
    EXPECT_NE(d.At(0, 0), (Rgba{90, 140, 60, 255}));
    EXPECT_NE(d.At(39, 29), (Rgba{90, 140, 60, 255}));
    EXPECT_EQ(d.At(20, 15), (Rgba{90, 140, 60, 255}));
}

// Pearson correlation of the result's red with the texture's grey over the picture.
double Correlation(const AdjustDocument& d, const CDibImage& texture)
{
    // These are running sums for a single pass. The texture is read at the same coordinates as the
    // picture, so the result is high only when the grain lies unscaled from the top left corner.
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    int n = 0;
    for (int y = 0; y < d.image->GetHeight(); ++y)
        for (int x = 0; x < d.image->GetWidth(); ++x) {
            COLORREF c = 0;
            texture.GetPixelRGB(x, y, &c);
            const double a = d.At(x, y).r, b = GetRValue(c);
            sx += a, sy += b, sxx += a * a, syy += b * b, sxy += a * b, ++n;
        }
    // Covariance and variances are all left undivided by n, as the factor cancels in the quotient.
    // A picture of one flat colour has no variance and would give 0 / 0, so the result must vary
    // to be measured.
    const double cov = sxy - sx * sy / n;
    return cov / std::sqrt((sxx - sx * sx / n) * (syy - sy * sy / n));
}

TEST_F(FinishingRecipes, FilmGrainTakesTheTextureOfItsSizeAtItsOpacity)
{
    const std::unique_ptr<CDibImage> large(LoadGrainTexture(0));
    const std::unique_ptr<CDibImage> tiny(LoadGrainTexture(3));
    ASSERT_NE(large, nullptr);
    ASSERT_NE(tiny, nullptr);
    EXPECT_EQ(large->GetWidth(), 500);
    // On a flat grey photo all variation in the result comes from the grain, so it can be compared
    // with the texture directly.
    const auto grey = [](int, int) { return Rgba{128, 128, 128, 255}; };
    // Each size must match its own texture and not the other one; the second check would catch a
    // size setting that is ignored.
    for (const auto& [size, texture, other] :
         {std::tuple{0, large.get(), tiny.get()}, std::tuple{3, tiny.get(), large.get()}}) {
        SCOPED_TRACE(size);
        WriteProfileInt("film grain", "size", size);
        AdjustDocument d{64, 48, grey, false};
        ASSERT_EQ(d.doc.ApplyFilmGrain(nullptr, nullptr), 1);
        EXPECT_GT(Correlation(d, *texture), 0.9);
        EXPECT_LT(std::fabs(Correlation(d, *other)), 0.5);
    }
    // Opacity 0 still counts as a successful run and returns 1, but it must not alter a pixel.
    WriteProfileInt("film grain", "opacity", 0);
    AdjustDocument d{16, 12, grey, false};
    const std::vector<Rgba> before = Pixels(d);
    ASSERT_EQ(d.doc.ApplyFilmGrain(nullptr, nullptr), 1);
    EXPECT_EQ(Pixels(d), before);
    // TearDown does not cover the film grain keys, so the values other tests expect are put back
    // here.
    WriteProfileInt("film grain", "opacity", 100);
    WriteProfileInt("film grain", "size", 0);
}

TEST_F(FinishingRecipes, GrainAndRainbowChangeNothingOutsideTheSelection)
{
    for (const RecipeRun& run : {RecipeRun(Plain<&CImageDoc::ApplyFilmGrain>),
                                 RecipeRun(Plain<&CImageDoc::ApplyRainbowGradient>)}) {
        AdjustDocument d{30, 20, warm_pixel, false};
        d.Select(5, 5, 15, 12, 255);
        const std::vector<Rgba> before = Pixels(d);
        ASSERT_EQ(run(d.doc, nullptr), 1);
        // The pixel list runs row by row, so (x, y) of the 30 wide picture is at y * 30 + x. Both
        // sampled points lie outside the selected rectangle, one on each side of it.
        EXPECT_EQ(d.At(2, 2), before[2 * 30 + 2]);
        EXPECT_EQ(d.At(25, 18), before[18 * 30 + 25]);
        EXPECT_NE(Pixels(d), before);
    }
}

TEST_F(FinishingRecipes, RainbowDirectionsAndTheGradientItBorrows)
{
    // The line runs through the middle, found by whole division (51 / 2 = 25, 101 / 2 = 50), and
    // its far end is the full size, 101, one past the last column. Odd directions reverse the even
    // ones, and 5 is treated as 3.
    EXPECT_EQ(RainbowGradientLine(101, 51, 0), (RainbowLine{0, 25, 101, 25}));
    EXPECT_EQ(RainbowGradientLine(101, 51, 1), (RainbowLine{101, 25, 0, 25}));
    EXPECT_EQ(RainbowGradientLine(101, 51, 2), (RainbowLine{50, 0, 50, 51}));
    EXPECT_EQ(RainbowGradientLine(101, 51, 3), (RainbowLine{50, 51, 50, 0}));
    EXPECT_EQ(RainbowGradientLine(101, 51, 5), RainbowGradientLine(101, 51, 3));

    // The gradients must be loaded first, because the index set below refers to that list. The
    // recipe uses a gradient of its own and has to put the global index back to 7 when done.
    gradients_load_all();
    const int saved = current_gradient_index;
    current_gradient_index = 7;
    AdjustDocument d{40, 20, [](int, int) { return Rgba{128, 128, 128, 255}; }, false};
    ASSERT_EQ(d.doc.ApplyRainbowGradient(nullptr, nullptr), 1);
    EXPECT_EQ(current_gradient_index, 7);
    // Left to right through the spectrum: the two ends differ in hue.
    EXPECT_NE(d.At(1, 10), d.At(38, 10));
    current_gradient_index = saved;
}

TEST_F(FinishingRecipes, FrameCommandsWithoutALayerSaySoAndTheOthersStaySilent)
{
    ScopedPrompter prompter;
    AdjustDocument d{8, 8, warm_pixel, false};
    d.doc.SetActiveLayer(nullptr);
    for (const UINT id :
         {ID_EFFECT_HOLGA_BLACK_AND_WHITE, ID_EFFECT_OLD_POLAROID, ID_EFFECT_VINTAGE_PHOTO})
        d.doc.ExecuteCommand(id);
    // One prompter watches both groups, so this check has to come before the frame commands add
    // their two messages.
    EXPECT_TRUE(prompter.Texts().empty());
    d.doc.ExecuteCommand(ID_EFFECT_JAGGED_FRAME);
    d.doc.ExecuteCommand(ID_EFFECT_VINTAGE_MATTE);
    EXPECT_EQ(prompter.Texts(), (std::vector<std::string>{"No active layer!", "No active layer!"}));
    EXPECT_FALSE(d.doc.CanUndo());
}

TEST(OldPhoto, ExecutedAsTheDocumentsCommand)
{
    AdjustDocument d(6, 4, warm_pixel, false);
    d.doc.ExecuteCommand(ID_EFFECT_OLD_PHOTO);
    EXPECT_EQ(d.doc.GetUndoName(), "Old Photo");
    d.doc.SetActiveLayer(nullptr);
    // The first step is still on the list, so the count is compared; the undo name would read "Old
    // Photo" either way.
    const std::size_t steps = d.doc.GetUndoArray().size();
    d.doc.ExecuteCommand(ID_EFFECT_OLD_PHOTO);
    EXPECT_EQ(d.doc.GetUndoArray().size(), steps);
}

TEST(VignetteImage, RampAndColours)
{
    // The extents fit half the longer side times 1.5, 200 * 1.5 = 300, and the whole shorter side
    // times 1.5, 300 * 1.5 = 450. Turning the picture on its side swaps the two values.
    const VignetteRamp wide = VignetteRampOf(400, 300, 1.5f);
    EXPECT_DOUBLE_EQ(wide.cx, 200);
    EXPECT_DOUBLE_EQ(wide.cy, 150);
    EXPECT_DOUBLE_EQ(wide.ex, 300);
    EXPECT_DOUBLE_EQ(wide.ey, 450);
    const VignetteRamp tall = VignetteRampOf(300, 400, 1.5f);
    EXPECT_DOUBLE_EQ(tall.ex, 450);
    EXPECT_DOUBLE_EQ(tall.ey, 300);

    // Only an outer colour: clear in the middle, the colour towards the corners.
    const std::unique_ptr<CDibImage> outer(
        make_vignette_image(nullptr, nullptr, kVignetteNoColour, RGB(205, 193, 197), 60, 40, 1.5f));
    ASSERT_NE(outer, nullptr);
    ASSERT_TRUE(outer->HasAlpha());
    // The middle may keep a slight trace of the colour, so its alpha is held below 20 rather than
    // at exactly 0.
    EXPECT_LT(outer->GetAlpha(30, 20), 20);
    EXPECT_GT(outer->GetAlpha(1, 1), outer->GetAlpha(30, 20));
    // Both colours: opaque throughout.
    const std::unique_ptr<CDibImage> both(
        make_vignette_image(nullptr, nullptr, RGB(255, 0, 0), RGB(0, 0, 255), 60, 40, 1.5f));
    ASSERT_NE(both, nullptr);
    EXPECT_FALSE(both->HasAlpha());
    // Red is the inner colour and blue the outer, so more red than blue in the middle shows that
    // the two were not swapped.
    COLORREF centre = 0;
    both->GetPixelRGB(30, 20, &centre);
    EXPECT_GT(GetRValue(centre), GetBValue(centre));
}

} // namespace
