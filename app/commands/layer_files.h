#pragma once
// How files opened as layers are named and sized.

#include <string>

// The layer name of a file: its name without the folder and without the part from the last
// dot on; a dot at the first position stays (".hidden" stays whole).
std::string LayerNameForFile(const std::string& path);

// The factor that scales an overlay image uniformly until it covers the canvas: the larger
// of the width and height ratios when the image is narrower or lower than the canvas, else
// 1 (an image at least as large as the canvas is not scaled).
double OverlayScaleFactor(int imageWidth, int imageHeight, int canvasWidth, int canvasHeight);
