#pragma once
// Shades an image as if its surface were raised by a height map and lit from one direction.
// The map is another image or the image itself; rows go through pixel regions, three map
// rows at a time.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

struct BumpMapSettings {
    int mapId = -1;        // not read
    double azimuth = 135;  // light direction in the image plane, degrees
    double elevation = 45; // light height above the plane, degrees
    int depth = 20;        // relief depth; below 1 counts as 1
    int xOffset = 0;       // map column lined up with image column 0
    int yOffset = 0;       // map row lined up with image row 0
    int waterLevel = 0;    // not read: the engine uses 0
    int ambient = 0;       // not read: the engine uses 0
    int compensate = 1;    // not read: the engine always compensates
    int invert = 0;        // non-zero: heights inverted
    int mapType = 0;       // 0 linear, 1 spherical, 2 sinusoidal
    int tiled = 0;         // non-zero: the map repeats in both directions
};

// The light of one call, with the height table and what a flat spot makes of each byte.
struct BumpMapLight {
    int lx, ly, lz;
    int nz, nz2, nzlz;
    int background; // the shade of a flat spot
    double compensation;
    BYTE heights[256];
    BYTE flat[256];
};

void bumpmap_compute_light(BumpMapLight* light, const BumpMapSettings* settings);

// The byte a colour byte `value` becomes on a flat spot under the settings' light. The flat
// shade is a whole number while the compensation is not, so a low light leaves level ground
// darker than it was (127 becomes 114 at an elevation of 2 degrees).
BYTE bumpmap_flat_byte(const BumpMapSettings* settings, BYTE value);

// Turns a row of map pixels (bytes per pixel, then alpha when `hasAlpha`) into heights in
// place: one height byte per pixel at the start of the row.
void bumpmap_grey_row(BYTE* row, int width, int bytesPerPixel, BOOL hasAlpha,
                      const BYTE* heights);

// The reciprocal of the light's scale (its compensation times 255) where each product of a
// shade and a colour byte times it, truncated and at most 255, gives the byte the division
// gives: the vector form of the shading multiplies instead. 0 where one product would differ,
// a light from below the plane makes a flat spot's shade negative, or this processor has no
// AVX2.
double bumpmap_vector_reciprocal(const BumpMapLight& light);

// Shades one row of `width` pixels (colour bytes, then alpha when `hasAlpha`) from `source`
// into `dest`, with the map's previous, current and next height rows; `xOffset` is the map
// column of the row's first pixel. With the light's vector reciprocal (not 0) it takes vectors
// where it can.
void bumpmap_shade_row(const BYTE* source, BYTE* dest, int width, int colourBytes,
                       BOOL hasAlpha, const BYTE* previous, const BYTE* current,
                       const BYTE* next, int mapWidth, int xOffset, BOOL tiled, BOOL rowInMap,
                       const BumpMapLight& light, double reciprocal);

// Shades the target (its selection bounds with `useSelection`); a null map makes the target
// its own map. With `recordUndo` a whole-image snapshot "Bump Map" comes first. FALSE, with
// nothing changed, for an empty target or map, a light direction that is not a finite
// number, or an undo step that cannot be recorded.
BOOL bumpmap_apply(CDibImage* target, CImageDoc* doc, const BumpMapSettings* settings,
                   CDibImage* map, BOOL useSelection, BOOL recordUndo);
