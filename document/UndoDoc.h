#pragma once
// One undo step of a document: the data that reverses a change, the two callbacks that know
// that data, a name for the menus and the history palette, and a kind (res/document_undo_kinds.h).

#include <cstdint>
#include <string>

#include "platform/win_types.h"
#include "res/document_undo_kinds.h"

class CImageDoc;

// Callback modes.
inline constexpr int UNDO_MODE_UNDO = 0;
inline constexpr int UNDO_MODE_REDO = 1;
// Free-callback modes: which array the discarded step was in.
inline constexpr int UNDO_FREE_FROM_UNDO = 0;
inline constexpr int UNDO_FREE_FROM_REDO = 1;

// Reverses (mode 0) or reapplies (mode 1) the step. The result is not used.
using UndoCallback = int (*)(CImageDoc* doc, int mode, int kind, void* data);
// Frees the step's data when the step is discarded; mode tells which array it was in.
using UndoFreeCallback = int (*)(CImageDoc* doc, int mode, int kind, void* data);

class CUndoDoc {
public:
    // Stamps the time of recording. The data passes to the step; the step's owner frees it
    // through the free callback.
    CUndoDoc(void* data, std::string name, int value, int kind, int value2, UndoCallback undo,
             UndoFreeCallback free);

    // A copy for the other array: same data, name, values, kind and callbacks, a new time.
    CUndoDoc* Clone() const;

    // Groups are only recognised on records whose value is 0.
    bool IsGroupBegin() const { return m_nValue == 0 && m_nKind == UNDO_KIND_GROUP_BEGIN; }
    bool IsGroupEnd() const { return m_nValue == 0 && m_nKind == UNDO_KIND_GROUP_END; }

    // Calls the free callback, when there is one, with the given mode.
    void FreeData(CImageDoc* doc, int mode) const;

    UndoCallback m_pUndo;
    UndoFreeCallback m_pFree;
    void* m_pData;
    int m_nValue2;
    std::string m_strName;
    std::int64_t m_time; // seconds since 1970
    int m_nValue;
    int m_nKind;
};

// What changed in the undo history; sent with WM_DOC_CHANGED (wParam the document, lParam a
// pointer to this record) to the history palette. The record lives only during the call.
struct UndoHistoryNotify {
    int op;
    CUndoDoc* step;
};

inline constexpr int UNDO_HISTORY_ADDED = 0;
inline constexpr int UNDO_HISTORY_DROPPED = 1;
inline constexpr int UNDO_HISTORY_UNDONE = 2;
inline constexpr int UNDO_HISTORY_REDONE = 3;
inline constexpr int UNDO_HISTORY_PURGED = 4;
inline constexpr int UNDO_HISTORY_RENAMED = 5;  // the step keeps its place, with a new name

// One line of the history palette's list.
struct UndoHistoryItem {
    std::string name;
    CUndoDoc* step;
};
