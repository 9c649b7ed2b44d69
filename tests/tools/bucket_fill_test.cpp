/*
 * Tests the bucket fill from its mask and row helpers up to whole clicks on a fake view. The first
 * two tests call the helpers with plain data; the fixture then adds a document with an empty
 * selection, a recording prompter and a Click that selects the tool, presses and releases.
 * Settings and fill globals are written before a click, and the results are read from the layer's
 * pixels, the undo list and the recorded messages. The fill globals outlive a test, so TearDown
 * puts back the one that tests change directly.
 */
#include "tools/bucket_fill.h"

#include <memory>

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "platform/message_box.h"
#include "tests/tools/fake_tool_view.h"
#include "tests/tools/white_layer_test.h"
#include "tools/bucket_tool.h"
#include "tools/patterns.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"

namespace {

TEST(BucketMask, TransparencyFollowsTheThreshold)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(32, 1, 24));
    image.CreateAlpha(255);
    // Alpha equals the column, so a case reads the mask at x = alpha to see how that alpha was
    // judged.
    for (int x = 0; x < 32; ++x)
        image.SetAlpha(x, 0, static_cast<BYTE>(x));
    // Up to the threshold the mask is full. With antialiasing it then drops by 34 for each alpha
    // step past 15: 16 gives 221, 19 gives 255 - 136 = 119, 22 gives 17, and 23 would be negative
    // and gives 0. Without antialiasing, or with a threshold of 0, the first alpha above the
    // threshold already gives 0.
    const struct {
        int antialias, threshold, alpha, mask;
    } cases[] = {{1, 15, 0, 255}, {1, 15, 15, 255}, {1, 15, 16, 221}, {1, 15, 19, 119},
                 {1, 15, 22, 17}, {1, 15, 23, 0},   {1, 15, 31, 0},   {0, 15, 15, 255},
                 {0, 15, 16, 0},  {1, 0, 0, 255},   {1, 0, 1, 0}};
    for (const auto& c : cases) {
        std::unique_ptr<CChannel> mask(
            bucket_mask_transparent(&image, c.antialias, c.threshold, nullptr));
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->GetValueAt(c.alpha, 0), c.mask)
            << c.antialias << " " << c.threshold << " " << c.alpha;
    }
    // The rectangle form looks at nothing outside it.
    std::unique_ptr<CChannel> part(
        bucket_mask_transparent_in_rect(&image, 0, 15, nullptr, 3, 0, 5, 1));
    // The rectangle is given by its edges, with the right one excluded: columns 3 and 4 are
    // inside. Column 5 has an alpha under the threshold and would be 255 if 5 were a width.
    EXPECT_EQ(part->GetValueAt(2, 0), 0);
    EXPECT_EQ(part->GetValueAt(3, 0), 255);
    EXPECT_EQ(part->GetValueAt(5, 0), 0);
}

TEST(BucketRows, ClearingThroughAMaskScalesTheAlpha)
{
    BYTE alpha[] = {200, 200, 0, 100, 255};
    const BYTE mask[] = {255, 0, 255, 128, 64};
    // Each alpha is multiplied by the uncovered share, (255 - mask) / 255, and rounded to nearest.
    // Alpha 255 under mask 64 keeps 191.
    bucket_fill_row_clear(alpha, mask, 5);
    EXPECT_EQ(alpha[0], 0);
    EXPECT_EQ(alpha[1], 200);
    EXPECT_EQ(alpha[2], 0);
    EXPECT_EQ(alpha[3], 50); // 100 x 127 / 255 = 49.8
    EXPECT_EQ(alpha[4], 191);
    // A null mask stands for full coverage, so the 200 that the first call left alone is cleared
    // as well.
    bucket_fill_row_clear(alpha, nullptr, 5);
    EXPECT_EQ(alpha[1], 0);
}

