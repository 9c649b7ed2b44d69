#pragma once
// The class library's pointer lists: a doubly linked list of element pointers walked by
// POSITION. Elements are not owned; the list frees only its nodes.

struct ListPosition;
using POSITION = ListPosition*;

template <class T> class PointerList {
public:
    PointerList() = default;
    ~PointerList() { RemoveAll(); }
    PointerList(const PointerList&) = delete;
    PointerList& operator=(const PointerList&) = delete;

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    POSITION GetHeadPosition() const { return pos(m_head); }
    POSITION GetTailPosition() const { return pos(m_tail); }
    // The head or tail element; the list must not be empty.
    T*& GetHead() { return m_head->data; }
    T* GetHead() const { return m_head->data; }
    T*& GetTail() { return m_tail->data; }
    T* GetTail() const { return m_tail->data; }

    // The element at `position`, then `position` moves on (null past the end).
    T*& GetNext(POSITION& position) const
    {
        Node* n = node(position);
        position = pos(n->next);
        return n->data;
    }
    T*& GetPrev(POSITION& position) const
    {
        Node* n = node(position);
        position = pos(n->prev);
        return n->data;
    }
    T*& GetAt(POSITION position) const { return node(position)->data; }
    void SetAt(POSITION position, T* element) { node(position)->data = element; }

    POSITION AddHead(T* element) { return InsertBefore(GetHeadPosition(), element); }
    POSITION AddTail(T* element) { return InsertAfter(GetTailPosition(), element); }
    // Inserts before `position`; at the head when it is null.
    POSITION InsertBefore(POSITION position, T* element)
    {
        Node* next = position ? node(position) : m_head;
        Node* prev = next ? next->prev : nullptr;
        return link(new Node{prev, next, element});
    }
    // Inserts after `position`; at the tail when it is null.
    POSITION InsertAfter(POSITION position, T* element)
    {
        Node* prev = position ? node(position) : m_tail;
        Node* next = prev ? prev->next : nullptr;
        return link(new Node{prev, next, element});
    }

    T* RemoveHead() { return take(m_head); }
    T* RemoveTail() { return take(m_tail); }
    void RemoveAt(POSITION position) { take(node(position)); }
    void RemoveAll()
    {
        while (m_head)
            take(m_head);
    }

    // The position of the first occurrence of `element` after `startAfter` (from the head
    // when null); null when absent. Compares pointers only.
    POSITION Find(const T* element, POSITION startAfter = nullptr) const
    {
        for (Node* n = startAfter ? node(startAfter)->next : m_head; n; n = n->next)
            if (n->data == element)
                return pos(n);
        return nullptr;
    }
    // The position of the element at zero-based `index`; null outside the list.
    POSITION FindIndex(int index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* n = m_head;
        while (index-- > 0)
            n = n->next;
        return pos(n);
    }

private:
    struct Node {
        Node* prev;
        Node* next;
        T* data;
    };
    static POSITION pos(Node* n) { return reinterpret_cast<POSITION>(n); }
    static Node* node(POSITION p) { return reinterpret_cast<Node*>(p); }

    POSITION link(Node* n)
    {
        (n->prev ? n->prev->next : m_head) = n;
        (n->next ? n->next->prev : m_tail) = n;
        ++m_count;
        return pos(n);
    }
    T* take(Node* n)
    {
        (n->prev ? n->prev->next : m_head) = n->next;
        (n->next ? n->next->prev : m_tail) = n->prev;
        --m_count;
        T* data = n->data;
        delete n;
        return data;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
};

class CObject;
using CPtrList = PointerList<void>;
using CObList = PointerList<CObject>;
