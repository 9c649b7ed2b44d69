#include "image/ops/edge_detect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "ops_test_images.h"

using namespace ops_test;

namespace {

// Sets the shared settings for one test and puts back the program's initial values after it.
class EdgeSettingsTest : public ::testing::Test {
protected:
    void TearDown() override { g_edgeDetectSettings = EdgeDetectSettings{}; }
    static void use(int op, double amount)
    {
        g_edgeDetectSettings.op = op;
        g_edgeDetectSettings.amount = amount;
    }
};

using Nine = std::array<BYTE, 9>;
// d[0..2] the left column top to bottom, d[3..5] the middle one, d[6..8] the right one.
constexpr Nine kRampRight = {10, 10, 10, 20, 20, 20, 30, 30, 30};
constexpr Nine kDarkCentre = {10, 10, 10, 10, 0, 10, 10, 10, 10};
constexpr Nine kBrightCentre = {0, 0, 0, 0, 255, 0, 0, 0, 0};
constexpr Nine kStepRight = {0, 0, 0, 0, 0, 0, 255, 255, 255};

using EdgeDetectTest = EdgeSettingsTest;

TEST_F(EdgeDetectTest, OperatorResponsesWorkedOutByHand)
{
    struct Row {
        int op;
        double amount;
        Nine d;
        int expected;
    };
    const Row rows[] = {
        {kEdgeSobel, 1.0, kRampRight, 80},          // h = 4 x 20, v = 0
        {kEdgeSobel, 2.0, kRampRight, 113},         // sqrt(6400 x 2)
        {kEdgeSobel, 2.0, kStepRight, 255},         // 1442 clamped
        {kEdgePrewitt, 1.0, kRampRight, 60},        // the largest compass sum, m4
        {kEdgePrewitt, 1.0, kBrightCentre, 0},      // every sum negative: 0
        {kEdgeGradient, 1.0, kRampRight, 40},       // h = 4 x (30 - 20)
        {kEdgeRoberts, 1.0, kRampRight, 56},        // sqrt(40^2 + 40^2)
        {kEdgeDifferential, 1.0, kRampRight, 40},   // h = 2 x 20
        {kEdgeLaplace, 1.0, kDarkCentre, 80},
        {kEdgeLaplace, 2.5, kDarkCentre, 200},
        {kEdgeLaplace, 1.0, kBrightCentre, 0},      // -2040 stored as 0
        {kEdgeLaplace, 1.0, kRampRight, 0},
        {6, 1.0, kStepRight, 0},                    // no such operator
        {-1, 1.0, kStepRight, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "operator " << row.op << " amount " << row.amount);
        use(row.op, row.amount);
        EXPECT_EQ(EdgeDetect(row.d.data()), row.expected);
    }
}

TEST_F(EdgeDetectTest, FlatGreyGivesBlackWithEveryOperator)
{
    for (int op = kEdgeSobel; op <= kEdgeLaplace; ++op) {
        SCOPED_TRACE(op);
        use(op, 2.0);
        auto image = make_flat_rgb(6, 5, grey(120));
        image->FindEdges(nullptr, 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ(pixel(*image, x, y), 0u) << x << "," << y;
    }
}

TEST_F(EdgeDetectTest, FindEdgesWrapsRoundTheImageEdges)
{
    // Column 3 is 20, the rest 0. Column 0 sees column 3 as its left neighbour.
    use(kEdgeSobel, 1.0);
    auto image = make_rgb(4, 4, [](int x, int) { return grey(x == 3 ? 20 : 0); });
    image->CreateAlpha(33);
    RecordingProgress progress;
    image->FindEdges(nullptr, 0, &progress);
    const int expected[4] = {80, 0, 80, 0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(*image, x, y), grey(expected[x])) << x << "," << y;
    EXPECT_EQ(image->GetAlpha(2, 2), 33);
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<int, int>>{{0, 100}}));
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.front(), 0);
    EXPECT_EQ(progress.positions.back(), 100);
}

TEST_F(EdgeDetectTest, FindEdgesRaisesAnAmountBelowOneAndKeepsIt)
{
    use(kEdgeSobel, 0.25);
    auto image = make_rgb(4, 4, [](int x, int) { return grey(x == 3 ? 20 : 0); });
    image->FindEdges(nullptr, 0);
    EXPECT_EQ(g_edgeDetectSettings.amount, 1.0);
    EXPECT_EQ(pixel(*image, 0, 1), grey(80));
}