// A white 30 x 20 layer; black foreground; the fill tool on a fake view at 200 % with the
// fill page's defaults.
class BucketFill : public WhiteLayerTest {
protected:
    BucketFill() : WhiteLayerTest(30, 20) {}
    void SetUp() override
    {
        WhiteLayerTest::SetUp();
        SetMessagePrompter(m_prompts);
        WriteProfileInt("qpaint", "opacity", 100);
        // Nothing is selected yet, and an empty selection does not restrict the fill. Tests that
        // need a limit add a rectangle to this channel.
        m_doc.SetSelection(CChannel::NewSelection(30, 20, &m_doc));
    }
    // The prompter and the contiguous flag are global, so both are reset here to keep one test's
    // setup from reaching the next. The base class goes last because the tool and its options are
    // released while the document still exists.
    void TearDown() override
    {
        tools_destroy_current();
        bucket_options_free();
        patterns_free_all();
        g_bFillContiguous = 1;
        SetMessagePrompter(nullptr);
        WhiteLayerTest::TearDown();
    }

    // Takes layer coordinates and turns them into view coordinates: two view pixels per layer
    // pixel, shifted by 3 and 1, so (4, 2) becomes (11, 5). The tool must be active between press
    // and release and inactive afterwards, even when the click fills nothing.
    void Click(int x, int y)
    {
        ToolRecord* tool = tools_select(TOOL_TYPE_BUCKET_FILL);
        tools_init_on_view(TOOL_TYPE_BUCKET_FILL, &m_view, m_image);
        ToolMouseEvent event;
        event.x = x * 2 + 3;
        event.y = y * 2 + 1;
        tool->button_press(tool, &event, &m_view);
        EXPECT_EQ(tool->state, TOOL_ACTIVE);
        tool->button_release(tool, &event, &m_view);
        EXPECT_EQ(tool->state, TOOL_INACTIVE);
    }

    // A black bar across rows 5 to 9 splits the layer into two white parts.
    void DrawBar() { m_image->FillRect(0, 5, 30, 5, RGB(0, 0, 0)); }

    FakeView m_view{&m_doc};
    std::shared_ptr<RecordingPrompter> m_prompts = std::make_shared<RecordingPrompter>();
};

TEST_F(BucketFill, ContiguousFillsTheConnectedPartOnlyAsOneUndoableStep)
{
    DrawBar();
    g_foregroundColor = RGB(255, 0, 0);
    Click(4, 2);
    EXPECT_EQ(Red(0, 0), 255);
    // White and red both have a red part of 255, so the whole colour is read. (29, 4) is the far
    // end of the part that was clicked, and (29, 15) lies beyond the bar.
    COLORREF c = 0;
    m_image->GetPixelRGB(29, 4, &c);
    EXPECT_EQ(c, RGB(255, 0, 0));
    m_image->GetPixelRGB(29, 15, &c);
    EXPECT_EQ(c, RGB(255, 255, 255));
    ASSERT_EQ(m_doc.GetUndoArray().size(), 1u);
    EXPECT_EQ(m_doc.GetUndoName(), "Fill");
    m_doc.UndoLast(FALSE, TRUE, nullptr);
    m_image->GetPixelRGB(29, 4, &c);
    EXPECT_EQ(c, RGB(255, 255, 255));
}

TEST_F(BucketFill, GlobalFillTakesEverySimilarPixelWithinTheSelection)
{
    DrawBar();
    g_bFillContiguous = 0;
    WriteProfileInt("fill", "fill", BUCKET_CHOICE_BLACK);
    Click(4, 2);
    EXPECT_EQ(Red(10, 2), 0);
    EXPECT_EQ(Red(10, 15), 0);

    // The undo brings the white pixels back, so the next click shows only what the selection lets
    // through: columns 0 to 9 on both sides of the bar.
    m_doc.UndoLast(FALSE, TRUE, nullptr);
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 0, 0, 10, 20);
    Click(4, 2);
    EXPECT_EQ(Red(9, 15), 0);
    EXPECT_EQ(Red(10, 15), 255);
    EXPECT_EQ(Red(10, 2), 255);
}

