/*
 * Checks the neighbourhood filters on small images whose results can be worked out by hand, then
 * compares the whole-image path of ApplyFilter byte by byte with each filter's own per-pixel
 * Apply. The filters rewrite the image they run on, so a test that needs the old pixels takes a
 * copy or their bytes first. Much of the checking is about borders: weighted kernels leave pixels
 * without a full neighbourhood as they are, the mean averages the neighbours that exist, and the
 * inverted Sobel inverts the pixel itself.
 */
#include <algorithm>
#include <utility>

#include <gtest/gtest.h>

#include "image/DibImage.h"
#include "image/ops/kernel_filters.h"
#include "image/ops/op_frame.h"
#include "ops_test_images.h"

using namespace ops_test;

TEST(KernelFilters, KernelIsIndexedByColumnThenRow)
{
    // Only the right-hand neighbour weighs: every interior pixel takes its right neighbour.
    C3By3Filter filter;
    // A new filter is the identity, so the centre weight has to be cleared before the neighbour's
    // is set. Pixel (1, 1) then takes (2, 1), 10 x 2 + 1 = 21; with the indices swapped it would
    // take (1, 2), which is 12.
    filter.m_kernel[1][1] = 0;
    filter.m_kernel[2][1] = 1;
    auto image = make_grey(4, 3, [](int x, int y) { return 10 * x + y; });
    ASSERT_TRUE(image->ApplyFilter(&filter));
    EXPECT_EQ(level(*image, 1, 1), 21);
    EXPECT_EQ(level(*image, 2, 1), 31);
    EXPECT_EQ(level(*image, 3, 1), 31); // border keeps its value
    EXPECT_EQ(level(*image, 1, 0), 10);
}

TEST(KernelFilters, IdentityFilterAndTinyImagesLeaveEveryPixel)
{
    auto image = make_rgb(5, 4, [](int x, int y) { return RGB(x * 40, y * 50, 7); });
    const auto before = bytes_of(*image);
    C3By3Filter identity;
    ASSERT_TRUE(image->ApplyFilter(&identity));
    EXPECT_EQ(bytes_of(*image), before);

    // No pixel of a 2 x 2 image has all its neighbours, so weighted kernels change nothing.
    auto tiny = make_rgb(2, 2, [](int x, int y) { return grey(60 * (x + 2 * y)); });
    const auto tinyBefore = bytes_of(*tiny);
    EXPECT_TRUE(tiny->FindHorizontalEdges());
    EXPECT_TRUE(tiny->FindVerticalEdges());
    EXPECT_TRUE(tiny->Blur());
    EXPECT_EQ(bytes_of(*tiny), tinyBefore);
    // The mean needs no full neighbourhood, so it does change this image: each pixel sees all four
    // levels 0, 60, 120 and 180 and becomes 90.
    EXPECT_TRUE(tiny->MeanFilter());
    EXPECT_NE(bytes_of(*tiny), tinyBefore);
}

TEST(KernelFilters, HorizontalEdgesBrightenOnlyADownwardDarkToLightStep)
{
    auto image = make_rgb(6, 8, [](int, int y) { return y < 4 ? grey(0) : grey(255); });
    ASSERT_TRUE(image->FindHorizontalEdges());
    for (int y = 0; y < 8; ++y) {
        // Rows 3 and 4 are the inner rows whose neighbours above and below differ, and the
        // response to 0 against 255 clamps at 255. Rows 1, 2, 5 and 6 see equal neighbours and
        // give 0.
        const int expected = (y == 3 || y == 4 || y == 7) ? 255 : 0; // row 7 is border
        EXPECT_EQ(pixel(*image, 2, y), grey(expected)) << y;
    }
    EXPECT_EQ(pixel(*image, 0, 3), grey(0)); // left border column keeps its value

    // A light-to-dark step gives a negative response, which clamps to 0. Only the interior is
    // checked, since the border keeps its 255 in the upper rows.
    auto inverse = make_rgb(6, 8, [](int, int y) { return y < 4 ? grey(255) : grey(0); });
    ASSERT_TRUE(inverse->FindHorizontalEdges());
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 5; ++x)
            EXPECT_EQ(pixel(*inverse, x, y), grey(0)) << x << "," << y;
}

TEST(KernelFilters, VerticalEdgesOnAMaskUseTheIndexGradient)
{
    auto mask = make_grey(5, 3, [](int x, int) { return 10 * x; });
    ASSERT_TRUE(mask->FindVerticalEdges());
    for (int x = 1; x < 4; ++x)
        EXPECT_EQ(level(*mask, x, 1), 80) << x; // (1 + 2 + 1) x 20
    // Border pixels keep their own index: 10 x 0 and 10 x 4 in the outer columns, and 10 x 2 in
    // the top row.
    EXPECT_EQ(level(*mask, 0, 1), 0);
    EXPECT_EQ(level(*mask, 4, 1), 40);
    EXPECT_EQ(level(*mask, 2, 0), 20);
}

