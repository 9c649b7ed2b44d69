#pragma once
// Closed curves to selection masks: the strokes are filled by even-odd crossings, optionally
// sampled 3 x 3 per pixel, and the mask combined or feathered into the document's selection.

#include "document/Channel.h"

struct BezierCurve;
class CImageDoc;

// Rebuilds the curve's mask, of the size of the document's active image, from its closed
// strokes; nothing for an open curve or a document without an active image.
void bezier_curve_to_mask(BezierCurve* curve, CImageDoc* doc, int subdivisions, bool antialias);
// Combines the closed curve's mask into the document's selection with `op` (feathered with
// the radius when it is not 0). Replace clears the selection first in a "Deselect" step;
// the other operations record a "Path Select" step. False for an open curve.
bool bezier_curve_to_selection(BezierCurve* curve, CImageDoc* doc, ChannelOp op, bool antialias,
                               int feather);
