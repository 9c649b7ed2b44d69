/*
 * Pins down the exact results of the noise, auto-contrast, equalize and despeckle operations on
 * small synthetic images. The noise tests seed the shared generator, seed a local replica of it
 * with the same number, and compare each result with a formula fed from that replica. Both sides
 * must therefore consume the same number of draws in the same order, and anything that draws
 * between seeding and the call shifts every later value. The remaining tests use no random
 * numbers: their inputs are built so that the expected levels can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "image/DibImage.h"
#include "image/ops/noise_ops.h"
#include "ops_test_images.h"
#include "platform/crt_random.h"

using namespace ops_test;

namespace {

// The uniform draws of the shared sequence from `seed`, worked out independently.
class Draws {
public:
    explicit Draws(unsigned seed) : m_state(seed) {}
    double Next()
    {
        // Unsigned arithmetic wraps modulo 2^32, which the recurrence relies on.
        m_state = m_state * 214013u + 2531011u;
        // Bits 16 to 30 give 0 to 32767, and dividing by 32767 makes both 0.0 and 1.0 possible
        // results.
        return ((m_state >> 16) & 0x7FFF) / 32767.0;
    }
    // Replaces a draw of 0 by 1.0, so that a logarithm of the result stays finite. It still
    // consumes exactly one draw, which keeps the replica in step.
    double First()
    {
        const double u = Next();
        return u == 0 ? 1.0 : u;
    }

private:
    unsigned m_state;
};

// Clamps before converting, so infinite or far-off values never reach the cast to int. Within the
// range it rounds halves up: 99.5 gives 100.
int rounded(double d)
{
    return d < 0 ? 0 : (d > 255 ? 255 : int(d + 0.5));
}

} // namespace

TEST(NoiseOps, AddNoiseDrawsRedGreenBlueInOrderFromTheSharedSequence)
{
    auto image = make_rgb(3, 2, [](int x, int y) { return RGB(10 * x, 100, 200 + y); });
    crt_srand(1234);
    RecordingProgress progress;
    ASSERT_TRUE(image->AddNoise(50, kNoiseUniform, &progress));
    EXPECT_TRUE(followed_row_scheme(progress, 2));

    Draws draws(1234);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            // Level 50 gives a span of 255 * 0.5 = 127.5, so offsets reach about 63.75 either way.
            // Red starting at 0 and blue at 200 can thus run into both clamps. Each channel has
            // its own statement because the draws must happen in the order red, green, blue.
            const int r = rounded(10 * x + 127.5 * (draws.First() - 0.5));
            const int g = rounded(100 + 127.5 * (draws.First() - 0.5));
            const int b = rounded(200 + y + 127.5 * (draws.First() - 0.5));
            EXPECT_EQ(pixel(*image, x, y), RGB(r, g, b)) << x << "," << y;
        }
    }
}

TEST(NoiseOps, NoiseValueFollowsEachTypesFormula)
{
    const double amount = 0.4;
    struct Row {
        const char* name;
        int type;
        int value;
        // The replica is passed by reference, so a formula that needs two draws advances it twice.
        double (*expected)(Draws&, double v, double amount);
    };
    const Row rows[] = {
        {"gaussian on 0 keeps only the fixed term", kNoiseGaussian, 0,
         [](Draws& d, double, double a) {
             const double u = d.First();
             // The second draw may be 0, as it only feeds a sine or cosine; the first goes into a
             // logarithm and needs First().
             const double u2 = d.Next();
             return 20 * a * std::sqrt(-2 * std::log(u)) * std::sin(6.283184 * u2);
         }},
        {"gaussian", kNoiseGaussian, 90,
         [](Draws& d, double v, double a) {
             const double u = d.First();
             const double u2 = d.Next();
             const double r = std::sqrt(-2 * std::log(u));
             return v + 4 * a * std::sqrt(v) * r * std::cos(6.283184 * u2) +
                    20 * a * r * std::sin(6.283184 * u2);
         }},
        {"speckle", kNoiseSpeckle, 90,
         [](Draws& d, double v, double) {
             const double s = std::sqrt(-2 * std::log(d.First()));
             return v + 0.5 * v * s * std::cos(6.283184 * d.Next());
         }},
        {"laplacian", kNoiseLaplacian, 90,
         [](Draws& d, double v, double) {
             // A draw of exactly 1 makes the second logarithm minus infinity and the result plus
             // infinity, which rounded() turns into 255.
             const double u = d.First();
             return u <= 0.5 ? v + 10 * std::log(2 * u) : v - 10 * std::log(2 * (1 - u));
         }},
        {"random level", kNoiseRandomLevel, 90,
         [](Draws& d, double, double a) { return 255 * a * d.First(); }},
        {"unknown types are uniform", 42, 90,
         [](Draws& d, double v, double a) { return v + 255 * a * (d.First() - 0.5); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (unsigned seed = 1; seed < 40; ++seed) {
            // Reseeding both sides for each value keeps a mismatch at one seed from spreading to
            // the following ones.
            crt_srand(seed);
            Draws draws(seed);
            EXPECT_EQ(noise_value(row.value, row.type, amount),
                      rounded(row.expected(draws, row.value, amount)))
                << seed;
        }
    }
}

TEST(NoiseOps, PoissonAndSaltAndPepperStayOnTheirLevels)
{
    crt_srand(7);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(noise_value(0, kNoisePoisson, 1.0), 0); // exp(0) = 1 never lies below a draw
    for (int i = 0; i < 200; ++i) {
        // Dividing by 0.05 turns a count k into 20 * k, so 6 gives 120, and 13 would give 260 and
        // is clamped to 255.
        const int v = noise_value(128, kNoisePoisson, 1.0); // k / 0.05, clamped
        EXPECT_TRUE(v % 20 == 0 || v == 255) << v;
    }

    auto image = make_flat_rgb(100, 100, grey(128));
    crt_srand(99);
    ASSERT_TRUE(image->AddNoise(100, kNoiseSaltAndPepper, nullptr));
    // A pixel counts as unchanged only if all three channels survive, hence the cube: about 7290
    // of the 10000 pixels.
    int unchanged = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            unchanged += pixel(*image, x, y) == grey(128);
    // Each channel keeps its value with probability 0.9.
    EXPECT_NEAR(unchanged / 10000.0, 0.9 * 0.9 * 0.9, 0.03);
}

TEST(NoiseOps, FullUniformNoiseStaysWithinOneToTwoFiftyFive)
{
    auto image = make_grey(64, 64, [](int, int) { return 128; });
    crt_srand(5);
    // By the uniform formula the smallest nonzero draw, 1/32767, gives 128 - 127.5 + 0.008 =
    // 0.508, which rounds to 1. A draw of 1 gives 255.5, clamped to 255.
    ASSERT_TRUE(image->AddNoise(100, kNoiseUniform, nullptr));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const int v = level(*image, x, y);
            EXPECT_GE(v, 1);
            EXPECT_LE(v, 255);
        }
}

TEST(NoiseOps, NoiseValueRawScalesByAmountWithoutClamping)
{
    const float amount = 2.0f;
    struct Row {
        const char* name;
        int type;
        double (*expected)(double u, double v);
    };
    const Row rows[] = {
        {"salt and pepper", kNoiseSaltAndPepper,
         [](double u, double v) { return u < 0.1 ? 0.0 : (u >= 0.9 ? 255.0 : v); }},
        {"laplacian", kNoiseLaplacian,
         [](double u, double v) {
             // This is 19.921875 for an amount of 2. With a start of 250, a draw of 0.9 gives
             // about 282.6, so a clamped result would fail here.
             const double d = 2 * 0.0390625 * 255;
             return u <= 0.5 ? v + d * std::log(2 * u) + 0.5 : v - d * std::log(2 * (1 - u)) + 0.5;
         }},
        {"random level", kNoiseRandomLevel, [](double u, double) { return 510 * u; }},
        {"uniform", 0, [](double u, double v) { return v + 2 * 0.015625 * 255 * (u - 0.5); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (unsigned seed = 1; seed < 40; ++seed) {
            crt_srand(seed);
            Draws draws(seed);
            // Each of these types takes a single draw, so one First() per seed supplies the whole
            // expectation.
            EXPECT_DOUBLE_EQ(noise_value_raw(250, row.type, amount),
                             row.expected(draws.First(), 250))
                << seed;
        }
    }
}

TEST(NoiseOps, AddNoiseRefusesLevelsOutsideOneToHundred)
{
    auto image = make_flat_rgb(2, 2, grey(50));
    const auto before = bytes_of(*image);
    EXPECT_FALSE(image->AddNoise(0, kNoiseUniform));
    EXPECT_FALSE(image->AddNoise(101, kNoiseUniform));
    EXPECT_EQ(bytes_of(*image), before);
    CDibImage empty;
    // Level 10 is within the range, so it is the empty image that causes this refusal.
    EXPECT_FALSE(empty.AddNoise(10, kNoiseUniform));
}

TEST(NoiseOps, AutoContrastStretchesToTwoFiftyFourAndOnlyLevelsAboveReachWhite)
{
    // 1 % of 100 x 10 pixels is 10: the tails of 5 pixels at 20 and at 230 are cut off.
    auto image = make_rgb(100, 10, [](int x, int y) {
        // Numbers the pixels row by row: 0 to 4 are the dark tail, 995 to 999 the bright one, and
        // the rest split between 50 and 200.
        const int i = y * 100 + x;
        if (i < 5)
            return grey(20);
        if (i >= 995)
            return grey(230);
        return grey(i < 500 ? 50 : 200);
    });
    RecordingProgress progress;
    ASSERT_TRUE(image->AutoContrast(&progress));
    EXPECT_TRUE(followed_row_scheme(progress, 10));
    EXPECT_EQ(pixel(*image, 0, 0), grey(0));
    EXPECT_EQ(pixel(*image, 10, 0), grey(0));
    EXPECT_EQ(pixel(*image, 10, 9), grey(254));
    EXPECT_EQ(pixel(*image, 99, 9), grey(255));

    // With two levels and no tails to cut, 60 and 180 are themselves the ends of the range.
    auto two = make_grey(2, 1, [](int x, int) { return x ? 180 : 60; });
    ASSERT_TRUE(two->AutoContrast());
    EXPECT_EQ(level(*two, 0, 0), 0);
    EXPECT_EQ(level(*two, 1, 0), 254);
}

TEST(NoiseOps, AutoContrastLeavesFlatOrNearlyTransparentImagesUnchanged)
{
    auto flat = make_flat_rgb(5, 5, grey(90));
    const auto flatBefore = bytes_of(*flat);
    EXPECT_FALSE(flat->AutoContrast());
    EXPECT_EQ(bytes_of(*flat), flatBefore);

    // Only one pixel of 400 is visible: the ends found are lo = 255 and hi = 0, which would
    // black out the whole layer; it stays as it is.
    auto layer = make_rgb(20, 20, [](int x, int) { return grey(40 + x); });
    layer->CreateAlpha(0);
    layer->SetAlpha(3, 3, 255);
    const auto layerBefore = bytes_of(*layer);
    EXPECT_FALSE(layer->AutoContrast());
    EXPECT_EQ(bytes_of(*layer), layerBefore);

    // Visible pixels span a range: transparent pixels are mapped too.
    layer->SetAlpha(7, 3, 255);
    // The visible levels are now 43 and 47, the refused call having changed nothing. Levels depend
    // on x alone, so the transparent pixels of row 0 show the mapping: 43 to 0, 47 to 254, and 59,
    // beyond the upper end, to 255.
    ASSERT_TRUE(layer->AutoContrast());
    EXPECT_EQ(level(*layer, 3, 0), 0);
    EXPECT_EQ(level(*layer, 7, 0), 254);
    EXPECT_EQ(level(*layer, 19, 0), 255);
}

TEST(NoiseOps, EqualizeSpreadsTheCumulativeCounts)
{
    auto uniform = make_flat_rgb(3, 3, grey(70));
    ASSERT_TRUE(uniform->Equalize());
    EXPECT_EQ(pixel(*uniform, 1, 1), grey(255));

    auto black = make_flat_rgb(3, 3, grey(0));
    // All pixels sit at level 0, which leaves nothing to spread; the level must stay 0.
    ASSERT_TRUE(black->Equalize());
    EXPECT_EQ(pixel(*black, 1, 1), grey(0));

    // Counts 2 at 0, 1 at 10, 1 at 20: D = 2, map 10 -> 127, 20 -> 255.
    auto mask = make_grey(4, 1, [](int x, int) { return x < 2 ? 0 : 10 * (x - 1); });
    // D is the 4 pixels less the 2 at level 0. Level 10 has 1 pixel above those, and 1 * 255 / 2 =
    // 127.5 is truncated to 127.
    ASSERT_TRUE(mask->Equalize());
    EXPECT_EQ(level(*mask, 0, 0), 0);
    EXPECT_EQ(level(*mask, 2, 0), 127);
    EXPECT_EQ(level(*mask, 3, 0), 255);

    CDibImage empty;
    EXPECT_FALSE(empty.Equalize());
}

TEST(NoiseOps, DespeckleLowersAnIsolatedSpikeTowardItsBackground)
{
    auto image = make_rgb(9, 9, [](int x, int y) {
        return x == 4 && y == 4 ? RGB(200, 100, 100) : RGB(100, 100, 100);
    });
    ASSERT_TRUE(image->Despeckle());
    // Worked out from the sixteen hull passes: the spike drops, its ring rises a level or
    // two, and the border, whose outside neighbours read as 0, loses a few levels.
    const int red[9][9] = {
        {94, 97, 99, 99, 99, 99, 99, 97, 94},        {97, 100, 101, 101, 101, 101, 100, 100, 97},
        {99, 101, 102, 101, 102, 101, 102, 100, 99}, {99, 101, 101, 102, 101, 102, 101, 101, 99},
        {99, 101, 102, 101, 184, 101, 102, 101, 99}, {99, 101, 101, 102, 101, 102, 101, 101, 99},
        {99, 100, 102, 101, 102, 101, 102, 101, 99}, {97, 100, 100, 101, 101, 101, 101, 100, 97},
        {94, 97, 99, 99, 99, 99, 99, 97, 94},
    };
    // The table is indexed row first. It is not mirror-symmetric although the input is (row 1 has
    // 101 at x = 2 but 100 at x = 6), so its entries can't be filled in by reflection.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(GetRValue(pixel(*image, x, y)), red[y][x]) << x << "," << y;
    // Green and blue were flat: only the border loses levels.
    EXPECT_EQ(GetGValue(pixel(*image, 4, 4)), 100);
    // Equals the red corner: the spike's influence does not reach that far.
    EXPECT_EQ(GetBValue(pixel(*image, 0, 0)), 94);

    // A single pixel has nothing but the zero border around it, so it must darken.
    auto one = make_grey(1, 1, [](int, int) { return 90; });
    EXPECT_TRUE(one->Despeckle());
    EXPECT_LT(level(*one, 0, 0), 90);
}

TEST(NoiseOps, DespeckleHullMovesOneLevelTowardTheNeighbour)
{
    // One row of three cells inside a zero border: 5, 9, 5. A downward hull toward the left
    // neighbour lowers the peak once in each of its two passes; an upward one raises the
    // right valley toward the peak.
    int plane[15] = {0, 0, 0, 0, 0, 0, 5, 9, 5, 0, 0, 0, 0, 0, 0};
    int scratch[15] = {};
    // The arrays hold (3 + 2) * (1 + 2) = 15 cells, border included, so the row's cells are at 6,
    // 7 and 8. The offset (-1, 0) picks the left neighbour, and the third argument is the
    // direction: -1 lowers, 1 raises. The plane is changed in place.
    despeckle_hull(-1, 0, -1, 3, 1, plane, scratch);
    EXPECT_EQ(plane[7], 7);
    EXPECT_EQ(plane[6], 4); // the left cell sees the zero border
    int rising[15] = {0, 0, 0, 0, 0, 0, 5, 9, 5, 0, 0, 0, 0, 0, 0};
    int scratch2[15] = {};
    // Cell 8 has the peak of 9 on its left and rises from 5 to 6, while the peak's own left
    // neighbour is lower and leaves it at 9.
    despeckle_hull(-1, 0, 1, 3, 1, rising, scratch2);
    EXPECT_EQ(rising[7], 9);
    EXPECT_EQ(rising[8], 6);
}
