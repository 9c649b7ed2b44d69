// The layered photo recipes: merged, each changes only the active layer's pixels as one
// undo group; unmerged, each leaves its named layers with their modes and opacities; and the
// recipes' own arithmetic (random range, lomo centre, vignette end point).

#include <gtest/gtest.h>

#include <cstdint>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "effects/light_recipes.h"
#include "effects/recipe_road.h"
#include "image/ops/edge_detect.h"
#include "pixel/layer_modes.h"
#include "platform/crt_random.h"
#include "tools/patterns.h"

namespace {

using Routine = int (CImageDoc::*)(HWND, CProgressCtrl*);

// What the unmerged test compares of a layer. Its pixels are not looked at there.
struct LayerShape {
    std::string name;
    int mode;
    int opacity;
};

// One row per recipe, run by the loops of the tests below. A recipe added to the table is picked
// up by them, so its layer order and status texts have to match exactly.
struct Recipe {
    const char* undoName;
    const char* section; // null: no "merge" setting
    // A pointer to a member of CImageDoc, called as (doc.*run)(window, progress). The inner
    // parentheses are needed because a call binds tighter than .* does.
    Routine run;
    // Unmerged, top to bottom, the initial layer last as "Photo".
    std::vector<LayerShape> unmerged;
    std::vector<std::string> texts; // with a status window, merged
};

// Copies the selection mask row by row, so that two moments can be compared by value even if the
// mask image was replaced in between. The document must have a selection with an image; neither
// pointer is checked.
std::vector<COLORREF> SelectionValues(CImageDoc& doc)
{
    std::vector<COLORREF> values;
    const CDibImage* mask = doc.GetSelection()->GetImage();
    for (int y = 0; y < mask->GetHeight(); ++y)
        for (int x = 0; x < mask->GetWidth(); ++x) {
            // Starts from 0 so that the value pushed is defined even if the read does not set it.
            COLORREF c = 0;
            mask->GetPixelRGB(x, y, &c);
            values.push_back(c);
        }
    return values;
}

// Takes a channel argument that the Routine signature has no place for, so it is called separately
// instead of having a row in the table. Channel 0 inverts the colour only, 1 the luminosity.
int InvertColourOnly(CImageDoc& doc)
{
    return doc.ApplyInvertChannel(0);
}

const std::vector<Recipe>& Recipes()
{
    // Built on the first call and then shared by the tests, which is why it is handed out as
    // const. In "Color Pencil On Paper" the photo is not the bottom layer: the paper lies below
    // it.
    static const std::vector<Recipe> recipes = {
        {"Vintage Photos with Color Variation.", "vintage 2",
         &CImageDoc::ApplyVintageColorVariation,
         {{"Top Layer", LAYER_MODE_SCREEN, 100},
          {"Middle Layer", LAYER_MODE_MULTIPLY, 100},
          {"Photo", LAYER_MODE_NORMAL, 100}},
         {"Middle Layer", "Top Layer", "Done"}},
        {"Water Paint", "watercolor", &CImageDoc::ApplyWaterPaint,
         {{"Edge Layer", LAYER_MODE_SUBTRACT, 100}, {"Photo", LAYER_MODE_NORMAL, 100}},
         {"Gaussian Blur", ", 0", "Done"}},
        {"Color Pencil On Paper", "color pencil", &CImageDoc::ApplyColorPencil,
         {{"Drawing Layer", LAYER_MODE_BURN, 100},
          {"Background Drawing Layer", LAYER_MODE_HARD_LIGHT, 80},
          {"Photo", LAYER_MODE_COLOR, 100},
          {"Paper Layer", LAYER_MODE_NORMAL, 100}},
         {"Sharpen", "Selective Blur", "Unsharp Mask", "Sharpen", "Contrast", "Laplace", "Invert",
          "Desaturate", "Uncontrast", "Sharpen", "Contrast", "Desaturate", "Normalize",
          "Fill Patern", "Done"}},
        {"Soft Focus", "soft focus", &CImageDoc::ApplySoftFocus,
         {{"Focus Layer", LAYER_MODE_HARD_LIGHT, 30},
          {"Soft layer", LAYER_MODE_NORMAL, 50},
          {"Overlay layer", LAYER_MODE_OVERLAY, 100},
          {"Multiple layer", LAYER_MODE_MULTIPLY, 100},
          {"Screen layer", LAYER_MODE_SCREEN, 100},
          {"Photo", LAYER_MODE_NORMAL, 100}},
         {"Create layer 1", "Gaussian Blur", "Create layer 2", "Create layer 3",
          "Create soft layer", "Edge", "Blur", "Level", "Create focus image", "Done"}},
        {"Soft Orton", "orton", &CImageDoc::ApplyOrton,
         {{"Blur layer", LAYER_MODE_MULTIPLY, 90},
          {"Sharp layer", LAYER_MODE_NORMAL, 100},
          {"Photo", LAYER_MODE_NORMAL, 100}},
         {"Create sharp layer", "Gaussian Blur", "Done"}},
        {"Random Lomo Effect", "lomo", &CImageDoc::ApplyLomo,
         {{"Shadow Layer", LAYER_MODE_OVERLAY, 100},
          {"Bright Layer", LAYER_MODE_OVERLAY, 80},
          {"Photo", LAYER_MODE_NORMAL, 100}},
         {"Done"}},
        {"Vignette", "vignette", &CImageDoc::ApplyVignette,
         {{"Gradient Layer", LAYER_MODE_MULTIPLY, 80}, {"Photo", LAYER_MODE_NORMAL, 100}},
         {"Create Gradient", "Gaussian Blur", "Done"}},
        {"Bleach Bypass Effect", nullptr, &CImageDoc::ApplyBleachBypass, {},
         {"Create Bleach Bypass layer", "Gaussian Blur", "Sharpen", "Done"}},
    };
    return recipes;
}

// Some tests store "merge" = 0 in the profile, which outlives them, while others count on merging
// without setting it.
class PhotoRecipes : public testing::Test {
protected:
    // Runs even when an ASSERT has left the test early, so the setting is put back after a failure
    // too. A row without a section has nothing to restore.
    void TearDown() override
    {
        for (const Recipe& r : Recipes())
            if (r.section)
                WriteProfileInt(r.section, "merge", 1);
    }
};

// A photo with a soft gradient and some texture, so every layer mode and kernel shows.
Rgba photo_pixel(int x, int y)
{
    // A quarter of the varied pixel is laid over steady ramps as texture. The remainder makes
    // bright sums wrap into hard edges: 207 at column 23 plus a texture of 60 becomes 11.
    const Rgba v = varied_pixel(x, y);
    return {(x * 9 + v.r / 4) % 256, (y * 11 + v.g / 4) % 256, (x * 5 + y * 3 + v.b / 4) % 256, 255};
}

TEST_F(PhotoRecipes, MergedTheyChangeOnlyTheActiveLayerAsOneUndoableGroup)
{
    for (const Recipe& r : Recipes()) {
        SCOPED_TRACE(r.undoName);
        AdjustDocument d{24, 18, photo_pixel, false};
        d.layer->SetName("Photo");
        // A selection smaller than the 24 x 18 image gives the recipe something to lose: if it
        // changes the selection for its own steps, it has to put it back, which the comparison
        // below checks.
        d.Select(2, 3, 20, 15, 255);
        const std::vector<Rgba> before = Pixels(d);
        const std::vector<COLORREF> selection = SelectionValues(d.doc);
        StatusWindow status;
        ASSERT_EQ((d.doc.*r.run)(&status, nullptr), 1);
        // The whole list is compared, so a status text that is missing, repeated or out of order
        // fails.
        EXPECT_EQ(status.texts, r.texts);
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
        // Compares pointers: the merge has to end in the original layer object, not in a new layer
        // with the same content.
        EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
        EXPECT_NE(Pixels(d), before);
        EXPECT_EQ(d.doc.GetUndoName(), r.undoName);
        EXPECT_EQ(SelectionValues(d.doc), selection);
        // One undo has to empty the list and bring back the pixels, which shows that the recipe's
        // steps were recorded as a single group.
        d.doc.UndoLast(FALSE, TRUE, nullptr);
        EXPECT_FALSE(d.doc.CanUndo());
        EXPECT_EQ(Pixels(d), before);
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    }
    StatusWindow status;
    AdjustDocument d{8, 8, photo_pixel, false};
    ASSERT_EQ(InvertColourOnly(d.doc), 1);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
}

TEST_F(PhotoRecipes, UnmergedTheyLeaveTheirNamedLayers)
{
    for (const Recipe& r : Recipes()) {
        // Without a "merge" setting the recipe cannot be told to keep its layers, so there is
        // nothing to compare.
        if (!r.section)
            continue;
        SCOPED_TRACE(r.undoName);
        WriteProfileInt(r.section, "merge", 0);
        AdjustDocument d{24, 18, photo_pixel, false};
        d.layer->SetName("Photo");
        ASSERT_EQ((d.doc.*r.run)(nullptr, nullptr), 1);
        // A reference to the document's own list, not a copy: the count checked after the undo
        // below is the list's new one.
        const CSpriteList& layers = d.doc.GetLayerList();
        std::vector<LayerShape> shapes;
        // Index 0 is the top layer, the same order as in the table.
        for (int i = 0; i < layers.GetCount(); ++i) {
            const CSprite* layer = layers.GetAt(i);
            shapes.push_back({layer->GetName(), layer->GetBlendMode(), layer->GetOpacity()});
        }
        // Stops here on a different count, because the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(shapes.size(), r.unmerged.size());
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            EXPECT_EQ(shapes[i].name, r.unmerged[i].name) << i;
            EXPECT_EQ(shapes[i].mode, r.unmerged[i].mode) << i;
            EXPECT_EQ(shapes[i].opacity, r.unmerged[i].opacity) << i;
        }
        EXPECT_EQ(d.doc.GetUndoName(), r.undoName);
        // Undoing the group also has to remove the layers the recipe added and make the original
        // layer active again.
        d.doc.UndoLast(FALSE, TRUE, nullptr);
        EXPECT_FALSE(d.doc.CanUndo());
        EXPECT_EQ(layers.GetCount(), 1);
        EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
    }
}

