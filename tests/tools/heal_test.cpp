#include "tools/heal.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "pixel/pixel_region.h"
#include "tests/tools/clone_source_test.h"
#include "tools/heal_region.h"

namespace {

COLORREF Grey(int v)
{
    return RGB(v, v, v);
}

// A fine chequer around 100: the texture a heal carries over.
void Texture(CDibImage* image)
{
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            image->SetPixelRGB(x, y, Grey((x + y) % 2 ? 120 : 80));
}

class Heal : public CloneSourceTest {
protected:
    void TearDown() override
    {
        heal_options_free();
        CloneSourceTest::TearDown();
    }

    std::vector<COLORREF> Pixels() const
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                pixels.push_back(Pixel(m_image, x, y));
        return pixels;
    }
    BYTE Red(int x, int y) const { return GetRValue(Pixel(m_image, x, y)); }

    // One dab at (20, 20) healed from the same place of the source.
    BYTE Dab(double srcX = 20, double srcY = 20)
    {
        const double point[] = {20, 20};
        return heal_stroke_with(&m_view, m_image, m_source, srcX, srcY, 1, point);
    }
};

} // namespace

TEST_F(Heal, EqualSourceAndTargetChangeNothing)
{
    Paint(m_image);
    const std::vector<COLORREF> before = Pixels();
    EXPECT_EQ(Dab(), 1);
    EXPECT_EQ(Pixels(), before);
}

TEST_F(Heal, TextureTakesTheTargetsColour)
{
    Texture(m_source);
    m_image->FillRGB(200, 200, 200);
    EXPECT_EQ(Dab(), 1);
    // The chequer shows inside the brush, around the flat target's value.
    const int a = Red(20, 20), b = Red(21, 20);
    EXPECT_GT(std::abs(a - b), 20);
    EXPECT_NEAR((a + b) / 2.0, 200, 15);
    // The brush area's rim holds the target's values; so does everything outside it.
    for (int x = 16; x <= 24; ++x)
        EXPECT_EQ(Red(x, 16), 200) << x;
    EXPECT_EQ(Red(30, 20), 200);
}

TEST_F(Heal, SourceRectanglePartlyOutsideTheSourcePaintsNothing)
{
    Texture(m_source);
    m_image->FillRGB(200, 200, 200);
    const std::vector<COLORREF> before = Pixels();
    EXPECT_EQ(Dab(1, 20), 1);
    EXPECT_EQ(Dab(20, 39), 1);
    EXPECT_EQ(Pixels(), before);
}

TEST_F(Heal, OneRelaxationStep)
{
    // A single 10 in the middle of a 5 x 5 grid, everything inside the mask.
    std::vector<double> values(25, 0.0), solution(25, 0.0);
    values[12] = 10;
    const std::vector<BYTE> mask(25, 255);
    const double err = heal_laplace_iteration(values.data(), 5, 1, 5, solution.data(), mask.data());
    // Red pass: the middle gives 10 + 0.45 (0 - 40) = -8. Black pass: its four neighbours
    // take 0.45 x -8 = -3.6 from it; the corners and the border stay 0.
    std::vector<double> expected(25, 0.0);
    expected[12] = -8;
    expected[7] = expected[11] = expected[13] = expected[17] = -3.6;
    for (int i = 0; i < 25; ++i)
        EXPECT_NEAR(solution[i], expected[i], 1e-12) << i;
    EXPECT_NEAR(err, 64 + 4 * 3.6 * 3.6, 1e-9);
}

TEST_F(Heal, RelaxationEndsBelowTheErrorOrAfterFiveHundredSteps)
{
    struct Case {
        int size;
        BYTE mask;
        int steps;
    };
    // Nothing to relax ends at once; a large grid with a hot border is still moving at 500.
    for (const Case& c : {Case{5, 0, 1}, Case{120, 255, HEAL_MAX_ITERATIONS}}) {
        const int n = c.size * c.size;
        std::vector<double> values(n, 0.0), solution(n, 0.0);
        for (int i = 0; i < c.size; ++i)
            values[i] = 255;
        const std::vector<BYTE> mask(n, c.mask);
        EXPECT_EQ(heal_laplace_loop(values.data(), c.size, 1, c.size, solution.data(), mask.data()),
                  c.steps)
            << c.size;
    }
}

TEST_F(Heal, PixelsWhereTheMaskIsZeroKeepTheTarget)
{
    const BYTE targetFill[] = {200, 200, 200, 255};
    TempBuffer* target = temp_buffer_new(8, 8, 4, 0, 0, targetFill, false);
    TempBuffer* source = temp_buffer_new(8, 8, 4, 0, 0, targetFill, false);
    for (int i = 0; i < 64; ++i)
        source->data[3 * i] = (i % 2) ? 90 : 110;
    TempBuffer* mask = mask_buffer_new(4, 4);
    std::fill(mask->data, mask->data + 16, BYTE(255));
    mask->data[1 * 4 + 2] = 0;
    PixelRegion t, s, m;
    pixel_region_attach_temp_buffer(&t, target, 0, 0, 8, 8);
    pixel_region_attach_temp_buffer(&s, source, 0, 0, 8, 8);
    pixel_region_attach_temp_buffer(&m, mask, 0, 0, 8, 8);
    EXPECT_TRUE(heal_region(&t, &s, &m));
    EXPECT_NE(target->data[3 * (2 * 8 + 2)], 200) << "inside the mask";
    EXPECT_EQ(target->data[3 * (1 * 8 + 2)], 200) << "mask 0";
    EXPECT_EQ(target->data[3 * (5 * 8 + 5)], 200) << "beyond the mask's edge";
    temp_buffer_free(target);
    temp_buffer_free(source);
    mask_buffer_free(mask);
}

TEST_F(Heal, SourceOfAnotherPixelLayoutPaintsNothing)
{
    CDibImage mask;
    ASSERT_TRUE(mask.CreateDIB(40, 40, 8));
    m_image->FillRGB(200, 200, 200);
    const std::vector<COLORREF> before = Pixels();
    const double point[] = {20, 20};
    EXPECT_EQ(heal_stroke_with(&m_view, m_image, &mask, 20, 20, 1, point), 1);
    EXPECT_EQ(Pixels(), before);
}
