/*
 * Checks reading gradients from text, the loaded list with its names and saved index, and the
 * colour a gradient gives at a position. A gradient is a chain of segments; a lookup finds the
 * segment for the position, turns the position into a factor with a blend curve and mixes the end
 * colours by it. Tests on GradientList load the whole list into shared globals once the settings
 * are fresh, and free it at the end.
 */
#include "tools/gradients.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "tests/settings_test_support.h"

namespace {

struct Rgba {
    double r, g, b, a;
};

Rgba color_at(GradientRecord* gradient, double pos)
{
    // -1 lies outside the colour range, so a lookup that writes nothing can be told from one that
    // gives black.
    Rgba c{-1, -1, -1, -1};
    gradient_get_color_at(gradient, pos, &c.r, &c.g, &c.b, &c.a);
    return c;
}

void expect_color(const Rgba& c, double r, double g, double b, double a)
{
    EXPECT_NEAR(c.r, r, 1e-6);
    EXPECT_NEAR(c.g, g, 1e-6);
    EXPECT_NEAR(c.b, b, 1e-6);
    EXPECT_NEAR(c.a, a, 1e-6);
}

// The length leaves out the closing null. Unusable text gives a null result; otherwise the caller
// frees the record with gradient_free.
GradientRecord* read(const char* text)
{
    return gradient_read_text(text, std::strlen(text));
}

class GradientList : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        gradients_load_all();
    }
    void TearDown() override
    {
        gradients_free_all();
        FreshProfileTest::TearDown();
    }
};

TEST_F(GradientList, HoldsGeneratedEntriesThenBuiltInsInByteOrder)
{
    ASSERT_EQ(gradients_list->GetCount(), 61);
    EXPECT_EQ(num_gradients, 57);
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "FG to BG (RGB)"}, {1, "FG to BG (HSV)"}, {2, "FG to Transparent"},
                 {3, "Black to White"}, {4, "3D Black"},       {21, "Aluminium"},
                 {48, "Spectrum"},      {49, "Spectrum 2"},    {60, "vintage-9"}};
    for (const auto& c : cases)
        EXPECT_EQ(gradient_get(gradients_list, c.index)->name, c.name) << c.index;
    EXPECT_EQ(gradient_get(gradients_list, 61), nullptr);
    EXPECT_EQ(gradient_get(gradients_list, -1), nullptr);
    // The order holds from index 4 on, after the four generated entries. Bytes put digits before
    // capitals and capitals before small letters, so 3D Black comes first and vintage-9 last; the
    // strict comparison also rules out equal names.
    for (int i = 5; i < 61; ++i)
        EXPECT_LT(std::strcmp(gradient_get(gradients_list, i - 1)->name.c_str(),
                              gradient_get(gradients_list, i)->name.c_str()),
                  0);

    const std::string names = gradients_get_name_list();
    EXPECT_EQ(names.rfind("FG to BG (RGB);FG to BG (HSV);", 0), 0u);
    EXPECT_EQ(names.substr(names.size() - 10), "vintage-9;");
}

TEST_F(GradientList, EveryBuiltInGradientIsWellFormed)
{
    // Neighbouring segments have to meet at exactly the same number and the chain has to run from
    // 0 to 1, or a position could fall into a gap. The loop stops on the last segment, whose right
    // end is checked after it.
    for (int i = GRADIENT_GENERATED_COUNT; i < 61; ++i) {
        const GradientRecord* gradient = gradient_get(gradients_list, i);
        const GradientSegment* seg = gradient->segments;
        ASSERT_NE(seg, nullptr);
        EXPECT_EQ(seg->left, 0.0) << gradient->name;
        for (; seg->next; seg = seg->next)
            EXPECT_EQ(seg->right, seg->next->left) << gradient->name;
        EXPECT_EQ(seg->right, 1.0) << gradient->name;
    }
}

TEST_F(GradientList, IndexComesFromTheSettingsAndSurvivesFreeing)
{
    // The fixture has already loaded the list, and the index is read at loading, so the list is
    // freed and loaded again round the write.
    gradients_free_all();
    WriteProfileInt("gradient", "index", 49);
    gradients_load_all();
    EXPECT_EQ(current_gradient_index, 49);
    gradients_free_all();
    EXPECT_EQ(gradients_list, nullptr);
    EXPECT_EQ(num_gradients, 0);
    EXPECT_EQ(current_gradient_index, 49);
}

