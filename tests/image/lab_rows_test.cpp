#include "image/ops/lab_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "image/ops/lab_convert.h"
#include "image/ops/op_frame.h"
#include "ops_test_images.h"

using namespace ops_test;

namespace {

// A row of `width` pixels holding the colours first, first + step, ... (blue the low byte).
std::vector<BYTE> colour_run(int first, int step, int width)
{
    std::vector<BYTE> row(std::size_t(3) * width);
    for (int i = 0; i < width; ++i) {
        const int c = first + step * i;
        row[3 * i] = BYTE(c);
        row[3 * i + 1] = BYTE(c >> 8);
        row[3 * i + 2] = BYTE(c >> 16);
    }
    return row;
}

// Every third of the 2^24 byte triples (each value of every byte among them; all of them
// were checked when the row forms were written), taken as RGB one way and as L*a*b* the
// other, converts by rows to the bytes the per-pixel formulas give.
TEST(LabRows, TriplesGiveThePerPixelBytesBothWays)
{
    constexpr int kWidth = 4095, kStep = 3;
    int wrongToLab = 0, wrongToRgb = 0;
    for (int first = 0; first < (1 << 24); first += kWidth * kStep) {
        std::vector<BYTE> lab = colour_run(first, kStep, std::min(kWidth, ((1 << 24) - first + 2) / kStep));
        std::vector<BYTE> rgb = lab;
        const std::vector<BYTE> input = lab;
        const int width = int(lab.size() / 3);
        rgb_row_to_lab(lab.data(), width);
        lab_row_to_rgb(rgb.data(), width);
        for (int i = 0; i < width; ++i) {
            const BYTE* p = &input[3 * i];
            double L, a, b;
            rgb_to_lab(p[2], p[1], p[0], &L, &a, &b);
            const BYTE* q = &lab[3 * i];
            wrongToLab += q[2] != clamp_to_byte(float(255 * L)) ||
                          q[1] != clamp_to_byte(float(255 * a)) ||
                          q[0] != clamp_to_byte(float(255 * b));
            BYTE r, g, bl;
            lab_to_rgb(p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, &r, &g, &bl);
            const BYTE* s = &rgb[3 * i];
            wrongToRgb += s[2] != r || s[1] != g || s[0] != bl;
        }
    }
    EXPECT_EQ(wrongToLab, 0);
    EXPECT_EQ(wrongToRgb, 0);
}

TEST(LabRows, WholeImagesConvertEveryRow)
{
    auto image = make_rgb(37, 23, [](int x, int y) { return RGB(7 * x, 11 * y, x * y); });
    ASSERT_TRUE(image->ConvertRGBToLab());
    for (int y = 0; y < 23; y += 11)
        for (int x = 0; x < 37; x += 9) {
            double L, a, b;
            rgb_to_lab(7 * x, 11 * y, BYTE(x * y), &L, &a, &b);
            EXPECT_EQ(pixel(*image, x, y),
                      RGB(clamp_to_byte(float(255 * L)), clamp_to_byte(float(255 * a)),
                          clamp_to_byte(float(255 * b))));
        }
    auto grey = make_grey(4, 4, [](int, int) { return 9; });
    EXPECT_FALSE(grey->ConvertRGBToLab());
    EXPECT_FALSE(grey->ConvertLabToRGB());
}

} // namespace
