#pragma once
// Finding the guide under the pointer and snapping dragged points to guides, in client
// coordinates. A guide counts when its line lies strictly within 5 screen pixels.

#include <vector>

#include "document/GuideRecord.h"
#include "canvas/ViewMapping.h"

struct GuideContext {
    const std::vector<GuideRecord*>* guides = nullptr; // the document's list, may be null
    ViewMapping mapping;
    bool shown = true;
    bool snap = true;
};

// The guide's line in client coordinates (x for vertical, y for horizontal guides).
double GuideClientPosition(const GuideRecord& guide, const ViewMapping& mapping);

// The first guide in list order near the point; unplaced guides are skipped.
GuideRecord* FindGuideAt(const GuideContext& ctx, double x, double y);

// x and y snap independently to the nearest guide of their orientation (the earlier on
// ties). Unplaced guides take part, as the line they would have at position -1.
bool SnapToGuides(const GuideContext& ctx, double x, double y, double* outX, double* outY);

// Snaps a dragged rectangle: its first corner wins, else it is shifted so that the second
// corner lies on the guide.
void SnapRectToGuides(const GuideContext& ctx, double x1, double y1, double x2, double y2,
                      double* outX, double* outY);
