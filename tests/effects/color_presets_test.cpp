/*
 * Checks the colour presets against curve lists written out separately in the tests. Rows holds
 * the expected curves for each command, ApplyByHand runs them one after another on a layer, and
 * the result must match a second, identical document that went through the preset. Colours levels
 * out alpha before such comparisons. The remaining tests cover what surrounds the curves: undo,
 * repeated use, selections, status texts, progress and a document without an active layer.
 */
#include "effects/color_presets.h"

#include <gtest/gtest.h>

#include "adjust/curves.h"
#include "image/desaturate_lightness.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "image/DibImage.h"
#include "res/command_ids.h"

namespace {

// The channel numbers curves_apply_points takes. V is the value curve, which acts on the colour as
// a whole; the others act on a single channel.
constexpr int V = 0, R = 1, G = 2, B = 3;

// Every level of every channel occurs: red x * 16 + y, green its inverse, blue a scramble.
Rgba levels_pixel(int x, int y)
{
    // On a 16 x 16 image this runs once through 0 to 255. Multiplying by 7, an odd number, and
    // wrapping also gives each blue level exactly once. At (2, 5) red is 37, green 218 and blue
    // 259 - 256 = 3.
    const int red = x * 16 + y;
    return {red, 255 - red, (red * 7) & 255, 255};
}

// The points are flat pairs of input and output level: {0, 100, 255, 150} sends 0 to 100 and 255
// to 150. The number of entries must therefore be even.
struct Curve {
    int channel;
    std::vector<int> points;
};

using Curves = std::vector<Curve>;

// The step that goes with the curves: Desaturate comes once before all of them, Lightness directly
// before the value curve.
enum class Extra { None, Desaturate, Lightness };

struct Row {
    const char* name;
    UINT id;
    Extra extra;
    Curves curves;
};

// The presets' curves as the look book gives them, written out again here on purpose.
const Curves kFilm = {
    {R, {0, 0, 31, 7, 63, 44, 94, 117, 126, 171, 158, 204, 191, 224, 223, 239, 255, 253}},
    {G, {0, 0, 31, 12, 63, 69, 94, 134, 126, 175, 158, 202, 191, 220, 223, 236, 255, 252}},
    {B, {0, 0, 46, 43, 108, 148, 184, 210, 255, 255}}};

// Own curves come first and the shared ones after them. A channel may then occur twice, and its
// second curve works on the output of the first, so swapping the two lists would change the
// colours. The first list is taken by value, so extending it leaves the caller's alone.
Curves With(Curves own, const Curves& more)
{
    own.insert(own.end(), more.begin(), more.end());
    return own;
}

const std::vector<Row>& Rows()
{
    // Built on the first call, when kFilm already exists. Some tests pick rows by position,
    // Polaroid 600 at 0 and Chills at 2, so new rows must not be put in front of those.
    static const std::vector<Row> rows = {
        {"Polaroid 600",
         ID_PRESET_POLAROID_600,
         Extra::None,
         {{R, {0, 112, 31, 139, 63, 153, 95, 166, 191, 205, 223, 219, 255, 235}},
          {G, {0, 77, 31, 101, 63, 115, 95, 128, 159, 154, 191, 167, 223, 181, 255, 199}},
          {B, {0, 0, 191, 124, 223, 145, 255, 172}}}},
        {"Sepia",
         ID_PRESET_SEPIA,
         Extra::Lightness,
         {{V, {0, 0, 126, 156, 255, 237}},
          {R, {0, 0, 119, 137, 255, 255}},
          {B, {0, 0, 44, 48, 166, 136, 255, 255}}}},
        {"Chills",
         ID_PRESET_CHILLS,
         Extra::None,
         {{V, {0, 0, 40, 30, 104, 121, 255, 255}},
          {R, {0, 0, 113, 45, 191, 181, 255, 255}},
          {G, {0, 0, 19, 12, 118, 128, 255, 255}},
          {B, {0, 0, 32, 49, 94, 116, 204, 206, 255, 255}}}},
        {"Nature",
         ID_PRESET_NATURE,
         Extra::None,
         {{V, {0, 0, 72, 51, 169, 186, 255, 255}},
          {R, {0, 0, 81, 64, 186, 202, 255, 255}},
          {G, {0, 0, 45, 67, 195, 176, 255, 255}},
          {B, {0, 0, 45, 73, 190, 158, 255, 255}}}},
        {"Orange",
         ID_PRESET_ORANGE,
         Extra::None,
         {{V, {13, 0, 80, 112, 255, 245}},
          {R, {0, 0, 47, 27, 185, 210, 255, 255}},
          {G, {0, 0, 117, 104, 255, 255}},
          {B, {0, 0, 33, 46, 193, 155, 255, 255}}}},
        {"Blue and Green",
         ID_PRESET_BLUE_AND_GREEN,
         Extra::None,
         {{V, {0, 0, 50, 46, 143, 172, 255, 255}},
          {R, {0, 0, 74, 49, 166, 147, 255, 255}},
          {G, {0, 0, 51, 32, 162, 178, 255, 255}},
          {B, {0, 0, 22, 40, 130, 117, 179, 205, 255, 255}}}},
        {"Purple",
         ID_PRESET_PURPLE,
         Extra::None,
         {{R, {0, 0, 62, 32, 151, 168, 255, 255}}, {G, {0, 0, 59, 30, 153, 154, 255, 255}}}},
        {"Classic Film", ID_PRESET_CLASSIC_FILM, Extra::None, kFilm},
        {"Classic B/W", ID_PRESET_CLASSIC_B_W, Extra::Desaturate, kFilm},
        {"Cross Process",
         ID_PRESET_CROSS_PROCESS,
         Extra::None,
         {{R, {0, 0, 56, 22, 211, 255}},
          {G, {0, 0, 56, 39, 208, 226, 255, 255}},
          {B, {0, 100, 255, 150}}}},
        {"Sunrise",
         ID_PRESET_SUNRISE,
         Extra::None,
         {{R, {0, 0, 118, 90, 184, 235, 255, 255}},
          {G, {0, 0, 89, 52, 142, 133, 206, 196, 255, 255}}}},
        {"Creamy Light",
         ID_PRESET_CREAMY_LIGHT,
         Extra::None,
         {{G, {0, 0, 40, 75, 166, 167, 220, 205, 255, 255}},
          {B, {0, 0, 31, 68, 69, 110, 151, 141, 206, 171, 241, 216, 255, 255}}}},
        {"Classic Portrait", ID_PRESET_CLASSIC_PORTRAIT, Extra::None,
         With({{V, {0, 0, 23, 20, 157, 173, 255, 255}},
               {R, {0, 0, 69, 69, 213, 218, 255, 255}},
               {G, {0, 0, 57, 47, 189, 196, 255, 255}},
               {B, {0, 0, 41, 46, 231, 228, 255, 255}}},
              kFilm)},
        {"Classic Red", ID_PRESET_CLASSIC_RED, Extra::None,
         With({{V, {0, 0, 122, 129, 163, 202, 255, 255}}, {R, {0, 0, 120, 91, 157, 176, 255, 255}}},
              kFilm)},
        {"Soft Warm",
         ID_PRESET_SOFT_WARM,
         Extra::None,
         {{V, {0, 0, 25, 18, 110, 141, 255, 255}},
          {R, {0, 0, 118, 137, 255, 255}},
          {G, {0, 0, 27, 53, 92, 95, 255, 255}},
          {B, {0, 0, 44, 69, 174, 127, 255, 255}}}},
        {"Pastel Haze",
         ID_PRESET_PASTEL_HAZE,
         Extra::None,
         {{V, {0, 0, 90, 136, 255, 239}},
          {R, {0, 0, 40, 45, 167, 196, 255, 255}},
          {G, {0, 0, 122, 134, 255, 255}},
          {B, {0, 0, 31, 44, 174, 145, 255, 255}}}},
        {"Summer Heat",
         ID_PRESET_SUMMER_HEAT,
         Extra::None,
         {{V, {0, 0, 72, 51, 169, 186, 255, 255}},
          {R, {0, 0, 57, 51, 146, 196, 255, 255}},
          {G, {0, 0, 59, 61, 183, 206, 255, 255}},
          {B, {0, 0, 45, 73, 190, 158, 255, 255}}}},
        {"Icy Winter",
         ID_PRESET_ICY_WINTER,
         Extra::None,
         {{V, {16, 0, 80, 112, 255, 245}},
          {R, {0, 0, 122, 101, 255, 255}},
          {B, {0, 0, 102, 114, 255, 255}}}},
    };
    return rows;
}

// The curves run straight on a layer's image, as the preset must leave it.
void ApplyByHand(AdjustDocument& d, const Row& row)
{
    // Greying has to come first: the film curves differ by channel and give the grey picture its
    // tint, which a later desaturation would remove.
    if (row.extra == Extra::Desaturate)
        d.image->Desaturate(nullptr);
    for (const Curve& c : row.curves) {
        // Tied to the value curve rather than to the start of the loop. For Sepia the value curve
        // is the first one, so the order is grey, value, red, blue.
        if (row.extra == Extra::Lightness && c.channel == V)
            desaturate_lightness(d.image);
        // The count is of numbers, not of points: a curve with three points passes 6.
        curves_apply_points(&d.doc, d.image, c.channel, c.points.data(), int(c.points.size()));
    }
}

std::vector<Rgba> Colours(const AdjustDocument& d)
{
    // Works on a copy of the pixels; the document is not changed. Without the equal alpha, a layer
    // that went through a preset would differ from one treated by hand even where the colours
    // match.
    auto pixels = Pixels(d);
    for (Rgba& p : pixels)
        p.a = 255; // the merge gives the layer an opaque alpha plane
    return pixels;
}

TEST(ColorPresets, EachPresetAppliesItsCurvesInOrder)
{
    // Equal sizes catch a preset added to the program without a row here, which the loop over the
    // rows would miss.
    ASSERT_EQ(ColorPresets().size(), Rows().size());
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        AdjustDocument preset{16, 16, levels_pixel, false};
        // Starts from the same pixels as the other document, so any difference comes from the
        // curves or their order.
        AdjustDocument byHand{16, 16, levels_pixel, false};
        ASSERT_EQ(ApplyColorPreset(preset.doc, *FindColorPreset(row.id), nullptr, nullptr), 1);
        ApplyByHand(byHand, row);
        EXPECT_EQ(Colours(preset), Colours(byHand));
    }
}

