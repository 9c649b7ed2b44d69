// The framing recipes through the settings store: the photo frame's canvas and text line,
// the drop shadow's canvas growth and cut corners, the watermark's corner, the texturizer's
// light and pattern, Round Corners; one undo takes each back, and a canvas past the image
// limits takes the whole run back.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>

#include "base/settings/font_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/LocalClipboard.h"
#include "document/SpriteList.h"
#include "document/selection/selection_tool_options.h"
#include "effect_doc.h"
#include "image/image_limits.h"
#include "platform/progress.h"
#include "settings_test_support.h"
#include "tools/patterns.h"

namespace {

// Applies the photo frame, drop shadow, watermark, texturizer and round corners to small photos
// and checks canvas size, pixels, status texts and undo. Settings are written to the profile
// before the run, since the commands read them there, and a state taken before the run is compared
// with the one after an undo or a refusal. The FramingRecipes fixture sets fonts and paint colours
// and puts the image limit back; Texturizer adds the patterns. Paint colours, selection options,
// clipboard and image limit are shared by the tests of the process, so a test that changes one
// must restore it.
constexpr int kW = 80;
constexpr int kH = 60;

// The picture the recipes frame: a varied, opaque photo with the document's selection.
struct FramingDocument : AdjustDocument {
    FramingDocument(int w = kW, int h = kH) : AdjustDocument(w, h, varied_pixel, false)
    {
        // SelectionValues follows the selection pointer without a check, so the document needs a
        // selection before a test asks for its values.
        doc.SetSelection(CChannel::NewSelection(w, h, &doc));
    }
};

// An image without alpha reads as 255, the same as a fully opaque one. A test for which the
// difference matters asks HasAlpha itself.
Rgba PixelOf(const CDibImage* image, int x, int y)
{
    COLORREF c = 0;
    image->GetPixelRGB(x, y, &c);
    return {GetRValue(c), GetGValue(c), GetBValue(c),
            image->HasAlpha() ? image->GetAlpha(x, y) : 255};
}

POINT PlaceOf(const CSprite* layer)
{
    POINT p{};
    layer->GetPosition(&p.x, &p.y);
    return p;
}

std::vector<Rgba> AllPixels(const CDibImage* image)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            pixels.push_back(PixelOf(image, x, y));
    return pixels;
}

// Copies the values out, so that the comparison after a run does not depend on the selection
// keeping the same image object.
std::vector<COLORREF> SelectionValues(CImageDoc& doc)
{
    std::vector<COLORREF> values;
    const CDibImage* mask = doc.GetSelection()->GetImage();
    for (int y = 0; y < mask->GetHeight(); ++y)
        for (int x = 0; x < mask->GetWidth(); ++x) {
            COLORREF c = 0;
            mask->GetPixelRGB(x, y, &c);
            values.push_back(c);
        }
    return values;
}

// The argument is the name the font is stored under. Fixing the face and size here keeps the text
// tests from depending on the default font. In a LOGFONT a negative height asks for a character
// height, not a cell height.
void WriteTestFont(const char* value)
{
    LOGFONT font{};
    font.lfHeight = -20;
    font.lfWeight = 400;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "DejaVu Sans");
    WriteFontSetting(value, font);
}

class FramingRecipes : public FreshProfileTest {
protected:
    // The base goes first, so that the fonts land in the fresh profile. The two paint colours are
    // distinct, so a recipe that leaves its own behind is noticed.
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        WriteTestFont(kPhotoFrameFontValue);
        WriteTestFont(kWatermarkFontValue);
        g_foregroundColor = RGB(1, 2, 3);
        g_backgroundColor = RGB(4, 5, 6);
    }
    void TearDown() override
    {
        // Runs even when a test stops at an ASSERT, so a lowered limit cannot reach the next test.
        SetImageAreaLimit(kDefaultImageAreaLimit);
        FreshProfileTest::TearDown();
    }
};

// Everything one Undo must give back.
struct DocState {
    int width, height, layers, x, y;
    std::vector<Rgba> pixels;
    // Compares member by member, so a field added here enters the state comparisons without
    // further code.
    bool operator==(const DocState&) const = default;
};

