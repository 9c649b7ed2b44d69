// The parameterised filter routines, driven through the settings store as their dialogs and
// the command executor drive them.

#include "effects/filter_routines.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/ClipboardPicture.h"
#include "effect_doc.h"
#include "effects/bumpmap_engine.h"
#include "effects/rainbow_engine.h"
#include "image/ops/unsharp_mask.h"
#include "settings_test_support.h"

namespace {
using Kernel = std::function<void(CDibImage&)>;

// The pixels a kernel gives on a copy of the image.
std::vector<Rgba> Expected(const AdjustDocument& d, const Kernel& kernel)
{
    // The copy is read through d.At, so it must be taken before the filter under test changes d.
    // Size and alpha flag follow the source, so both runs start from the same kind of image.
    AdjustDocument copy{d.image->GetWidth(), d.image->GetHeight(),
                        [&](int x, int y) { return d.At(x, y); }, d.image->HasAlpha()};
    kernel(*copy.image);
    return Pixels(copy);
}

// The clipboard reader is installed through a free function rather than on a document, so it would
// outlast the test that set it. It is cleared here before the base class does its own teardown.
class FilterRoutines : public FreshProfileTest {
protected:
    void TearDown() override
    {
        SetOwnClipboardImageReader(nullptr);
        FreshProfileTest::TearDown();
    }
};

// A bump map of stripes, as the program's own copy on the clipboard gives it.
CDibImage* StripedMap(CImageDoc*)
{
    // Each call allocates a new image, which the caller must own; the bump map test keeps its own
    // in a unique_ptr.
    auto* map = new CDibImage;
    map->CreateDIB(8, 8, 24);
    // The condition groups as (x * y) % 3, so a pixel is dark when x or y is a multiple of 3 and
    // light otherwise: (1, 2) gives 2 and a 200 grey, (3, 1) gives 0 and a 20 grey. Row 0 and
    // column 0 are dark throughout.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            map->SetPixelRGB(x, y, x * y % 3 ? RGB(200, 200, 200) : RGB(20, 20, 20));
    return map;
}
} // namespace

