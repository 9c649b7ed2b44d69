/*
 * Recognises a preview's undo step by comparing the newest history entry before and after its run.
 */
#include "dialogs/PreviewUndoMark.h"

#include "document/ImageDoc.h"

const CUndoDoc* PreviewUndoMark::Newest(const CImageDoc& doc)
{
    const auto& undo = doc.GetUndoArray();
    return undo.empty() ? nullptr : undo.back().get();
}

void PreviewUndoMark::End(const CImageDoc& doc)
{
    const CUndoDoc* newest = Newest(doc);
    m_step = newest != m_before ? newest : nullptr;
}

BOOL PreviewUndoMark::TakeBack(CImageDoc& doc, BOOL keepForRedo)
{
    const bool ours = m_step && Newest(doc) == m_step;
    // Forgotten whatever the outcome, so a second call undoes nothing.
    m_step = nullptr;
    if (!ours)
        return FALSE;
    doc.UndoLast(TRUE, keepForRedo, nullptr);
    return TRUE;
}