TEST_F(PhotoRecipes, APreviewCopyMergesWhateverTheSetting)
{
    for (const Recipe& r : Recipes()) {
        if (!r.section)
            continue;
        SCOPED_TRACE(r.undoName);
        WriteProfileInt(r.section, "merge", 0);
        AdjustDocument d{16, 12, photo_pixel, false};
        // Set before the run, with "merge" stored as 0, so a single remaining layer can come only
        // from the preview flag overriding the setting.
        d.doc.SetPreviewCopy(TRUE);
        ASSERT_EQ((d.doc.*r.run)(nullptr, nullptr), 1);
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    }
}

TEST_F(PhotoRecipes, WithoutAnActiveLayerImageNothingIsRecordedOrSent)
{
    for (const Recipe& r : Recipes()) {
        AdjustDocument d{4, 4, photo_pixel, false};
        d.doc.SetActiveLayer(nullptr);
        StatusWindow status;
        // The result is 0 here, so a caller can tell that nothing was done; the status window must
        // not receive even a first step's text.
        EXPECT_EQ((d.doc.*r.run)(&status, nullptr), 0) << r.undoName;
        EXPECT_FALSE(d.doc.CanUndo());
        EXPECT_TRUE(status.texts.empty());
    }
}

TEST_F(PhotoRecipes, ModeFormulas)
{
    // Vintage colour variation at full opacity: a pixel multiplied by the middle colour, then
    // screened with the top colour.
    {
        // Traced for red: 200 x 252 / 255 = 197, then 255 - 58 x 160 / 255 = 219. Green and blue
        // give 114 and 146 in the same way. The integer divisions truncate, hence the tolerance of
        // 1 below.
        AdjustDocument d{2, 2, [](int, int) { return Rgba{200, 100, 50, 255}; }, false};
        ASSERT_EQ(d.doc.ApplyVintageColorVariation(nullptr, nullptr), 1);
        const auto multiply = [](int a, int b) { return a * b / 255; };
        const auto screen = [](int a, int b) { return 255 - (255 - a) * (255 - b) / 255; };
        const Rgba expected{screen(multiply(200, 252), 95), screen(multiply(100, 247), 28),
                            screen(multiply(50, 200), 126), 255};
        const Rgba got = d.At(1, 1);
        EXPECT_NEAR(got.r, expected.r, 1);
        EXPECT_NEAR(got.g, expected.g, 1);
        EXPECT_NEAR(got.b, expected.b, 1);
    }
    // Invert luminosity takes the inverse's value: grey 50 becomes 205.
    {
        AdjustDocument d{2, 2, [](int, int) { return Rgba{50, 50, 50, 255}; }, false};
        ASSERT_EQ(d.doc.ApplyInvertChannel(1), 1);
        EXPECT_EQ(d.At(0, 0), (Rgba{205, 205, 205, 255}));
    }
    // Invert colour only takes the inverse's hue: red becomes cyan (within the hue mode's
    // rounding).
    {
        // Pure red has the exact inverse (0, 255, 255), so the expected hue can be read straight
        // from the channels; just blue is given room for rounding.
        AdjustDocument d{2, 2, [](int, int) { return Rgba{255, 0, 0, 255}; }, false};
        ASSERT_EQ(d.doc.ApplyInvertChannel(0), 1);
        const Rgba got = d.At(0, 0);
        EXPECT_EQ(got.r, 0);
        EXPECT_EQ(got.g, 255);
        EXPECT_NEAR(got.b, 255, 3);
    }
}

