#pragma once
// Copies of the paths locked to the image, kept by the undo step of a layer move to put
// those paths back by id, whatever they were renamed to meanwhile.

#include <vector>

struct PathRecord;
class CImageDoc;

using PathSnapshot = std::vector<PathRecord*>;

// Copies of the locked paths, each keeping its path's id; null when none is locked.
PathSnapshot* SnapshotLockedPaths(const std::vector<PathRecord*>& paths);
void FreePathSnapshot(PathSnapshot* snapshot);
// Each path with a copy's id exchanges its points, closed flag and state with the copy, so
// that applying the snapshot again (redo) brings back what it replaced. True when any did.
bool SwapPathSnapshot(std::vector<PathRecord*>& paths, PathSnapshot& snapshot);