TEST_F(BucketFill, ChoicesRepeatOnEveryClick)
{
    // Blue has no red part, so a red value of 255 after the click comes from the white choice and
    // not from the foreground colour.
    g_foregroundColor = RGB(0, 0, 255);
    WriteProfileInt("fill", "fill", BUCKET_CHOICE_WHITE);
    m_image->FillRGB(0, 0, 0);
    Click(1, 1);
    EXPECT_EQ(Red(20, 10), 255);
    m_image->FillRGB(0, 0, 0);
    Click(1, 1);
    EXPECT_EQ(Red(20, 10), 255);

    WriteProfileInt("fill", "fill", BUCKET_CHOICE_TRANSPARENCY);
    Click(1, 1);
    EXPECT_EQ(m_image->GetAlpha(20, 10), 0);
    EXPECT_EQ(m_doc.GetUndoName(), "Fill");
    // Alpha goes back to opaque, so the second click has to clear the layer again for the last
    // check to hold.
    m_image->SetAlphaRect(0, 0, 30, 20, 255);
    Click(1, 1);
    EXPECT_EQ(m_image->GetAlpha(20, 10), 0);
}

TEST_F(BucketFill, TransparentSeedFillsEveryNearlyClearPixelConnectedOrNot)
{
    m_image->CreateAlpha(255);
    // Three areas with alpha 0, 15 and 16 lie apart from each other, around the default threshold
    // of 15. The click is in the first, and the second is filled too although contiguous filling
    // is on.
    m_image->SetAlphaRect(0, 0, 5, 5, 0);
    m_image->SetAlphaRect(20, 10, 25, 15, 15);
    m_image->SetAlphaRect(26, 10, 28, 15, 16);
    Click(1, 1);
    COLORREF c = 0;
    m_image->GetPixelRGB(22, 12, &c);
    EXPECT_EQ(c, RGB(0, 0, 0));
    EXPECT_EQ(m_image->GetAlpha(22, 12), 255);
    EXPECT_EQ(m_image->GetAlpha(2, 2), 255);
    // Alpha 16 is taken partly (mask 221).
    EXPECT_GT(m_image->GetAlpha(27, 12), 200);
    EXPECT_LT(m_image->GetAlpha(27, 12), 255);
    EXPECT_EQ(Red(15, 15), 255);
}

TEST_F(BucketFill, PatternTilesFromTheImageOrigin)
{
    patterns_load_all();
    current_pattern_index = 58; // "Warning", 20 x 20
    const CDibImage* pattern = current_pattern_image();
    ASSERT_NE(pattern, nullptr);
    // 20 columns and 15 rows from (7, 3), so (26, 17) is the last selected pixel and (6, 3) lies
    // just outside.
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 7, 3, 20, 15);
    bucket_fill_region(&m_doc, m_image, BUCKET_FILL_PATTERN, 0, 100, 15, 8, 4, 0, 1,
                       const_cast<CDibImage*>(pattern), nullptr, BUCKET_MASK_COLOR, 1);
    // Pattern coordinates are layer coordinates modulo 20: x = 26 reads column 6 and x = 21 reads
    // column 1. The selection's first pixel reads (7, 3), not (0, 0), so its corner does not shift
    // the tiles.
    const struct {
        int x, y, px, py;
    } cases[] = {{7, 3, 7, 3}, {26, 17, 6, 17}, {21, 3, 1, 3}, {8, 9, 8, 9}};
    for (const auto& c : cases) {
        COLORREF got = 0, want = 0;
        m_image->GetPixelRGB(c.x, c.y, &got);
        pattern->GetPixelRGB(c.px, c.py, &want);
        EXPECT_EQ(got, want) << c.x << ", " << c.y;
    }
    EXPECT_EQ(Red(6, 3), 255);
}

