#pragma once
// Painting the outline of the selection with a paint tool and no pointer: each closed loop
// of the selection's boundary becomes a polyline in the painted image's pixels that the
// tool's headless stroke routine walks.

#include "platform/win_types.h"

class CDibImage;
class CImageObjectView;

// Paints one polyline of `count` (x, y) image points with the stroke routine of view tool
// `toolId` (`mode` picks blur, sharpen or smudge, dodge or burn); non-zero when it painted.
// Tools whose routine is not there yet paint nothing.
int StrokePolylineWithTool(CDibImage* image, CImageObjectView* view, int toolId, int count,
                           const double* points, int mode);

// Paints every closed loop of the selection's boundary inside the image's rectangle on the
// canvas. As a command it records a "Stroke" snapshot and reports a failed loop; in shape
// mode it first takes back the shape's temporary selection step (not kept for redo) and
// records a snapshot named after the shape. The last loop's result; 0 when nothing was
// stroked.
int StrokeSelectionBoundary(CDibImage* image, CImageObjectView* view, int toolId, BOOL asCommand,
                            int mode);
