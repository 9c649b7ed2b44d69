/*
 * Pins how rainbow_map_image turns grey levels into repeating colour bands. Two tests feed it a
 * ramp whose column number is its level, so the result at column x is the mapping of level x; the
 * others check the channels one by one and the area touched when a selection stands. Each test
 * builds its own small document and maps it in place.
 */
#include "effects/rainbow_engine.h"

#include <gtest/gtest.h>

#include "effect_doc.h"

namespace {
Rgba grey_ramp(int x, int)
{
    return {x, x, x, 255 - x};
}

// Levels where the red of the first row turns from falling to rising (flat runs skipped).
std::vector<int> turning_levels(const AdjustDocument& d)
{
    std::vector<int> turns;
    int direction = 0;
    for (int x = 1; x < 256; ++x) {
        const int step = d.At(x, 0).r - d.At(x - 1, 0).r;
        if (step == 0)
            continue;
        // A flat bottom counts once, at its last level: reds of 9, 3, 3, 8 push 2, since the step
        // of 0 leaves the direction falling.
        if (direction < 0 && step > 0)
            turns.push_back(x - 1);
        direction = step;
    }
    return turns;
}
} // namespace

TEST(RainbowEngine, OneBandTurnsBetweenLevels55And56)
{
    AdjustDocument d{256, 1, grey_ramp, false};
    rainbow_map_image(d.image, &d.doc, RGB(0, 0, 0), RGB(255, 255, 255), 255, nullptr);
    EXPECT_EQ(d.At(0, 0).r, 255);
    EXPECT_EQ(d.At(255, 0).r, 255);
    // The gamma-encoded level passes 0.5 between 55 and 56: the darkest point.
    const int darkest = d.At(55, 0).r < d.At(56, 0).r ? 55 : 56;
    EXPECT_LE(d.At(darkest, 0).r, 2);
    EXPECT_GT(d.At(54, 0).r, d.At(55, 0).r);
    EXPECT_LT(d.At(56, 0).r, d.At(57, 0).r);
}

TEST(RainbowEngine, BlackToWhiteInThreeBandsKeepsAlpha)
{
    AdjustDocument d{256, 2, grey_ramp, true};
    // A band of 85 levels fits three times into 255, and each has one darkest point, hence three
    // turns.
    rainbow_map_image(d.image, &d.doc, RGB(0, 0, 0), RGB(255, 255, 255), 255 / 3, nullptr);
    EXPECT_EQ(turning_levels(d).size(), 3u);
    for (int x = 0; x < 256; ++x) {
        EXPECT_EQ(d.At(x, 1).a, 255 - x);
        EXPECT_EQ(d.At(x, 0).r, d.At(x, 0).b);
    }
    EXPECT_EQ(d.At(0, 0).r, 255);
}

TEST(RainbowEngine, ColoursGoToTheirOwnChannels)
{
    // Level 0 sits on a band edge: the "to" colour, channel by channel.
    AdjustDocument d{4, 4, [](int, int) { return Rgba{0, 0, 0, 255}; }, false};
    rainbow_map_image(d.image, &d.doc, RGB(0, 0, 0), RGB(255, 128, 0), 85, nullptr);
    const Rgba p = d.At(1, 1);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 186); // the colour terms stay gamma-encoded: (128 / 255)^(1 / 2.2) x 255
    EXPECT_EQ(p.b, 0);
}

TEST(RainbowEngine, ASelectionMapsItsBoundingRectangleOnly)
{
    AdjustDocument d{12, 12, varied_pixel, false};
    d.Select(3, 3, 8, 6, 255);
    // Clears the single pixel (3, 3) of the 5 by 3 selection. It must still change below, as the
    // mapping follows the selection's bounds, not its values.
    d.Select(3, 3, 4, 4, 0);
    const auto before = Pixels(d);
    CProgressCtrl progress;
    rainbow_map_image(d.image, &d.doc, RGB(0, 0, 0), RGB(255, 255, 255), 85, &progress);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 3 && x < 8 && y >= 3 && y < 6;
            if (!inside)
                EXPECT_EQ(d.At(x, y), before[y * 12 + x]);
        }
    EXPECT_NE(d.At(3, 3), before[3 * 12 + 3]);
    // One progress step for each row of the rectangle, 6 - 3.
    EXPECT_EQ(progress.GetUpper(), 3);
    EXPECT_EQ(progress.GetPos(), 3);
}
