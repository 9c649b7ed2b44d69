// The grey rows in vector lanes against the per-pixel greys (CreateGrayCopy's weighted grey
// and the intensity of the histograms), over a third of the colour cube, in rows whose
// lengths leave every count of pixels in the last group.

#include <gtest/gtest.h>

#include <vector>

#include "image/ops/grey_rows.h"
#include "image/ops/op_frame.h"
#include "platform/processor_features.h"
#include "tests/vector_levels.h"

namespace {

class WeightedGreyRows : public VectorLevelTest {};

std::vector<BYTE> cube_third()
{
    std::vector<BYTE> bgr;
    for (int b = 0; b < 256; b += 3)
        for (int g = 0; g < 256; ++g)
            for (int r = 0; r < 256; ++r)
                bgr.insert(bgr.end(), {BYTE(b), BYTE(g), BYTE(r)});
    return bgr;
}

// The greys `row` gives for the pixels of `bgr` in rows of 1 to 17 pixels by turns, checking
// that the byte past each row stays as it was.
template <class Row> std::vector<BYTE> greys_in_rows(const std::vector<BYTE>& bgr, Row&& row)
{
    const int pixels = int(bgr.size() / 3);
    std::vector<BYTE> grey(pixels + 1, 77);
    for (int x = 0, width = 1; x < pixels; x += width, width = width % 17 + 1) {
        const int count = std::min(width, pixels - x);
        const BYTE after = grey[x + count];
        row(&bgr[3 * std::size_t(x)], &grey[x], count);
        EXPECT_EQ(grey[x + count], after);
    }
    grey.pop_back();
    return grey;
}

TEST_P(WeightedGreyRows, GiveThePerPixelGrey)
{
    if (GetParam() == VectorLevel::Portable)
        GTEST_SKIP() << "no vector form at this level";
    const std::vector<BYTE> bgr = cube_third();
    std::vector<BYTE> expected;
    for (std::size_t i = 0; i < bgr.size(); i += 3)
        expected.push_back(
            clamp_to_byte(static_cast<float>(grey_weighted(bgr[i + 2], bgr[i + 1], bgr[i]))));
    EXPECT_EQ(greys_in_rows(bgr,
                            [](const BYTE* row, BYTE* grey, int width) {
                                ASSERT_TRUE(weighted_grey_row_in_vectors(row, grey, width));
                            }),
              expected);
}

// The intensity as the histograms took it before the rows had vector forms: each channel's
// weighted byte from a table of single-precision products.
TEST_P(WeightedGreyRows, IntensityGivesTheTableSums)
{
    float red[256], green[256], blue[256];
    for (int v = 0; v < 256; ++v) {
        red[v] = 0.212656f * v;
        green[v] = 0.715158f * v;
        blue[v] = 0.072186f * v;
    }
    const std::vector<BYTE> bgr = cube_third();
    std::vector<BYTE> expected;
    for (std::size_t i = 0; i < bgr.size(); i += 3)
        expected.push_back(clamp_to_byte(red[bgr[i + 2]] + green[bgr[i + 1]] + blue[bgr[i]]));
    EXPECT_EQ(greys_in_rows(bgr,
                            [](const BYTE* row, BYTE* grey, int width) {
                                intensity_row(row, grey, width);
                            }),
              expected);
}

VELMORA_VECTOR_LEVELS(WeightedGreyRows);

} // namespace