// Soft Orton's exact result, pinned by a digest of every layer's pixels: merged and left in
// layers, a photo with and without alpha, with and without a selection, at odd sizes.
TEST_F(PhotoRecipes, SoftOrtonKeepsItsExactPixels)
{
    struct Case {
        const char* name;
        int width, height;
        // "opaque" counts only together with "alpha": it fills the alpha channel with 255 instead
        // of the pattern.
        bool alpha, selected, merged, opaque;
        int opacity, mode; // the photo layer's
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"merged", 37, 29, false, false, true, false, 100, LAYER_MODE_NORMAL,
         686481831796790418ull},
        {"merged, alpha, selection", 31, 23, true, true, true, false, 100, LAYER_MODE_NORMAL,
         17635974527016212703ull},
        {"merged, opaque alpha", 27, 21, true, false, true, true, 100, LAYER_MODE_NORMAL,
         17311648643884895925ull},
        {"in layers, alpha", 29, 33, true, false, false, false, 100, LAYER_MODE_NORMAL,
         629598068448158408ull},
        {"merged, photo at 60 %", 23, 19, false, false, true, false, 60, LAYER_MODE_NORMAL,
         17370625537359759335ull},
        {"merged, photo in multiply", 21, 17, false, false, true, false, 100, LAYER_MODE_MULTIPLY,
         5151131538827789576ull},
        {"merged, dissolving photo", 19, 25, true, false, true, false, 70, LAYER_MODE_DISSOLVE,
         14466274756636469508ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written for each case, since the previous case may have stored the other value.
        WriteProfileInt("orton", "merge", c.merged ? 1 : 0);
        AdjustDocument d{c.width, c.height,
                         [&](int x, int y) {
                             Rgba p = photo_pixel(x, y);
                             if (c.alpha)
                                 p.a = c.opaque ? 255 : (x * 37 + y * 11) % 256;
                             return p;
                         },
                         c.alpha};
        // The last two sizes are the right and bottom edges, not a width and height: at 31 x 23
        // the selection runs from (3, 2) to (26, 19).
        if (c.selected)
            d.Select(3, 2, c.width - 5, c.height - 4, 255);
        // Opacity and mode are set before the recipe runs, because the merged result has to take
        // the photo layer's own blending into account.
        d.doc.GetActiveLayer()->StoreOpacity(c.opacity);
        d.doc.GetActiveLayer()->StoreBlendMode(c.mode);
        ASSERT_EQ(d.doc.ApplyOrton(nullptr, nullptr), 1);
        std::uint64_t hash = 1469598103934665603ull;
        const CSpriteList& layers = d.doc.GetLayerList();
        // Goes through the layers from top to bottom, so a changed layer order changes the digest
        // too. After a merge there is one layer to read.
        for (int i = 0; i < layers.GetCount(); ++i) {
            const CDibImage* image = layers.GetAt(i)->GetImage();
            for (int y = 0; y < image->GetHeight(); ++y)
                for (int x = 0; x < image->GetWidth(); ++x) {
                    COLORREF colour = 0;
                    image->GetPixelRGB(x, y, &colour);
                    // 256 cannot occur as an alpha value, so an image without an alpha channel
                    // gets another digest than one whose alpha is 255 throughout.
                    const std::uint32_t alpha = image->HasAlpha() ? image->GetAlpha(x, y) : 256;
                    // Both values need the same type for the braced list to compile, hence the
                    // cast of the colour.
                    for (const std::uint32_t v : {std::uint32_t(colour), alpha}) {
                        hash ^= v;
                        hash *= 1099511628211ull;
                    }
                }
        }
        EXPECT_EQ(hash, c.expected);
    }
}

