// The levels and curves settings files: their text, round trips, damaged files and the
// messages of loading and saving.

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
#include "platform/message_box.h"
#include "temp_home.h"

namespace {

using LevelsPtr = std::unique_ptr<LevelsState, decltype(&levels_state_free)>;
using CurvesPtr = std::unique_ptr<CurvesState, decltype(&curves_state_free)>;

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

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

const std::string kDefaultLevelsLine = "0 255 0 255 1.000000\n";
const std::string kDefaultCurvesLine = "0 0 " + repeat("-1 -1 ", 15) + "255 255 \n";

class SettingsFiles : public ::testing::Test {
protected:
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
    EXPECT_EQ(levels_write_file(state.get()), "[LEVEL]\n" + repeat(kDefaultLevelsLine, 5));
    const std::string path = folder / "default.lev";
    ASSERT_TRUE(levels_load_save_file(state.get(), FALSE, path));
    EXPECT_EQ(read_bytes(path), "[LEVEL]\r\n" + repeat("0 255 0 255 1.000000\r\n", 5));
}

TEST_F(SettingsFiles, LevelsRoundTrip)
{
    LevelsPtr saved = new_levels();
    for (int c = 0; c < kLevelsChannels; ++c) {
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
        EXPECT_NEAR(loaded->gamma[c], saved->gamma[c], 5e-7);
    }
    EXPECT_TRUE(Prompts().empty());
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
        state->gamma[0] = 7;
        ASSERT_TRUE(levels_read_file(state.get(), c.text));
        EXPECT_EQ(state->gamma[0], c.value_gamma);
    }
}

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
        {"gamma below 0.1", "[LEVEL]\n0 255 0 255 0.05\n" + good},
        {"gamma above 10", "[LEVEL]\n0 255 0 255 10.5\n" + good},
        {"gamma not finite", "[LEVEL]\n0 255 0 255 inf\n" + good},
        {"input above 255", "[LEVEL]\n" + good + "0 256 0 255 1.0\n"},
        {"negative output", "[LEVEL]\n0 255 -1 255 1.0\n" + good},
        {"low input above high input", "[LEVEL]\n200 100 0 255 1.0\n" + good},
        {"integer too large for an int", "[LEVEL]\n0 99999999999 0 255 1.0\n" + good},
        {"letters among the integers", "[LEVEL]\n0 x 0 255 1.0\n" + good},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        LevelsPtr state = new_levels();
        state->low_input[4] = 17;
        state->gamma[0] = 3;
        EXPECT_FALSE(levels_read_file(state.get(), text));
        EXPECT_EQ(state->low_input[4], 17);
        EXPECT_EQ(state->gamma[0], 3);
        EXPECT_EQ(state->high_input[0], 255);
    }
}

TEST_F(SettingsFiles, LoadFailuresAreShownWithThePath)
{
    LevelsPtr levels = new_levels();
    const std::string missing = folder / "missing.lev";
    EXPECT_FALSE(levels_load_save_file(levels.get(), TRUE, missing));
    const std::string truncated =
        folder.Write("short.lev", "[LEVEL]\r\n" + repeat("0 255 0 255 1.000000\r\n", 3));
    EXPECT_FALSE(levels_load_save_file(levels.get(), TRUE, truncated));
    CurvesPtr curves = new_curves();
    const std::string noFolder = folder / "no/such/folder/c.cuv";
    EXPECT_FALSE(curves_load_save_file(curves.get(), FALSE, noFolder));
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
    EXPECT_EQ(bytes.size(), ("[CURVE]\n" + repeat(kDefaultCurvesLine, 5)).size() + 6);
}

TEST_F(SettingsFiles, CurvesRoundTripRecomputesEveryCurve)
{
    CurvesPtr saved = new_curves();
    saved->points[2][0] = {0, 255};
    saved->points[2][16] = {255, 0};
    saved->points[4][8] = {128, 40};
    const std::string path = folder / "round.cuv";
    ASSERT_TRUE(curves_load_save_file(saved.get(), FALSE, path));
    CurvesPtr loaded = new_curves();
    loaded->channel = 3;
    ASSERT_TRUE(curves_load_save_file(loaded.get(), TRUE, path));
    EXPECT_EQ(loaded->points[4][8].x, 128);
    EXPECT_EQ(loaded->points[4][8].y, 40);
    EXPECT_EQ(loaded->curve[2][0], 255); // green now inverts
    EXPECT_EQ(loaded->curve[2][255], 0);
    EXPECT_EQ(loaded->curve[1][77], 77);
    EXPECT_EQ(loaded->channel, 3);
}

TEST_F(SettingsFiles, DamagedCurvesFilesChangeNothing)
{
    const std::string good = repeat(kDefaultCurvesLine, 4);
    const std::string alphaMissingPair = "0 0 " + repeat("-1 -1 ", 14) + "255 255 \n";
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
        state->points[0][5] = {80, 90};
        EXPECT_FALSE(curves_read_file(state.get(), text));
        EXPECT_EQ(state->points[0][5].x, 80);
        EXPECT_EQ(state->points[4][0].x, 0);
    }
}
