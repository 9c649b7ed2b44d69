#pragma once
// Decoding one TIFF page into its layer and its extra-sample channels: strips or tiles,
// contiguous samples or separate planes, and libtiff's RGBA reading for every layout the
// converters do not know.

#include <vector>

#include <tiffio.h>

struct ImportChannel;
struct ImportLayer;

// How the samples of one page map onto its layer: colour samples, then alpha, then the
// extra samples that become channels.
struct TiffPageLayout {
    int width = 0;
    int height = 0;
    int bits = 8;        // bits per sample: 1..8 or 16
    int samples = 1;     // samples per pixel
    int photometric = 1; // 0 min-is-white, 1 min-is-black, 2 RGB, 3 palette
    bool alpha = false;
    bool premultiplied = false;
    int extraCount = 0;  // samples after the alpha that become channels
    bool planar = false; // separate planes

    int ColourSamples() const { return photometric == PHOTOMETRIC_RGB ? 3 : 1; }
    int LayerBytes() const { return ColourSamples() + (alpha ? 1 : 0); }
    // One sample, one bit, no alpha: indices into a two-entry colour map.
    bool Bilevel() const { return bits == 1 && samples == 1 && !alpha; }
};

struct TiffPageTargets {
    ImportLayer* layer = nullptr;
    std::vector<ImportChannel*> channels; // one per extra sample
};

// Reads the page's strips or tiles into the targets; false on a read that failed or a
// layout that does not fit the page's scanline or tile size.
bool DecodeTiffPage(TIFF* tiff, const TiffPageLayout& layout, const TiffPageTargets& targets);

// Reads the page through libtiff's RGBA conversion into a layer with alpha; false when the
// page is too large for it or the read failed.
bool DecodeTiffPageRgba(TIFF* tiff, int width, int height, ImportLayer* layer);