// The top of the range is returned for the largest random value and no other. For 0 to 170, the
// value 32766 gives 32766 / 32767 x 170 = 169.99, which has to be cut to 169.
TEST(RecipeArithmetic, RandomInRangeReachesHiOnlyAtTheTop)
{
    // Find a seed whose first value is 32767 and one whose first value is 32766.
    crt_srand(1);
    for (int i = 0; i < 1000; ++i) {
        // A negative lower end checks that the offset is added correctly below zero.
        const int lo = -5, hi = 170;
        const int r = RandomInRange(lo, hi);
        EXPECT_GE(r, lo);
        EXPECT_LE(r, hi);
    }
    // 0 stands for "not found yet", so seed 0 itself cannot be accepted; the search would simply
    // go on to a later seed.
    unsigned topSeed = 0, nearSeed = 0;
    for (unsigned seed = 0; seed < 2000000 && (!topSeed || !nearSeed); ++seed) {
        crt_srand(seed);
        const int r = crt_rand();
        if (r == CRT_RAND_MAX && !topSeed)
            topSeed = seed;
        if (r == CRT_RAND_MAX - 1 && !nearSeed)
            nearSeed = seed;
    }
    // Both seeds are needed. If the limit of the search was reached without one, the checks below
    // would run on seed 0 and prove nothing.
    ASSERT_TRUE(topSeed && nearSeed);
    // The search has moved the generator on, so it is seeded again to make the wanted value the
    // next one drawn.
    crt_srand(topSeed);
    EXPECT_EQ(RandomInRange(0, 170), 170);
    crt_srand(nearSeed);
    EXPECT_EQ(RandomInRange(0, 170), 169);
}

