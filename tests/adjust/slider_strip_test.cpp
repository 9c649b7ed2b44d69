#include "adjust/slider_strip.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kFace = 0xFFC0C0C0;

struct Strip {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(260 * 29, 0);
    SliderStripPixels view{pixels.data(), 260, 260, 29};
    uint32_t At(int x, int y) const { return pixels[y * 260 + x]; }
};

} // namespace

TEST(SliderStrip, RampPerChannel)
{
    struct Case {
        int channel;
        uint32_t at200;
    };
    for (const Case& c :
         std::vector<Case>{{0, 0xFFC8C8C8}, {1, 0xFFC80000}, {2, 0xFF00C800}, {3, 0xFF0000C8}}) {
        SCOPED_TRACE(c.channel);
        Strip strip;
        slider_strip_clear(strip.view, kFace);
        slider_strip_draw_ramp(strip.view, c.channel);
        EXPECT_EQ(strip.At(202, 2), c.at200);
        EXPECT_EQ(strip.At(202, 16), c.at200);
        EXPECT_EQ(strip.At(202, 17), kFace); // the handles' rows stay clear
        EXPECT_EQ(strip.At(1, 5), kFace);    // the border too
    }
}

TEST(SliderStrip, HandleIsATriangleBelowItsPosition)
{
    Strip strip;
    slider_strip_clear(strip.view, kFace);
    levels_draw_slider(strip.view, 100, kSliderWhite);
    EXPECT_EQ(strip.At(102, 17), kSliderBlack); // the apex, outlined
    EXPECT_EQ(strip.At(102, 22), kSliderWhite); // inside
    // The widest row spans x - 2 .. x + 6, with the outline crossing it.
    EXPECT_EQ(strip.At(99, 26), kSliderBlack);
    EXPECT_EQ(strip.At(102, 26), kSliderWhite);
    for (int x = 98; x <= 106; ++x)
        EXPECT_NE(strip.At(x, 26), kFace) << x;
    EXPECT_EQ(strip.At(97, 26), kFace);
    EXPECT_EQ(strip.At(107, 26), kFace);
    EXPECT_EQ(strip.At(102, 27), kFace); // the base row lies outside the clip

    // A handle at the left end is clipped at the border.
    levels_draw_slider(strip.view, 0, kSliderBlack);
    EXPECT_EQ(strip.At(1, 26), kFace);
    EXPECT_EQ(strip.At(2, 26), kSliderBlack);
}
