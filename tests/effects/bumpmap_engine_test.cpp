/*
 * Tests bump map shading at three depths: the light constants and height tables that
 * bumpmap_compute_light derives from the settings, single pixels that bumpmap_apply writes, and
 * digests of whole shaded images. The pixel tests mostly shade a one-colour image, where any
 * departure from the flat shade must come from the map. A null map makes the image its own map.
 * The digest test at the end repeats a table of targets, maps and lights at each vector level and
 * expects the same bytes from all of them.
 */
#include "effects/bumpmap_engine.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "effect_doc.h"
#include "tests/vector_levels.h"

namespace {
// Level in height but different in each channel, so a shade applied to the wrong channel would
// show.
Rgba flat(int, int)
{
    return {255, 100, 200, 255};
}

// A lighter square on a darker ground: a low plateau.
Rgba plateau(int x, int y)
{
    // The upper bounds are exclusive: column 8 is the first raised one and column 15 the last, and
    // these are the two edges the invert test looks at.
    const bool raised = x >= 8 && x < 16 && y >= 8 && y < 16;
    return raised ? Rgba{130, 130, 130, 255} : Rgba{100, 100, 100, 255};
}

// With alpha set, the map gets an alpha plane filled with 0. The loop writes colours only, so each
// pixel of such a map stays fully transparent whatever its colour.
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
    // sin 45 x 255 is 180.31 and is held as the integer 180. That lost fraction is why level
    // ground does not keep its exact colour: 255 becomes 254.56 and is cut to 254.
    EXPECT_EQ(light.lz, 180);
    EXPECT_EQ(light.background, 180);

    AdjustDocument d{12, 12, flat, false};
    // The last argument asks for an undo step, which the check on the undo names needs. The tests
    // that pass FALSE there leave the undo list alone.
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
        // The predicted byte and the filter itself must agree, so the same value is also shaded as
        // a uniform image and read at a pixel away from the border. At elevation 2, 127 x 8 /
        // 8.899 is 114.17, hence 114.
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
    // The same settings object is used again, so depth is the only difference between the two
    // lights.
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
    // Type 0 passes heights through, and inverting gives 255 minus the height, so 128 becomes 127.
    // The 221 of type 1 fits a quarter circle: the root of 255 x 255 - 127 x 127 is 221.1.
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
            // Column 8 and row 8 lie just past the 8 x 8 map but may still be shaded, because
            // their slope takes in neighbours on the map's last column or row. From 9 on, nothing
            // of the map is in reach and the shade must be exactly flat.
            if (x > 8 || y > 8)
                EXPECT_EQ(d.At(x, y), background) << x << "," << y;
            else if (d.At(x, y) != background)
                ++shadedInside;
        }
    // Up to 9 x 9 = 81 pixels can be shaded. Requiring more than 40 makes the test fail if the map
    // is ignored and the whole image comes out flat.
    EXPECT_GT(shadedInside, 40);
    EXPECT_TRUE(d.doc.GetUndoArray().empty());

    // Tiled, the map repeats over the whole image.
    AdjustDocument tiled{30, 30, flat, false};
    BumpMapSettings repeat;
    repeat.tiled = 1;
    bumpmap_apply(tiled.image, &tiled.doc, &repeat, map.get(), FALSE, FALSE);
    // 20 is 4 plus two map widths of 8, so both pixels see the same map pixel and neighbours.
    // Since the target has one colour, the results must be equal.
    EXPECT_EQ(tiled.At(20, 20), tiled.At(4, 4));
}

TEST(BumpMapEngine, TransparentMapPixelsAreHeightZero)
{
    AdjustDocument d{16, 16, flat, false};
    // The colours vary from pixel to pixel, so shading would appear if alpha were ignored. With
    // alpha 0 all heights are equal and no slope is left.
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
    // Only the invert switch changes between the two runs; map, light and target colour stay the
    // same.
    settings.invert = 1;
    AdjustDocument sunken{24, 24, flat, false};
    bumpmap_apply(sunken.image, &sunken.doc, &settings, map.get(), FALSE, FALSE);
    // The 100 of the flat picture after the background shade: 100 x 180 / 180.312 = 99.8,
    // truncated.
    const int flatGreen = 99;
    // The light comes from the top left (azimuth 135): the plateau's left edge faces it.
    EXPECT_GT(raised.At(8, 12).g, flatGreen);
    // Inverted, the plateau is a pit, so its left edge turns away from the light and its right
    // edge towards it. Row 12 is halfway down the square, clear of the top and bottom edges.
    EXPECT_LT(sunken.At(8, 12).g, flatGreen);
    EXPECT_LT(raised.At(15, 12).g, flatGreen);
    EXPECT_GT(sunken.At(15, 12).g, flatGreen);
}