TEST(KernelFilters, BlurPullsAnOddPixelTowardItsNeighboursInsideAThreePixelBorder)
{
    // One bright pixel on black shows the kernel's weights one at a time, each output being 160 x
    // weight / 16. In a 9 x 9 image the three-pixel border leaves only columns and rows 3 to 5 to
    // be filtered, so the pixels checked all lie inside.
    auto image = make_grey(9, 9, [](int x, int y) { return x == 4 && y == 4 ? 160 : 0; });
    ASSERT_TRUE(image->Blur());
    EXPECT_EQ(level(*image, 4, 4), 0);  // -4 x 160 / 16 clamps to 0
    EXPECT_EQ(level(*image, 3, 4), 40); // 4 x 160 / 16
    EXPECT_EQ(level(*image, 3, 3), 10); // 160 / 16

    // Six columns are all border when three are kept on each side, so nothing may change although
    // the height alone would leave rows 3 to 5.
    auto narrow = make_rgb(6, 9, [](int x, int y) { return grey((x * 37 + y * 11) % 256); });
    const auto before = bytes_of(*narrow);
    ASSERT_TRUE(narrow->Blur());
    EXPECT_EQ(bytes_of(*narrow), before);
}

TEST(KernelFilters, MeanAveragesOnlyTheNeighboursInside)
{
    // The levels run from 0 to 80 in tens, row by row. The divisor is the count of neighbours
    // inside: 80 / 4 = 20 in the corner, 150 / 6 = 25 on the edge and 360 / 9 = 40 in the centre.
    auto image = make_grey(3, 3, [](int x, int y) { return 10 * (3 * y + x); });
    ASSERT_TRUE(image->MeanFilter());
    EXPECT_EQ(level(*image, 0, 0), (0 + 10 + 30 + 40) / 4);
    EXPECT_EQ(level(*image, 1, 0), (0 + 10 + 20 + 30 + 40 + 50) / 6);
    EXPECT_EQ(level(*image, 1, 1), 40);
}

TEST(KernelFilters, MedianKeepsTheChannelsOfOneNeighbourTogether)
{
    // Sums: 3 x 300 (tied colours), 3 x 0, 3 x 765: the middle element is a whole tied colour.
    auto image = make_rgb(3, 3, [](int x, int y) {
        if (y == 0)
            return RGB(0, 0, 0);
        if (y == 2)
            return RGB(255, 255, 255);
        return x == 0 ? RGB(300 - 200, 200, 0) : RGB(0, 100, 200);
    });
    ASSERT_TRUE(image->MedianFilter3x3());
    const COLORREF centre = pixel(*image, 1, 1);
    // Pixels are ranked by the sum of their channels and the chosen one is copied whole. Both
    // colours of the middle row sum to 300, and the order among equal sums is left open, so either
    // one passes.
    EXPECT_TRUE(centre == RGB(100, 200, 0) || centre == RGB(0, 100, 200)) << std::hex << centre;
    // 6 inside: element 3 of the sums 0, 0, 0, 300, 300, 300.
    const COLORREF top = pixel(*image, 1, 0);
    EXPECT_TRUE(top == RGB(100, 200, 0) || top == RGB(0, 100, 200)) << std::hex << top;
}

TEST(KernelFilters, InvertedSobelDrawsDarkEdgesOnWhite)
{
    // Columns 0 and 1 are black, the rest 100. Columns 1 and 2 have the step between their left
    // and right neighbours; column 3 has 100 on both sides, so its response of 0 inverts to 255.
    auto image = make_rgb(5, 5, [](int x, int) { return x < 2 ? grey(0) : grey(100); });
    ASSERT_TRUE(image->InvertedSobelEdges());
    EXPECT_EQ(pixel(*image, 3, 2), grey(255));       // flat interior
    EXPECT_EQ(pixel(*image, 1, 2), grey(255 - 255)); // 4 x 100 clamps
    EXPECT_EQ(pixel(*image, 2, 2), grey(255 - 255));
    EXPECT_EQ(pixel(*image, 4, 2), grey(155)); // border: 255 - own value
}

TEST(KernelFilters, FailWithoutPixelsOrFilter)
{
    CDibImage empty;
    C3By3MeanFilter mean;
    EXPECT_FALSE(empty.ApplyFilter(&mean));
    EXPECT_FALSE(empty.Blur());
    auto image = make_flat_rgb(3, 3, grey(1));
    EXPECT_FALSE(image->ApplyFilter(nullptr));
}

