/*
 * Edits the points of a document's locked paths in place. Each public function supplies only the
 * change for one point; ChangeLockedPaths finds the paths, applies it and keeps the palette in
 * step. A null document is accepted and nothing happens.
 */
#include "document/paths/locked_paths.h"

#include <functional>

#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "document/paths/bezier_curve.h"
#include "document/paths/path_operations.h"
#include "pixel/matrix3.h"

namespace {
// Changes every point of every locked path; the palette, when it shows the document, redraws
// each such path's thumbnail by making it active for the moment.
void ChangeLockedPaths(CImageDoc* doc, const std::function<void(PathPoint*)>& change)
{
    if (!doc)
        return;
    PathsPaletteLink* palette = PathsPaletteShowing(doc);
    // The palette draws the thumbnail of the active path only, so the loop borrows the active
    // index and this value puts it back at the end.
    const int active = doc->GetActivePathIndex();
    std::vector<PathRecord*>& paths = doc->GetPathList();
    for (size_t i = 0; i < paths.size(); ++i) {
        PathRecord* path = paths[i];
        if (!path || !path->locked || !path->points)
            continue;
        for (POSITION pos = path->points->GetHeadPosition(); pos;)
            change(path->points->GetNext(pos));
        if (palette) {
            doc->SetActivePathIndex(static_cast<int>(i));
            palette->DrawActiveThumbnail();
        }
    }
    doc->SetActivePathIndex(active);
    if (palette)
        palette->SelectRow(active);
}
} // namespace

void TransformLockedPaths(CImageDoc* doc, const Matrix3* matrix)
{
    ChangeLockedPaths(doc, [matrix](PathPoint* point) {
        matrix3_transform_point(matrix, point->x, point->y, &point->x, &point->y);
    });
}

void OffsetLockedPaths(CImageDoc* doc, int dx, int dy)
{
    ChangeLockedPaths(doc, [dx, dy](PathPoint* point) {
        point->x += dx;
        point->y += dy;
    });
}

void MirrorLockedPathsHorizontally(CImageDoc* doc)
{
    // Read before ChangeLockedPaths tests the document, hence the null check here. On a canvas 100
    // wide, x = 30 becomes 70, and a second mirror brings it back to 30.
    const double width = doc ? doc->GetWidth() : 0;
    ChangeLockedPaths(doc, [width](PathPoint* point) { point->x = width - point->x; });
}

void MirrorLockedPathsVertically(CImageDoc* doc)
{
    const double height = doc ? doc->GetHeight() : 0;
    ChangeLockedPaths(doc, [height](PathPoint* point) { point->y = height - point->y; });
}
