/*
 * Drags the clone tool over a white layer and compares the painted pixels with the position-coded
 * pattern of the source, so each pixel tells where it was copied from. A Ctrl+click sets the
 * source and later plain drags paint from it; the source and its alignment live in the global
 * clone_state between strokes. The last two tests skip the tool and pass a source and a list of
 * points straight to clone_stroke_with.
 */
#include "tools/clone.h"

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "tests/tools/clone_source_test.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

class Clone : public CloneSourceTest {
protected:
    void TearDown() override
    {
        clone_options_free();
        CloneSourceTest::TearDown();
    }
};

} // namespace

TEST_F(Clone, StrokesFollowTheAlignment)
{
    struct Case {
        int align;
        POINT firstFrom, secondFrom; // source pixels of the strokes at (20, 10) and (20, 25)
    };
    // The source point is (5, 5) and the first stroke starts at (20, 10). Not aligned, each stroke
    // starts again at (5, 5). Aligned, the first stroke fixes an offset of (-15, -5), so (20, 25)
    // reads (5, 20). Registered, source and target coordinates are equal.
    for (const Case& c : {Case{CLONE_NOT_ALIGNED, {5, 5}, {5, 5}},
                          Case{CLONE_ALIGNED, {5, 5}, {5, 20}},
                          Case{CLONE_REGISTERED, {20, 10}, {20, 25}}}) {
        SCOPED_TRACE(c.align);
        // Forgets the source and offset of the previous case, which would otherwise decide where
        // this one reads.
        clone_state = {};
        m_image->FillRGB(255, 255, 255);
        WriteProfileInt("clone", "align", c.align);
        ToolRecord* tool = Select(TOOL_TYPE_CLONE);
        Drag(tool, {{5, 5}}, TOOL_STATE_CONTROL, &m_sourceView);
        EXPECT_TRUE(clone_source_is_set());
        EXPECT_EQ(m_sourceView.cursor, Cursor::Tool) << "the cursor shows the source is set";
        EXPECT_EQ(Pixel(m_source, 5, 5), PatternAt(5, 5)) << "Ctrl+click paints nothing";

        Drag(tool, {{20, 10}});
        Drag(tool, {{20, 25}});
        EXPECT_EQ(Pixel(m_image, 20, 10), PatternAt(c.firstFrom.x, c.firstFrom.y));
        EXPECT_EQ(Pixel(m_image, 20, 25), PatternAt(c.secondFrom.x, c.secondFrom.y));
    }
    // Registered to a smaller source: what lies beyond it is not painted.
    Drag(current_tool, {{38, 20}});
    EXPECT_EQ(Pixel(m_image, 38, 20), PatternAt(38, 20));
    // The registered case ran last, so its tool and source are still in use. The source is 40 x
    // 40: (38, 20) exists in it, (50, 35) does not.
    Drag(current_tool, {{50, 35}});
    EXPECT_EQ(Pixel(m_image, 50, 35), kWhite);
    EXPECT_EQ(m_prompts->prompts.size(), 0u);
}

TEST_F(Clone, StrokeOverItsOwnSourceReadsThePixelsBeforeTheStroke)
{
    Paint(m_image);
    ToolRecord* tool = Select(TOOL_TYPE_CLONE);
    Drag(tool, {{10, 20}}, TOOL_STATE_CONTROL);
    // Starting 4 pixels right of the source point makes the stroke run over pixels it will read
    // later. Column 20 must show the original column 16; reading already painted pixels would
    // repeat the first few columns along the line.
    Drag(tool, {{14, 20}, {50, 20}});
    for (int x : {20, 30, 50})
        EXPECT_EQ(Pixel(m_image, x, 20), PatternAt(x - 4, 20)) << x;
}

TEST_F(Clone, MissingSourceWarnsOnceUntilASourceIsSet)
{
    ToolRecord* tool = Select(TOOL_TYPE_CLONE);
    Drag(tool, {{20, 10}});
    Drag(tool, {{30, 10}});
    ASSERT_EQ(m_prompts->prompts.size(), 1u);
    EXPECT_EQ(m_prompts->prompts[0].text,
              "Please click on the image and hold down the CTRL key to pick a source image first.");
    EXPECT_EQ(Pixel(m_image, 20, 10), kWhite);

    // Setting a source also rearms the warning, so losing that source brings a second message.
    Drag(tool, {{5, 5}}, TOOL_STATE_CONTROL, &m_sourceView);
    Drag(tool, {{20, 10}});
    m_source->Free(); // freeing the source forgets it
    EXPECT_FALSE(clone_source_is_set());
    Drag(tool, {{30, 10}});
    EXPECT_EQ(m_prompts->prompts.size(), 2u);
}

TEST_F(Clone, CtrlShiftDrawsAStraightLineInsteadOfSettingTheSource)
{
    ToolRecord* tool = Select(TOOL_TYPE_CLONE);
    Drag(tool, {{5, 5}}, TOOL_STATE_CONTROL | TOOL_STATE_SHIFT, &m_sourceView);
    EXPECT_FALSE(clone_source_is_set());
}

TEST_F(Clone, PolylineStopsAtARepeatedPoint)
{
    // Three points as x, y pairs; the count passed is in points. The second equals the first,
    // which ends the stroke after the first dab, before the segment to (50, 10), and the result is
    // still 1.
    const double points[] = {20, 10, 20, 10, 50, 10};
    EXPECT_EQ(clone_stroke_with(&m_view, m_image, m_source, 0, 5, 5, 3, points), 1);
    EXPECT_EQ(Pixel(m_image, 20, 10), PatternAt(5, 5));
    EXPECT_EQ(Pixel(m_image, 50, 10), kWhite);
}

TEST_F(Clone, SourceOfAnotherPixelLayoutPaintsNothing)
{
    CDibImage mask;
    // 8 bits per pixel against the layer's 24. The stroke reports 1 as usual but leaves the layer
    // white.
    ASSERT_TRUE(mask.CreateDIB(40, 40, 8));
    const double points[] = {20, 10, 40, 10};
    EXPECT_EQ(clone_stroke_with(&m_view, m_image, &mask, 0, 5, 5, 2, points), 1);
    EXPECT_EQ(Pixel(m_image, 20, 10), kWhite);
    EXPECT_EQ(Pixel(m_image, 30, 10), kWhite);
}
