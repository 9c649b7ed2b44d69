#pragma once
// A reference count that any thread may take and release; the object deletes itself when
// the last reference goes. The status pane control shares its objects with it.

#include <mutex>

class CReferenceCount {
public:
    CReferenceCount() = default;
    virtual ~CReferenceCount() = default;
    CReferenceCount(const CReferenceCount&) = delete;
    CReferenceCount& operator=(const CReferenceCount&) = delete;

    void AddRef();
    // Drops one reference; the last one deletes the object.
    void Release();
    int GetCount() const;

private:
    mutable std::mutex m_lock;
    int m_count = 0;
};

// Holds one reference to a T (a CReferenceCount) or nothing.
template <class T> class ReferenceHolder {
public:
    ReferenceHolder() = default;
    ReferenceHolder(T* object) : m_object(object)
    {
        if (m_object)
            m_object->AddRef();
    }
    ReferenceHolder(const ReferenceHolder& other) : ReferenceHolder(other.m_object) {}
    ~ReferenceHolder()
    {
        if (m_object)
            m_object->Release();
    }

    // Takes the new reference before dropping the old one, so that assigning the object
    // already held never lets it go.
    ReferenceHolder& operator=(T* object)
    {
        if (object)
            object->AddRef();
        T* old = m_object;
        m_object = object;
        if (old)
            old->Release();
        return *this;
    }
    ReferenceHolder& operator=(const ReferenceHolder& other) { return *this = other.m_object; }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

class CStatusControl;
using CStatusControlRef = ReferenceHolder<CStatusControl>;
