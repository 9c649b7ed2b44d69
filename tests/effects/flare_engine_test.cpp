/*
 * Tests the flare in three stages: where its reflections land for a given centre, how one pixel is
 * mixed with a colour, and what a full render does to an image. The first two use plain arrays and
 * exact numbers; the render tests compare the picture with pixels saved beforehand. Rendering
 * paints straight into the image and adds no undo step.
 */
#include "effects/flare_engine.h"

#include <gtest/gtest.h>

#include "effect_doc.h"

namespace {
// Red and green stay at 63 or below, so any lightening shows.
Rgba dark(int x, int y)
{
    return {(x * 3) & 63, (y * 5) & 63, 20, 100 + (x + y) % 100};
}
} // namespace

TEST(FlareEngine, ACentredFlarePutsEveryReflectionOnTheCentre)
{
    FlareReflection reflections[kFlareReflectionCount];
    flare_init_reflections(reflections, 50, 40, 101, 81, 101);
    for (const FlareReflection& r : reflections) {
        EXPECT_EQ(r.x, 50);
        EXPECT_EQ(r.y, 40);
    }
    // Off centre the mirror reflection lands exactly on the mirror point.
    flare_init_reflections(reflections, 10, 20, 100, 80, 100);
    // The centre is mirrored through the middle of the image: 100 - 10 = 90 and 80 - 20 = 60.
    EXPECT_EQ(reflections[13].x, 90);
    EXPECT_EQ(reflections[13].y, 60);
    EXPECT_FLOAT_EQ(reflections[11].size, 50.0f);
    EXPECT_EQ(reflections[11].x, reflections[10].x);
}

TEST(FlareEngine, FixPixelMovesEachChannelTowardWhiteByItsColour)
{
    struct Case {
        BYTE pixel[3];
        float p, red, green, blue;
        BYTE expected[3];
    };
    // Bytes are in blue, green, red order. In the first row red gains (255 - 100) * 0.5 = 77.5 and
    // blue half of that, 38.75; the fractions are cut, giving 177 and 138.
    const Case cases[] = {
        {{100, 100, 100}, 0.5f, 1.0f, 0.0f, 0.5f, {138, 100, 177}},
        {{255, 255, 255}, 1.0f, 1.0f, 1.0f, 1.0f, {255, 255, 255}},
        {{0, 0, 0}, 1.0f, 1.0f, 1.0f, 1.0f, {255, 255, 255}},
        {{10, 20, 30}, 0.0f, 1.0f, 1.0f, 1.0f, {10, 20, 30}},
    };
    for (const Case& c : cases) {
        BYTE pixel[3] = {c.pixel[0], c.pixel[1], c.pixel[2]};
        flare_fix_pixel(pixel, c.p, c.red, c.green, c.blue);
        EXPECT_EQ(pixel[0], c.expected[0]);
        EXPECT_EQ(pixel[1], c.expected[1]);
        EXPECT_EQ(pixel[2], c.expected[2]);
    }
}

TEST(FlareEngine, LightensAroundTheCentreKeepsAlphaAndFullChannels)
{
    AdjustDocument d{120, 80, [](int x, int y) { return Rgba{255, (x * y) & 127, 0, 77}; }, true};
    const auto before = Pixels(d);
    flare_render(d.image, &d.doc, 60, 40);
    EXPECT_GT(d.At(60, 40).g, 200);
    EXPECT_GT(d.At(60, 40).b, 200);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const Rgba p = d.At(x, y), was = before[y * 120 + x];
            EXPECT_EQ(p.r, 255);
            EXPECT_GE(p.g, was.g);
            EXPECT_EQ(p.a, 77);
        }
    EXPECT_TRUE(d.doc.GetUndoArray().empty());
}

TEST(FlareEngine, ACentreOutsideTheImageStillPaintsWhatFallsInside)
{
    AdjustDocument d{100, 60, dark, false};
    const auto before = Pixels(d);
    flare_render(d.image, &d.doc, -10, -10);
    EXPECT_GT(d.At(0, 0).r, before[0].r);
    EXPECT_NE(Pixels(d), before);
}

TEST(FlareEngine, ASelectionPaintsItsBoundingRectangleOnly)
{
    AdjustDocument d{64, 64, dark, true};
    d.Select(16, 16, 48, 40, 255);
    // Cuts a hole in the mask without changing its bounding rectangle, which is what the render
    // goes by.
    d.Select(30, 30, 34, 34, 0);
    const auto before = Pixels(d);
    flare_render(d.image, &d.doc, 32, 32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (x < 16 || x >= 48 || y < 16 || y >= 40)
                EXPECT_EQ(d.At(x, y), before[y * 64 + x]) << x << "," << y;
    EXPECT_GT(d.At(32, 32).r, before[32 * 64 + 32].r); // inside the hole of the mask
}

TEST(FlareEngine, ImagesWithoutThreeColourBytesAreLeftAlone)
{
    // An 8-bit image has one byte per pixel, so three-byte mixing would overwrite its neighbours.
    CDibImage mask;
    ASSERT_TRUE(mask.CreateGrayDIB(20, 10));
    mask.SetPixel(10, 5, 40);
    flare_render(&mask, nullptr, 10, 5);
    EXPECT_EQ(mask.GetPixelValue(10, 5), 40);
}
