#pragma once
// The tools' temporary marks over the image (brush outlines, lines being dragged, frames,
// handles), in client coordinates of the image view. They are drawn in inverting ink over
// the rendered image on every paint, so they never reach the image or the rendered pixels.
//
// As with inverting ink, drawing a shape a second time erases it: Draw* adds the shape when
// the list does not hold an equal one and removes that one when it does. A tool therefore
// calls the same drawing code to put its overlay on and to take it off. Where two shapes
// overlap they invert each other back, as inverting ink does.
//
// Each change reports the client rectangle it touched to the change callback, which the
// view uses to repaint that part. The list holds no window type; tools reach it through
// their DrawCore (view/DrawCore.h).

#include <cairo.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/win_types.h"

struct OverlayShape {
    enum class Kind {
        Line,      // points[0] to points[1], one pixel wide, the end pixel left out
        Rectangle, // outline of pixels left..right-1, top..bottom-1 (points[0], points[1])
        Ellipse,   // outline inscribed in the same box
        Polyline,  // one-pixel segments through the points
        Path,      // a cairo path (device coordinates) stroked with lineWidth, or filled
        Image,     // an ARGB32 picture painted over (not inverting) with its corner at points[0]
    };
    Kind kind = Kind::Line;
    std::vector<POINT> points;
    std::vector<cairo_path_data_t> path; // Kind::Path only
    bool fill = false;                   // Kind::Path only
    double lineWidth = 1.0;              // Kind::Path strokes only
    std::shared_ptr<cairo_surface_t> image; // Kind::Image only; the same picture takes it off

    bool operator==(const OverlayShape& other) const;
};

class ViewOverlay {
public:
    using ChangedCallback = std::function<void(const RECT& clientRect)>;

    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawRectangle(int left, int top, int right, int bottom);
    void DrawEllipse(int left, int top, int right, int bottom);
    void DrawPolyline(const std::vector<POINT>& points);
    // A cairo path as cairo_copy_path gives it in device space; stroked or filled.
    void DrawPath(const cairo_path_t* path, bool fill, double lineWidth);
    // A picture such as a live preview, painted as it is; toggling the same picture takes it
    // off.
    void DrawImage(std::shared_ptr<cairo_surface_t> image, int left, int top);
    // Adds `shape`, or removes an equal one already drawn.
    void Toggle(OverlayShape shape);

    // Drops every shape (a view that closes), repainting where they were.
    void Clear();
    bool IsEmpty() const { return m_shapes.empty(); }
    const std::vector<OverlayShape>& Shapes() const { return m_shapes; }

    void SetChangedCallback(ChangedCallback callback) { m_changed = std::move(callback); }
    // The view keeps the size of its client area here, the extent of drawing contexts.
    void SetClientSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    int ClientWidth() const { return m_width; }
    int ClientHeight() const { return m_height; }

    // Inverts the pixels under every shape on `cr` (a context on the view's client-sized
    // surface), in drawing order, within the context's clip; pictures are painted over.
    void Paint(cairo_t* cr) const;

    // The client pixels a shape can touch.
    static RECT Bounds(const OverlayShape& shape);

private:
    std::vector<OverlayShape> m_shapes;
    ChangedCallback m_changed;
    int m_width = 0;
    int m_height = 0;
};