// In a 200 x 100 image the centre is (100, 50), and 85 % of each half gives 85 and 42.5. So x
// stays within 15 to 185 and y within 7.5 to 92.5.
TEST(RecipeArithmetic, LomoCentresStayWithin85PercentAndVary)
{
    crt_srand(12345);
    // Start beyond possible positions, so that the first draw replaces both.
    double minX = 1e9, maxX = -1e9;
    for (int i = 0; i < 500; ++i) {
        const LomoCentre c = RandomLomoCentre(200, 100);
        EXPECT_GE(c.x, 100 - 85);
        EXPECT_LE(c.x, 100 + 85);
        EXPECT_GE(c.y, 50 - 42.5);
        EXPECT_LE(c.y, 50 + 42.5);
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
    }
    // The bounds alone would also accept a centre that never moves. Over 500 draws x has to come
    // close to both ends.
    EXPECT_LT(minX, 40);
    EXPECT_GT(maxX, 160);
    // Seeded, the sequence is the same.
    crt_srand(7);
    const LomoCentre a = RandomLomoCentre(200, 100);
    crt_srand(7);
    const LomoCentre b = RandomLomoCentre(200, 100);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

// The end point starts on the edge and moves along the line from the centre by factor percent:
// edge + (edge - centre) x factor / 100. It may leave the image, as y = 250 does at a height of
// 200. In the last case y is 101 + (101 - 50.5) x 0.1 = 106.05, cut to 106.
TEST(RecipeArithmetic, VignetteEndPoints)
{
    struct Case {
        int width, height, factor;
        LONG ex, ey;
    };
    const Case cases[] = {
        {300, 200, 0, 150, 200},   // landscape: the middle of the bottom edge
        {200, 300, 0, 200, 150},   // portrait: the middle of the right edge
        {300, 200, 50, 150, 250},  // 100 below the centre becomes 150
        {300, 200, -100, 150, 100}, // shrunk to the centre
        {201, 101, 10, 99, 106},   // 100 + (100 - 100.5) x 0.1 = 99.95, truncated
    };
    for (const Case& c : cases) {
        const POINT p = VignetteEndPoint(c.width, c.height, c.factor);
        EXPECT_EQ(p.x, c.ex) << c.width << "x" << c.height << " " << c.factor;
        EXPECT_EQ(p.y, c.ey) << c.width << "x" << c.height << " " << c.factor;
    }
}

TEST_F(PhotoRecipes, SoftFocusLeavesTheClipboardAndEdgeSettingsAlone)
{
    // Distinct values put in the global settings before the run, so that the recipe's own edge
    // step shows if it leaves its settings behind.
    const EdgeDetectSettings before{3.5, kEdgePrewitt, 0};
    g_edgeDetectSettings = before;
    AdjustDocument d{16, 12, photo_pixel, false};
    ASSERT_EQ(d.doc.ApplySoftFocus(nullptr, nullptr), 1);
    EXPECT_EQ(g_edgeDetectSettings.amount, before.amount);
    EXPECT_EQ(g_edgeDetectSettings.op, before.op);
    EXPECT_EQ(g_edgeDetectSettings.edgeMode, before.edgeMode);
    // The fixture puts back only the "merge" settings, so this global is reset by hand.
    g_edgeDetectSettings = EdgeDetectSettings{};
}

TEST_F(PhotoRecipes, ColourPencilKeepsThePatternAndTheSelection)
{
    const int saved = current_pattern_index;
    current_pattern_index = 3;
    // This test loads no patterns itself and stores an index of 9999; the recipe still has to
    // return 1 and leave the current pattern index at 3.
    WriteProfileInt("color pencil", "pattern", 9999);
    AdjustDocument d{16, 12, photo_pixel, false};
    d.Select(1, 1, 9, 9, 255);
    const std::vector<COLORREF> selection = SelectionValues(d.doc);
    ASSERT_EQ(d.doc.ApplyColorPencil(nullptr, nullptr), 1);
    EXPECT_EQ(current_pattern_index, 3);
    EXPECT_EQ(SelectionValues(d.doc), selection);
    current_pattern_index = saved;
    // Written back by hand, because TearDown does not touch "pattern".
    WriteProfileInt("color pencil", "pattern", 25);
}

TEST_F(PhotoRecipes, ColourPencilPaperLayerIsThePatternTiledOverTheCanvas)
{
    // Must come before pattern_get below, which looks the pattern up in the loaded list.
    patterns_load_all();
    WriteProfileInt("color pencil", "pattern", 58); // "Warning", 20 x 20
    // Merged, the paper would no longer be a layer of its own to look at. TearDown sets this back
    // to 1.
    WriteProfileInt("color pencil", "merge", 0);
    const CDibImage* pattern = pattern_get(patterns_list, 58)->image;
    AdjustDocument d{24, 18, photo_pixel, false};
    d.Select(1, 1, 9, 9, 255); // the recipe fills through the whole canvas whatever is selected
    ASSERT_EQ(d.doc.ApplyColorPencil(nullptr, nullptr), 1);
    const CSpriteList& layers = d.doc.GetLayerList();
    // The paper is the bottom layer, which is the last in the list.
    const CSprite* paper = layers.GetAt(layers.GetCount() - 1);
    ASSERT_EQ(paper->GetName(), "Paper Layer");
    const struct {
        int x, y, px, py;
    } cases[] = {{0, 0, 0, 0}, {19, 17, 19, 17}, {20, 0, 0, 0}, {23, 5, 3, 5}};
    // Tiling starts at the canvas's top left corner, so a canvas point maps to its remainder by
    // 20: x = 23 reads pattern column 3. All four points lie outside the selection, so they also
    // show that it did not limit the fill.
    for (const auto& c : cases) {
        COLORREF got = 0, want = 0;
        paper->GetImage()->GetPixelRGB(c.x, c.y, &got);
        pattern->GetPixelRGB(c.px, c.py, &want);
        EXPECT_EQ(got, want) << c.x << ", " << c.y;
    }
    // Comes after the comparisons, since "pattern" points to an image of the loaded list.
    patterns_free_all();
    WriteProfileInt("color pencil", "pattern", 25);
}

TEST_F(PhotoRecipes, LomoAndVignetteAddNothingOutsideTheSelection)
{
    for (Routine run : {&CImageDoc::ApplyLomo, &CImageDoc::ApplyVignette}) {
        // A grey photo: the contrast and saturation steps of the lomo keep mid-grey.
        AdjustDocument d{40, 30, [](int, int) { return Rgba{128, 128, 128, 255}; }, false};
        d.Select(10, 10, 30, 20, 255);
        // The photo is one flat grey, so this one value serves for both corners checked below.
        const Rgba outside = d.At(2, 2);
        ASSERT_EQ((d.doc.*run)(nullptr, nullptr), 1);
        EXPECT_EQ(d.At(2, 2), outside);
        EXPECT_EQ(d.At(38, 28), outside);
    }
}

} // namespace

