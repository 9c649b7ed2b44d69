#pragma once
// The data records of the undo steps that belong to the document itself. Each is a heap
// record owned by its step; the recorders are CImageDoc's Record... methods, the callbacks
// live beside them (UndoKinds*.cpp).

#include "platform/win_types.h"

class CChannel;
class CDibImage;
class CSprite;

// Kind 1: the pixels of a rectangle, exchanged with the target's on each call.
struct RegionUndo {
    CDibImage* snapshot; // owned
    CDibImage* target;
    int x1, y1, x2, y2;
    BYTE flag; // the recorder's; the callbacks do not read it
};

// Kind 19.
struct CanvasSizeUndo {
    int width, height;
};

// Kinds 12, 13 and 14: the channel and the one after it in the alpha channel list.
struct ChannelPlaceUndo {
    CChannel* channel;
    CChannel* next;
};

// Kinds 23 and 24.
struct FloatLayerUndo {
    CSprite* layer;
};

// Kinds 25 and 26.
struct FloatTargetUndo {
    CSprite* layer;
    CDibImage* target;
};

// Kinds 27 and 28.
struct LayerPlacementUndo {
    CSprite* layer;
    CSprite* below;  // filled when the layer is taken out
    CSprite* active; // the active layer to return to
};

// Kind 29: the image that is not the layer's at the moment (owned while so).
struct LayerImageUndo {
    CSprite* layer;
    CDibImage* image;
};

// Kinds 30 and 31: the mask and its three state values while the mask is not the layer's.
struct LayerMaskUndo {
    CSprite* layer;
    BOOL maskEnabled;
    BOOL maskEdited;
    BOOL maskShown;
    CChannel* mask;
    BOOL redraw; // 1: redraw on both directions
};

// Kind 35.
struct LayerStateUndo {
    CSprite* layer;
    CSprite* copy; // owned
};

// Kind 42: the mask image that is not the channel's at the moment (owned while so).
struct ChannelImageUndo {
    CChannel* channel;
    CDibImage* image;
};