TEST_F(EdgeDetectTest, FindEdgesBlacksOutEverythingOutsideThePartialSelection)
{
    use(kEdgeSobel, 2.0);
    const auto colour = [](int x, int y) { return RGB(x * 30, y * 40, (x * y * 17) % 256); };
    auto whole = make_rgb(8, 6, colour);
    auto selected = make_rgb(8, 6, colour);
    whole->FindEdges(nullptr, 0);

    CImageDoc doc;
    doc.SetCanvasSize(8, 6);
    doc.SetSelection(CChannel::NewSelection(8, 6, &doc));
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 2, 1, 4, 3);
    selected->FindEdges(&doc, 0);
    int inside = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool in = x >= 2 && x < 6 && y >= 1 && y < 4;
            // Inside, neighbours beyond the bounds are still the image's own pixels.
            EXPECT_EQ(pixel(*selected, x, y), in ? pixel(*whole, x, y) : 0u) << x << "," << y;
            inside += in && pixel(*whole, x, y) != 0;
        }
    EXPECT_GT(inside, 0);
}

TEST(SobelEdgeMap, ScaleTwoMultipliesTheRoundedMagnitudeByFive)
{
    // Round (2, 2): the right-hand neighbour holds a and the lower right one z, so
    // gx = 2a + z and gy = z.
    struct Row {
        int a, z;
        int expected;
    };
    const Row rows[] = {
        {10, 0, 100}, // magnitude 20
        {25, 1, 255}, // sqrt(2602) rounds to 51: 255
        {30, 0, 255}, // 60 gives 300, at most 255
        {0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "a " << row.a << " z " << row.z);
        auto image = make_rgb(5, 5, [&](int x, int y) {
            if (x == 3 && y == 2)
                return grey(row.a);
            return grey(x == 3 && y == 3 ? row.z : 0);
        });
        SobelEdgeMap(nullptr, image.get(), 2.0, kFetchEdgeClamp, FALSE);
        EXPECT_EQ(pixel(*image, 2, 2), grey(row.expected));
    }
}

TEST(SobelEdgeMap, ClampsOutsideTheImageAndKeepsAlpha)
{
    // A vertical step between columns 1 and 2; at column 0 the clamped left neighbour repeats
    // column 0, so only columns 1 and 2 respond. Scale below 1 counts as 1 (factor 10).
    auto image = make_rgb(4, 3, [](int x, int) { return grey(x >= 2 ? 6 : 0); });
    image->CreateAlpha(90);
    SobelEdgeMap(nullptr, image.get(), 0.5, kFetchEdgeClamp, FALSE);
    const int expected[4] = {0, 240, 240, 0}; // 4 x 6 = 24, times 10
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(*image, x, y), grey(expected[x])) << x << "," << y;
    EXPECT_EQ(image->GetAlpha(0, 0), 90);
}

