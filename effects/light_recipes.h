#pragma once
// Where the lomo and vignette recipes put their light (effects/light_recipes.cpp).

#include "platform/win_types.h"

// The lomo's light centre: two draws of the random sequence move it from the image centre by
// up to 85 percent of each half axis.
struct LomoCentre {
    double x, y;
};
LomoCentre RandomLomoCentre(int width, int height);

// The vignette's radius end: the middle of the bottom edge of a landscape image (of the right
// edge otherwise), moved away from the centre by `factor` percent, truncated.
POINT VignetteEndPoint(int width, int height, int factor);
