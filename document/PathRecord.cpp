/*
 * Makes, finds, copies and frees path records and their point lists. A record owns its list and
 * the list's points, so copies are deep and freeing goes from the points outwards. Ids come from
 * the document and are what a path is found by.
 */
#include "document/PathRecord.h"

#include "document/ImageDoc.h"
#include "document/PathNames.h"

PathRecord* path_new(CImageDoc* doc, int type, PathPointList* points, int closed, int state,
                     int locked, const std::string& name)
{
    auto* path = new PathRecord;
    path->points = points;
    path->type = type;
    path->closed = closed;
    path->state = state;
    path->locked = locked;
    // An empty result means the name can be used as it is.
    path->name = path_unique_name(doc, name).value_or(name);
    path->id = doc ? doc->NextPathId() : 0;
    return path;
}

PathRecord* path_find_by_id(CImageDoc* doc, int id)
{
    // Records made without a document have id 0, so it identifies no path.
    if (!doc || id == 0)
        return nullptr;
    for (PathRecord* path : doc->GetPathList())
        if (path->id == id)
            return path;
    return nullptr;
}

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
    // GetNext moves pos on before the point it returns is deleted.
    for (POSITION pos = points->GetHeadPosition(); pos;)
        delete points->GetNext(pos);
    delete points;
}

PathRecord* path_copy(CImageDoc* doc, const PathRecord* path)
{
    auto* copy = new PathRecord(*path);
    // The record copy above still shares the source's list; without this replacement both records
    // would free the same points.
    copy->points = path_points_copy(path->points);
    // Not checked against the path list, so the name may be a duplicate.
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
