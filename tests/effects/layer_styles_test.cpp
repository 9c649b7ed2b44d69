// The layer styles on a square shape: the style frame (undo, selection, preview copy, the
// refusal without alpha), the stroke's band, the soft ramps of glows and shadows, the bevel's
// height maps, satin and the 3D pattern border.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "document/LocalClipboard.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "effects/hsv_noise.h"
#include "effects/layer_style_frame.h"
#include "effects/layer_styles.h"
#include "pixel/layer_modes.h"
#include "platform/progress.h"
#include "platform/work_progress.h"
#include "settings_test_support.h"
#include "tools/blend_fill.h"
#include "tools/gradients.h"
#include "tools/patterns.h"

namespace {

// A 40 x 40 canvas whose layer is opaque grey over the square 10..29 and transparent round
// it. Along row 20, x = 29 + d lies at the distance d outside the shape and x = 30 - e at the
// depth e inside it.
constexpr int kSide = 40;
// Row 20 lies 10 pixels or more from the square's top and bottom edges, so at the small sizes used
// here a value read along it depends only on the distance from the right edge.
constexpr int kRow = 20;
constexpr int kEdge = 29;
// Compared as a whole string, so the trailing space counts.
constexpr char kNeedsAlpha[] = "The style layer needs alpha channel to create. ";

bool InSquare(int x, int y)
{
    return x >= 10 && x < 30 && y >= 10 && y < 30;
}

// The transparent points keep the same grey as the shape, so the alpha alone marks the edge.
Rgba square_pixel(int x, int y)
{
    return {128, 128, 128, InSquare(x, y) ? 255 : 0};
}

int Outside(int d)
{
    return kEdge + d;
}

// Depth 1 is the edge column itself: Inside(1) = 29 + 1 - 1 = 29, and Inside(5) = 25. There is no
// column of distance 0 between Inside(1) and Outside(1) = 30.
int Inside(int e)
{
    return kEdge + 1 - e;
}

using Routine = int (CImageDoc::*)(HWND, CProgressCtrl*);

// Searches from index 0, the top of the stack, and returns the first match, or null when no layer
// has the name. The layer still belongs to the document, so the pointer must not outlive it.
CSprite* LayerNamed(CImageDoc& doc, const std::string& name)
{
    CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        if (layers.GetAt(i)->GetName() == name)
            return layers.GetAt(i);
    }
    return nullptr;
}

// The alpha of the layer at the canvas point; 0 outside its image.
int AlphaAt(const CSprite* layer, int x, int y)
{
    const CDibImage* image = layer->GetImage();
    int ox = 0, oy = 0;
    image->GetOffset(ox, oy);
    // A style's layer can be larger than the canvas and start left of it. With an offset of -4,
    // canvas column 30 is image column 34.
    x -= ox;
    y -= oy;
    if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return 0;
    return image->GetAlpha(x, y);
}

// Takes canvas coordinates like AlphaAt but has no bounds test of its own, so callers pass points
// inside the layer. The colour starts as black in case the read writes nothing.
COLORREF ColourAt(const CSprite* layer, int x, int y)
{
    int ox = 0, oy = 0;
    layer->GetImage()->GetOffset(ox, oy);
    COLORREF c = 0;
    layer->GetImage()->GetPixelRGB(x - ox, y - oy, &c);
    return c;
}

// The values of the layer's alpha at the listed x positions of row 20.
std::map<int, int> AlphaRow(const CSprite* layer, const std::map<int, int>& expected)
{
    // The result has exactly the keys of the expected row, so the two maps compare directly and a
    // failure prints the whole ramp instead of one pixel.
    std::map<int, int> actual;
    for (const auto& [x, value] : expected)
        actual[x] = AlphaAt(layer, x, kRow);
    return actual;
}

// Flattens the selection mask row by row. The document must already have a selection channel, and
// the size is not part of the result, so compare only selections of the same canvas.
std::vector<BYTE> SelectionBytes(CImageDoc& doc)
{
    std::vector<BYTE> bytes;
    CDibImage* mask = doc.GetSelection()->GetImage();
    for (int y = 0; y < mask->GetHeight(); ++y)
        for (int x = 0; x < mask->GetWidth(); ++x)
            bytes.push_back(static_cast<BYTE>(mask->GetPixelValue(x, y)));
    return bytes;
}

// The fixture gives each test an emptied profile and a new program state. GoogleTest constructs
// the members, the document d among them, before SetUp runs and destroys them after TearDown, so d
// exists outside the lifetime of the program state.
class LayerStyles : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        ASSERT_TRUE(CreateProgramState());
    }
    void TearDown() override
    {
        // The pattern and gradient lists are global. Freeing them here lets a later test start
        // with none loaded, which the test of the missing pattern relies on, and it happens while
        // the program state still exists.
        patterns_free_all();
        gradients_free_all();
        DestroyProgramState();
        FreshProfileTest::TearDown();
    }

    AdjustDocument d{kSide, kSide, square_pixel, true};
    StatusWindow status;
    CProgressCtrl progress;
};

// One style that runs through the common frame: the routine, the name its layer must get and the
// name of its undo step. loadsPatterns marks a style that needs the pattern list filled before it
// runs.
struct FrameCase {
    const char* name;
    Routine routine;
    const char* layer;
    const char* undo;
    bool loadsPatterns = false;
};

const FrameCase kFrameCases[] = {
    {"color overlay", &CImageDoc::ApplyColorOverlay, "Color", "Color Overlay"},
    {"gradient overlay", &CImageDoc::ApplyGradientOverlay, "Gradient", "Gradient Overlay"},
    {"pattern overlay", &CImageDoc::ApplyPatternOverlay, "Pattern", "Pattern Overlay", true},
    {"stroke", &CImageDoc::ApplyStroke, "Stroke", "Stroke"},
};

TEST_F(LayerStyles, FrameAddsOneNamedLayerThatOneUndoRemoves)
{
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own document, because the counts of layers and undo steps below
        // assume that it starts with one layer and nothing to undo.
        AdjustDocument doc{kSide, kSide, square_pixel, true};
        if (c.loadsPatterns)
            patterns_load_all();
        // An unlikely colour, so a style that paints through the foreground colour and forgets to
        // put it back is noticed.
        const COLORREF foreground = g_foregroundColor = RGB(1, 2, 3);
        const int pattern = current_pattern_index;
        // A selection before the run comes back after it.
        doc.Select(2, 2, 6, 6, 255);
        // Copied as bytes before the run, since the style may use the document's selection channel
        // for its own shape while it works.
        const std::vector<BYTE> selection = SelectionBytes(doc.doc);
        StatusWindow texts;
        ASSERT_EQ((doc.doc.*c.routine)(&texts, &progress), 1);

        ASSERT_EQ(doc.doc.GetLayerList().GetCount(), 2);
        // Index 0 is the top of the stack, so the style has been placed above the layer it was
        // made from, and that source layer must still be the active one.
        CSprite* style = doc.doc.GetLayerList().GetAt(0);
        EXPECT_EQ(style->GetName(), c.layer);
        EXPECT_EQ(doc.doc.GetActiveLayer(), doc.layer);
        EXPECT_EQ(SelectionBytes(doc.doc), selection);
        EXPECT_EQ(g_foregroundColor, foreground);
        EXPECT_EQ(current_pattern_index, pattern);
        EXPECT_EQ(texts.texts.back(), "Done");
        EXPECT_EQ(doc.doc.GetUndoName(), c.undo);

        // One undo has to take away everything the style did. CanUndo being false afterwards also
        // shows that neither the Select above nor the run left a second step.
        doc.doc.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_EQ(doc.doc.GetLayerList().GetCount(), 1);
        EXPECT_FALSE(doc.doc.CanUndo());
    }
}

