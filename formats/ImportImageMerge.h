#pragma once
// Merging layers of an import image into one layer.

#include <vector>

struct ImportImage;
struct ImportLayer;

// Bounds of a merge.
inline constexpr int IMPORT_MERGE_EXPAND = 0;         // all the layers' rectangles
inline constexpr int IMPORT_MERGE_CLIP_TO_CANVAS = 1; // the same, within the canvas
inline constexpr int IMPORT_MERGE_CLIP_TO_BOTTOM = 2; // the bottom layer's rectangle
inline constexpr int IMPORT_MERGE_FLATTEN = 3;        // the canvas; every layer leaves the list

// Composites `layers` (top first) bottom up into a new layer that becomes the image's top
// and active layer, and unlinks them (the caller frees them). Null, with nothing changed,
// for empty bounds or layers the result's type cannot take. An opaque bottom layer gives a
// result filled with the background colour; one with alpha a transparent "merged layer".
ImportLayer* import_image_merge_layers(ImportImage* image, const std::vector<ImportLayer*>& layers,
                                       int kind);
// Merges the visible layers with IMPORT_MERGE_FLATTEN and frees every former layer; null
// (nothing changed) without a visible layer.
ImportLayer* import_image_flatten(ImportImage* image);
