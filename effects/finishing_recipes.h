#pragma once
// The arithmetic of the photo finishing recipes (effects/finishing_recipes.cpp).

#include <array>

// The channel mixer rows of Velvia saturation: each channel gains 2a of itself and loses a of
// each other (a = intensity / 10), so every row sums to 1 and grey stays grey; with
// `lessBlue` the blue row gains and loses half as much.
struct VelviaMatrix {
    std::array<std::array<double, 3>, 3> rows;
};
VelviaMatrix VelviaMixerRows(double intensity, bool lessBlue);