TEST_F(FilterRoutines, MotionBlurAngleTextAndType)
{
    struct Case {
        const char* angle;
        int type;
        Kernel kernel;
    };
    // The angle is stored as text but reaches the kernel as whole degrees. The fraction is cut
    // toward zero and a negative angle gains 360: -30.7 becomes -30 and then 330, where rounding
    // down would give 329. Type 5 expects the zoom kernel, called with angle 0 although 10 is
    // stored.
    const Case cases[] = {
        {"-45.0", 0, [](CDibImage& w) { w.MotionBlurLinear(315, 7); }},
        {"30.9", 0, [](CDibImage& w) { w.MotionBlurLinear(30, 7); }},
        {"-30.7", 1, [](CDibImage& w) { w.MotionBlurRadial(330, 7); }},
        {"10", 5, [](CDibImage& w) { w.MotionBlurZoom(0, 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // The routine takes just a status window and a progress bar, so the values must be in the
        // store before the call.
        WriteProfileString(DefaultSection().c_str(), "motion angle", c.angle);
        WriteProfileInt(DefaultSection().c_str(), "motion distance", 7);
        WriteProfileInt(DefaultSection().c_str(), "motion type", c.type);
        // A new document for each case keeps the undo list at one entry, which the last check
        // relies on.
        AdjustDocument d{24, 20, varied_pixel, false};
        const auto expected = Expected(d, c.kernel);
        EXPECT_EQ(d.doc.ApplyMotionBlur(nullptr, nullptr), 1);
        EXPECT_EQ(Pixels(d), expected);
        EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{"Motion Blur"});
    }
}

TEST_F(FilterRoutines, AddNoiseLevelZeroFailsWithoutAStep)
{
    // Level 0 counts as a failure, not as a quiet success: the call returns 0, the user is
    // prompted and the status text ends in "Error".
    WriteProfileInt("noise", "level", 0);
    AdjustDocument d{8, 8, varied_pixel, false};
    const auto before = Pixels(d);
    ScopedPrompter prompter;
    StatusWindow status;
    CProgressCtrl progress;
    EXPECT_EQ(d.doc.ApplyAddNoise(&status, &progress), 0);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Failed to add noise"});
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Apply noises", "Error"}));
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
    EXPECT_EQ(Pixels(d), before);

    // The same document is used again, so finding exactly one undo name also shows that the failed
    // attempt left no entry behind.
    WriteProfileInt("noise", "level", 30);
    EXPECT_EQ(d.doc.ApplyAddNoise(nullptr, nullptr), 1);
    EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{"Add Noise"});
}

TEST_F(FilterRoutines, FamiliesRunTheirKernelWithTheStoredValues)
{
    struct Case {
        bool isFloat;
        UINT type;
        std::vector<std::pair<const char*, const char*>> values; // key, text (real) or int
        const char* undoName;
        Kernel kernel;
    };
    // Rows without values pin what runs when nothing was written for that type, such as 5 for Oil
    // Paint. Wave passes its two values in reverse: Value2, 3, comes first and Value1, 40, second.
    // In the real family 2.90 is cut to 2 for Sharpen, while Unsharp Mask turns the stored 80 into
    // the factor 0.8.
    const Case cases[] = {
        {false, 0, {{"Value1", "2"}}, "Median", [](CDibImage& w) { w.Median(2); }},
        {false, 1, {}, "Emboss", [](CDibImage& w) { w.EmbossEdges(1); }},
        {false, 3, {{"Value1", "2"}}, "Smooth", [](CDibImage& w) { w.Smooth(2); }},
        {false, 4, {}, "Oil Paint", [](CDibImage& w) { w.OilPaint(5); }},
        {false, 5, {{"Value1", "40"}, {"Value2", "3"}}, "Wave",
         [](CDibImage& w) { w.Wave(3, 40, g_backgroundColor); }},
        {false, 6, {{"Value1", "2"}}, "Spread", [](CDibImage& w) { w.Spread(2); }},
        {false, 8, {}, "Selective Sharpening",
         [](CDibImage& w) { w.SelectiveSharpen(nullptr, nullptr, 10, FALSE); }},
        {true, 0, {{"Value", "2.50"}}, "Gaussian Blur",
         [](CDibImage& w) { w.GaussianBlur(nullptr, nullptr, 2.5, 2.5, 0); }},
        {true, 2, {{"Value", "2.90"}}, "Sharpen", [](CDibImage& w) { w.Sharpen(2); }},
        {true, 3, {{"Value", "2.00"}, {"Value2", "80"}, {"Value3", "4"}}, "Unsharp Mask",
         [](CDibImage& w) { UnsharpMask(nullptr, &w, 2.0, 0.8, 4, 0, nullptr); }},
        {true, 4, {{"Value", "60.0"}}, "Solarize", [](CDibImage& w) { w.Solarize(60.0); }},
        {true, 6, {}, "Sharpen Edges", [](CDibImage& w) { w.DetectEdges(1); }},
        {true, 7, {{"Value", "2.0"}}, "Charcoal Paint", [](CDibImage& w) { w.Charcoal(2); }},
        {true, 8, {}, "Selective Blur",
         [](CDibImage& w) { w.SelectiveBlur(nullptr, nullptr, 5.0, 25, FALSE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.undoName);
        // The two families number their types separately, so the prefix keeps them apart: type 3
        // is Smooth under "FilterType 3" and Unsharp Mask under "FilterType1 3".
        const std::string section =
            std::string(c.isFloat ? "FilterType1 " : "FilterType ") + std::to_string(c.type);
        for (const auto& [key, text] : c.values) {
            // In the real family just the key "Value" is stored as text. Value2 and Value3 are
            // integers there too, so "80" is written as the number 80.
            if (c.isFloat && std::string(key) == "Value")
                WriteProfileString(section.c_str(), key, text);
            else
                WriteProfileInt(section.c_str(), key, std::atoi(text));
        }
        AdjustDocument d{20, 16, varied_pixel, false};
        const auto expected = Expected(d, c.kernel);
        const int applied = c.isFloat ? d.doc.ApplyOneValueFloatFilter(nullptr, c.type, nullptr)
                                      : d.doc.ApplyOneValueFilter(nullptr, c.type, nullptr);
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(Pixels(d), expected);
        EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{c.undoName});
    }
}

TEST_F(FilterRoutines, TypesOutsideTheFamiliesDoNothing)
{
    AdjustDocument d{8, 8, varied_pixel, false};
    const auto before = Pixels(d);
    // 9 is the first number past the highest type in the table above, 8, so it tests the edge of
    // both families; 100 lies far beyond it.
    for (UINT type : {9u, 100u}) {
        EXPECT_EQ(d.doc.ApplyOneValueFilter(nullptr, type, nullptr), 0);
        EXPECT_EQ(d.doc.ApplyOneValueFloatFilter(nullptr, type, nullptr), 0);
    }
    EXPECT_EQ(Pixels(d), before);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

TEST_F(FilterRoutines, AutoSharpenScalesWithTheWorkImageWidth)
{
    struct Case {
        int width;
        double radius;
        int amount;
    };
    // The radius is a sixteenth of the width with a floor of 50: 1000 / 16 = 62.5, while 500 / 16
    // = 31.25 is raised to 50. The amount rises in steps, still 3 at 1000, then 6 at 1600 and 9 at
    // 2500, and the threshold is the same number.
    for (const Case c : {Case{500, 50.0, 3}, Case{800, 50.0, 3}, Case{1000, 62.5, 3},
                         Case{1600, 100.0, 6}, Case{2500, 156.25, 9}}) {
        const AutoSharpenParameters p = auto_sharpen_parameters(c.width);
        EXPECT_DOUBLE_EQ(p.radius, c.radius) << c.width;
        EXPECT_EQ(p.amountPercent, c.amount) << c.width;
        EXPECT_EQ(p.threshold, c.amount) << c.width;
    }

    // A selection 1600 pixels wide: radius 100, 6 %, threshold 6 on the selected rectangle.
    AdjustDocument d{1620, 104, varied_pixel, false};
    // The right edge is exclusive, so columns 10 to 1609 are selected. The parameters must come
    // from these 1600 columns: the full 1620 would give a radius of 101.25.
    d.Select(10, 0, 1610, 104, 255);
    // The expected part holds the selected pixels alone, moved 10 columns left, so its blur sees
    // no neighbours from outside the selection. The 6 percent is passed as 0.06.
    AdjustDocument part{1600, 104, [&](int x, int y) { return d.At(x + 10, y); }, false};
    UnsharpMask(nullptr, part.image, 100.0, 0.06, 6, 0, nullptr);
    EXPECT_EQ(d.doc.ApplyOneValueFloatFilter(nullptr, 1, nullptr), 1);
    // A sample of every 7th row and 13th column is compared, and ASSERT stops at the first
    // difference instead of reporting thousands.
    for (int y = 0; y < 104; y += 7)
        for (int x = 0; x < 1600; x += 13)
            ASSERT_EQ(d.At(x + 10, y), part.At(x, y)) << x << "," << y;
    EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{"Auto Sharpen"});
}

TEST_F(FilterRoutines, EmbossReadsItsFourSettings)
{
    // The four stored numbers all differ, so a mix-up between two keys would change the arguments
    // of the expected call.
    WriteProfileInt("emboss", "color", 1);
    WriteProfileInt("emboss", "angle", 120);
    WriteProfileInt("emboss", "height", 30);
    WriteProfileInt("emboss", "depth", 5);
    AdjustDocument d{16, 16, varied_pixel, false};
    const auto expected = Expected(d, [](CDibImage& w) { w.Emboss(TRUE, 120, 30, 5); });
    StatusWindow status;
    CProgressCtrl progress;
    EXPECT_EQ(d.doc.ApplyEmboss(&status, &progress), 1);
    EXPECT_EQ(Pixels(d), expected);
    EXPECT_EQ(status.texts, (std::vector<std::string>{"Create shading effect", "Done"}));
}

TEST_F(FilterRoutines, BumpMapFromTheClipboard)
{
    WriteProfileInt("bumpmap", "bumpmap", 1);
    AdjustDocument d{16, 16, varied_pixel, false};
    const auto before = Pixels(d);
    {
        // No reader is installed yet, so the clipboard has no map to give. "Error" is the sole
        // status text: the map is looked for before any start message is shown.
        ScopedPrompter prompter;
        StatusWindow status;
        CProgressCtrl progress;
        EXPECT_EQ(d.doc.ApplyBumpMap(&status, &progress), 0);
        EXPECT_EQ(prompter.Texts(),
                  std::vector<std::string>{"There is no image in local clipboard"});
        EXPECT_EQ(status.texts, std::vector<std::string>{"Error"});
        EXPECT_TRUE(d.doc.GetUndoArray().empty());
        EXPECT_EQ(Pixels(d), before);
    }

    SetOwnClipboardImageReader(&StripedMap);
    const std::unique_ptr<CDibImage> map(StripedMap(nullptr));
    // Apart from the key that selects the clipboard nothing is stored, so the routine must arrive
    // at the same values as default-constructed settings.
    const BumpMapSettings settings;
    const auto expected = Expected(
        d, [&](CDibImage& w) { bumpmap_apply(&w, nullptr, &settings, map.get(), FALSE, FALSE); });
    EXPECT_EQ(d.doc.ApplyBumpMap(nullptr, nullptr), 1);
    EXPECT_EQ(Pixels(d), expected);
    EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{"Bump Map"});
}

TEST_F(FilterRoutines, BevelFrameWiderThanHalfTheImageFails)
{
    // 8 is exactly half of 16, so bevels from opposite sides would meet with nothing between them.
    // That already fails, not just a greater width.
    WriteProfileInt("bevel", "width", 8);
    AdjustDocument d{16, 16, varied_pixel, false};
    const auto before = Pixels(d);
    ScopedPrompter prompter;
    EXPECT_EQ(d.doc.ApplyBevelFrame(nullptr, nullptr), 0);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Failed to bevel the image"});
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
    EXPECT_EQ(Pixels(d), before);

    WriteProfileInt("bevel", "width", 3);
    WriteProfileInt("bevel", "up", 1);
    // With "up" stored as 1 the expected call has FALSE as its last argument.
    const auto expected = Expected(d, [](CDibImage& w) { w.BevelFrame(3, 6, FALSE); });
    EXPECT_EQ(d.doc.ApplyBevelFrame(nullptr, nullptr), 1);
    EXPECT_EQ(Pixels(d), expected);
    EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{"Bevel Frame"});
}

