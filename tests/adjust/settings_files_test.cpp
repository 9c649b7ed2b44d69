// The levels and curves settings files: their text, round trips, damaged files and the
// messages of loading and saving.

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adjust/curves.h"
#include "adjust/curves_file.h"
#include "adjust/levels.h"
#include "adjust/levels_file.h"
#include "adjust/levels_tool.h"
#include "adjust/lut_builders.h"
#include "platform/message_box.h"
#include "temp_home.h"

namespace {

using LevelsPtr = std::unique_ptr<LevelsState, decltype(&levels_state_free)>;
using CurvesPtr = std::unique_ptr<CurvesState, decltype(&curves_state_free)>;
using LutPtr = std::unique_ptr<Lut, decltype(&lut_free)>;

// The deleter is stored in the pointer, so levels_state_free also runs when a failed ASSERT
// returns early from a test.
LevelsPtr new_levels()
{
    return {levels_state_new(0), levels_state_free};
}

CurvesPtr new_curves()
{
    return {curves_state_new(), curves_state_free};
}

std::string repeat(const std::string& line, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

// Binary mode keeps CR LF pairs as they are on disk, which the line end checks depend on. A file
// that can't be opened gives an empty string instead of a failure here.
std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The levels tables of the state for `count` channels: what applying it does to the pixels.
std::vector<std::array<BYTE, 256>> levels_tables(const LevelsState* s, int count)
{
    // The Lut is freed on return, so the caller gets a copy of the tables. Two states can then be
    // compared by what they do to pixels even where their stored numbers differ.
    LutPtr lut(lut_new(), lut_free);
    lut_setup_levels(lut.get(), s->gamma, s->low_input, s->high_input, s->low_output,
                     s->high_output, count);
    return lut->tables;
}

// The order is low input, high input, low output, high output, then gamma with six decimals. A
// file has one such line per channel, five in all, the alpha channel's last.
const std::string kDefaultLevelsLine = "0 255 0 255 1.000000\n";
// A line has 17 x y pairs, 1 + 15 + 1, with -1 -1 for a point that is not set. The space before
// the line end is part of the format. It comes to 4 + 90 + 9 = 103 characters.
const std::string kDefaultCurvesLine = "0 0 " + repeat("-1 -1 ", 15) + "255 255 \n";

class SettingsFiles : public ::testing::Test {
protected:
    // Messages go to the recorder during a test, so failures can be checked by their text. Each
    // test has its own fixture and so starts with an empty list.
    void SetUp() override { SetMessagePrompter(prompter); }
    void TearDown() override { SetMessagePrompter(nullptr); }

    std::vector<std::string> Prompts() const
    {
        std::vector<std::string> texts;
        for (const auto& p : prompter->prompts)
            texts.push_back(p.text);
        return texts;
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    TempFolder folder;
};

} // namespace

TEST_F(SettingsFiles, DefaultLevelsFileOnDisk)
{
    LevelsPtr state = new_levels();
    // The writer's text has bare LF line ends; saving to disk turns them into CR LF, as the byte
    // comparison below shows.
    EXPECT_EQ(levels_write_file(state.get()), "[LEVEL]\n" + repeat(kDefaultLevelsLine, 5));
    const std::string path = folder / "default.lev";
    ASSERT_TRUE(levels_load_save_file(state.get(), FALSE, path));
    EXPECT_EQ(read_bytes(path), "[LEVEL]\r\n" + repeat("0 255 0 255 1.000000\r\n", 5));
}

TEST_F(SettingsFiles, LevelsRoundTrip)
{
    LevelsPtr saved = new_levels();
    for (int c = 0; c < kLevelsChannels; ++c) {
        // Every field gets a different formula in c, so channels or fields that were swapped in
        // the file would show up in the comparison.
        saved->low_input[c] = 10 * c;
        saved->high_input[c] = 200 + c;
        saved->low_output[c] = 250 - c; // inverted outputs are kept
        saved->high_output[c] = 3 * c;
        saved->gamma[c] = 0.1 + c * 2.3456789;
    }
    const std::string path = folder / "round.lev";
    ASSERT_TRUE(levels_load_save_file(saved.get(), FALSE, path));
    LevelsPtr loaded = new_levels();
    ASSERT_TRUE(levels_load_save_file(loaded.get(), TRUE, path));
    for (int c = 0; c < kLevelsChannels; ++c) {
        EXPECT_EQ(loaded->low_input[c], saved->low_input[c]);
        EXPECT_EQ(loaded->high_input[c], saved->high_input[c]);
        EXPECT_EQ(loaded->low_output[c], saved->low_output[c]);
        EXPECT_EQ(loaded->high_output[c], saved->high_output[c]);
        // Six decimals are off by at most half of the last digit. For c = 4 the gamma 9.4827156 is
        // written as 9.482716, a difference of 4e-7.
        EXPECT_NEAR(loaded->gamma[c], saved->gamma[c], 5e-7);
    }
    EXPECT_TRUE(Prompts().empty());
}

TEST_F(SettingsFiles, LoadedLevelsSaveAndLoadBackUnchanged)
{
    // What a file gives is kept at the file's precision, so saving it writes the same numbers.
    struct Case {
        const char* name;
        const char* line; // the alpha channel's line
        const char* written;
    };
    const Case cases[] = {
        {"more decimals than the file keeps", "0 255 0 255 1.2388345729\n",
         "0 255 0 255 1.238835\n"},
        // A gamma as large acts as 1e30, whose digits fit the line the reader takes.
        {"gamma of 1e300", "1 2 3 4 1e300\n", "1 2 3 4 1000000000000000019884624838656.000000\n"},
        {"gamma of -1e300", "1 2 3 4 -1e300\n",
         "1 2 3 4 -1000000000000000019884624838656.000000\n"},
        {"tiny negative gamma", "0 255 0 255 -1e-300\n", "0 255 0 255 -0.000000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsPtr loaded = new_levels();
        ASSERT_TRUE(levels_read_file(loaded.get(),
                                     "[LEVEL]\n" + repeat(kDefaultLevelsLine, 4) + c.line));
        // Rounding and limiting have to happen on reading: 1.2388345729 is already 1.238835 in the
        // state, and 1e300 is already 1e30. The long digit string is the double nearest to 1e30
        // printed in full.
        const std::string written = levels_write_file(loaded.get());
        EXPECT_EQ(written, "[LEVEL]\n" + repeat(kDefaultLevelsLine, 4) + c.written);
        LevelsPtr again = new_levels();
        ASSERT_TRUE(levels_read_file(again.get(), written));
        // Exact equality is intended, since a gamma already at the file's precision must not drift
        // on a second pass. It can't tell -0 from 0; the comparison of the written text does that.
        EXPECT_EQ(again->gamma[4], loaded->gamma[4]);
    }
    // A larger gamma either way levels as 1e30 does.
    for (const double sign : {1.0, -1.0}) {
        LevelsPtr huge = new_levels();
        LevelsPtr largest = new_levels();
        // Set directly in the state, so the reader's limit plays no part and building the tables
        // has to treat both sizes alike by itself.
        huge->gamma[1] = sign * 1e300;
        largest->gamma[1] = sign * 1e30;
        EXPECT_EQ(levels_tables(huge.get(), 3), levels_tables(largest.get(), 3));
    }
}

TEST_F(SettingsFiles, GreyPicksSaveAndLoadToTheSameTables)
{
    // Grey eyedropper picks at the default inputs, each channel's gamma from its component
    // and the pick's lightness; saved and loaded, the tables stay those the pick applied.
    struct Pick {
        const char* name;
        COLORREF colour;
    };
    const Pick picks[] = {
        {"red 7, lightness 14", RGB(7, 20, 1)},
        {"neutral grey", RGB(128, 128, 128)},
        {"dark red", RGB(60, 3, 2)},
        {"saturated blue", RGB(10, 40, 250)},
        {"near white", RGB(250, 251, 249)},
    };
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.name);
        LevelsPtr picked = new_levels();
        // The pick takes its bytes in blue, green, red order, the reverse of the arguments of RGB.
        const BYTE bgr[4] = {GetBValue(pick.colour), GetGValue(pick.colour),
                             GetRValue(pick.colour), 255};
        levels_apply_picked_color(picked.get(), 1, bgr);
        const std::string path = folder / "pick.lev";
        ASSERT_TRUE(levels_load_save_file(picked.get(), FALSE, path));
        LevelsPtr loaded = new_levels();
        ASSERT_TRUE(levels_load_save_file(loaded.get(), TRUE, path));
        EXPECT_EQ(levels_tables(loaded.get(), 3), levels_tables(picked.get(), 3));
    }
    // Every red and green component with blue 0: the gammas a pick sets are those a file
    // gives back.
    LevelsPtr picked = new_levels();
    LevelsPtr loaded = new_levels();
    int differing = 0;
    for (int red = 0; red < 256; ++red)
        for (int green = 0; green < 256; ++green) {
            const BYTE bgr[4] = {0, BYTE(green), BYTE(red), 255};
            // The same state serves all 65,536 picks, so the channel gammas go back to 1.0 first;
            // no pick can then start from what the one before it left.
            for (int c = 1; c <= 3; ++c)
                picked->gamma[c] = 1.0;
            levels_apply_picked_color(picked.get(), 1, bgr);
            ASSERT_TRUE(levels_read_file(loaded.get(), levels_write_file(picked.get())));
            // The gammas of channels 0 to 3 are compared exactly, so a pick must itself set values
            // that six decimals can hold. Counting the differences gives one failure at the end
            // instead of thousands.
            differing += !std::equal(loaded->gamma, loaded->gamma + 4, picked->gamma);
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(SettingsFiles, LevelsTextTheReaderTakes)
{
    struct Case {
        std::string name;
        std::string text;
        double value_gamma;
    };
    const std::vector<Case> cases = {
        {"LF line ends", "[LEVEL]\n" + repeat(kDefaultLevelsLine, 5), 1.0},
        {"CR LF line ends", "[LEVEL]\r\n" + repeat("0 255 0 255 1.000000\r\n", 5), 1.0},
        // The integers run on across line ends; the gamma is the rest of the line.
        {"integers across lines", "[LEVEL]\n0 255\n0 255 2.5\n" + repeat(kDefaultLevelsLine, 4),
         2.5},
        {"gamma text after the number",
         "[LEVEL]\n0 255 0 255 0.5 x\n" + repeat(kDefaultLevelsLine, 4), 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsPtr state = new_levels();
        // A value no case expects. Two cases expect 1.0, which is also the default, and would pass
        // on a fresh state even if the reader never stored the gamma.
        state->gamma[0] = 7;
        ASSERT_TRUE(levels_read_file(state.get(), c.text));
        EXPECT_EQ(state->gamma[0], c.value_gamma);
    }
}

// A refused file must leave the state whole, however far the reader got. With three good channel
// lines the text fails only at the fourth, so nothing may be stored in the state before all five
// channels have been read.
TEST_F(SettingsFiles, DamagedLevelsFilesChangeNothing)
{
    const std::string good = repeat(kDefaultLevelsLine, 4);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"empty file", ""},
        {"other header", "[CURVE]\n" + good + kDefaultLevelsLine},
        {"header without line end", "[LEVEL]"},
        {"ends after the third channel", "[LEVEL]\n" + repeat(kDefaultLevelsLine, 3)},
        {"gamma is no number", "[LEVEL]\n0 255 0 255 abc\n" + good},
        {"gamma missing: the next line is read as it", "[LEVEL]\n0 255 0 255\n" + good},
        {"letters among the integers", "[LEVEL]\n0 x 0 255 1.0\n" + good},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        LevelsPtr state = new_levels();
        // Marks in the last and the first channel, both different from the defaults and from the
        // files' values, so a partial load or a reset to defaults would be noticed.
        state->low_input[4] = 17;
        state->gamma[0] = 3;
        EXPECT_FALSE(levels_read_file(state.get(), text));
        EXPECT_EQ(state->low_input[4], 17);
        EXPECT_EQ(state->gamma[0], 3);
        EXPECT_EQ(state->high_input[0], 255);
    }
}

TEST_F(SettingsFiles, HostileLevelsValuesLoadAsReadOrChangeNothing)
{
    // Each file ends with `line` as its alpha channel's line. A file that loads keeps the
    // numbers as read (the gamma at the file's precision) and builds the tables and handles of `usable`, a line within the ranges;
    // one that does not (`usable` null) leaves the state as it was.
    struct Case {
        const char* name;
        const char* line;
        const char* usable;
    };
    const Case cases[] = {
        {"largest integers", "2147483647 2147483647 2147483647 2147483647 1.0\n",
         "255 255 255 255 1.0\n"},
        {"smallest and largest integers", "-2147483648 2147483647 -2147483648 2147483647 1.0\n",
         "0 255 0 255 1.0\n"},
        {"negative values", "-5 -1 -300 -7 1.0\n", "0 0 0 0 1.0\n"},
        {"values above 255", "300 256 0 1000 2.0\n", "255 255 0 255 2.0\n"},
        {"low input above high input", "200 100 0 255 1.0\n", "200 100 0 255 1.0\n"},
        {"gamma below 0.1", "0 255 0 255 0.017\n", "0 255 0 255 0.017\n"},
        {"gamma 0", "0 255 0 255 0.000000\n", "0 255 0 255 1.0\n"},
        {"negative gamma onto one output level", "0 255 90 90 -0.5\n", "0 255 90 90 1.0\n"},
        // Taken at the file's precision: -0, which leaves the levels as gamma 0 does.
        {"tiny negative gamma", "0 255 0 255 -1e-300\n", "0 255 0 255 1.0\n"},
        {"last line without its line end", "10 20 30 40 1.5", "10 20 30 40 1.5\n"},
        {"integer too large for an int", "0 99999999999 0 255 1.0\n", nullptr},
        {"integer too small for an int", "-99999999999 255 0 255 1.0\n", nullptr},
        {"gamma nan", "0 255 0 255 nan\n", nullptr},
        {"gamma inf", "0 255 0 255 inf\n", nullptr},
        {"gamma -inf", "0 255 0 255 -inf\n", nullptr},
        {"gamma beyond a double", "0 255 0 255 1e999\n", nullptr},
        {"cut after three integers", "0 255 0", nullptr},
        {"cut before the gamma", "0 255 0 255 ", nullptr},
    };
    const std::string start = "[LEVEL]\n" + repeat(kDefaultLevelsLine, 4);
    // The alpha channel's transfer table and handles, as the dialog draws them.
    const auto handles = [](LevelsState* s) {
        s->channel = 4;
        levels_calculate_transfers(s);
        levels_place_sliders(s);
        return std::make_pair(std::vector<BYTE>(s->transfers[4], s->transfers[4] + 256),
                              std::vector<int>(s->slider_positions, s->slider_positions + 5));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelsPtr state = new_levels();
        state->gamma[4] = 3;
        const bool loads = levels_read_file(state.get(), start + c.line);
        // A null `usable` means that the file has to be refused, as with 99999999999, which is
        // beyond the int limit of 2147483647.
        ASSERT_EQ(loads, c.usable != nullptr);
        if (!loads) {
            EXPECT_EQ(state->gamma[4], 3);
            // Needed as well as convenient: the code below appends `usable` to a string, which
            // must not be done with a null pointer.
            continue;
        }
        // The expected number is taken from the line itself. For "300 256 0 1000 2.0" the state
        // must hold 300, not 255; the limiting to 0..255 belongs to the code that builds the
        // tables.
        int lowInput = 0;
        std::istringstream(c.line) >> lowInput;
        EXPECT_EQ(state->low_input[4], lowInput);
        LevelsPtr usable = new_levels();
        ASSERT_TRUE(levels_read_file(usable.get(), start + c.usable));
        // Here the limits show: 300 256 0 1000 has to give the tables of 255 255 0 255, and a
        // gamma of 0 or below those of gamma 1.0.
        EXPECT_EQ(levels_tables(state.get(), 4), levels_tables(usable.get(), 4));
        // The cases with gamma 0, -0.5 and -1e-300 (stored as -0) stop at the tables. Their stored
        // gamma differs from the 1.0 of `usable`, and their handles are not compared.
        if (state->gamma[4] > 0) {
            EXPECT_EQ(handles(state.get()), handles(usable.get()));
        }
    }
}

TEST_F(SettingsFiles, LoadFailuresAreShownWithThePath)
{
    LevelsPtr levels = new_levels();
    const std::string missing = folder / "missing.lev";
    EXPECT_FALSE(levels_load_save_file(levels.get(), TRUE, missing));
    // This file opens but has three of the five channel lines, so it gets the reading message and
    // not the opening one.
    const std::string truncated =
        folder.Write("short.lev", "[LEVEL]\r\n" + repeat("0 255 0 255 1.000000\r\n", 3));
    EXPECT_FALSE(levels_load_save_file(levels.get(), TRUE, truncated));
    CurvesPtr curves = new_curves();
    // A save this time: a file that can't be created gives the same text as one that can't be
    // opened for loading.
    const std::string noFolder = folder / "no/such/folder/c.cuv";
    EXPECT_FALSE(curves_load_save_file(curves.get(), FALSE, noFolder));
    // Comparing the whole list also fixes the order and allows exactly one message per failure.
    EXPECT_EQ(Prompts(), (std::vector<std::string>{"Unable to open file " + missing,
                                                   "Error in reading file " + truncated,
                                                   "Unable to open file " + noFolder}));
}

TEST_F(SettingsFiles, DefaultCurvesFileOnDisk)
{
    CurvesPtr state = new_curves();
    EXPECT_EQ(curves_write_file(state.get()), "[CURVE]\n" + repeat(kDefaultCurvesLine, 5));
    const std::string path = folder / "default.cuv";
    ASSERT_TRUE(curves_load_save_file(state.get(), FALSE, path));
    const std::string bytes = read_bytes(path);
    EXPECT_EQ(bytes.substr(0, 9), "[CURVE]\r\n");
    // The header and five lines make six line ends, each one byte longer as CR LF: 8 + 5 * 103 =
    // 523 characters become 529 bytes.
    EXPECT_EQ(bytes.size(), ("[CURVE]\n" + repeat(kDefaultCurvesLine, 5)).size() + 6);
}

TEST_F(SettingsFiles, CurvesRoundTripRecomputesEveryCurve)
{
    CurvesPtr saved = new_curves();
    // Only the two end points of channel 2 change, and the 15 between them stay unset, so its
    // curve falls from 255 to 0.
    saved->points[2][0] = {0, 255};
    saved->points[2][16] = {255, 0};
    saved->points[4][8] = {128, 40};
    const std::string path = folder / "round.cuv";
    ASSERT_TRUE(curves_load_save_file(saved.get(), FALSE, path));
    CurvesPtr loaded = new_curves();
    // The selected channel is neither the inverted one nor the default file's concern: loading has
    // to recompute channel 2 while 3 is selected, and leave the selection alone.
    loaded->channel = 3;
    ASSERT_TRUE(curves_load_save_file(loaded.get(), TRUE, path));
    EXPECT_EQ(loaded->points[4][8].x, 128);
    EXPECT_EQ(loaded->points[4][8].y, 40);
    // The file holds points only, so these table values can come only from a recomputation after
    // the load.
    EXPECT_EQ(loaded->curve[2][0], 255); // green now inverts
    EXPECT_EQ(loaded->curve[2][255], 0);
    EXPECT_EQ(loaded->curve[1][77], 77);
    EXPECT_EQ(loaded->channel, 3);
}

TEST_F(SettingsFiles, DamagedCurvesFilesChangeNothing)
{
    const std::string good = repeat(kDefaultCurvesLine, 4);
    // 1 + 14 + 1 = 16 pairs where a line needs 17. It is used as the last line, after four good
    // channels.
    const std::string alphaMissingPair = "0 0 " + repeat("-1 -1 ", 14) + "255 255 \n";
    // The range and "not a number" cases keep 17 pairs, so the count can't be what refuses them.
    // The odd case cuts the line at 55 characters, 4 + 8 * 6 + 3, which leaves 2 + 16 + 1 = 19
    // numbers.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"other header", "[LEVEL]\n" + good + kDefaultCurvesLine},
        {"alpha line misses a pair", "[CURVE]\n" + good + alphaMissingPair},
        {"odd count of numbers", "[CURVE]\n" + good + kDefaultCurvesLine.substr(0, 55) + "\n"},
        {"x above 255", "[CURVE]\n0 0 300 20 " + repeat("-1 -1 ", 14) + "255 255 \n" + good},
        {"y below -1", "[CURVE]\n0 -2 " + repeat("-1 -1 ", 15) + "255 255 \n" + good},
        {"not a number", "[CURVE]\n0 0 a b " + repeat("-1 -1 ", 14) + "255 255 \n" + good},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        CurvesPtr state = new_curves();
        // A point the files leave at -1 -1. In the cases that fail only on the alpha line, channel
        // 0 has been read without error by then, and this point must still be kept.
        state->points[0][5] = {80, 90};
        EXPECT_FALSE(curves_read_file(state.get(), text));
        EXPECT_EQ(state->points[0][5].x, 80);
        EXPECT_EQ(state->points[4][0].x, 0);
    }
}
