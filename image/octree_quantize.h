#pragma once
// An octree colour quantiser: the pixels of a 24-bit image are classified into a tree of
// colour cubes, the tree is pruned by quantisation error until at most the requested number
// of colours are left, and the colour map takes the mean colour of each remaining cube. Its
// state is module-wide: one quantiser at a time.

#include "image/bezier_curve.h"
#include "platform/win_types.h"

class CDibImage;

// Starts a quantiser for at most `maxColours` colours (0 means 256; more than 256 becomes
// 256), dropping any earlier state; 1, or 0 when memory is short.
int octree_init(int maxColours);
// Adds every pixel of the 24-bit image to the tree (initialising for 256 colours first when
// no quantiser is started); 1, or 0 for another depth or when a node cannot be had.
int octree_classify(const CDibImage& image);
// Prunes to the maximum colours and builds the colour map; 1, or 0 without a tree or when
// the map cannot be had.
int octree_reduce_and_map();
// Frees the tree and the colour map.
void octree_free();

// The tree depth in use (2-8); 0 before initialisation.
int octree_depth();
// The colour map of the last reduction: blue, green, red per entry; null before one.
const BYTE* octree_colour_map();
int octree_colour_count();

// Scales the n points by `a` about the centre of their bounding box into `out` (which may
// be `points`); returns n. Nothing is read for n below 1.
int points_scale_about_centre(int n, const DoublePoint* points, double a, DoublePoint* out);
