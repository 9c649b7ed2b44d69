#pragma once
// Shapes and colour regions combined into a document's selection: the steps every selection
// tool shares (anchoring a floating layer, emptying for replace or a snapshot otherwise, the
// feathered or intersecting detour through a temporary mask) and the layer taken on when the
// selection came out empty.

#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CChannel;
class CDibImage;
class CImageDoc;
enum ChannelOp : int;

// Undo names of the shape steps that have no string of their own.
inline constexpr char kRectangleSelectUndo[] = "Rectangle Select";
inline constexpr char kEllipseSelectUndo[] = "Ellipse Select";
inline constexpr char kRoundedRectangleSelectUndo[] = "Rounded Rectangle Select";

// Draws a shape into `target` with `op`.
using ShapeBuilder = std::function<void(CChannel* target, ChannelOp op)>;

// The parts of a rounded rectangle with end caps of the short side times `ratio`: two
// ellipses and, when the caps leave a gap, the rectangle between them.
struct RoundedRectParts {
    RECT caps[2]; // x, y, width, height in left, top, right, bottom
    bool hasMiddle;
    RECT middle; // x, y, width, height
};
RoundedRectParts GetRoundedRectParts(int x, int y, int w, int h, double ratio);
// Builds the three parts into `target` with `op`.
void CombineRoundedRect(CChannel* target, ChannelOp op, const RoundedRectParts& parts,
                        BOOL antialias);

// Anchors a floating layer, then empties the selection in replace mode (with a "Select" step
// when `clearWithUndo`) or records a snapshot named `undoName` (none when empty).
void BeginSelectionChange(CImageDoc* doc, ChannelOp op, BOOL clearWithUndo,
                          const std::string& undoName);
// The shape into the selection: through a temporary canvas-size mask feathered with radius
// `feather`, or intersected; else straight in with `op`.
void CombineShapeIntoSelection(CImageDoc* doc, ChannelOp op, int feather,
                               const ShapeBuilder& build);
// A mask placed at (x, y) of the canvas, feathered into the selection or combined with `op`.
void CombineMaskIntoSelection(CImageDoc* doc, CChannel* mask, ChannelOp op, double feather,
                              int x, int y);
// When the selection has no outline, the top-most layer hit at the canvas point becomes
// active (unless it is already, or none is hit).
void ActivateLayerUnderEmptySelection(CImageDoc* doc, int x, int y);

// The document-level marquees, with the marquee pages' feather (and the ellipse's antialias):
// replace mode clears through the channel (with undo when
// `pushUndo`), other modes record "Rectangle Select" or "Ellipse Select" when `pushUndo`.
void SelectRectangle(CImageDoc* doc, int x, int y, int w, int h, int op, BOOL pushUndo);
void SelectEllipse(CImageDoc* doc, int x, int y, int w, int h, int op, BOOL pushUndo);

// A closed polygon of `count` (x, y) canvas points. `undoName` empty records nothing (replace
// mode then clears without undo). `clearWithUndo` is the replace mode's own choice.
void SelectPolygon(CImageDoc* doc, int count, const double* points, int op, BOOL antialias,
                   int feather, const std::string& undoName, BOOL clearWithUndo);

// A new selection channel of the image's size holding the colour test of every pixel against
// `color` (the image's colour bytes, then alpha); null when it cannot be made.
CChannel* BuildColorMask(CDibImage* image, const BYTE* color, BOOL antialias, int threshold,
                         CImageDoc* doc);
// The same for the pixels inside (x1, y1)-(x2, y2) only, 0 elsewhere.
CChannel* BuildColorMaskInRect(CDibImage* image, const BYTE* color, BOOL antialias, int threshold,
                               CImageDoc* doc, int x1, int y1, int x2, int y2);
