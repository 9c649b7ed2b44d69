// The path a text layer's text follows: a copy of a document path owned by the layer, and
// the point lists the text renderers are handed.

#include <cstddef>

#include "document/PathRecord.h"
#include "document/Sprite.h"

namespace {
// Below this many points every point counts as a segment.
constexpr int kMinPointsForSegments = 4;

// A heap block of `pairs` (x, y) pairs holding the points that `take` accepts, minus (ox, oy);
// null when the path has none.
template <class Take>
float* PointPairs(const PathRecord* path, int pairs, int ox, int oy, Take take)
{
    if (!path || !path->points || pairs <= 0)
        return nullptr;
    auto* block = new float[static_cast<std::size_t>(pairs) * 2];
    float* out = block;
    for (POSITION pos = path->points->GetHeadPosition(); pos;) {
        const PathPoint* point = path->points->GetNext(pos);
        if (!take(*point))
            continue;
        *out++ = static_cast<float>(point->x - ox);
        *out++ = static_cast<float>(point->y - oy);
    }
    return block;
}

int CountPoints(const PathRecord* path)
{
    return path && path->points ? static_cast<int>(path->points->GetCount()) : 0;
}
} // namespace

void CSprite::SetTextPath(const PathRecord* path, int curveType, int position, BOOL outline)
{
    ClearTextPath();
    m_pTextPath = path_copy(nullptr, path);
    m_pTextPath->type = curveType;
    m_nTextPathValue = position;
    m_bTextOutline = outline;
}

BOOL CSprite::IsTextPathClosed() const
{
    return m_pTextPath && m_pTextPath->closed;
}

void CSprite::ClearTextPath()
{
    path_free(m_pTextPath);
    m_pTextPath = nullptr;
}

int CSprite::CountTextPathAnchors() const
{
    if (!m_pTextPath || !m_pTextPath->points)
        return 0;
    int anchors = 0;
    for (POSITION pos = m_pTextPath->points->GetHeadPosition(); pos;)
        if (m_pTextPath->points->GetNext(pos)->kind == PATH_POINT_ANCHOR)
            ++anchors;
    return anchors;
}

int CSprite::CountTextPathSegments() const
{
    const int points = CountPoints(m_pTextPath);
    if (points < kMinPointsForSegments)
        return points;
    return IsTextPathClosed() ? points - 2 : points - 1;
}

float* CSprite::GetTextPathAnchors(int ox, int oy) const
{
    return PointPairs(m_pTextPath, CountTextPathAnchors(), ox, oy,
                      [](const PathPoint& point) { return point.kind == PATH_POINT_ANCHOR; });
}

float* CSprite::GetTextPathPoints(int ox, int oy) const
{
    const int segments = CountTextPathSegments();
    if (segments == 0)
        return nullptr;
    // Segments + 2 is never fewer than the points: a closed path drops at most two.
    return PointPairs(m_pTextPath, segments + 2, ox, oy, [](const PathPoint&) { return true; });
}
