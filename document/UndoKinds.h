#pragma once
// The data records of the undo steps that belong to the document itself. Each is a heap
// record owned by its step; the recorders are CImageDoc's Record... methods, the callbacks
// live beside them (UndoKinds*.cpp).

#include <string>
#include <vector>

#include "platform/win_types.h"

class CChannel;
class CDibImage;
class CImageDoc;
class CSprite;
struct PathRecord;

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

// Kind 1 with a command's name: the layer that is not the active one at the moment.
struct ActiveLayerUndo {
    CSprite* layer;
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

// Kind 34: the place to move the layer back to, and copies of the linked paths to restore.
struct LayerMoveUndo {
    CSprite* layer;
    int x, y;
    std::vector<PathRecord*>* paths; // owned with the copies; null when no path is linked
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

// Kinds 36 to 39: the layer and the one value of the step's kind; the others stay unset.
struct LayerPropertyUndo {
    CSprite* layer;
    int blendMode;        // kind 38
    int opacity;          // kind 36
    int lockTransparency; // kind 37
    int visible;          // kind 39
};
// Undo and redo of kinds 36 to 39 alike: the layer's value and the record's change places,
// with the repaint of the setter. Other kinds do nothing.
int SwapLayerProperty(CImageDoc* doc, int mode, int kind, void* data);
int FreeLayerPropertyUndo(CImageDoc* doc, int mode, int kind, void* data);

// Kind 1 "Layer Rename": the name that is not the layer's at the moment.
struct LayerRenameUndo {
    CSprite* layer;
    std::string name;
};
