// What the marquees, lassos and the magic wand do with the selection, and the Select menu's
// commands that change the selection mask or the pixels under it as a whole.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/selection/fuzzy_select.h"
#include "document/selection/select_shapes.h"
#include "document/selection/selection_tool_options.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/view_strings.h"
#include "view/ImageObjectView.h"

namespace {

// Selection changes here follow one order: BeginSelectionChange first, then the ants are removed
// in replace mode, the new shape or mask is combined into the document's selection, and the
// outline is invalidated. The marquees share this through SelectViewShape and differ only in the
// builder they pass. The wand and the colour selection build a mask in the active image's pixels
// and move it to the canvas by the image's offset. The lasso leaves undo and combining to
// SelectPolygon. Tool settings come from the shared g_selectionOptions.
const char kDeleteMaskUndo[] = "Delete Mask";

// The mask of every pixel of the image that matches the pixel at (x, y): its colour bytes,
// then its alpha (0 without an alpha plane). Null when no pixel is there.
CChannel* BuildColorMaskFromPixel(CDibImage* image, int x, int y, BOOL antialias, int threshold)
{
    // The seed pixel is read directly from memory, so a point outside the image must be turned
    // away first.
    if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight())
        return nullptr;
    // Room for up to four colour bytes and the alpha behind them.
    BYTE seed[5] = {};
    const int bytes = image->GetBytesPerPixel();
    {
        // The bits stay locked only while the pixel is copied; the inner block releases them
        // before the mask is built.
        LockedBits bits(*image);
        if (!bits)
            return nullptr;
        const BYTE* pixel = image->GetPixelPtr(x, y, bits.get());
        std::copy(pixel, pixel + bytes, seed);
    }
    // The alpha goes right after the colour bytes: at index 3 for a 24-bit image, at index 1 for
    // an 8-bit one.
    seed[bytes] = image->HasAlpha() ? image->GetAlpha(x, y) : BYTE{0};
    return BuildColorMask(image, seed, antialias, threshold, image->GetDocument());
}

} // namespace

ChannelOp CImageObjectView::GetSelectionMode() const
{
    return static_cast<ChannelOp>(g_selectionOptions.mode);
}

// The point (x, y) is used only to pick a layer when the selection ends up empty; the shape's own
// geometry is inside build. A null undoName is passed on as an empty name.
void CImageObjectView::SelectViewShape(int x, int y, int op, const char* undoName, int feather,
                                       const ShapeBuilder& build)
{
    if (!m_pDoc || !m_pDoc->GetSelection())
        return;
    const auto channelOp = static_cast<ChannelOp>(op);
    // Replace mode empties the selection with its own "Select" step, whatever the caller asked.
    BeginSelectionChange(m_pDoc, channelOp, TRUE, undoName ? undoName : "");
    if (channelOp == CHANNEL_OP_REPLACE)
        RemoveSelectionAnts();
    // The layer check has to follow the combining, since only then is it known whether anything is
    // selected.
    CombineShapeIntoSelection(m_pDoc, channelOp, feather, build);
    ActivateLayerUnderEmptySelection(m_pDoc, x, y);
    m_pDoc->InvalidateSelectionOutline();
    RefreshSelectionOutline();
}

void CImageObjectView::SelectRectangleArea(int x, int y, int w, int h, int op, BOOL pushUndo)
{
    // The builder works on the target and operation it is handed, not on op from the outer call,
    // so CombineShapeIntoSelection decides where and how the shape is drawn. The values are
    // captured by copy.
    SelectViewShape(
        x, y, op, pushUndo ? kRectangleSelectUndo : nullptr, g_selectionOptions.rectFeather,
        [=](CChannel* target, ChannelOp shapeOp) { target->CombineRect(shapeOp, x, y, w, h); });
}

void CImageObjectView::SelectEllipseArea(int x, int y, int w, int h, int op, BOOL pushUndo)
{
    const BOOL antialias = g_selectionOptions.ellipseAntialias ? TRUE : FALSE;
    SelectViewShape(x, y, op, pushUndo ? kEllipseSelectUndo : nullptr,
                    g_selectionOptions.ellipseFeather, [=](CChannel* target, ChannelOp shapeOp) {
                        target->CombineEllipse(shapeOp, x, y, w, h, antialias);
                    });
}

void CImageObjectView::SelectRoundedRectangle(int x, int y, int w, int h, int op)
{
    // The parts are worked out once, before the selection changes, and captured by value for the
    // builder.
    const RoundedRectParts parts =
        GetRoundedRectParts(x, y, w, h, g_selectionOptions.roundRectRatio);
    const BOOL antialias = g_selectionOptions.roundRectAntialias ? TRUE : FALSE;
    SelectViewShape(x, y, op, kRoundedRectangleSelectUndo, g_selectionOptions.roundRectFeather,
                    [=](CChannel* target, ChannelOp shapeOp) {
                        CombineRoundedRect(target, shapeOp, parts, antialias);
                    });
}

