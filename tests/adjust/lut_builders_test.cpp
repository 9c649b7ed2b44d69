/*
 * Checks the functions that fill lookup tables: threshold, posterize, brightness-contrast, levels
 * and invert. The first test is a list of cases, each with a function that builds a set of tables,
 * the number of one table and the entries expected in it. The second runs the builders that have
 * no alpha settings and checks that the last table passes alpha through. The table count decides
 * the layout: 1 is grey, 2 grey and alpha, 3 red, green and blue, 4 the same with alpha.
 */
#include "adjust/lut_builders.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using LutPtr = std::unique_ptr<Lut, decltype(&lut_free)>;

// The defaults describe the identity, so a case names only what it changes. Index 0 is the value
// channel and acts on all colour tables; 1 to 3 are the colours and 4 is alpha, each one above its
// table number.
struct LevelsArgs {
    double gamma[5] = {1, 1, 1, 1, 1};
    int low_input[5] = {0, 0, 0, 0, 0};
    int high_input[5] = {255, 255, 255, 255, 255};
    int low_output[5] = {0, 0, 0, 0, 0};
    int high_output[5] = {255, 255, 255, 255, 255};
};

// Returns the same Lut that lut_new made, so the caller has to free it; in this file a LutPtr
// takes it over.
Lut* levels(const LevelsArgs& a, int count)
{
    return lut_setup_levels(lut_new(), a.gamma, a.low_input, a.high_input, a.low_output,
                            a.high_output, count);
}

// Hands a fresh set of defaults to the change and returns it, so no case sees the settings of
// another.
LevelsArgs with(const std::function<void(LevelsArgs&)>& change)
{
    LevelsArgs args;
    change(args);
    return args;
}

struct LutCase {
    std::string name;
    // Called only when the case runs, so the list itself owns no tables.
    std::function<Lut*()> build;
    int table;
    std::vector<std::pair<int, int>> entries; // (input, output)
};

} // namespace

