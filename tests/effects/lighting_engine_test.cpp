/*
 * Checks the lighting engine by rendering small generated images and comparing pixels, coordinates
 * and digests with expected numbers. The engine is a set of free functions over shared state:
 * lighting_settings() hands out the settings by reference, and lighting_init_image stores the
 * image that the position and colour lookups then read without being given it. A test therefore
 * changes the settings first, then either renders a document in one call or initialises the engine
 * and queries it. The fixture resets the settings around each test, so that a change in one does
 * not reach the next.
 */
#include "effects/lighting_engine.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "effect_doc.h"

namespace {
Rgba grey(int, int)
{
    return {128, 128, 128, 255};
}

// Puts the reset settings back for each test.
class LightingEngine : public testing::Test {
protected:
    // The settings outlive a test, so they are reset before as well as after it; what another
    // suite left behind would change the expected numbers.
    void SetUp() override { lighting_settings() = LightingSettings{}; }
    void TearDown() override { lighting_settings() = LightingSettings{}; }
};
} // namespace

TEST_F(LightingEngine, GreyUnderPointAndDirectionalLight)
{
    struct Case {
        int lightType;
        int expected;
    };
    // Just the light type differs between the cases, the other settings keep their defaults. Grey
    // 128 at the centre falls to 122 under type 0, the point light, and to 97 under type 1.
    for (const Case c : {Case{0, 122}, Case{1, 97}}) {
        lighting_settings().lightType = c.lightType;
        AdjustDocument d{100, 100, grey, false};
        lighting_render_image(d.image, &d.doc);
        EXPECT_EQ(d.At(50, 50), (Rgba{c.expected, c.expected, c.expected, 255})) << c.lightType;
    }
}

TEST_F(LightingEngine, PositionsCentreTheSmallerDimension)
{
    AdjustDocument wide{200, 100, grey, false};
    lighting_init_image(wide.image, &wide.doc, FALSE, 0, 0);
    // Both axes are divided by the larger dimension, 200, so the image is 1 wide and 0.5 high. The
    // spare 0.5 is split evenly, which puts the top row at y = 0.25.
    LightingVector p = lighting_pixel_to_position(0, 0);
    EXPECT_DOUBLE_EQ(p.x, 0.0);
    EXPECT_DOUBLE_EQ(p.y, 0.25);
    EXPECT_DOUBLE_EQ(p.z, 0.0);
    double xf = 0, yf = 0;
    // Pixel (100, 50) lies at (0.5, 0.5). The way back multiplies by 199, not 200, so it misses
    // the starting pixel slightly: 0.5 x 199 = 99.5 and (0.5 - 0.25) x 199 = 49.75.
    lighting_position_to_image(lighting_pixel_to_position(100, 50), &xf, &yf);
    EXPECT_DOUBLE_EQ(xf, 99.5); // scaled by (size - 1) / size
    EXPECT_DOUBLE_EQ(yf, 49.75);

    AdjustDocument tall{100, 200, grey, false};
    // The preview takes the size asked for, 40 x 30, without keeping the image's 1 to 2 shape;
    // positions still come from the full 100 x 200.
    lighting_init_image(tall.image, &tall.doc, TRUE, 40, 30);
    p = lighting_pixel_to_position(0, 0);
    EXPECT_DOUBLE_EQ(p.x, 0.25);
    EXPECT_DOUBLE_EQ(p.y, 0.0);
    ASSERT_NE(lighting_preview_image(), nullptr);
    EXPECT_EQ(lighting_preview_image()->GetWidth(), 40);
    EXPECT_EQ(lighting_preview_image()->GetHeight(), 30);
}

TEST_F(LightingEngine, ChannelsAboveOneAreClampedTo255)
{
    lighting_settings().diffuseIntensity = 3.0;
    AdjustDocument d{40, 40, [](int, int) { return Rgba{255, 255, 255, 255}; }, true};
    lighting_render_image(d.image, &d.doc);
    EXPECT_EQ(d.At(20, 20), (Rgba{255, 255, 255, 255}));
}

