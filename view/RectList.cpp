/*
 * Keeps a list of rectangles small by replacing overlapping ones with their union: a cheap check
 * on insertion, a full pairwise pass on demand.
 */
#include "view/RectList.h"

namespace {

bool Overlap(const RECT& a, const RECT& b)
{
    return !IsRectEmpty(IntersectRects(a, b));
}

} // namespace

void CRectList::AddRect(const RECT& r)
{
    if (!m_rects.empty() && Overlap(m_rects.front(), r)) {
        m_rects.front() = UnionRects(m_rects.front(), r);
        return;
    }
    m_rects.push_front(r);
}

void CRectList::Coalesce()
{
    bool merged = true;
    while (merged) {
        merged = false;
        for (auto a = m_rects.begin(); a != m_rects.end() && !merged; ++a) {
            for (auto b = std::next(a); b != m_rects.end(); ++b) {
                if (Overlap(*a, *b)) {
                    *a = UnionRects(*a, *b);
                    // The grown rectangle may now reach entries already compared, so the scan
                    // starts over.
                    m_rects.erase(b);
                    merged = true;
                    break;
                }
            }
        }
    }
}
