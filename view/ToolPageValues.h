#pragma once
// The program-wide choices of the tool options pages that the image view's pointer input
// reads: the pages write them, every view sees the same values.

#include "document/Channel.h"

struct ToolPageValues {
    // How a new selection shape combines with the selection; the selection pages and the
    // modifier keys set it.
    ChannelOp selectionMode = CHANNEL_OP_REPLACE;
    int bssMode = 0; // blur / sharpen / smudge: 0, 1, 2
    int dbMode = 0;  // dodge / burn: 0, 1
    // The draw page.
    bool drawNewLayer = false;
    bool drawFill = false;
    bool drawConstrainAspect = false;
    // "Constraint Aspect Ratio" of the three marquee pages.
    bool rectMarqueeConstrainAspect = false;
    bool roundRectMarqueeConstrainAspect = false;
    bool ellipticMarqueeConstrainAspect = false;
};

extern ToolPageValues g_toolPageValues;
