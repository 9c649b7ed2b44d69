#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "image/DibImage.h"
#include "image/octree_quantize.h"

namespace {

// A 24-bit image whose pixel i (rows top to bottom) is colours[i % size], as 0x00BBGGRR.
CDibImage Image(int width, int height, const std::vector<COLORREF>& colours)
{
    CDibImage image;
    image.CreateDIB(width, height, 24);
    for (int i = 0; i < width * height; ++i)
        image.SetPixel(i % width, i / width, colours[i % colours.size()]);
    return image;
}

// The map entries as (red, green, blue).
std::vector<std::tuple<int, int, int>> MapColours()
{
    std::vector<std::tuple<int, int, int>> colours;
    const BYTE* map = octree_colour_map();
    for (int i = 0; i < octree_colour_count(); ++i)
        colours.emplace_back(map[3 * i + 2], map[3 * i + 1], map[3 * i]);
    return colours;
}

class OctreeQuantize : public ::testing::Test {
protected:
    void TearDown() override { octree_free(); }

    // Classifies the image for at most `maxColours` and reduces; the map's colours.
    std::vector<std::tuple<int, int, int>> Quantize(const CDibImage& image, int maxColours)
    {
        EXPECT_EQ(octree_init(maxColours), 1);
        EXPECT_EQ(octree_classify(image), 1);
        EXPECT_EQ(octree_reduce_and_map(), 1);
        return MapColours();
    }
};

TEST_F(OctreeQuantize, DepthFollowsTheColourCount)
{
    const struct {
        int colours;
        int depth;
    } cases[] = {{0, 6}, {300, 6}, {256, 6}, {-4, 6}, {16, 4}, {2, 2}, {1, 2}, {64, 5}};
    for (const auto& c : cases) {
        ASSERT_EQ(octree_init(c.colours), 1);
        EXPECT_EQ(octree_depth(), c.depth) << c.colours;
    }
    octree_free();
    EXPECT_EQ(octree_depth(), 0);
    EXPECT_EQ(octree_colour_map(), nullptr);
}

TEST_F(OctreeQuantize, OneColourGivesOneEntryOfIt)
{
    EXPECT_EQ(Quantize(Image(7, 5, {RGB(200, 17, 99)}), 256),
              (std::vector<std::tuple<int, int, int>>{{200, 17, 99}}));
}

TEST_F(OctreeQuantize, EntriesAreMeansRoundedToTheNearest)
{
    // 10 and 11 share a cube of depth 6; the mean 10.5 rounds up. Two far colours stay
    // apart when two colours are allowed.
    auto colours = Quantize(Image(4, 1, {RGB(10, 0, 0), RGB(11, 0, 0)}), 256);
    EXPECT_EQ(colours, (std::vector<std::tuple<int, int, int>>{{11, 0, 0}}));
    colours = Quantize(Image(4, 4, {RGB(0, 0, 0), RGB(255, 255, 255)}), 2);
    EXPECT_EQ(colours, (std::vector<std::tuple<int, int, int>>{{0, 0, 0}, {255, 255, 255}}));
}

TEST_F(OctreeQuantize, ManyColoursReduceToTheMaximum)
{
    std::vector<COLORREF> thousand;
    for (int i = 0; i < 1000; ++i)
        thousand.push_back(RGB(i * 37 % 256, i * 101 % 256, i * 7 % 256));
    const CDibImage image = Image(100, 50, thousand);
    for (int maxColours : {256, 16, 4, 2}) {
        const auto colours = Quantize(image, maxColours);
        EXPECT_LE(colours.size(), std::size_t(maxColours));
        EXPECT_GE(colours.size(), 1u);
        EXPECT_EQ(std::set(colours.begin(), colours.end()).size(), colours.size()) << maxColours;
    }
    // Sixteen well-spread colours to four.
    std::vector<COLORREF> sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back(RGB((i & 1) * 255, (i >> 1 & 1) * 255, (i >> 2) * 85));
    EXPECT_LE(Quantize(Image(16, 4, sixteen), 4).size(), 4u);
}

TEST_F(OctreeQuantize, ATreeGrownPastItsNodeLimitLosesItsDeepestLevel)
{
    // Every cube of depth 6 once: more nodes than the tree may hold.
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(512, 512, 24));
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            image.SetPixel(x, y, RGB((x & 63) << 2, (y & 63) << 2, ((x >> 6) | (y >> 6) << 3) << 2));
    ASSERT_EQ(octree_init(256), 1);
    ASSERT_EQ(octree_classify(image), 1);
    EXPECT_EQ(octree_depth(), 5);
    ASSERT_EQ(octree_reduce_and_map(), 1);
    // The cubes of one level hold equal errors, so a level goes whole: 512 cubes of depth 3
    // are too many, their 64 parents remain.
    EXPECT_EQ(octree_colour_count(), 64);
}

TEST_F(OctreeQuantize, ClassifyStartsAQuantiserAndRefusesOtherDepths)
{
    CDibImage grey;
    grey.CreateGrayDIB(4, 4);
    EXPECT_EQ(octree_classify(grey), 0);
    EXPECT_EQ(octree_depth(), 0);
    EXPECT_EQ(octree_classify(Image(3, 3, {RGB(1, 2, 3)})), 1);
    EXPECT_EQ(octree_depth(), 6);
    EXPECT_EQ(octree_reduce_and_map(), 1);
    EXPECT_EQ(MapColours(), (std::vector<std::tuple<int, int, int>>{{1, 2, 3}}));
}

TEST(PointsScaleAboutCentre, ScalesAboutTheBoundingBoxCentre)
{
    const DoublePoint points[] = {{0, 0}, {10, 4}, {6, -2}};
    DoublePoint out[3];
    EXPECT_EQ(points_scale_about_centre(3, points, 1.0, out), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(out[i].x, points[i].x);
        EXPECT_DOUBLE_EQ(out[i].y, points[i].y);
    }
    points_scale_about_centre(3, points, 0.0, out);
    for (const DoublePoint& p : out) {
        EXPECT_DOUBLE_EQ(p.x, 5.0);
        EXPECT_DOUBLE_EQ(p.y, 1.0);
    }
    points_scale_about_centre(3, points, 2.0, out);
    EXPECT_DOUBLE_EQ(out[1].x, 15.0);
    EXPECT_DOUBLE_EQ(out[2].y, -5.0);
    EXPECT_EQ(points_scale_about_centre(0, nullptr, 2.0, nullptr), 0);
    EXPECT_EQ(points_scale_about_centre(-3, nullptr, 2.0, nullptr), -3);
}

} // namespace