TEST(BumpMapEngine, WithTheSelectionOutsideItsBoundsIsUntouchedAndAlphaKept)
{
    AdjustDocument d{20, 20, ramp_pixel, true};
    // Left, top, right, bottom, with the right and bottom edges exclusive, then the selection
    // strength. The test for inside below repeats the same bounds.
    d.Select(4, 5, 12, 15, 255);
    const auto before = Pixels(d);
    const BumpMapSettings settings;
    bumpmap_apply(d.image, &d.doc, &settings, nullptr, TRUE, FALSE);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 4 && x < 12 && y >= 5 && y < 15;
            if (!inside)
                EXPECT_EQ(d.At(x, y), before[y * 20 + x]);
            // Alpha is compared for the selected pixels too: shading changes colour and leaves
            // alpha as it was.
            EXPECT_EQ(d.At(x, y).a, before[y * 20 + x].a);
        }
    // Without this check a filter that did nothing at all would pass the loop above.
    EXPECT_NE(d.At(6, 8), before[8 * 20 + 6]);
}

namespace {
// FNV-1a over every colour byte and alpha of the image.
std::uint64_t image_digest(const CDibImage& image)
{
    // The standard 64-bit FNV start value and, below, its prime. The stored digests depend on
    // both, on the xor coming before the multiplication, and on the order in which pixels and
    // channels are added.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    auto add = [&](unsigned value) {
        hash ^= value;
        hash *= 0x100000001B3ull;
    };
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            COLORREF c = 0;
            // For an indexed image the stored pixel value is hashed instead of a colour. A grey
            // level fills only the low byte, so the other two steps add 0 but still multiply the
            // hash.
            if (image.IsIndexed())
                c = image.GetPixelValue(x, y);
            else
                image.GetPixelRGB(x, y, &c);
            add(c & 0xFF);
            add((c >> 8) & 0xFF);
            add((c >> 16) & 0xFF);
            // Images without an alpha plane contribute three steps a pixel and those with one
            // four.
            if (image.HasAlpha())
                add(image.GetAlpha(x, y));
        }
    return hash;
}

// Hills and steps of every slope, with flat stretches between them.
int relief(int x, int y)
{
    // Blocks of 7 by 5 pixels, a third of them level. The block at the origin has 0 + 0 and is
    // therefore flat.
    if ((x / 7 + y / 5) % 3 == 0)
        return 90;
    // Wrapping at 256 makes the cliffs: in row 1, column 8 gives 192 + 17 + 8 = 217, while column
    // 9 gives 243 + 17 + 9 = 269, which wraps to 13.
    return (x * x * 3 + y * 17 + x * y) & 255;
}

// Level ground with a few short bumps: long level runs, broken here and there.
int bumps(int x, int y)
{
    // Bumps are three pixels wide, every 23 columns, on every ninth row from row 4. At (5, 4) the
    // height is 90 + 189 % 60 = 99 and at (6, 4) it is 90 + 226 % 60 = 136. Heights stay between
    // 90 and 149.
    return x % 23 >= 5 && x % 23 < 8 && y % 9 == 4 ? 90 + (x * 37 + y) % 60 : 90;
}
} // namespace

// The bytes of the shading as the engine first made them, over targets of one, three and
// four bytes a pixel, maps of grey, colour and colour with alpha, smaller and larger than
// the target, tiled and not, moved, inverted, of each height table and of lights from the
// horizon to straight above; at every vector level, whose runs of eight pixels meet the
// wrapped and the unread map columns of these rows.
class BumpMapShading : public VectorLevelTest {};

