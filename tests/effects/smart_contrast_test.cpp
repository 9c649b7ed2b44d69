/*
 * Tests CImageDoc::ApplySmartContrast, both its automatic run and the run driven by the "smart
 * contrast" profile settings, by comparing pixels, layers, undo steps, status texts and selection
 * before and after. Settings must be written before the call, since the run reads them then. Small
 * tests compute the expected picture with UnsharpMask on a second identical document. The later
 * ones fold whole images or layer stacks into 64-bit digests and compare them with stored values,
 * so even a one-byte change in a result shows. The fixture resets the global edge settings, which
 * would otherwise pass from test to test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "base/settings/profile.h"
#include "document/FloatingLayers.h"
#include "document/LocalClipboard.h"
#include "document/SpriteList.h"
#include "effect_doc.h"
#include "effects/merged_local_contrast.h"
#include "document/last_filter.h"
#include "image/ops/edge_detect.h"
#include "image/dib.h"
#include "image/ops/unsharp_mask.h"
#include "pixel/layer_modes.h"
#include "platform/global_memory.h"
#include "res/command_ids.h"
#include "settings_test_support.h"

namespace {

// Soft waves with a few sharp steps: sharpening changes them without clipping.
Rgba soft_pixel(int x, int y)
{
    // Columns alternate every 10 pixels by 40 and rows every 16 by 20. At (13, 17) base is 90 + 40
    // + 20 = 150 and the pixel is {156, 152, 150}. Values stay within 90 to 156, which leaves
    // sharpening room on both sides before 0 or 255.
    const int base = 90 + (x / 10 % 2) * 40 + (y / 16 % 2) * 20;
    return {base + x % 7, base + y % 5, base, 255};
}

// Names run from the bottom layer to the top one. Index 0 of the layer list is the top, so the
// loop counts down from the last index.
std::vector<std::string> LayerNames(CImageDoc& doc)
{
    std::vector<std::string> names;
    for (int i = doc.GetLayerList().GetCount() - 1; i >= 0; --i)
        names.push_back(doc.GetLayerList().GetAt(i)->GetName());
    return names;
}

class SmartContrast : public FreshProfileTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that the profile is fresh before anything here depends
        // on it. The edge settings are a global that one test below overwrites, hence the reset
        // for each test.
        FreshProfileTest::SetUp();
        g_edgeDetectSettings = EdgeDetectSettings{};
    }
    // Collects the messages a run shows, so a test can require none or an exact text.
    ScopedPrompter prompter;
};

TEST_F(SmartContrast, AutomaticRunIsTheLocalContrastSharpeningAloneAndUndoesAtOnce)
{
    AdjustDocument d{100, 80, soft_pixel, false};
    AdjustDocument expected{100, 80, soft_pixel, false};
    // With a null document the mask covers the whole image. The call on line for line equal pixels
    // below passes the document instead, which brings its selection into play.
    UnsharpMask(nullptr, expected.image, 60.0, 0.4, 0, 0, nullptr);
    const auto before = Pixels(d);
    // The right and bottom edges are exclusive, as the bounds read back in later tests show, so
    // this covers 30 by 30 pixels.
    d.Select(10, 10, 40, 40, 255);
    // Stored settings are not read by the automatic run.
    WriteProfileInt("smart contrast", "shadow opacity", 90);

    ASSERT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, 1), 1);

    // Grain extract against the unsharpened copy, then grain merge over it, gives the
    // sharpened picture back; only the selection's bounds were sharpened.
    AdjustDocument selected{100, 80, soft_pixel, false};
    selected.Select(10, 10, 40, 40, 255);
    UnsharpMask(&selected.doc, selected.image, 60.0, 0.4, 0, 0, nullptr);
    // A check on the test itself: if the mask left this picture unchanged, the comparison that
    // follows would prove nothing.
    EXPECT_NE(Pixels(expected), before);
    EXPECT_EQ(Pixels(d), Pixels(selected));
    // The working copy must be merged back, leaving one layer under its old name, still the active
    // one and with the selection in place.
    EXPECT_EQ(LayerNames(d.doc), std::vector<std::string>{d.layer->GetName()});
    EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
    EXPECT_TRUE(d.doc.HasSelection());
    EXPECT_EQ(UndoNames(d.doc).back(), "Auto Local Contrast");
    // A single Undo has to bring back every pixel, so the copy, the sharpening and the merge must
    // all sit in one group.
    d.doc.OnEditUndo();
    EXPECT_EQ(Pixels(d), before);
    EXPECT_TRUE(prompter.Texts().empty());
}

TEST_F(SmartContrast, AutomaticRunOnTheWholeLayerMatchesTheUnsharpMask)
{
    AdjustDocument d{100, 80, soft_pixel, false};
    AdjustDocument expected{100, 80, soft_pixel, false};
    UnsharpMask(nullptr, expected.image, 60.0, 0.4, 0, 0, nullptr);
    ASSERT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, 1), 1);
    EXPECT_EQ(Pixels(d), Pixels(expected));
}

// One side of sixty is enough to skip the sharpening, whatever the other side measures. The run
// still reports success with 1 and leaves no extra layer behind, so callers cannot read the result
// as "something changed".
TEST_F(SmartContrast, LayersOfSixtyPixelsOrLessStayAsTheyAre)
{
    for (const auto& [w, h] : {std::pair{60, 90}, std::pair{90, 60}, std::pair{12, 12}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        AdjustDocument d{w, h, varied_pixel, true};
        const auto before = Pixels(d);
        ASSERT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, 1), 1);
        EXPECT_EQ(Pixels(d), before);
        EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    }
}

// Runs with no stored settings, so it pins the defaults: merging on, and shadow recovery,
// sharpening and local contrast all active.
TEST_F(SmartContrast, MergedDefaultsChangeOnlyThePixelsAndSayEachStep)
{
    // The user's own edge values and clipboard image outlive the run.
    g_edgeDetectSettings = EdgeDetectSettings{3.5, kEdgePrewitt, 0};
    auto* clip = new CDibImage;
    ASSERT_TRUE(clip->CreateDIB(3, 2, 24));
    SetLocalClipboardImage(clip);
    AdjustDocument d{90, 70, varied_pixel, false};
    const auto before = Pixels(d);
    d.Select(5, 5, 50, 40, 255);
    const std::unique_ptr<CChannel> selection(d.doc.GetSelection()->Duplicate());
    StatusWindow status;

    ASSERT_EQ(d.doc.ApplySmartContrast(&status, nullptr, 0), 1);

    EXPECT_NE(Pixels(d), before);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
    EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
    // Local contrast and the other steps may change the selection while they work, so its bounds
    // are read back and must be the ones set above.
    int x1, y1, x2, y2;
    d.doc.GetSelection()->GetBounds(&x1, &y1, &x2, &y2);
    EXPECT_EQ((std::vector{x1, y1, x2, y2}), (std::vector{5, 5, 50, 40}));
    // The order of the texts is part of what is tested. The brightening text is absent because
    // that step is off unless the store turns it on.
    EXPECT_EQ(status.texts,
              (std::vector<std::string>{"Create Shadow recovery", "Enhance sharpness", "Edge",
                                        "Level", "Gaussian Blur", "Sharpen",
                                        "Increase local contrast", "Done"}));
    EXPECT_EQ(g_edgeDetectSettings.amount, 3.5);
    EXPECT_EQ(g_edgeDetectSettings.op, kEdgePrewitt);
    EXPECT_EQ(g_edgeDetectSettings.edgeMode, 0);
    EXPECT_EQ(GetLocalClipboardImage(), clip);
    // The clipboard is global too, so it is emptied before the next test can see this image.
    SetLocalClipboardImage(nullptr);
    EXPECT_EQ(UndoNames(d.doc).back(), "Smart Contrast and Sharpen");
    d.doc.OnEditUndo();
    EXPECT_EQ(Pixels(d), before);
}

TEST_F(SmartContrast, BrighteningRunsOnlyWhenTheStoreAsksForIt)
{
    // An amount of 0 switches its step off. With all three at 0 and brightening at its default,
    // the run reports only "Done" and touches no pixel.
    WriteProfileInt("smart contrast", "shadow opacity", 0);
    WriteProfileInt("smart contrast", "sharpness", 0);
    WriteProfileInt("smart contrast", "local contrast", 0);
    AdjustDocument d{20, 20, soft_pixel, false};
    const auto before = Pixels(d);
    StatusWindow quiet;
    ASSERT_EQ(d.doc.ApplySmartContrast(&quiet, nullptr, 0), 1);
    EXPECT_EQ(quiet.texts, std::vector<std::string>{"Done"});
    EXPECT_EQ(Pixels(d), before);

    // The three zeros written above still hold, so brightening runs alone. The document can be
    // used again because the quiet run left it equal to before.
    WriteProfileInt("smart contrast", "brighten", 1);
    StatusWindow status;
    ASSERT_EQ(d.doc.ApplySmartContrast(&status, nullptr, 0), 1);
    EXPECT_EQ(status.texts,
              (std::vector<std::string>{"Increase brightness and contrast", "Done"}));
    EXPECT_NE(Pixels(d), before);
    EXPECT_EQ(d.doc.GetLayerList().GetCount(), 1);
}

TEST_F(SmartContrast, UnmergedDefaultsLeaveTheEffectLayersAboveTheUntouchedLayer)
{
    // With merging off, each step leaves its result as a layer, and the picture of the original
    // layer must not change at all.
    WriteProfileInt("smart contrast", "merge", 0);
    AdjustDocument d{90, 70, varied_pixel, false};
    const auto before = Pixels(d);
    const std::string base = d.layer->GetName();

    ASSERT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, 0), 1);

    EXPECT_EQ(Pixels(d), before);
    ASSERT_EQ(LayerNames(d.doc), (std::vector<std::string>{base, "Shadow Recovery",
                                                           "Smart Sharpen", "Contrast"}));
    struct Expect {
        int mode, opacity;
        bool mask, maskEdited;
    };
    // Listed from the lowest effect layer to the highest: shadow recovery, sharpening, contrast.
    const Expect expect[] = {{LAYER_MODE_OVERLAY, 60, true, true},
                             {LAYER_MODE_VALUE, 80, true, false},
                             {LAYER_MODE_GRAIN_MERGE, 100, false, false}};
    for (int i = 0; i < 3; ++i) {
        // The list counts from the top, so i = 0 reads index 2, "Shadow Recovery", and i = 2 reads
        // index 0, "Contrast". The original layer is at index 3 and is not looked at here.
        const CSprite* layer = d.doc.GetLayerList().GetAt(2 - i);
        SCOPED_TRACE(layer->GetName());
        EXPECT_EQ(layer->GetBlendMode(), expect[i].mode);
        EXPECT_EQ(layer->GetOpacity(), expect[i].opacity);
        EXPECT_EQ(layer->GetLayerMask() != nullptr, expect[i].mask);
        EXPECT_EQ(layer->IsMaskEdited() != FALSE, expect[i].maskEdited);
    }
    // Each effect layer came with its own step inside the one group.
    const std::vector<std::string> steps = UndoNames(d.doc);
    // UndoNames also lists the steps inside a group, which is why three "Add Layer" entries can be
    // counted while the document offers a single step to undo.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "Add Layer"), 3);
    EXPECT_EQ(d.doc.GetUndoName(), "Smart Contrast and Sharpen");
    d.doc.OnEditUndo();
    EXPECT_EQ(LayerNames(d.doc), std::vector<std::string>{base});
    EXPECT_EQ(Pixels(d), before);
}

// With the two earlier steps off, the contrast layer can be predicted from the layer's own pixels:
// it holds the difference between the sharpened picture and the original, shifted so that 128
// means no change.
TEST_F(SmartContrast, UnmergedLocalContrastAloneStartsFromTheLayer)
{
    WriteProfileInt("smart contrast", "merge", 0);
    WriteProfileInt("smart contrast", "shadow opacity", 0);
    WriteProfileInt("smart contrast", "sharpness", 0);
    AdjustDocument d{100, 80, soft_pixel, false};
    AdjustDocument sharpened{100, 80, soft_pixel, false};
    UnsharpMask(nullptr, sharpened.image, 60.0, 0.4, 0, 0, nullptr);

    ASSERT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, 0), 1);

    ASSERT_EQ(d.doc.GetLayerList().GetCount(), 2);
    const CDibImage* contrast = d.doc.GetLayerList().GetTop()->GetImage();
    // Two opposite corners, where the blur reaches past the edge, and one inner pixel.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{35, 20}, std::pair{99, 79}}) {
        COLORREF detail = 0;
        contrast->GetPixelRGB(x, y, &detail);
        // At (35, 20) the original blue is 150. If sharpening raised it to 156, the layer would
        // hold 156 - 150 + 128 = 134.
        EXPECT_EQ(GetBValue(detail), sharpened.At(x, y).b - d.At(x, y).b + 128) << x << "," << y;
    }
}

// Unmerged, the run works in a copy of the document, where it takes the active layer by its
// place in the stack: on a piece pasted over the top layer, "Contrast" is made from the piece's
// pixels and lies where the piece lies.
TEST_F(SmartContrast, UnmergedOnAFloatingPieceWorksFromThePiece)
{
    WriteProfileInt("smart contrast", "merge", 0);
    WriteProfileInt("smart contrast", "shadow opacity", 0);
    WriteProfileInt("smart contrast", "sharpness", 0);
    AdjustDocument d{100, 80, varied_pixel, false};
    CSprite* top = d.layer->DuplicateLayer(FALSE);
    // A flat colour gains nothing from sharpening, so a run that took this layer instead of the
    // piece would give 128 everywhere and fail the comparison below.
    top->GetImage()->FillRGB(30, 60, 90);
    d.doc.AddLayer(top, -1, FALSE, FALSE);
    // Both sides are over sixty, so the piece is large enough for the sharpening to run.
    AdjustDocument piece{70, 64, soft_pixel, true};
    auto* pasted = new CDibImage(*piece.image);
    // The paste is asked to keep the source's place, so this offset decides where the piece lies:
    // 20 + 70 = 90 and 10 + 64 = 74 give the right and bottom edges checked later.
    pasted->SetOffset(20, 10);
    CSprite* floating =
        PasteAsFloatingLayer(&d.doc, top->GetImage(), PASTE_AT_SOURCE, pasted, TRUE, FALSE);
    ASSERT_NE(floating, nullptr);
    // The run works on the active layer, so the test is only meaningful if the paste made the
    // piece active.
    ASSERT_EQ(d.doc.GetActiveLayer(), floating);
    AdjustDocument sharpened{70, 64, soft_pixel, true};
    UnsharpMask(nullptr, sharpened.image, 60.0, 0.4, 0, 0, nullptr);

    ASSERT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, 0), 1);

    const CSpriteList& layers = d.doc.GetLayerList();
    const CSprite* contrast = nullptr;
    // Found by name, so the test does not depend on where the new layer sits in the stack.
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i)->GetName() == "Contrast")
            contrast = layers.GetAt(i);
    ASSERT_NE(contrast, nullptr);
    RECT place;
    contrast->GetRect(&place);
    EXPECT_EQ(std::vector<LONG>({place.left, place.top, place.right, place.bottom}),
              std::vector<LONG>({20, 10, 90, 74}));
    // Coordinates here are the layer's own, not the canvas's: (69, 63) is the last pixel of the 70
    // by 64 piece.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{35, 20}, std::pair{69, 63}}) {
        COLORREF detail = 0;
        contrast->GetImage()->GetPixelRGB(x, y, &detail);
        EXPECT_EQ(GetBValue(detail), sharpened.At(x, y).b - piece.At(x, y).b + 128)
            << x << "," << y;
    }
}

// A flat grey image of 90 in the place of the layer's colour one, which is freed: a run cannot
// go on from a grey layer, whose copies join the stack in colour.
CDibImage* UseGreyImage(AdjustDocument& d)
{
    auto* grey = new CDibImage;
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a function without
    // a result. The size is fixed, so the helper fits only documents of 90 by 70.
    EXPECT_TRUE(grey->CreateGrayDIB(90, 70));
    grey->FillRect(0, 0, 90, 70, RGB(90, 90, 90));
    grey->SetDocument(&d.doc);
    // From here on callers use the returned pointer to read the picture; d.image was set before
    // the exchange.
    delete d.layer->GetImage();
    d.layer->SetLayerImage(grey);
    return grey;
}

// The grey layer makes a step fail partway. The run must then return 0, end its status texts with
// "Error" and leave layers, active layer, selection, picture and undo list as they were.
TEST_F(SmartContrast, AFailedStepTakesTheWholeRunBack)
{
    // Whether the steps merge or leave layers.
    for (const int merge : {1, 0}) {
        SCOPED_TRACE(merge);
        WriteProfileInt("smart contrast", "merge", merge);
        AdjustDocument d{90, 70, varied_pixel, false};
        CDibImage* grey = UseGreyImage(d);
        COLORREF before = 0;
        grey->GetPixelRGB(20, 20, &before);
        d.Select(5, 5, 50, 40, 255);
        const std::string base = d.layer->GetName();
        StatusWindow status;

        EXPECT_EQ(d.doc.ApplySmartContrast(&status, nullptr, 0), 0);

        // Merged, the shadow step fails; unmerged, the sharpening after it.
        ASSERT_FALSE(status.texts.empty());
        EXPECT_EQ(status.texts.front(), "Create Shadow recovery");
        EXPECT_EQ(status.texts.back(), "Error");
        // The document had no steps before the run, so any entry here would be a leftover of the
        // failed group.
        EXPECT_FALSE(d.doc.CanUndo());
        EXPECT_EQ(LayerNames(d.doc), std::vector<std::string>{base});
        EXPECT_EQ(d.doc.GetActiveLayer(), d.layer);
        int x1, y1, x2, y2;
        d.doc.GetSelection()->GetBounds(&x1, &y1, &x2, &y2);
        EXPECT_EQ((std::vector{x1, y1, x2, y2}), (std::vector{5, 5, 50, 40}));
        COLORREF c = 0;
        grey->GetPixelRGB(20, 20, &c);
        EXPECT_EQ(c, before);
    }
}

// Covers a rollback that goes too far. The history already holds a step of the user's, and undoing
// one step too many would remove it along with the run.
TEST_F(SmartContrast, AFailedRunTakesBackNothingBeforeIt)
{
    // The user's step before the run stays, and the run's layers leave, whether undo records
    // the run or is off for it.
    for (const int merge : {1, 0})
        for (const bool undoOn : {true, false}) {
            SCOPED_TRACE(testing::Message() << merge << undoOn);
            WriteProfileInt("smart contrast", "merge", merge);
            AdjustDocument d{90, 70, varied_pixel, false};
            CDibImage* grey = UseGreyImage(d);
            d.doc.BeginUndoGroup(std::string("Fill"));
            // The old pixels must be saved before the fill overwrites them, and inside the group,
            // so that "Fill" is a real step with something to bring back.
            ASSERT_TRUE(grey->SaveUndo(0, TRUE, RECT{}));
            grey->FillRect(0, 0, 90, 70, RGB(40, 40, 40));
            d.doc.EndUndoGroup(std::string("Fill"));
            COLORREF filled = 0;
            grey->GetPixelRGB(20, 20, &filled);
            // Both lists are taken after the fill, so they include the user's step.
            const std::vector<std::string> steps = UndoNames(d.doc);
            const std::vector<std::string> layers = LayerNames(d.doc);
            if (!undoOn)
                d.doc.DisableUndo();

            EXPECT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, 0), 0);

            // Undo is switched on again before the history is read, and the same list is expected
            // whether or not it was off during the run.
            d.doc.EnableUndo();
            EXPECT_EQ(UndoNames(d.doc), steps);
            EXPECT_EQ(LayerNames(d.doc), layers);
            COLORREF c = 0;
            grey->GetPixelRGB(20, 20, &c);
            // The picture must still be the grey of 40. A value of 90 would mean that the user's
            // fill had been undone as well.
            EXPECT_EQ(c, filled);
        }
}

// At sixty pixels the sharpening is skipped, yet the layer is still added. The picture minus
// itself plus 128 is then 128 in every channel, which has no effect in grain merge.
TEST_F(SmartContrast, UnmergedOnASixtyPixelLayerTheContrastIsFlatGrey)
{
    WriteProfileInt("smart contrast", "merge", 0);
    WriteProfileInt("smart contrast", "shadow opacity", 0);
    WriteProfileInt("smart contrast", "sharpness", 0);
    AdjustDocument d{60, 90, varied_pixel, false};
    ASSERT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, 0), 1);
    ASSERT_EQ(d.doc.GetLayerList().GetCount(), 2);
    const CDibImage* contrast = d.doc.GetLayerList().GetTop()->GetImage();
    // Samples every seventh row and column, 13 rows by 9 columns, and stops at the first wrong
    // pixel.
    for (int y = 0; y < 90; y += 7)
        for (int x = 0; x < 60; x += 7) {
            COLORREF c = 0;
            contrast->GetPixelRGB(x, y, &c);
            ASSERT_EQ(c, RGB(128, 128, 128)) << x << "," << y;
        }
}

// A document with a canvas but no layer is refused with a message and the result 0, and no empty
// undo group is left behind.
TEST_F(SmartContrast, WithoutAnActiveLayerNothingHappens)
{
    CImageDoc doc;
    doc.SetCanvasSize(10, 10);
    EXPECT_EQ(doc.ApplySmartContrast(nullptr, nullptr, 1), 0);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"No active layer!"});
    EXPECT_TRUE(UndoNames(doc).empty());
}

TEST_F(SmartContrast, AutoLocalContrastCommandBecomesTheLastFilter)
{
    AdjustDocument d{100, 80, soft_pixel, false};
    AdjustDocument expected{100, 80, soft_pixel, false};
    UnsharpMask(nullptr, expected.image, 60.0, 0.4, 0, 0, nullptr);
    // Cleared first, because another test may have left a command in this global.
    g_nLastFilterCommand = 0;
    CCmdUI ui(ID_ADJUST_AUTO_LOCAL_CONTRAST);
    ASSERT_TRUE(d.doc.UpdateCommand(&ui));
    EXPECT_TRUE(ui.enabled);
    d.doc.ExecuteCommand(ID_ADJUST_AUTO_LOCAL_CONTRAST);
    EXPECT_EQ(g_nLastFilterCommand, ID_ADJUST_AUTO_LOCAL_CONTRAST);
    // There is no selection, so the command must give the same picture as the mask over the whole
    // layer.
    EXPECT_EQ(Pixels(d), Pixels(expected));
}

// FNV-1a steps.
constexpr std::uint64_t kDigestStart = 14695981039346656037ull;
std::uint64_t DigestByte(std::uint64_t h, int byte)
{
    // The value is mixed in before the multiplication, so the order of the bytes matters. The
    // product wraps at 64 bits. An int beyond one byte goes in whole, and a negative one is
    // widened with its sign, which the image offsets below rely on.
    return (h ^ std::uint64_t(byte)) * 1099511628211ull;
}

// Every pixel's colour and alpha.
std::uint64_t PixelDigest(const AdjustDocument& d)
{
    std::uint64_t h = kDigestStart;
    for (const Rgba& p : Pixels(d))
        for (const int byte : {p.r, p.g, p.b, p.a})
            h = DigestByte(h, byte);
    return h;
}

// Every layer of the stack, bottom up: its pixels' colour and alpha and its mask's bytes.
std::uint64_t StackDigest(const CImageDoc& doc)
{
    std::uint64_t h = kDigestStart;
    // Captures the running hash by reference, so layers and masks continue one digest and swapping
    // two layers with different content changes it.
    const auto image_bytes = [&h](const CDibImage& image) {
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                COLORREF c = 0;
                image.GetPixelRGB(x, y, &c);
                for (const int byte : {GetRValue(c), GetGValue(c), GetBValue(c)})
                    h = DigestByte(h, byte);
                h = DigestByte(h, image.GetAlpha(x, y));
            }
    };
    for (int i = doc.GetLayerList().GetCount() - 1; i >= 0; --i) {
        const CSprite* layer = doc.GetLayerList().GetAt(i);
        image_bytes(*layer->GetImage());
        // A layer without a mask adds nothing here.
        if (const CChannel* mask = layer->GetLayerMask())
            image_bytes(*mask->GetImage());
    }
    return h;
}

// Varied colours over alpha that runs from clear to opaque, clear in a band.
Rgba varied_alpha_pixel(int x, int y)
{
    Rgba p = varied_pixel(x, y);
    // Rows 4, 27, 50 and 73 are fully clear. Elsewhere alpha climbs by 7 per column and wraps:
    // (10, 5) gives 85, and (40, 10) gives 310 - 256 = 54.
    p.a = y % 23 == 4 ? 0 : (x * 7 + y * 3) % 256;
    return p;
}

// Both the run with default settings and the automatic one are pinned, merged into the one layer.
TEST_F(SmartContrast, RunsKeepTheirPixelsToTheByte)
{
    // Digests of the results the routines gave before their steps were made faster: an odd
    // size, opaque and with alpha, the whole layer and a selection of part of it.
    struct Case {
        int automatic;
        bool alpha;
        bool select;
        std::uint64_t digest;
    };
    const Case cases[] = {
        {0, false, false, 0x189843745ee3c967ull}, {0, true, false, 0x4b71b30f52409c6bull},
        {0, true, true, 0x8715b7d4431d0ab8ull},   {1, false, false, 0x726e193342b754abull},
        {1, true, false, 0xc6e91f51eeb46769ull},  {1, true, true, 0x9af3de6118b76dc5ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.automatic << c.alpha << c.select);
        // Both sides are odd and above sixty, so every step does its work and rows of three-byte
        // pixels end in padding.
        AdjustDocument d{97, 83, c.alpha ? varied_alpha_pixel : varied_pixel, c.alpha};
        if (c.select)
            d.Select(7, 9, 88, 70, 255);
        ASSERT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, c.automatic), 1);
        // On a mismatch the message prints the new digest in hex. It says only that some byte
        // differs, not where, so a stored value should be replaced only when the picture was meant
        // to change.
        EXPECT_EQ(PixelDigest(d), c.digest) << std::hex << PixelDigest(d);
    }
}

// Everything the merged run hands to the layer's image: its place, its whole block (header,
// rows and the bytes that pad them) and its alpha plane, or that it has none.
std::uint64_t ImageDigest(const CDibImage& image)
{
    std::uint64_t h = kDigestStart;
    int x = 0, y = 0;
    image.GetOffset(x, y);
    // The offset and the alpha flag go in as well, so a result with equal pixels but another
    // place, or a plane it did not have, counts as different.
    for (const int n : {x, y, image.GetWidth(), image.GetHeight(), int(image.HasAlpha())})
        h = DigestByte(h, n);
    const std::size_t size = GlobalSize(image.GetHandle());
    h = DigestByte(h, int(size));
    const BYTE* block = image.LockBits();
    // A block that cannot be locked adds no bytes, and the unlock below is skipped in that case,
    // so locks and unlocks stay paired.
    for (std::size_t i = 0; block && i < size; ++i)
        h = DigestByte(h, block[i]);
    if (block)
        GlobalUnlock(image.GetHandle());
    // The alpha plane is separate from the block and is read as one byte per pixel, rows packed
    // without padding.
    if (const BYTE* alpha = image.GetAlphaPlane())
        for (std::size_t i = 0; i < std::size_t(image.GetWidth()) * image.GetHeight(); ++i)
            h = DigestByte(h, alpha[i]);
    return h;
}

// Stray values in the bytes that pad each row of the layer's image.
void FillRowPadding(CDibImage& image)
{
    BYTE* bits = image.LockBits();
    ASSERT_NE(bits, nullptr);
    // Three bytes per pixel at 24 bits. A width of 97 uses 291 bytes and the row is padded to a
    // multiple of four, 292, so one byte per row is filled.
    const std::size_t used = std::size_t(image.GetWidth()) * 3;
    for (int y = 0; y < image.GetHeight(); ++y) {
        BYTE* row = image.GetPixelPtr(0, y, bits + sizeof(BITMAPINFOHEADER));
        std::fill(row + used, row + dib_stride(image.GetWidth(), 24), BYTE(0xA5));
    }
    GlobalUnlock(image.GetHandle());
}

TEST_F(SmartContrast, MergedLocalContrastKeepsTheLayersImageToTheByte)
{
    // Digests of what the merged local contrast left before it was worked in one pass, on
    // layers of every kind the step meets: opaque without and with an alpha plane, with
    // alpha, selections, a layer off the canvas origin, smaller or larger than the canvas,
    // a layer at half opacity, and just over sixty pixels; local contrast alone, after the
    // default steps, and before brightening.
    enum Alpha { kNone, kOpaquePlane, kVaried };
    struct Case {
        int automatic;
        int w, h;
        Alpha alpha;
        bool select;
        int x, y, canvasW, canvasH;
        int opacity;
        bool brighten;
        std::uint64_t digest;
    };
    // The first two rows share a digest: an opaque alpha plane must make no difference to the
    // result, including whether a plane is left at the end.
    const Case cases[] = {
        {1, 97, 83, kNone, false, 0, 0, 97, 83, 100, false, 0xbb3e1b0d808059abull},
        {1, 97, 83, kOpaquePlane, false, 0, 0, 97, 83, 100, false, 0xbb3e1b0d808059abull},
        {1, 97, 83, kVaried, false, 0, 0, 97, 83, 100, false, 0x348797ad3e1a835full},
        {1, 97, 83, kNone, true, 0, 0, 97, 83, 100, false, 0xcbd372efe57a796bull},
        {1, 97, 83, kNone, true, 6, 4, 120, 100, 100, false, 0x24ce1ad8b81fc3d4ull},
        {1, 97, 83, kOpaquePlane, true, -5, -7, 80, 70, 100, false, 0xc28c76d567abb606ull},
        {1, 61, 90, kNone, false, 0, 0, 61, 90, 100, false, 0x5a07108d11737c5aull},
        {1, 97, 83, kVaried, false, 0, 0, 97, 83, 50, false, 0x9f2c523d01c85938ull},
        {0, 97, 83, kNone, true, 6, 4, 120, 100, 100, false, 0xfe7bcca2d48d36f6ull},
        {0, 97, 83, kNone, false, 0, 0, 97, 83, 100, true, 0xdaca13b6bd28d0efull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        WriteProfileInt("smart contrast", "brighten", c.brighten);
        // Written for each case, because the profile keeps its values from one pass of the loop to
        // the next. The brightening case turns the two earlier steps off, so local contrast feeds
        // straight into it.
        WriteProfileInt("smart contrast", "shadow opacity", c.brighten ? 0 : 60);
        WriteProfileInt("smart contrast", "sharpness", c.brighten ? 0 : 50);
        AdjustDocument d{c.w, c.h, c.alpha == kVaried ? varied_alpha_pixel : varied_pixel,
                         c.alpha != kNone};
        // Padding is invisible in the picture but is part of the digest, so this pins what the run
        // does with those bytes too.
        FillRowPadding(*d.image);
        d.doc.SetCanvasSize(c.canvasW, c.canvasH);
        d.layer->SetImageOffset(c.x, c.y);
        d.layer->StoreOpacity(c.opacity);
        if (c.select)
            d.Select(9, 5, 80, 75, 255);
        // Taken after the padding, offset and opacity are set, so that the comparison after Undo
        // covers the state the run actually started from.
        const std::uint64_t before = ImageDigest(*d.layer->GetImage());
        ASSERT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, c.automatic), 1);
        ASSERT_EQ(d.doc.GetLayerList().GetCount(), 1);
        EXPECT_EQ(ImageDigest(*d.layer->GetImage()), c.digest)
            << std::hex << ImageDigest(*d.layer->GetImage());
        EXPECT_EQ(d.doc.HasSelection(), c.select);
        // One Undo gives the image back as it was, block and plane.
        d.doc.OnEditUndo();
        EXPECT_EQ(ImageDigest(*d.layer->GetImage()), before);
    }
}

TEST_F(SmartContrast, TheStepIsWorkedInPlaceOnlyOnOpaqueResultsInPlainBlocks)
{
    // Anything else takes the step's layers and merges (pinned above).
    enum Change { kNothing, kOpaquePlane, kClearPixel, kHalfOpacity, kScreen, kMask, kResolution };
    const std::pair<Change, bool> cases[] = {
        {kNothing, true},     {kOpaquePlane, true}, {kClearPixel, false}, {kHalfOpacity, false},
        {kScreen, false},     {kMask, false},       {kResolution, false},
    };
    for (const auto& [change, covered] : cases) {
        SCOPED_TRACE(change);
        AdjustDocument d{70, 65, varied_pixel, change == kOpaquePlane || change == kClearPixel};
        // A single pixel that is not opaque is enough to rule out the work in place; merely having
        // a plane is not.
        if (change == kClearPixel)
            d.image->SetAlpha(3, 60, 0);
        if (change == kHalfOpacity)
            d.layer->StoreOpacity(50);
        if (change == kScreen)
            d.layer->StoreBlendMode(LAYER_MODE_SCREEN);
        if (change == kMask) {
            // A mask that reveals everything would not alter the picture, yet its presence alone
            // rules the layer out.
            std::unique_ptr<CChannel> mask(d.layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
            ASSERT_TRUE(d.layer->AddLayerMask(mask.release(), FALSE));
        }
        if (change == kResolution) {
            // The change goes straight into the block's header, which is why a lock is needed and
            // has to be released before the check.
            auto* header = reinterpret_cast<BITMAPINFOHEADER*>(d.image->LockBits());
            header->biXPelsPerMeter = 3780;
            GlobalUnlock(d.image->GetHandle());
        }
        // Only the question is asked here; no run takes place.
        EXPECT_EQ(merged_local_contrast_covers(*d.layer), covered);
    }
}

TEST_F(SmartContrast, UnmergedRunsKeepTheirLayersToTheByte)
{
    // As above, with the steps left as layers: every layer's pixels and masks.
    WriteProfileInt("smart contrast", "merge", 0);
    struct Case {
        bool alpha;
        bool select;
        std::uint64_t digest;
    };
    const Case cases[] = {
        {false, false, 0x20a014d32079b63dull},
        {true, false, 0xeafcddff4e092f16ull},
        {true, true, 0xa69c7406d45c8ab7ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alpha << c.select);
        AdjustDocument d{97, 83, c.alpha ? varied_alpha_pixel : varied_pixel, c.alpha};
        if (c.select)
            d.Select(7, 9, 88, 70, 255);
        ASSERT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, 0), 1);
        EXPECT_EQ(StackDigest(d.doc), c.digest) << std::hex << StackDigest(d.doc);
    }
}

// One step alone, merged and in layers, over a table of cases: each digest of the whole stack
// was taken from the code before the step was made faster. `amountKey` names the setting each
// case's amount goes to.
struct StepCase {
    int merge;
    bool alpha;
    bool select;
    // Horizontal offset of the layer; the vertical one is half of it, so 5 places it at (5, 2) and
    // -4 at (-4, -2).
    int offset;
    int amount;
    std::uint64_t digest;
};

// The caller must switch the other steps off first. This function writes only the merge flag and
// the one amount, and both stay in the profile after it returns.
void ExpectStepDigests(const char* amountKey, std::initializer_list<StepCase> cases)
{
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.merge << c.alpha << c.select << c.offset
                                        << c.amount);
        WriteProfileInt("smart contrast", "merge", c.merge);
        WriteProfileInt("smart contrast", amountKey, c.amount);
        AdjustDocument d{97, 83, c.alpha ? varied_alpha_pixel : varied_pixel, c.alpha};
        d.layer->SetImageOffset(c.offset, c.offset / 2);
        if (c.select)
            d.Select(7, 9, 88, 70, 255);
        ASSERT_EQ(d.doc.ApplySmartContrast(nullptr, nullptr, 0), 1);
        EXPECT_EQ(StackDigest(d.doc), c.digest) << std::hex << StackDigest(d.doc);
    }
}

TEST_F(SmartContrast, ShadowRecoveryKeepsItsBytes)
{
    // Over alpha, a selection of part of the layer (whose bounds alone are inverted), a layer
    // partly off the canvas and other opacities.
    WriteProfileInt("smart contrast", "sharpness", 0);
    WriteProfileInt("smart contrast", "local contrast", 0);
    ExpectStepDigests("shadow opacity",
                      {
                          {1, false, false, 0, 60, 0x2fc62f95d3e02c46ull},
                          {1, true, false, 0, 60, 0xb03dcb4da909788cull},
                          {1, true, true, 0, 60, 0x91cf75928a73c34aull},
                          {1, true, true, 5, 35, 0x7097e2d94996df34ull},
                          {1, false, true, -4, 100, 0xf4fd5798fbe6c1b4ull},
                          {0, false, false, 0, 60, 0x2c6d9a2f8cea0fb0ull},
                          {0, true, true, 0, 60, 0x9c3f3efc11236bf0ull},
                          {0, true, true, 5, 35, 0x2ed45accd8b44d21ull},
                      });
}

TEST_F(SmartContrast, EdgeSharpeningKeepsItsBytes)
{
    // Edge sharpening alone works on the user's selection.
    WriteProfileInt("smart contrast", "shadow opacity", 0);
    WriteProfileInt("smart contrast", "local contrast", 0);
    ExpectStepDigests("sharpness",
                      {
                          {1, false, false, 0, 50, 0x47fd78615ebd4ac3ull},
                          {1, true, false, 0, 50, 0x6664fa9b580b9f15ull},
                          {1, true, true, 0, 50, 0x8e3a00a6da5cc6c6ull},
                          {1, true, false, 5, 120, 0x23fb82adbacd2f08ull},
                          {1, false, true, -4, 50, 0x602d29d28cb9e870ull},
                          {0, false, false, 0, 50, 0xf6fcda9fd4d9c014ull},
                          {0, true, true, 0, 50, 0x9fcdcfe646b914d4ull},
                          {0, true, false, 5, 120, 0x7154f13d4b0a8266ull},
                      });
}

} // namespace