namespace {

// Runs the filter pixel by pixel through Apply, as ApplyFilter does without a whole-image
// path.
CDibImage PixelByPixel(const CDibImage& source, CUserDefinedFilter& filter)
{
    // Reads come from one copy and writes go to the other. Writing in place would feed finished
    // pixels into the neighbourhoods of later ones.
    CDibImage copy(source, TRUE);
    CDibImage out(source, TRUE);
    LockedBits from(copy);
    LockedBits to(out);
    const int channels = source.GetBytesPerPixel();
    for (int y = 0; y < source.GetHeight(); ++y)
        for (int x = 0; x < source.GetWidth(); ++x) {
            const COLORREF v = filter.Apply(&copy, from.get(), x, y);
            BYTE* p = to.Row(y) + x * channels;
            // Blue comes first in memory but sits in bits 16 to 23 of a COLORREF, so bytes 0, 1
            // and 2 take shifts of 16, 8 and 0. An 8-bit image has one byte per pixel and uses the
            // shift of 16 alone.
            for (int i = 0; i < channels; ++i)
                p[i] = static_cast<BYTE>(v >> (16 - 8 * i));
        }
    return out;
}

CDibImage PatternImage(int width, int height, int bitCount)
{
    CDibImage source;
    // EXPECT rather than ASSERT, because the ASSERT macros of gtest return without a value and so
    // do not compile in a function that returns an image.
    EXPECT_TRUE(source.CreateDIB(width, height, static_cast<WORD>(bitCount)));
    LockedBits bits(source);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * source.GetBytesPerPixel(); ++x)
            bits.Row(y)[x] = static_cast<BYTE>((x * 89 + y * 37) ^ (x * y));
    return source;
}

template <int N> void ExpectWholeEqualsPixelByPixel(int bitCount, int divisor)
{
    CDibImage source = PatternImage(37, 23, bitCount);
    WeightedKernelFilter<N> filter;
    // The weights lie between -4 and 4 and are not symmetric: [1][0] is 7 - 4 = 3 while [0][1] is
    // 3 - 4 = -1, so a path that swaps column and row gives other bytes.
    for (int dx = 0; dx < N; ++dx)
        for (int dy = 0; dy < N; ++dy)
            filter.m_kernel[dx][dy] = (dx * 7 + dy * 3) % 9 - 4; // negative sums too
    filter.m_divisor = divisor;
    filter.m_offset = 20;
    // This must come before ApplyFilter, which overwrites the source.
    const CDibImage expected = PixelByPixel(source, filter);
    ASSERT_TRUE(source.ApplyFilter(&filter));
    LockedBits a(source), b(expected);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37 * source.GetBytesPerPixel(); ++x)
            ASSERT_EQ(a.Row(y)[x], b.Row(y)[x])
                << N << "x" << N << " at " << bitCount << " bits, divisor " << divisor
                << ", byte " << x << " of row " << y;
}

} // namespace

TEST(KernelFilters, WholeImagePathMatchesThePixelFormula)
{
    // The divisors cover one, powers of two, other numbers and both signs. With 1 << 21 even the
    // largest sum, 49 weights x 4 x 255 = 49980, gives a quotient below one, so little but the
    // offset of 20 is left.
    for (int bitCount : {8, 24})
        for (int divisor : {1, 3, -7, 16, -4, 1 << 21}) {
            ExpectWholeEqualsPixelByPixel<3>(bitCount, divisor);
            ExpectWholeEqualsPixelByPixel<5>(bitCount, divisor);
            ExpectWholeEqualsPixelByPixel<7>(bitCount, divisor);
        }
}

TEST(KernelFilters, WholeImageMeanAndInvertedSobelMatchTheirFormulas)
{
    // Single rows and columns, two of each, and a larger image.
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 5}, {5, 1}, {2, 3}, {3, 2}, {2, 2}, {3, 3}, {37, 23}};
    for (int bitCount : {8, 24})
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(testing::Message() << width << " x " << height << " at " << bitCount << " bits");
            CDibImage source = PatternImage(width, height, bitCount);
            C3By3MeanFilter mean;
            const CDibImage expectedMean = PixelByPixel(source, mean);
            // The mean runs on a copy, since the edge filters below need the source unchanged.
            CDibImage averaged(source, TRUE);
            ASSERT_TRUE(averaged.ApplyFilter(&mean));
            EXPECT_EQ(bytes_of(averaged), bytes_of(expectedMean));

            // The stronger of the two edge responses, inverted.
            CDibImage vertical(source, TRUE), horizontal(source, TRUE), sobel(source, TRUE);
            ASSERT_TRUE(vertical.FindVerticalEdges());
            ASSERT_TRUE(horizontal.FindHorizontalEdges());
            ASSERT_TRUE(sobel.InvertedSobelEdges());
            LockedBits v(vertical), h(horizontal), out(sobel);
            // The border needs no exception here. Both edge images keep the pixel's own value
            // there, so the formula gives 255 minus that value, as the inverted Sobel does.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width * source.GetBytesPerPixel(); ++x)
                    ASSERT_EQ(out.Row(y)[x], 255 - std::max(v.Row(y)[x], h.Row(y)[x]))
                        << "byte " << x << " of row " << y;
        }
}
