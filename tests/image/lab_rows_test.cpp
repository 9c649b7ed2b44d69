#include "image/ops/lab_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "image/ops/lab_convert.h"
#include "image/ops/op_frame.h"
#include "ops_test_images.h"
#include "platform/parallel_for.h"
#include "vector_levels.h"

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

class LabRowForms : public VectorLevelTest {};

// Every third of the 2^24 byte triples (each value of every byte among them; all of them
// were checked when the row forms were written), taken as RGB one way and as L*a*b* the
// other, converts by rows to the bytes the per-pixel formulas give, at each vector level.
TEST_P(LabRowForms, TriplesGiveThePerPixelBytesBothWays)
{
    constexpr int kWidth = 4095, kStep = 3;
    int wrongToLab = 0, wrongToRgb = 0;
    for (int first = 0; first < (1 << 24); first += kWidth * kStep) {
        const std::vector<BYTE> input =
            colour_run(first, kStep, std::min(kWidth, ((1 << 24) - first + 2) / kStep));
        const int width = int(input.size() / 3);
        std::vector<BYTE> toLab = input, toRgb = input;
        for (int i = 0; i < width; ++i) {
            const BYTE* p = &input[3 * i];
            double L, a, b;
            rgb_to_lab(p[2], p[1], p[0], &L, &a, &b);
            toLab[3 * i + 2] = clamp_to_byte(float(255 * L));
            toLab[3 * i + 1] = clamp_to_byte(float(255 * a));
            toLab[3 * i] = clamp_to_byte(float(255 * b));
            lab_to_rgb(p[2] / 255.0, p[1] / 255.0, p[0] / 255.0, &toRgb[3 * i + 2],
                       &toRgb[3 * i + 1], &toRgb[3 * i]);
        }
        std::vector<BYTE> lab = input, rgb = input;
        rgb_row_to_lab(lab.data(), width);
        lab_row_to_rgb(rgb.data(), width);
        for (std::size_t i = 0; i < input.size(); ++i) {
            wrongToLab += lab[i] != toLab[i];
            wrongToRgb += rgb[i] != toRgb[i];
        }
    }
    EXPECT_EQ(wrongToLab, 0);
    EXPECT_EQ(wrongToRgb, 0);
}

VELMORA_VECTOR_LEVELS(LabRowForms);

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

// Rows of two whole blocks of 64 pixels and a short one, shared over one, three and all
// workers, give every pixel the per-pixel formulas' bytes both ways.
TEST(LabRows, RowsSharedOverWorkersGiveThePerPixelBytes)
{
    constexpr int kWidth = 150, kHeight = 40;
    const auto colour = [](int x, int y) {
        return COLORREF((unsigned(x * 7919 + y * 104729) * 2654435761u) >> 8);
    };
    for (const int workers : {1, 3, 0}) {
        SetParallelWorkerCount(workers);
        auto lab = make_rgb(kWidth, kHeight, colour);
        auto rgb = make_rgb(kWidth, kHeight, colour);
        const BOOL toLab = lab->ConvertRGBToLab();
        const BOOL toRgb = rgb->ConvertLabToRGB();
        SetParallelWorkerCount(0);
        ASSERT_TRUE(toLab);
        ASSERT_TRUE(toRgb);
        int wrongLab = 0, wrongRgb = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const COLORREF c = colour(x, y);
                double L, a, b;
                rgb_to_lab(GetRValue(c), GetGValue(c), GetBValue(c), &L, &a, &b);
                wrongLab += pixel(*lab, x, y) != RGB(clamp_to_byte(float(255 * L)),
                                                     clamp_to_byte(float(255 * a)),
                                                     clamp_to_byte(float(255 * b)));
                BYTE r, g, bl;
                lab_to_rgb(GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0, &r, &g,
                           &bl);
                wrongRgb += pixel(*rgb, x, y) != RGB(r, g, bl);
            }
        EXPECT_EQ(wrongLab, 0) << workers << " workers";
        EXPECT_EQ(wrongRgb, 0) << workers << " workers";
    }
}

} // namespace
