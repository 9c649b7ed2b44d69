/*
 * Builds, copies and discards undo steps, leaving the work on their data to callbacks.
 */
#include "document/UndoDoc.h"

#include <ctime>
#include <utility>

CUndoDoc::CUndoDoc(void* data, std::string name, int value, int kind, int value2, UndoCallback undo,
                   UndoFreeCallback free)
    : m_pUndo(undo), m_pFree(free), m_pData(data), m_nValue2(value2), m_strName(std::move(name)),
      m_time(static_cast<std::int64_t>(std::time(nullptr))), m_nValue(value), m_nKind(kind)
{
}

CUndoDoc* CUndoDoc::Clone() const
{
    // Both steps now hold the same data pointer, so FreeData may run for just one of them.
    return new CUndoDoc(m_pData, m_strName, m_nValue, m_nKind, m_nValue2, m_pUndo, m_pFree);
}

void CUndoDoc::FreeData(CImageDoc* doc, int mode) const
{
    if (m_pFree)
        m_pFree(doc, mode, m_nKind, m_pData);
}