TEST_F(GradientList, UnusableTextAddsNothing)
{
    for (const char* text : {"", "Name\n", "Name\n0\n", "Name\n-2\n1 2 3\n", "\n1\n"})
        EXPECT_EQ(read(text), nullptr) << text;
    EXPECT_EQ(gradients_list->GetCount(), 61);
    EXPECT_EQ(num_gradients, 57);
}

TEST(GradientText, ShortSegmentLinesKeepDefaultsAndTypesNeedAllFields)
{
    // A line holds left, middle and right, four values each for the left and right colour, then
    // blend and colour type. The count promises three segments but only two lines follow, the
    // second ending after the first value of the right colour.
    GradientRecord* gradient =
        read("Short\n3\n0 0.2 0.4 1 0 0 1 0 1 0 1 1 2\n0.4 0.5 0.6 0.5 0.25 0 1 1\n");
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->name, "Short");
    const GradientSegment* first = gradient->segments;
    const GradientSegment* second = first->next;
    const GradientSegment* third = second->next;
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->next, nullptr);
    EXPECT_EQ(third->prev, second);
    EXPECT_EQ(first->blend_type, 1);
    EXPECT_EQ(first->color_type, 2);
    // Eight fields: the reals read are stored, the rest keep the defaults.
    EXPECT_EQ(second->left, 0.4);
    EXPECT_EQ(second->left_color[2], 0.0);
    EXPECT_EQ(second->left_color[3], 1.0);
    EXPECT_EQ(second->right_color[0], 1.0);
    EXPECT_EQ(second->right_color[3], 1.0);
    EXPECT_EQ(second->blend_type, 0);
    EXPECT_EQ(second->color_type, 0);
    // No line at all: a default segment.
    EXPECT_EQ(third->left, 0.0);
    EXPECT_EQ(third->middle, 0.5);
    EXPECT_EQ(third->right, 1.0);
    gradient_free(gradient);
}