TEST(LutBuilders, EntriesOfEachBuilder)
{
    // The entries sit on both sides of each jump. Threshold 0.5 falls between 127/255 = 0.498 and
    // 128/255 = 0.502. Posterize 4 rounds v x 3 / 255: 42 gives 0.494 and goes to 0, 43 gives
    // 0.506 and goes to the next of the levels 0, 85, 170 and 255.
    const std::vector<LutCase> cases = {
        {"threshold 0.5",
         [] { return lut_new_threshold(0.5, 3); },
         1,
         {{0, 0}, {127, 0}, {128, 255}, {255, 255}}},
        {"posterize 1 acts as 2",
         [] { return lut_new_posterize(1, 3); },
         0,
         {{0, 0}, {127, 0}, {128, 255}, {255, 255}}},
        {"posterize 3",
         [] { return lut_new_posterize(3, 3); },
         2,
         {{63, 0}, {64, 128}, {191, 128}, {192, 255}}},
        {"posterize 4",
         [] { return lut_new_posterize(4, 3); },
         0,
         {{42, 0}, {43, 85}, {127, 85}, {128, 170}, {212, 170}, {213, 255}}},
        {"posterize 5",
         [] { return lut_new_posterize(5, 1); },
         0,
         {{31, 0}, {32, 64}, {96, 128}, {160, 191}, {224, 255}}},
        {"posterize 256 is the identity",
         [] { return lut_new_posterize(256, 3); },
         1,
         {{0, 0}, {1, 1}, {77, 77}, {200, 200}, {255, 255}}},
        {"brightness -20 contrast -40",
         [] { return lut_new_brightness_contrast(-20 / 255.0, -40 / 127.0, 3); },
         0,
         {{0, 51}, {64, 87}, {128, 122}, {192, 157}, {255, 192}}},
        {"brightness -255",
         [] { return lut_new_brightness_contrast(-1, 0, 3); },
         0,
         {{0, 0}, {128, 0}, {255, 0}}},
        {"brightness 255",
         [] { return lut_new_brightness_contrast(1, 0, 3); },
         2,
         {{0, 255}, {128, 255}, {255, 255}}},
        {"contrast -127",
         [] { return lut_new_brightness_contrast(0.5, -1, 3); },
         1,
         {{0, 128}, {100, 128}, {255, 128}}},
        {"brightness and contrast 0 are the identity",
         [] { return lut_new_brightness_contrast(0, 0, 3); },
         0,
         {{0, 0}, {1, 1}, {128, 128}, {254, 254}}},
        {"red gamma 2",
         [] { return levels(with([](LevelsArgs& a) { a.gamma[1] = 2; }), 3); },
         0,
         {{0, 0}, {1, 16}, {64, 128}, {128, 181}, {255, 255}}},
        {"red gamma 2 leaves green",
         [] { return levels(with([](LevelsArgs& a) { a.gamma[1] = 2; }), 3); },
         1,
         {{1, 1}, {64, 64}, {128, 128}}},
        {"value input 50..200",
         [] {
             // Set on the value channel but read from table 2, blue, to show that it reaches a
             // colour table. Level 51 is 1/150 of the range, 1.7, rounded to 2; level 199 is
             // 149/150, 253.3, rounded to 253.
             return levels(with([](LevelsArgs& a) {
                               a.low_input[0] = 50;
                               a.high_input[0] = 200;
                           }),
                           3);
         },
         2,
         {{0, 0}, {50, 0}, {51, 2}, {125, 128}, {199, 253}, {200, 255}, {255, 255}}},
        {"equal inputs make a step after them",
         [] {
             // An empty range has no slope to compute. The low input itself still gives 0, and the
             // first level above it gives 255.
             return levels(with([](LevelsArgs& a) { a.low_input[0] = a.high_input[0] = 100; }), 1);
         },
         0,
         {{0, 0}, {100, 0}, {101, 255}, {255, 255}}},
        {"alpha low input 128",
         [] { return levels(with([](LevelsArgs& a) { a.low_input[4] = 128; }), 4); },
         3,
         {{0, 0}, {127, 0}, {128, 0}, {191, 126}, {255, 255}}},
        {"inverted value output",
         [] {
             // Low output above high output is allowed and turns the ramp round: v becomes 255 -
             // v, so 128 gives 127.
             return levels(with([](LevelsArgs& a) {
                               a.low_output[0] = 255;
                               a.high_output[0] = 0;
                           }),
                           3);
         },
         1,
         {{0, 255}, {1, 254}, {128, 127}, {255, 0}}},
        {"value settings never touch alpha",
         [] {
             // The same inversion as before with a fourth table. Reading table 3 shows that the
             // value channel stops short of alpha.
             return levels(with([](LevelsArgs& a) {
                               a.low_output[0] = 255;
                               a.high_output[0] = 0;
                           }),
                           4);
         },
         3,
         {{0, 0}, {128, 128}, {255, 255}}},
    };
    for (const LutCase& c : cases) {
        SCOPED_TRACE(c.name);
        LutPtr lut(c.build(), lut_free);
        // Reading the table through at() makes a wrong table number throw instead of reading past
        // the end.
        for (const auto& [in, out] : c.entries)
            EXPECT_EQ(lut->tables.at(c.table)[in], out) << "entry " << in;
    }
}

TEST(LutBuilders, AlphaTablesStayTheIdentity)
{
    // Each builder takes the table count, so the same settings can run on both layouts that have
    // alpha. Levels is left out because its alpha can be set.
    const std::vector<std::pair<std::string, std::function<Lut*(int)>>> builders = {
        {"invert", [](int n) { return lut_setup_invert(lut_new(), n); }},
        {"threshold", [](int n) { return lut_new_threshold(0.3, n); }},
        {"posterize", [](int n) { return lut_new_posterize(3, n); }},
        {"brightness-contrast", [](int n) { return lut_new_brightness_contrast(-0.5, 0.7, n); }}};
    for (const auto& [name, build] : builders)
        for (int count : {2, 4}) {
            SCOPED_TRACE(name + " with " + std::to_string(count) + " tables");
            LutPtr lut(build(count), lut_free);
            // Has to stop the test on failure: back() and front() below need a table to be there.
            ASSERT_EQ(lut->tables.size(), static_cast<size_t>(count));
            for (int j = 0; j < 256; ++j)
                ASSERT_EQ(lut->tables.back()[j], j);
            // Shows that the builder did its work, since a set of untouched tables would pass the
            // alpha check too. For 200, invert gives 55, and threshold 0.3 and posterize 3 both
            // give 255.
            EXPECT_NE(lut->tables.front()[200], 200);
        }
}
