/*
 * Checks the splitting of text into lines and the measuring of lines, blocks, rotated text and
 * glyph ink. Block positions are given as an x that the alignment refers to and the y of the first
 * baseline, so boxes start one ascent above that y. Expected sizes are mostly built from the font
 * metrics and single-line measures rather than fixed pixels, which ties the measuring functions to
 * each other. Rotated boxes are compared with the unrotated ones within one pixel of rounding.
 */
#include <gtest/gtest.h>

#include "canvas/TextFont.h"
#include "canvas/TextMeasure.h"
#include "test_font.h"

TEST(TextLines, CrEndsALineAndTheLfAfterItIsSkipped)
{
    // A line end closes a line but opens none, so text ending in CR LF has no empty last line,
    // while two leading line ends give two empty lines.
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"ab\r\nc", {"ab", "c"}},
        {"ab\r\n", {"ab"}},
        {"\r\n\r\nx", {"", "", "x"}},
        {"a\rb", {"a", "b"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<TextLine> lines = SplitTextLines(c.text);
        // The sizes must match before the loop below may index both lists.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].text, c.lines[i]) << c.text;
    }
}

TEST(TextLines, FirstCharactersCountCharactersNotBytes)
{
    EXPECT_EQ(FirstCharacters("Hello world, again", 10), "Hello worl");
    EXPECT_EQ(FirstCharacters("short", 10), "short");
    // Each accented letter takes two bytes, so two characters are the first three of the five
    // bytes.
    EXPECT_EQ(FirstCharacters("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
}

TEST(TextMeasure, TwoLinesStackTheirHeightsWithTheGapAfterTheFirst)
{
    LOGFONT font = TestFont();
    TextFontMetrics metrics = MeasureFontMetrics(font);
    RECT box = MeasureMultiLineText(font, "ab\r\nc", 10, 50, TEXT_ALIGN_LEFT);
    EXPECT_EQ(box.top, 50 - metrics.ascent);
    // The external leading is added after a line closed by a CR; the last line here has none and
    // adds only its height.
    EXPECT_EQ(box.bottom - box.top, metrics.height + metrics.externalLeading + metrics.height);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right - box.left, MeasureTextLine(font, "ab").width);
    EXPECT_GT(MeasureTextLine(font, "ab").width, MeasureTextLine(font, "c").width);
}

TEST(TextMeasure, AlignmentPlacesTheBoxAroundX)
{
    LOGFONT font = TestFont();
    int width = MeasureTextLine(font, "Hello").width;
    EXPECT_EQ(MeasureMultiLineText(font, "Hello", 100, 50, TEXT_ALIGN_LEFT).left, 100);
    // The half width is cut to an integer: a width of 45 would put the left edge at 100 - 22 = 78.
    EXPECT_EQ(MeasureMultiLineText(font, "Hello", 100, 50, TEXT_ALIGN_CENTER).left, 100 - width / 2);
    EXPECT_EQ(MeasureMultiLineText(font, "Hello", 100, 50, TEXT_ALIGN_RIGHT).right, 100);
    RECT none = MeasureMultiLineText(font, "", 100, 50, TEXT_ALIGN_LEFT);
    EXPECT_EQ(none.bottom - none.top, 0);
}

TEST(TextMeasure, InkLeftOfTheStartWidensTheLine)
{
    // DejaVu's j reaches left of its origin.
    LOGFONT font = TestFont(40);
    TextLineLayout layout(font, "j");
    TextLineMeasure j = MeasureTextLine(font, "j");
    ASSERT_GT(j.leftOverhang, 0);
    // The width covers the ink on both sides of the advance, not only the distance to the next
    // character.
    EXPECT_EQ(j.width, layout.AdvanceWidth() + j.leftOverhang + layout.RightOverhang());
}

TEST(TextMeasure, ItalicOverhangOnlyForItalicFonts)
{
    EXPECT_EQ(GetItalicOverhang(TestFont(40), "A"), 0);
    EXPECT_GT(GetItalicOverhang(TestFont(40, true), "A"), 0);
}

TEST(TextMeasure, QuarterTurnSwapsTheBoundsAndLinesGoRight)
{
    LOGFONT flat = TestFont();
    // Escapement counts tenths of a degree, so 900 is a quarter turn.
    LOGFONT turned = TestFont(20, false, 900);
    RECT plain = MeasureMultiLineText(flat, "Hi\r\nthere", 30, 200, TEXT_ALIGN_LEFT);
    RECT box = GetTextBounds(turned, "Hi\r\nthere", 30, 200, TEXT_ALIGN_LEFT);
    // After the turn the stacked line heights make up the width, and the longest line makes up the
    // height.
    EXPECT_NEAR(box.right - box.left, plain.bottom - plain.top, 1);
    EXPECT_NEAR(box.bottom - box.top, plain.right - plain.left, 1);
    // Turned counter-clockwise: the lines run upwards from the baseline start and stack to
    // its right, the first line's cell reaching left of it by the ascent.
    EXPECT_NEAR(box.bottom, 200, 1);
    EXPECT_NEAR(box.left, 30 - MeasureFontMetrics(flat).ascent, 1);
}

TEST(TextMeasure, DrawOriginMovesOnlyForRotatedText)
{
    // These bounds are 40 wide. Rotated text drawn from x = 30 starts at 30 - 20 = 10 when centred
    // and at 30 - 40 = -10 when right-aligned; unrotated text keeps its x whatever the alignment.
    RECT bounds{10, 0, 50, 20};
    EXPECT_EQ(GetTextDrawOriginX(TestFont(), 30, bounds, TEXT_ALIGN_RIGHT), 30);
    LOGFONT turned = TestFont(20, false, 450);
    EXPECT_EQ(GetTextDrawOriginX(turned, 30, bounds, TEXT_ALIGN_LEFT), 30);
    EXPECT_EQ(GetTextDrawOriginX(turned, 30, bounds, TEXT_ALIGN_CENTER), 10);
    EXPECT_EQ(GetTextDrawOriginX(turned, 30, bounds, TEXT_ALIGN_RIGHT), -10);
}

TEST(TextMeasure, SizeOfLinesIsTheWidestLineAndTheStackedHeights)
{
    LOGFONT font = TestFont();
    TextFontMetrics metrics = MeasureFontMetrics(font);
    // The trailing line end adds no third line, but it does give the second line its gap.
    SIZE size = GetMultiLineTextSize(font, "ab\r\nc\r\n");
    EXPECT_EQ(size.cx, MeasureTextLine(font, "ab").width);
    // Both lines end with a CR, so both add the gap.
    EXPECT_EQ(size.cy, 2 * metrics.LineStep());
    SIZE none = GetMultiLineTextSize(font, "");
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.cy, 0);
    EXPECT_EQ(GetTextTop(font, 50), 50 - metrics.ascent);
}

