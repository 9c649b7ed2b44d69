#pragma once
// Fitting Bezier splines to pixel outlines: each outline is cut at its corners into curves,
// knees are dropped, the curves smoothed and fitted by least squares with reparameterisation,
// split where the fit is poor, nearly straight splines made lines and nearly equal end
// coordinates aligned. Coordinates stay in the outline frame.

#include <vector>

#include "document/selection/pixel_outline.h"

struct FitPoint2 {
    double x, y;
};

struct FitSpline {
    FitPoint2 start{-100.0, -100.0};
    FitPoint2 control1{-100.0, -100.0};
    FitPoint2 control2{-100.0, -100.0};
    FitPoint2 end{-100.0, -100.0};
    int degree = -1; // 1 straight, 3 cubic
    double linearity = 0.0;
};

using FitSplineList = std::vector<FitSpline>;

// Indices of the outline's corners, ascending, with neighbouring corners thinned; none for
// outlines of 10 vertices or fewer.
std::vector<int> find_outline_corners(const std::vector<OutlineVertex>& vertices);
// One spline list per outline, in outline order. Every curve's fit ends: a curve the least
// squares cannot solve (zero length, zero determinant, non-finite values) is fitted straight.
std::vector<FitSplineList> fit_outlines(const std::vector<PixelOutline>& outlines);
