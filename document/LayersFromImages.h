#pragma once
// Layers made around images and image copies for layers.

#include "platform/win_types.h"
#include "platform/window_messages.h"

class CDibImage;
class CImageDoc;
class CSprite;

// A new image layer (not yet in any stack) owning `image`: at the view's top-left visible
// point when `placeAtView` is given, else at (0, 0). The document is the view's, else `doc`;
// the name is made unique in `doc`, and stays empty without one.
CSprite* CreateLayerFromImage(HWND view, CDibImage* image, const char* name, int opacity,
                              int blendMode, const BYTE* placeAtView, CImageDoc* doc);

// A new image of (width, height) with the source's bit count (alpha where the source has
// it) holding the whole source resampled; null for an empty size. The two unused arguments
// keep the call shape of the callers; the interpolation is nearest-neighbour for now.
CDibImage* CreateScaledImageCopy(const CDibImage* source, int width, int height, int, int,
                                 int interpolation);