TEST_F(BucketFill, RefusalsChangeNothing)
{
    // Two refusals in turn: a pattern fill without a pattern, then clearing a greyscale image.
    // Each adds one message, and the order of the calls is the order checked below.
    bucket_fill_region(&m_doc, m_image, BUCKET_FILL_PATTERN, 0, 100, 15, 1, 1, 0, 1, nullptr,
                       nullptr, BUCKET_MASK_COLOR, 1);
    CDibImage grey;
    ASSERT_TRUE(grey.CreateGrayDIB(4, 4));
    bucket_fill_region(&m_doc, &grey, BUCKET_FILL_CLEAR, 0, 100, 15, 1, 1, 0, 1, nullptr, nullptr,
                       BUCKET_MASK_COLOR, 1);
    ASSERT_EQ(m_prompts->prompts.size(), 2u);
    EXPECT_EQ(m_prompts->prompts[0].text, "Fails to get pattern");
    EXPECT_EQ(m_prompts->prompts[1].text, "Function is not supported.");
    EXPECT_FALSE(grey.HasAlpha());
    EXPECT_FALSE(m_doc.CanUndo());

    // A global fill whose seed lies outside the image does nothing.
    g_bFillContiguous = 0;
    Click(40, 40); // outside the image
    EXPECT_FALSE(m_doc.CanUndo());
}

TEST_F(BucketFill, PageValuesComeFromTheSettings)
{
    WriteProfileInt("fill", "antialias", 0);
    WriteProfileInt("fill", "fuzz", 40);
    WriteProfileInt("fill", "contiguous", 0);
    bucket_fill_values_load();
    EXPECT_EQ(g_bFillAntialias, 0);
    EXPECT_EQ(g_nFillTolerance, 40);
    EXPECT_EQ(g_bFillContiguous, 0);
    // With the stored settings deleted, loading falls back to the defaults: antialiasing on,
    // tolerance 15 and contiguous. This also undoes the 0 loaded into the contiguous flag above.
    RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    bucket_fill_values_load();
    EXPECT_EQ(g_bFillAntialias, 1);
    EXPECT_EQ(g_nFillTolerance, 15);
    EXPECT_EQ(g_bFillContiguous, 1);
}

TEST_F(BucketFill, ChannelAreaTakesTheColourWithoutUndo)
{
    // Colour mode: the hue of the colour over the grey's value.
    m_image->FillRGB(128, 128, 128);
    std::unique_ptr<CChannel> area(CChannel::NewSelection(30, 20, &m_doc));
    // The area covers columns 2 to 5, so (6, 3) is the first pixel to its right and keeps its
    // grey.
    area->CombineRect(CHANNEL_OP_ADD, 2, 3, 4, 5);
    bucket_fill_channel_color(&m_doc, m_image, area.get(), RGB(0, 0, 255));
    COLORREF c = 0;
    m_image->GetPixelRGB(2, 3, &c);
    EXPECT_GT(GetBValue(c), 100);
    EXPECT_LT(GetRValue(c), 20);
    m_image->GetPixelRGB(6, 3, &c);
    EXPECT_EQ(c, RGB(128, 128, 128));
    EXPECT_FALSE(m_doc.CanUndo());
}

TEST_F(BucketFill, CursorRefusesOutsideTheSelection)
{
    ToolRecord* tool = tools_select(TOOL_TYPE_BUCKET_FILL);
    ToolMouseEvent event;
    // Layer pixel (2, 2) in view coordinates, as in Click. It is accepted while nothing is
    // selected and refused once the selection covers only 10 to 14 in both directions; (12, 12)
    // lies inside that.
    event.x = 2 * 2 + 3;
    event.y = 2 * 2 + 1;
    tool->cursor_update(tool, &event, &m_view);
    EXPECT_EQ(m_view.cursor, Cursor::Tool);
    m_doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 10, 10, 5, 5);
    tool->cursor_update(tool, &event, &m_view);
    EXPECT_EQ(m_view.cursor, Cursor::Refusal);
    event.x = 12 * 2 + 3;
    event.y = 12 * 2 + 1;
    tool->cursor_update(tool, &event, &m_view);
    EXPECT_EQ(m_view.cursor, Cursor::Tool);
}

} // namespace