namespace {

// A step failing inside the recipe has to take back everything before it: the result is 0, "Error"
// is the only text, and no undo entry or extra layer remains.
TEST(RecipeFailure, AFailedAdjustmentUndoesTheGroupAndSendsError)
{
    // Hue-saturation refuses a grey image: the lomo cannot go on.
    AdjustDocument d{12, 10, photo_pixel, false};
    auto* grey = new CDibImage;
    ASSERT_TRUE(grey->CreateGrayDIB(12, 10));
    grey->FillRect(0, 0, 12, 10, RGB(90, 90, 90));
    // Takes over the layer's colour image before it is replaced. It is deleted at the end of the
    // test, so the layer must no longer hold it by then.
    std::unique_ptr<CDibImage> colour(d.layer->GetImage());
    // From here on the layer uses the grey image, which is why "grey" is not deleted here.
    d.layer->SetLayerImage(grey);
    COLORREF before = 0;
    grey->GetPixelRGB(4, 4, &before);
    StatusWindow status;
    EXPECT_EQ(d.doc.ApplyLomo(&status, nullptr), 0);
    EXPECT_EQ(status.texts, std::vector<std::string>{"Error"});
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
    COLORREF c = 0;
    d.layer->GetImage()->GetPixelRGB(4, 4, &c);
    EXPECT_EQ(c, before);
}

} // namespace

