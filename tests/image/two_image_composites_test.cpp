/*
 * Checks operations that combine an image with a second one: dividing, a weighted sum, copying
 * green, and displacing pixels by a map. The first three write into the image they are called on,
 * and a refused source must leave it untouched; Displace returns a new image that the caller owns,
 * or null. The displacement tests share a fixture that fixes the global background colour and
 * restores it afterwards, because samples outside the image mix that colour in.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "base/state/frame_globals.h"
#include "image/DibImage.h"
#include "ops_test_images.h"

using namespace ops_test;

namespace {

TEST(CompositeDivide, OpaqueSourceDividedIntoDestination)
{
    struct Row {
        const char* name;
        int source;
        int destination;
        int expected;
    };
    // The result is source x 255 / destination, clamped: 64 into 128 gives 127.5, stored as 128. A
    // zero destination gives 255 for a nonzero source, and 0 when the source is 0 too.
    const Row rows[] = {
        {"white into grey is clamped", 255, 128, 255},
        {"white into black", 255, 0, 255},
        {"grey into black", 90, 0, 255},
        {"black into black", 0, 0, 0},
        {"64 into 128", 64, 128, 128},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (bool indexed : {false, true}) {
            auto destination = indexed ? make_grey(2, 2, [&](int, int) { return row.destination; })
                                       : make_flat_rgb(2, 2, grey(row.destination));
            auto source = indexed ? make_grey(2, 2, [&](int, int) { return row.source; })
                                  : make_flat_rgb(2, 2, grey(row.source));
            ASSERT_TRUE(destination->CompositeDivide(source.get(), 0xFF));
            EXPECT_EQ(level(*destination, 1, 1), row.expected) << "indexed " << indexed;
        }
    }
}

TEST(CompositeDivide, UnselectedColoursBecomeZeroAndAlphaOpaque)
{
    auto destination = make_flat_rgb(1, 1, RGB(100, 100, 100));
    destination->CreateAlpha(40);
    auto source = make_flat_rgb(1, 1, RGB(50, 50, 50));
    // Mask bit 0x1 is red: 50 x 255 / 100 = 127.5 gives 128. The two colours left out are cleared,
    // not kept, and the old alpha of 40 is replaced.
    ASSERT_TRUE(destination->CompositeDivide(source.get(), 0x1));
    EXPECT_EQ(pixel(*destination, 0, 0), RGB(128, 0, 0));
    EXPECT_EQ(destination->GetAlpha(0, 0), 255);
}

TEST(CompositeDivide, RefusesASmallerOrShallowerSource)
{
    auto destination = make_flat_rgb(4, 4, grey(100));
    const auto before = bytes_of(*destination);
    auto narrow = make_flat_rgb(3, 4, grey(10));
    auto shallow = make_grey(4, 4, [](int, int) { return 10; });
    EXPECT_FALSE(destination->CompositeDivide(narrow.get(), 0xFF));
    EXPECT_FALSE(destination->CompositeDivide(shallow.get(), 0xFF));
    EXPECT_FALSE(destination->CompositeDivide(nullptr, 0xFF));
    EXPECT_FALSE(
        destination->CompositeLinear(narrow.get(), 0xFF, std::array{1.0, 0.0, 0.0, 0.0}.data()));
    EXPECT_FALSE(destination->CopyGreenFrom(shallow.get()));
    EXPECT_EQ(bytes_of(*destination), before);
    // A larger source pairs its rows by index.
    auto larger = make_flat_rgb(6, 5, grey(50));
    EXPECT_TRUE(destination->CompositeDivide(larger.get(), 0xFF));
    EXPECT_EQ(level(*destination, 3, 3), 128);
}

TEST(CompositeDivide, CombineUsesBothCoverages)
{
    // A transparent source leaves an opaque destination as it was.
    auto destination = make_flat_rgb(1, 1, RGB(200, 100, 40));
    destination->CreateAlpha(255);
    auto source = make_flat_rgb(1, 1, RGB(10, 20, 30));
    source->CreateAlpha(0);
    // Bit 0x100 on top of the colour mask 0xFF brings in the alphas. With the source fully
    // transparent the quotient, 10 x 255 / 200 for red, must not show at all.
    ASSERT_TRUE(destination->CompositeDivide(source.get(), 0x1FF));
    EXPECT_EQ(pixel(*destination, 0, 0), RGB(200, 100, 40));
    EXPECT_EQ(destination->GetAlpha(0, 0), 255);
}

TEST(CompositeLinear, CoefficientsOfTheFourProducts)
{
    struct Row {
        const char* name;
        // Weights of, in order, self x other / 255, self, other and a constant in units of 255. A
        // constant of 0.5 gives 127.5, stored as 128; 200 + 100 = 300 is clamped to 255.
        double k[4];
        int self;
        int other;
        int expected;
    };
    const Row rows[] = {
        {"product", {1, 0, 0, 0}, 128, 255, 128},    {"this image", {0, 1, 0, 0}, 77, 200, 77},
        {"other image", {0, 0, 1, 0}, 77, 200, 200}, {"constant", {0, 0, 0, 0.5}, 10, 20, 128},
        {"difference", {0, 1, -1, 0}, 200, 50, 150}, {"clamped", {0, 1, 1, 0}, 200, 100, 255},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto self = make_flat_rgb(2, 1, grey(row.self));
        auto other = make_flat_rgb(2, 1, grey(row.other));
        ASSERT_TRUE(self->CompositeLinear(other.get(), 0xFF, row.k));
        EXPECT_EQ(pixel(*self, 1, 0), grey(row.expected));
    }
}

TEST(CompositeLinear, ImagesWithoutAPlaneBlendAsFullyOpaqueOnes)
{
    // Every pair of bytes, once through images without an alpha plane and once through the
    // same images with an opaque plane: the results must not differ by a byte.
    const auto pairs = [](bool opaquePlane) {
        // With red x here and y in the other image, the 65536 pixels meet each pair of red bytes
        // once; green meets them with the roles swapped.
        auto self = make_rgb(256, 256, [](int x, int y) { return RGB(x, y, 255 - x); });
        auto other = make_rgb(256, 256, [](int x, int y) { return RGB(y, x, y / 2); });
        if (opaquePlane) {
            self->CreateAlpha(255);
            other->CreateAlpha(255);
        }
        return std::pair{std::move(self), std::move(other)};
    };
    // Two sets for three rounds: ks[op] is reached for op 0 and 1 alone, as round 2 divides and
    // uses no weights.
    const std::array<double, 4> ks[] = {{1, 0, -0.5, 0.5}, {0.3, 1.2, -0.7, 0.1}};
    for (int op = 0; op < 3; ++op) {
        SCOPED_TRACE(op);
        auto [plain, plainOther] = pairs(false);
        auto [opaque, opaqueOther] = pairs(true);
        for (auto* image : {&plain, &opaque}) {
            CDibImage* other = image == &plain ? plainOther.get() : opaqueOther.get();
            ASSERT_TRUE(op == 2 ? (*image)->CompositeDivide(other, 0x5)
                                : (*image)->CompositeLinear(other, 0x7, ks[op].data()));
        }
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(pixel(*plain, x, y), pixel(*opaque, x, y)) << x << ", " << y;
    }
}

TEST(CopyGreenFrom, TakesOnlyTheGreenByte)
{
    auto self = make_flat_rgb(3, 2, RGB(1, 2, 3));
    auto source = make_rgb(3, 2, [](int x, int y) { return RGB(100, 10 * x + y, 200); });
    ASSERT_TRUE(self->CopyGreenFrom(source.get()));
    EXPECT_EQ(pixel(*self, 2, 1), RGB(1, 21, 3));
    EXPECT_EQ(pixel(*self, 0, 0), RGB(1, 0, 3));
}

class DisplaceTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedBackground = g_backgroundColor;
        g_backgroundColor = RGB(0, 0, 200);
    }
    void TearDown() override { g_backgroundColor = m_savedBackground; }

    static ImagePtr gradient()
    {
        return make_rgb(5, 5, [](int x, int y) { return RGB(40 * x, 40 * y, 7); });
    }
    static ImagePtr uniform_map(int red, int green)
    {
        return make_flat_rgb(5, 5, RGB(red, green, 0));
    }

private:
    COLORREF m_savedBackground = 0;
};

TEST_F(DisplaceTest, UniformMapReproducesOrSamplesTheCentre)
{
    auto image = gradient();
    auto map = uniform_map(128, 128);
    // Map value 128 means no shift, whatever the scale. Measured from the pixel itself the image
    // comes back unchanged; with the last argument FALSE positions count from the centre, so each
    // pixel samples (2, 2) = (80, 80, 7).
    std::unique_ptr<CDibImage> relative(
        image->Displace(nullptr, nullptr, map.get(), 10, 10, 0, 0, TRUE));
    ASSERT_TRUE(relative);
    EXPECT_EQ(bytes_of(*relative), bytes_of(*image));

    std::unique_ptr<CDibImage> centred(
        image->Displace(nullptr, nullptr, map.get(), 10, 10, 0, 0, FALSE));
    ASSERT_TRUE(centred);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pixel(*centred, x, y), RGB(80, 80, 7)) << x << "," << y;
}

TEST_F(DisplaceTest, HalfAPixelOutsideMixesHalfBackground)
{
    auto image = make_flat_rgb(5, 5, RGB(100, 60, 0));
    // Red 64 with scale 1 moves every sample half a pixel left.
    auto map = uniform_map(64, 128);
    std::unique_ptr<CDibImage> result(
        image->Displace(nullptr, nullptr, map.get(), 1, 1, 0, 0, TRUE));
    ASSERT_TRUE(result);
    // Column 0 samples at -0.5, so half of it is background: (100 + 0) / 2 = 50, (60 + 0) / 2 =
    // 30, (0 + 200) / 2 = 100. Column 3 mixes columns 2 and 3, which are alike.
    EXPECT_EQ(pixel(*result, 0, 2), RGB(50, 30, 100));
    EXPECT_EQ(pixel(*result, 3, 2), RGB(100, 60, 0));
}

TEST_F(DisplaceTest, OffsetsSkipRowsAndPixelsOutsideTheImage)
{
    auto image = gradient();
    auto map = uniform_map(128, 128);
    // Two columns fall outside: each row is written from its column 0, three pixels long.
    std::unique_ptr<CDibImage> result(
        image->Displace(nullptr, nullptr, map.get(), 1, 1, 2, -1, TRUE));
    ASSERT_TRUE(result);
    EXPECT_EQ(pixel(*result, 0, 0), pixel(*image, 0, 0)) << "row 0 skipped";
    // Column x of row y takes source (x + 2, y - 1): (0, 1) reads (2, 0) = (80, 0, 7), and (2, 1)
    // reads the last column, 4. Row 0 would need row -1, so it keeps its copy.
    EXPECT_EQ(pixel(*result, 0, 1), RGB(80, 0, 7));
    EXPECT_EQ(pixel(*result, 2, 1), RGB(160, 0, 7));
    EXPECT_EQ(pixel(*result, 3, 1), pixel(*image, 3, 1)) << "left as copied";
}

TEST_F(DisplaceTest, RefusesSmallerMapsAndSurvivesHugeScales)
{
    auto image = gradient();
    auto small = make_flat_rgb(4, 5, RGB(128, 128, 0));
    EXPECT_EQ(image->Displace(nullptr, nullptr, small.get(), 1, 1, 0, 0, TRUE), nullptr);
    // Odd columns carry red 255 and even ones 0, so the huge scale throws samples far out on both
    // sides; they must end as background and not wrap into a valid position.
    auto map = make_rgb(5, 5, [](int x, int) { return RGB(255 * (x % 2), 0, 0); });
    std::unique_ptr<CDibImage> result(
        image->Displace(nullptr, nullptr, map.get(), 1e300, -1e300, 0, 0, TRUE));
    ASSERT_TRUE(result);
    EXPECT_EQ(pixel(*result, 1, 1), RGB(0, 0, 200));
}

TEST_F(DisplaceTest, TransparentMapAndImageAlpha)
{
    auto image = gradient();
    image->CreateAlpha(255);
    auto map = uniform_map(128, 128);
    map->CreateAlpha(0);
    std::unique_ptr<CDibImage> result(
        image->Displace(nullptr, nullptr, map.get(), 1, 1, 0, 0, TRUE));
    ASSERT_TRUE(result);
    // The map's transparency goes into the result's alpha, while the colour stays as sampled.
    EXPECT_EQ(result->GetAlpha(2, 2), 0);
    EXPECT_EQ(pixel(*result, 2, 2), pixel(*image, 2, 2));
}

} // namespace
