/*
 * Derives a layer name from a file path and a covering scale from image and canvas sizes, by pure
 * calculation without touching any file.
 */
#include "app/commands/layer_files.h"

#include <algorithm>

#include "base/text/path_parts.h"

std::string LayerNameForFile(const std::string& path)
{
    const std::string name = GetFileNamePart(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

double OverlayScaleFactor(int imageWidth, int imageHeight, int canvasWidth, int canvasHeight)
{
    // Keeps the divisions below from dividing by zero.
    if (imageWidth <= 0 || imageHeight <= 0)
        return 1.0;
    if (imageWidth >= canvasWidth && imageHeight >= canvasHeight)
        return 1.0;
    // A 200 x 100 image on a 400 x 300 canvas has the ratios 2 and 3; 3 is taken, giving 600 x
    // 300, which overhangs in width but leaves no gap.
    return std::max(double(canvasWidth) / imageWidth, double(canvasHeight) / imageHeight);
}
