#pragma once
// A named path: Bezier strokes as a list of points, with the curve type, closed flag, the
// path tool's state and the lock flag. A text layer keeps its own copy of the path its text
// follows. Records are plain heap records made, copied and freed by the functions below.

#include <optional>
#include <string>

#include "platform/pointer_list.h"

class CImageDoc;

// Point kinds.
inline constexpr int PATH_POINT_ANCHOR = 1;
inline constexpr int PATH_POINT_CONTROL = 2;
inline constexpr int PATH_POINT_STROKE_START = 3;

struct PathPoint {
    int kind;
    double x;
    double y;
};

using PathPointList = PointerList<PathPoint>;

struct PathRecord {
    PathPointList* points = nullptr; // owned with its points; null while the path is empty
    int type = 1;
    int closed = 0;
    int state = 0;
    int locked = 0;
    std::optional<std::string> name; // absent for paths stored without a name
    int id = 0;
};

// A record named `name`, made unique within the document's path list, with the document's
// next path id (0 without a document); it takes over `points`. The caller lists it.
PathRecord* path_new(CImageDoc* doc, int type, PathPointList* points, int closed, int state,
                     int locked, const std::string& name);
// The document's path with this id; null for id 0 or when none matches.
PathRecord* path_find_by_id(CImageDoc* doc, int id);
PathPoint* path_point_new(int kind, double x, double y);
// A new list with a copy of every point; null for a null or empty list.
PathPointList* path_points_copy(const PathPointList* points);
// Frees every point and the list; null is allowed.
void path_points_free(PathPointList* points);
// A deep copy named "<name> copy"; its id is the document's next path id, or the copied
// path's id without a document.
PathRecord* path_copy(CImageDoc* doc, const PathRecord* path);
// Frees the points, the name and the record; null is allowed.
void path_free(PathRecord* path);
