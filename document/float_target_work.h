#pragma once
// Work on the image a floating piece is shown through.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CSprite;
class CUndoDoc;

// While a piece floats over `target`, the work on the target is done on its own pixels: the
// piece's pixels are taken out before it and the backup under the piece is taken anew after
// it, as one undo step with the work, so that the piece goes on showing over the changed
// target and Undo gives both back. Nothing for any other image. Work that is not marked done
// leaves the history as it was.
class FloatTargetWork {
public:
    FloatTargetWork(CImageDoc& doc, const CDibImage* target, UINT undoNameId);
    FloatTargetWork(const FloatTargetWork&) = delete;
    FloatTargetWork& operator=(const FloatTargetWork&) = delete;
    ~FloatTargetWork();

    void Done() { m_done = true; }

private:
    CImageDoc& m_doc;
    UINT m_undoNameId;
    CSprite* m_floating = nullptr;
    CUndoDoc* m_group = nullptr; // null while undo records nothing
    bool m_done = false;
};
