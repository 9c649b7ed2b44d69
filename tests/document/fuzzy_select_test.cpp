/*
 * Checks the contiguous fill from a seed pixel in three ways: small images with hand-written
 * masks, noisy images compared with a plain breadth-first search, and one very long path that must
 * be filled to its end. The image tests start from a uniform grey or a few given bytes, change
 * some pixels, run the fill and read the resulting channel back as text or as a list of values.
 * The hue comparison is tested on single pixel pairs first and then through a whole fill.
 */
#include "document/selection/fuzzy_select.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "pixel/region_ops_color_mask.h"

namespace {

// A 24-bit image with an opaque alpha plane, every pixel grey 100.
std::unique_ptr<CDibImage> MakeImage(int width, int height)
{
    auto image = std::make_unique<CDibImage>();
    // ASSERT_TRUE leaves the function without a value, which a helper returning an image cannot
    // do, so a failure is recorded here and the test goes on.
    EXPECT_TRUE(image->CreateDIB(width, height, 24));
    image->CreateAlpha(255);
    image->FillRect(0, 0, width, height, RGB(100, 100, 100));
    return image;
}

// The mask values of the channel, row after row; "null" for no channel.
std::string MaskText(const CChannel* channel, int width, int height)
{
    // Turning a missing channel into text lets the case table expect "null" in the same column as
    // the masks. Otherwise a 2 x 2 mask reads like "255 0 | 0 0".
    if (!channel)
        return "null";
    std::string text;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            DWORD value = 0;
            channel->GetImage()->GetPixel(x, y, &value);
            text += (x ? " " : "") + std::to_string(value);
        }
        text += y + 1 < height ? " | " : "";
    }
    return text;
}

// The channel must not be null, so tests assert that before they call this. The order is row after
// row, as in ReferenceFill.
std::vector<int> MaskValues(const CChannel* channel)
{
    std::vector<int> values;
    const CDibImage* mask = channel->GetImage();
    for (int y = 0; y < mask->GetHeight(); ++y)
        for (int x = 0; x < mask->GetWidth(); ++x)
            values.push_back(static_cast<int>(mask->GetPixelValue(x, y)));
    return values;
}

// One deviation from the uniform image of MakeImage. An alpha of 0 is a real value here, which is
// why -1 stands for no change.
struct Pixel {
    int x, y;
    COLORREF colour;
    int alpha; // -1 leaves it opaque
};

