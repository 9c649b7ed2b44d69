#pragma once
// The layer stack of a document; index 0 is the top layer.

#include <vector>

class CImageDoc;
class CSprite;

class CSpriteList {
public:
    CSpriteList() = default;
    ~CSpriteList();
    CSpriteList(const CSpriteList&) = delete;
    CSpriteList& operator=(const CSpriteList&) = delete;

    void SetDocument(CImageDoc* doc) { m_pDoc = doc; }
    CImageDoc* GetDocument() const { return m_pDoc; }

    int GetCount() const { return static_cast<int>(m_layers.size()); }
    bool IsEmpty() const { return m_layers.empty(); }
    // The layer at `index` (0 the top); null outside.
    CSprite* GetAt(int index) const;
    bool Contains(const CSprite* layer) const;
    // Puts the layer on top; nothing when it is already in the stack.
    void AddTop(CSprite* layer);
    // Takes the layer out; the layer, or null when it was not in the stack.
    CSprite* Remove(CSprite* layer);
    // Removes every layer and deletes it.
    void DeleteAll();

private:
    CImageDoc* m_pDoc = nullptr;
    std::vector<CSprite*> m_layers;
};