// Looks only at the photo's own place and pixels; other layers enter through the count alone.
DocState StateOf(const FramingDocument& d)
{
    const POINT place = PlaceOf(d.layer);
    return {d.doc.GetWidth(), d.doc.GetHeight(), d.doc.GetLayerList().GetCount(), place.x,
            place.y, AllPixels(d.layer->GetImage())};
}

TEST_F(FramingRecipes, PhotoFrameDefaultsGrowTheCanvasByShadowTextLineAndBorder)
{
    FramingDocument d;
    const DocState before = StateOf(d);
    StatusWindow status;
    CProgressCtrl progress;
    ASSERT_EQ(d.doc.ApplyPhotoFrame(&status, &progress), 1);

    // 26 is the shadow's 13 on both sides and 6 the border's 3 on both sides: 80 + 26 + 6 = 112.
    // The height also gets the text line of 42, so 60 + 26 + 42 + 6 = 134.
    EXPECT_EQ(d.doc.GetWidth(), kW + 26 + 6);
    EXPECT_EQ(d.doc.GetHeight(), kH + 26 + 42 + 6);
    ASSERT_EQ(d.doc.GetLayerList().GetCount(), 1);
    const CDibImage* image = d.layer->GetImage();
    EXPECT_EQ(image->GetWidth(), kW + 32);
    EXPECT_EQ(image->GetHeight(), kH + 74);
    // The border colour at the edge, the photo's middle where the photo went (3 + 13 in).
    EXPECT_EQ(PixelOf(image, 0, 0), (Rgba{70, 105, 142, 255}));
    EXPECT_EQ(PixelOf(image, 16 + kW / 2, 16 + kH / 2), varied_pixel(kW / 2, kH / 2));
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Create shadow layer", "Blur shadow layer",
                                                      "Done"}));
    EXPECT_EQ(d.doc.GetUndoName(), "Photo Frame");
    // The paint colours the recipe used are the user's again.
    EXPECT_EQ(g_foregroundColor, RGB(1, 2, 3));
    EXPECT_EQ(g_backgroundColor, RGB(4, 5, 6));

    d.doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_FALSE(d.doc.CanUndo());
    EXPECT_EQ(StateOf(d), before);
}

TEST_F(FramingRecipes, PhotoFrameUndoPutsAnotherLayerBackInPlace)
{
    FramingDocument d;
    auto* other = new CSprite;
    auto* otherImage = new CDibImage;
    otherImage->CreateDIB(10, 10, 24);
    other->SetLayerImage(otherImage);
    other->AttachImageAtView(nullptr, nullptr);
    d.doc.AddLayer(other, 0, FALSE, FALSE);
    otherImage->SetDocument(&d.doc);
    // The recipe works on the active layer, so the photo is made active in case adding the other
    // layer changed that.
    d.doc.SetActiveLayer(d.layer);
    ASSERT_EQ(d.doc.ApplyPhotoFrame(nullptr, nullptr), 1);
    EXPECT_EQ(PlaceOf(other).x, 16);
    d.doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(PlaceOf(other).x, 0);
    EXPECT_EQ(PlaceOf(other).y, 0);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 2);
}

TEST_F(FramingRecipes, PhotoFrameWithoutMarginsOnlyClearsTheCorners)
{
    // Size, border and both texts at 0 leave no margin, so the canvas keeps its size. The corner
    // radius stays at its default and still cuts the corners.
    WriteProfileInt("photo frame", "size", 0);
    WriteProfileInt("photo frame", "border", 0);
    WriteProfileInt("photo frame", "title", 0);
    WriteProfileInt("photo frame", "name", 0);
    FramingDocument d;
    ASSERT_EQ(d.doc.ApplyPhotoFrame(nullptr, nullptr), 1);
    EXPECT_EQ(d.doc.GetWidth(), kW);
    EXPECT_EQ(d.doc.GetHeight(), kH);
    const CDibImage* image = d.layer->GetImage();
    // Checked first, because without an alpha plane PixelOf would give 255 at the corners and hide
    // the reason.
    ASSERT_TRUE(image->HasAlpha());
    for (const POINT p : {POINT{0, 0}, POINT{kW - 1, 0}, POINT{0, kH - 1}, POINT{kW - 1, kH - 1}})
        EXPECT_EQ(PixelOf(image, p.x, p.y).a, 0) << p.x << "," << p.y;
    EXPECT_EQ(PixelOf(image, kW / 2, kH / 2), varied_pixel(kW / 2, kH / 2));
    EXPECT_EQ(PixelOf(image, 5, 0), varied_pixel(5, 0));
}

