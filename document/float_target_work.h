#pragma once
// Work done while a piece floats: on the piece, on the image it floats over, or on the canvas
// and the layers under it.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CSprite;
class CUndoDoc;

// For its lifetime the image the piece floats over holds its own pixels: the piece's pixels,
// lent to it while the window is drawn, go out before the work and stay out (the window shows
// the target without the piece meanwhile); after the work the pixels under the piece are kept
// anew, wherever the piece and its target now lie. With undo the two are steps around the
// work's own, so that Undo, Redo, and a dialog's take-back of its preview, leave the target
// and the pixels kept under the piece as they were. The steps are recorded only when the work
// records one, so work that changes nothing leaves the history as it was.
//
// Work inside work already under way adds nothing: the outer one keeps the pixels at its end.
class FloatTargetWork {
public:
    // Any work that may change the piece or what lies under it; nothing while no piece floats.
    FloatTargetWork(CImageDoc& doc, BOOL recordUndo);
    // Work on `target` alone: nothing unless the piece floats over it. The work and the two
    // steps are one undo step named `undoNameId`; work not marked Done is taken back.
    FloatTargetWork(CImageDoc& doc, const CDibImage* target, UINT undoNameId);
    FloatTargetWork(const FloatTargetWork&) = delete;
    FloatTargetWork& operator=(const FloatTargetWork&) = delete;
    ~FloatTargetWork();

    void Done() { m_done = true; }

private:
    void Open(BOOL recordUndo);
    void RecordOpening();

    CImageDoc& m_doc;
    UINT m_groupNameId = 0;
    CSprite* m_floating = nullptr; // null where this adds nothing
    CUndoDoc* m_group = nullptr;   // null while undo records nothing
    int m_heldOpening = 0;
    bool m_opened = false;         // its opening steps are recorded
    bool m_done = true;
};
