#pragma once
// Tracing a selection mask into pixel outlines: closed polygons along the edges of the set
// pixels (mask value 127 or more) of a window of the mask, the set pixels on their left.
// Coordinates are local to the window with y pointing up: window pixel (row, col) is the
// unit square from (col, h - row) to (col + 1, h - row + 1).

#include <cstdint>
#include <vector>

class CDibImage;

// Edge kinds of a pixel, counter-clockwise.
inline constexpr int OUTLINE_EDGE_RIGHT = 0;
inline constexpr int OUTLINE_EDGE_TOP = 1;
inline constexpr int OUTLINE_EDGE_LEFT = 2;
inline constexpr int OUTLINE_EDGE_BOTTOM = 3;

struct OutlineVertex {
    int x, y;
    bool operator==(const OutlineVertex&) const = default;
};

struct PixelOutline {
    std::vector<OutlineVertex> vertices;
    // Found by a bottom edge: the outline of a hole, running clockwise.
    bool clockwise = false;
};

// The set and clear pixels of a window of an 8-bit mask.
class OutlineWindow {
public:
    // The window (x1, y1, w, h) of `mask`; pixels outside the mask read as clear.
    OutlineWindow(const CDibImage* mask, int x1, int y1, int w, int h);

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    // False outside the window.
    bool IsSet(int row, int col) const
    {
        return row >= 0 && row < m_h && col >= 0 && col < m_w &&
               m_set[static_cast<std::size_t>(row) * m_w + col] != 0;
    }

private:
    int m_w, m_h;
    std::vector<std::uint8_t> m_set;
};

// Whether edge `kind` of the pixel lies on an outline: the pixel is set and its neighbour
// across the edge is clear or outside the window.
bool is_outline_edge(const OutlineWindow& window, int kind, int row, int col);
// Steps to the next edge of the outline: straight on, diagonally into the pixel touching
// the edge's end, or turning around the same pixel.
void next_outline_edge(const OutlineWindow& window, int* kind, int* row, int* col);
// The outlines of the window, row by row from the top, each started at the first untraced
// outline edge of a set pixel (top, left, bottom, right).
std::vector<PixelOutline> trace_pixel_outlines(const OutlineWindow& window);
