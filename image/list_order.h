#pragma once
// Keeping the order of pointer lists (layers, channels, palette entries, patterns): insert,
// remove, find and move elements by identity and by zero-based position. Missing elements
// and anchors give 0, -1 or null instead of asserting.

#include <type_traits>

#include "platform/pointer_list.h"

// The element type of a list, taken from the list alone so that null anchors deduce.
template <class T> using Elem = std::type_identity_t<T>;

// Inserts `element` before `anchor` (at the tail when the anchor is null). 0 when the element
// is already in the list or the anchor is not.
template <class T> int ListInsertBefore(PointerList<T>& list, Elem<T>* element, Elem<T>* anchor)
{
    if (list.Find(element))
        return 0;
    POSITION at = anchor ? list.Find(anchor) : nullptr;
    if (anchor && !at)
        return 0;
    if (at)
        list.InsertBefore(at, element);
    else
        list.AddTail(element);
    return 1;
}

// Inserts `element` after `anchor` (at the head when the anchor is null); 0 as above.
template <class T> int ListInsertAfter(PointerList<T>& list, Elem<T>* element, Elem<T>* anchor)
{
    if (list.Find(element))
        return 0;
    POSITION at = anchor ? list.Find(anchor) : nullptr;
    if (anchor && !at)
        return 0;
    if (at)
        list.InsertAfter(at, element);
    else
        list.AddHead(element);
    return 1;
}

// Inserts `element` before the one at `index`; at the tail when the index is negative or
// not below the count. Always 1.
template <class T> int ListInsertAt(PointerList<T>& list, Elem<T>* element, int index)
{
    POSITION at = list.FindIndex(index);
    if (at)
        list.InsertBefore(at, element);
    else
        list.AddTail(element);
    return 1;
}

// Removes `element`; 0 when it is not in the list.
template <class T> int ListRemove(PointerList<T>& list, Elem<T>* element)
{
    POSITION at = list.Find(element);
    if (!at)
        return 0;
    list.RemoveAt(at);
    return 1;
}

// Position of `element` from the head; -1 when absent.
template <class T> int ListIndexOf(const PointerList<T>& list, const Elem<T>* element)
{
    int index = 0;
    for (POSITION pos = list.GetHeadPosition(); pos; ++index)
        if (list.GetNext(pos) == element)
            return index;
    return -1;
}

// Position of `element` counted from the tail (the tail is 0); -1 when absent.
template <class T> int ListReverseIndexOf(const PointerList<T>& list, const Elem<T>* element)
{
    int index = 0;
    for (POSITION pos = list.GetTailPosition(); pos; ++index)
        if (list.GetPrev(pos) == element)
            return index;
    return -1;
}

// The element at `index`; null outside the list.
template <class T> T* ListGetAt(const PointerList<T>& list, int index)
{
    POSITION at = list.FindIndex(index);
    return at ? list.GetAt(at) : nullptr;
}

// The list position of `element`; null for a null element or when absent.
template <class T> POSITION ListFind(const PointerList<T>& list, const Elem<T>* element)
{
    return element ? list.Find(element) : nullptr;
}

// Moves `element` before `anchor` (to the tail when the anchor is null). 0 when the element
// is not in the list, or when the anchor is not (the element then stays where it was).
template <class T> int ListMoveBefore(PointerList<T>& list, Elem<T>* element, Elem<T>* anchor)
{
    POSITION from = list.Find(element);
    if (!from || (anchor && (anchor == element || !list.Find(anchor))))
        return 0;
    list.RemoveAt(from);
    return ListInsertBefore(list, element, anchor);
}

// Moves `element` after `anchor` (to the head when the anchor is null); 0 as above.
template <class T> int ListMoveAfter(PointerList<T>& list, Elem<T>* element, Elem<T>* anchor)
{
    POSITION from = list.Find(element);
    if (!from || (anchor && (anchor == element || !list.Find(anchor))))
        return 0;
    list.RemoveAt(from);
    return ListInsertAfter(list, element, anchor);
}

// Puts `element` in the place of the one at `index` and returns the replaced element, which
// the caller frees; null and no change outside the list.
template <class T> T* ListReplaceAt(PointerList<T>& list, Elem<T>* element, int index)
{
    POSITION at = list.FindIndex(index);
    if (!at)
        return nullptr;
    T* old = list.GetAt(at);
    list.SetAt(at, element);
    return old;
}
