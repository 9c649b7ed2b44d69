/*
 * Draws a live picture of the image as the pending transformation would leave it. The box's
 * corners go through the matrix and into view pixels; the result is cut into quads that carry
 * matching positions in the source image, each quad into two triangles, and each triangle into
 * pixel rows. Rows are weighted by opacity, selection mask and alpha in a scratch surface and
 * filled onto the canvas one at a time. Bounds, quads and drawing share one test of the mapped
 * corners, so a box that folds over or runs off to infinity shows nothing.
 */
#include "tools/transform/transform_preview.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include <cairo.h>

#include "canvas/CairoCanvas.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "platform/global_memory.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "tools/transform/transform_tool.h"

namespace {

// Pieces per side for a skew. Each triangle spreads its texture linearly, so smaller pieces follow
// a matrix with perspective more closely.
constexpr int kSkewPieces = 6;

// a * b / 255, rounded, without a division. For 255 and 255, t is 65153 and (65153 + 254) >> 8 =
// 255, so full opacity stays full.
inline int mult(int a, int b)
{
    const int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// The same for three factors, close to a * b * c / (255 * 255); three times 255 gives 255 back.
inline int mult3(int a, int b, int c)
{
    const int t = a * b * c + 32603;
    return (t + (t >> 7)) >> 16;
}

// Direct reads of an 8- or 24-bit image, rows bottom-up, with its top-down alpha plane.
class PixelReader {
public:
    // The image must be non-null and outlive the reader, which holds the lock on its bits until
    // the destructor gives it back.
    explicit PixelReader(const CDibImage* image)
        : m_image(image), m_bits(image->GetBits()), m_alpha(image->GetAlphaPlane()),
          m_width(image->GetWidth()), m_height(image->GetHeight()),
          m_stride(image->GetStride()), m_bytes(image->GetBytesPerPixel())
    {
    }
    ~PixelReader()
    {
        if (m_bits)
            GlobalUnlock(m_image->GetHandle());
    }
    // A copy would unlock the same handle a second time.
    PixelReader(const PixelReader&) = delete;
    PixelReader& operator=(const PixelReader&) = delete;

    // False without bits or for a depth other than 8 or 24 bits; check it before reading pixels.
    bool Valid() const { return m_bits && (m_bytes == 1 || m_bytes == 3); }
    bool HasAlpha() const { return m_alpha != nullptr; }
    bool Grey() const { return m_bytes == 1; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    const BYTE* At(int x, int y) const
    {
        // Row 0 is the last one in memory: with a height of 10, y = 0 reads row 9. The wide type
        // keeps a large image's offset from overflowing int.
        return m_bits + static_cast<long long>(m_height - 1 - y) * m_stride +
               static_cast<long long>(x) * m_bytes;
    }
    BYTE AlphaAt(int x, int y) const
    {
        // The alpha rows have no padding, so the step is the width and not the stride.
        return m_alpha[static_cast<long long>(y) * m_width + x];
    }

private:
    const CDibImage* m_image;
    const BYTE* m_bits;
    const BYTE* m_alpha;
    int m_width, m_height, m_stride, m_bytes;
};

// One sample's colour and alpha before the weighting.
struct Sample {
    BYTE b = 0, g = 0, r = 0, a = 0;
};

// What the drawing functions hand down: the fields up to cr hold for the whole preview, while
// draw_quad fills in the clip and scratch fields for each quad.
struct DrawContext {
    const PixelReader* image = nullptr;
    const PixelReader* mask = nullptr; // null without a selection
    // Added to an image position to get the position in the mask.
    int maskX = 0, maskY = 0;
    int opacity = 255;
    cairo_t* cr = nullptr;
    double clipY1 = 0, clipY2 = 0;
    cairo_surface_t* scratch = nullptr;
    int ox = 0, oy = 0, width = 0; // the scratch surface's origin and width
};

// Fills the span between two edges on one row, the left end included and the right end left out,
// stepping the image position evenly from one edge to the other. Callers must keep y within the
// scratch surface.
void draw_row(const DrawContext& c, int y, int a, float tua, float tva, int b, float tub,
              float tvb)
{
    if (a == b)
        return;
    if (b < a) {
        std::swap(a, b);
        std::swap(tua, tub);
        std::swap(tva, tvb);
    }
    const float dtu = (tub - tua) / static_cast<float>(b - a);
    const float dtv = (tvb - tva) / static_cast<float>(b - a);
    // Cutting off the left must move the image position along too. For a span from 10 to 20 over
    // image positions 0 to 5 the step is 0.5, so a start at 14 begins at 2.
    if (a < c.ox) {
        tua += dtu * static_cast<float>(c.ox - a);
        tva += dtv * static_cast<float>(c.ox - a);
        a = c.ox;
    }
    // The surface is one pixel wider than the drawn area, so its last column can serve as the
    // excluded end.
    const int last = c.ox + c.width - 1;
    if (a > last || b < c.ox)
        return;
    b = std::min(b, last);
    if (a == b)
        return;

    unsigned char* row = cairo_image_surface_get_data(c.scratch) +
                         static_cast<long long>(y - c.oy) * cairo_image_surface_get_stride(c.scratch);
    const PixelReader& image = *c.image;
    const int o = c.opacity;
    // Positions outside the image repeat the last sample; none yet in this row is transparent.
    Sample sample;
    bool sampled = false;
    int maskValue = 0;
    float tu = tua, tv = tva;
    for (int x = a; x < b; ++x, tu += dtu, tv += dtv) {
        const int u = static_cast<int>(tu), v = static_cast<int>(tv);
        if (image.Inside(u, v)) {
            const BYTE* p = image.At(u, v);
            if (image.Grey())
                sample.b = sample.g = sample.r = p[0];
            else
                sample.b = p[0], sample.g = p[1], sample.r = p[2];
            sample.a = image.HasAlpha() ? image.AlphaAt(u, v) : 255;
            sampled = true;
        }
        // Outside its bounds the mask repeats its last value, as the sample does, starting from 0.
        if (c.mask) {
            const int mu = static_cast<int>(tu + static_cast<float>(c.maskX));
            const int mv = static_cast<int>(tv + static_cast<float>(c.maskY));
            if (c.mask->Inside(mu, mv))
                maskValue = c.mask->At(mu, mv)[0];
        }
        int alpha = 0;
        if (sampled) {
            if (c.mask)
                alpha = image.HasAlpha() ? mult3(o, maskValue, sample.a) : mult(o, maskValue);
            else
                alpha = image.HasAlpha() ? mult(o, sample.a) : o;
        }
        unsigned char* out = row + static_cast<long long>(x - c.ox) * 4;
        // Cairo's ARGB32 wants colours already multiplied by alpha; on little-endian machines its
        // bytes run blue, green, red, alpha.
        out[0] = static_cast<unsigned char>(mult(alpha, sample.b));
        out[1] = static_cast<unsigned char>(mult(alpha, sample.g));
        out[2] = static_cast<unsigned char>(mult(alpha, sample.r));
        out[3] = static_cast<unsigned char>(alpha);
    }
    // Cairo has to be told of pixels written directly. Only the span just written is filled, so
    // what other rows left in the surface is not painted again.
    cairo_surface_mark_dirty_rectangle(c.scratch, a - c.ox, y - c.oy, b - a, 1);
    cairo_set_source_surface(c.cr, c.scratch, c.ox, c.oy);
    cairo_rectangle(c.cr, a, y, b - a, 1);
    cairo_fill(c.cr);
}

struct Vertex {
    int x, y;
    float u, v;
};

// An edge from a down to b, stepped like a line: one x per row, the error growing by |dx| per
// row and x stepping while it exceeds dy. Any row's x and texture position come directly, so
// only the rows inside the clip cost anything however far the edge reaches.
class Edge {
public:
    // The differences are taken in 64 bits, as corners can lie almost the whole int range apart.
    Edge(const Vertex& a, const Vertex& b)
        : m_x(a.x), m_y(a.y), m_dx(std::abs(static_cast<long long>(b.x) - a.x)),
          m_dy(static_cast<long long>(b.y) - a.y), m_step(b.x < a.x ? -1 : 1), m_u(a.u), m_v(a.v)
    {
        // A level edge has no rows to spread over, so its texture steps stay 0.
        if (m_dy > 0) {
            m_du = (b.u - a.u) / static_cast<float>(m_dy);
            m_dv = (b.v - a.v) / static_cast<float>(m_dy);
        }
    }
    int X(int y) const
    {
        // steps is moved / dy rounded up, less one. For an edge from (0, 0) to (6, 3), rows 0, 1
        // and 2 give moved 0, 6 and 12, and x 0, 1 and 3.
        const long long moved = (y - m_y) * m_dx;
        const long long steps = moved == 0 ? 0 : (moved + m_dy - 1) / m_dy - 1;
        return static_cast<int>(m_x + m_step * steps);
    }
    float U(int y) const { return m_u + m_du * static_cast<float>(y - m_y); }
    float V(int y) const { return m_v + m_dv * static_cast<float>(y - m_y); }

private:
    long long m_x, m_y, m_dx, m_dy;
    int m_step;
    float m_u, m_v, m_du = 0, m_dv = 0;
};

void draw_triangle(const DrawContext& c, Vertex p0, Vertex p1, Vertex p2)
{
    // Sorted by y; equal rows keep their order.
    if (p1.y < p0.y)
        std::swap(p0, p1);
    if (p2.y < p1.y) {
        std::swap(p1, p2);
        if (p1.y < p0.y)
            std::swap(p0, p1);
    }
    if (p0.y == p2.y)
        return;
    // The long edge faces both short ones, so the triangle splits at the middle vertex's row.
    const Edge longEdge(p0, p2);
    const int clipTop = static_cast<int>(std::ceil(c.clipY1));
    const int clipBottom = static_cast<int>(std::ceil(c.clipY2));
    const auto part = [&](const Vertex& from, const Vertex& to) {
        if (from.y == to.y)
            return;
        const Edge shortEdge(from, to);
        // The end row is left out, so the middle vertex's row is drawn by the lower part alone and
        // not twice.
        const int first = std::max(from.y, clipTop), last = std::min(to.y, clipBottom);
        for (int y = first; y < last; ++y)
            draw_row(c, y, longEdge.X(y), longEdge.U(y), longEdge.V(y), shortEdge.X(y),
                     shortEdge.U(y), shortEdge.V(y));
    };
    part(p0, p1);
    part(p1, p2);
}

// The context is taken by value: the scratch surface and clip set here stay with this quad.
void draw_quad(DrawContext c, const TransformPreviewQuad& q, int areaX, int areaY)
{
    Vertex v[4];
    for (int k = 0; k < 4; ++k)
        v[k] = Vertex{q.x[k] - areaX, q.y[k] - areaY, q.u[k], q.v[k]};
    double cx1, cy1, cx2, cy2;
    cairo_clip_extents(c.cr, &cx1, &cy1, &cx2, &cy2);
    // Only the part of the quad inside the clip gets a surface, so a box stretched far beyond the
    // view stays cheap.
    const int left = std::max(std::min({v[0].x, v[1].x, v[2].x, v[3].x}), int(std::floor(cx1)));
    const int top = std::max(std::min({v[0].y, v[1].y, v[2].y, v[3].y}), int(std::floor(cy1)));
    const int right = std::min(std::max({v[0].x, v[1].x, v[2].x, v[3].x}), int(std::ceil(cx2)));
    const int bottom =
        std::min(std::max({v[0].y, v[1].y, v[2].y, v[3].y}), int(std::ceil(cy2)));
    if (right <= left || bottom <= top)
        return;
    c.scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left + 1, bottom - top + 1);
    if (cairo_surface_status(c.scratch) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(c.scratch);
        return;
    }
    cairo_surface_flush(c.scratch);
    c.ox = left;
    c.oy = top;
    c.width = right - left + 1;
    c.clipY1 = cy1;
    c.clipY2 = cy2;
    // Both triangles share the diagonal from top-right to bottom-left. It yields the same x per
    // row for each, and as spans leave out their right end, the halves meet without a gap or a
    // doubly blended pixel.
    draw_triangle(c, v[0], v[1], v[2]);
    draw_triangle(c, v[3], v[2], v[1]);
    // The canvas may still have this surface as its source; cairo keeps its own reference for
    // that.
    cairo_surface_destroy(c.scratch);
}

// Converting NaN or a double beyond int's range to int is undefined, so such values are turned
// away first.
bool usable(double v)
{
    return std::isfinite(v) && v > INT_MIN && v < INT_MAX;
}

// The box's corners through the matrix: top-left, top-right, bottom-left, bottom-right.
bool mapped_corners(const TransformPreview* p, double out[8])
{
    const double xs[] = {p->x1, p->x2, p->x1, p->x2};
    const double ys[] = {p->y1, p->y1, p->y2, p->y2};
    for (int k = 0; k < 4; ++k) {
        matrix3_transform_point(&p->matrix, xs[k], ys[k], &out[2 * k], &out[2 * k + 1]);
        if (!usable(out[2 * k]) || !usable(out[2 * k + 1]))
            return false;
    }
    return transform_quad_is_convex(out[0], out[1], out[2], out[3], out[4], out[5], out[6],
                                    out[7]) != FALSE;
}

} // namespace

BOOL transform_quad_is_convex(double x1, double y1, double x2, double y2, double x3, double y3,
                              double x4, double y4)
{
    // Corners 1 to 4 are top-left, top-right, bottom-left and bottom-right. z1 and z2 share a sign
    // when 2 and 3 lie on opposite sides of the diagonal 1-4, z3 and z4 when 1 and 4 lie on
    // opposite sides of 2-3. A mirrored box flips all four signs and still passes; three corners
    // in line give a zero and fail.
    const double z1 = (x2 - x1) * (y4 - y1) - (x4 - x1) * (y2 - y1);
    const double z2 = (x4 - x1) * (y3 - y1) - (y4 - y1) * (x3 - x1);
    const double z3 = (x4 - x2) * (y3 - y2) - (x3 - x2) * (y4 - y2);
    const double z4 = (x3 - x2) * (y1 - y2) - (y3 - y2) * (x1 - x2);
    return z1 * z2 > 0 && z3 * z4 > 0;
}

// Copies the tool's matrix and box, so later changes to the tool do not reach the preview. The
// image is only pointed to and must outlive it; the caller owns the result.
TransformPreview* transform_preview_new(ToolRecord* tool)
{
    const TransformToolState* state = transform_tool_state(tool);
    auto* preview = new TransformPreview;
    preview->image = tool->image;
    preview->matrix = state->transform;
    preview->x1 = state->x1;
    preview->y1 = state->y1;
    preview->x2 = state->x2;
    preview->y2 = state->y2;
    preview->subdivide = tool->type == TOOL_TYPE_SKEW ? 1 : 0;
    return preview;
}

BOOL transform_preview_view_bounds(const TransformPreview* preview, ToolView* view, RECT* out)
{
    double corners[8];
    if (!mapped_corners(preview, corners))
        return FALSE;
    // Without a rectangle to fill, the call just answers whether the box can be previewed.
    if (!out)
        return TRUE;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int k = 0; k < 4; ++k) {
        double x, y;
        view->Mapping().ImagePointToView(corners[2 * k], corners[2 * k + 1], &x, &y);
        minX = k ? std::min(minX, x) : x, maxX = k ? std::max(maxX, x) : x;
        minY = k ? std::min(minY, y) : y, maxY = k ? std::max(maxY, y) : y;
    }
    // Rounded outward to take in partly covered pixels: 10.2 to 20.1 becomes 10 to 21.
    out->left = static_cast<LONG>(std::floor(minX));
    out->top = static_cast<LONG>(std::floor(minY));
    out->right = static_cast<LONG>(std::ceil(maxX));
    out->bottom = static_cast<LONG>(std::ceil(maxY));
    return TRUE;
}

