/*
 * Turns mouse steps on an image view into a curve held in one program-wide record, and paints it
 * when finished. Points are kept in the active image's coordinates while inverting lines show the
 * curve on the view. Finishing opens an undo group, picks or makes the layer, removes the lines,
 * strokes the flattened curve and closes the group. The view's methods at the end forward to these
 * functions, and its stroke method does the painting.
 */
#include "view/DrawCurveInput.h"

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "res/view_strings.h"
#include "tools/draw_curve.h"
#include "tools/pencil.h"
#include "tools/tool_view.h"
#include "view/ImageObjectView.h"
#include "view/ShapeLayer.h"
#include "view/ToolPageValues.h"

namespace {

// The one live curve, or null between curves; the other steps do nothing while it is null.
DrawCurveRecord* g_curve = nullptr;

POINT ToImage(POINT client, CImageObjectView* view)
{
    POINT p{};
    int x = 0, y = 0;
    ToolView* tool = view->GetToolView();
    tool->ClientToImageInt(client.x, client.y, &x, &y, tool->GetActiveImage());
    p.x = x;
    p.y = y;
    return p;
}

void FreeCurve()
{
    draw_curve_free(g_curve);
    g_curve = nullptr;
}

// With "New Layer" the curve goes into a new canvas-size layer inside the curve's step; its
// points move from the old active image to the canvas.
CSprite* AddCurveLayer(CImageDoc* doc)
{
    // The offset is read before the new layer is added, since it must be that of the image the
    // points were clicked on. With an offset of (10, 5), a point at (3, 4) becomes (13, 9).
    int offsetX = 0, offsetY = 0;
    if (CDibImage* image = doc->GetActiveImage())
        image->GetOffset(offsetX, offsetY);
    CSprite* layer = AddShapeLayer(doc, "Curve");
    if (layer)
        for (POINT& p : g_curve->points) {
            p.x += offsetX;
            p.y += offsetY;
        }
    return layer;
}

} // namespace

void draw_curve_begin(POINT client, CImageObjectView* view)
{
    if (g_curve)
        return;
    const POINT p = ToImage(client, view);
    g_curve = draw_curve_new(p.x, p.y, view->GetToolView());
}

void draw_curve_track(POINT client, CImageObjectView* view)
{
    if (!g_curve)
        return;
    const POINT p = ToImage(client, view);
    if (g_curve->points.size() >= 2) {
        // The lines invert what is under them, so drawing them again erases them. This must happen
        // while the points are still the ones last drawn; the call at the end then shows the new
        // shape.
        draw_curve_redraw(g_curve);
        g_curve->points.back() = p;
    } else {
        // With one point there is no line to erase yet.
        draw_curve_insert_point(g_curve, p.x, p.y, -1);
    }
    draw_curve_redraw(g_curve);
}

void draw_curve_add_point(POINT client, int finish, CImageObjectView* view)
{
    if (!g_curve || g_curve->points.size() < 2)
        return;
    if (!finish) {
        const POINT p = ToImage(client, view);
        draw_curve_redraw(g_curve);
        draw_curve_insert_point(g_curve, p.x, p.y, -1);
        draw_curve_redraw(g_curve);
        return;
    }
    CImageDoc* doc = view->GetImageDoc();
    if (!doc)
        return;
    // This first flattening only tests whether there is anything to paint, before an undo group is
    // opened.
    int count = 0;
    draw_curve_flatten(g_curve, &count);
    if (count == 0) {
        // A curve on one spot paints nothing and leaves no empty step.
        FreeCurve();
        return;
    }
    // Only the finish records anything, so only it opens the step.
    doc->BeginUndoGroup(IDS_UNDO_DRAW_CURVE);
    CSprite* layer = nullptr;
    if (g_toolPageValues.drawNewLayer) {
        layer = AddCurveLayer(doc);
    } else if (!doc->PrepareDrawingLayer(TRUE)) {
        // The group is closed and then undone, so a refused layer leaves no step. The curve stays
        // alive.
        doc->EndUndoGroup(IDS_UNDO_DRAW_CURVE);
        doc->UndoLast(TRUE, FALSE, nullptr);
        return;
    }
    // The inverting lines go before the painted curve shows.
    const double* points = draw_curve_flatten(g_curve, &count);
    // Flattened again because a new layer shifts the points. The result is copied, two doubles per
    // point (3 points give 6 values), so that the stroke does not depend on the record freed next.
    const std::vector<double> polyline(points, points + 2 * count);
    FreeCurve();
    view->StrokeCurve(polyline.data(), count);
    // Trimming comes after the stroke, when the layer has its pixels, and inside the group so that
    // it belongs to the same step.
    if (layer)
        layer->TrimToOpaqueArea(IDS_UNDO_DRAW_CURVE);
    doc->EndUndoGroup(IDS_UNDO_DRAW_CURVE);
}

void draw_curve_forget_view(CImageObjectView* view)
{
    if (g_curve && g_curve->view == view->GetToolView())
        FreeCurve();
}

void CImageObjectView::BeginCurve(POINT client)
{
    draw_curve_begin(client, this);
}

void CImageObjectView::AddCurvePoint(POINT client, BOOL finish)
{
    draw_curve_add_point(client, finish ? 1 : 0, this);
}

void CImageObjectView::TrackCurve(POINT client)
{
    draw_curve_track(client, this);
}

void CImageObjectView::StrokeCurve(const double* points, int count)
{
    CDibImage* image = m_pDoc ? m_pDoc->GetActiveImage() : nullptr;
    if (!image)
        return;
    // Recorded before the pencil changes any pixel, and over the whole image, so the curve's
    // extent need not be worked out.
    m_pDoc->RecordRegionUndo(image, 0, 0, image->GetWidth(), image->GetHeight(),
                             IDS_UNDO_DRAW_CURVE);
    pencil_stroke_polyline(GetToolView(), image, count, points);
    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}
