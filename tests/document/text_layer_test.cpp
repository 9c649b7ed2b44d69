/*
 * Follows text layers through a real document: creating, recolouring, rewording, curving and
 * converting them, with the undo steps and prompts that result. The fixture supplies a 300 x 200
 * document with a white background, recording palettes, a recording prompter and a scripted
 * text-on-path dialog, and restores the global hooks afterwards. Expected boxes are measured with
 * GetTextBounds instead of being written as numbers, so the tests don't depend on exact font
 * metrics. The last two tests need no fixture and check font sizes going back and forth between
 * layer and tool.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <memory>

#include "canvas/TextMeasure.h"
#include "document/Channel.h"
#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "document/TextLayers.h"
#include "document/TextToolSettings.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "image/image_limits.h"
#include "platform/mul_div.h"
#include "res/command_ids.h"
#include "res/layer_strings.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

// The negative height asks for a character height of 20, as usual in a LOGFONT. Face, size and
// weight are fixed so that a layer and a separate measurement use the same font.
TextLayerSettings Settings(int alignment = TEXT_ALIGN_LEFT, COLORREF color = RGB(200, 10, 20))
{
    TextLayerSettings settings;
    settings.font.lfHeight = -20;
    settings.font.lfWeight = 400;
    std::snprintf(settings.font.lfFaceName, sizeof settings.font.lfFaceName, "DejaVu Sans");
    settings.alignment = alignment;
    settings.color = color;
    return settings;
}

// The text-on-path dialog's answer for the test that runs.
struct PathAnswer {
    BOOL ok = TRUE;
    int curveType = 2;
    int position = 0;
    BOOL outline = FALSE;
} g_pathAnswer;

// Members are destroyed in reverse order, so the document goes before the undo settings and the
// palettes: a message it sends while closing still finds its windows registered.
class TextLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetCanvasSize(300, 200);
        doc.AddLayer(NewImageLayer("Background", 300, 200, 0xFF), -1, FALSE, FALSE);
        SetMessagePrompter(prompter);
        // The dialog hooks are global, so they are saved before any is replaced; TearDown puts
        // them back, including those a test replaces itself.
        saved = TheDocumentDialogs();
        // The lambda reads g_pathAnswer at the time of the call, so a test can change the answer
        // after SetUp, for instance to cancel the dialog.
        TheDocumentDialogs().askTextPathOptions = [](int& type, int& position, BOOL& outline) {
            type = g_pathAnswer.curveType;
            position = g_pathAnswer.position;
            outline = g_pathAnswer.outline;
            return g_pathAnswer.ok;
        };
        // Drops an answer left behind by an earlier test, such as a cancelled dialog.
        g_pathAnswer = PathAnswer{};
    }
    void TearDown() override
    {
        TheDocumentDialogs() = saved;
        SetMessagePrompter(nullptr);
    }

    // The fixture owns the record and frees it through path_free. A second call frees the first
    // record, so a pointer from an earlier call must not be used after it.
    PathRecord* LinePath(double x1, double y1, double x2, double y2)
    {
        auto* points = new PathPointList;
        points->AddTail(path_point_new(PATH_POINT_ANCHOR, x1, y1));
        points->AddTail(path_point_new(PATH_POINT_ANCHOR, x2, y2));
        path.reset(path_new(nullptr, 2, points, 0, 0, 0, "line"));
        return path.get();
    }

    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    DocumentDialogs saved;
    std::unique_ptr<PathRecord, void (*)(PathRecord*)> path{nullptr, path_free};
};

} // namespace

TEST_F(TextLayerTest, NamesTakeTheFirstTenCharacters)
{
    CSprite* layer = doc.CreateTextLayer(Settings(), "Hello world, again", 20, 50, TRUE);
    ASSERT_NE(layer, nullptr);
    // The blank counts as a character: "Hello worl" is ten long. A shorter text such as "Hi" is
    // used whole.
    EXPECT_EQ(layer->GetName(), "Text Layer - Hello worl");
    EXPECT_EQ(doc.GetUndoName(), "Text - Hello worl");
    EXPECT_EQ(doc.GetUndoStepCount(), 1);
    // A nesting of 0 shows that creation closed its undo group; otherwise later steps would be
    // gathered into it.
    EXPECT_EQ(doc.GetUndoGroupNesting(), 0);
    EXPECT_EQ(doc.GetActiveLayer(), layer);
    EXPECT_TRUE(layer->IsTextLayer());

    CSprite* shortText = doc.CreateTextLayer(Settings(), "Hi", 20, 120, TRUE);
    EXPECT_EQ(shortText->GetName(), "Text Layer - Hi");
    // Each creation is one step, so two undos remove both text layers and leave the background
    // active.
    doc.UndoLast(FALSE, TRUE, nullptr);
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(doc.GetActiveLayer()->GetName(), "Background");
}

TEST_F(TextLayerTest, LeftAlignedImageIsTenPixelsWiderOnTheRightAndHoldsTheColour)
{
    TextLayerSettings settings = Settings();
    CSprite* layer = doc.CreateTextLayer(settings, "Hello", 20, 50, TRUE);
    // Measured with the same font, text and anchor as the layer, so it must give the same box
    // apart from the added strip.
    RECT box = GetTextBounds(settings.font, "Hello", 20, 50, TEXT_ALIGN_LEFT);
    CDibImage* image = layer->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), box.right - box.left + 10);
    EXPECT_EQ(image->GetHeight(), box.bottom - box.top);
    int x = 0, y = 0;
    layer->GetPosition(&x, &y);
    EXPECT_EQ(x, box.left);
    EXPECT_EQ(y, box.top);
    // Colour everywhere, the text in alpha; the added strip is empty.
    int inked = 0;
    for (int py = 0; py < image->GetHeight(); ++py) {
        for (int px = 0; px < image->GetWidth(); ++px) {
            BYTE alpha = image->GetAlpha(px, py);
            inked += alpha != 0;
            // Looks at the last nine of the ten added columns; the first of them, right beside the
            // measured box, is left unchecked.
            if (px >= image->GetWidth() - 9) {
                EXPECT_EQ(alpha, 0) << px << "," << py;
            }
        }
    }
    // A loose lower bound: enough to show that glyphs were drawn, without fixing how the font is
    // rendered.
    EXPECT_GT(inked, 50);
    // A pixel near the corner has the text colour whether or not a glyph covers it, because the
    // shape lies in the alpha plane alone.
    EXPECT_EQ(static_cast<COLORREF>(image->GetPixelValue(2, 2)), RGB(200, 10, 20));
    EXPECT_TRUE(layer->HitTestText(box.left + 1, box.top + 1));
    // One pixel left of the box already misses, and the document's search for a text layer at a
    // point has to agree.
    EXPECT_FALSE(layer->HitTestText(box.left - 1, box.top + 1));
    EXPECT_EQ(doc.TextLayerFromPoint(box.left + 1, box.top + 1), layer);
    EXPECT_EQ(doc.TextLayerFromPoint(box.left - 1, box.top + 1), nullptr);
}

TEST_F(TextLayerTest, RightAlignedTextEndsAtTheAnchor)
{
    CSprite* layer = doc.CreateTextLayer(Settings(TEXT_ALIGN_RIGHT), "Hello", 200, 50, TRUE);
    RECT area;
    layer->GetRect(&area);
    // The added ten pixels are part of the width but do not push the right edge past the anchor at
    // 200; the image starts further left instead.
    EXPECT_EQ(area.right, 200);
    EXPECT_EQ(area.right - area.left,
              GetTextBounds(Settings().font, "Hello", 0, 0, TEXT_ALIGN_LEFT).right + 10);
}

TEST_F(TextLayerTest, ColourChangeKeepsTheNameAndTextChangeRenames)
{
    CSprite* layer = doc.CreateTextLayer(Settings(), "Hello", 20, 50, TRUE);
    // The same text in another colour: the name stays, but a step is still recorded.
    doc.ChangeText(layer, Settings(TEXT_ALIGN_LEFT, RGB(0, 0, 255)), "Hello");
    EXPECT_EQ(layer->GetName(), "Text Layer - Hello");
    EXPECT_EQ(doc.GetUndoName(), "Change text - Hello");
    EXPECT_EQ(static_cast<COLORREF>(layer->GetImage()->GetPixelValue(1, 1)), RGB(0, 0, 255));

    doc.ChangeText(layer, Settings(), "Goodbye, everyone");
    EXPECT_EQ(layer->GetName(), "Text Layer - Goodbye, e");
    EXPECT_EQ(layer->GetText(), "Goodbye, everyone");
    // Takes back only the second change, so the text is "Hello" again while the colour stays blue
    // from the first one.
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(layer->GetName(), "Text Layer - Hello");
    EXPECT_EQ(layer->GetText(), "Hello");
    EXPECT_EQ(static_cast<COLORREF>(layer->GetImage()->GetPixelValue(1, 1)), RGB(0, 0, 255));

    int steps = doc.GetUndoStepCount();
    // With FALSE as the last argument the text changes but no step is added.
    doc.ChangeText(layer, Settings(), "Hello!", FALSE);
    EXPECT_EQ(doc.GetUndoStepCount(), steps);
    EXPECT_EQ(layer->GetText(), "Hello!");
}

TEST_F(TextLayerTest, ConversionKeepsPixelsAndPlaceAndUndoes)
{
    CSprite* layer = doc.CreateTextLayer(Settings(), "Hello", 20, 50, TRUE);
    CDibImage* text = layer->GetImage();
    int x = 0, y = 0;
    layer->GetPosition(&x, &y);
    BYTE alpha = text->GetAlpha(5, 10);
    layer->ConvertTextToImage(&doc);
    EXPECT_TRUE(layer->IsImageLayer());
    // The same pointer shows that the layer keeps its rendered image and that the conversion does
    // not draw or copy it anew.
    EXPECT_EQ(layer->GetImage(), text);
    int cx = 0, cy = 0;
    layer->GetPosition(&cx, &cy);
    EXPECT_EQ(cx, x);
    EXPECT_EQ(cy, y);
    EXPECT_EQ(layer->GetName(), "Image from Text Layer - Hello");
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_TRUE(layer->IsTextLayer());
    EXPECT_EQ(layer->GetText(), "Hello");
    // The image is fetched from the layer again instead of through the earlier pointer, so the
    // check does not rely on undo bringing back the same object.
    EXPECT_EQ(layer->GetImage()->GetAlpha(5, 10), alpha);
}

TEST_F(TextLayerTest, FailuresRecordNothingAndLeaveTheGroupClosed)
{
    // A text of line breaks alone has nothing to draw. It is refused silently: the prompt count
    // further down is 1 and belongs to the oversized font.
    EXPECT_EQ(doc.CreateTextLayer(Settings(), "\r\n", 20, 50, TRUE), nullptr);
    EXPECT_EQ(doc.GetUndoStepCount(), 0);
    EXPECT_EQ(doc.GetUndoGroupNesting(), 0);

    TextLayerSettings huge = Settings();
    huge.font.lfHeight = -20000;
    EXPECT_EQ(doc.CreateTextLayer(huge, "Wide text", 0, 0, TRUE), nullptr);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, kTextTooLarge);
    EXPECT_EQ(doc.GetUndoStepCount(), 0);
    // A failure must close the group it opened, or the user's next steps would end up inside it.
    EXPECT_EQ(doc.GetUndoGroupNesting(), 0);
    EXPECT_EQ(doc.GetActiveLayer()->GetName(), "Background");
}

TEST_F(TextLayerTest, TextCoveringMoreThanTheLargestCanvasIsRefusedBeforeItIsDrawn)
{
    TextLayerSettings settings = Settings();
    settings.font.lfHeight = -40;
    // A canvas limit smaller than the text's box stands in for an absurd text area.
    SetImageAreaLimit(200);
    CSprite* layer = doc.CreateTextLayer(settings, "Wide text", 0, 0, TRUE);
    // The limit is global and is restored before any check, since a failing ASSERT leaves the test
    // at once and would pass the small limit on to later tests.
    SetImageAreaLimit(kDefaultImageAreaLimit);
    EXPECT_EQ(layer, nullptr);
    ASSERT_EQ(prompter->prompts.size(), 1u);
    EXPECT_EQ(prompter->prompts[0].text, kTextTooLarge);
    EXPECT_EQ(doc.GetUndoStepCount(), 0);

    settings.font.lfHeight = -10000; // five digits: past the size box
    EXPECT_EQ(doc.CreateTextLayer(settings, "W", 0, 0, TRUE), nullptr);
    // INT_MIN has no positive counterpart in an int, so merely negating the height to test its
    // size would overflow.
    settings.font.lfHeight = INT_MIN;
    EXPECT_EQ(doc.CreateTextLayer(settings, "W", 0, 0, TRUE), nullptr);
    // One prompt from the area limit and one from each of the two heights make three.
    ASSERT_EQ(prompter->prompts.size(), 3u);
    EXPECT_EQ(prompter->prompts[2].text, kTextTooLarge);
}

TEST_F(TextLayerTest, CurveOnAndOffWithNamedSteps)
{
    CSprite* layer = doc.CreateTextLayer(Settings(), "Hello", 20, 50, TRUE);
    RECT flat;
    layer->GetRect(&flat);
    // The path runs from y = 150 up to y = 100, while the flat text was anchored at y = 50, which
    // is why the rectangle must move well down.
    ASSERT_TRUE(doc.AddCurveToTextLayer(layer, LinePath(10, 150, 290, 100)));
    EXPECT_EQ(doc.GetUndoName(), "Add Curve to Hello");
    EXPECT_TRUE(layer->HasTextPath());
    RECT curved;
    layer->GetRect(&curved);
    EXPECT_GT(curved.bottom, flat.bottom + 40); // now around the path, far below the line

    int inked = 0;
    CDibImage* image = layer->GetImage();
    for (int py = 0; py < image->GetHeight(); ++py)
        for (int px = 0; px < image->GetWidth(); ++px)
            inked += image->GetAlpha(px, py) != 0;
    EXPECT_GT(inked, 50);

    doc.RemoveCurveFromTextLayer(layer);
    EXPECT_EQ(doc.GetUndoName(), "Remove curve from Hello");
    EXPECT_FALSE(layer->HasTextPath());
    // The first undo brings the removed curve back, the second takes back its addition.
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_TRUE(layer->HasTextPath());
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_FALSE(layer->HasTextPath());

    // From here the dialog reports a cancel: the call must return false, record no step and leave
    // the text flat.
    g_pathAnswer.ok = FALSE;
    int steps = doc.GetUndoStepCount();
    EXPECT_FALSE(doc.AddCurveToTextLayer(layer, LinePath(10, 150, 290, 100)));
    EXPECT_EQ(doc.GetUndoStepCount(), steps);
    EXPECT_FALSE(layer->HasTextPath());
}

TEST_F(TextLayerTest, PathWithoutRoomForTheTextKeepsTheOldImage)
{
    CSprite* layer = doc.CreateTextLayer(Settings(), "Hello", 20, 50, TRUE);
    CDibImage* before = layer->GetImage();
    // The path is only 2 pixels long, too short for "Hello". The layer must go on showing its
    // former image, the very same object, and the user is told why.
    doc.AddCurveToTextLayer(layer, LinePath(10, 10, 12, 10));
    EXPECT_EQ(layer->GetImage(), before);
    ASSERT_FALSE(prompter->prompts.empty());
    EXPECT_EQ(prompter->prompts.back().text, "Failed to fit text on curve");
}

TEST_F(TextLayerTest, EditTextIsEnabledOnATextLayerOnly)
{
    bool opened = false;
    static bool* s_opened = &opened;
    TheDocumentDialogs().editTextLayer = [](CImageDoc*) { *s_opened = true; };
    CCmdUI before(ID_LAYER_EDIT_TEXT);
    doc.UpdateCommand(&before);
    // The active layer is still the background, an image layer, so there is no text to edit.
    EXPECT_FALSE(before.enabled);
    doc.CreateTextLayer(Settings(), "Hello", 20, 50, TRUE);
    CCmdUI after(ID_LAYER_EDIT_TEXT);
    doc.UpdateCommand(&after);
    EXPECT_TRUE(after.enabled);
    doc.ExecuteCommand(ID_LAYER_EDIT_TEXT);
    EXPECT_TRUE(opened);
}

TEST_F(TextLayerTest, ALayerMadeWithoutUndoClearsTheSelectionWithoutSteps)
{
    // Stands in for the image view, whose deselect command records a step of its own.
    struct View : MessageTarget {
        std::vector<WPARAM> commands;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
        {
            if (message == WM_COMMAND)
                commands.push_back(wParam);
            return 0;
        }
    } view;
    doc.AddView(&view);
    // Both ways of creating a layer must end without a selection. The view merely records the
    // command and deselects nothing, so the selection has to be dropped by the document itself.
    for (BOOL recordUndo : {TRUE, FALSE}) {
        view.commands.clear();
        doc.SetSelection(CChannel::NewSelection(300, 200, &doc));
        doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 10, 10, 50, 50);
        const int steps = doc.GetUndoStepCount();
        ASSERT_NE(doc.CreateTextLayer(Settings(), "Hello", 20, 50, recordUndo), nullptr);
        EXPECT_FALSE(doc.HasSelection()) << recordUndo;
        if (recordUndo) {
            // With undo the view is asked to deselect, so that it can record its own step. This
            // one records none, which leaves a single new step for the layer.
            EXPECT_EQ(view.commands, std::vector<WPARAM>{ID_SELECT_DESELECT});
            EXPECT_EQ(doc.GetUndoStepCount(), steps + 1);
        } else {
            // Without undo the command must not be sent at all, because a real view would add a
            // step that nobody asked for.
            EXPECT_TRUE(view.commands.empty());
            EXPECT_EQ(doc.GetUndoStepCount(), steps);
        }
    }
}

TEST_F(TextLayerTest, SettingsReadBackAreThoseTheLayerWasMadeWith)
{
    TextLayerSettings made = Settings(TEXT_ALIGN_CENTER, RGB(1, 2, 3));
    // Values away from the usual ones, and different for the two extras, show up a setting that is
    // lost on the way or swapped with its neighbour.
    made.antialias = FALSE;
    made.extraA = 3;
    made.extraB = 4;
    CSprite* layer = doc.CreateTextLayer(made, "Hello", 120, 50, TRUE);
    ASSERT_NE(layer, nullptr);
    TextLayerSettings read = GetTextLayerSettings(*layer);
    EXPECT_EQ(std::string(read.font.lfFaceName), "DejaVu Sans");
    EXPECT_EQ(read.font.lfHeight, -20);
    EXPECT_EQ(read.alignment, TEXT_ALIGN_CENTER);
    EXPECT_EQ(read.color, RGB(1, 2, 3));
    EXPECT_EQ(read.antialias, FALSE);
    EXPECT_EQ(read.extraA, 3);
    EXPECT_EQ(read.extraB, 4);
}

TEST(TextToolFont, ALayerSizedForItsDocumentKeepsItsSizeThroughTheTool)
{
    // Edit Text hands a layer's font to the tool, whose next change sizes it for the
    // document again: the layer must not creep by a pixel on each round.
    for (int dpi : {72, 96, 150, 300, 1200}) {
        SCOPED_TRACE(dpi);
        CImageDoc doc;
        doc.SetResolution(dpi, dpi);
        for (LONG height = -1; height >= -400; --height) {
            LOGFONT tool{};
            tool.lfHeight = height;
            const LOGFONT layer = LayerFontOfToolFont(tool, doc);
            // MulDiv rounds to the nearest whole number: a tool height of -20 at 150 dpi is 31.25
            // and gives a layer height of -31.
            EXPECT_EQ(layer.lfHeight, -MulDiv(-height, dpi, 96)) << height;
            // Only layer heights are compared, because a tool height can't always be recovered: at
            // 72 dpi both 2 (1.5) and 3 (2.25) become 2. What must hold is that layer to tool and
            // back changes nothing.
            const LOGFONT again = LayerFontOfToolFont(ToolFontOfLayerFont(layer, doc), doc);
            EXPECT_EQ(again.lfHeight, layer.lfHeight) << height;
        }
    }
}

TEST(TextToolFont, ALayerOfAnyHeightKeepsItThroughTheSizeTheToolShows)
{
    // A layer of a work file or of another resolution: the tool shows its size rounded to the
    // screen, and that shown size, unchanged, must give the layer's own height back.
    for (int dpi : {72, 96, 300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        CImageDoc doc;
        doc.SetResolution(dpi, dpi);
        for (LONG height = -1; height >= -400; --height) {
            LOGFONT layer{};
            layer.lfHeight = height;
            const LOGFONT shown = ToolFontOfLayerFont(layer, doc);
            // At 1200 dpi a layer height of 1 is only 0.08 on the screen. Rounded to 0 it would
            // ask for the font's default height, so the shown size has to stay below 0.
            EXPECT_LT(shown.lfHeight, 0) << "never the default size, " << height;
            // The layer's own font is passed as the third argument because the shown size alone is
            // too coarse: at 1200 dpi one screen unit spans 12.5 layer units, so many heights look
            // alike.
            EXPECT_EQ(LayerFontOfToolFont(shown, doc, &layer).lfHeight, height);
            LOGFONT larger = shown;
            // Heights are negative, so subtracting 1 makes the font one unit larger. The size now
            // differs from the one shown, and the layer's old height must no longer have any
            // influence.
            larger.lfHeight -= 1;
            EXPECT_EQ(LayerFontOfToolFont(larger, doc, &layer).lfHeight,
                      LayerFontOfToolFont(larger, doc).lfHeight)
                << "a changed size is converted, " << height;
        }
    }
}
