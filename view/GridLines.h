#pragma once
// Where the view's grid lines fall in a rendered area.

#include <vector>

// Grid spacing on screen: "grid"/"fsize" (0 means 10) in pixels, inches (unit 1) or
// centimetres (unit 2) at the document's resolution, times the zoom. No grid is drawn
// unless it is above 1.
float GridScreenSpacing(float size, int unit, float dotsPerInch, float zoom);

// Pixel columns (or rows) of the grid lines in a rendered bitmap. `distance` is how far the
// drawn part starts from the image edge in screen pixels, `origin` where the image starts in
// the bitmap, `extent` the drawn width. Steps in hundredths of a pixel to limit drift.
std::vector<int> GridLinePositions(int distance, int origin, int extent, float spacing);