// Every byte as the magnitude is defined pixel by pixel: the nine neighbours fetched with the
// clamped edge, the rounded root of gx^2 + gy^2, scaled and held to 255. Noise, hard steps of
// 0 and 255 (the largest gradients), grey and colour, images narrower than a neighbourhood.
TEST(SobelEdgeMap, EveryByteFollowsThePixelByPixelMagnitude)
{
    auto defined = [](const CDibImage& image, double scale) {
        const int channels = image.GetBitCount() == 8 ? 1 : 3;
        const std::uint64_t factor = std::uint64_t(655360 / std::max(scale, 1.0));
        std::vector<BYTE> bytes;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                BYTE n[9][4] = {};
                for (int k = 0; k < 9; ++k)
                    FetchEdgePixel(&image, x + k / 3 - 1, y + k % 3 - 1, n[k], kFetchEdgeClamp,
                                   nullptr);
                for (int c = 0; c < channels; ++c) {
                    const int gx = (n[6][c] - n[0][c]) + 2 * (n[7][c] - n[1][c]) +
                                   (n[8][c] - n[2][c]);
                    const int gy = (n[2][c] - n[0][c]) + 2 * (n[5][c] - n[3][c]) +
                                   (n[8][c] - n[6][c]);
                    const std::uint64_t root = RoundedSqrt(unsigned(gx * gx + gy * gy));
                    bytes.push_back(BYTE(std::min<std::uint64_t>((root * factor) >> 16, 255)));
                }
            }
        return bytes;
    };
    auto stored = [](const CDibImage& image) {
        const int channels = image.GetBitCount() == 8 ? 1 : 3;
        std::vector<BYTE> bytes;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x) {
                const BYTE* p = image.GetPixelPtr(x, y);
                bytes.insert(bytes.end(), p, p + channels);
            }
        return bytes;
    };
    auto steps = [](int x, int y) { return ((x / 2 + y) % 3 == 0) ? 255 : 0; };
    const std::function<ImagePtr()> images[] = {
        [] { return make_noise_rgb(67, 13, true); },
        [] { return make_noise_rgb(3, 3, false); },
        [&] { return make_rgb(9, 8, [&](int x, int y) { return grey(steps(x, y)); }); },
        [&] { return make_grey(31, 17, [&](int x, int y) { return (x * 37 + y * y * 11) % 256; }); },
        [&] { return make_grey(1, 5, [&](int x, int y) { return steps(x, y); }); },
    };
    for (const double scale : {1.0, 2.0, 3.7}) {
        for (std::size_t i = 0; i < std::size(images); ++i) {
            SCOPED_TRACE(testing::Message() << "image " << i << " scale " << scale);
            ImagePtr image = images[i]();
            const std::vector<BYTE> expected = defined(*image, scale);
            SobelEdgeMap(nullptr, image.get(), scale, kFetchEdgeClamp, FALSE);
            EXPECT_EQ(stored(*image), expected);
        }
    }
}

TEST(SobelEdgeMap, FetchEdgePixelModesOutsideTheImage)
{
    auto image = make_rgb(3, 2, [](int x, int y) { return RGB(x, y, 7); });
    struct Row {
        int mode, x, y;
        COLORREF expected;
    };
    const Row rows[] = {
        {kFetchEdgeWrap, -1, 0, RGB(2, 0, 7)}, {kFetchEdgeWrap, 3, -1, RGB(0, 1, 7)},
        {kFetchEdgeClamp, -4, 5, RGB(0, 1, 7)}, {kFetchEdgeZero, 3, 0, RGB(0, 0, 0)},
        {9, 3, 0, RGB(0, 0, 0)},                {kFetchEdgeZero, 1, 1, RGB(1, 1, 7)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " at " << row.x << "," << row.y);
        BYTE bgr[3] = {99, 99, 99};
        FetchEdgePixel(image.get(), row.x, row.y, bgr, row.mode);
        EXPECT_EQ(RGB(bgr[2], bgr[1], bgr[0]), row.expected);
    }
}

TEST(RoundedSqrt, IsTheNearestInteger)
{
    EXPECT_EQ(RoundedSqrt(12), 3u);
    EXPECT_EQ(RoundedSqrt(13), 4u);
    for (unsigned v = 0; v < 200000; ++v)
        ASSERT_EQ(RoundedSqrt(v), unsigned(std::floor(std::sqrt(double(v)) + 0.5))) << v;
    for (unsigned v : {4294967295u, 4294836225u, 2147483648u})
        EXPECT_EQ(RoundedSqrt(v), unsigned(std::floor(std::sqrt(double(v)) + 0.5))) << v;
}

TEST(Laplace, KeepsFlaggedEdgesAndMakesAlphaFromWhatRemains)
{
    // Pass 1 gives 50, 178 (the bright pixel's Laplacian is negative), 50; pass 2 keeps the
    // values that touch a flagged one and drops the flagged one itself.
    auto image = make_rgb(3, 1, [](int x, int) { return grey(x == 1 ? 100 : 0); });
    image->CreateAlpha(255);
    ASSERT_TRUE(image->Laplace(nullptr, nullptr, FALSE));
    const int colour[3] = {50, 0, 50};
    const int alpha[3] = {255, 0, 255};
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(pixel(*image, x, 0), grey(colour[x])) << x;
        EXPECT_EQ(image->GetAlpha(x, 0), alpha[x]) << x;
    }

    auto flat = make_flat_rgb(4, 3, grey(100));
    flat->CreateAlpha(255);
    ASSERT_TRUE(flat->Laplace(nullptr, nullptr, FALSE));
    EXPECT_EQ(pixel(*flat, 1, 1), 0u);
    EXPECT_EQ(flat->GetAlpha(1, 1), 0);
}

