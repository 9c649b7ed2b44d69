#pragma once
// Where the perspective reflection puts the picture (effects/perspective_reflection.cpp).

// The picture of w x h seen at `angle` degrees: its right edge at x = px, `py` high, its top
// right corner lowered by `b` (the camera height's share of what the perspective takes
// off). `dist` and `cameraHeight` are percentages.
struct ReflectionGeometry {
    int px;
    int py;
    double b;
};
ReflectionGeometry PerspectiveReflectionGeometry(int width, int height, int angle, int dist,
                                                 int cameraHeight);
