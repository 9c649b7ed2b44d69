/*
 * Keeps the layers of a document as a stack in a vector, with index 0 on top, and the last index
 * at the bottom. Loading, inserting and moving all change that one vector, and a layer that leaves
 * through Remove passes to the caller while DeleteAll destroys the layers. Layers report back
 * through a notify object that can re-sort them by order key and repaint the document. The key
 * functions at the end merely set a layer's key; its place changes when it is sorted in
 * afterwards.
 */
#include "document/SpriteList.h"

#include <algorithm>
#include <cstdint>

#include "document/ImageDoc.h"
#include "document/ViewMessages.h"
#include "platform/archive.h"

namespace {
// The smallest layer record: a class reference and the header word.
constexpr std::size_t kMinLayerRecordBytes = 6;
} // namespace

void CSpriteListNotifyObj::Notify(CSprite* layer, UINT flags, const RECT* a, const RECT* b)
{
    // Both flags can be handled in one call. A changed order invalidates the views as a whole,
    // since the rectangles need not cover what the move affects.
    if ((flags & RESORT) && m_pList) {
        m_pList->Resort(layer);
        if (m_pDoc)
            m_pDoc->UpdateAllViews(nullptr, HINT_INVALIDATE);
    }
    if ((flags & INVALIDATE) && m_pDoc && (a || b)) {
        if (a && b)
            m_pDoc->InvalidateImageAreas(*a, b);
        else
            m_pDoc->InvalidateImageAreas(a ? *a : *b);
    }
}

CSpriteList::CSpriteList()
{
    m_notify.SetList(this);
}

// Layers already in the list are not updated; they receive the document in Link. Set it before
// loading or adding layers.
void CSpriteList::SetDocument(CImageDoc* doc)
{
    m_pDoc = doc;
    m_notify.SetDocument(doc);
}

CSprite* CSpriteList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_layers[static_cast<std::size_t>(index)];
}

int CSpriteList::IndexOf(const CSprite* layer) const
{
    if (!layer)
        return -1;
    auto it = std::find(m_layers.begin(), m_layers.end(), layer);
    return it == m_layers.end() ? -1 : static_cast<int>(it - m_layers.begin());
}

// AddTop, InsertSorted and loading come through here; InsertAt alone sets neither the link nor the
// document.
void CSpriteList::Link(CSprite* layer)
{
    layer->SetNotifyLink(&m_notify);
    layer->SetDocument(m_pDoc);
}

void CSpriteList::InsertAt(int index, CSprite* layer)
{
    // Out-of-range indexes are pulled in: with 4 layers, -3 becomes 0 and 9 becomes 4, which is
    // below the last one. Duplicates are for the caller to rule out.
    index = std::clamp(index, 0, GetCount());
    m_layers.insert(m_layers.begin() + index, layer);
}

BOOL CSpriteList::AddTop(CSprite* layer)
{
    if (!layer || Contains(layer))
        return FALSE;
    Link(layer);
    InsertAt(0, layer);
    return TRUE;
}

CSprite* CSpriteList::Remove(CSprite* layer)
{
    const int index = IndexOf(layer);
    if (index < 0)
        return nullptr;
    m_layers.erase(m_layers.begin() + index);
    return layer;
}

void CSpriteList::DeleteAll()
{
    std::vector<CSprite*> layers;
    // The list is emptied before the first delete, so anything that looks at it while a layer is
    // being destroyed finds no dangling pointers.
    layers.swap(m_layers);
    for (CSprite* layer : layers)
        delete layer;
}

BOOL CSpriteList::IsTop(const CSprite* layer) const
{
    return !IsEmpty() && GetTop() == layer;
}

BOOL CSpriteList::IsBottom(const CSprite* layer) const
{
    return !IsEmpty() && GetBottom() == layer;
}

BOOL CSpriteList::InsertAboveIfAbsent(CSprite* layer, CSprite* reference)
{
    if (!layer || Contains(layer))
        return FALSE;
    // Without a reference the layer goes to the bottom. Taking over the reference's index pushes
    // the reference down by one, which puts the layer directly above it.
    if (!reference) {
        InsertAt(GetCount(), layer);
        return TRUE;
    }
    const int index = IndexOf(reference);
    if (index < 0)
        return FALSE;
    InsertAt(index, layer);
    return TRUE;
}

CSprite* CSpriteList::GetBelow(const CSprite* layer) const
{
    // Null stands for the place above the stack, so a walk downwards can start with null; it ends
    // when the bottom layer yields null.
    if (!layer)
        return GetTop();
    const int index = IndexOf(layer);
    return index < 0 ? nullptr : GetAt(index + 1);
}

BOOL CSpriteList::InsertAtIndex(CSprite* layer, int index)
{
    if (IsEmpty())
        return AddTop(layer);
    InsertAt(index, layer);
    return TRUE;
}

void CSpriteList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<std::int32_t>(GetCount());
        // Written from the bottom up, the order in which loading expects the records.
        for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
            ar.WriteObject(*it);
        return;
    }
    std::int32_t count = 0;
    ar >> count;
    // Bounds the loop before any layer is made: with 20 bytes left at most 3 records of 6 bytes
    // fit.
    if (ar.IsOk() &&
        (count < 0 || static_cast<std::size_t>(count) > ar.BytesLeft() / kMinLayerRecordBytes))
        ar.Fail(ArchiveError::Corrupt);
    // Records come bottom first. They are collected and put on top of the stack in one go,
    // so that a file of many layers opens in time proportional to their number.
    std::vector<CSprite*> read;
    for (std::int32_t i = 0; i < count && ar.IsOk(); ++i) {
        // A null record, or a reference to a layer already read, is no layer of its own.
        CSprite* layer = ar.ReadOwnedObjectOf<CSprite>();
        if (!layer) {
            ar.Fail(ArchiveError::Corrupt);
            break;
        }
        Link(layer);
        read.push_back(layer);
    }
    // Records read as A, B, C end up as C, B, A with C on top, above any layers already present.
    // Layers read before a failure are inserted too, so the list owns them and DeleteAll can free
    // them.
    m_layers.insert(m_layers.begin(), read.rbegin(), read.rend());
}