TEST_F(LightingEngine, ImageColourInterpolatesInsideAndIsClearOutsideTheBounds)
{
    // Red is 0, 80, 160, 240 across the columns, so a blend shows its weights: x = 1.25 gives 80 x
    // 0.75 + 160 x 0.25 = 100.
    AdjustDocument d{4, 4, [](int x, int) { return Rgba{x * 80, 0, 0, 255}; }, false};
    lighting_init_image(d.image, &d.doc, FALSE, 0, 0);
    EXPECT_NEAR(lighting_image_color(1.25, 1.0).r, (80 * 0.75 + 160 * 0.25) / 255.0, 1e-9);
    EXPECT_EQ(lighting_image_color(-0.7, 0).a, 0.0);
    EXPECT_EQ(lighting_image_color(3.2, 1.0).r, 240 / 255.0); // last column: nearest pixel
    // The preview's nearest read stays inside the image.
    EXPECT_EQ(lighting_ray_color_nearest(LightingVector{1.7, 1.7, 0}).a, 1.0);
}

TEST_F(LightingEngine, PixelsOutsideTheSelectionBoundsKeepTheirValues)
{
    AdjustDocument d{30, 30, ramp_pixel, true};
    d.Select(5, 5, 20, 25, 255);
    const auto before = Pixels(d);
    lighting_render_image(d.image, &d.doc);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // The selection's right and bottom are exclusive: column 20 and row 25 already have to
            // be unchanged.
            const bool inside = x >= 5 && x < 20 && y >= 5 && y < 25;
            if (!inside)
                EXPECT_EQ(d.At(x, y), before[y * 30 + x]) << x << "," << y;
            else
                EXPECT_GE(d.At(x, y).a, 254); // the interpolation's weights may sum just below 1
        }
}

// The render's exact output, pinned: wide and tall images, with and without alpha and a
// selection, point and directional light, lights behind the surface and tilted normals. Any
// change of one byte changes a digest.
TEST_F(LightingEngine, RenderKeepsItsExactValues)
{
    struct Case {
        const char* name;
        int width, height;
        bool alpha;
        RECT selection; // empty for none
        void (*configure)(LightingSettings& s);
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"point, wide", 37, 23, false, {}, [](LightingSettings&) {}, 15296872708323364838ull},
        {"directional, tall, alpha",
         23,
         37,
         true,
         {},
         [](LightingSettings& s) { s.lightType = 1; },
         5885779260708337130ull},
        {"tinted point in a selection",
         31,
         33,
         true,
         {5, 4, 20, 30},
         [](LightingSettings& s) {
             s.lightColor = {0.9, 0.6, 0.3, 1};
             s.highlight = 5.5;
             s.viewpoint = {0.3, 0.7, 0.6};
             s.surfaceNormal = {0.2, -0.1, 0.9};
             s.ambientIntensity = 0.15;
         },
         18372749370782439742ull},
        {"light behind the surface",
         29,
         29,
         false,
         {},
         [](LightingSettings& s) {
             s.lightPosition = {0.2, 0.8, -0.3};
         },
         9274502863569963402ull},
        {"directional from the side",
         40,
         17,
         true,
         {3, 2, 38, 16},
         [](LightingSettings& s) {
             s.lightType = 1;
             s.lightDirection = {1, 0.2, 0.05};
             s.diffuseIntensity = 1.7;
         },
         5390719056365934808ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture resets once per test, not per case. Without this line a case would inherit
        // the previous one's light and its digest would depend on the table's order.
        lighting_settings() = LightingSettings{};
        c.configure(lighting_settings());
        AdjustDocument d{c.width, c.height,
                         [&](int x, int y) {
                             Rgba p = varied_pixel(x, y);
                             // Alpha runs from 30 to 255, so no generated pixel is fully
                             // transparent.
                             p.a = 30 + (x * 37 + y * 11) % 226;
                             return p;
                         },
                         c.alpha};
        if (c.selection.right > 0)
            d.Select(c.selection.left, c.selection.top, c.selection.right, c.selection.bottom, 255);
        lighting_render_image(d.image, &d.doc);
        std::uint64_t hash = 1469598103934665603ull;
        for (const Rgba& p : Pixels(d))
            for (const int v : {p.r, p.g, p.b, p.a}) {
                // Xor followed by an odd multiplier, modulo 2^64, keeps different states
                // different, so one changed channel cannot be cancelled by equal ones after it.
                // The order of pixels and channels is part of the digest.
                hash ^= std::uint64_t(v);
                hash *= 1099511628211ull;
            }
        EXPECT_EQ(hash, c.expected);
    }
}
