#pragma once
// TIFF fixtures made the way other programs make them: raw samples turned into TIFFs by
// libtiff's command-line tools, then recompressed, tiled or retagged by them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/ImportImage.h"
#include "image/DibImage.h"
#include "image/dib.h"
#include "tests/formats/format_test_folder.h"

inline std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Runs a libtiff tool; its output goes nowhere.
inline bool RunTool(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A pixel's colour and alpha as red, green, blue, alpha (grey images give grey, grey, grey).
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

inline Rgba PixelAt(const CDibImage* image, int x, int y)
{
    BYTE* dib = image->LockBits();
    const BYTE* p = dib_pixel_ptr(dib, x, y);
    Rgba pixel = image->Is24Bit() ? Rgba{p[2], p[1], p[0], 255} : Rgba{p[0], p[0], p[0], 255};
    GlobalUnlock(image->GetHandle());
    if (image->HasAlpha())
        pixel.a = image->GetAlpha(x, y);
    return pixel;
}

inline std::vector<ImportLayer*> LayersTopFirst(const ImportImage* image)
{
    if (!image->layers)
        return {};
    return {image->layers->begin(), image->layers->end()};
}

inline std::vector<ImportChannel*> ChannelsLastFirst(const ImportImage* image)
{
    if (!image->channels)
        return {};
    return {image->channels->begin(), image->channels->end()};
}