TEST_F(LayerStyles, EmptySelectionStaysEmpty)
{
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        AdjustDocument doc{kSide, kSide, square_pixel, true};
        if (c.loadsPatterns)
            patterns_load_all();
        ASSERT_EQ((doc.doc.*c.routine)(nullptr, nullptr), 1);
        // With no selection beforehand, the run still leaves a selection channel behind, so the
        // test asks for an empty channel and not for a null one. The null window and progress
        // control must be accepted too.
        ASSERT_NE(doc.doc.GetSelection(), nullptr);
        EXPECT_TRUE(doc.doc.GetSelection()->IsEmpty());
    }
}

TEST_F(LayerStyles, LayerMaskLimitsTheStyleToAlphaAndMask)
{
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        AdjustDocument doc{kSide, kSide, square_pixel, true};
        if (c.loadsPatterns)
            patterns_load_all();
        // The mask hides the left half of the canvas.
        CChannel* mask = doc.layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
        // The mask starts by revealing everything, and then columns 0 to 19 are blacked out. The
        // square covers columns 10 to 29, so its left half is hidden and its right half stays
        // visible.
        ASSERT_TRUE(doc.layer->AddLayerMask(mask, FALSE));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide / 2; ++x)
                mask->GetImage()->SetPixel(x, y, 0);
        // The pixels were written straight into the mask's image, past the channel, so the channel
        // has to be told that its bounds are out of date.
        mask->InvalidateBounds();
        doc.layer->SetMaskEdited(FALSE);

        ASSERT_EQ((doc.doc.*c.routine)(nullptr, nullptr), 1);
        CSprite* style = LayerNamed(doc.doc, c.layer);
        ASSERT_NE(style, nullptr);
        // Right edge of the square: visible in both; left edge: hidden by the mask.
        EXPECT_EQ(AlphaAt(style, Inside(1), kRow), 255);
        // Column 10 is opaque in the layer but 0 in the mask, so a style that used the alpha alone
        // would paint here. The samples sit on the edge columns because the stroke paints a band
        // along the edge and not the middle.
        EXPECT_EQ(AlphaAt(style, 10, kRow), 0);
        // Outside the shape nothing is painted.
        EXPECT_EQ(AlphaAt(style, Outside(3), kRow), 0);
    }
}

TEST_F(LayerStyles, PreviewCopyMergesIntoTheActiveImageAndOneSnapshotUndoesIt)
{
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(c.name);
        AdjustDocument doc{kSide, kSide, square_pixel, true};
        if (c.loadsPatterns)
            patterns_load_all();
        // Blue differs from the grey shape, so the colour overlay's merge is sure to change
        // pixels. The other styles do not read this section.
        WriteProfileInt("color overlay", "color", RGB(0, 0, 255));
        doc.doc.SetPreviewCopy(TRUE);
        const auto before = Pixels(doc);
        ASSERT_EQ((doc.doc.*c.routine)(nullptr, nullptr), 1);
        // With the preview copy on, the style's layer is merged into the active one, so the count
        // stays at one and the change shows in that layer's own pixels. A single undo must then
        // bring every pixel back.
        EXPECT_EQ(doc.doc.GetLayerList().GetCount(), 1);
        EXPECT_EQ(doc.doc.GetActiveLayer(), doc.layer);
        EXPECT_NE(Pixels(doc), before);
        doc.doc.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_EQ(Pixels(doc), before);
        EXPECT_FALSE(doc.doc.CanUndo());
    }
}

// The pattern list is not loaded here, yet the pattern styles must give the alpha message and no
// other, so the alpha test has to come before the search for a pattern.
TEST_F(LayerStyles, WithoutAlphaEveryStyleRefusesWithTheMessageAndNoStep)
{
    const Routine routines[] = {
        &CImageDoc::ApplyColorOverlay,   &CImageDoc::ApplyGradientOverlay,
        &CImageDoc::ApplyPatternOverlay, &CImageDoc::ApplyStroke,
        &CImageDoc::ApplyOuterGlow,      &CImageDoc::ApplyInnerGlow,
        &CImageDoc::ApplyInnerShadow,    &CImageDoc::ApplyDropShadowStyle,
        &CImageDoc::ApplySatin,          &CImageDoc::ApplyBevelEmboss,
        &CImageDoc::Apply3DPatternBorder,
    };
    // One document without alpha serves all the routines in turn. A refusal changes nothing, so
    // the checks after the loop cover the whole row of them.
    AdjustDocument opaque{kSide, kSide, square_pixel, false};
    for (Routine routine : routines) {
        // A new prompter for each routine, so the texts compared below are that routine's alone
        // and a second message would fail the test.
        ScopedPrompter prompts;
        EXPECT_EQ((opaque.doc.*routine)(&status, &progress), 0);
        EXPECT_EQ(prompts.Texts(), std::vector<std::string>{kNeedsAlpha});
    }
    EXPECT_FALSE(opaque.doc.CanUndo());
    EXPECT_EQ(opaque.doc.GetLayerList().GetCount(), 1);
}

TEST_F(LayerStyles, EveryStyleRunsOnALayerHangingOffTheCanvasWithItsLargestSettings)
{
    const char* sections[] = {"color overlay", "gradient overlay", "pattern overlay", "stroke",
                              "outer glow", "inner glow", "inner shadow", "outer shadow",
                              "satin", "bevel emboss", "3d"};
    // Beyond every range: the routines hold them to the dialogs' ranges.
    for (const char* section : sections) {
        // Each key goes into each section whether or not that style reads it, which saves a table
        // of the settings of every style.
        for (const char* key : {"size", "offset", "spread", "choke", "noise", "soften", "depth"})
            WriteProfileInt(section, key, 100000);
        WriteProfileInt(section, "angle", -100000);
        WriteProfileInt(section, "blend", 99);
        WriteProfileInt(section, "position", 7);
        WriteProfileInt(section, "style", -3);
    }
    patterns_load_all();
    gradients_load_all();
    const Routine routines[] = {
        &CImageDoc::ApplyColorOverlay,   &CImageDoc::ApplyGradientOverlay,
        &CImageDoc::ApplyPatternOverlay, &CImageDoc::ApplyStroke,
        &CImageDoc::ApplyOuterGlow,      &CImageDoc::ApplyInnerGlow,
        &CImageDoc::ApplyInnerShadow,    &CImageDoc::ApplyDropShadowStyle,
        &CImageDoc::ApplySatin,          &CImageDoc::ApplyBevelEmboss,
        &CImageDoc::Apply3DPatternBorder,
    };
    for (BOOL preview : {FALSE, TRUE}) {
        for (Routine routine : routines) {
            // The square starts at column and row 10, so on a 24 x 16 image it is cut to columns
            // 10..23 and rows 10..15. The offset (-7, 5) then puts it at canvas columns 3..16 and
            // rows 15..20, where only row 15 is still on the canvas.
            AdjustDocument doc{24, 16, square_pixel, true};
            doc.image->SetOffset(-7, 5); // partly off the canvas
            doc.doc.SetPreviewCopy(preview);
            const int layers = doc.doc.GetLayerList().GetCount();
            ASSERT_EQ((doc.doc.*routine)(&status, &progress), 1);
            // A normal run adds at least one layer, and the bevel adds two. A preview run may
            // merge its layers away, so the count only has to be no smaller than before.
            EXPECT_GE(doc.doc.GetLayerList().GetCount(), preview ? layers : layers + 1);
            doc.doc.UndoLast(TRUE, TRUE, nullptr);
            EXPECT_EQ(doc.doc.GetLayerList().GetCount(), layers);
        }
    }
}