std::vector<TransformPreviewQuad> transform_preview_quads(const TransformPreview* preview,
                                                          ToolView* view)
{
    std::vector<TransformPreviewQuad> quads;
    double corners[8];
    if (!preview->image || !mapped_corners(preview, corners))
        return quads;
    CImageDoc* doc = preview->image->GetDocument();
    int mx1 = 0, my1 = 0, mx2 = 0, my2 = 0;
    // These bounds become the image positions at the box's corners, so that area is spread over
    // the whole box.
    preview->image->GetSelectionBounds(doc, &mx1, &my1, &mx2, &my2);
    const int pieces = preview->subdivide ? kSkewPieces : 1;
    const float dx = static_cast<float>(preview->x2 - preview->x1) / pieces;
    const float dy = static_cast<float>(preview->y2 - preview->y1) / pieces;
    const float dtu = static_cast<float>(mx2 - mx1) / pieces;
    const float dtv = static_cast<float>(my2 - my1) / pieces;
    // The grid of corners, each mapped once and shared by the pieces around it.
    const int n = pieces + 1;
    std::vector<int> gx(n * n), gy(n * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            double ix, iy, vx, vy;
            matrix3_transform_point(&preview->matrix, preview->x1 + dx * i,
                                    preview->y1 + dy * j, &ix, &iy);
            view->Mapping().ImagePointToView(ix, iy, &vx, &vy);
            // One point out of range drops the whole preview instead of leaving a hole in it.
            if (!usable(vx) || !usable(vy))
                return {};
            // Cut to whole pixels once, so adjacent pieces meet at identical corners.
            gx[j * n + i] = static_cast<int>(vx);
            gy[j * n + i] = static_cast<int>(vy);
        }
    for (int j = 0; j < pieces; ++j)
        for (int i = 0; i < pieces; ++i) {
            TransformPreviewQuad q;
            for (int k = 0; k < 4; ++k) {
                // The low bit of k is the column and the next one the row, which gives top-left,
                // top-right, bottom-left, bottom-right. With 6 pieces, i = 2, j = 1 and k = 3 read
                // grid entry 2 * 7 + 3 = 17.
                const int c = k & 1, r = k >> 1;
                q.x[k] = gx[(j + r) * n + i + c];
                q.y[k] = gy[(j + r) * n + i + c];
                q.u[k] = static_cast<float>(mx1) + dtu * static_cast<float>(i + c);
                q.v[k] = static_cast<float>(my1) + dtv * static_cast<float>(j + r);
            }
            quads.push_back(q);
        }
    return quads;
}

