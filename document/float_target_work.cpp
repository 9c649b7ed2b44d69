/*
 * Keeps a floating piece's pixels out of the image beneath it while work runs, and saves the
 * pixels under the piece again afterwards. The constructors open the work, the held callback
 * records the opening step when the work first records undo, and the destructor closes everything.
 * A depth count in the document makes nested work do nothing.
 */
#include "document/float_target_work.h"

#include "document/ImageDoc.h"
#include "document/Sprite.h"

FloatTargetWork::FloatTargetWork(CImageDoc& doc, BOOL recordUndo) : m_doc(doc)
{
    Open(recordUndo);
}

FloatTargetWork::FloatTargetWork(CImageDoc& doc, const CDibImage* target, UINT undoNameId)
    : m_doc(doc), m_groupNameId(undoNameId)
{
    const CSprite* floating = doc.GetFloatingLayer();
    if (!target || !floating || floating->GetFloatTarget() != target)
        return;
    // Work can be taken back only from here on; where the target does not match, the flag keeps
    // its default of true.
    m_done = false;
    Open(TRUE);
}

void FloatTargetWork::Open(BOOL recordUndo)
{
    CSprite* floating = m_doc.GetFloatingLayer();
    if (!floating || m_doc.IsFloatWorkUnderWay())
        return;
    m_floating = floating;
    ++m_doc.m_nFloatWorkDepth;
    floating->RestoreFloatingBackground(FALSE);
    if (recordUndo)
        m_heldOpening = m_doc.HoldUndoOpening([this] { RecordOpening(); });
}

void FloatTargetWork::RecordOpening()
{
    m_opened = true;
    if (m_groupNameId)
        m_group = m_doc.BeginUndoGroup(m_groupNameId);
    m_doc.RecordRestoreBackgroundUndo(m_floating);
}

FloatTargetWork::~FloatTargetWork()
{
    if (!m_floating)
        return;
    // The held callback captures this object, so it has to be dropped before the object is gone.
    m_doc.DropHeldUndoOpening(m_heldOpening);
    --m_doc.m_nFloatWorkDepth;
    // The work may have anchored the piece or taken it away.
    if (m_doc.GetFloatingLayer() == m_floating)
        m_floating->SaveFloatingBackground(m_opened ? TRUE : FALSE);
    if (!m_opened)
        return;
    if (m_groupNameId)
        m_doc.EndUndoGroup(m_groupNameId);
    // The group is closed before it is undone, so that the opening step, the work and the closing
    // step go back together.
    if (!m_done && m_group)
        m_doc.UndoLast(TRUE, FALSE, m_group);
}
