#pragma once
// The undo roads that effect routines and direct filters share. Each road takes the image
// to change, runs a kernel on it, records exactly one undo entry when it succeeds and none
// when it fails, and ends with the routine's status texts (effect_status.h). A kernel whose
// caller gave no progress control reports to the running command's progress
// (platform/work_progress.h), which keeps the windows painted during long work.

#include <functional>

#include "document/effect_status.h"
#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CSprite;

// A pixel kernel: changes `work` in place; FALSE when it failed and left it unchanged.
using EffectKernel = std::function<BOOL(CDibImage& work, CProgressCtrl* progress)>;

// What an effect on one image is called and what it says.
struct EffectSteps {
    UINT undoNameId;                // the one undo step's name
    UINT failureTextId = 0;         // shown when the kernel fails; 0 for none
    const char* stepText = nullptr; // sent before the kernel; null for none
    UINT lastFilterId = 0;          // stored as the last filter once the work image is ready
    // Direct filters that always announce their change, even on a preview copy.
    bool invalidateOnPreviewCopy = false;
    // A failure told by this literal in a box when no status window is given, and by
    // "Failed" to a status window, in place of the failure id and "Error".
    const char* failureText = nullptr;
};

// In place through the selection: with a selection the kernel works on a copy of the
// selection's bounding rectangle of `target`, which is blended back through the selection
// mask as one step; without one on `target` itself after a whole-image snapshot. A failed
// kernel leaves the history as it was and shows the failure text, as does a processed copy
// that cannot be written back. 1 when applied, 0 for a null target, a copy or snapshot that
// could not be made, or a failed kernel.
int effect_apply_in_place(CImageDoc& doc, CDibImage* target, const EffectSteps& steps,
                          const EffectKernel& kernel, HWND status, CProgressCtrl* progress);

// One whole-image snapshot, the kernel on `target` itself (it may ignore the selection),
// then a redraw of the whole image unless the document is a preview copy. The same results
// as effect_apply_in_place.
int effect_apply_snapshot(CImageDoc& doc, CDibImage* target, const EffectSteps& steps,
                          const EffectKernel& kernel, HWND status, CProgressCtrl* progress);