// The digests do not depend on the level, so a faster path must give the same bytes as the
// plainest one.
TEST_P(BumpMapShading, KeepsItsBytes)
{
    struct Case {
        const char* name;
        int targetKind; // 0 grey, 1 colour, 2 colour with alpha
        int mapKind;    // 0 grey, 1 colour, 2 colour with alpha, 3 the target itself, 4 grey bumps
        int mapW, mapH;
        BumpMapSettings settings;
        std::uint64_t digest;
    };
    // Lets a table row give its settings by position. light(45, 60, 5, 3, -2, 0, 2, 0) is azimuth
    // 45, elevation 60, depth 5, a map moved by 3 and -2, not inverted, map type 2, untiled.
    auto light = [](double azimuth, double elevation, int depth, int xOffset, int yOffset,
                    int invert, int mapType, int tiled) {
        BumpMapSettings s;
        s.azimuth = azimuth;
        s.elevation = elevation;
        s.depth = depth;
        s.xOffset = xOffset;
        s.yOffset = yOffset;
        s.invert = invert;
        s.mapType = mapType;
        s.tiled = tiled;
        return s;
    };
    const Case cases[] = {
        {"grey mask, grey map, bevel light", 0, 0, 37, 23, light(120, 2, 3, 0, 0, 0, 0, 0),
         0x5ae40c39c906c213},
        {"grey mask, colour map with alpha, inverted", 0, 2, 37, 23,
         light(330, 30, 10, 0, 0, 1, 0, 0), 0x9212ba24323ebf75},
        {"colour, own map, spherical", 1, 3, 37, 23, light(135, 45, 20, 0, 0, 0, 1, 0),
         0x8d3828157765ec5a},
        {"colour with alpha, small map moved, untiled", 2, 1, 11, 9,
         light(45, 60, 5, 3, -2, 0, 2, 0), 0x2f0ab8eace733041},
        {"colour, small map moved, tiled", 1, 2, 11, 9, light(200, 10, 1, -5, 7, 0, 0, 1),
         0xfd8ca96fda969b09},
        {"grey mask, larger map far off, untiled", 0, 0, 50, 40,
         light(90, 90, 65, -60, 45, 0, 0, 0), 0x27f9a01379a774c4},
        {"colour with alpha, light on the horizon", 2, 0, 37, 23,
         light(0, 0, 4, 1, 1, 0, 0, 1), 0x6148ed09cc07d4a5},
        {"colour with alpha, level map with bumps, moved, untiled", 2, 4, 50, 30,
         light(120, 30, 3, -4, 2, 0, 0, 0), 0x0a29b46550c9b2af},
        {"grey mask, level map with bumps, tiled", 0, 4, 29, 17, light(60, 45, 8, 7, -3, 0, 0, 1),
         0x8e6ee56d084137bb},
        {"colour, level map with bumps from the middle, untiled", 1, 4, 50, 30,
         light(200, 20, 5, 20, 0, 0, 0, 0), 0x26d4efc052eaf9cf},
    };
    // A width of 37 is four runs of eight pixels and five left over, so each row also exercises
    // the end that does not fill a run.
    constexpr int kW = 37, kH = 23;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDibImage target;
        if (c.targetKind == 0)
            target.CreateGrayDIB(kW, kH);
        else
            target.CreateDIB(kW, kH, 24);
        if (c.targetKind == 2)
            target.CreateAlpha(255);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Shifted and stretched against the relief of the maps, so that target colours and
                // map heights do not line up even when both images have the same size.
                const int v = relief(x + 3, y * 2);
                if (c.targetKind == 0)
                    target.SetPixel(x, y, v);
                else
                    target.SetPixelRGB(x, y, RGB(v, 255 - v, (v * 7) & 255));
                if (c.targetKind == 2)
                    target.SetAlpha(x, y, BYTE((x * 29 + y * 13) & 255));
            }
        // Stays empty for map kind 3, where a null pointer is passed instead and the target shades
        // itself.
        CDibImage map;
        if (c.mapKind == 0 || c.mapKind == 4)
            map.CreateGrayDIB(c.mapW, c.mapH);
        else if (c.mapKind != 3)
            map.CreateDIB(c.mapW, c.mapH, 24);
        if (c.mapKind == 2)
            map.CreateAlpha(255);
        if (c.mapKind != 3) {
            for (int y = 0; y < c.mapH; ++y)
                for (int x = 0; x < c.mapW; ++x) {
                    const int v = c.mapKind == 4 ? bumps(x, y) : relief(x, y);
                    if (c.mapKind == 0 || c.mapKind == 4)
                        map.SetPixel(x, y, v);
                    else
                        map.SetPixelRGB(x, y, RGB(v, (v + x) & 255, (v * 3) & 255));
                    // Every fourth row is half transparent, so the way partial alpha enters the
                    // height is part of the digest.
                    if (c.mapKind == 2)
                        map.SetAlpha(x, y, BYTE(y % 4 == 0 ? 128 : 255));
                }
        }
        // No document is passed: without selection or undo the engine needs only the image.
        ASSERT_TRUE(bumpmap_apply(&target, nullptr, &c.settings, c.mapKind == 3 ? nullptr : &map,
                                  FALSE, FALSE));
        // On a mismatch the new digest is printed in hex, the form used in the table.
        EXPECT_EQ(image_digest(target), c.digest) << std::hex << "0x" << image_digest(target);
    }
}

VELMORA_VECTOR_LEVELS(BumpMapShading);