void CImageObjectView::SelectLasso(int op, UINT undoNameId)
{
    if (!m_pDoc || !m_pDoc->GetSelection())
        return;
    // SelectPolygon takes a flat list of coordinates and a point count: (3,4) and (8,9) become 3,
    // 4, 8, 9 with a count of 2.
    std::vector<double> points;
    points.reserve(m_lassoPoints.size() * 2);
    for (const POINT& p : m_lassoPoints) {
        points.push_back(p.x);
        points.push_back(p.y);
    }
    // An undoNameId of 0 passes an empty undo name and leaves the ants alone, even in replace
    // mode.
    if (op == CHANNEL_OP_REPLACE && undoNameId != 0)
        RemoveSelectionAnts();
    SelectPolygon(m_pDoc, static_cast<int>(m_lassoPoints.size()), points.data(), op,
                  g_selectionOptions.lassoAntialias ? TRUE : FALSE, g_selectionOptions.lassoFeather,
                  undoNameId ? LoadResString(undoNameId) : std::string(), TRUE);
    m_pDoc->InvalidateSelectionOutline();
    RefreshSelectionOutline();
}

// TRUE means the caller may go on, not that the layer changed: it is also returned when no layer
// lies under the point or the right one is already active. FALSE comes only when another layer
// would have to be activated while a floating layer exists, and the user has then been told.
BOOL CImageObjectView::ActivateLayerAt(int x, int y)
{
    CSprite* layer = m_pDoc->LayerFromPoint(x, y);
    if (!layer || layer == m_pDoc->GetActiveLayer())
        return TRUE;
    if (m_pDoc->HasFloatingLayer()) {
        AfxMessageBox(IDS_EMPTY_SELECTION_LAYER, MB_OK);
        return FALSE;
    }
    m_pDoc->SetActiveLayer(layer);
    return TRUE;
}

void CImageObjectView::MagicWandSelect(int x, int y, int op, BOOL contiguous, BOOL antialias,
                                       int threshold, int feather)
{
    if (!m_pDoc || !m_pDoc->GetSelection())
        return;
    // The point is in the active image's pixels; the layers are hit on the canvas.
    int offsetX = 0, offsetY = 0;
    if (CDibImage* image = m_pDoc->GetActiveImage())
        image->GetOffset(offsetX, offsetY);
    // The canvas position is kept because it stays valid when the active image changes, while x
    // and y do not. With an offset of (10,20), a click at (5,5) is canvas (15,25); if the layer
    // activated there has offset (12,0), the seed becomes (3,25).
    const POINT canvas{x + offsetX, y + offsetY};
    if (!ActivateLayerAt(canvas.x, canvas.y))
        return;
    if (!m_pDoc->GetActiveImage())
        return;
    const auto channelOp = static_cast<ChannelOp>(op);
    // Begun only after the layer switch is allowed, so a refused click leaves the selection and
    // its undo steps alone.
    BeginSelectionChange(m_pDoc, channelOp, TRUE, LoadResString(IDS_UNDO_FUZZY_SELECT));
    if (channelOp == CHANNEL_OP_REPLACE)
        RemoveSelectionAnts();
    // Anchoring may have replaced the active image, and the layer under the point may have
    // become the active one: the seed is the same canvas pixel in its image.
    CDibImage* image = m_pDoc->GetActiveImage();
    if (image) {
        image->GetOffset(offsetX, offsetY);
        x = canvas.x - offsetX;
        y = canvas.y - offsetY;
    }
    std::unique_ptr<CChannel> mask;
    // Contiguous mode grows from the seed, while the other mode takes matching pixels anywhere in
    // the image. The latter needs at least 8 bits per pixel, because the seed is read as whole
    // bytes.
    if (contiguous) {
        mask.reset(fuzzy_select_create_mask(m_pDoc, image, antialias, threshold, x, y, FALSE));
    } else if (image && image->GetBitCount() >= 8) {
        mask.reset(BuildColorMaskFromPixel(image, x, y, antialias, threshold));
    }
    // Without a mask nothing is combined, but the outline is still refreshed below, since replace
    // mode has already emptied the selection.
    if (mask && image)
        CombineMaskIntoSelection(m_pDoc, mask.get(), channelOp, feather, offsetX, offsetY);
    m_pDoc->InvalidateSelectionOutline();
    RefreshSelectionOutline();
}

