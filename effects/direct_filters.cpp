/*
 * Keeps a fixed table of filters and runs a chosen row through one shared path. RunDirectFilter
 * turns the row's flags and text ids into EffectSteps, then passes its kernel to
 * effect_apply_in_place, which reports the outcome.
 */
#include "effects/direct_filters.h"

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "res/effect_strings.h"

namespace {
using enum FilterRule;

// Dark edges on a light ground. Find Edges runs with whatever edge settings the last user
// left; it has no failure of its own.
BOOL FindEdgesInverted(CDibImage& work, CProgressCtrl*)
{
    work.FindEdges(nullptr, 0, nullptr);
    // Must follow FindEdges, since it is the edge picture that gets inverted.
    work.Invert(nullptr, FALSE);
    return TRUE;
}
BOOL Blur(CDibImage& work, CProgressCtrl*)
{
    return work.Blur();
}
BOOL Despeckle(CDibImage& work, CProgressCtrl*)
{
    return work.Despeckle();
}
BOOL HorizontalEdges(CDibImage& work, CProgressCtrl*)
{
    return work.FindHorizontalEdges();
}
BOOL VerticalEdges(CDibImage& work, CProgressCtrl*)
{
    return work.FindVerticalEdges();
}
BOOL Mean(CDibImage& work, CProgressCtrl*)
{
    return work.MeanFilter();
}

// Rows fill DirectFilter by position, so a reordered field there must be reordered here too.
constexpr DirectFilter kDirectFilters[] = {
    {ID_FILTER_FIND_EDGES, L, true, true, IDS_FIND_EDGES, 0, false, &FindEdgesInverted},
    {ID_FILTER_BLUR, A, true, false, IDS_BLUR, IDS_FAILED_TO_BLUR, false, &Blur},
    {ID_FILTER_DESPECKLE, A, true, false, IDS_DESPECKLE, IDS_FAILED_TO_DESPECKLE, false,
     &Despeckle},
    {ID_FILTER_HORIZONTAL_EDGES, A, false, false, IDS_FILTER, IDS_FAILED_HORIZONTAL_EDGES, true,
     &HorizontalEdges},
    {ID_FILTER_VERTICAL_EDGES, A, false, false, IDS_FILTER, IDS_FAILED_VERTICAL_EDGES, true,
     &VerticalEdges},
    {ID_FILTER_MEAN, A, false, false, IDS_FILTER, IDS_FAILED_MEAN_FILTER, true, &Mean},
};
} // namespace

std::span<const DirectFilter> DirectFilters()
{
    // The span views static storage, so callers may keep it or references to its rows.
    return kDirectFilters;
}

int RunDirectFilter(CImageDoc& doc, const DirectFilter& filter)
{
    // Comes before the target is fetched, so the pointer reflects the layer state this call
    // leaves.
    doc.PrepareActiveLayer();
    CDibImage* target = filter.layerImageOnly ? doc.GetActiveLayerImage() : doc.GetActiveImage();
    EffectSteps steps{filter.undoNameId, filter.failureTextId};
    // Blur passes ID_FILTER_BLUR here, while Mean, with storesLast false, passes 0.
    steps.lastFilterId = filter.storesLast ? filter.id : 0;
    steps.invalidateOnPreviewCopy = filter.invalidateOnPreviewCopy;
    return effect_apply_in_place(doc, target, steps, filter.kernel, nullptr, nullptr);
}
