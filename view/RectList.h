#pragma once
// Canvas rectangles queued between an update notice and the next paint. Overlapping ones are
// merged so that each area is composited once.

#include <list>

#include "platform/win_types.h"

class CRectList {
public:
    // Merges into the newest entry when it overlaps it (touching does not count); only the
    // newest entry is looked at, Coalesce catches the rest.
    void AddRect(const RECT& r);
    // Afterwards no two entries overlap; every merge restarts the scan, so chains collapse.
    void Coalesce();
    void DeleteAll() { m_rects.clear(); }

    bool IsEmpty() const { return m_rects.empty(); }
    size_t GetCount() const { return m_rects.size(); }
    // Newest first.
    const std::list<RECT>& Rects() const { return m_rects; }

private:
    std::list<RECT> m_rects;
};
