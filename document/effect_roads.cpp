/*
 * Runs a pixel kernel on an image so that success leaves one undo step and failure leaves none.
 * Both roads first take a floating piece out of the target, then secure a way back, announce the
 * step, run the kernel, and finish with a redraw and the closing status. They differ in what the
 * kernel gets: the in-place road gives it a copy of the selected rectangle when there is a
 * selection, the snapshot road the target itself. Each early return relies on the FloatTargetWork
 * destructor to put the floating piece's state right.
 */
#include "document/effect_roads.h"

#include <memory>

#include "document/ImageDoc.h"
#include "document/float_target_work.h"
#include "document/last_filter.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "platform/work_progress.h"
#include "res/effect_strings.h"

namespace {
// Records the whole-image snapshot; false when none could be made, so nothing may start.
// `recorded` says whether a step was added (none while undo is off).
bool TakeSnapshot(CImageDoc& doc, CDibImage& target, UINT undoNameId, bool& recorded)
{
    // SaveUndo also succeeds while undo is off, so its result cannot tell whether a step was
    // added; growth of the undo array can. From 4 entries to 5 means recorded, 4 and still 4 means
    // not.
    const std::size_t before = doc.GetUndoArray().size();
    if (!target.SaveUndo(undoNameId, TRUE, RECT{}))
        return false;
    recorded = doc.GetUndoArray().size() > before;
    return true;
}

// Takes the snapshot back after a failed kernel. Only a step this road recorded goes: with
// undo off nothing was recorded, and the newest step belongs to someone else.
void RollBack(CDibImage& target, bool recorded)
{
    if (recorded)
        target.UndoLastStep();
}

int Fail(const EffectSteps& steps, HWND status, CProgressCtrl* progress)
{
    // Three ways to tell a failure: the literal in a box without a status window, "Failed" with
    // one, or the text id in a box followed by the common "Error" ending. The result is 0 in each
    // case.
    if (steps.failureText && !status) {
        AfxMessageBox(steps.failureText, MB_OK);
        return 0;
    }
    if (steps.failureText) {
        effect_send_status(status, kEffectFailed);
        if (progress)
            progress->SetPos(0);
        return 0;
    }
    if (steps.failureTextId)
        AfxMessageBox(steps.failureTextId);
    return effect_finish(status, progress, 0);
}

void Accept(const EffectSteps& steps, HWND status)
{
    // Called only once the copy or snapshot exists, so a road that could not start leaves the last
    // filter as it was.
    if (steps.lastFilterId)
        g_nLastFilterCommand = steps.lastFilterId;
    if (steps.stepText)
        effect_send_status(status, steps.stepText);
}
} // namespace

int effect_apply_in_place(CImageDoc& doc, CDibImage* target, const EffectSteps& steps,
                          const EffectKernel& kernel, HWND status, CProgressCtrl* progress)
{
    if (!target)
        return 0;
    CWaitCursor wait;
    CProgressCtrl* report = ProgressOrWork(progress);
    // Must come before the bounds and the copy are taken: its constructor removes the floating
    // piece's pixels from the target, which would otherwise be processed as part of the image.
    FloatTargetWork floatTarget(doc, target, steps.undoNameId);
    int left, top, right, bottom;
    target->GetSelectionBounds(&doc, &left, &top, &right, &bottom);
    const bool selected = doc.HasSelection();
    std::unique_ptr<CDibImage> copy;
    bool recorded = false;
    if (selected) {
        copy = std::make_unique<CDibImage>();
        const RECT bounds{left, top, right, bottom};
        if (!target->CopyRect(copy.get(), &bounds, FALSE)) {
            AfxMessageBox(IDS_FAILS_TO_GET_SELECTED_IMAGE);
            return 0;
        }
    } else if (!TakeSnapshot(doc, *target, steps.undoNameId, recorded)) {
        return 0;
    }
    Accept(steps, status);
    CDibImage& work = selected ? *copy : *target;
    if (!kernel(work, report)) {
        // With a selection `recorded` is still false and this does nothing, which is right because
        // the kernel touched only the copy.
        RollBack(*target, recorded);
        return Fail(steps, status, progress);
    }
    // This write-back records the undo step of the selection case, which is why no snapshot was
    // taken for it above.
    if (selected && !doc.PasteBackThroughSelection(copy.get(), left, top, right - left,
                                                   bottom - top, steps.undoNameId))
        return Fail(steps, status, progress);
    // Only after the last point of failure: a return before this line makes the destructor take
    // the grouped steps back.
    floatTarget.Done();
    if (!doc.IsPreviewCopy() || steps.invalidateOnPreviewCopy)
        target->InvalidateRect(left, top, right - left, bottom - top);
    return effect_finish(status, progress, 1);
}

int effect_apply_snapshot(CImageDoc& doc, CDibImage* target, const EffectSteps& steps,
                          const EffectKernel& kernel, HWND status, CProgressCtrl* progress)
{
    if (!target)
        return 0;
    CWaitCursor wait;
    CProgressCtrl* report = ProgressOrWork(progress);
    FloatTargetWork floatTarget(doc, target, steps.undoNameId);
    bool recorded = false;
    if (!TakeSnapshot(doc, *target, steps.undoNameId, recorded))
        return 0;
    Accept(steps, status);
    // The kernel writes straight into the target, so a failure has to take the snapshot step off
    // the history again.
    if (!kernel(*target, report)) {
        RollBack(*target, recorded);
        return Fail(steps, status, progress);
    }
    floatTarget.Done();
    if (!doc.IsPreviewCopy() || steps.invalidateOnPreviewCopy)
        target->InvalidateRect(0, 0, target->GetWidth(), target->GetHeight());
    return effect_finish(status, progress, 1);
}