// Each case starts from grey 100 with opaque alpha and applies its pixels. In the one-row images a
// rejected pixel cuts off all that lies behind it: in the first case pixels 3 and 5 equal the seed
// and still stay 0. With a second row the fill can go round the gap.
TEST(FuzzySelectFill, MaskValuesOfSmallImages)
{
    struct Case {
        const char* name;
        int width, height;
        std::vector<Pixel> pixels;
        BOOL antialias;
        int threshold;
        int seedX, seedY;
        RECT limit; // empty: the whole image
        const char* expected;
    };
    const COLORREF grey = RGB(100, 100, 100);
    // In the antialias case with threshold 10, differences up to 10 give 255 and the value then
    // falls by 51 per step to reach 0 at 15, half a threshold further: 11 gives 204 and 14 gives
    // 51. A seed outside the image yields no channel, while a seed inside the image but outside
    // the limit yields a channel full of zeros.
    const Case cases[] = {
        {"threshold 0 takes equal colour and alpha only", 6, 1,
         {{2, 0, RGB(101, 100, 100), -1}, {4, 0, grey, 254}}, FALSE, 0, 0, 0, {},
         "255 255 0 0 0 0"},
        {"threshold 0 reaches past a gap only through equal pixels", 5, 2,
         {{2, 0, RGB(100, 100, 99), -1}}, FALSE, 0, 0, 0, {},
         "255 255 0 255 255 | 255 255 255 255 255"},
        {"antialias ramp at threshold 10", 6, 1,
         {{1, 0, RGB(110, 100, 100), -1},
          {2, 0, RGB(100, 111, 100), -1},
          {3, 0, RGB(100, 100, 114), -1},
          {4, 0, RGB(115, 100, 100), -1}},
         TRUE, 10, 0, 0, {}, "255 255 204 51 0 0"},
        {"antialias with threshold 0 is the plain test", 3, 1,
         {{1, 0, RGB(101, 100, 100), -1}}, TRUE, 0, 0, 0, {}, "255 0 0"},
        {"transparent seed selects nothing", 3, 1, {{0, 0, grey, 0}}, FALSE, 255, 0, 0, {},
         "0 0 0"},
        {"alpha difference beyond the threshold excludes", 4, 1, {{2, 0, grey, 200}}, FALSE, 50,
         0, 0, {}, "255 255 0 0"},
        {"areas touching at a corner stay apart", 4, 4,
         {{2, 0, 0, -1}, {3, 0, 0, -1}, {2, 1, 0, -1}, {3, 1, 0, -1},
          {0, 2, 0, -1}, {1, 2, 0, -1}, {0, 3, 0, -1}, {1, 3, 0, -1}},
         FALSE, 0, 0, 0, {},
         "255 255 0 0 | 255 255 0 0 | 0 0 0 0 | 0 0 0 0"},
        {"limit rectangle keeps connected pixels outside at 0", 5, 3, {}, FALSE, 0, 2, 1,
         {1, 1, 4, 3}, "0 0 0 0 0 | 0 255 255 255 0 | 0 255 255 255 0"},
        {"limit reaching past the image is clipped", 3, 2, {}, FALSE, 0, 1, 1, {-5, -5, 50, 50},
         "255 255 255 | 255 255 255"},
        {"seed inside the image but outside the limit", 3, 2, {}, FALSE, 0, 0, 0, {1, 0, 3, 2},
         "0 0 0 | 0 0 0"},
        {"seed right of the image", 3, 2, {}, FALSE, 0, 3, 0, {}, "null"},
        {"seed left of the image", 3, 2, {}, FALSE, 0, -1, 0, {}, "null"},
        {"seed below the image", 3, 2, {}, FALSE, 0, 0, 2, {}, "null"},
        {"seed above the image", 3, 2, {}, FALSE, 0, 0, -1, {}, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = MakeImage(c.width, c.height);
        for (const Pixel& p : c.pixels) {
            image->SetPixelRGB(p.x, p.y, p.colour);
            if (p.alpha >= 0)
                image->SetAlpha(p.x, p.y, static_cast<BYTE>(p.alpha));
        }
        // An omitted limit is {} with left and right both 0, so it selects the entry point without
        // a rectangle. The table thus runs both entry points.
        const bool limited = c.limit.right > c.limit.left;
        std::unique_ptr<CChannel> channel(
            limited ? fuzzy_select_create_mask_in_rect(nullptr, image.get(), c.antialias,
                                                       c.threshold, c.seedX, c.seedY, c.limit,
                                                       FALSE)
                    : fuzzy_select_create_mask(nullptr, image.get(), c.antialias, c.threshold,
                                               c.seedX, c.seedY, FALSE));
        EXPECT_EQ(MaskText(channel.get(), c.width, c.height), c.expected);
        if (channel) {
            // The mask has the size of the image even when a limit rectangle confines the fill, so
            // mask and image coordinates agree.
            EXPECT_EQ(channel->GetWidth(), c.width);
            EXPECT_EQ(channel->GetHeight(), c.height);
        }
    }
}

// The area as an obvious breadth-first search over the pixel test.
std::vector<int> ReferenceFill(const CDibImage& image, int seedX, int seedY, BOOL antialias,
                               int threshold, const RECT& limit)
{
    // The caller must pass a limit within the image and a seed within the limit, because neither
    // is checked before the vectors are indexed.
    const int width = image.GetWidth(), height = image.GetHeight();
    std::vector<int> mask(width * height, 0);
    std::vector<bool> seen(width * height, false);
    // Unpacks a pixel into blue, green, red and alpha, the byte order of a 24-bit DIB. The seed
    // and the tested pixel both pass through here, so their channels line up.
    const auto colour = [&](int x, int y, BYTE* out) {
        COLORREF c = 0;
        image.GetPixelRGB(x, y, &c);
        out[0] = GetBValue(c);
        out[1] = GetGValue(c);
        out[2] = GetRValue(c);
        out[3] = image.GetAlpha(x, y);
    };
    BYTE seed[4];
    colour(seedX, seedY, seed);
    std::queue<POINT> pending;
    pending.push({seedX, seedY});
    seen[seedY * width + seedX] = true;
    while (!pending.empty()) {
        const POINT p = pending.front();
        pending.pop();
        BYTE pixel[4];
        colour(p.x, p.y, pixel);
        // The alpha travels by its own pointer to the fourth byte, and the byte count of 3 covers
        // colour alone.
        const int value =
            fuzzy_select_pixel_value(seed, pixel, &pixel[3], antialias, threshold, 3, TRUE);
        mask[p.y * width + p.x] = value;
        // Pixels at 0 are recorded but not expanded, so the area cannot leak through them.
        if (value == 0)
            continue;
        for (const POINT d : {POINT{-1, 0}, POINT{1, 0}, POINT{0, -1}, POINT{0, 1}}) {
            const POINT n{p.x + d.x, p.y + d.y};
            // The limit test has to come before the lookup in `seen`: a neighbour left of column 0
            // or below the last row would give a wrong or out-of-range index.
            if (n.x < limit.left || n.x >= limit.right || n.y < limit.top || n.y >= limit.bottom ||
                seen[n.y * width + n.x])
                continue;
            seen[n.y * width + n.x] = true;
            pending.push(n);
        }
    }
    return mask;
}

// Levels are 100, 106, 112 and 118 and thresholds 0, 6 and 12, so differences often hit a
// threshold exactly, and such a pixel is still taken. From a seed of 112, threshold 0 joins only
// 112, while 6 joins 106 and 118 as well.
TEST(FuzzySelectFill, MatchesABreadthFirstSearchOnNoisyImages)
{
    std::mt19937 random(35);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int width = 23, height = 17;
        auto image = MakeImage(width, height);
        // Few grey levels and some transparent pixels give winding areas with holes.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int level = 100 + 6 * static_cast<int>(random() % 4);
                image->SetPixelRGB(x, y, RGB(level, level, level));
                if (random() % 9 == 0)
                    image->SetAlpha(x, y, 0);
            }
        const BOOL antialias = round % 2;
        const int threshold = (round % 3) * 6;
        // Rounds 3, 7 and 11 use the inner rectangle, and their seeds (8, 7), (12, 11) and (16, 6)
        // all lie inside it.
        const RECT limit = round % 4 == 3 ? RECT{3, 2, 19, 15} : RECT{0, 0, width, height};
        const int seedX = 5 + round, seedY = 4 + round % 9;
        // About one pixel in nine was made transparent, possibly the seed, from which nothing
        // would be filled.
        image->SetAlpha(seedX, seedY, 255);
        std::unique_ptr<CChannel> channel(fuzzy_select_create_mask_in_rect(
            nullptr, image.get(), antialias, threshold, seedX, seedY, limit, FALSE));
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(MaskValues(channel.get()),
                  ReferenceFill(*image, seedX, seedY, antialias, threshold, limit));
    }
}

