// The draw tool's rectangles, rounded rectangles and ellipses: filled through the selection
// machinery, or outlined by stroking a temporary selection with the current paint tool; into
// the active layer or into a new layer of their own, trimmed to what was painted.

#include <memory>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/paths/bezier_stroke.h"
#include "document/selection/select_shapes.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "res/view_strings.h"
#include "tools/pencil.h"
#include "view/ImageObjectView.h"
#include "view/SelectionStroke.h"
#include "view/ShapeLayer.h"
#include "view/ToolPageValues.h"
#include "view/ViewToolId.h"

namespace {

// One row for each tool drawn as an area. undoName names the undo group and the fill and trim
// steps inside it, while layerName matters only when "new layer" is on and selectUndo only for
// outlines.
struct AreaShape {
    int tool;
    UINT undoName;
    const char* layerName;
    const char* selectUndo; // the temporary selection step of an outline
};
constexpr AreaShape kAreaShapes[] = {
    {VIEW_TOOL_DRAW_RECTANGLE, IDS_UNDO_RECTANGLE, "Rectangle", kRectangleSelectUndo},
    {VIEW_TOOL_DRAW_ROUNDED_RECTANGLE, IDS_UNDO_ROUNDED_RECTANGLE, "Round Rectangle",
     kEllipseSelectUndo},
    {VIEW_TOOL_DRAW_ELLIPSE, IDS_UNDO_ELLIPSE, "Circle", kEllipseSelectUndo},
};

// The result points into the static table and stays valid; null tells DrawAreaShape that the tool,
// a line or an arrow for instance, is not drawn here.
const AreaShape* FindAreaShape(int tool)
{
    for (const AreaShape& shape : kAreaShapes)
        if (shape.tool == tool)
            return &shape;
    return nullptr;
}

// The mode the blur/sharpen/smudge and dodge/burn tools stroke with.
int CurrentToolMode()
{
    switch (GetViewToolId()) {
    case VIEW_TOOL_BLUR_SHARPEN_SMUDGE:
        return g_toolPageValues.bssMode;
    case VIEW_TOOL_DODGE_BURN:
        return g_toolPageValues.dbMode;
    default:
        // Tools without modes get 0, as they do in the stroke command table below.
        return 0;
    }
}

// Binds the geometry and the antialias choice by value into a function that still lacks its
// channel and operation, so the same shape can go straight into the selection or into a scratch
// channel. Whatever is neither rectangle nor ellipse is built as a rounded rectangle, so the tool
// must have passed FindAreaShape first.
ShapeBuilder AreaShapeBuilder(int tool, const RECT& r)
{
    const BOOL antialias = draw_shape_antialias ? TRUE : FALSE;
    // The right and bottom edges are exclusive: left 10 and right 30 give x 10 and w 20.
    const int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    if (tool == VIEW_TOOL_DRAW_RECTANGLE)
        return [=](CChannel* target, ChannelOp op) { target->CombineRect(op, x, y, w, h); };
    if (tool == VIEW_TOOL_DRAW_ELLIPSE)
        return [=](CChannel* target, ChannelOp op) {
            target->CombineEllipse(op, x, y, w, h, antialias);
        };
    const RoundedRectParts parts =
        GetRoundedRectParts(x, y, w, h, g_toolPageValues.drawRoundRatio);
    return
        [=](CChannel* target, ChannelOp op) { CombineRoundedRect(target, op, parts, antialias); };
}

// With "new layer", a transparent canvas-size layer named after the shape goes in above the
// active layer (with undo) and is returned; else the active layer is made ready for drawing.
CSprite* BeginShapeTarget(CImageDoc* doc, const char* layerName)
{
    // The null return also tells the callers that there is no new layer to trim afterwards.
    if (!g_toolPageValues.drawNewLayer) {
        doc->PrepareDrawingLayer(TRUE);
        return nullptr;
    }
    return AddShapeLayer(doc, layerName);
}

// Borrows the document's selection as the fill mask: it is set to the shape, used for the fill and
// then copied back from `saved`, with no selection undo step of its own.
void FillAreaShape(CImageObjectView& view, const AreaShape& shape, const ShapeBuilder& build)
{
    CImageDoc* doc = view.GetImageDoc();
    CChannel* selection = doc->GetSelection();
    // Taken before the shape is built, because building overwrites the selection in place.
    const CChannel saved(*selection);
    doc->BeginUndoGroup(shape.undoName);
    CSprite* layer = BeginShapeTarget(doc, shape.layerName);
    // An empty selection means no restriction, so the shape itself becomes the mask; intersecting
    // with it would leave nothing to fill.
    if (selection->IsEmpty()) {
        build(selection, CHANNEL_OP_REPLACE);
    } else {
        // The fill stays inside the user's selection.
        std::unique_ptr<CChannel> alone(
            CChannel::NewSelection(doc->GetWidth(), doc->GetHeight(), doc));
        if (alone) {
            build(alone.get(), CHANNEL_OP_ADD);
            alone->CombineInto(selection, CHANNEL_OP_INTERSECT, 0, 0);
        }
    }
    selection->InvalidateBounds();
    selection->InvalidateBoundary();
    CDibImage* image = doc->GetActiveImage();
    // A shape wholly outside the user's selection leaves an empty intersection and nothing is
    // filled, but the selection is still restored and the undo group still closed below.
    if (image && !selection->IsEmpty()) {
        // The stored percentage is scaled to 0 to 255 in whole numbers: 100 gives 255 and 50 gives
        // 127.
        const int opacity = GetProfileInt("qpaint", "opacity", 100) * 255 / 100;
        doc->FillSelectionBlended(image, view.IsLeftPress() ? FILL_FOREGROUND : FILL_BACKGROUND,
                                  TRUE, nullptr, opacity, GetProfileInt("qpaint", "paint mode", 0),
                                  GetProfileInt("brushmask", "mask type", 0), shape.undoName);
    }
    selection->CopyFrom(&saved);
    selection->InvalidateBounds();
    selection->InvalidateBoundary();
    // Trimming before the group closes keeps the new layer, the fill and the trim together as one
    // undo entry.
    if (layer)
        layer->TrimToOpaqueArea(shape.undoName);
    doc->EndUndoGroup(shape.undoName);
}

void OutlineAreaShape(CImageObjectView& view, const AreaShape& shape, const ShapeBuilder& build)
{
    CImageDoc* doc = view.GetImageDoc();
    CChannel* selection = doc->GetSelection();
    doc->BeginUndoGroup(shape.undoName);
    CSprite* layer = BeginShapeTarget(doc, shape.layerName);
    // The shape alone becomes the selection for a moment, as a step the stroke takes back.
    selection->PushUndo(shape.selectUndo);
    // The undo step above has to come first, since it holds the user's selection that is wiped
    // here.
    selection->Clear(FALSE);
    build(selection, CHANNEL_OP_REPLACE);
    selection->InvalidateBounds();
    selection->InvalidateBoundary();
    // The Stroke Selection commands pass TRUE for the fourth argument because they stroke the
    // user's own selection; here it is the temporary one.
    StrokeSelectionBoundary(doc->GetActiveImage(), &view, GetViewToolId(), FALSE,
                            CurrentToolMode());
    if (layer)
        layer->TrimToOpaqueArea(shape.undoName);
    doc->EndUndoGroup(shape.undoName);
}

} // namespace

