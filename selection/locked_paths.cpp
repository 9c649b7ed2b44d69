#include "selection/locked_paths.h"

#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "pixel/matrix3.h"

void TransformLockedPaths(CImageDoc* doc, const Matrix3* matrix)
{
    if (!doc)
        return;
    for (PathRecord* path : doc->GetPathList()) {
        if (!path || !path->locked || !path->points)
            continue;
        for (POSITION pos = path->points->GetHeadPosition(); pos;) {
            PathPoint* point = path->points->GetNext(pos);
            matrix3_transform_point(matrix, point->x, point->y, &point->x, &point->y);
        }
    }
}