TEST(Laplace, ProgressCountsImageRowsSoALowSelectionPassesOneHundred)
{
    auto image = make_rgb(10, 140, [](int x, int y) { return grey((x * 7 + y) % 256); });
    CImageDoc doc;
    doc.SetCanvasSize(10, 140);
    doc.SetSelection(CChannel::NewSelection(10, 140, &doc));
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 0, 100, 10, 20);
    const auto before = bytes_of(*image);
    RecordingProgress progress;
    ASSERT_TRUE(image->Laplace(&doc, &progress, FALSE));
    EXPECT_EQ(progress.positions, (std::vector<int>{500, 500}));
    // Rows above the selection keep their pixels.
    auto untouched = make_rgb(10, 140, [](int x, int y) { return grey((x * 7 + y) % 256); });
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(pixel(*image, x, 50), pixel(*untouched, x, 50));
    EXPECT_NE(bytes_of(*image), before);
}

} // namespace

// Every pixel whose neighbours all lie inside the image gets the operator's response to them,
// whether it is worked out alone or along a row with its neighbours.
TEST_F(EdgeDetectTest, FindEdgesGivesEachInsidePixelItsOperatorResponse)
{
    const int ops[] = {kEdgeSobel, kEdgePrewitt, kEdgeGradient, kEdgeRoberts, kEdgeDifferential,
                       kEdgeLaplace};
    for (int bitCount : {8, 24})
        for (int op : ops)
            for (double amount : {1.0, 2.7}) {
                SCOPED_TRACE(testing::Message() << "operator " << op << ", amount " << amount
                                                << ", " << bitCount << " bits");
                use(op, amount);
                auto source = bitCount == 8 ? make_grey(67, 9, [](int x, int y) {
                    return int((unsigned(x * 7919 + y * 104729) * 2654435761u) >> 24);
                })
                                            : make_noise_rgb(67, 9, false);
                CDibImage edges(*source, TRUE);
                edges.FindEdges(nullptr, 0);
                const int channels = source->GetBytesPerPixel();
                LockedBits in(*source), out(edges);
                for (int y = 1; y + 1 < 9; ++y)
                    for (int x = 1; x + 1 < 67; ++x)
                        for (int c = 0; c < channels; ++c) {
                            BYTE d[9];
                            for (int k = 0; k < 9; ++k)
                                d[k] = in.Row(y + k % 3 - 1)[(x + k / 3 - 1) * channels + c];
                            ASSERT_EQ(out.Row(y)[x * channels + c], EdgeDetect(d))
                                << "byte " << c << " of pixel " << x << "," << y;
                        }
            }
}

