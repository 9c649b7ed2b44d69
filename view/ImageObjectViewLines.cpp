// The draw tool's lines and arrows: a two-point polyline painted with the draw tool's line
// painter or the arrow routine, into the active layer or a new layer of their own.

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/view_strings.h"
#include "tools/arrow.h"
#include "tools/pencil.h"
#include "tools/tool_view.h"
#include "view/ImageObjectView.h"
#include "view/ShapeLayer.h"
#include "view/ToolPageValues.h"

void CImageObjectView::DrawLineShape(BOOL arrow, POINT start, POINT end)
{
    if (!m_pDoc)
        return;
    const UINT undoName = arrow ? IDS_UNDO_DRAW_ARROW : IDS_UNDO_LINE;
    CSprite* layer = nullptr;
    if (g_toolPageValues.drawNewLayer) {
        // Layer, line and trim undo together.
        m_pDoc->BeginUndoGroup(undoName);
        layer = AddShapeLayer(m_pDoc, arrow ? "Arrow" : "Line");
        if (!layer) {
            m_pDoc->EndUndoGroup(undoName);
            m_pDoc->UndoLast(TRUE, FALSE, nullptr);
            return;
        }
    } else {
        m_pDoc->PrepareDrawingLayer(TRUE);
    }
    CDibImage* image = m_pDoc->GetActiveImage();
    bool failed = false;
    if (image) {
        if (!layer)
            m_pDoc->RecordRegionUndo(image, 0, 0, image->GetWidth(), image->GetHeight(), undoName);
        ToolView* tool = GetToolView();
        double points[4];
        tool->ClientToImageDouble(start.x, start.y, &points[0], &points[1], image);
        tool->ClientToImageDouble(end.x, end.y, &points[2], &points[3], image);
        if (!arrow) {
            pencil_stroke_polyline(tool, image, 2, points);
        } else if (!arrow_draw(tool, image, 2, points)) {
            AfxMessageBox(std::string("Failed to draw arrow"));
            failed = true;
        }
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    }
    if (layer) {
        if (!failed)
            layer->TrimToOpaqueArea(undoName);
        m_pDoc->EndUndoGroup(undoName);
    }
    // The step just recorded (with its layer) goes, kept for redo.
    if (failed)
        m_pDoc->UndoLast(TRUE, TRUE, nullptr);
}