TEST_F(FilterRoutines, WithoutAnActiveImageNothingRuns)
{
    AdjustDocument d{8, 8, varied_pixel, false};
    // Clearing the active layer is enough to stop each routine, and with null status and progress
    // they must still return 0.
    d.doc.SetActiveLayer(nullptr);
    EXPECT_EQ(d.doc.ApplyMotionBlur(nullptr, nullptr), 0);
    EXPECT_EQ(d.doc.ApplyAddNoise(nullptr, nullptr), 0);
    EXPECT_EQ(d.doc.ApplyOneValueFilter(nullptr, 0, nullptr), 0);
    EXPECT_EQ(d.doc.ApplyEmboss(nullptr, nullptr), 0);
    EXPECT_EQ(d.doc.ApplyBumpMap(nullptr, nullptr), 0);
    EXPECT_EQ(d.doc.ApplyBevelFrame(nullptr, nullptr), 0);
    EXPECT_EQ(d.doc.ApplyRainbowMapping(nullptr, nullptr), 0);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

TEST_F(FilterRoutines, RainbowMappingIsOneExactlyUndoneStep)
{
    WriteProfileInt("rainbow", "band", 2);
    WriteProfileInt("rainbow", "from color", int(RGB(255, 0, 0)));
    // The image has an alpha channel, so the comparison after undo covers a picture with
    // transparency as well.
    AdjustDocument d{16, 16, ramp_pixel, true};
    const auto before = Pixels(d);
    StatusWindow status;
    EXPECT_EQ(d.doc.ApplyRainbowMapping(&status, nullptr), 1);
    EXPECT_EQ(status.texts, std::vector<std::string>{"Start Rainbow Mapping"});
    EXPECT_NE(Pixels(d), before);
    EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{"Rainbow Mapping"});
    d.doc.OnEditUndo();
    EXPECT_EQ(Pixels(d), before);
}

TEST_F(FilterRoutines, RainbowBandOutsideItsRangeIsClamped)
{
    struct Case {
        int stored, effective;
    };
    // The band is held to 1 through 255 before it divides 255. Stored 0 would otherwise divide by
    // zero, and 300 would give a step of 255 / 300 = 0; clamped, they give steps of 255 and 1.
    for (const Case c : {Case{0, 1}, Case{-4, 1}, Case{300, 255}}) {
        WriteProfileInt("rainbow", "band", c.stored);
        AdjustDocument d{16, 16, ramp_pixel, false};
        const auto expected = Expected(d, [&](CDibImage& w) {
            rainbow_map_image(&w, nullptr, 0, 0xFFFFFF, 255 / c.effective, nullptr);
        });
        EXPECT_EQ(d.doc.ApplyRainbowMapping(nullptr, nullptr), 1) << c.stored;
        EXPECT_EQ(Pixels(d), expected) << c.stored;
    }
}
