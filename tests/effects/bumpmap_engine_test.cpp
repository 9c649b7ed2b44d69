#include "effects/bumpmap_engine.h"

#include <gtest/gtest.h>

#include "effect_doc.h"

namespace {
Rgba flat(int, int)
{
    return {255, 100, 200, 255};
}

// A lighter square on a darker ground: a low plateau.
Rgba plateau(int x, int y)
{
    const bool raised = x >= 8 && x < 16 && y >= 8 && y < 16;
    return raised ? Rgba{130, 130, 130, 255} : Rgba{100, 100, 100, 255};
}

std::unique_ptr<CDibImage> make_map(int w, int h, const std::function<Rgba(int, int)>& pixel,
                                    bool alpha)
{
    auto map = std::make_unique<CDibImage>();
    map->CreateDIB(w, h, 24);
    if (alpha)
        map->CreateAlpha(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba p = pixel(x, y);
            map->SetPixelRGB(x, y, RGB(p.r, p.g, p.b));
        }
    return map;
}
} // namespace

TEST(BumpMapEngine, AFlatAreaTakesTheBackgroundShade)
{
    const BumpMapSettings settings;
    BumpMapLight light;
    bumpmap_compute_light(&light, &settings);
    EXPECT_EQ(light.lz, 180);
    EXPECT_EQ(light.background, 180);

    AdjustDocument d{12, 12, flat, false};
    bumpmap_apply(d.image, &d.doc, &settings, nullptr, FALSE, TRUE);
    // Each byte times 180 / (sin 45 x 255) = 180 / 180.312, truncated.
    EXPECT_EQ(d.At(5, 5), (Rgba{254, 99, 199, 255}));
    EXPECT_EQ(UndoNames(d.doc), std::vector<std::string>{"Bump Map"});
}

TEST(BumpMapEngine, FlatByteIsWhatAFlatAreaBecomes)
{
    struct Case {
        double elevation;
        BYTE value, flat;
    };
    // 127 x 180 / 180.312; 127 x 8 / 8.899 (sin 2 degrees x 255); a light straight above.
    for (const Case& c : {Case{45, 127, 126}, Case{2, 127, 114}, Case{90, 127, 127},
                          Case{45, 255, 254}}) {
        SCOPED_TRACE(c.elevation);
        BumpMapSettings settings;
        settings.elevation = c.elevation;
        EXPECT_EQ(bumpmap_flat_byte(&settings, c.value), c.flat);
        AdjustDocument d{6, 6, [&](int, int) { return Rgba{c.value, c.value, c.value, 255}; },
                         false};
        bumpmap_apply(d.image, &d.doc, &settings, nullptr, FALSE, FALSE);
        EXPECT_EQ(d.At(3, 3).r, c.flat);
    }
}

TEST(BumpMapEngine, DepthBelowOneCountsAsOne)
{
    BumpMapSettings settings;
    settings.depth = 1;
    BumpMapLight one, zero;
    bumpmap_compute_light(&one, &settings);
    settings.depth = 0;
    bumpmap_compute_light(&zero, &settings);
    EXPECT_EQ(zero.nz, 1530);
    EXPECT_EQ(zero.nzlz, one.nzlz);
}

TEST(BumpMapEngine, HeightTablesByMapTypeAndInvert)
{
    struct Case {
        int mapType, invert;
        int at0, at128, at255;
    };
    const Case cases[] = {{0, 0, 0, 128, 255}, {0, 1, 255, 127, 0}, {1, 0, 0, 221, 255},
                          {2, 0, 0, 128, 255}};
    for (const Case& c : cases) {
        BumpMapSettings settings;
        settings.mapType = c.mapType;
        settings.invert = c.invert;
        BumpMapLight light;
        bumpmap_compute_light(&light, &settings);
        EXPECT_EQ(light.heights[0], c.at0) << c.mapType << c.invert;
        EXPECT_EQ(light.heights[128], c.at128) << c.mapType << c.invert;
        EXPECT_EQ(light.heights[255], c.at255) << c.mapType << c.invert;
    }
}

TEST(BumpMapEngine, BeyondASmallUntiledMapTheShadeIsFlat)
{
    AdjustDocument d{30, 30, flat, false};
    const auto map = make_map(8, 8, varied_pixel, false);
    const BumpMapSettings settings;
    bumpmap_apply(d.image, &d.doc, &settings, map.get(), FALSE, FALSE);
    const Rgba background{254, 99, 199, 255};
    int shadedInside = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            if (x > 8 || y > 8)
                EXPECT_EQ(d.At(x, y), background) << x << "," << y;
            else if (d.At(x, y) != background)
                ++shadedInside;
        }
    EXPECT_GT(shadedInside, 40);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());

    // Tiled, the map repeats over the whole image.
    AdjustDocument tiled{30, 30, flat, false};
    BumpMapSettings repeat;
    repeat.tiled = 1;
    bumpmap_apply(tiled.image, &tiled.doc, &repeat, map.get(), FALSE, FALSE);
    EXPECT_EQ(tiled.At(20, 20), tiled.At(4, 4));
}

TEST(BumpMapEngine, TransparentMapPixelsAreHeightZero)
{
    AdjustDocument d{16, 16, flat, false};
    const auto map = make_map(16, 16, varied_pixel, true); // alpha 0 everywhere
    const BumpMapSettings settings;
    bumpmap_apply(d.image, &d.doc, &settings, map.get(), FALSE, FALSE);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(d.At(x, y), (Rgba{254, 99, 199, 255}));
}

TEST(BumpMapEngine, InvertTurnsRaisedIntoSunken)
{
    const auto map = make_map(24, 24, plateau, false);
    BumpMapSettings settings;
    AdjustDocument raised{24, 24, flat, false};
    bumpmap_apply(raised.image, &raised.doc, &settings, map.get(), FALSE, FALSE);
    settings.invert = 1;
    AdjustDocument sunken{24, 24, flat, false};
    bumpmap_apply(sunken.image, &sunken.doc, &settings, map.get(), FALSE, FALSE);
    const int flatGreen = 99;
    // The light comes from the top left (azimuth 135): the plateau's left edge faces it.
    EXPECT_GT(raised.At(8, 12).g, flatGreen);
    EXPECT_LT(sunken.At(8, 12).g, flatGreen);
    EXPECT_LT(raised.At(15, 12).g, flatGreen);
    EXPECT_GT(sunken.At(15, 12).g, flatGreen);
}

TEST(BumpMapEngine, WithTheSelectionOutsideItsBoundsIsUntouchedAndAlphaKept)
{
    AdjustDocument d{20, 20, ramp_pixel, true};
    d.Select(4, 5, 12, 15, 255);
    const auto before = Pixels(d);
    const BumpMapSettings settings;
    bumpmap_apply(d.image, &d.doc, &settings, nullptr, TRUE, FALSE);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 5 && y < 15;
            if (!inside)
                EXPECT_EQ(d.At(x, y), before[y * 20 + x]);
            EXPECT_EQ(d.At(x, y).a, before[y * 20 + x].a);
        }
    EXPECT_NE(d.At(6, 8), before[8 * 20 + 6]);
}