TEST(ColorPresets, CrossProcessPixelByPixel)
{
    // Red holds 255 from 211 up; blue runs straight from 100 to 150.
    AdjustDocument d{2, 1,
                     [](int x, int) {
                         return x ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
                     },
                     false};
    d.doc.ExecuteCommand(ID_PRESET_CROSS_PROCESS);
    // Black keeps red and green at 0, since both curves start at 0, 0. Only blue is lifted, to the
    // 100 its curve starts with.
    EXPECT_EQ(d.At(0, 0), (Rgba{0, 0, 100, 255}));
    EXPECT_EQ(d.At(1, 0), (Rgba{255, 255, 150, 255}));
}

TEST(ColorPresets, OneUndoRestoresTheLayerAndTheStackIsUnchanged)
{
    AdjustDocument d{16, 16, levels_pixel, false};
    const auto before = Pixels(d);
    d.doc.ExecuteCommand(ID_PRESET_NATURE);
    EXPECT_NE(Pixels(d), before);
    // The same single layer must still be there and active, so whatever the preset uses on the
    // way, no extra layer stays behind.
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
    // The preset leaves three undo entries of the same name, yet the one undo below must take back
    // all of them and leave the list empty.
    EXPECT_EQ(UndoNames(d.doc), (std::vector<std::string>{"Nature", "Nature", "Nature"}));
    d.doc.OnEditUndo();
    EXPECT_EQ(Pixels(d), before);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

TEST(ColorPresets, ASecondApplicationAccumulatesAndUndoesOnItsOwn)
{
    AdjustDocument d{16, 16, levels_pixel, false};
    AdjustDocument twice{16, 16, levels_pixel, false};
    const Row& row = Rows()[2]; // Chills
    ApplyByHand(twice, row);
    // Kept between the two applications, as this is the state that undoing only the second one
    // must return to.
    const auto once = Colours(twice);
    ApplyByHand(twice, row);

    d.doc.ExecuteCommand(row.id);
    d.doc.ExecuteCommand(row.id);
    EXPECT_EQ(Colours(d), Colours(twice));
    d.doc.OnEditUndo();
    EXPECT_EQ(Colours(d), once);
}

TEST(ColorPresets, ASelectionLimitsTheChangeToItsBoundingRectangle)
{
    // A diamond: the corners of its bounding rectangle are not selected, yet change.
    AdjustDocument d{16, 16, levels_pixel, false};
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            if (std::abs(x * 2 - 15) + std::abs(y * 2 - 15) <= 8)
                d.Select(x, y, x + 1, y + 1, 255);
    const auto before = Pixels(d);
    d.doc.ExecuteCommand(ID_PRESET_CLASSIC_FILM);
    EXPECT_NE(d.At(4, 4), before[4 * 16 + 4]);
    EXPECT_NE(d.At(11, 11), before[11 * 16 + 11]);
    // These two pixels lie just outside the bounds, one to the left and one diagonally beyond the
    // last corner.
    EXPECT_EQ(d.At(3, 4), before[4 * 16 + 3]);
    EXPECT_EQ(d.At(12, 12), before[12 * 16 + 12]);
}

TEST(ColorPresets, SepiaWithASelectionTurnsTheRestOfTheLayerGrey)
{
    AdjustDocument d{16, 16, levels_pixel, false};
    d.Select(4, 4, 8, 8, 255);
    d.doc.ExecuteCommand(ID_PRESET_SEPIA);
    // This pixel starts as red 10, green 245, blue 70, so equal channels prove that the lightness
    // step reached beyond the selection. The tinting curves did not, or red and blue would have
    // moved away from green.
    const Rgba outside = d.At(0, 10);
    EXPECT_EQ(outside.r, outside.g);
    EXPECT_EQ(outside.g, outside.b);
    const Rgba inside = d.At(5, 5);
    // Inside, the red and blue curves follow the greying. Green has no curve of its own in this
    // preset, so the channels drift apart.
    EXPECT_FALSE(inside.r == inside.g && inside.g == inside.b);
}

TEST(ColorPresets, StatusTextsFollowTheCurves)
{
    struct Case {
        UINT id;
        std::vector<std::string> texts;
    };
    // One text for each curve in running order, then Done. Classic Portrait has four curves of its
    // own and three film curves, which makes eight texts; Classic Red has two and three, which
    // makes six.
    const Case cases[] = {
        {ID_PRESET_CLASSIC_PORTRAIT,
         {"Apply value curve", "Apply red curve", "Apply green curve", "Apply blue curve",
          "Apply red curve", "Apply green curve", "Apply blue curve", "Done"}},
        {ID_PRESET_CLASSIC_RED,
         {"Apply value curve", "Apply red curve", "Apply red curve", "Apply green curve",
          "Apply blue curve", "Done"}},
    };
    for (const Case& c : cases) {
        AdjustDocument d{4, 4, levels_pixel, false};
        StatusWindow status;
        CProgressCtrl progress;
        // Starts away from 0, so the final check shows that the preset really resets the bar.
        progress.SetPos(40);
        EXPECT_EQ(ApplyColorPreset(d.doc, *FindColorPreset(c.id), &status, &progress), 1);
        EXPECT_EQ(status.texts, c.texts);
        EXPECT_EQ(progress.GetPos(), 0);
    }
}

TEST(ColorPresets, WithoutAnActiveLayerNothingHappens)
{
    AdjustDocument d{4, 4, levels_pixel, false};
    d.doc.SetActiveLayer(nullptr);
    StatusWindow status;
    // The routine returns 0 before any work: not even Done is reported, and nothing is added to
    // the undo list.
    EXPECT_EQ(d.doc.ApplyPurple(&status, nullptr), 0);
    EXPECT_TRUE(status.texts.empty());
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

TEST(ColorPresets, NamedRoutinesRunTheirPreset)
{
    AdjustDocument a{16, 16, levels_pixel, false};
    AdjustDocument b{16, 16, levels_pixel, false};
    StatusWindow status;
    // Calls the document's own method instead of looking the preset up by command id. Both ways
    // must lead to the same curves, here those of the first row.
    EXPECT_EQ(a.doc.ApplyPolaroid600(&status, nullptr), 1);
    ApplyByHand(b, Rows()[0]);
    EXPECT_EQ(Colours(a), Colours(b));
}

} // namespace
