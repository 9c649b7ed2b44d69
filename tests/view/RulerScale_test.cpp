#include "view/RulerScale.h"

#include <gtest/gtest.h>

namespace {

RulerLayout PixelRuler(double zoom, int scroll)
{
    RulerLayout layout;
    layout.zoom = zoom;
    layout.bandEnd = static_cast<int>(zoom * 6000 * 100);
    layout.scroll = scroll;
    layout.clientLength = 500;
    layout.thickness = 16;
    return layout;
}

} // namespace

TEST(RulerScale, PixelLabelsEveryHundredWithATallerFifthTick)
{
    const RulerMarks marks = ComputeRulerMarks(PixelRuler(1.0, 0));
    ASSERT_GE(marks.labels.size(), 3u);
    EXPECT_EQ(marks.labels[0].position, 0);
    EXPECT_EQ(marks.labels[0].text, "0");
    EXPECT_EQ(marks.labels[1].position, 100);
    EXPECT_EQ(marks.labels[2].text, "200");
    // Ten ticks per interval, the tenth on the next label; the fifth starts higher.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(marks.ticks[i].position, 10 * (i + 1)) << i;
        EXPECT_EQ(marks.ticks[i].start, i == 4 ? 16 - 16 / 3 : 16 - 16 / 5) << i;
    }
}

TEST(RulerScale, ScrollingAndZoomMoveTheLabels)
{
    // Scrolled by 250 the first label on the ruler is 300 at 50.
    const RulerMarks scrolled = ComputeRulerMarks(PixelRuler(1.0, 250));
    const RulerLabel* firstOnRuler = nullptr;
    for (const RulerLabel& label : scrolled.labels)
        if (!firstOnRuler && label.position >= 0)
            firstOnRuler = &label;
    ASSERT_NE(firstOnRuler, nullptr);
    EXPECT_EQ(firstOnRuler->text, "300");
    EXPECT_EQ(firstOnRuler->position, 50);

    // At 50 % only every second mark is labelled and its ticks span the 100 pixels to the next.
    const RulerMarks half = ComputeRulerMarks(PixelRuler(0.5, 0));
    ASSERT_GE(half.labels.size(), 3u);
    EXPECT_EQ(half.labels[1].text, "200");
    EXPECT_EQ(half.labels[1].position, 100);
    EXPECT_EQ(half.labels[2].text, "400");
    EXPECT_EQ(half.ticks[9].position, 100);
    EXPECT_EQ(half.ticks[0].position, 10);
}

TEST(RulerScale, InchAndCentimetreUnitsFollowTheResolution)
{
    const struct {
        int unit;
        double ppi;
        double length;
        int step;
    } cases[] = {
        {kRulerUnitPixels, 300, 100.0, 100},
        {kRulerUnitInches, 300, 300.0, 1},
        {kRulerUnitCentimetres, 254, 100.0, 1},
        {kRulerUnitInches, 0, 96.0, 1}, // no image: the screen's 96
    };
    for (const auto& c : cases) {
        const RulerUnits units = RulerUnitsFor(c.unit, c.ppi);
        EXPECT_DOUBLE_EQ(units.length, c.length) << c.unit;
        EXPECT_EQ(units.labelStep, c.step) << c.unit;
    }
    RulerLayout inches = PixelRuler(1.0, 0);
    inches.units = RulerUnitsFor(kRulerUnitInches, 150);
    const RulerMarks marks = ComputeRulerMarks(inches);
    ASSERT_EQ(marks.labels.size(), 4u); // 0, 150, 300 and 450 fit on 500 pixels
    EXPECT_EQ(marks.labels[3].text, "3");
    EXPECT_EQ(marks.labels[3].position, 450);
}

TEST(RulerScale, OnlyWhatFallsOnTheRulerIsListed)
{
    // One pixel per inch far out on a huge canvas: the marks stop at the ruler's end.
    RulerLayout tiny = PixelRuler(1.0 / 16, 0);
    tiny.bandEnd = 30000 * 100 * 16;
    tiny.units = RulerUnitsFor(kRulerUnitInches, 1);
    const RulerMarks marks = ComputeRulerMarks(tiny);
    EXPECT_LE(marks.labels.size(), 501u);
    for (const RulerLabel& label : marks.labels)
        EXPECT_LE(label.position, tiny.clientLength);

    // A canvas shorter than the ruler ends its labels at the canvas.
    RulerLayout small = PixelRuler(1.0, 0);
    small.bandEnd = 250;
    EXPECT_EQ(ComputeRulerMarks(small).labels.size(), 3u); // 0, 100, 200
}

