/*
 * Copies locked paths and later exchanges their geometry with the live paths of the same id. The
 * exchange is its own inverse, so one snapshot serves undo and redo in turn.
 */
#include "document/PathSnapshot.h"

#include <algorithm>
#include <utility>

#include "document/PathRecord.h"

PathSnapshot* SnapshotLockedPaths(const std::vector<PathRecord*>& paths)
{
    PathSnapshot* copies = nullptr;
    for (const PathRecord* path : paths) {
        if (!path->locked)
            continue;
        if (!copies)
            copies = new PathSnapshot;
        // Passing no document makes the copy keep the path's id, which the later lookup needs.
        copies->push_back(path_copy(nullptr, path));
    }
    return copies;
}

void FreePathSnapshot(PathSnapshot* snapshot)
{
    if (!snapshot)
        return;
    for (PathRecord* copy : *snapshot)
        path_free(copy);
    delete snapshot;
}

bool SwapPathSnapshot(std::vector<PathRecord*>& paths, PathSnapshot& snapshot)
{
    bool swapped = false;
    for (PathRecord* copy : snapshot) {
        auto it = std::find_if(paths.begin(), paths.end(),
                               [copy](const PathRecord* path) { return path->id == copy->id; });
        // A path no longer listed is skipped, and its copy keeps its points.
        if (it == paths.end())
            continue;
        // Ownership moves with the pointers: freeing the snapshot then frees the replaced points.
        std::swap((*it)->points, copy->points);
        std::swap((*it)->closed, copy->closed);
        std::swap((*it)->state, copy->state);
        swapped = true;
    }
    return swapped;
}
