// Warp point files: the reader, then both outlines evaluated and a small layer bent by them.

#include <cstdint>
#include <string>

#include "effects/curve_bend.h"
#include "image/DibImage.h"

// Follows the points text through both curves, the samples and the extents to the bend, then
// writes the points back as text. Input the reader rejects ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CurveBendState state;
    if (curve_bend_read_points_text(state, std::string(reinterpret_cast<const char*>(data), size),
                                    "fuzz.pnt") != 0)
        return 0;
    for (int outline : {kCurveBendUpper, kCurveBendLower}) {
        state.currentOutline = outline;
        curve_bend_calculate_curve(state, 255, 255, TRUE);
    }
    constexpr int kWidth = 9, kHeight = 4;
    // Nine columns need nine entries, indices 0 to 8, and the calls below receive that last index.
    for (auto& samples : state.samples)
        samples.assign(kWidth, 0);
    curve_bend_calculate_samples(state, kWidth - 1, kWidth - 1);
    curve_bend_curve_extents(state, kWidth - 1);
    // The target grows by both extends: 3 above and 2 below would make the 4 source rows 9.
    const int height = kHeight + curve_bend_upper_extend(state, kWidth, kHeight) +
                       curve_bend_lower_extend(state, kWidth, kHeight);
    CDibImage source, bent;
    source.CreateDIB(kWidth, kHeight, 24);
    source.CreateAlpha(255);
    bent.CreateDIB(kWidth, height, 24);
    bent.CreateAlpha(0);
    BendPixelAccess from, to;
    bend_pixels_init(from, &source);
    bend_pixels_init(to, &bent);
    curve_bend_vertical_bend(state, from, to);
    curve_bend_points_text(state);
    return 0;
}