namespace {

// Random bytes that are mostly 0 or 255, so that gradients reach their largest values and
// the magnitudes pass 255 at every amount; the rest of the range in between.
ImagePtr make_high_contrast_rgb(int width, int height)
{
    return make_rgb(width, height, [](int x, int y) {
        const unsigned bits = unsigned(x * 7919 + y * 104729) * 2654435761u;
        COLORREF colour = 0;
        for (int c = 0; c < 3; ++c) {
            const unsigned pick = (bits >> (8 * c + 5)) & 7;
            const int value = pick < 3 ? 0 : pick < 6 ? 255 : int((bits >> (4 * c)) & 0xFF);
            colour |= COLORREF(value) << (8 * c);
        }
        return colour;
    });
}

// FNV-1a folded over another digest, to pin many outputs in one number.
std::uint64_t fold(std::uint64_t hash, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xFF;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

// The bytes of Find Edges for each operator, folded over amounts (whole and not, past the
// largest whole amount a fast path may take), edge modes, grey and colour images with and
// without alpha, widths that leave part of a row after whole vectors, and a partial selection.
TEST_F(EdgeDetectTest, FindEdgesKeepsItsBytes)
{
    struct Row {
        int op;
        std::uint64_t digest;
    };
    const Row rows[] = {
        {kEdgeSobel, 0x8fbaa43087a45e8dull},
        {kEdgePrewitt, 0x2115099927ad86a2ull},
        {kEdgeGradient, 0xa8ead52fa005bbaaull},
        {kEdgeRoberts, 0x27c4967eba7568ffull},
        {kEdgeDifferential, 0xc6fdf5054e5c1b6cull},
        {kEdgeLaplace, 0x4ab134f02cbe165cull},
        {7, 0x64180828427caeb8ull},
    };
    std::vector<ImagePtr> sources;
    sources.push_back(make_noise_rgb(70, 9, true));
    sources.push_back(make_high_contrast_rgb(45, 8));
    sources.push_back(make_grey(45, 7, [](int x, int y) {
        return int((unsigned(x * 7919 + y * 104729) * 2654435761u) >> 24) < 128 ? 0 : 255;
    }));
    sources.push_back(make_grey(33, 6, [](int x, int y) { return (x * 37 + y * 91) % 256; }));
    CImageDoc doc;
    doc.SetCanvasSize(45, 8);
    doc.SetSelection(CChannel::NewSelection(45, 8, &doc));
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 3, 1, 38, 6);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "operator " << row.op);
        std::uint64_t digest = 1469598103934665603ull;
        for (double amount : {1.0, 2.0, 2.7, 6.0, 255.0, 65025.0, 70000.0})
            for (int edgeMode : {1, 2, 3})
                for (std::size_t s = 0; s <= sources.size(); ++s) {
                    use(row.op, amount);
                    g_edgeDetectSettings.edgeMode = edgeMode;
                    // The last case is the high-contrast image inside the selection.
                    const bool selected = s == sources.size();
                    CDibImage edges(*sources[selected ? 1 : s], TRUE);
                    edges.FindEdges(selected ? &doc : nullptr, 0);
                    digest = fold(digest, digest_of(edges));
                }
        EXPECT_EQ(digest, row.digest) << std::hex << digest;
    }
}

// Find Edges written into another image of the source's shape gives the bytes Find Edges
// leaves in a copy of the source, reporting the same progress, over every operator, whole
// and other amounts, edge modes, grey and colour images with alpha and uneven widths; the
// target's stray pixels are all replaced and its alpha plane stays.
TEST_F(EdgeDetectTest, FindEdgesIntoAnotherImageMatchesFindEdgesOnACopy)
{
    std::vector<ImagePtr> sources;
    sources.push_back(make_noise_rgb(70, 9, true));
    sources.push_back(make_high_contrast_rgb(45, 8));
    sources.push_back(make_grey(33, 6, [](int x, int y) { return (x * 37 + y * 91) % 256; }));
    for (int op : {kEdgeSobel, kEdgePrewitt, kEdgeRoberts, kEdgeLaplace})
        for (double amount : {0.5, 2.7, 6.0})
            for (int edgeMode : {1, 2})
                for (const ImagePtr& source : sources) {
                    SCOPED_TRACE(testing::Message() << op << " " << amount << " " << edgeMode << " "
                                                    << source->GetWidth());
                    use(op, amount);
                    g_edgeDetectSettings.edgeMode = edgeMode;
                    CDibImage copy(*source, TRUE);
                    RecordingProgress copyProgress;
                    copy.FindEdges(nullptr, 0, &copyProgress);

                    use(op, amount);
                    CDibImage target(*source, TRUE);
                    {
                        LockedBits bits(target);
                        for (int y = 0; y < target.GetHeight(); ++y)
                            std::fill_n(bits.Row(y), target.GetWidth() * target.GetBytesPerPixel(),
                                        BYTE(0x5A));
                    }
                    RecordingProgress progress;
                    ASSERT_TRUE(find_edges_into(*source, target, &progress));
                    EXPECT_EQ(bytes_of(target), bytes_of(copy));
                    EXPECT_EQ(progress.positions, copyProgress.positions);
                }
    // Another shape or depth is refused and left alone.
    CDibImage narrower(*make_noise_rgb(69, 9, false), TRUE);
    const std::uint64_t before = digest_of(narrower);
    EXPECT_FALSE(find_edges_into(*sources[0], narrower, nullptr));
    EXPECT_FALSE(
        find_edges_into(*make_grey(70, 9, [](int, int) { return 9; }), *sources[0], nullptr));
    EXPECT_EQ(digest_of(narrower), before);
}