TEST(FuzzySelectFill, LongWindingAreaFillsWithoutDeepRecursion)
{
    // A serpentine one pixel wide: every other row open, joined at alternate ends, so the
    // area is one path through all 4000 rows.
    const int width = 6, height = 4000;
    auto image = MakeImage(width, height);
    int open = 0;
    for (int y = 0; y < height; ++y) {
        if (y % 2 == 1) {
            image->FillRect(0, y, width, 1, RGB(0, 0, 0));
            // Rows 1, 5, 9 open at the right end and rows 3, 7, 11 at the left, so the fill must
            // cross each full row between two joints.
            image->SetPixelRGB(y % 4 == 1 ? width - 1 : 0, y, RGB(100, 100, 100));
            open += 1;
        } else {
            open += width;
        }
    }
    std::unique_ptr<CChannel> channel(
        fuzzy_select_create_mask(nullptr, image.get(), FALSE, 0, 0, 0, FALSE));
    ASSERT_NE(channel, nullptr);
    int selected = 0;
    for (int value : MaskValues(channel.get()))
        selected += value == 255;
    // Equality shows both that no open pixel was missed and that no black one was taken.
    EXPECT_EQ(selected, open);
    // Row 3999 is a joint row with remainder 3, so its open pixel is at column 0, the last one on
    // the path.
    EXPECT_EQ(channel->GetImage()->GetPixelValue(0, height - 1), 255); // the far end
}