TEST_F(LayerStyles, StrokeBandLiesByItsPosition)
{
    // The margin is what stroke_margin must return, the pixels by which the layer outgrows the
    // canvas on each side. The row maps canvas columns to the alpha expected there.
    struct Case {
        const char* name;
        int position;
        int size;
        int margin;
        std::map<int, int> row;
    };
    const Case cases[] = {
        {"inside 2", STROKE_INSIDE, 2, 0,
         {{Outside(1), 0}, {Inside(1), 255}, {Inside(2), 255}, {Inside(3), 0}}},
        // 2 pixels outside the edge and 3 inside; the layer 4 pixels larger each way.
        {"center 5", STROKE_CENTER, 5, 2,
         {{Outside(3), 0}, {Outside(2), 255}, {Outside(1), 255}, {Inside(3), 255},
          {Inside(4), 0}}},
        {"outside 3", STROKE_OUTSIDE, 3, 4,
         {{Outside(4), 0}, {Outside(3), 255}, {Outside(1), 255}, {Inside(1), 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdjustDocument doc{kSide, kSide, square_pixel, true};
        WriteProfileInt("stroke", "position", c.position);
        WriteProfileInt("stroke", "size", c.size);
        ASSERT_EQ(doc.doc.ApplyStroke(nullptr, nullptr), 1);
        CSprite* stroke = LayerNamed(doc.doc, "Stroke");
        ASSERT_NE(stroke, nullptr);
        EXPECT_EQ(stroke_margin(c.size, c.position), c.margin);
        // The margin is added on both sides and the layer moves back by it, so the shape stays in
        // place. For "outside 3" the width is 40 + 2 x 4 = 48 and the position is -4.
        EXPECT_EQ(stroke->GetWidth(), kSide + 2 * c.margin);
        int x = 0, y = 0;
        stroke->GetPosition(&x, &y);
        EXPECT_EQ(x, -c.margin);
        EXPECT_EQ(AlphaRow(stroke, c.row), c.row);
        // The colour has to be read where the stroke has paint. Column 29 is in the inside band,
        // but the outside stroke is empty there, so the other two positions are read one column
        // further right, at 30. The red is the default, as the test stores no colour.
        EXPECT_EQ(ColourAt(stroke, Inside(1) + (c.position == STROKE_INSIDE ? 0 : 1), kRow),
                  RGB(255, 0, 0));
    }
}

TEST_F(LayerStyles, OutsideStrokeCoversTheSoftEdge)
{
    // A half-transparent column just inside the right edge.
    AdjustDocument doc{kSide, kSide,
                       [](int x, int y) {
                           Rgba p = square_pixel(x, y);
                           // The test of the alpha keeps the points of column 29 above and below
                           // the square transparent. Without it the column would become a
                           // half-transparent line over the full height.
                           if (x == kEdge && p.a)
                               p.a = 128;
                           return p;
                       },
                       true};
    WriteProfileInt("stroke", "position", STROKE_OUTSIDE);
    WriteProfileInt("stroke", "size", 2);
    ASSERT_EQ(doc.doc.ApplyStroke(nullptr, nullptr), 1);
    CSprite* stroke = LayerNamed(doc.doc, "Stroke");
    // The stroke must reach under the half-transparent column, or the ground would show through
    // between the shape and its stroke. It must stop there: column 28 is fully opaque and gets
    // nothing.
    EXPECT_EQ(AlphaAt(stroke, kEdge, kRow), 255);
    EXPECT_EQ(AlphaAt(stroke, kEdge - 1, kRow), 0);
}

TEST_F(LayerStyles, GradientOverlayShapesAndLine)
{
    // The types of the dialog run without a gap, but the shape numbers skip 5, so types 5 and 6
    // give shapes 6 and 7.
    const int shapes[] = {0, 1, 2, 3, 4, 6, 7};
    for (int type = 0; type < 7; ++type)
        EXPECT_EQ(gradient_overlay_shape(type), shapes[type]) << type;
    // Angle 0 runs left to right through the centre, 90 from bottom to top.
    const GradientLine across = gradient_overlay_line(0, 40, 30);
    EXPECT_EQ(across.y1, 15);
    EXPECT_EQ(across.y2, 15);
    // The line goes through the centre (20, 15) and reaches 25 to each side, which is half the
    // diagonal of 40 x 30: sqrt(1600 + 900) / 2 = 25. It therefore starts at -5 and ends at 45,
    // beyond the image.
    EXPECT_EQ(across.x1, 20 - 25);
    EXPECT_EQ(across.x2, 20 + 25);
    const GradientLine up = gradient_overlay_line(90, 40, 30);
    EXPECT_EQ(up.x1, 20);
    EXPECT_EQ(up.x2, 20);
    // Image rows grow downwards, so a line that runs upwards starts at the larger y: from 40 to
    // -10.
    EXPECT_EQ(up.y1, 15 + 25);
    EXPECT_EQ(up.y2, 15 - 25);
}

TEST_F(LayerStyles, GradientOverlayRunsLeftToRightInTheForegroundRamp)
{
    gradients_load_all();
    // Black to white makes the red channel alone enough to tell the direction. Both samples,
    // columns 11 and 28, lie inside the square, where the overlay has colour.
    g_foregroundColor = RGB(0, 0, 0);
    g_backgroundColor = RGB(255, 255, 255);
    WriteProfileInt("gradient overlay", "index", GRADIENT_FG_BG_RGB);
    ASSERT_EQ(d.doc.ApplyGradientOverlay(nullptr, nullptr), 1);
    CSprite* gradient = LayerNamed(d.doc, "Gradient");
    ASSERT_NE(gradient, nullptr);
    EXPECT_LT(GetRValue(ColourAt(gradient, 11, kRow)), GetRValue(ColourAt(gradient, 28, kRow)));
}

TEST_F(LayerStyles, StoredIndexOutsideTheListLeavesTheCurrentOne)
{
    gradients_load_all();
    patterns_load_all();
    // Two different values other than 0, so an index reset to the start of its list or taken from
    // the other list would show.
    current_gradient_index = 5;
    current_pattern_index = 7;
    WriteProfileInt("gradient overlay", "index", 100000);
    WriteProfileInt("pattern overlay", "pattern", -4);
    EXPECT_EQ(d.doc.ApplyGradientOverlay(nullptr, nullptr), 1);
    EXPECT_EQ(d.doc.ApplyPatternOverlay(nullptr, nullptr), 1);
    EXPECT_EQ(current_gradient_index, 5);
    EXPECT_EQ(current_pattern_index, 7);
}

TEST_F(LayerStyles, LightOffsetsAndAzimuth)
{
    // The offset points away from the light, with y growing downwards: x = -cos(angle) x distance
    // and y = sin(angle) x distance, both rounded. For 120 degrees and 2 that is 1 and 1.73,
    // giving (1, 2); for 20 degrees it is -1.88 and 0.68, giving (-2, 1).
    EXPECT_EQ(style_offset(120, 2).x, 1);
    EXPECT_EQ(style_offset(120, 2).y, 2);
    EXPECT_EQ(style_offset(20, 2).x, -2);
    EXPECT_EQ(style_offset(20, 2).y, 1);
    EXPECT_EQ(style_offset(77, 0).x, 0);
    EXPECT_EQ(style_offset(77, 0).y, 0);
    EXPECT_EQ(bevel_azimuth(-30), 330);
    EXPECT_EQ(bevel_azimuth(120), 120);
    // The margin is the size times 1.2, rounded to the nearest whole number: 5 gives 6, and 3
    // gives 3.6 and so 4.
    EXPECT_EQ(style_margin(5), 6);
    EXPECT_EQ(style_margin(3), 4);
}

// One glow or shadow with the settings that differ from the defaults. They are written under the
// section, the routine runs, and the alpha of the named layer is compared with the row.
struct RampCase {
    const char* name;
    const char* section;
    std::map<std::string, int> settings;
    Routine routine;
    const char* layer;
    std::map<int, int> row;
};

TEST_F(LayerStyles, GlowAndShadowRampsAtSizeFive)
{
    // Each ramp has size less spread steps, and each step adds 255 / steps. Size 5 gives 5 steps
    // of 51. A spread of 40 percent makes 2 of the 5 pixels solid and leaves 3 steps of 85, so
    // full strength is reached at Outside(3). A spread of 100 leaves no steps at all.
    const RampCase cases[] = {
        {"outer glow",
         "outer glow",
         {},
         &CImageDoc::ApplyOuterGlow,
         "Outer Glow",
         {{Outside(6), 0}, {Outside(5), 51}, {Outside(4), 102}, {Outside(3), 153},
          {Outside(2), 204}, {Outside(1), 255}, {Inside(4), 255}}},
        {"outer glow spread 40",
         "outer glow",
         {{"spread", 40}},
         &CImageDoc::ApplyOuterGlow,
         "Outer Glow",
         {{Outside(5), 85}, {Outside(4), 170}, {Outside(3), 255}, {Outside(1), 255}}},
        {"outer glow spread 100: no steps, no glow",
         "outer glow",
         {{"spread", 100}},
         &CImageDoc::ApplyOuterGlow,
         "Outer Glow",
         {{Outside(3), 0}, {Outside(1), 0}, {Inside(3), 0}}},
        {"inner glow edge",
         "inner glow",
         {},
         &CImageDoc::ApplyInnerGlow,
         "Inner Glow",
         {{Outside(1), 0}, {Inside(1), 255}, {Inside(2), 204}, {Inside(3), 153}, {Inside(4), 102},
          {Inside(5), 51}, {Inside(6), 0}}},
        {"inner glow inside",
         "inner glow",
         {{"position", 1}},
         &CImageDoc::ApplyInnerGlow,
         "Inner Glow",
         {{Outside(1), 0}, {Inside(1), 51}, {Inside(2), 102}, {Inside(5), 255}, {Inside(7), 255}}},
        // Angle 0 moves the shadow's source 3 pixels to the left.
        {"inner shadow edge",
         "inner shadow",
         {{"angle", 0}, {"offset", 3}},
         &CImageDoc::ApplyInnerShadow,
         "Inner Shadow",
         {{Outside(1), 0}, {Inside(1), 204}, {Inside(2), 153}, {Inside(3), 102}, {Inside(4), 51},
          {Inside(5), 0}}},
        {"drop shadow",
         "outer shadow",
         {{"offset", 0}},
         &CImageDoc::ApplyDropShadowStyle,
         "outer shadow",
         {{Outside(4), 0}, {Outside(3), 51}, {Outside(2), 102}, {Outside(1), 153},
          {Inside(1), 204}, {Inside(2), 255}}},
        {"drop shadow spread 50 of 10",
         "outer shadow",
         {{"offset", 0}, {"size", 10}, {"spread", 50}},
         &CImageDoc::ApplyDropShadowStyle,
         "outer shadow",
         {{Outside(5), 51}, {Outside(2), 204}, {Outside(1), 255}, {Inside(1), 255}}},
    };
    // The shadows' ramps lie across the edge: with no offset the drop shadow begins 3 pixels
    // outside and is full 2 pixels inside. The inner shadow is the reverse of that on the moved
    // shape, whose edge column is 26: the drop shadow would have 204 there, so Inside(4) gets 255
    // - 204 = 51.
    for (const RampCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the profile between the cases, so that a stored spread or position cannot reach
        // a later case when the table is reordered. The base class is named on purpose: the
        // fixture's own TearDown would also destroy the program state, which the cases share.
        FreshProfileTest::TearDown();
        FreshProfileTest::SetUp();
        for (const auto& [key, value] : c.settings)
            WriteProfileInt(c.section, key.c_str(), value);
        AdjustDocument doc{kSide, kSide, square_pixel, true};
        ASSERT_EQ((doc.doc.*c.routine)(nullptr, nullptr), 1);
        CSprite* layer = LayerNamed(doc.doc, c.layer);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(AlphaRow(layer, c.row), c.row);
    }
}

TEST_F(LayerStyles, GlowsGoBelowAndShadowsAboveByTheirKind)
{
    // Both styles are made from the same active layer, so this also shows that the first leaves
    // the source active for the second and that each finds its own place beside it.
    ASSERT_EQ(d.doc.ApplyOuterGlow(nullptr, nullptr), 1);
    ASSERT_EQ(d.doc.ApplyInnerShadow(nullptr, nullptr), 1);
    CSpriteList& layers = d.doc.GetLayerList();
    ASSERT_EQ(layers.GetCount(), 3);
    EXPECT_EQ(layers.GetAt(0)->GetName(), "Inner Shadow");
    EXPECT_EQ(layers.GetAt(1), d.layer);
    EXPECT_EQ(layers.GetAt(2)->GetName(), "Outer Glow");
    // The glow's margin: floor(5 x 1.2 + 0.5) = 6 on each side.
    EXPECT_EQ(layers.GetAt(2)->GetWidth(), kSide + 12);
}

TEST_F(LayerStyles, BevelHeightMapsAtSizeFive)
{
    struct Case {
        const char* name;
        int style;
        std::map<int, int> row; // grey of the map; 0 where nothing is written
    };
    // The styles differ in where the 5 steps lie: all outside, all inside, or 3 outside and 2
    // inside. The pillow emboss climbs away from the edge both ways, with 3 steps of 85 outside
    // and 2 steps inside, where 127.5 is rounded to 128.
    const Case cases[] = {
        {"outer bevel", BEVEL_OUTER,
         {{Outside(6), 0}, {Outside(5), 51}, {Outside(3), 153}, {Outside(1), 255},
          {Inside(3), 255}}},
        {"inner bevel", BEVEL_INNER,
         {{Outside(1), 0}, {Inside(1), 51}, {Inside(2), 102}, {Inside(4), 204}, {Inside(5), 255},
          {Inside(8), 255}}},
        {"emboss", BEVEL_EMBOSS,
         {{Outside(4), 0}, {Outside(3), 51}, {Outside(1), 153}, {Inside(1), 204}, {Inside(2), 255}}},
        {"pillow emboss", BEVEL_PILLOW_EMBOSS,
         {{Outside(5), 255}, {Outside(4), 255}, {Outside(3), 170}, {Outside(2), 85},
          {Outside(1), 0}, {Inside(1), 128}, {Inside(2), 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdjustDocument doc{kSide, kSide, square_pixel, true};
        auto* map = new CDibImage;
        ASSERT_TRUE(map->CreateGrayDIB(kSide, kSide));
        map->SetDocument(&doc.doc);
        std::unique_ptr<CDibImage> owned(map);
        doc.Select(0, 0, 1, 1, 0); // makes the selection channel
        // The layer's alpha becomes the selection, and the duplicate below keeps that shape apart.
        // The height map changes the live selection as it grows and shrinks it, so it needs an
        // untouched copy to start from and return to.
        doc.layer->AlphaToSelection(FALSE);
        std::unique_ptr<CChannel> shape(doc.doc.GetSelection()->Duplicate());
        bevel_height_map(doc.doc, map, c.style, 5, shape.get(), &progress);
        std::map<int, int> actual;
        for (const auto& [x, value] : c.row)
            actual[x] = static_cast<int>(map->GetPixelValue(x, kRow));
        EXPECT_EQ(actual, c.row);
        EXPECT_EQ(SelectionBytes(doc.doc), [&] {
            doc.doc.GetSelection()->CopyFrom(shape.get());
            return SelectionBytes(doc.doc);
        }());
    }
}

// This is the case behind a glow whose spread is 100. With no steps there is no grey to divide by,
// and the ramp is one black fill of the shape grown by the start distance.
TEST_F(LayerStyles, RampWithoutStepsFillsBlackOnce)
{
    auto map = std::make_unique<CDibImage>();
    ASSERT_TRUE(map->CreateGrayDIB(kSide, kSide));
    map->SetDocument(&d.doc);
    // The row is set to 200 first, so the black written by the fill can be told from a map that
    // was never touched.
    for (int x = 0; x < kSide; ++x)
        map->SetPixel(x, kRow, 200);
    d.Select(0, 0, 1, 1, 0);
    d.layer->AlphaToSelection(FALSE);
    std::unique_ptr<CChannel> shape(d.doc.GetSelection()->Duplicate());
    // No steps, starting 2 pixels outside the edge: columns up to Outside(2) = 31 turn black and
    // column 32 keeps its 200. The foreground colour stays at the last grey used, here black.
    d.doc.FillSelectionRamp(map.get(), 0, 2, shape.get(), FALSE, &progress, FALSE);
    EXPECT_EQ(map->GetPixelValue(Outside(3), kRow), 200);
    EXPECT_EQ(map->GetPixelValue(Outside(2), kRow), 0);
    EXPECT_EQ(map->GetPixelValue(Inside(5), kRow), 0);
    EXPECT_EQ(g_foregroundColor, RGB(0, 0, 0));
}

TEST_F(LayerStyles, SatinOfNoOffsetIsBlackOrWhenReversedTheWholeShape)
{
    // The two runs differ in the reverse setting alone. The middle of the shape goes from alpha 0
    // to 255, while the point outside the shape must stay empty both times, so reversing must not
    // spill over the edge.
    for (int reverse : {0, 1}) {
        SCOPED_TRACE(reverse);
        AdjustDocument doc{kSide, kSide, square_pixel, true};
        WriteProfileInt("satin", "offset", 0);
        WriteProfileInt("satin", "reverse", reverse);
        WriteProfileInt("satin", "color", RGB(0, 0, 200));
        StatusWindow texts;
        ASSERT_EQ(doc.doc.ApplySatin(&texts, &progress), 1);
        CSprite* satin = LayerNamed(doc.doc, "Satin");
        ASSERT_NE(satin, nullptr);
        EXPECT_EQ(satin->GetWidth(), kSide); // cut to the active image
        EXPECT_EQ(satin->GetOpacity(), 75);
        EXPECT_EQ(satin->GetBlendMode(), LAYER_MODE_MULTIPLY);
        EXPECT_EQ(AlphaAt(satin, 20, kRow), reverse ? 255 : 0);
        EXPECT_EQ(AlphaAt(satin, Outside(1), kRow), 0);
        // The colour is checked only when there is paint; in the run that is not reversed the
        // alpha here is 0.
        if (reverse)
            EXPECT_EQ(ColourAt(satin, 20, kRow), RGB(0, 0, 200));
        EXPECT_EQ(texts.texts.back(), "Done");
        EXPECT_EQ(progress.GetPos(), 0);
    }
}

TEST_F(LayerStyles, BevelAddsShadowAndHighlightAsOneStep)
{
    for (int soften : {0, 3}) {
        SCOPED_TRACE(soften);
        AdjustDocument doc{kSide, kSide, square_pixel, true};
        WriteProfileInt("bevel emboss", "soften", soften);
        StatusWindow texts;
        ASSERT_EQ(doc.doc.ApplyBevelEmboss(&texts, &progress), 1);
        // A reference to the document's own list, so the count read after the undo is the current
        // one.
        CSpriteList& layers = doc.doc.GetLayerList();
        ASSERT_EQ(layers.GetCount(), 3);
        EXPECT_EQ(layers.GetAt(0)->GetName(), "highlight");
        EXPECT_EQ(layers.GetAt(1)->GetName(), "shadow");
        EXPECT_EQ(doc.doc.GetActiveLayer(), doc.layer);
        // The blur reports its name to the status window, so the texts show whether it ran. With
        // soften at 0 it has to be skipped altogether.
        const bool blurred =
            std::find(texts.texts.begin(), texts.texts.end(), "Gaussian Blur") != texts.texts.end();
        EXPECT_EQ(blurred, soften > 0);
        EXPECT_EQ(doc.doc.GetUndoName(), "Bevel and Emboss");
        doc.doc.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_EQ(layers.GetCount(), 1);
    }
}

TEST_F(LayerStyles, InnerBevelOnAPreviewCopyKeepsTheAlphaPlane)
{
    WriteProfileInt("bevel emboss", "style", BEVEL_INNER);
    d.doc.SetPreviewCopy(TRUE);
    // The merge may change the colours but not the transparency. The alpha values are therefore
    // taken out of the pixels and compared alone, before and after.
    std::vector<int> alpha;
    for (const Rgba& p : Pixels(d))
        alpha.push_back(p.a);
    ASSERT_EQ(d.doc.ApplyBevelEmboss(nullptr, nullptr), 1);
    std::vector<int> after;
    for (const Rgba& p : Pixels(d))
        after.push_back(p.a);
    EXPECT_EQ(after, alpha);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
}

// No pattern is loaded here, and the fixture frees the list after each test. The routine has to
// find that out before it adds a layer or opens an undo step, as nothing would take a half-made
// change back.
TEST_F(LayerStyles, PatternBorderWithoutAPatternRefusesBeforeAnyChange)
{
    ScopedPrompter prompts;
    EXPECT_EQ(d.doc.Apply3DPatternBorder(&status, &progress), 0);
    EXPECT_EQ(prompts.Texts(), std::vector<std::string>{"Fails to get pattern"});
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
}

TEST_F(LayerStyles, PatternBorderEmbossesAlongTheEdgeAndLeavesTheClipboardAlone)
{
    patterns_load_all();
    // The test passes this image to the local clipboard and does not delete it. The check after
    // the run compares the pointer, so a routine that put an equal copy in its place would fail as
    // well.
    auto* clip = new CDibImage;
    ASSERT_TRUE(clip->CreateDIB(3, 3, 24));
    SetLocalClipboardImage(clip);
    ASSERT_EQ(d.doc.Apply3DPatternBorder(&status, &progress), 1);
    EXPECT_EQ(GetLocalClipboardImage(), clip);
    ASSERT_EQ(d.doc.GetLayerList().GetCount(), 2);
    CSprite* border = d.doc.GetLayerList().GetAt(0);
    EXPECT_EQ(border->GetName(), "Pattern");
    // Three columns of row 20 show that the border is a band: some alpha on the edge column 29,
    // none in the middle at 20 and none at 2, which is 8 columns left of the shape.
    EXPECT_GT(AlphaAt(border, kEdge, kRow), 0);
    EXPECT_EQ(AlphaAt(border, 20, kRow), 0);
    EXPECT_EQ(AlphaAt(border, 2, kRow), 0);
    EXPECT_EQ(d.doc.GetUndoName(), "3D Border");
    SetLocalClipboardImage(nullptr);
}

// The border's exact result, pinned by a digest of every layer (name, opacity, mode, place,
// size, colour, alpha and mask), the selection and the undo step's name: hard and soft alpha,
// odd sizes, a selection, a layer hanging off the canvas, the preview copy's merge.
TEST_F(LayerStyles, PatternBorderKeepsItsExactPixels)
{
    struct Case {
        const char* name;
        int width, height;
        // A plain function pointer, so the lambda for the soft shape below may not capture
        // anything.
        Rgba (*pixel)(int x, int y);
        int size, opacity, blend;
        POINT offset;
        bool selected, preview;
        std::uint64_t expected;
    };
    // A round spot about (18, 14), the middle of the 37 x 29 image. The doubled distances make the
    // alpha 300 - 2r², held to 0..255: at r = 10 it is 100, it is full up to a radius of about
    // 4.7, and it reaches 0 a little beyond 12.
    const auto soft = [](int x, int y) {
        Rgba p = varied_pixel(x, y);
        const int dx = 2 * x - 36, dy = 2 * y - 28;
        p.a = std::clamp(300 - (dx * dx + dy * dy) / 2, 0, 255);
        return p;
    };
    const Case cases[] = {
        {"square", kSide, kSide, square_pixel, 5, 100, LAYER_MODE_NORMAL, {0, 0}, false, false,
         13963546944057730863ull},
        {"soft alpha, odd size, selected", 37, 29, soft, 3, 70, LAYER_MODE_MULTIPLY, {0, 0}, true,
         false, 17055892698504337916ull},
        {"off the canvas", 33, 23, soft, 8, 100, LAYER_MODE_SCREEN, {-7, 5}, false, false,
         7815257667704300560ull},
        {"preview copy", 37, 29, soft, 2, 85, LAYER_MODE_NORMAL, {0, 0}, true, true,
         6888215727320607251ull},
    };
    patterns_load_all();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfileInt("3d", "size", c.size);
        WriteProfileInt("3d", "opacity", c.opacity);
        WriteProfileInt("3d", "blend", c.blend);
        AdjustDocument doc{c.width, c.height, c.pixel, true};
        doc.image->SetOffset(c.offset.x, c.offset.y);
        if (c.selected)
            doc.Select(4, 3, c.width - 6, c.height - 2, 200);
        doc.doc.SetPreviewCopy(c.preview);
        ASSERT_EQ(doc.doc.Apply3DPatternBorder(nullptr, nullptr), 1);

        // Each value is mixed in by an exclusive or and then a multiplication, so the order counts
        // as well as the values. Changing the start value, the order of the calls or the set of
        // values added makes all the pinned results above invalid.
        std::uint64_t hash = 1469598103934665603ull;
        auto add = [&](int v) {
            // The step through 32 bits keeps the sign of a negative offset out of the upper half:
            // -7 is mixed in as 4294967289. The multiplication wraps round, which is well defined
            // for unsigned numbers.
            hash ^= std::uint64_t(std::uint32_t(v));
            hash *= 1099511628211ull;
        };
        auto addImage = [&](const CDibImage* image) {
            int ox = 0, oy = 0;
            image->GetOffset(ox, oy);
            // The place, the size and the presence of alpha go in before the pixels, so that two
            // images whose pixels read the same in sequence but have another shape still differ.
            for (const int v : {ox, oy, image->GetWidth(), image->GetHeight(),
                                int(image->HasAlpha())})
                add(v);
            for (int y = 0; y < image->GetHeight(); ++y)
                for (int x = 0; x < image->GetWidth(); ++x) {
                    COLORREF colour = 0;
                    image->GetPixelRGB(x, y, &colour);
                    add(int(colour));
                    if (image->HasAlpha())
                        add(image->GetAlpha(x, y));
                }
        };
        CSpriteList& layers = doc.doc.GetLayerList();
        add(layers.GetCount());
        for (int i = 0; i < layers.GetCount(); ++i) {
            const CSprite* layer = layers.GetAt(i);
            for (const char ch : layer->GetName())
                add(ch);
            add(layer->GetOpacity());
            add(layer->GetBlendMode());
            addImage(layer->GetImage());
            // Whether there is a mask is added even when there is none, so a lost mask changes the
            // digest at this point and does not only shorten it. The selection below is treated
            // the same way.
            add(layer->GetLayerMask() != nullptr);
            if (layer->GetLayerMask())
                addImage(layer->GetLayerMask()->GetImage());
        }
        add(doc.doc.GetSelection() != nullptr);
        if (doc.doc.GetSelection())
            for (const BYTE b : SelectionBytes(doc.doc))
                add(b);
        for (const char ch : doc.doc.GetUndoName())
            add(ch);
        EXPECT_EQ(hash, c.expected);
    }
}

TEST_F(LayerStyles, NoisePunchesHolesAndLeavesTheFiltersSettings)
{
    WriteProfileInt("outer glow", "noise", 100);
    WriteProfileInt("outer glow", "spread", 100 * 4 / 5); // full strength out to 5 pixels
    // The filter's settings are global, and the style sets its own while it runs. Starting from
    // the defaults, a holdness of 2 and a value distance of 10 afterwards show that they were put
    // back.
    g_hsvNoiseSettings = HsvNoiseSettings{};
    StatusWindow texts;
    ASSERT_EQ(d.doc.ApplyOuterGlow(&texts, &progress), 1);
    EXPECT_EQ(g_hsvNoiseSettings.holdness, 2);
    EXPECT_EQ(g_hsvNoiseSettings.valueDistance, 10);
    EXPECT_NE(std::find(texts.texts.begin(), texts.texts.end(), "Apply noises"), texts.texts.end());
    CSprite* glow = LayerNamed(d.doc, "Outer Glow");
    int holes = 0;
    // Column 20 over the rows of the square is at full strength without noise, so any alpha below
    // 255 is a hole. Their number depends on the random sequence, so the test only asks for at
    // least one.
    for (int y = 10; y < 30; ++y)
        holes += AlphaAt(glow, 20, y) < 255;
    EXPECT_GT(holes, 0);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 2); // the noise layers are gone
}

TEST_F(LayerStyles, HsvNoiseOfAStylesSettingsKeepsGreysGrey)
{
    // The hue and saturation distances are 0, so only the value can move. A black pixel has no
    // saturation and must therefore come back with three equal channels.
    g_hsvNoiseSettings = HsvNoiseSettings{1, 0, 0, 255};
    int changed = 0;
    for (int i = 0; i < 200; ++i) {
        int r = 0, g = 0, b = 0;
        hsv_noise_pixel(r, g, b);
        EXPECT_TRUE(r == g && g == b);
        changed += r > 0;
    }
    // The value starts at 0, where a move downwards is clamped back and does not count as a
    // change. About half of the 200 pixels should change, and the wide bounds leave room for the
    // random sequence, which is not seeded here.
    EXPECT_GT(changed, 50);
    EXPECT_LT(changed, 150);
    g_hsvNoiseSettings = HsvNoiseSettings{};
    // Wrapping keeps a hue in 0..359; clamping keeps a value in 0..255.
    for (int i = 0; i < 100; ++i) {
        // Near the upper end on purpose: 355 + 30 = 385 has to wrap to 25, while in the call below
        // 250 + 30 = 280 has to stop at 255.
        const int hue = noise_randomize_value(355, 0, 359, true, 30);
        EXPECT_TRUE(hue >= 0 && hue <= 359) << hue;
        const int value = noise_randomize_value(250, 0, 255, false, 30);
        EXPECT_TRUE(value >= 0 && value <= 255) << value;
    }
}

// The styles one after another, as the Layers palette stacks them: a white square over a
// grey ground, its drop shadow thrown 8 pixels, then bevel and emboss with its defaults.
TEST_F(LayerStyles, BevelOverADropShadowKeepsLevelGroundAndTheShadowBeyondItsReach)
{
    AdjustDocument doc{kSide, kSide,
                       [](int x, int y) {
                           return Rgba{255, 255, 255, InSquare(x, y) ? 255 : 0};
                       },
                       true};
    auto* ground = new CDibImage;
    ASSERT_TRUE(ground->CreateDIB(kSide, kSide, 24));
    ground->FillRGB(200, 200, 200);
    doc.doc.InsertLayerBelow(
        CreateLayerFromImage(nullptr, ground, "ground", 100, LAYER_MODE_NORMAL, nullptr, &doc.doc),
        doc.layer, FALSE);
    // The styles work on the active layer, so the square is made active again after the ground has
    // been inserted.
    doc.doc.SetActiveLayer(doc.layer);
    // Composites the whole canvas anew on each call, so a value always shows the layers as they
    // are at that moment. It returns the red channel as the measure of brightness.
    auto composite = [&](int x, int y) {
        doc.doc.CompositeRegion(0, 0, kSide, kSide);
        COLORREF c = 0;
        doc.doc.GetCompositeImage()->GetPixelRGB(x, y, &c);
        return int(GetRValue(c));
    };
    WriteProfileInt("outer shadow", "offset", 8); // (4, 7): the shadow ends at row 39
    ASSERT_EQ(doc.doc.ApplyDropShadowStyle(nullptr, nullptr), 1);
    // Row 37 is 8 rows below the shape's last row, out of the bevel's reach, but still in the
    // shadow, whose solid edge has moved from 29 to 36. Rows 7 and 31 lie 3 above and 2 below the
    // shape, inside the bevel's band.
    const int shadowBeyond = composite(20, 37);
    const int litBefore = composite(20, 7), unlitBefore = composite(20, 31);
    // If the shadow did not darken the ground here, the later check that the bevel leaves it alone
    // would prove nothing.
    ASSERT_LT(shadowBeyond, 200);

    ASSERT_EQ(doc.doc.ApplyBevelEmboss(nullptr, nullptr), 1);
    EXPECT_EQ(composite(20, 20), 255); // level ground inside the shape
    EXPECT_EQ(composite(2, 2), 200);   // and outside it
    EXPECT_EQ(composite(20, 37), shadowBeyond);
    // The bevel itself still shows on its band: lit above the shape, shaded below it.
    EXPECT_GT(composite(20, 7), litBefore);
    EXPECT_LT(composite(20, 31), unlitBefore);
}

// A style moves the status bar's progress while it works, beside the control its caller
// gave (a dialog's, drawn only after the run), or alone without one.
TEST_F(LayerStyles, TheRunMovesTheStatusBarsProgress)
{
    // Collects the positions reported while a style runs. An empty range, where upper is not above
    // lower, is left out, as its position says nothing about progress. The set is sorted, so its
    // first and last elements are the lowest and highest positions.
    struct Recorder : WorkProgressSink {
        void Report(int lower, int upper, int pos) override
        {
            if (upper > lower)
                positions.insert(pos);
        }
        std::set<int> positions;
    };
    // The cast gives both elements of the list the same pointer type; a bare nullptr beside
    // &progress would not let it be deduced.
    for (CProgressCtrl* given : {static_cast<CProgressCtrl*>(nullptr), &progress}) {
        SCOPED_TRACE(given ? "with a control" : "without");
        AdjustDocument doc{kSide, kSide, square_pixel, true};
        const auto recorder = std::make_shared<Recorder>();
        SetWorkProgressSink(recorder);
        const int busyBefore = WaitCursorDepth();
        ASSERT_EQ(doc.doc.ApplyOuterGlow(&status, given), 1);
        // The sink is global, so it is taken out before the checks, and later work no longer
        // reports to this recorder.
        SetWorkProgressSink(nullptr);
        // A style that raised the wait cursor has to lower it as often, or the program would stay
        // busy after the run.
        EXPECT_EQ(WaitCursorDepth(), busyBefore);
        // The ramp of 5 steps (three parts each) from its start through its middle to its end.
        ASSERT_GE(recorder->positions.size(), 3u);
        EXPECT_EQ(*recorder->positions.begin(), 0);
        EXPECT_EQ(*recorder->positions.rbegin(), 15);
    }
    // The caller's control is reset at the end, as "Done" is sent.
    EXPECT_EQ(progress.GetPos(), 0);
    // Resetting the control moves the position back but keeps the range of the last ramp, 5 steps
    // x 3 parts = 15.
    EXPECT_EQ(progress.GetUpper(), 15);
}

// The ring ramp's one-pass road against the passes, byte for byte: shapes that touch the
// canvas's sides, specks and thin lines, ramps that start outside, on or inside the edge, on
// a grey map and on a larger layer image with partial alpha placed off the canvas.
TEST_F(LayerStyles, RingRampOfAHardShapeGivesThePassesBytes)
{
    // The width and height differ, so a mix-up of rows and columns cannot go unnoticed.
    constexpr int kW = 48, kH = 40;
    struct Shape {
        const char* name;
        std::function<int(int, int)> value;
    };
    const Shape shapes[] = {
        {"square", [](int x, int y) { return InSquare(x, y) ? 255 : 0; }},
        {"disc in the corner",
         [](int x, int y) { return (x - 3) * (x - 3) + (y - 2) * (y - 2) <= 100 ? 255 : 0; }},
        {"ring, specks, a diagonal and a full row",
         [](int x, int y) {
             // r is a squared distance, so 16..64 is a ring between the radii 4 and 8 about (30,
             // 20). Its hole, the two lone pixels, the diagonal and the full row 37 give edges
             // that meet, vanish when shrunk or run into the canvas's sides.
             const int r = (x - 30) * (x - 30) + (y - 20) * (y - 20);
             return (r >= 16 && r <= 64) || (x == 7 && y == 30) || (x == 44 && y == 3) ||
                            (x == y && x < 20) || y == 37
                        ? 255
                        : 0;
         }},
        {"everything", [](int, int) { return 255; }},
        {"nothing", [](int, int) { return 0; }},
        {"soft square", [](int x, int y) { return InSquare(x, y) ? (x == 10 ? 128 : 255) : 0; }},
    };
    struct Ramp {
        int steps, start;
        BOOL descending;
    };
    // The start is the distance from the edge at which the ramp begins, negative inside the shape.
    // Besides the usual sizes the list has ramps with no steps, one that begins well outside and
    // ends before the edge, and one of 20 that runs past the canvas's side: 29 + 20 = 49, beyond
    // column 47.
    const Ramp ramps[] = {{5, 5, FALSE},  {5, 0, FALSE}, {5, 3, FALSE}, {3, 3, TRUE},
                          {4, -2, FALSE}, {4, -3, TRUE}, {0, 2, FALSE}, {0, -1, FALSE},
                          {6, 10, FALSE}, {20, 20, FALSE}, {2, 0, TRUE}};
    auto greyMap = [&] {
        auto map = std::make_unique<CDibImage>();
        map->CreateGrayDIB(kW, kH);
        // A pattern instead of a plain ground, so a pixel that one of the two ways writes and the
        // other leaves alone shows up.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                map->SetPixel(x, y, (x * 7 + y * 13) & 255);
        return map;
    };
    auto layerImage = [&] {
        auto image = std::make_unique<CDibImage>();
        image->CreateDIB(kW + 10, kH + 10, 24);
        image->CreateAlpha(255);
        // The image is 10 pixels larger than the canvas each way and starts at (-5, -5), so canvas
        // point (0, 0) is image point (5, 5) and a border of 5 pixels lies off the canvas on every
        // side.
        image->SetOffset(-5, -5);
        for (int y = 0; y < kH + 10; ++y)
            for (int x = 0; x < kW + 10; ++x) {
                image->SetPixelRGB(x, y, RGB(x * 5, y * 3, 90));
                image->SetAlpha(x, y, static_cast<BYTE>((x * 11 + y * 17) % 256));
            }
        return image;
    };
    auto bytes = [](const CDibImage& image) {
        std::vector<int> out;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                COLORREF c = 0;
                image.GetPixelRGB(x, y, &c);
                // An indexed map is compared by its stored values and a colour image by its
                // colours, each followed by the alpha where there is one. Both images of a pair
                // are built alike, so their lists line up.
                out.push_back(static_cast<int>(image.IsIndexed() ? image.GetPixelValue(x, y) : c));
                if (image.HasAlpha())
                    out.push_back(image.GetAlpha(x, y));
            }
        return out;
    };
    for (const Shape& shape : shapes) {
        AdjustDocument doc{kW, kH, square_pixel, true};
        // Creates the selection channel; the loop below then overwrites its pixels with the shape,
        // and the bounds are marked out of date because the writes went past the channel.
        doc.Select(0, 0, 1, 1, 0);
        CChannel* selection = doc.doc.GetSelection();
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                selection->GetImage()->SetPixel(x, y, shape.value(x, y));
        selection->InvalidateBounds();
        // The shape as both ways receive it. They may change the live selection while they work,
        // but each has to leave it equal to this copy, which also makes it the right start for the
        // next ramp.
        std::unique_ptr<CChannel> saved(selection->Duplicate());
        const std::vector<BYTE> savedBytes = SelectionBytes(doc.doc);
        for (const Ramp& ramp : ramps) {
            for (bool layer : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << shape.name << ", steps " << ramp.steps << ", start " << ramp.start
                             << (ramp.descending ? ", descending" : "")
                             << (layer ? ", layer" : ", map"));
                // Two images with the same starting content, one for each way, so any difference
                // afterwards comes from the ramp itself.
                std::unique_ptr<CDibImage> byPasses = layer ? layerImage() : greyMap();
                std::unique_ptr<CDibImage> oneRoad = layer ? layerImage() : greyMap();
                byPasses->SetDocument(&doc.doc);
                oneRoad->SetDocument(&doc.doc);
                doc.doc.FillSelectionRampByPasses(byPasses.get(), ramp.steps, ramp.start,
                                                  saved.get(), ramp.descending, nullptr, FALSE);
                // The passes leave the foreground at the last grey they filled with. It has to be
                // read before the next line sets another colour, which makes sure that the
                // one-pass way sets that grey itself.
                const COLORREF lastGrey = g_foregroundColor;
                g_foregroundColor = RGB(1, 2, 3);
                doc.doc.FillSelectionRamp(oneRoad.get(), ramp.steps, ramp.start, saved.get(),
                                          ramp.descending, &progress, FALSE);
                EXPECT_EQ(bytes(*oneRoad), bytes(*byPasses));
                EXPECT_EQ(g_foregroundColor, lastGrey);
                EXPECT_EQ(SelectionBytes(doc.doc), savedBytes);
                // Each step counts as three parts of progress, so 5 steps end at 15. A ramp
                // without steps is left out, since the control is shared by all the runs and may
                // still hold an earlier position.
                if (ramp.steps > 0)
                    EXPECT_EQ(progress.GetPos(), 3 * ramp.steps);
            }
        }
    }
}

} // namespace