// Paints the backdrop unscaled with its top-left corner at the canvas origin. A missing or
// unreadable backdrop leaves the canvas as it was.
void transform_preview_draw_backdrop(const CDibImage* backdrop, CairoGraphicsWin32* canvas)
{
    if (!backdrop || !canvas || !canvas->context)
        return;
    const PixelReader image(backdrop);
    if (!image.Valid())
        return;
    const int width = backdrop->GetWidth(), height = backdrop->GetHeight();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    // Direct writes to a cairo surface need a flush before them and a dirty mark after them.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The rows of the preview at full opacity: colours weighted by their alpha.
    for (int y = 0; y < height; ++y) {
        unsigned char* out = data + static_cast<long long>(y) * stride;
        for (int x = 0; x < width; ++x, out += 4) {
            const BYTE* p = image.At(x, y);
            const int alpha = image.HasAlpha() ? mult(255, image.AlphaAt(x, y)) : 255;
            const int b = p[0], g = image.Grey() ? p[0] : p[1], r = image.Grey() ? p[0] : p[2];
            out[0] = static_cast<unsigned char>(mult(alpha, b));
            out[1] = static_cast<unsigned char>(mult(alpha, g));
            out[2] = static_cast<unsigned char>(mult(alpha, r));
            out[3] = static_cast<unsigned char>(alpha);
        }
    }
    cairo_surface_mark_dirty(surface);
    cairo_t* cr = canvas->context;
    // Saving and restoring keeps this surface from staying behind as the canvas's source.
    cairo_save(cr);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// Draws the quads at the preview's opacity, masked by the selection if there is one. areaX and
// areaY are the view position that falls on the canvas origin.
void transform_preview_draw(const TransformPreview* preview, ToolView* view,
                            CairoGraphicsWin32* canvas, int areaX, int areaY)
{
    if (!canvas->context)
        return;
    // The list is also empty for a preview without an image, which must not reach the reader
    // below.
    const std::vector<TransformPreviewQuad> quads = transform_preview_quads(preview, view);
    if (quads.empty())
        return;
    const PixelReader image(preview->image);
    if (!image.Valid())
        return;
    DrawContext c;
    c.image = &image;
    c.cr = canvas->context;
    // Opacity runs from 0 to 1: 1.0 gives 255 and 0.5 gives 127.
    c.opacity = static_cast<int>(preview->opacity * 255.999);
    CImageDoc* doc = preview->image->GetDocument();
    int l, t, r, b;
    // Owns the reader that c.mask points to, so it has to live until the last quad is drawn.
    std::unique_ptr<PixelReader> mask;
    if (doc && doc->GetSelection() && preview->image->GetSelectionBounds(doc, &l, &t, &r, &b)) {
        mask = std::make_unique<PixelReader>(doc->GetSelection()->GetImage());
        // An unreadable mask draws nothing rather than ignoring the selection.
        if (!mask->Valid())
            return;
        preview->image->GetOffset(c.maskX, c.maskY);
        c.mask = mask.get();
    }
    for (const TransformPreviewQuad& q : quads)
        draw_quad(c, q, areaX, areaY);
}
