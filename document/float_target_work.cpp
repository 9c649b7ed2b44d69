#include "document/float_target_work.h"

#include "document/ImageDoc.h"
#include "document/Sprite.h"

FloatTargetWork::FloatTargetWork(CImageDoc& doc, const CDibImage* target, UINT undoNameId)
    : m_doc(doc), m_undoNameId(undoNameId)
{
    CSprite* floating = doc.GetFloatingLayer();
    if (!target || !floating || floating->GetFloatTarget() != target)
        return;
    m_floating = floating;
    m_group = doc.BeginUndoGroup(undoNameId);
    floating->RestoreFloatingBackground(TRUE);
}

FloatTargetWork::~FloatTargetWork()
{
    if (!m_floating)
        return;
    if (m_done)
        m_floating->SaveFloatingBackground(TRUE);
    m_doc.EndUndoGroup(m_undoNameId);
    if (!m_done && m_group)
        m_doc.UndoLast(TRUE, FALSE, m_group);
}