TEST_F(GradientList, SpectrumsRunRoundTheHueCircle)
{
    // The hue runs from red through magenta, blue, cyan, green and yellow back to red, and
    // positions -3 and 7 clamp to the ends. Entry 49 goes the other way round, so a sixth of the
    // way gives yellow instead of magenta.
    GradientRecord* spectrum = gradient_get(gradients_list, 48);
    const struct {
        double pos;
        double r, g, b;
    } cases[] = {{0, 1, 0, 0},       {1.0 / 6, 1, 0, 1}, {1.0 / 3, 0, 0, 1}, {0.5, 0, 1, 1},
                 {2.0 / 3, 0, 1, 0}, {5.0 / 6, 1, 1, 0}, {1, 1, 0, 0},       {-3, 1, 0, 0},
                 {7, 1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        expect_color(color_at(spectrum, c.pos), c.r, c.g, c.b, 1);
    }
    expect_color(color_at(gradient_get(gradients_list, 49), 1.0 / 6), 1, 1, 0, 1);
}

TEST(GradientColor, SegmentShapesAndAlpha)
{
    // In the first segment 0.05 is a tenth of the way and the middle 0.1 a fifth, so the factor is
    // 0.5 * 0.1 / 0.2 = 0.25. At 0.3 it is 0.5 + 0.5 * (0.6 - 0.2) / 0.8 = 0.75.
    GradientRecord* gradient = read("T\n3\n"
                                    "0 0.1 0.5 0 0 0 0 1 1 1 1 0 0\n"
                                    "0.5 0.5 0.5 1 0 0 1 0 0 1 0 0 0\n"
                                    "0.5 0.75 1 1 0 0 0 0 1 0 1 0 1\n");
    // Linear with the middle at 0.1 of the first half: 0.5 at the middle.
    expect_color(color_at(gradient, 0.05), 0.25, 0.25, 0.25, 0.25);
    // Past the middle the second half of the ramp.
    expect_color(color_at(gradient, 0.3), 0.75, 0.75, 0.75, 0.75);
    // Below 0 and above 1 clamp.
    expect_color(color_at(gradient, -1), 0, 0, 0, 0);
    // HSV segment from red to green, hue increasing: alpha still linear in the factor.
    const Rgba hsv = color_at(gradient, 0.625);
    // 0.625 is a quarter into the segment from 0.5 to 1, so alpha is 0.25 and the hue a quarter of
    // the way from 0 to 120 degrees; 30 degrees is (1, 0.5, 0).
    EXPECT_NEAR(hsv.a, 0.25, 1e-9);
    EXPECT_NEAR(hsv.r, 1.0, 1e-9);
    EXPECT_NEAR(hsv.g, 0.5, 1e-9);
    gradient_free(gradient);

    // A zero-width segment reached by the walk gives the factor 0.5.
    GradientRecord* thin = read("Z\n1\n0.5 0.5 0.5 0 0 0 0 1 1 1 1 0 0\n");
    expect_color(color_at(thin, 0.5), 0.5, 0.5, 0.5, 0.5);
    gradient_free(thin);
    // A null gradient writes nothing.
    const Rgba untouched = color_at(nullptr, 0.5);
    EXPECT_EQ(untouched.r, -1);
}

TEST(GradientColor, BlendCurves)
{
    // Each factor function takes the middle first and the position second. With the middle at
    // 0.25, the linear factor at 0.625 is 0.5 + 0.5 * 0.375 / 0.75 = 0.75.
    const struct {
        double (*factor)(double, double);
        double middle, pos, expected;
    } cases[] = {
        {gradient_calc_linear_factor, 0.0, 0.0, 0.0},
        {gradient_calc_linear_factor, 0.0, 1e-6, 0.5 + 0.5 * 1e-6},
        {gradient_calc_linear_factor, 1.0, 1.0, 0.5},
        {gradient_calc_linear_factor, 0.25, 0.625, 0.75},
        {gradient_calc_curved_factor, 0.5, 0.25, 0.25},
        {gradient_calc_curved_factor, 0.25, 0.25, 0.5},
        {gradient_calc_sine_factor, 0.5, 0.25, (std::sin(M_PI * 0.25 - M_PI / 2) + 1) / 2},
        {gradient_calc_sphere_increasing_factor, 0.5, 0.5, std::sqrt(0.75)},
        {gradient_calc_sphere_increasing_factor, 0.5, 1.0, 1.0},
        {gradient_calc_sphere_decreasing_factor, 0.5, 0.5, 1 - std::sqrt(0.75)},
        {gradient_calc_sphere_decreasing_factor, 0.5, 1.0, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.factor(c.middle, c.pos), c.expected, 1e-9) << c.middle << " " << c.pos;
    // A middle at either end stays finite.
    for (double middle : {0.0, 1.0})
        for (double pos : {0.0, 0.5, 1.0}) {
            const double f = gradient_calc_curved_factor(middle, pos);
            EXPECT_TRUE(std::isfinite(f) && f >= 0 && f <= 1) << middle << " " << pos << " " << f;
        }
}

TEST(GradientColor, GapsAndBrokenChainsEndWithTheNearerSegment)
{
    // A gap between 0.3 and 0.7, and a chain that reaches neither 0 nor 1.
    GradientRecord* gradient = read("Gap\n2\n"
                                    "0.1 0.2 0.3 1 0 0 1 1 0 0 1 0 0\n"
                                    "0.7 0.8 0.9 0 0 1 1 0 0 1 1 0 0\n");
    // Each segment has the same colour at both ends, red or blue, so the result tells which one
    // was picked. The gap's centre is 0.5: 0.45 goes to the left segment and 0.6 to the right.
    const struct {
        double pos;
        double r, b;
    } cases[] = {{0.35, 1, 0}, {0.65, 0, 1}, {0.4, 1, 0}, {0.0, 1, 0},
                 {1.0, 0, 1},  {0.6, 0, 1},  {0.2, 1, 0}, {0.45, 1, 0}};
    for (const auto& c : cases) {
        const Rgba color = color_at(gradient, c.pos);
        EXPECT_NEAR(color.r, c.r, 1e-9) << c.pos;
        EXPECT_NEAR(color.b, c.b, 1e-9) << c.pos;
    }
    gradient_free(gradient);
}

TEST(GradientNames, MakeUniqueCountsOn)
{
    // This test has no fixture, so it empties the shared list before and after; the last call also
    // disposes of the inserted records.
    gradients_free_all();
    const char* names[] = {"A", "A", "B#2", "B#2", "A#2"};
    GradientRecord* records[5];
    for (int i = 0; i < 5; ++i) {
        records[i] = gradient_new();
        records[i]->name = names[i];
        gradient_insert(records[i]);
    }
    // A occurs twice and A#2 exists, so this record becomes A#3. B#2 counts on from its own number
    // to B#3, while A#2 occurs once and stays as it is.
    gradient_make_name_unique(records[1]);
    EXPECT_EQ(records[1]->name, "A#3");
    gradient_make_name_unique(records[3]);
    EXPECT_EQ(records[3]->name, "B#3");
    gradient_make_name_unique(records[4]);
    EXPECT_EQ(records[4]->name, "A#2");
    EXPECT_EQ(gradient_find_by_name(gradients_list, "B#3"), records[3]);
    EXPECT_EQ(gradient_index_of(gradients_list, records[0]), 0);
    gradients_free_all();
}

} // namespace
