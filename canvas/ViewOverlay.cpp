/*
 * Keeps a list of temporary shapes and draws them over the image view. The Draw methods each build
 * an OverlayShape and hand it to Toggle, which adds it or removes an equal one and then reports
 * the touched rectangle through the callback. Paint later walks the list in order. Bounds and
 * Paint both build their geometry with AddShapePath, so a change to a shape's outline reaches the
 * repaint rectangle and the drawing together.
 */
#include "canvas/ViewOverlay.h"

#include <algorithm>
#include <cmath>

namespace {

// Walks the cairo elements one by one: a header whose length counts itself, then its points.
// Points must match exactly, so a tool has to rebuild a path from the same numbers to erase it.
bool SamePath(const std::vector<cairo_path_data_t>& a, const std::vector<cairo_path_data_t>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i += static_cast<size_t>(a[i].header.length)) {
        const int length = a[i].header.length;
        // A length of zero or less would keep the loop from moving forward.
        if (length <= 0 || a[i].header.type != b[i].header.type || length != b[i].header.length)
            return false;
        for (int p = 1; p < length; ++p)
            if (a[i + p].point.x != b[i + p].point.x || a[i + p].point.y != b[i + p].point.y)
                return false;
    }
    return true;
}

// Pixel centres: an outline one pixel wide then covers whole pixels.
void AddSegments(cairo_t* cr, const std::vector<POINT>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const double x = points[i].x + 0.5;
        const double y = points[i].y + 0.5;
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
}

void AddShapePath(cairo_t* cr, const OverlayShape& shape)
{
    switch (shape.kind) {
    case OverlayShape::Kind::Line:
    case OverlayShape::Kind::Polyline:
        AddSegments(cr, shape.points);
        break;
    case OverlayShape::Kind::Rectangle: {
        const POINT a = shape.points[0];
        const POINT b = shape.points[1];
        // The half-pixel inset puts a one-pixel stroke on whole pixels: left 10 and right 20 give
        // a line from 10.5 to 19.5, which covers pixels 10 to 19.
        cairo_rectangle(cr, a.x + 0.5, a.y + 0.5, b.x - a.x - 1, b.y - a.y - 1);
        break;
    }
    case OverlayShape::Kind::Ellipse: {
        const POINT a = shape.points[0];
        const POINT b = shape.points[1];
        const double rx = (b.x - a.x - 1) / 2.0;
        const double ry = (b.y - a.y - 1) / 2.0;
        // A zero scale would put the cairo context into an error state, and later drawing on it
        // would be ignored. Such a box adds no path.
        if (rx <= 0.0 || ry <= 0.0)
            break;
        // The scale turns a unit circle into the ellipse. Restoring before the caller strokes
        // keeps the path but not the scale, so the pen stays equally wide all round.
        cairo_save(cr);
        cairo_translate(cr, (a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * M_PI);
        cairo_restore(cr);
        break;
    }
    case OverlayShape::Kind::Image:
        cairo_rectangle(cr, shape.points[0].x, shape.points[0].y,
                        cairo_image_surface_get_width(shape.image.get()),
                        cairo_image_surface_get_height(shape.image.get()));
        break;
    case OverlayShape::Kind::Path: {
        cairo_path_t path{CAIRO_STATUS_SUCCESS, const_cast<cairo_path_data_t*>(shape.path.data()),
                          static_cast<int>(shape.path.size())};
        // cairo only reads the elements, hence the const_cast. It takes them in the context's user
        // space, so device coordinates fit only while the transform is the identity.
        cairo_append_path(cr, &path);
        break;
    }
    }
}

OverlayShape Outline(OverlayShape::Kind kind, std::vector<POINT> points)
{
    OverlayShape shape;
    shape.kind = kind;
    shape.points = std::move(points);
    return shape;
}

} // namespace

bool OverlayShape::operator==(const OverlayShape& other) const
{
    // Pictures are compared by surface pointer, not by pixels: a copy with the same content counts
    // as another shape and does not take the first one off.
    if (kind != other.kind || fill != other.fill || lineWidth != other.lineWidth ||
        points.size() != other.points.size() || image != other.image)
        return false;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].x != other.points[i].x || points[i].y != other.points[i].y)
            return false;
    return SamePath(path, other.path);
}

void ViewOverlay::DrawLine(int x1, int y1, int x2, int y2)
{
    Toggle(Outline(OverlayShape::Kind::Line, {POINT{x1, y1}, POINT{x2, y2}}));
}

