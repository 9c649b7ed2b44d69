#include "document/PathRecord.h"

#include "document/ImageDoc.h"

PathPoint* path_point_new(int kind, double x, double y)
{
    return new PathPoint{kind, x, y};
}

PathPointList* path_points_copy(const PathPointList* points)
{
    if (!points || points->IsEmpty())
        return nullptr;
    auto* copy = new PathPointList;
    for (POSITION pos = points->GetHeadPosition(); pos;) {
        const PathPoint* point = points->GetNext(pos);
        copy->AddTail(path_point_new(point->kind, point->x, point->y));
    }
    return copy;
}

void path_points_free(PathPointList* points)
{
    if (!points)
        return;
    for (POSITION pos = points->GetHeadPosition(); pos;)
        delete points->GetNext(pos);
    delete points;
}

PathRecord* path_copy(CImageDoc* doc, const PathRecord* path)
{
    auto* copy = new PathRecord(*path);
    copy->points = path_points_copy(path->points);
    copy->name = path->name.value_or("") + " copy";
    copy->id = doc ? doc->NextPathId() : path->id;
    return copy;
}

void path_free(PathRecord* path)
{
    if (!path)
        return;
    path_points_free(path->points);
    delete path;
}
