/*
 * Draws the visible part of a 24-bit image onto a Cairo surface: client pixels are mapped back to
 * image pixels and blended over a checkerboard by their alpha, then the grid goes on top.
 * ShownColour and ShownPixelColour work out the same blend for one point, without the grid. The
 * checker cell formula stands in both places, so a change to one must be made to the other, or the
 * reported colour would differ from the drawn one.
 */
#include "view/ViewRender.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/DibImage.h"
#include "view/GridLines.h"

namespace {

// Cairo's ARGB32 pixel is a native-endian word with premultiplied colours; at alpha 255 the
// components go in unscaled.
uint32_t OpaqueArgb(int r, int g, int b)
{
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

int Over(int source, int below, int alpha)
{
    // Adding 127 rounds to the nearest value: 200 over 101 at alpha 128 is 38427 / 255, about
    // 150.7, and gives 151. Alpha 0 returns exactly the lower colour and 255 exactly the source.
    return (source * alpha + below * (255 - alpha) + 127) / 255;
}

// The canvas column (or row) each client column of [from, to) shows.
std::vector<int> SourceIndices(int from, int to, int off, int scroll, float zoom)
{
    std::vector<int> indices;
    indices.reserve(static_cast<size_t>(std::max(0, to - from)));
    // With off 10, scroll 0 and zoom 2, client column 15 shows canvas column 2, as 2.5 is cut off.
    // Working this out once per column and row spares the division for each pixel.
    for (int c = from; c < to; ++c)
        indices.push_back(static_cast<int>(static_cast<float>(c - off + scroll) / zoom));
    return indices;
}

// Client columns (or rows) of grid lines within [from, to); `imageStart` is where the
// canvas begins in client coordinates. A line falls one pixel before its grid step, so the
// steps are followed one pixel past the end: the line on the last column is drawn too.
std::vector<int> GridLinesWithin(int from, int to, int imageStart, float spacing)
{
    std::vector<int> lines = GridLinePositions(from - imageStart, from, to - from + 1, spacing);
    // The caller writes to pixel memory at these positions unchecked, so those outside the range,
    // which the extra pixel can bring in, have to go.
    std::erase_if(lines, [from, to](int p) { return p < from || p >= to; });
    return lines;
}

} // namespace

void RenderViewArea(const CDibImage& composite, const ViewMapping& mapping, const RECT& area,
                    const ViewRenderStyle& style, cairo_surface_t* surface)
{
    // The loops below read three colour bytes and write 32-bit words, so other formats are refused
    // and the surface stays untouched. A zoom of 0 would divide by zero.
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32 ||
        composite.GetBitCount() != 24 || mapping.zoom <= 0.0f)
        return;
    BYTE* bits = composite.GetBits();
    if (!bits)
        return;

    const RECT image =
        mapping.ImageRectToClient(RECT{0, 0, composite.GetWidth(), composite.GetHeight()});
    // The drawn range is the overlap of the requested area, the image and the surface, with x1 and
    // y1 excluded; this keeps the direct writes within the surface.
    const int x0 = std::max({area.left, image.left, 0});
    const int y0 = std::max({area.top, image.top, 0});
    const int x1 = std::min({area.right, image.right, cairo_image_surface_get_width(surface)});
    const int y1 = std::min({area.bottom, image.bottom, cairo_image_surface_get_height(surface)});
    if (x0 >= x1 || y0 >= y1)
        return;

    const std::vector<int> srcX =
        SourceIndices(x0, x1, mapping.offX, mapping.scrollX, mapping.zoom);
    const std::vector<int> srcY =
        SourceIndices(y0, y1, mapping.offY, mapping.scrollY, mapping.zoom);
    const int lastX = composite.GetWidth() - 1;
    const int lastY = composite.GetHeight() - 1;
    const int checker[2][3] = {{GetRValue(style.checkerColor1), GetGValue(style.checkerColor1),
                                GetBValue(style.checkerColor1)},
                               {GetRValue(style.checkerColor2), GetGValue(style.checkerColor2),
                                GetBValue(style.checkerColor2)}};

