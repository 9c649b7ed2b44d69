/*
 * Turns the boundary of the document's selection into closed polylines and hands them to the
 * stroke routine of a paint tool. StrokeSelectionBoundary fetches the boundary segments for the
 * image's rectangle, sorts them into loops, settles the undo step and then calls
 * StrokePolylineWithTool loop by loop. The boundary has to be fetched before the undo step,
 * because in shape mode that step takes away the very selection being traced.
 */
#include "view/SelectionStroke.h"

#include <memory>
#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/selection/boundary.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/view_strings.h"
#include "tools/airbrush.h"
#include "tools/arrow.h"
#include "tools/clone.h"
#include "tools/convolve.h"
#include "tools/dodgeburn.h"
#include "tools/eraser.h"
#include "tools/heal.h"
#include "tools/paintbrush.h"
#include "tools/pencil.h"
#include "tools/smudge.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

namespace {

// The snapshot a shape's outline is recorded under; 0 for none.
UINT ShapeSnapshotName(int toolId)
{
    // The tool id decides first; the brush stroke tests after the switch only matter for other
    // tools, such as a paint tool whose brush type is set to draw a rectangle.
    switch (toolId) {
    case VIEW_TOOL_DRAW_RECTANGLE:
        return IDS_UNDO_RECTANGLE;
    case VIEW_TOOL_DRAW_ELLIPSE:
        return IDS_UNDO_ELLIPSE;
    case VIEW_TOOL_DRAW_ROUNDED_RECTANGLE:
        return IDS_UNDO_ROUNDED_RECTANGLE;
    case VIEW_TOOL_DRAW_ARROW:
        return IDS_UNDO_DRAW_ARROW;
    case VIEW_TOOL_DRAW_CURVE:
        return IDS_UNDO_DRAW_CURVE;
    default:
        break;
    }
    if (IsRectBrushStroke())
        return IDS_UNDO_RECTANGLE;
    if (IsRoundRectBrushStroke())
        return IDS_UNDO_ROUNDED_RECTANGLE;
    if (IsEllipseBrushStroke())
        return IDS_UNDO_ELLIPSE;
    return 0;
}

} // namespace

int StrokePolylineWithTool(CDibImage* image, CImageObjectView* view, int toolId, int count,
                           const double* points, int mode)
{
    ToolView* tool = view->GetToolView();
    switch (toolId) {
    case VIEW_TOOL_LINE:
    case VIEW_TOOL_DRAW_RECTANGLE:
    case VIEW_TOOL_DRAW_ROUNDED_RECTANGLE:
    case VIEW_TOOL_DRAW_ELLIPSE:
        return pencil_stroke_polyline(tool, image, count, points);
    case VIEW_TOOL_PENCIL:
        return pencil_stroke(tool, image, count, points);
    case VIEW_TOOL_ERASER:
        return eraser_stroke(tool, image, count, points);
    case VIEW_TOOL_AIRBRUSH:
        return airbrush_stroke(tool, image, count, points);
    case VIEW_TOOL_CLONE:
        return clone_stroke(tool, image, count, points);
    case VIEW_TOOL_HEAL:
        return heal_stroke(tool, image, count, points);
    case VIEW_TOOL_DRAW_ARROW:
        return arrow_draw(tool, image, count, points);
    case VIEW_TOOL_BLUR_SHARPEN_SMUDGE:
        // Modes 0 and 1 share the convolve routine, which gets the mode to tell them apart; from 2
        // on the stroke smudges and the mode is no longer needed.
        if (mode < 2)
            return convolve_stroke(tool, image, count, points, mode);
        return smudge_stroke(tool, image, count, points);
    case VIEW_TOOL_DODGE_BURN:
        return dodgeburn_stroke(tool, image, count, points, mode);
    default:
        return paintbrush_stroke(tool, image, count, points);
    }
}

int StrokeSelectionBoundary(CDibImage* image, CImageObjectView* view, int toolId, BOOL asCommand,
                            int mode)
{
    CImageDoc* doc = view->GetImageDoc();
    CChannel* selection = doc ? doc->GetSelection() : nullptr;
    if (!image || !selection)
        return 0;
    int offsetX = 0, offsetY = 0;
    // The boundary is asked for in canvas coordinates, so the image's rectangle is shifted by its
    // offset here and the offset is taken off each point again below.
    image->GetOffset(offsetX, offsetY);
    BoundarySegment* inner = nullptr;
    BoundarySegment* outer = nullptr;
    int innerCount = 0, outerCount = 0;
    selection->GetBoundarySegments(&inner, &outer, &innerCount, &outerCount, offsetX, offsetY,
                                   offsetX + image->GetWidth(), offsetY + image->GetHeight());
    int loops = 0;
    std::unique_ptr<BoundarySegment[]> sorted(
        innerCount > 0 ? boundary_sort(inner, innerCount, &loops) : nullptr);

    // A command with nothing to trace returns before it records, so it leaves no empty undo step.
    // Shape mode calls UndoLast even then, since the temporary selection has to go in either case.
    if (asCommand) {
        if (!sorted || loops == 0)
            return 0;
        doc->RecordRegionUndo(image, 0, 0, image->GetWidth(), image->GetHeight(), IDS_UNDO_STROKE);
    } else {
        // The shape's temporary selection goes, and the user's selection is back.
        doc->UndoLast(TRUE, FALSE, nullptr);
        if (!sorted || loops == 0)
            return 0;
        // A name of 0 means that no shape is being drawn, and then no snapshot is recorded.
        if (const UINT name = ShapeSnapshotName(GetViewToolId()))
            doc->RecordRegionUndo(image, 0, 0, image->GetWidth(), image->GetHeight(), name);
    }

    int result = 0;
    const BoundarySegment* segment = sorted.get();
    std::vector<double> points;
    for (int loop = 0; loop < loops; ++loop) {
        points.clear();
        // Half a pixel is added and the canvas offset removed: a boundary x of 10 in an image at
        // offset 4 becomes 6.5.
        const double startX = segment->x1 + 0.5 - offsetX;
        const double startY = segment->y1 + 0.5 - offsetY;
        points.push_back(startX);
        points.push_back(startY);
        // A loop ends at a segment whose four coordinates are all -1; testing fewer could cut a
        // loop short at a real segment that has a -1 in it.
        for (; segment->x1 != -1 || segment->y1 != -1 || segment->x2 != -1 || segment->y2 != -1;
             ++segment) {
            points.push_back(segment->x2 + 0.5 - offsetX);
            points.push_back(segment->y2 + 0.5 - offsetY);
        }
        ++segment; // the separator
        // Repeating the start point closes the polyline. A loop of four segments gives 1 + 4 + 1 =
        // 6 points, held as 12 doubles, hence the division by 2 below.
        points.push_back(startX);
        points.push_back(startY);
        result = StrokePolylineWithTool(image, view, toolId, static_cast<int>(points.size() / 2),
                                        points.data(), mode);
        // A failed loop ends a command, while shape mode goes on with the next loop, whose result
        // replaces this one.
        if (result == 0 && asCommand) {
            AfxMessageBox(IDS_STROKE_FAILED, MB_OK);
            break;
        }
    }
    // The whole image is refreshed even after a failure, because earlier loops may already have
    // painted.
    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    return result;
}
