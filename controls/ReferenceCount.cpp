/*
 * Guards the count with a mutex, so only the Release that brings it to zero deletes the object.
 */
#include "controls/ReferenceCount.h"

void CReferenceCount::AddRef()
{
    std::lock_guard<std::mutex> hold(m_lock);
    ++m_count;
}

void CReferenceCount::Release()
{
    bool last = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        last = --m_count == 0;
    }
    // Deleting waits until the inner scope has unlocked, because the mutex is a member of the
    // object.
    if (last)
        delete this;
}

int CReferenceCount::GetCount() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_count;
}