    // Cairo requires a flush before its pixels are accessed directly, and the mark_dirty at the
    // end so that it notices the change.
    cairo_surface_flush(surface);
    BYTE* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = y0; y < y1; ++y) {
        // An index past the last canvas row is held at that row; the columns below are treated
        // alike.
        const int sy = std::min(srcY[static_cast<size_t>(y - y0)], lastY);
        auto* out = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        // Cells are counted from the image's corner, not the window's, so the pattern scrolls
        // along with the image.
        const int cellRow = (y - image.top) / kCheckerboardCellSize;
        for (int x = x0; x < x1; ++x) {
            const int sx = std::min(srcX[static_cast<size_t>(x - x0)], lastX);
            // The bytes lie in the order blue, green, red, which is why red is taken from index 2.
            const BYTE* bgr = composite.GetPixelPtr(sx, sy, bits);
            const int alpha = composite.HasAlpha() ? composite.GetAlpha(sx, sy) : 255;
            const int* below = checker[(cellRow + (x - image.left) / kCheckerboardCellSize) & 1];
            out[x] = OpaqueArgb(Over(bgr[2], below[0], alpha), Over(bgr[1], below[1], alpha),
                                Over(bgr[0], below[2], alpha));
        }
    }

    if (style.showGrid) {
        const uint32_t grid = OpaqueArgb(GetRValue(style.gridColor), GetGValue(style.gridColor),
                                         GetBValue(style.gridColor));
        // Dots on the pixels whose view coordinates add up to an even number.
        const int step = style.gridStyle == 0 ? 1 : 2;
        auto firstOnLine = [&](int from, int across) {
            const int parity = (from + mapping.scrollX + across + mapping.scrollY) & 1;
            return step == 1 || parity == 0 ? from : from + 1;
        };
        for (int gx : GridLinesWithin(x0, x1, image.left, style.gridSpacing))
            for (int y = firstOnLine(y0, gx); y < y1; y += step)
                reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride)[gx] = grid;
        for (int gy : GridLinesWithin(y0, y1, image.top, style.gridSpacing)) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(gy) * stride);
            for (int x = firstOnLine(x0, gy); x < x1; x += step)
                row[x] = grid;
        }
    }
    cairo_surface_mark_dirty(surface);
}

COLORREF ShownColour(const CDibImage& composite, const ViewMapping& mapping, POINT client,
                     const ViewRenderStyle& style)
{
    const POINT p = mapping.ClientToImage(client, true);
    // A point outside the image takes the nearest edge pixel, while the unclamped client point
    // still chooses the checker cell. The image must not be empty, as the clamp needs an upper
    // bound of at least 0.
    const POINT pixel{std::clamp<LONG>(p.x, 0, composite.GetWidth() - 1),
                      std::clamp<LONG>(p.y, 0, composite.GetHeight() - 1)};
    return ShownPixelColour(composite, mapping, pixel, client, style);
}

// The image pixel supplies colour and alpha, the client point only the checker cell. The pixel is
// not clamped here, so the caller has to pass one inside the image.
COLORREF ShownPixelColour(const CDibImage& composite, const ViewMapping& mapping, POINT pixel,
                          POINT client, const ViewRenderStyle& style)
{
    COLORREF value = 0;
    composite.GetPixelRGB(pixel.x, pixel.y, &value);
    const int alpha = composite.HasAlpha() ? composite.GetAlpha(pixel.x, pixel.y) : 255;
    const RECT image =
        mapping.ImageRectToClient(RECT{0, 0, composite.GetWidth(), composite.GetHeight()});
    // Row and column are divided separately before they are added, as in RenderViewArea: row 1 and
    // column 2 sum to 3, which is odd and takes the second colour.
    const int cell = (client.y - image.top) / kCheckerboardCellSize +
                     (client.x - image.left) / kCheckerboardCellSize;
    const COLORREF below = (cell & 1) ? style.checkerColor2 : style.checkerColor1;
    return RGB(Over(GetRValue(value), GetRValue(below), alpha),
               Over(GetGValue(value), GetGValue(below), alpha),
               Over(GetBValue(value), GetBValue(below), alpha));
}