TEST_F(FramingRecipes, PhotoFrameTextLineFollowsTheShownTexts)
{
    struct Case {
        const char* name;
        int title;
        const char* titleText;
        int name_;
        int titleSize, nameSize;
        int line;
    };
    // The line is the title's size, or the name's if no title is shown, plus 10, plus what a shown
    // name exceeds the title by. For the third case that is 12 + 10 + (20 - 12) = 30, so the
    // canvas is 60 + 26 + 30 + 6 = 122 high. Without texts the line is 0.
    const Case cases[] = {
        {"empty title, a name", 1, "", 1, 32, 16, 16 + 10},
        {"title larger", 1, "T", 1, 32, 16, 32 + 10},
        {"name larger", 1, "T", 1, 12, 20, 12 + 10 + 8},
        {"neither", 0, "T", 0, 32, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfileInt("photo frame", "title", c.title);
        WriteProfileString("photo frame", "title text", c.titleText);
        WriteProfileInt("photo frame", "name", c.name_);
        WriteProfileInt("photo frame", "title size", c.titleSize);
        WriteProfileInt("photo frame", "name size", c.nameSize);
        FramingDocument d;
        ASSERT_EQ(d.doc.ApplyPhotoFrame(nullptr, nullptr), 1);
        EXPECT_EQ(d.doc.GetHeight(), kH + 26 + c.line + 6);
        EXPECT_EQ(d.doc.GetWidth(), kW + 32);
    }
}

// The lowered limit is 80 * 60 + 100 = 4900 pixels: the photo's 4800 fit, while the photo frame's
// default canvas of 112 x 134 = 15008 does not.
TEST_F(FramingRecipes, CanvasPastTheImageLimitsTakesTheWholeRunBack)
{
    for (const bool frame : {true, false}) {
        SCOPED_TRACE(frame ? "photo frame" : "drop shadow");
        FramingDocument d;
        const DocState before = StateOf(d);
        // The picture fits; the grown canvas does not.
        SetImageAreaLimit(kW * kH + 100);
        StatusWindow status;
        const int result = frame ? d.doc.ApplyPhotoFrame(&status, nullptr)
                                 : d.doc.ApplyPhotoDropShadow(&status, nullptr);
        SetImageAreaLimit(kDefaultImageAreaLimit);
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(d.doc.CanUndo());
        EXPECT_EQ(StateOf(d), before);
        EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
        ASSERT_FALSE(status.texts.empty());
        EXPECT_EQ(status.texts.back(), "Error");
    }
}

TEST_F(FramingRecipes, SettingsOutOfRangeAreRefusedBeforeAnyChange)
{
    // The rows hold a negative size, opacities outside 0 to 100, and a border and an offset at the
    // end of the int range, where doubling either would overflow.
    const struct {
        const char* section;
        const char* key;
        int value;
        int (CImageDoc::*run)(HWND, CProgressCtrl*);
    } rows[] = {
        {"photo frame", "size", -4, &CImageDoc::ApplyPhotoFrame},
        {"photo frame", "border", 0x7FFFFFFF, &CImageDoc::ApplyPhotoFrame},
        {"drop shadow", "opacity", 101, &CImageDoc::ApplyPhotoDropShadow},
        {"drop shadow", "x", -0x7FFFFFFF, &CImageDoc::ApplyPhotoDropShadow},
        {"watermark", "opacity", -1, &CImageDoc::ApplyWatermark},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        WriteProfileInt(row.section, row.key, row.value);
        FramingDocument d;
        EXPECT_EQ((d.doc.*row.run)(nullptr, nullptr), 0);
        EXPECT_FALSE(d.doc.CanUndo());
        // Zero replaces the bad value, so a later row of the same section is refused for its own
        // value and not for this one.
        WriteProfileInt(row.section, row.key, 0);
    }
}

TEST_F(FramingRecipes, DropShadowWithoutAllowKeepsTheCanvas)
{
    WriteProfileInt("drop shadow", "allow", 0);
    FramingDocument d;
    StatusWindow status;
    ASSERT_EQ(d.doc.ApplyPhotoDropShadow(&status, nullptr), 1);
    EXPECT_EQ(d.doc.GetWidth(), kW);
    EXPECT_EQ(d.doc.GetHeight(), kH);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Create shadow", "Gaussian Blur", "Done"}));
    // The rounded corner shows the white background, the middle the photo.
    const CDibImage* image = d.layer->GetImage();
    EXPECT_EQ(PixelOf(image, 0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(PixelOf(image, kW / 2, kH / 2), varied_pixel(kW / 2, kH / 2));
    EXPECT_EQ(d.doc.GetUndoName(), "Photo Drop Shadow");
}

TEST_F(FramingRecipes, DropShadowWithNegativeOffsetsGrowsLeftAndUp)
{
    WriteProfileInt("drop shadow", "x", -20);
    WriteProfileInt("drop shadow", "y", -10);
    WriteProfileInt("drop shadow", "size", 4);
    // Square corners, so that the photo's corner pixels can be checked below.
    WriteProfileInt("drop shadow", "radius", 0);
    FramingDocument d;
    const DocState before = StateOf(d);
    ASSERT_EQ(d.doc.ApplyPhotoDropShadow(nullptr, nullptr), 1);
    // The shadow starts 4 before the photo and 20, 10 further: the photo moves by 24, 14.
    EXPECT_EQ(d.doc.GetWidth(), kW + 24);
    EXPECT_EQ(d.doc.GetHeight(), kH + 14);
    const CDibImage* image = d.layer->GetImage();
    EXPECT_EQ(PixelOf(image, 24, 14), varied_pixel(0, 0));
    // 24 + 80 - 1 = 103 and 14 + 60 - 1 = 73, the last pixel of the 104 x 74 canvas: nothing was
    // added on the right or below.
    EXPECT_EQ(PixelOf(image, 24 + kW - 1, 14 + kH - 1), varied_pixel(kW - 1, kH - 1));
    // Right of and below the photo nothing but the background.
    EXPECT_EQ(PixelOf(image, kW + 23, 0), (Rgba{255, 255, 255, 255}));
    d.doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(StateOf(d), before);
}

TEST_F(FramingRecipes, DropShadowLeavesNoShadowUnderThePhotoAndTheClipboardAlone)
{
    // A hole in the photo shows what lies under it: the background, not the shadow.
    FramingDocument d;
    d.image->CreateAlpha(255);
    d.Set(kW / 2, kH / 2, {9, 9, 9, 0});
    auto* held = new CDibImage;
    held->CreateDIB(3, 3, 24);
    SetLocalClipboardImage(held);
    // A size of 30 with the offset of 8 reaches 30 + 8 = 38 to the right, so the point 8 past the
    // photo's edge checked below lies in the shadow.
    WriteProfileInt("drop shadow", "size", 30);
    ASSERT_EQ(d.doc.ApplyPhotoDropShadow(nullptr, nullptr), 1);
    // The shadow reaches 30 - 8 left of and above the photo, which moves by as much.
    const CDibImage* image = d.layer->GetImage();
    EXPECT_EQ(PixelOf(image, 22 + kW / 2, 22 + kH / 2), (Rgba{255, 255, 255, 255}));
    // Beside the photo the shadow darkens the background.
    EXPECT_LT(PixelOf(image, 22 + kW + 8, 22 + kH / 2).r, 255);
    // Compared by address: the recipe must leave the very same image there, not an equal copy.
    EXPECT_EQ(GetLocalClipboardImage(), held);
    SetLocalClipboardImage(nullptr);
}

// The frame's and the drop shadow's exact result, pinned by a digest of the canvas size, the
// layer's place and every pixel: odd sizes, photos with and without alpha, with and without a
// selection, shadows grown every way, text lines with and without a border. Any change of one
// byte changes a digest.
TEST_F(FramingRecipes, PhotoFrameAndDropShadowKeepTheirExactPixels)
{
    struct Setting {
        const char* key;
        int value;
    };
    struct Case {
        const char* name;
        int (CImageDoc::*apply)(HWND, CProgressCtrl*);
        const char* section;
        std::vector<Setting> settings;
        int width, height;
        bool alpha, selected;
        // The digest of the whole result. A wanted change of the output needs a new value here,
        // and a mismatch does not tell which pixel changed.
        std::uint64_t expected;
    };
    const std::vector<Setting> noText{{"title", 0}, {"name", 0}};
    const Case cases[] = {
        {"frame", &CImageDoc::ApplyPhotoFrame, "photo frame", noText, 37, 29, false, false,
         10096417150079798471ull},
        {"frame without shadow", &CImageDoc::ApplyPhotoFrame, "photo frame",
         {{"title", 0}, {"name", 0}, {"size", 0}, {"radius", 7}}, 33, 31, false, false,
         11814585969165855549ull},
        {"frame of a photo with alpha, selected", &CImageDoc::ApplyPhotoFrame, "photo frame",
         noText, 41, 27, true, true, 5825584222295374471ull},
        {"shadow", &CImageDoc::ApplyPhotoDropShadow, "drop shadow", {{"radius", 9}}, 37, 29,
         false, false, 15991137231646861155ull},
        {"shadow up and left of a photo with alpha", &CImageDoc::ApplyPhotoDropShadow,
         "drop shadow", {{"x", -6}, {"y", -11}, {"size", 5}, {"radius", 4}}, 31, 23, true, false,
         9559187696942617383ull},
        {"shadow of a selection", &CImageDoc::ApplyPhotoDropShadow, "drop shadow",
         {{"size", 7}, {"radius", 3}, {"opacity", 55}}, 35, 25, false, true,
         5614374031965718254ull},
        {"border round a lone photo with alpha", &CImageDoc::ApplyPhotoFrame, "photo frame",
         {{"title", 0}, {"name", 0}, {"size", 0}, {"radius", 0}, {"color border", 0x2A6BC1}}, 23,
         19, true, false, 4832937381376158428ull},
        {"shadow on a coloured background", &CImageDoc::ApplyPhotoDropShadow, "drop shadow",
         {{"size", 4}, {"background color", 0x3C8AE1}}, 29, 21, true, false,
         16525629416450484339ull},
        {"title and name on a coloured background", &CImageDoc::ApplyPhotoFrame, "photo frame",
         {{"color background", 0x1E5A3C}, {"title size", 12}, {"name size", 9}}, 43, 35, false,
         false, 14480170764155942423ull},
        {"a larger name without a border, photo with alpha", &CImageDoc::ApplyPhotoFrame,
         "photo frame",
         {{"border", 0}, {"color background", 0x6B2E91}, {"title size", 8}, {"name size", 11}},
         39, 31, true, false, 4672113930516815826ull},
        {"title alone with a wide border, selected", &CImageDoc::ApplyPhotoFrame, "photo frame",
         {{"name", 0}, {"border", 9}, {"size", 4}, {"title size", 10}}, 45, 27, false, true,
         6599438832815361711ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Setting& setting : c.settings)
            WriteProfileInt(c.section, setting.key, setting.value);
        FramingDocument d(c.width, c.height);
        if (c.alpha) {
            d.image->CreateAlpha(255);
            // The alpha takes many values and wraps at 256: (0, 0) gets 0, (6, 0) gets 222 and (7,
            // 0) gets 259 - 256 = 3, so clear, partial and nearly opaque pixels all meet the
            // recipe.
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    d.image->SetAlpha(x, y, BYTE((x * 37 + y * 11) % 256));
        }
        if (c.selected)
            d.Select(3, 2, c.width - 5, c.height - 4, 255);
        ASSERT_EQ((d.doc.*c.apply)(nullptr, nullptr), 1);
        const POINT place = PlaceOf(d.layer);
        std::uint64_t hash = 1469598103934665603ull;
        // Mixing in and then multiplying makes the order count, so two exchanged values give
        // another digest. The product wraps at 64 bits, which is defined for unsigned numbers.
        auto add = [&](int v) {
            // The step through 32 bits keeps a negative place from filling the upper half with
            // ones: -1 goes in as 4294967295.
            hash ^= std::uint64_t(std::uint32_t(v));
            hash *= 1099511628211ull;
        };
        for (const int v : {d.doc.GetWidth(), d.doc.GetHeight(), int(place.x), int(place.y)})
            add(v);
        for (const Rgba& p : AllPixels(d.layer->GetImage()))
            for (const int v : {p.r, p.g, p.b, p.a})
                add(v);
        EXPECT_EQ(hash, c.expected);
        // Null key and value remove the section, so settings of this case do not reach the next,
        // which may not write the same keys.
        WriteProfileString(c.section, nullptr, nullptr);
    }
}

TEST_F(FramingRecipes, WatermarkSitsInItsCorner)
{
    struct Case {
        int position;
        bool top, right;
    };
    constexpr int w = 300, h = 120;
    for (const Case c : {Case{0, false, false}, Case{3, true, true}}) {
        SCOPED_TRACE(c.position);
        WriteProfileInt("watermark", "position", c.position);
        WriteProfileInt("watermark", "opacity", 100);
        WriteProfileString("watermark", "title text", "Mark");
        // The photo is one flat grey, so a pixel of another colour belongs to the mark.
        AdjustDocument d{w, h, [](int, int) { return Rgba{128, 128, 128, 255}; }, false};
        d.doc.SetSelection(CChannel::NewSelection(w, h, &d.doc));
        // A small selection away from both marks: the text must be drawn outside it, and the
        // selection must be unchanged afterwards.
        d.Select(0, 0, 5, 5, 255);
        const std::vector<COLORREF> selection = SelectionValues(d.doc);
        ASSERT_EQ(d.doc.ApplyWatermark(nullptr, nullptr), 1);
        EXPECT_EQ(d.doc.GetUndoName(), "Watermark");
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
        EXPECT_EQ(SelectionValues(d.doc), selection);
        // Starts as an empty box turned inside out. If no pixel changed, right stays -1 and the
        // check after the loop stops the test.
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (PixelOf(d.image, x, y) != Rgba{128, 128, 128, 255}) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << "no mark";
        // Right-aligned at W - 10 with its line at 42, or left at 10 above H - 10.
        if (c.right) {
            EXPECT_LE(right, w - 10);
            EXPECT_GT(right, w - 20);
            EXPECT_GT(left, w / 2);
        } else {
            EXPECT_GE(left, 10);
            EXPECT_LT(left, 20);
            EXPECT_LT(right, w / 2);
        }
        if (c.top)
            EXPECT_LE(bottom, 42 + 10);
        else
            EXPECT_GE(top, h / 2);
    }
}

TEST_F(FramingRecipes, WatermarkWithAnEmptyTextRecordsNothing)
{
    WriteProfileString("watermark", "title text", "");
    FramingDocument d;
    StatusWindow status;
    EXPECT_EQ(d.doc.ApplyWatermark(&status, nullptr), 0);
    EXPECT_FALSE(d.doc.CanUndo());
    // Error alone: the refusal comes before a step text is sent.
    EXPECT_EQ(status.texts, std::vector<std::string>{"Error"});
}

// Loads the patterns for each test and frees them before the base fixture ends. Texture runs the
// command on a new document, so the results of two calls differ only through the arguments and the
// current pattern.
class Texturizer : public FramingRecipes {
protected:
    void SetUp() override
    {
        FramingRecipes::SetUp();
        patterns_load_all();
    }
    void TearDown() override
    {
        patterns_free_all();
        FramingRecipes::TearDown();
    }
    std::vector<Rgba> Texture(int angle, int pattern)
    {
        WriteProfileInt("texturizer", "angle", angle);
        WriteProfileInt("texturizer", "pattern", pattern);
        FramingDocument d;
        d.Select(10, 10, 20, 20, 255);
        const std::vector<COLORREF> selection = SelectionValues(d.doc);
        const int saved = current_pattern_index;
        StatusWindow status;
        // EXPECT and not ASSERT, because a function that returns a value cannot use the early
        // return of ASSERT.
        EXPECT_EQ(d.doc.ApplyTexturizer(&status, nullptr), 1);
        EXPECT_EQ(current_pattern_index, saved);
        EXPECT_EQ(SelectionValues(d.doc), selection);
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
        EXPECT_EQ(d.doc.GetUndoName(), "Texturizer");
        EXPECT_EQ(status.texts,
                  (std::vector<std::string>{"Create Pattern layer", "Create bumpmap", "Done"}));
        return Pixels(d);
    }
};

TEST_F(Texturizer, NegativeAngleTurnsOnceRoundAndTheWholeLayerIsTextured)
{
    // Pattern 3 must exist, or the stored number would fall back to the current one, as the next
    // test shows.
    ASSERT_GT(patterns_count, 3);
    current_pattern_index = 2;
    const std::vector<Rgba> minus45 = Texture(-45, 3);
    // -45 + 360 = 315, so both angles are the same light. The comparison with 45 shows that the
    // angle has an effect at all.
    EXPECT_EQ(minus45, Texture(315, 3));
    EXPECT_NE(minus45, Texture(45, 3));
    // Pixels far outside the kept selection took the texture too.
    FramingDocument untouched;
    const std::vector<Rgba> plain = Pixels(untouched);
    int changedOutside = 0;
    for (int y = 40; y < kH; ++y)
        for (int x = 40; x < kW; ++x)
            changedOutside += minus45[y * kW + x] != plain[y * kW + x];
    EXPECT_GT(changedOutside, 0);
}

TEST_F(Texturizer, AStoredPatternOffTheListTakesTheCurrentOne)
{
    current_pattern_index = 4;
    EXPECT_EQ(Texture(135, 100000), Texture(135, 4));
    // Pattern 5 must be on the list for this to hold; with five patterns or fewer it too would
    // fall back to 4 and give the same pixels.
    EXPECT_NE(Texture(135, 100000), Texture(135, 5));
}

TEST_F(FramingRecipes, RoundCornersPastHalfTheCanvasCompleteAndKeepTheSelection)
{
    FramingDocument d{40, 30};
    d.Select(5, 5, 10, 10, 255);
    const std::vector<COLORREF> selection = SelectionValues(d.doc);
    // This tool option is shared by the process. The recipe must leave the 7 alone, and the test
    // sets 0 after the check so that no feather reaches later tests.
    g_selectionOptions.rectFeather = 7;
    d.doc.RoundLayerCorners(-1000.0);
    EXPECT_EQ(g_selectionOptions.rectFeather, 7);
    g_selectionOptions.rectFeather = 0;
    EXPECT_EQ(d.doc.GetUndoName(), "Round Corner");
    EXPECT_EQ(PixelOf(d.layer->GetImage(), 0, 0).a, 0);
    EXPECT_EQ(SelectionValues(d.doc), selection);
    d.doc.UndoLast(FALSE, TRUE, nullptr);
    // The recipe gave the photo its alpha plane, so the undo must take the plane away too, not
    // just fill it with 255, which PixelOf could not tell apart.
    EXPECT_FALSE(d.layer->GetImage()->HasAlpha());
}

TEST_F(FramingRecipes, RoundCornersTooSmallForACornerPieceClearNothing)
{
    FramingDocument d{40, 30};
    d.doc.RoundLayerCorners(0.5);
    for (const POINT p : {POINT{0, 0}, POINT{20, 15}, POINT{39, 29}})
        EXPECT_EQ(PixelOf(d.layer->GetImage(), p.x, p.y).a, 255);
}

TEST_F(FramingRecipes, RoundCornersFilterTypeRunsTheGroupAndSaysDone)
{
    // The 7 in the section name is the filter type passed to ApplyOneValueFilter, and Value1 is
    // its amount: with 6, (0, 0) is cut off while (6, 6), past the corner, stays opaque.
    WriteProfileInt("FilterType 7", "Value1", 6);
    FramingDocument d{40, 30};
    StatusWindow status;
    EXPECT_EQ(d.doc.ApplyOneValueFilter(&status, 7, nullptr), 1);
    EXPECT_EQ(status.texts, std::vector<std::string>{"Done"});
    EXPECT_EQ(d.doc.GetUndoName(), "Round Corner");
    EXPECT_EQ(PixelOf(d.layer->GetImage(), 0, 0).a, 0);
    EXPECT_EQ(PixelOf(d.layer->GetImage(), 6, 6).a, 255);
}

} // namespace