void CImageObjectView::SelectByColor(const BYTE* color, int threshold, int op, BOOL antialias,
                                     BOOL featherOn, double featherRadius)
{
    if (!m_pDoc || !m_pDoc->GetSelection() || !m_pDoc->GetActiveImage())
        return;
    const auto channelOp = static_cast<ChannelOp>(op);
    BeginSelectionChange(m_pDoc, channelOp, TRUE, LoadResString(IDS_UNDO_SELECT_BY_COLOR));
    if (channelOp == CHANNEL_OP_REPLACE)
        RemoveSelectionAnts();
    // Fetched after BeginSelectionChange, which can anchor a floating layer and so change the
    // active image.
    CDibImage* image = m_pDoc->GetActiveImage();
    const std::unique_ptr<CChannel> mask(
        BuildColorMask(image, color, antialias, threshold, m_pDoc));
    if (mask) {
        int offsetX = 0, offsetY = 0;
        image->GetOffset(offsetX, offsetY);
        // The mask is in layer pixels and the selection in canvas pixels; the offset lines them
        // up. A radius of 0.0 stands for no feathering.
        CombineMaskIntoSelection(m_pDoc, mask.get(), channelOp, featherOn ? featherRadius : 0.0,
                                 offsetX, offsetY);
    }
    m_pDoc->InvalidateSelectionOutline();
}

POINT CImageObjectView::ClientToLayer(int x, int y, CDibImage* layer) const
{
    // A null layer leaves the offset at zero, which gives canvas coordinates.
    int offsetX = 0, offsetY = 0;
    if (layer)
        layer->GetOffset(offsetX, offsetY);
    return m_mapping.ClientToLayer(x, y, POINT{offsetX, offsetY});
}

BOOL CImageObjectView::FloatActiveImage()
{
    if (m_pDoc)
        m_pDoc->FloatSelection(m_pDoc->GetActiveImage(), 0, 0, TRUE);
    // TRUE is returned even without a document, so the result does not tell whether anything was
    // floated.
    return TRUE;
}

void CImageObjectView::RegisterSelectionMaskCommands()
{
    OnCommand(ID_SELECT_SHARPEN, [this] {
        CChannel* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
        if (!selection)
            return;
        selection->Sharpen(TRUE);
        m_pDoc->InvalidateSelectionOutline();
        ShowSelectionAnts();
    });
    OnUpdateCommand(ID_SELECT_SHARPEN, [](CCmdUI* ui) { ui->Enable(!IsCommandLocked()); });

    OnCommand(ID_SELECT_FLOAT, [this] { FloatActiveImage(); });
    OnUpdateCommand(ID_SELECT_FLOAT, [this](CCmdUI* ui) {
        // Floating is offered only while no layer floats already.
        ui->Enable(!IsCommandLocked() && m_pDoc && m_pDoc->HasSelection() &&
                   !m_pDoc->HasFloatingLayer());
    });

    OnCommand(ID_EDIT_CLEAR, [this] {
        if (!m_pDoc)
            return;
        // The wait cursor lasts until the handler returns.
        CWaitCursor wait;
        m_pDoc->ClearSelection(m_pDoc->GetActiveImage(), TRUE);
    });
    OnUpdateCommand(ID_EDIT_CLEAR, [this](CCmdUI* ui) {
        // Clear follows the same enabling rule as Copy, which the document decides.
        if (m_pDoc)
            m_pDoc->UpdateCopyCommand(ui);
        else
            ui->Enable(FALSE);
    });

    OnCommand(ID_SELECT_CLEAR_MASK, [this] {
        // GetActiveImage reports through kind what the active image is. Only a layer's own image
        // with an alpha plane qualifies; other kinds are left alone.
        int kind = ACTIVE_IMAGE_LAYER;
        CDibImage* image = m_pDoc ? m_pDoc->GetActiveImage(&kind) : nullptr;
        if (!image || kind != ACTIVE_IMAGE_LAYER || !image->HasAlpha())
            return;
        // The whole image is recorded before the alpha plane is overwritten, or undo would have
        // nothing to bring back.
        m_pDoc->RecordRegionUndo(image, 0, 0, image->GetWidth(), image->GetHeight(),
                                 kDeleteMaskUndo);
        // An alpha of 255 is fully opaque, so the layer shows completely again.
        std::fill_n(image->GetAlphaPlane(), image->GetAlphaSize(), BYTE{255});
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    });
    OnUpdateCommand(ID_SELECT_CLEAR_MASK, [this](CCmdUI* ui) {
        int kind = ACTIVE_IMAGE_LAYER;
        CDibImage* image = m_pDoc ? m_pDoc->GetActiveImage(&kind) : nullptr;
        ui->Enable(!IsCommandLocked() && image && kind == ACTIVE_IMAGE_LAYER && image->HasAlpha());
    });
}
