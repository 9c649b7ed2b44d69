// The grey row at each vector level against the per-pixel grey of CreateGrayCopy, over a third
// of the colour cube, in rows whose lengths leave every count of pixels in the last group.

#include <gtest/gtest.h>

#include <vector>

#include "image/ops/grey_rows.h"
#include "image/ops/op_frame.h"
#include "platform/processor_features.h"
#include "vector_levels.h"

namespace {

class WeightedGreyRows : public VectorLevelTest {};

TEST_P(WeightedGreyRows, GiveThePerPixelGrey)
{
    // The lanes are taken at the top level only.
    BYTE one = 0;
    EXPECT_EQ(weighted_grey_row_in_vectors(&one, &one, 0),
              VectorLevelInUse() == VectorLevel::Avx512Vbmi);
    std::vector<BYTE> bgr;
    for (int b = 0; b < 256; b += 3)
        for (int g = 0; g < 256; ++g)
            for (int r = 0; r < 256; ++r)
                bgr.insert(bgr.end(), {BYTE(b), BYTE(g), BYTE(r)});
    const int pixels = int(bgr.size() / 3);
    std::vector<BYTE> expected(pixels);
    for (int i = 0; i < pixels; ++i) {
        const BYTE* p = &bgr[3 * std::size_t(i)];
        expected[i] = clamp_to_byte(static_cast<float>(grey_weighted(p[2], p[1], p[0])));
    }
    // One byte past each row stays as it was.
    std::vector<BYTE> grey(pixels + 1, 77);
    for (int x = 0, width = 1; x < pixels; x += width, width = width % 17 + 1) {
        const int count = std::min(width, pixels - x);
        const BYTE after = grey[x + count];
        weighted_grey_row(&bgr[3 * std::size_t(x)], &grey[x], count);
        ASSERT_EQ(grey[x + count], after);
    }
    grey.pop_back();
    EXPECT_EQ(grey, expected);
}

VELMORA_VECTOR_LEVELS(WeightedGreyRows);

} // namespace