TEST(TextMeasure, GlyphExtentsFollowTheInkAroundTheBaseline)
{
    LOGFONT font = TestFont(40);
    GlyphExtents capital;
    GlyphExtents small;
    GlyphExtents descender;
    // The 100 passed in is the baseline, and the extents come back as y positions in the same
    // coordinates, growing downwards.
    ASSERT_TRUE(GetGlyphExtents(font, "H", 100, capital));
    ASSERT_TRUE(GetGlyphExtents(font, "x", 100, small));
    ASSERT_TRUE(GetGlyphExtents(font, "xg", 100, descender));
    // A capital sits on the baseline and is taller than a small letter; a descender reaches
    // below the baseline, and a line takes the largest reach of its letters.
    EXPECT_NEAR(capital.bottom, 100, 1);
    EXPECT_LT(capital.top, small.top);
    EXPECT_GT(capital.top, GetTextTop(font, 100) - 1);
    // In "xg" the top comes from the letters' bodies and the bottom from the tail of the g.
    EXPECT_NEAR(descender.top, small.top, 1);
    EXPECT_GT(descender.bottom, 100 + 4);

    EXPECT_EQ(GetTextInkHeight(font, "H"), capital.bottom - capital.top);
    EXPECT_LT(GetTextInkHeight(font, "H"), MeasureFontMetrics(font).height);
    // Nothing to measure: the font's height stands in.
    GlyphExtents unused;
    EXPECT_FALSE(GetGlyphExtents(font, "", 0, unused));
    EXPECT_FALSE(GetGlyphExtents(font, "\xFF", 0, unused));
    EXPECT_EQ(GetTextInkHeight(font, ""), MeasureFontMetrics(font).height);
}

TEST(TextMeasure, WidthWithoutOverhangDropsTheSlantPastTheEnd)
{
    LOGFONT upright = TestFont(40);
    LOGFONT italic = TestFont(40, true);
    // Upright text has no slant to take off, so the plain advance is expected.
    EXPECT_EQ(GetTextWidthNoOverhang(upright, "If"), TextLineLayout(upright, "If").AdvanceWidth());
    TextLineLayout slanted(italic, "If");
    ASSERT_GT(slanted.RightOverhang(), 0);
    // The overhang is subtracted from the advance, so the result is narrower than the advance
    // itself.
    EXPECT_EQ(GetTextWidthNoOverhang(italic, "If"),
              slanted.AdvanceWidth() - slanted.RightOverhang());
    // Width and height are packed into one value, the width in the low 16 bits: 30 wide and 47
    // high would be 47 * 65536 + 30.
    DWORD extent = GetTextExtentNoOverhang(italic, "If");
    EXPECT_EQ(extent & 0xFFFF, static_cast<DWORD>(GetTextWidthNoOverhang(italic, "If")));
    EXPECT_EQ(extent >> 16, static_cast<DWORD>(MeasureFontMetrics(italic).height));
    EXPECT_EQ(GetTextWidthNoOverhang(upright, ""), 0);
}
