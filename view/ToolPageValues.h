#pragma once
// The program-wide choices of the tool options pages that the image view's pointer input
// reads: the pages write them, every view sees the same values.

#include "document/Channel.h"

struct ToolPageValues {
    int bssMode = 0; // blur / sharpen / smudge: 0, 1, 2
    int dbMode = 0;  // dodge / burn: 0, 1
    // The draw page: the current shape's values (its soft edges are the pencil's
    // draw_shape_antialias).
    bool drawNewLayer = false;
    bool drawFill = false;
    bool drawConstrainAspect = false;
    double drawRoundRatio = 1.0; // corner size of the rounded rectangle
};

extern ToolPageValues g_toolPageValues;