TEST(RulerScale, TicksSpreadOverOneLabelledIntervalAtEveryZoomAndUnit)
{
    struct Row {
        const char* name;
        double zoom;
        RulerUnits units;
        std::vector<std::pair<int, std::string>> firstLabels;
        std::vector<int> firstTicks; // the first interval's ten
    };
    const Row rows[] = {
        {"pixels at 200 %", 2.0, RulerUnitsFor(kRulerUnitPixels, 300),
         {{0, "0"}, {200, "100"}, {400, "200"}}, {20, 40, 60, 80, 100, 120, 140, 160, 180, 200}},
        {"inches at 300 ppi", 1.0, RulerUnitsFor(kRulerUnitInches, 300), {{0, "0"}, {300, "1"}},
         {30, 60, 90, 120, 150, 180, 210, 240, 270, 300}},
        // 118.11 pixels a centimetre make a step of 118, whose tenths round to 12 or 11.
        {"centimetres at 300 ppi", 1.0, RulerUnitsFor(kRulerUnitCentimetres, 300),
         {{0, "0"}, {118, "1"}, {236, "2"}}, {12, 24, 36, 48, 60, 72, 84, 95, 107, 118}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RulerLayout layout = PixelRuler(row.zoom, 0);
        layout.units = row.units;
        const RulerMarks marks = ComputeRulerMarks(layout);
        ASSERT_GE(marks.labels.size(), row.firstLabels.size());
        for (std::size_t i = 0; i < row.firstLabels.size(); ++i) {
            EXPECT_EQ(marks.labels[i].position, row.firstLabels[i].first) << i;
            EXPECT_EQ(marks.labels[i].text, row.firstLabels[i].second) << i;
        }
        ASSERT_GE(marks.ticks.size(), 10u);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(marks.ticks[i].position, row.firstTicks[i]) << i;
    }
}

TEST(RulerScale, FarInOnlyTheVisibleMarksAreListed)
{
    // 1600 %, scrolled deep into a 6000-pixel canvas: a mark every 1600 screen pixels on a
    // 500-pixel ruler.
    // Marks 3000 and 3100 stand at -800 and 800: no label is on the ruler, only the ticks of
    // 3000's interval from 0 to 500, every 160 pixels.
    const RulerMarks marks = ComputeRulerMarks(PixelRuler(16.0, 16 * 3050));
    EXPECT_TRUE(marks.labels.empty());
    std::vector<int> ticks;
    for (const RulerTick& tick : marks.ticks)
        ticks.push_back(tick.position);
    EXPECT_EQ(ticks, (std::vector<int>{0, 160, 320, 480}));
}

TEST(RulerScale, AFractionalZoomPlacesEveryMarkAtTheExactZoom)
{
    // Fit to Window at 21.45 %: the 6000 mark stands at the image's edge, 1287 pixels in,
    // not 60 steps of 21 pixels (1260).
    struct Row {
        float zoom;
        const char* text;
        int position;
    };
    const Row rows[] = {
        {0.2145f, "6000", 1287},
        {0.2145f, "2000", 429},
        {1.337f, "500", 669},
        {3.3333333f, "300", 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        RulerLayout layout = PixelRuler(row.zoom, 0);
        layout.clientLength = 1400;
        const RulerMarks marks = ComputeRulerMarks(layout);
        const RulerLabel* found = nullptr;
        for (const RulerLabel& label : marks.labels)
            if (label.text == row.text)
                found = &label;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->position, row.position);
        // The tenth subdivision of the interval before it falls on it.
        bool tickOnMark = false;
        for (const RulerTick& tick : marks.ticks)
            tickOnMark = tickOnMark || tick.position == row.position;
        EXPECT_TRUE(tickOnMark);
    }
}
