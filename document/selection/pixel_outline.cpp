/*
 * Turns a window of a mask into closed vertex loops. The constructor thresholds the mask once into
 * set and clear bytes, and everything after works on that copy. A scan over the pixels picks a
 * starting edge, and a walk steps from edge to edge until it is back there, recording where each
 * edge ends. The walks share one byte per pixel with a bit per edge kind, so the scan does not
 * start again on an edge already walked.
 */
#include "document/selection/pixel_outline.h"

#include "image/DibImage.h"

namespace {

constexpr int kSetThreshold = 127;

int NextKind(int kind)
{
    return (kind + 1) % 4;
}

// The vertex at the end of edge `kind` of the pixel whose square starts at (x, y).
OutlineVertex EdgeEnd(int x, int y, int kind)
{
    // Edges run counter-clockwise round the pixel, so the right edge goes up. A lone pixel in a 1
    // x 1 window has y = 1 and, started at its top, gives (0, 2), (0, 1), (1, 1), (1, 2).
    switch (kind) {
    case OUTLINE_EDGE_RIGHT:
        return {x + 1, y + 1};
    case OUTLINE_EDGE_TOP:
        return {x, y + 1};
    case OUTLINE_EDGE_LEFT:
        return {x, y};
    default:
        return {x + 1, y};
    }
}

PixelOutline TraceOne(const OutlineWindow& window, int kind, int row, int col,
                      std::vector<std::uint8_t>& traced)
{
    PixelOutline outline;
    const int startKind = kind, startRow = row, startCol = col;
    // Kind, row and col must all match, since a walk can return to the same pixel on another edge.
    do {
        outline.vertices.push_back(EdgeEnd(col, window.Height() - row, kind));
        traced[static_cast<std::size_t>(row) * window.Width() + col] |=
            static_cast<std::uint8_t>(1u << kind);
        next_outline_edge(window, &kind, &row, &col);
    } while (kind != startKind || row != startRow || col != startCol);
    return outline;
}

} // namespace

// m_set is sized from m_w and m_h, so those must stay declared before it. An empty window leaves
// the mask untouched.
OutlineWindow::OutlineWindow(const CDibImage* mask, int x1, int y1, int w, int h)
    : m_w(w > 0 && h > 0 ? w : 0), m_h(w > 0 && h > 0 ? h : 0),
      m_set(static_cast<std::size_t>(m_w) * m_h, 0)
{
    BYTE* bits = m_w ? mask->GetBits() : nullptr;
    if (!bits)
        return;
    for (int row = 0; row < m_h; ++row)
        for (int col = 0; col < m_w; ++col) {
            const BYTE* pixel = mask->GetPixelPtr(x1 + col, y1 + row, bits);
            m_set[static_cast<std::size_t>(row) * m_w + col] = pixel && *pixel >= kSetThreshold;
        }
}

bool is_outline_edge(const OutlineWindow& window, int kind, int row, int col)
{
    if (!window.IsSet(row, col))
        return false;
    switch (kind) {
    case OUTLINE_EDGE_RIGHT:
        return !window.IsSet(row, col + 1);
    case OUTLINE_EDGE_TOP:
        return !window.IsSet(row - 1, col);
    case OUTLINE_EDGE_LEFT:
        return !window.IsSet(row, col - 1);
    case OUTLINE_EDGE_BOTTOM:
        return !window.IsSet(row + 1, col);
    default:
        return false;
    }
}

void next_outline_edge(const OutlineWindow& window, int* kind, int* row, int* col)
{
    // Per edge kind: the straight step and the diagonal step, as (row, col, kind) moves.
    struct Step {
        int dRow, dCol, kind;
    };
    static constexpr Step kStraight[] = {{-1, 0, 0}, {0, -1, 1}, {1, 0, 2}, {0, 1, 3}};
    static constexpr Step kDiagonal[] = {{-1, 1, 3}, {-1, -1, 0}, {1, -1, 1}, {1, 1, 2}};
    if (*kind < 0 || *kind > 3) {
        *kind = NextKind(*kind);
        return;
    }
    // The straight step needs the pixel diagonally ahead to be clear and the diagonal step needs
    // it set, so at most one matches. If neither does, the pixel straight ahead is clear too, and
    // turning lands on an outline edge. The diagonal step also joins set pixels that touch only at
    // a corner.
    for (const Step& step : {kStraight[*kind], kDiagonal[*kind]}) {
        const int r = *row + step.dRow, c = *col + step.dCol;
        if (is_outline_edge(window, step.kind, r, c)) {
            *row = r;
            *col = c;
            *kind = step.kind;
            return;
        }
    }
    *kind = NextKind(*kind);
}

std::vector<PixelOutline> trace_pixel_outlines(const OutlineWindow& window)
{
    std::vector<PixelOutline> outlines;
    std::vector<std::uint8_t> traced(static_cast<std::size_t>(window.Width()) * window.Height(),
                                     0);
    for (int row = 0; row < window.Height(); ++row)
        for (int col = 0; col < window.Width(); ++col) {
            if (!window.IsSet(row, col))
                continue;
            const std::uint8_t done = traced[static_cast<std::size_t>(row) * window.Width() + col];
            for (int i = 0, kind = OUTLINE_EDGE_TOP; i < 4; ++i, kind = NextKind(kind)) {
                if ((done & (1u << kind)) || !is_outline_edge(window, kind, row, col))
                    continue;
                outlines.push_back(TraceOne(window, kind, row, col, traced));
                outlines.back().clockwise = kind == OUTLINE_EDGE_BOTTOM;
                break;
            }
        }
    return outlines;
}
