#pragma once
// What printing puts on paper: the canvas as the document's views show it, laid over white.

#include <memory>

class CDibImage;
class CImageDoc;

// The visible layers composited as the views composite them (each layer's opacity, blend
// mode and mask; hidden layers left out), every pixel then laid over white by its alpha: a
// new opaque 24-bit image of the canvas size. Null after "Layers are not visible." when no
// layer is visible; null too for an empty canvas or when memory is short.
std::unique_ptr<CDibImage> CompositeOnPaper(CImageDoc& doc);
