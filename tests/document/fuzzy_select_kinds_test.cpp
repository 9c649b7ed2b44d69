// The contiguous fill on every kind of image it takes (grey, colour, with and without alpha,
// colour and hue tests) against a breadth-first search that tests pixel by pixel.

#include "document/selection/fuzzy_select.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <queue>
#include <random>
#include <vector>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "pixel/region_ops_color_mask.h"

namespace {

// Returns one value per image pixel, row after row, and 0 wherever the search does not arrive. The
// seed must lie inside `limit` and `limit` inside the image: the seed is queued unchecked, and
// neighbours are tested against `limit` alone before they index `seen`.
std::vector<int> Reference(const CDibImage& image, int seedX, int seedY, BOOL antialias,
                           int threshold, const RECT& limit, bool hue)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    const int bytes = image.GetBytesPerPixel();
    const bool alpha = image.HasAlpha();
    // Colour bytes come first and the alpha right behind them at seed[bytes], since the image
    // keeps alpha in a plane of its own. A 24-bit pixel with alpha fills 4 of the 5 entries.
    BYTE seed[5] = {};
    std::copy_n(image.GetPixelPtr(seedX, seedY), bytes, seed);
    if (alpha)
        seed[bytes] = *image.GetAlphaPtr(seedX, seedY);
    // Compares with the seed and not with the neighbour the search came from, so a slow gradient
    // cannot carry the area ever further from the seed colour.
    const auto value = [&](int x, int y) {
        const BYTE* pixel = image.GetPixelPtr(x, y);
        const BYTE* a = alpha ? image.GetAlphaPtr(x, y) : nullptr;
        return hue ? fuzzy_select_pixel_value_hue(seed, pixel, a, antialias, threshold, bytes,
                                                  alpha)
                   : fuzzy_select_pixel_value(seed, pixel, a, antialias, threshold, bytes, alpha);
    };
    std::vector<int> mask(std::size_t(width) * height, 0);
    std::vector<bool> seen(mask.size(), false);
    std::queue<POINT> pending;
    pending.push({seedX, seedY});
    // Marked when queued rather than when taken out, so two neighbours cannot queue the same pixel
    // twice.
    seen[std::size_t(seedY) * width + seedX] = true;
    while (!pending.empty()) {
        const POINT p = pending.front();
        pending.pop();
        const int v = value(p.x, p.y);
        mask[std::size_t(p.y) * width + p.x] = v;
        // A rejected pixel keeps its 0 and ends the path here; a partly selected one still passes
        // the search on.
        if (v == 0)
            continue;
        for (const POINT d : {POINT{-1, 0}, POINT{1, 0}, POINT{0, -1}, POINT{0, 1}}) {
            const POINT n{p.x + d.x, p.y + d.y};
            if (n.x < limit.left || n.x >= limit.right || n.y < limit.top ||
                n.y >= limit.bottom || seen[std::size_t(n.y) * width + n.x])
                continue;
            seen[std::size_t(n.y) * width + n.x] = true;
            pending.push(n);
        }
    }
    return mask;
}

// Uses the same row order as Reference, so the two vectors can be compared whole.
std::vector<int> MaskValues(const CChannel& channel)
{
    std::vector<int> values;
    const CDibImage* mask = channel.GetImage();
    for (int y = 0; y < mask->GetHeight(); ++y)
        for (int x = 0; x < mask->GetWidth(); ++x)
            values.push_back(static_cast<int>(mask->GetPixelValue(x, y)));
    return values;
}

TEST(FuzzySelectKinds, MatchABreadthFirstSearch)
{
    struct Kind {
        int bits;
        bool alpha;
        bool hue;
    };
    const Kind kinds[] = {{24, false, false}, {24, true, false}, {8, false, false},
                          {8, true, false},   {24, false, true}, {24, true, true}};
    // The fixed seed repeats the same images on every run. One generator serves all kinds, so a
    // kind inserted in the middle changes the images of those after it.
    std::mt19937 random(79);
    for (const Kind& kind : kinds)
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(testing::Message() << kind.bits << " bits, alpha " << kind.alpha
                                            << ", hue " << kind.hue << ", round " << round);
            const int width = 61, height = 47;
            CDibImage image;
            ASSERT_TRUE(image.CreateDIB(width, height, kind.bits));
            if (kind.alpha) {
                ASSERT_TRUE(image.CreateAlpha(255));
            }
            // Patches of a few close colours with scattered outliers and transparent pixels.
            const int bytes = image.GetBytesPerPixel();
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    BYTE* pixel = image.GetPixelPtr(x, y);
                    // Blocks of 20 x 15 pixels with base colours 14 apart. With 0 to 7 of noise on
                    // both sides, patches 0 and 1 differ by 7 to 21 per channel, outliers aside,
                    // so the thresholds 4, 13, 22 and 31 cut at different places.
                    const int patch = (x / 20 + y / 15) % 3;
                    for (int c = 0; c < bytes; ++c)
                        pixel[c] = BYTE(60 + 14 * patch + 20 * c + random() % 8);
                    if (random() % 23 == 0)
                        pixel[0] = BYTE(random());
                    if (kind.alpha)
                        *image.GetAlphaPtr(x, y) = random() % 13 == 0 ? 0 : BYTE(200 + random() % 56);
                }
            const BOOL antialias = round % 2;
            const int threshold = 4 + 9 * (round % 4);
            // Rounds 2 and 5 get the smaller rectangle; their seeds (15, 11) and (27, 20) lie
            // inside it, as Reference requires.
            const RECT limit = round % 3 == 2 ? RECT{5, 3, 50, 41} : RECT{0, 0, width, height};
            const int seedX = 7 + 4 * round, seedY = 5 + 3 * round;
            // The noise may have put a 0 under the seed, and a transparent seed selects nothing,
            // which would leave no area to compare.
            if (kind.alpha)
                *image.GetAlphaPtr(seedX, seedY) = 255;
            std::unique_ptr<CChannel> channel(fuzzy_select_create_mask_in_rect(
                nullptr, &image, antialias, threshold, seedX, seedY, limit, kind.hue));
            ASSERT_NE(channel, nullptr);
            EXPECT_EQ(MaskValues(*channel),
                      Reference(image, seedX, seedY, antialias, threshold, limit, kind.hue));
        }
}

} // namespace
