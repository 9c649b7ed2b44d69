#pragma once
// The filters that run at once, without a dialog, on the active image through the selection.

#include <span>

#include "document/effect_roads.h"
#include "effects/filter_command_table.h"

struct DirectFilter {
    UINT id;
    FilterRule rule;
    bool storesLast;
    bool layerImageOnly; // the layer's own pixels, never an edited mask or channel
    UINT undoNameId;
    UINT failureTextId;
    bool invalidateOnPreviewCopy;
    BOOL (*kernel)(CDibImage& work, CProgressCtrl* progress);
};

std::span<const DirectFilter> DirectFilters();

// Runs the filter on the document's active image (or layer image) with one undo step; the
// road of effect_apply_in_place, no status window. 1 when applied.
int RunDirectFilter(CImageDoc& doc, const DirectFilter& filter);
