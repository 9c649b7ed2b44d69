// Changing the canvas rectangle: Canvas Size, Crop, Layer to Canvas Size, Fit Canvas to
// Layers, Trim and the two Auto Crop commands, all through ResizeCanvas.

#include <algorithm>
#include <vector>

#include "base/state/frame_globals.h"
#include "document/AutoCropReference.h"
#include "document/Channel.h"
#include "document/DocumentDialogs.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/float_target_work.h"
#include "document/transform/transform_place.h"
#include "image/DibImage.h"
#include "image/ops/trim_frame.h"
#include "pixel/pixel_region.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "platform/work_progress.h"
#include "res/canvas_strings.h"
#include "res/command_ids.h"
#include "res/layer_strings.h"

namespace {

// Edges that only touch count as a miss: an image at x = -50 that is 50 wide ends at 0 and covers
// no canvas pixel.
bool MissesCanvas(int x, int y, int w, int h, int width, int height)
{
    return x >= width || y >= height || x + w <= 0 || y + h <= 0;
}

// The image, already at its new canvas place, cut or padded to a width x height canvas at
// the origin. Images without alpha take the fill; without a fill they first get an opaque
// alpha plane so that the new area is transparent. FALSE when the image misses the canvas.
BOOL FitImageToCanvas(CDibImage* image, int width, int height, UINT undoNameId,
                      const BYTE* fill)
{
    int x, y;
    image->GetOffset(x, y);
    const int w = image->GetWidth(), h = image->GetHeight();
    // Nothing has been changed or recorded yet at this point, so a caller that gets FALSE can
    // still drop the layer whole.
    if (MissesCanvas(x, y, w, h, width, height))
        return FALSE;
    if (x == 0 && y == 0 && w == width && h == height)
        return TRUE;
    // The snapshot comes before the alpha plane so that undo gives the very bytes back.
    if (undoNameId)
        image->SaveUndo(undoNameId, TRUE, RECT{0, 0, 0, 0});
    // One byte per pixel is treated as a mask, which gets neither an alpha plane nor the fill.
    const bool mask = image->GetBytesPerPixel() == 1;
    if (!mask && !fill && !image->HasAlpha())
        image->CreateAlpha(255);
    // The image's own offset says where its old pixels land on the new canvas. The fill is handed
    // on only for a colour image that has no alpha.
    return transform_resize_canvas(image, width, height, x, y, FALSE, 0,
                                   mask || image->HasAlpha() ? nullptr : fill);
}

// The layer's image and mask fitted to the canvas; FALSE when the image misses it.
BOOL FitLayerToCanvas(CSprite* layer, int width, int height, UINT undoNameId, const BYTE* fill)
{
    CDibImage* image = layer->GetImage();
    // TRUE here keeps ResizeWholeCanvas from removing a layer that has no image, and leaves text
    // layers unfitted.
    if (!image || layer->IsTextLayer())
        return TRUE;
    if (!FitImageToCanvas(image, width, height, undoNameId, fill))
        return FALSE;
    if (CChannel* mask = layer->GetLayerMask(); mask && mask->GetImage())
        FitImageToCanvas(mask->GetImage(), width, height, undoNameId, nullptr);
    layer->OnChanged();
    return TRUE;
}

// Must run after SetCanvasSize, as the limits are read from the document's new size. A guide of
// orientation 1 at 90 with offsetX -20 lands on 70 and is removed if the canvas is now 60 wide.
void MoveGuides(CImageDoc& doc, int offsetX, int offsetY, BOOL record)
{
    if (!doc.GetGuideList())
        return;
    // The loop runs over a copy of the pointers, so removing a guide cannot upset the iteration.
    const std::vector<GuideRecord*> guides = *doc.GetGuideList();
    for (GuideRecord* guide : guides) {
        const bool vertical = guide->orientation == 1;
        const int moved = guide->position + (vertical ? offsetX : offsetY);
        const int limit = vertical ? doc.GetWidth() : doc.GetHeight();
        // A guide exactly on the far edge, where moved equals limit, is kept.
        if (moved < 0 || moved > limit)
            doc.RemoveGuide(guide, record);
        else if (moved != guide->position)
            doc.MoveGuide(guide, moved, record);
    }
}

// The layers in stack order, top first; the list changes while they are removed.
std::vector<CSprite*> StackLayers(CImageDoc& doc)
{
    std::vector<CSprite*> layers;
    for (int i = 0; i < doc.GetLayerList().GetCount(); ++i)
        layers.push_back(doc.GetLayerList().GetAt(i));
    return layers;
}

// Gives the document its new size, then carries channels, guides, selection and layers over to it.
// An undoNameId of 0 turns off recording in every step.
void ResizeWholeCanvas(CImageDoc& doc, int width, int height, int offsetX, int offsetY,
                       BOOL resizeLayerImages, UINT undoNameId, const BYTE* fill)
{
    const BOOL record = undoNameId != 0;
    // The old size has to be recorded before SetCanvasSize replaces it.
    if (record)
        doc.RecordCanvasSizeUndo();
    doc.SetCanvasSize(width, height);
    // A channel that misses the new canvas becomes an empty mask of the new size.
    for (CChannel* channel : doc.GetAlphaChannels())
        channel->ResizeCanvas(width, height, offsetX, offsetY, record);
    MoveGuides(doc, offsetX, offsetY, record);
    if (CChannel* selection = doc.GetSelection())
        selection->ResizeCanvas(width, height, offsetX, offsetY, record);

    // A floating layer goes on floating over its target's new image by itself.
    for (CSprite* layer : StackLayers(doc)) {
        // The move comes first because FitLayerToCanvas reads the image offset as a position on
        // the new canvas.
        layer->MoveBy(offsetX, offsetY, TRUE, record);
        if (resizeLayerImages && !FitLayerToCanvas(layer, width, height, undoNameId, fill))
            doc.RemoveLayerWithPiece(layer, record);
    }
    doc.ResetCompositeImage();
}

// The document keeps its own size here, so the layer is shifted into the frame of the requested
// canvas, fitted there and shifted back. With offsetX 10, a layer at 5 goes to 15, is padded to
// start at 0 and ends up at -10. A layer that misses the frame keeps its pixels and is not
// removed.
void FitActiveLayer(CImageDoc& doc, int width, int height, int offsetX, int offsetY,
                    BOOL resizeLayerImages, UINT undoNameId, const BYTE* fill)
{
    CSprite* layer = doc.GetActiveLayer();
    if (!layer)
        return;
    const BOOL record = undoNameId != 0;
    const bool moves = offsetX != 0 || offsetY != 0;
    if (moves)
        layer->MoveBy(offsetX, offsetY, TRUE, record);
    if (resizeLayerImages)
        FitLayerToCanvas(layer, width, height, undoNameId, fill);
    if (moves)
        layer->MoveBy(-offsetX, -offsetY, TRUE, record);
}

// Part 0 keeps the old content at the near edge, 1 centres it and any other value puts it at the
// far edge. Growing from 100 to 151 gives 0, 25 or 51; shrinking gives negative offsets, and the
// half is rounded toward zero.
int AnchorOffset(int part, int oldSize, int newSize)
{
    switch (part) {
    case 0:
        return 0;
    case 1:
        return (newSize - oldSize) / 2;
    default:
        return newSize - oldSize;
    }
}

// The rectangle holding both (x, y, w, h) rectangles.
RECT UnionRegions(const RECT& a, const RECT& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

void CImageDoc::ResizeCanvas(int width, int height, int offsetX, int offsetY,
                             BOOL activeLayerOnly, BOOL resizeLayerImages, UINT undoNameId,
                             const BYTE* fillPixel)
{
    // Sizes below 1 are turned away before an undo group is opened, so callers may pass an empty
    // rectangle and nothing happens.
    if (width < 1 || height < 1)
        return;
    CWaitCursor wait;
    ProgressOrWork(nullptr);
    const BOOL record = undoNameId != 0;
    if (record)
        BeginUndoGroup(undoNameId);
    {
        // The inner block ends floatWork before UpdateAll and EndUndoGroup, so whatever its
        // destructor does still belongs to the undo group and precedes the refresh.
        const FloatTargetWork floatWork(*this, record);
        if (activeLayerOnly)
            FitActiveLayer(*this, width, height, offsetX, offsetY, resizeLayerImages, undoNameId,
                           fillPixel);
        else
            ResizeWholeCanvas(*this, width, height, offsetX, offsetY, resizeLayerImages, undoNameId,
                              fillPixel);
    }
    UpdateAll();
    if (record)
        EndUndoGroup(undoNameId);
}

// The rectangle's corner becomes the new origin: left 30, top 20, right 130, bottom 90 gives a 100
// x 70 canvas with everything moved by -30, -20.
void CImageDoc::CropToRect(const RECT* rect)
{
    ResizeCanvas(rect->right - rect->left, rect->bottom - rect->top, -rect->left, -rect->top,
                 FALSE, TRUE, IDS_UNDO_CROP, nullptr);
}

BOOL CImageDoc::FitCanvasToLayers()
{
    if (m_pLayers->GetCount() == 0)
        return FALSE;
    RECT all{};
    for (int i = 0; i < m_pLayers->GetCount(); ++i) {
        RECT r{};
        m_pLayers->GetAt(i)->GetRect(&r);
        // The first layer replaces the zero rectangle so that the origin is not drawn into the
        // union. Layers spanning -10 to 50 and 20 to 120 give a width of 130 and an offset of 10.
        all = i == 0 ? r : UnionRegions(all, r);
    }
    ResizeCanvas(all.right - all.left, all.bottom - all.top, -all.left, -all.top, FALSE, TRUE,
                 IDS_UNDO_FIT_CANVAS_TO_LAYERS, nullptr);
    return TRUE;
}

BOOL CImageDoc::TrimActiveLayer(const TrimRequest& request)
{
    CDibImage* image = GetActiveLayerImage();
    RECT kept{};
    const TrimRect wholeImage{};
    BOOL found = FALSE;
    if (image) {
        CWaitCursor wait;
        ProgressOrWork(nullptr);
        found = image->FindTrimRect(&wholeImage, request.basis, request.sides, request.tolerance,
                                    &kept);
    }
    // A missing image and an image with nothing to trim end in the same message, and the canvas
    // stays as it is.
    if (!found) {
        AfxMessageBox(IDS_NOTHING_TRIMMED, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    // The kept rectangle is relative to the image, while ResizeCanvas needs canvas coordinates.
    // With kept.left 5 and the image at x = 12, everything moves by -17.
    int x, y;
    image->GetOffset(x, y);
    ResizeCanvas(kept.right - kept.left, kept.bottom - kept.top, -(kept.left + x),
                 -(kept.top + y), FALSE, TRUE, IDS_UNDO_TRIM, nullptr);
    return TRUE;
}

// Finds a reference pixel, strips the rows and columns made up wholly of matching pixels from all
// four sides, then cuts either the owning layer or the whole canvas to what is left.
void CImageDoc::AutoCrop(CDibImage* image, BOOL layerOnly, BOOL recordUndo)
{
    if (!image)
        return;
    const int w = image->GetWidth(), h = image->GetHeight();
    CSprite* owner = image->GetOwnerLayer();
    // The owner is needed only for the layer variant, which resizes through it; the canvas variant
    // works without one.
    if (w < 1 || h < 1 || (layerOnly && !owner))
        return;
    PixelRegion region;
    pixel_region_attach_image(&region, image, 0, 0, w, h, false);
    const int n = pixel_region_pixel_bytes(&region);
    BYTE reference[4];
    FindReferencePixel(&region, w, h, n, pixel_region_has_alpha(&region), reference);

    // One buffer serves both rows and columns, so it is sized for the longer side.
    std::vector<BYTE> line(static_cast<size_t>(std::max(w, h)) * n);
    auto border = [&](int count) {
        for (int i = 0; i < count; ++i)
            if (!ComparePixels(&line[static_cast<size_t>(i) * n], reference, n))
                return false;
        return true;
    };
    auto rowIsBorder = [&](int y) {
        pixel_region_read_row(&region, 0, y, w, line.data(), 1);
        return border(w);
    };
    int top = 0;
    while (top < h && rowIsBorder(top))
        ++top;
    // An image that is border throughout is left alone. Passing this test also proves that row top
    // holds a differing pixel, which is what stops the three loops below without bounds checks of
    // their own.
    if (top == h)
        return;
    int bottom = h;
    while (rowIsBorder(bottom - 1))
        --bottom;
    auto columnIsBorder = [&](int x) {
        // Only the rows between top and bottom are read, as those outside are already known to be
        // border.
        pixel_region_read_column(&region, x, top, bottom - top, line.data(), 1);
        return border(bottom - top);
    };
    int left = 0;
    while (columnIsBorder(left))
        ++left;
    int right = w;
    while (columnIsBorder(right - 1))
        --right;
    // Leaving here avoids an undo step for a crop that would change nothing.
    if (left == 0 && top == 0 && right == w && bottom == h)
        return;

    if (layerOnly) {
        if (recordUndo)
            BeginUndoGroup(IDS_UNDO_AUTO_CROP_LAYER);
        // The floating pixels leave the target while the layer changes size: a piece cut
        // down must not leave them where it no longer lies.
        {
            const FloatTargetWork floatWork(*this, recordUndo);
            owner->ResizeLayerCanvas(right - left, bottom - top, -left, -top, g_backgroundColor,
                                     recordUndo);
        }
        UpdateAll();
        if (recordUndo)
            EndUndoGroup(IDS_UNDO_AUTO_CROP_LAYER);
        return;
    }
    // The border was measured inside the image, so its canvas offset is added before the sign is
    // turned. A left of 8 in an image at x = -3 moves everything by -5.
    int x, y;
    image->GetOffset(x, y);
    // A name of 0 tells ResizeCanvas not to record undo.
    const UINT name = recordUndo ? IDS_UNDO_AUTO_CROP : 0;
    ResizeCanvas(right - left, bottom - top, -(left + x), -(top + y), FALSE, TRUE, name, nullptr);
}

void CImageDoc::RegisterCanvasCommands()
{
    OnCommand(ID_IMAGE_CANVAS_SIZE, [this] {
        CanvasSizeRequest request;
        // The dialog hook may be unset, and a false result from it ends the command with nothing
        // changed.
        if (!TheDocumentDialogs().askCanvasSize ||
            !TheDocumentDialogs().askCanvasSize(m_nWidth, m_nHeight, m_nResolutionX, request))
            return;
        const COLORREF colour = request.content == 1 ? g_backgroundColor : RGB(255, 255, 255);
        // The fill bytes are in blue, green, red order, followed by an opaque 255.
        const BYTE fill[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 255};
        // The quotient of position by 3 picks the horizontal anchor and the remainder the vertical
        // one: 5 gives 1 and 2, centred across and held at the bottom. allLayers decides whether
        // layer images are cut or padded too, or only moved.
        ResizeCanvas(request.width, request.height,
                     AnchorOffset(request.position / 3, m_nWidth, request.width),
                     AnchorOffset(request.position % 3, m_nHeight, request.height), FALSE,
                     request.allLayers, IDS_UNDO_CANVAS_SIZE, fill);
    });
    OnUpdateCommand(ID_IMAGE_CANVAS_SIZE, [this](CCmdUI* ui) {
        // The common rule sets the state first; the test after it can only switch the command off.
        UpdateActiveLayerCommand(ui);
        if (!TheDocumentDialogs().askCanvasSize)
            ui->Enable(FALSE);
    });

    OnCommand(ID_IMAGE_CROP, [this] {
        RECT rect{};
        GetSelectionBounds(&rect);
        CropToRect(&rect);
    });
    // A floating layer is enough to enable cropping even when the selection is empty.
    OnUpdateCommand(ID_IMAGE_CROP, [this](CCmdUI* ui) {
        ui->Enable(IsImageMode() && IsCommandUnlocked() && m_pActiveLayer &&
                   (m_pFloatingLayer || !IsSelectionEmpty()));
    });

    OnCommand(ID_LAYER_TO_CANVAS_SIZE, [this] {
        CSprite* layer = m_pActiveLayer;
        // Zero offsets and the active-layer flag leave the document's size as it is; only this
        // layer is cut or padded to it.
        if (layer && (layer->GetWidth() != m_nWidth || layer->GetHeight() != m_nHeight))
            ResizeCanvas(m_nWidth, m_nHeight, 0, 0, TRUE, TRUE, IDS_UNDO_LAYER_TO_CANVAS_SIZE,
                         nullptr);
    });
    OnUpdateCommand(ID_LAYER_TO_CANVAS_SIZE, [this](CCmdUI* ui) { UpdateLayerCommand(ui); });

    OnCommand(ID_IMAGE_FIT_CANVAS_TO_LAYERS, [this] { FitCanvasToLayers(); });
    OnUpdateCommand(ID_IMAGE_FIT_CANVAS_TO_LAYERS,
                    [this](CCmdUI* ui) { UpdateActiveLayerCommand(ui); });

    OnCommand(ID_IMAGE_TRIM, [this] {
        TrimRequest request;
        // The order matters: the dialog is not shown unless PrepareActiveLayer succeeds, and
        // trimming runs only after the dialog returns true.
        if (PrepareActiveLayer(1) && TheDocumentDialogs().askTrim &&
            TheDocumentDialogs().askTrim(request))
            TrimActiveLayer(request);
    });
    OnUpdateCommand(ID_IMAGE_TRIM, [this](CCmdUI* ui) {
        UpdateActiveLayerCommand(ui);
        if (!TheDocumentDialogs().askTrim)
            ui->Enable(FALSE);
    });

    // Both auto crop commands measure the mask while it is being edited, otherwise the layer's
    // image. A null result is fine, as AutoCrop returns at once on it.
    auto autoCropImage = [this] {
        CSprite* layer = m_pActiveLayer;
        // The cast is needed because every return in the lambda must deduce the same type, and a
        // bare nullptr would not.
        if (!layer)
            return static_cast<CDibImage*>(nullptr);
        CChannel* mask = layer->GetLayerMask();
        return layer->IsMaskEdited() && mask ? mask->GetImage() : layer->GetImage();
    };
    OnCommand(ID_IMAGE_AUTO_CROP, [this, autoCropImage] { AutoCrop(autoCropImage(), FALSE, TRUE); });
    OnUpdateCommand(ID_IMAGE_AUTO_CROP, [this](CCmdUI* ui) { UpdateActiveLayerCommand(ui); });
    OnCommand(ID_LAYER_AUTO_CROP, [this, autoCropImage] { AutoCrop(autoCropImage(), TRUE, TRUE); });
    OnUpdateCommand(ID_LAYER_AUTO_CROP, [this](CCmdUI* ui) { UpdateActiveLayerCommand(ui); });
}
