#pragma once
// The layer a shape or curve drawn with the draw page's "New Layer" goes into.

class CImageDoc;
class CSprite;

// A transparent 24-bit layer of the canvas size named `name`, added above the active layer
// with undo and made active; null when memory is short.
CSprite* AddShapeLayer(CImageDoc* doc, const char* name);
