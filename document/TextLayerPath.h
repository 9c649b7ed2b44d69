#pragma once
// The request that lays a text layer's text along its text path.

#include "canvas/TextOnPath.h"

class CSprite;

// With the path points less (ox, oy): every point of a Bezier path, else its anchors.
TextOnPathRequest MakeTextPathRequest(const CSprite& layer, int ox, int oy);