void CSpriteList::Resort(CSprite* layer)
{
    if (Remove(layer))
        InsertSorted(layer);
}

BOOL CSpriteList::InsertSorted(CSprite* layer)
{
    if (!layer || Contains(layer))
        return FALSE;
    Link(layer);
    const int key = layer->GetOrderKey();
    // Expects keys that ascend from the top. The layer goes before the first key that is not
    // smaller, so it lands above its equals: 3 put into 1, 3, 3, 5 takes index 1.
    auto it = std::find_if(m_layers.begin(), m_layers.end(),
                           [key](const CSprite* other) { return other->GetOrderKey() >= key; });
    m_layers.insert(it, layer);
    return TRUE;
}

BOOL CSpriteList::MoveTo(CSprite* layer, int indexWithout)
{
    // The index counts the stack without the layer. Moving B to 2 in A, B, C, D gives A, C, B, D.
    if (!Remove(layer))
        return FALSE;
    InsertAt(indexWithout, layer);
    return TRUE;
}

BOOL CSpriteList::MoveToTop(CSprite* layer)
{
    return MoveTo(layer, 0);
}

BOOL CSpriteList::MoveToBottom(CSprite* layer)
{
    // The count still includes the layer, so it is one too high once the layer is out; InsertAt
    // clamps it to the end.
    return MoveTo(layer, GetCount());
}

BOOL CSpriteList::MoveUp(CSprite* layer)
{
    const int index = IndexOf(layer);
    return index > 0 && MoveTo(layer, index - 1);
}

BOOL CSpriteList::MoveDown(CSprite* layer)
{
    const int index = IndexOf(layer);
    return index >= 0 && index + 1 < GetCount() && MoveTo(layer, index + 1);
}

BOOL CSpriteList::MoveBelow(CSprite* layer, CSprite* reference)
{
    // Null again means above the stack, so the layer goes to the top; MoveAbove mirrors this and
    // goes to the bottom.
    if (!reference)
        return MoveToTop(layer);
    if (!Contains(layer) || !Contains(reference) || reference == layer)
        return FALSE;
    Remove(layer);
    // The reference is looked up after the removal, because its index drops by one if the layer
    // was above it. That is also why a layer cannot be its own reference.
    InsertAt(IndexOf(reference) + 1, layer);
    return TRUE;
}

BOOL CSpriteList::MoveAbove(CSprite* layer, CSprite* reference)
{
    if (!reference)
        return MoveToBottom(layer);
    if (!Contains(layer) || !Contains(reference) || reference == layer)
        return FALSE;
    Remove(layer);
    InsertAt(IndexOf(reference), layer);
    return TRUE;
}

BOOL CSpriteList::InsertBelowIfAbsent(CSprite* layer, CSprite* reference)
{
    if (!layer || Contains(layer))
        return FALSE;
    if (!reference) {
        InsertAt(0, layer);
        return TRUE;
    }
    const int index = IndexOf(reference);
    if (index < 0)
        return FALSE;
    InsertAt(index + 1, layer);
    return TRUE;
}

// With 4 layers, index 0 becomes 3, just above the bottom layer, and index 3 becomes 0. An index
// of -1 gives 4, the very bottom.
BOOL CSpriteList::InsertAtIndexFromBottom(CSprite* layer, int index)
{
    if (IsEmpty())
        return AddTop(layer);
    // Before the element reached from the bottom, in list order; on top past the end.
    InsertAt(index >= GetCount() ? 0 : GetCount() - 1 - index, layer);
    return TRUE;
}

CSprite* CSpriteList::GetBelowOrBottom(const CSprite* layer) const
{
    return layer ? GetBelow(layer) : GetBottom();
}

// A result of 0 can mean that the list was empty and the key stayed unchanged, or that the copied
// key is 0.
int CSpriteList::KeyFromTop(CSprite* layer)
{
    if (IsEmpty())
        return 0;
    layer->SetOrderKey(GetTop()->GetOrderKey());
    return layer->GetOrderKey();
}

int CSpriteList::KeyFromAbove(CSprite* layer)
{
    const int index = IndexOf(layer);
    // Covers both the top layer, which has nothing above it, and a layer that is not in the list.
    if (index <= 0)
        return 0;
    layer->SetOrderKey(GetAt(index - 1)->GetOrderKey());
    return layer->GetOrderKey();
}

int CSpriteList::KeyAboveLower(CSprite* layer)
{
    const CSprite* below = GetBelow(layer);
    // The layer has to be tested here as well, since GetBelow answers null with the top layer.
    if (!layer || !below)
        return 0;
    layer->SetOrderKey(below->GetOrderKey() + 1);
    return layer->GetOrderKey();
}

int CSpriteList::KeyAboveBottom(CSprite* layer)
{
    if (IsEmpty())
        return 0;
    layer->SetOrderKey(GetBottom()->GetOrderKey() + 1);
    return layer->GetOrderKey();
}

// Both layers must exist, but neither has to be in the list.
int CSpriteList::KeyAboveOf(CSprite* layer, const CSprite* other)
{
    layer->SetOrderKey(other->GetOrderKey() + 1);
    return layer->GetOrderKey();
}