// With threshold 2 the 12 is still taken, being exactly 2 from the seed's 10, and 40 is not. The
// bytes are given top row first and without padding between rows.
TEST(FuzzySelectFill, EightBitImageWithoutAlpha)
{
    CDibImage mask;
    const BYTE bytes[] = {10, 12, 40, 11, 10, 10};
    ASSERT_TRUE(mask.CreateGrayDIBFromBytes(3, 2, bytes));
    std::unique_ptr<CChannel> channel(
        fuzzy_select_create_mask(nullptr, &mask, FALSE, 2, 0, 0, FALSE));
    EXPECT_EQ(MaskText(channel.get(), 3, 2), "255 255 0 | 255 255 255");
}

// The saturation limit works in one direction: a pixel much paler than the seed is rejected, while
// a more saturated one passes at the same threshold. Hue wraps round, so RGB(255, 0, 6), about one
// step of 255 below a full turn, is close to pure red.
TEST(FuzzySelectHue, HueSaturationAndValueLimits)
{
    struct Case {
        const char* name;
        COLORREF seed, pixel;
        int alpha; // -1: no alpha given
        int threshold;
        int expected;
    };
    // Pure red has hue 0 (lifted to 255); RGB(255, 0, 6) lies just below a full turn.
    const Case cases[] = {
        {"same colour", RGB(0, 200, 0), RGB(0, 200, 0), -1, 5, 255},
        {"reds across the turn compare close", RGB(255, 0, 0), RGB(255, 0, 6), -1, 5, 255},
        {"hue far apart", RGB(255, 0, 0), RGB(0, 255, 0), -1, 20, 0},
        {"pixel much less saturated", RGB(0, 200, 0), RGB(150, 200, 150), -1, 20, 0},
        {"pixel more saturated passes", RGB(150, 200, 150), RGB(0, 200, 0), -1, 20, 255},
        {"value far apart", RGB(0, 250, 0), RGB(0, 100, 0), -1, 20, 0},
        {"transparent pixel", RGB(0, 200, 0), RGB(0, 200, 0), 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bytes go in as blue, green, red, with the seed's alpha as a fourth byte. The pixel has
        // no fourth byte because its alpha is passed separately.
        const BYTE seed[] = {GetBValue(c.seed), GetGValue(c.seed), GetRValue(c.seed), 255};
        const BYTE pixel[] = {GetBValue(c.pixel), GetGValue(c.pixel), GetRValue(c.pixel)};
        const BYTE alpha = static_cast<BYTE>(c.alpha);
        // The null pointer stands for a pixel without alpha even though the last argument is TRUE.
        EXPECT_EQ(fuzzy_select_pixel_value_hue(seed, pixel, c.alpha < 0 ? nullptr : &alpha, FALSE,
                                               c.threshold, 3, TRUE),
                  c.expected);
    }
}

// Pixel 1 differs from the seed by 10 in value, just within the threshold. Pixel 3 has the seed's
// exact colour but lies behind the red one, so the hue fill is shown to be contiguous too.
TEST(FuzzySelectHue, ModeOneFillsByHue)
{
    auto image = MakeImage(4, 1);
    image->SetPixelRGB(0, 0, RGB(0, 200, 0));
    image->SetPixelRGB(1, 0, RGB(0, 190, 0)); // same hue, a little darker
    image->SetPixelRGB(2, 0, RGB(200, 0, 0));
    image->SetPixelRGB(3, 0, RGB(0, 200, 0));
    std::unique_ptr<CChannel> channel(
        fuzzy_select_create_mask(nullptr, image.get(), FALSE, 10, 0, 0, TRUE));
    EXPECT_EQ(MaskText(channel.get(), 4, 1), "255 255 0 0");
}

} // namespace
