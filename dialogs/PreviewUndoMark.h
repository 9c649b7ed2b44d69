#pragma once
// The undo step (or group) one preview of a dialog left in the document's history. The dialog
// takes it back before its next preview or on Cancel, but only while it is still the newest:
// a step the user made afterwards is never undone in its place.

#include "platform/win_types.h"

class CImageDoc;
class CUndoDoc;

class PreviewUndoMark {
public:
    // Before the preview runs.
    void Begin(const CImageDoc& doc) { m_before = Newest(doc); }
    // After it ran: its step is the newest one, unless it recorded nothing.
    void End(const CImageDoc& doc);
    // Undoes the preview's step when nothing came after it; TRUE when it did.
    BOOL TakeBack(CImageDoc& doc, BOOL keepForRedo);

private:
    static const CUndoDoc* Newest(const CImageDoc& doc);

    const CUndoDoc* m_before = nullptr;
    const CUndoDoc* m_step = nullptr;
};
