#pragma once
// The arithmetic of the photo finishing recipes (effects/finishing_recipes.cpp,
// effects/finishing_layers.cpp).

#include <array>

// The channel mixer rows of Velvia saturation: each channel gains 2a of itself and loses a of
// each other (a = intensity / 10), so every row sums to 1 and grey stays grey; with
// `lessBlue` the blue row gains and loses half as much.
struct VelviaMatrix {
    std::array<std::array<double, 3>, 3> rows;
};
VelviaMatrix VelviaMixerRows(double intensity, bool lessBlue);

// The line the rainbow gradient runs along over a w x h canvas: direction 0 left to right,
// 1 right to left, 2 top to bottom, any other bottom to top, through the middle (integer
// halves).
struct RainbowLine {
    int x1, y1, x2, y2;
    bool operator==(const RainbowLine&) const = default;
};
RainbowLine RainbowGradientLine(int width, int height, int direction);
