/*
 * Turns the settings of each adjustment into lookup tables. Every lut_setup_ function passes a
 * value function and a pointer to its settings to lut_build or lut_build2; the value function maps
 * one level, as a fraction of 0..1, for the table given by count and index. The settings are
 * parameters or locals of the setup call, so the pointer is good only until that call returns.
 */
#include "adjust/lut_builders.h"

#include <algorithm>
#include <cmath>

#include "adjust/levels.h"

namespace {

constexpr double kQuarterPi = 0.7853981633974483;

// With 1 or 3 tables there is no alpha: index 2 of 3 is blue, while index 3 of 4 is alpha.
bool is_alpha_table(int count, int index)
{
    return (count == 2 || count == 4) && index == count - 1;
}

double threshold_value(void* data, int count, int index, float value)
{
    if (is_alpha_table(count, index))
        return value;
    // A value equal to the threshold becomes white.
    return value < *static_cast<const double*>(data) ? 0.0f : 1.0f;
}

double posterize_value(void* data, int count, int index, float value)
{
    if (is_alpha_table(count, index))
        return value;
    // At least one step, which keeps the division below from dividing by zero. Four levels make 3
    // steps: 0.4 scales to 1.2, rounds to 1 and gives 1/3.
    const int steps = std::max(*static_cast<const int*>(data), 2) - 1;
    const float scaled = value * static_cast<float>(steps);
    return static_cast<float>(std::floor(scaled + 0.5) / steps);
}

struct BrightnessContrast {
    double brightness;
    double contrast;
};

double brightness_contrast_value(void* data, int count, int index, float value)
{
    if (is_alpha_table(count, index))
        return value;
    const auto& bc = *static_cast<const BrightnessContrast*>(data);
    float v = value;
    // Negative brightness scales towards black and positive closes part of the gap to white: 0.4
    // becomes 0.2 at -0.5 and 0.7 at +0.5.
    if (bc.brightness < 0)
        v = static_cast<float>(v * (1.0 + bc.brightness));
    else
        v = static_cast<float>(v + bc.brightness * (1.0 - v));
    // The slope of a line turning about mid-grey: 0 at contrast -1, 1 at contrast 0 and very steep
    // near 1. The result is not limited to 0..1 here.
    const double slant = std::tan((bc.contrast + 1.0) * kQuarterPi);
    return static_cast<float>((v - 0.5) * slant + 0.5);
}

// Borrowed arrays, indexed by channel, so each needs five entries.
struct LevelsSettings {
    const double* gamma;
    const int* lowInput;
    const int* highInput;
    const int* lowOutput;
    const int* highOutput;
};

// One pass of x (0..1) through the settings of channel k.
double levels_pass(const LevelsSettings& s, int k, double x)
{
    const int low = levels_usable_level(s.lowInput[k]);
    const int high = levels_usable_level(s.highInput[k]);
    // Inputs 50 and 200 take level 125 to 0.5; gamma 2 lifts that to 0.707, and outputs 20 and 220
    // turn it into level 161.4. Equal inputs skip the division and make a step just above the low
    // input.
    x = high != low ? (255.0 * x - low) / (high - low) : 255.0 * x - low;
    x = std::clamp(x, 0.0, 1.0);
    // Gamma 0 skips the power, as 1 / gamma would have no value.
    if (s.gamma[k] != 0)
        x = std::pow(x, 1.0 / s.gamma[k]);
    const int lowOut = levels_usable_level(s.lowOutput[k]);
    const int highOut = levels_usable_level(s.highOutput[k]);
    // One output level takes every input, the infinity a negative gamma makes of 0 too.
    if (highOut == lowOut)
        return lowOut / 255.0;
    x = highOut > lowOut ? x * (highOut - lowOut) + lowOut : lowOut - x * (lowOut - highOut);
    return x / 255.0;
}

double levels_value(void* data, int count, int index, float value)
{
    const auto& settings = *static_cast<const LevelsSettings*>(data);
    double x = value;
    // A colour table first uses its own channel's settings (k = index + 1), then the value
    // channel's (k = 0).
    for (int k = count == 1 ? 0 : index + 1; k >= 0; k -= index + 1) {
        // The step of index + 1 makes k visit the own channel, then 0, then go negative: green of
        // three tables takes 2, then 0. Alpha stops here, before the value settings.
        if (k == 0 && is_alpha_table(count, index))
            break;
        x = levels_pass(settings, k, x);
    }
    return static_cast<float>(x);
}

} // namespace

Lut* lut_setup_threshold(Lut* lut, double threshold, int count)
{
    return lut_build(lut, threshold_value, &threshold, count);
}

Lut* lut_new_threshold(double threshold, int count)
{
    return lut_setup_threshold(lut_new(), threshold, count);
}

Lut* lut_setup_posterize(Lut* lut, int levels, int count)
{
    return lut_build2(lut, posterize_value, &levels, count);
}

Lut* lut_new_posterize(int levels, int count)
{
    return lut_setup_posterize(lut_new(), levels, count);
}

Lut* lut_setup_brightness_contrast(Lut* lut, double brightness, double contrast, int count)
{
    BrightnessContrast settings{brightness, contrast};
    return lut_build(lut, brightness_contrast_value, &settings, count);
}

Lut* lut_new_brightness_contrast(double brightness, double contrast, int count)
{
    return lut_setup_brightness_contrast(lut_new(), brightness, contrast, count);
}

Lut* lut_setup_levels(Lut* lut, const double* gamma, const int* lowInput, const int* highInput,
                      const int* lowOutput, const int* highOutput, int count)
{
    LevelsSettings settings{gamma, lowInput, highInput, lowOutput, highOutput};
    return lut_build2(lut, levels_value, &settings, count);
}
