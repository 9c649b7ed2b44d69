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
