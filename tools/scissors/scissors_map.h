#pragma once
// What the intelligent lasso computes from the image: an edge map (gradient magnitude and
// direction per pixel), the snap of a point to the strongest nearby edge, and the live wire:
// the cheapest path between two points, where strong edges are cheap and steps along an edge
// cheaper than steps across it.

#include <cstdint>
#include <vector>

#include "platform/win_types.h"

class CDibImage;

inline constexpr BYTE kNoDirection = 255;

// Two bytes per pixel, rows from the top: magnitude 0..255, direction 0..254 or kNoDirection.
struct ScissorsMap {
    int width = 0;
    int height = 0;
    std::vector<BYTE> cells;
};

// One piece of outline between two placed points (image pixels).
struct LassoCurve {
    int x1 = 0, y1 = 0; // start
    int x2 = 0, y2 = 0; // end
    // The path's pixels from the end back to the start, both included; empty until computed.
    std::vector<POINT> points;
};

// The map of the whole image: colour images by their three colour bytes, one-byte channel and
// mask images by their byte, with the alpha plane where there is one. FALSE when the image has
// no pixels or memory is short.
BOOL scissors_gradient_map_new(CDibImage* image, ScissorsMap* map);
// The pixel's two bytes; FALSE outside the map.
BOOL scissors_map_value(const ScissorsMap& map, int x, int y, BYTE* magnitude, BYTE* direction);
// The point of the strongest distance-weighted edge in the 32 x 32 window around (x, y), or
// (x, y) held to the map when the window has no edge.
POINT scissors_snap_to_edge(const ScissorsMap& map, int x, int y);
// The cost of the step from (x, y) by move `k` (0..7, see scissors_move).
int scissors_link_cost(const ScissorsMap& map, int x, int y, int k);
POINT scissors_move(int k);
// The cheapest path of the piece, searched in the box of its two points widened towards the
// end point; `search` is the reusable cell buffer.
void scissors_compute_piece(const ScissorsMap& map, LassoCurve* piece,
                            std::vector<std::uint32_t>* search);
