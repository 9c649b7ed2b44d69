#pragma once
// The layer stack of a document. Index 0 (the head) is the top layer; compositing and the
// work file go from the bottom up. The stack does not own its layers: DeleteAll is the one
// operation that deletes them. Each layer is in the stack at most once.

#include <vector>

#include "document/Sprite.h"

class CArchive;
class CSpriteList;

// The stack's end of the layers' notification link.
class CSpriteListNotifyObj : public CSpriteNotifyObj {
public:
    // RESORT moves the layer to its place by key and invalidates the views; INVALIDATE
    // queues the given canvas rectangles for recompositing.
    void Notify(CSprite* layer, UINT flags, const RECT* a, const RECT* b) override;
    void SetList(CSpriteList* list) { m_pList = list; }
    void SetDocument(CImageDoc* doc) { m_pDoc = doc; }

private:
    CSpriteList* m_pList = nullptr;
    CImageDoc* m_pDoc = nullptr;
};

class CSpriteList {
public:
    CSpriteList();
    CSpriteList(const CSpriteList&) = delete;
    CSpriteList& operator=(const CSpriteList&) = delete;

    // Stores the document here and in the notification object.
    void SetDocument(CImageDoc* doc);
    CImageDoc* GetDocument() const { return m_pDoc; }
    CSpriteNotifyObj* GetNotifyObject() { return &m_notify; }

    int GetCount() const { return static_cast<int>(m_layers.size()); }
    bool IsEmpty() const { return m_layers.empty(); }
    // The layer at `index` (0 the top); null outside.
    CSprite* GetAt(int index) const;
    // The index from the top; -1 for null or a layer not in the stack.
    int IndexOf(const CSprite* layer) const;
    bool Contains(const CSprite* layer) const { return IndexOf(layer) >= 0; }
    CSprite* GetTop() const { return GetAt(0); }
    CSprite* GetBottom() const { return GetAt(GetCount() - 1); }

    // --- Used by the system ----------------------------------------------------------------
    // Links the layer to the stack and its document and puts it on top; 0 when it is already
    // in the stack.
    BOOL AddTop(CSprite* layer);
    // Takes the layer out; the layer, or null when it was not in the stack.
    CSprite* Remove(CSprite* layer);
    // Removes every layer and deletes it.
    void DeleteAll();
    BOOL IsTop(const CSprite* layer) const;
    BOOL IsBottom(const CSprite* layer) const;
    // Directly above `reference`, or at the bottom without one; 0 when the layer is present
    // or the reference absent.
    BOOL InsertAboveIfAbsent(CSprite* layer, CSprite* reference);
    // The layer directly below; the top layer for null; null below the bottom or for an
    // absent layer.
    CSprite* GetBelow(const CSprite* layer) const;
    // Before the layer at `index`, at the bottom past the end; AddTop on an empty stack. The
    // layer is not linked to the stack.
    BOOL InsertAtIndex(CSprite* layer, int index);
    // Writes the layers bottom first, or reads them back onto the stack.
    void Serialize(CArchive& ar);

    // --- Ordering by key -------------------------------------------------------------------
    // Takes the layer out and, when it was present, inserts it again by key.
    void Resort(CSprite* layer);
    // Linked like AddTop, then above the first layer (from the top) whose key is not
    // smaller; at the bottom when none is. 0 when the layer is present.
    BOOL InsertSorted(CSprite* layer);

    // --- Further order operations (0 when refused: absent layer or reference) ----------
    BOOL MoveToTop(CSprite* layer);
    BOOL MoveToBottom(CSprite* layer);
    BOOL MoveUp(CSprite* layer);
    BOOL MoveDown(CSprite* layer);
    // Directly below the reference, or on top without one.
    BOOL MoveBelow(CSprite* layer, CSprite* reference);
    // Directly above the reference, or at the bottom without one.
    BOOL MoveAbove(CSprite* layer, CSprite* reference);
    // When absent: directly below the reference, or on top without one.
    BOOL InsertBelowIfAbsent(CSprite* layer, CSprite* reference);
    // As InsertAtIndex with the index counted from the bottom; on top past the end.
    BOOL InsertAtIndexFromBottom(CSprite* layer, int index);
    // The layer directly below, or the bottom layer for null.
    CSprite* GetBelowOrBottom(const CSprite* layer) const;
    // Key operations: set the layer's key from a neighbour's and return it; 0 when there is
    // no such neighbour.
    int KeyFromTop(CSprite* layer);
    int KeyFromAbove(CSprite* layer);
    int KeyAboveLower(CSprite* layer);
    int KeyAboveBottom(CSprite* layer);
    int KeyAboveOf(CSprite* layer, const CSprite* other);

private:
    void Link(CSprite* layer);
    void InsertAt(int index, CSprite* layer);
    // Moves a layer of the stack so that it lands at `index` of the stack without it.
    BOOL MoveTo(CSprite* layer, int indexWithout);

    std::vector<CSprite*> m_layers;
    CSpriteListNotifyObj m_notify;
    CImageDoc* m_pDoc = nullptr;
};