// The rectangle is in canvas pixels, as it goes unscaled into the selection channel. Both ways of
// drawing use that channel as scratch space, so without it nothing is drawn.
void CImageObjectView::DrawAreaShape(int tool, const RECT& rect, BOOL filled)
{
    const AreaShape* shape = FindAreaShape(tool);
    if (!shape || !m_pDoc || !m_pDoc->GetSelection())
        return;
    const ShapeBuilder build = AreaShapeBuilder(tool, rect);
    if (filled)
        FillAreaShape(*this, *shape, build);
    else
        OutlineAreaShape(*this, *shape, build);
    // Both branches have changed the selection channel in passing, so the outline on screen is
    // refreshed whichever one ran.
    m_pDoc->InvalidateSelectionOutline();
    RefreshSelectionOutline();
}

void CImageObjectView::RegisterStrokeCommands()
{
    // The Stroke Selection and Stroke Path submenus: the tool (and mode) each entry paints with.
    struct StrokeCommand {
        UINT selectionId;
        UINT pathId;
        int tool;
        int mode;
    };
    // Static because the handlers registered below keep references to its rows and run long after
    // this function has returned.
    static constexpr StrokeCommand kStrokeCommands[] = {
        {ID_STROKE_SELECTION_PENCIL, ID_STROKE_PATH_PENCIL, VIEW_TOOL_PENCIL, 0},
        {ID_STROKE_SELECTION_AIR_BRUSH, ID_STROKE_PATH_AIR_BRUSH, VIEW_TOOL_AIRBRUSH, 0},
        {ID_STROKE_SELECTION_BRUSH, ID_STROKE_PATH_BRUSH, VIEW_TOOL_BRUSH, 0},
        {ID_STROKE_SELECTION_ERASE, ID_STROKE_PATH_ERASE, VIEW_TOOL_ERASER, 0},
        {ID_STROKE_SELECTION_BLUR, ID_STROKE_PATH_BLUR, VIEW_TOOL_BLUR_SHARPEN_SMUDGE, 0},
        {ID_STROKE_SELECTION_SHARPEN, ID_STROKE_PATH_SHARPEN, VIEW_TOOL_BLUR_SHARPEN_SMUDGE, 1},
        {ID_STROKE_SELECTION_SMUDGE, ID_STROKE_PATH_SMUDGE, VIEW_TOOL_BLUR_SHARPEN_SMUDGE, 2},
        {ID_STROKE_SELECTION_DODGE, ID_STROKE_PATH_DODGE, VIEW_TOOL_DODGE_BURN, 0},
        {ID_STROKE_SELECTION_BURN, ID_STROKE_PATH_BURN, VIEW_TOOL_DODGE_BURN, 1},
    };
    for (const StrokeCommand& command : kStrokeCommands) {
        OnCommand(command.selectionId, [this, &command] {
            if (!m_pDoc)
                return;
            m_pDoc->PrepareDrawingLayer(TRUE);
            StrokeSelectionBoundary(m_pDoc->GetActiveImage(), this, command.tool, TRUE,
                                    command.mode);
        });
        OnUpdateCommand(command.selectionId, [this](CCmdUI* ui) {
            ui->Enable(!IsCommandLocked() && m_pDoc && m_pDoc->HasSelection());
        });
        OnCommand(command.pathId, [this, &command] { StrokeActivePath(command.tool, command.mode); });
        OnUpdateCommand(command.pathId,
                        [this](CCmdUI* ui) { ui->Enable(HasActivePathWithPoints()); });
    }
    // "Path Stroke" has no work of its own; it is enabled like the Stroke Path entries.
    OnCommand(ID_STROKE_PATH, [] {});
    OnUpdateCommand(ID_STROKE_PATH, [this](CCmdUI* ui) { ui->Enable(HasActivePathWithPoints()); });
}

// Paints along the active path with the given tool. It checks the document and the path itself, so
// the commands can call it without a test of their own.
void CImageObjectView::StrokeActivePath(int tool, int mode)
{
    if (!m_pDoc || !HasActivePathWithPoints())
        return;
    m_pDoc->PrepareDrawingLayer(TRUE);
    CDibImage* image = m_pDoc->GetActiveImage();
    if (!image)
        return;
    // The whole image is recorded, and before any painting, because the area the stroke will touch
    // is not worked out beforehand.
    m_pDoc->RecordRegionUndo(image, 0, 0, image->GetWidth(), image->GetHeight(), IDS_UNDO_STROKE);
    // path_stroke supplies the path as runs of points, and each run it hands over is painted with
    // the chosen tool and mode.
    path_stroke(image, m_pDoc->GetActivePath(), [&](int count, const double* points) {
        StrokePolylineWithTool(image, this, tool, count, points, mode);
    });
    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}