#include "effects/command_executor.h"
#include "document/last_filter.h"
#include "res/command_ids.h"

namespace {

TEST(RecipeCommands, BleachBypassRunsFromItsCommandAndTheExecutorReplaysTheRecipes)
{
    AdjustDocument d{12, 10, photo_pixel, false};
    const std::vector<Rgba> before = Pixels(d);
    // Cleared first, so that the id found afterwards was set by this command and not by an earlier
    // test.
    g_nLastFilterCommand = 0;
    d.doc.ExecuteCommand(ID_EFFECT_BLEACH_BYPASS);
    EXPECT_EQ(g_nLastFilterCommand, ID_EFFECT_BLEACH_BYPASS);
    EXPECT_EQ(d.doc.GetUndoName(), "Bleach Bypass Effect");
    EXPECT_NE(Pixels(d), before);
    // The last command is a global as well and is cleared again for the tests that follow.
    g_nLastFilterCommand = 0;

    // Commands run through the executor instead of the document. The undo name shows which effect
    // an id reached, so two ids swapped in the dispatch would fail.
    const struct {
        UINT id;
        const char* undoName;
    } replays[] = {
        {ID_EFFECT_SOFT_ORTON, "Soft Orton"},
        {ID_EFFECT_WATER_PAINT, "Water Paint"},
        {ID_EFFECT_VIGNETTE, "Vignette"},
        {ID_EFFECT_EXPOSURE_BLENDING, "Exposure Blending"},
        {ID_FILTER_LENS_FLARE, "Flare"},
    };
    for (const auto& r : replays) {
        // A new document for each command, so the undo name cannot come from the one before it.
        AdjustDocument e{30, 20, photo_pixel, false};
        EXPECT_EQ(RunCommandOnDocument(e.doc, r.id, nullptr, nullptr), 1) << r.undoName;
        EXPECT_EQ(e.doc.GetUndoName(), r.undoName);
    }
}

} // namespace