void ViewOverlay::DrawRectangle(int left, int top, int right, int bottom)
{
    Toggle(Outline(OverlayShape::Kind::Rectangle, {POINT{left, top}, POINT{right, bottom}}));
}

void ViewOverlay::DrawEllipse(int left, int top, int right, int bottom)
{
    Toggle(Outline(OverlayShape::Kind::Ellipse, {POINT{left, top}, POINT{right, bottom}}));
}

void ViewOverlay::DrawPolyline(const std::vector<POINT>& points)
{
    // A single point makes no segment, so it is ignored on both the drawing and the erasing call.
    if (points.size() >= 2)
        Toggle(Outline(OverlayShape::Kind::Polyline, points));
}

void ViewOverlay::DrawPath(const cairo_path_t* path, bool fill, double lineWidth)
{
    if (!path || path->status != CAIRO_STATUS_SUCCESS || path->num_data <= 0)
        return;
    OverlayShape shape = Outline(OverlayShape::Kind::Path, {});
    // The elements are copied, so the caller may destroy its path afterwards.
    shape.path.assign(path->data, path->data + path->num_data);
    shape.fill = fill;
    // A fill has no use for the width; fixing it at 1 lets two equal fills match whatever width
    // was passed.
    shape.lineWidth = fill ? 1.0 : lineWidth;
    Toggle(std::move(shape));
}

void ViewOverlay::DrawImage(std::shared_ptr<cairo_surface_t> image, int left, int top)
{
    if (!image)
        return;
    OverlayShape shape = Outline(OverlayShape::Kind::Image, {POINT{left, top}});
    shape.image = std::move(image);
    Toggle(std::move(shape));
}

void ViewOverlay::Toggle(OverlayShape shape)
{
    // Taken before the shape is moved into the list, which would leave it without its points. The
    // callback runs last, so a repaint it causes sees the new list.
    const RECT touched = Bounds(shape);
    const auto same = std::find(m_shapes.begin(), m_shapes.end(), shape);
    if (same != m_shapes.end())
        m_shapes.erase(same);
    else
        m_shapes.push_back(std::move(shape));
    if (m_changed)
        m_changed(touched);
}

void ViewOverlay::Clear()
{
    std::vector<OverlayShape> gone;
    // The list is emptied before the first callback, so a repaint from it finds no shapes, and
    // shapes it might add do not disturb this loop.
    gone.swap(m_shapes);
    if (m_changed)
        for (const OverlayShape& shape : gone)
            m_changed(Bounds(shape));
}

RECT ViewOverlay::Bounds(const OverlayShape& shape)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The extents calls ignore surface size and clip, so one pixel is enough to measure on. A line
    // from (10, 10) to (20, 10) measures 10.5 to 20.5 by 10 to 11 and returns {9, 9, 22, 12}.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    AddShapePath(cr, shape);
    if (shape.kind == OverlayShape::Kind::Path && shape.fill) {
        cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    } else {
        cairo_set_line_width(cr, shape.lineWidth);
        cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    // A pixel of slack for the square ends and rounding of the unsmoothed drawing.
    return RECT{static_cast<LONG>(std::floor(x1)) - 1, static_cast<LONG>(std::floor(y1)) - 1,
                static_cast<LONG>(std::ceil(x2)) + 1, static_cast<LONG>(std::ceil(y2)) + 1};
}

void ViewOverlay::Paint(cairo_t* cr) const
{
    if (m_shapes.empty())
        return;
    cairo_save(cr);
    // White through DIFFERENCE turns each opaque pixel v into 255 - v: inverting ink. No
    // smoothing, so every pixel is inverted wholly or not at all and a second pass restores.
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (const OverlayShape& shape : m_shapes) {
        // Drops any path the caller left on the context, which would otherwise be drawn with the
        // first shape.
        cairo_new_path(cr);
        if (shape.kind == OverlayShape::Kind::Image) {
            // The inner save limits OVER and the picture source to this shape; the next one
            // inverts again. List order matters: a picture covers earlier marks, while later marks
            // invert it.
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_set_source_surface(cr, shape.image.get(), shape.points[0].x, shape.points[0].y);
            AddShapePath(cr, shape);
            cairo_fill(cr);
            cairo_restore(cr);
            continue;
        }
        AddShapePath(cr, shape);
        if (shape.kind == OverlayShape::Kind::Path && shape.fill) {
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, shape.lineWidth);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}
