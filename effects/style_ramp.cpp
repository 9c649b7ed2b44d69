// The ring ramp of the layer styles: a grey ramp painted through the shape selection grown or
// shrunk by one pixel per pass, so that soft edges follow the shape's outline.

#include <cmath>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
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
} // namespace

void CImageDoc::FillSelectionRamp(CDibImage* target, int steps, int start, CChannel* saved,
                                  BOOL descending, CProgressCtrl* progress, BOOL recordUndo)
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
        g_foregroundColor = RGB(grey, grey, grey);
        if (!selection->IsEmpty())
            FillSelection(target, FILL_FOREGROUND, FALSE, nullptr);
        step();
        saved->LoadInto(selection, FALSE);
    }
}
