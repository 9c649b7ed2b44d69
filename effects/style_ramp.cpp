// The ring ramp of the layer styles: a grey ramp painted through the shape selection grown or
// shrunk by one pixel per pass, so that soft edges follow the shape's outline.
//
// A hard-edged selection (every value 0 or 255) takes one road instead of a grow, a fill and
// a copy of the whole selection per pass: each pass fills its pixels wholly, so a pixel ends
// with the grey of the last pass that selects it, and which passes select it follows from
// its ring, the grow that first reaches it or the shrink that first drops it. The rings come
// from one pass over the selection and the greys go in with one fill.

#include <algorithm>
#include <cmath>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/mask_ring_distance.h"
#include "pixel/pixel_region.h"
#include "platform/progress.h"

namespace {
// The grey of pass k of `steps`: (k + 1) / steps of white, counted down when descending;
// black for a ramp without steps.
BYTE RampGrey(int k, int steps, BOOL descending)
{
    if (steps <= 0)
        return 0;
    const int share = descending ? steps - k - 1 : k + 1;
    return static_cast<BYTE>(std::floor(static_cast<double>(share) / steps * 255 + 0.5));
}

COLORREF GreyColour(BYTE grey)
{
    return RGB(grey, grey, grey);
}

std::vector<BYTE> ReadMask(CDibImage* image)
{
    const int w = image->GetWidth(), h = image->GetHeight();
    std::vector<BYTE> mask(std::size_t(w) * h);
    PixelRegion region;
    pixel_region_attach_image(&region, image, 0, 0, w, h, false);
    for (int y = 0; y < h; ++y)
        pixel_region_read_row(&region, 0, y, w, mask.data() + std::size_t(y) * w, 1);
    return mask;
}

void WriteMask(CDibImage* image, const std::vector<BYTE>& mask)
{
    const int w = image->GetWidth(), h = image->GetHeight();
    PixelRegion region;
    pixel_region_attach_image(&region, image, 0, 0, w, h, true);
    for (int y = 0; y < h; ++y)
        pixel_region_write_row(&region, 0, y, w, mask.data() + std::size_t(y) * w);
}

// The one-pass road; false, nothing changed, when the selection is not hard-edged or the
// ramp reaches too far for it.
bool FillRampByRings(CImageDoc& doc, CChannel* selection, CDibImage* target, int steps,
                     int start, CChannel* saved, BOOL descending, CProgressCtrl* progress)
{
    CDibImage* shape = saved->GetImage();
    CDibImage* selected = selection->GetImage();
    const int passes = std::max(steps, 1);
    if (!shape || !selected || passes > 256 || selected->GetWidth() != shape->GetWidth() ||
        selected->GetHeight() != shape->GetHeight())
        return false;
    std::vector<BYTE> mask = ReadMask(shape);
    if (progress)
        progress->SetPos(steps);
    // A pixel outside at the distance d is selected by the passes that grow by d or more, one
    // inside at the depth e by those that grow or shrink by less than e: its last pass is
    // L - 1, with L = start - d + 1 or start + e. Depths beyond steps - start all end with
    // the last pass (every depth does when the ramp starts on or outside the edge and reaches
    // it), distances beyond start with none.
    const int maxOut = std::max(start, 0);
    const int maxIn = std::max(steps - start, 0);
    std::vector<short> rings;
    if (!mask_ring_distances(mask.data(), shape->GetWidth(), shape->GetHeight(), maxOut, maxIn,
                             rings))
        return false;
    if (progress)
        progress->SetPos(2 * steps);

    // `mask` becomes the pixels some pass selects; `rings` gives way to their last pass.
    std::vector<BYTE> lastPass(mask.size());
    bool any = false;
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const int ring = rings[i];
        const int last = (ring < 0 ? start + ring + 1 : start + ring) - 1;
        mask[i] = last >= 0 ? 255 : 0;
        lastPass[i] = static_cast<BYTE>(std::clamp(last, 0, passes - 1));
        any = any || last >= 0;
    }
    if (any) {
        std::vector<COLORREF> greys(passes);
        for (int k = 0; k < passes; ++k)
            greys[k] = GreyColour(RampGrey(k, steps, descending));
        WriteMask(selected, mask);
        selection->InvalidateBounds();
        doc.FillSelectionByIndex(target, greys, lastPass);
        saved->LoadInto(selection, FALSE);
    }
    g_foregroundColor = GreyColour(RampGrey(passes - 1, steps, descending));
    if (progress)
        progress->SetPos(3 * steps);
    return true;
}
} // namespace

void CImageDoc::FillSelectionRamp(CDibImage* target, int steps, int start, CChannel* saved,
                                  BOOL descending, CProgressCtrl* progress, BOOL recordUndo)
{
    CChannel* selection = GetSelection();
    if (!target || !selection || !saved)
        return;
    if (progress) {
        progress->SetRange(0, 3 * steps);
        progress->SetPos(0);
    }
    // Grows and shrinks that record undo are steps of their own: they go pass by pass.
    if (!recordUndo &&
        FillRampByRings(*this, selection, target, steps, start, saved, descending, progress))
        return;
    FillSelectionRampByPasses(target, steps, start, saved, descending, progress, recordUndo);
}

void CImageDoc::FillSelectionRampByPasses(CDibImage* target, int steps, int start,
                                          CChannel* saved, BOOL descending,
                                          CProgressCtrl* progress, BOOL recordUndo)
{
    CChannel* selection = GetSelection();
    if (!target || !selection || !saved)
        return;
    int position = 0;
    if (progress) {
        progress->SetRange(0, 3 * steps);
        progress->SetPos(0);
    }
    auto step = [&] {
        if (progress)
            progress->SetPos(++position);
    };
    // Every pass starts from the saved selection, so later (inner) passes overwrite the
    // inner part of the earlier ones.
    for (int k = 0; k == 0 || k < steps; ++k) {
        const int distance = start - k;
        if (distance > 0)
            selection->Grow(distance, distance, recordUndo);
        step();
        if (distance < 0)
            selection->Shrink(-distance, -distance, FALSE, recordUndo);
        step();
        const BYTE grey = RampGrey(k, steps, descending);
        g_foregroundColor = GreyColour(grey);
        if (!selection->IsEmpty())
            FillSelection(target, FILL_FOREGROUND, FALSE, nullptr);
        step();
        saved->LoadInto(selection, FALSE);
    }
}
