#pragma once
// The options of the selection tools, one record for the whole program: the selection pages
// keep it from the settings, the view's marquees, lassos and wand read it each time they
// select, and the modifier keys switch its mode for as long as they are held.

struct SelectionToolOptions {
    // How a new shape combines with the selection, a ChannelOp: 0 add, 1 subtract,
    // 2 replace, 3 intersect.
    int mode = 2;
    int rectFeather = 0;
    int rectEqual = 0; // the drag rectangle stays square
    int ellipseFeather = 0;
    int ellipseAntialias = 0;
    int ellipseEqual = 0;
    int roundRectFeather = 0;
    int roundRectAntialias = 0;
    int roundRectEqual = 0;
    double roundRectRatio = 1.0; // corner size relative to the short side
    int lassoFeather = 0;
    int lassoAntialias = 0;
    int fuzzyFeather = 0;
    int fuzzyTolerance = 0; // 0..255
    int fuzzyAntialias = 0;
    int fuzzyContiguous = 0; // only the region joined to the clicked pixel
};

extern SelectionToolOptions g_selectionOptions;
