// Flips, mirrors and quarter turns of the active image (or the selection mask in Transform
// Selection mode) and of the whole canvas.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/Channel.h"
#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/TransformSelectionMode.h"
#include "document/float_target_work.h"
#include "document/transform/transform_place.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "platform/work_progress.h"
#include "res/canvas_strings.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "res/transform_strings.h"

namespace {

// These three values decide both where the source pixels come from and how the result returns.
// Only kPutBackActiveImage lets a selection cut out and float a part. kPutBackChannel replaces a
// channel's pixels in place after a snapshot, and kPutBackWhole takes the whole image even while a
// selection exists.
constexpr int kPutBackActiveImage = 0;
constexpr int kPutBackChannel = 1;
constexpr int kPutBackWhole = 2;

constexpr int kMirror = 0;
constexpr int kFlipTopToBottom = 1;

// The third turn, a quarter counterclockwise, has no constant: it is passed as plain 2 and handled
// by the default branch of TurnedCorner.
constexpr int kTurnClockwise = 0;
constexpr int kTurnHalf = 1;

// The centre column (mode 0) or row (mode 1) of the rectangle.
void ComputeFlipAxis(int x, int y, int width, int height, int mode, BOOL apply, double* axis)
{
    // With apply false *axis is left untouched, so the caller must have given it a value.
    if (!apply)
        return;
    // Dividing by 2.0 keeps the half pixel of an odd size: x = 10 and width = 5 give 12.5, which
    // swaps the edges 10 and 15 exactly.
    if (mode == kMirror)
        *axis = x + width / 2.0;
    else if (mode == kFlipTopToBottom)
        *axis = y + height / 2.0;
}

// Copies the layer pointers, so that a loop which replaces pixels or moves layers does not walk
// the live list. The layers still belong to the document.
std::vector<CSprite*> StackLayers(CImageDoc& doc)
{
    std::vector<CSprite*> layers;
    for (int i = 0; i < doc.GetLayerList().GetCount(); ++i)
        layers.push_back(doc.GetLayerList().GetAt(i));
    return layers;
}

// Accepts a null layer and a layer without a mask, and answers null for both.
CDibImage* MaskImageOf(const CSprite* layer)
{
    CChannel* mask = layer ? layer->GetLayerMask() : nullptr;
    return mask ? mask->GetImage() : nullptr;
}

// Where a w x h rectangle at (x, y) of a W x H canvas lies once the canvas is turned.
POINT TurnedCorner(int x, int y, int w, int h, int canvasWidth, int canvasHeight, int mode)
{
    // Width and height are those of the canvas before the turn. Take a 20 x 10 rectangle at (5, 8)
    // on a 100 x 60 canvas: clockwise gives (60 - 18, 5) = (42, 5), a half turn gives (75, 42),
    // and counterclockwise gives (8, 75).
    switch (mode) {
    case kTurnClockwise:
        return {canvasHeight - (y + h), x};
    case kTurnHalf:
        return {canvasWidth - (x + w), canvasHeight - (y + h)};
    default:
        return {y, canvasWidth - (x + w)};
    }
}

} // namespace

// The area comes back in the image's own coordinates, not the canvas's; a caller adds the image
// offset to get canvas positions.
BOOL CImageDoc::GetFlipArea(CDibImage* image, int* x, int* y, int* width, int* height)
{
    int x1, y1, x2, y2;
    // When the image is the selection's own mask, the selection bounds must not limit it, so the
    // whole mask is the area.
    const bool selectionMask = m_pSelection && image == m_pSelection->GetImage();
    if (!selectionMask && m_pSelection && m_pSelection->GetBounds(&x1, &y1, &x2, &y2)) {
        int ox, oy;
        image->GetOffset(ox, oy);
        // Selection bounds are canvas positions: they are shifted into the image and clipped to
        // it. A selection from 10 to 50 over an image 100 wide at offset 20 gives left = max(-10,
        // 0) = 0 and right = 30.
        const int left = std::max(x1 - ox, 0), top = std::max(y1 - oy, 0);
        const int right = std::min(x2 - ox, image->GetWidth());
        const int bottom = std::min(y2 - oy, image->GetHeight());
        *x = left;
        *y = top;
        *width = right - left;
        *height = bottom - top;
        // FALSE means the selection misses the image. The outputs are already written by then and
        // may hold a zero or negative size, so they count only when the answer is TRUE.
        return right > left && bottom > top;
    }
    *x = 0;
    *y = 0;
    *width = image->GetWidth();
    *height = image->GetHeight();
    return TRUE;
}

namespace {

// The source of a pixel worker: the selected part cut out of the image (it will float; `cut`
// owns it), or the image itself, which the workers only read. Null when there is nothing to
// transform.
CDibImage* TakeSource(CImageDoc& doc, CDibImage* image, int putBack, int* x, int* y,
                      bool* floats, std::unique_ptr<CDibImage>& cut)
{
    *floats = doc.HasSelection() && putBack == kPutBackActiveImage;
    // For a cut, x and y are filled in by the copy; for a whole image they are its offset. The
    // caller hands them to the worker the same way in both cases.
    if (*floats) {
        cut.reset(doc.CopySelectionFromImage(image, TRUE, FALSE, x, y, TRUE));
        return cut.get();
    }
    image->GetOffset(*x, *y);
    return image;
}

// The channel route returns null even when it succeeds, so callers cannot read null as failure
// there.
CDibImage* PutBack(CDibImage* image, CDibImage* result, int x, int y, bool floats, int putBack,
                   UINT nameId)
{
    // The snapshot has to come before the replacement, because afterwards the old pixels are no
    // longer in the image to be recorded.
    if (putBack == kPutBackChannel) {
        if (CChannel* channel = image->GetOwnerChannel())
            channel->RecordSnapshot(nameId);
        transform_replace_pixels(image, FALSE, 0, result);
        return nullptr;
    }
    return transform_paste_result(image, result, x, y, floats, nameId);
}

} // namespace

// The axis is a canvas coordinate, like the source position x, y. The worker reports where the
// result lies in nx, ny, which PutBack needs for pasting. The cut stays alive until this method
// returns, so the source is valid throughout.
CDibImage* CImageDoc::FlipImagePixels(CDibImage* image, int mode, double axis, BOOL clip,
                                      int putBack, UINT nameId)
{
    int x, y;
    bool floats;
    std::unique_ptr<CDibImage> cut;
    CDibImage* source = TakeSource(*this, image, putBack, &x, &y, &floats, cut);
    if (!source)
        return nullptr;
    int nx, ny;
    CDibImage* result = image_flip(image, source, x, y, mode, axis, clip, &nx, &ny);
    return result ? PutBack(image, result, nx, ny, floats, putBack, nameId) : nullptr;
}

// Same path as FlipImagePixels, but about a point. An odd difference between width and height
// makes the turned rectangle fall on half pixels, so callers that need an exact corner set the
// offset themselves afterwards.
CDibImage* CImageDoc::RotateImagePixels(CDibImage* image, int mode, double cx, double cy,
                                        BOOL clip, int putBack, UINT nameId)
{
    int x, y;
    bool floats;
    std::unique_ptr<CDibImage> cut;
    CDibImage* source = TakeSource(*this, image, putBack, &x, &y, &floats, cut);
    if (!source)
        return nullptr;
    int nx, ny;
    CDibImage* result = image_rotate_quarter(image, source, x, y, mode, cx, cy, clip, &nx, &ny);
    return result ? PutBack(image, result, nx, ny, floats, putBack, nameId) : nullptr;
}

namespace {

// The image the image commands work on and how its result goes back; null, after saying so
// when the selection is empty in Transform Selection mode, when there is none.
CDibImage* ImageToTransform(CImageDoc& doc, int* putBack)
{
    if (!doc.PrepareActiveLayer(1))
        return nullptr;
    // In this mode the selection mask is itself the picture being changed. The channel route also
    // keeps TakeSource from cutting the selected part out of it.
    if (g_transformSelectionMode == 1) {
        if (doc.IsSelectionEmpty() || !doc.GetSelection()) {
            AfxMessageBox(kNoSelectionToTurn, MB_OK);
            return nullptr;
        }
        *putBack = kPutBackChannel;
        return doc.GetSelection()->GetImage();
    }
    *putBack = kPutBackActiveImage;
    return doc.GetActiveImage();
}

BOOL ClipsToItself(const CDibImage* image)
{
    return image->IsLayerMask() || image->IsAlphaChannel();
}

// The active layer's mask, when the transformed image was the layer's own.
CDibImage* FollowingMask(CImageDoc& doc, const CDibImage* transformed)
{
    // A one-byte image may be the layer's mask itself. Returning it as a follower would transform
    // it twice, and a second flip would cancel the first.
    if (g_transformSelectionMode == 1 || transformed->GetBytesPerPixel() == 1)
        return nullptr;
    return MaskImageOf(doc.GetActiveLayer());
}

} // namespace

void CImageDoc::FlipImage(int mode)
{
    BeginImageCommand(3);
    int putBack = kPutBackActiveImage;
    CDibImage* image = ImageToTransform(*this, &putBack);
    int x, y, w, h;
    // Leaving here, before the undo group opens, means a command with nothing to flip adds no
    // group.
    if (!image || !GetFlipArea(image, &x, &y, &w, &h))
        return;
    const UINT name = mode == kFlipTopToBottom ? IDS_UNDO_FLIP : IDS_UNDO_MIRROR;
    CWaitCursor wait;
    ProgressOrWork(nullptr);
    BeginUndoGroup(name);
    int ox, oy;
    image->GetOffset(ox, oy);
    double axis = 0;
    // The area is relative to the image, so the offset is added first: x = 0, w = 30 and offset 20
    // give the axis 35, the middle of canvas columns 20 to 50.
    ComputeFlipAxis(x + ox, y + oy, w, h, mode, TRUE, &axis);
    // Looked up before the flip, while the image and active layer are still as the command found
    // them. Using the same axis for both keeps the mask lined up with its layer.
    CDibImage* mask = FollowingMask(*this, image);
    FlipImagePixels(image, mode, axis, ClipsToItself(image), putBack, name);
    if (mask)
        FlipImagePixels(mask, mode, axis, TRUE, putBack, name);
    UpdateAll();
    EndUndoGroup(name);
}

void CImageDoc::RotateImage(int mode)
{
    BeginImageCommand(3);
    int putBack = kPutBackActiveImage;
    CDibImage* image = ImageToTransform(*this, &putBack);
    if (!image)
        return;
    RECT area{};
    // Both branches must leave the area in canvas coordinates. The selection's bounds already are;
    // the image's are relative to it and need its offset added.
    if (putBack == kPutBackChannel) {
        GetSelection()->GetBoundsRect(&area);
    } else {
        int ox, oy, left, top, right, bottom;
        image->GetOffset(ox, oy);
        image->GetSelectionBounds(this, &left, &top, &right, &bottom);
        area = {left + ox, top + oy, right + ox, bottom + oy};
    }
    // The centre may lie between pixels: edges 10 and 15 give 12.5.
    const double cx = area.left + (area.right - area.left) / 2.0;
    const double cy = area.top + (area.bottom - area.top) / 2.0;
    CWaitCursor wait;
    ProgressOrWork(nullptr);
    BeginUndoGroup(IDS_UNDO_ROTATE);
    CDibImage* mask = FollowingMask(*this, image);
    const BOOL clip = ClipsToItself(image);
    RotateImagePixels(image, mode, cx, cy, clip, putBack, IDS_UNDO_ROTATE);
    if (mask)
        RotateImagePixels(mask, mode, cx, cy, clip, putBack, IDS_UNDO_ROTATE);
    UpdateAll();
    EndUndoGroup(IDS_UNDO_ROTATE);
}

namespace {

// The frame every canvas command runs in: text layers become pixel layers, a floating
// layer's background comes back before and is kept again after, one undo group. A work that
// fails is taken back whole.
template <class Work> bool RunCanvasCommand(CImageDoc& doc, UINT nameId, Work work)
{
    doc.BeginImageCommand(3);
    doc.RasterizeAllTextLayers(1);
    CWaitCursor wait;
    ProgressOrWork(nullptr);
    doc.BeginUndoGroup(nameId);
    doc.ConvertTextLayersToImages();
    bool done = false;
    {
        // The inner block makes floatWork's destructor run before the undo group is closed, on
        // success and failure alike, so what it does on leaving belongs to the same group.
        const FloatTargetWork floatWork(doc, TRUE);
        done = work();
    }
    if (!done) {
        // The group is closed first so that UndoLast finds it as one finished step and takes back
        // everything the work had done up to its failure.
        doc.EndUndoGroup(nameId);
        doc.UndoLast(TRUE, TRUE, nullptr);
        return false;
    }
    doc.UpdateAll();
    doc.EndUndoGroup(nameId);
    return true;
}

// A horizontal guide's position is a y coordinate and a vertical guide's is an x coordinate, which
// is why flips and turns treat them differently.
constexpr int kHorizontal = 0;
constexpr int kVertical = 1;

// Each guide records its step, then `place` gives it its new orientation and position.
template <class Place> void TurnGuides(CImageDoc& doc, Place place)
{
    if (!doc.GetGuideList())
        return;
    // Works on a copy of the pointer list, so the loop does not depend on the live list while
    // steps are recorded.
    const std::vector<GuideRecord*> guides = *doc.GetGuideList();
    for (GuideRecord* guide : guides) {
        // The step is recorded before the change so that it holds the old position. The guide is
        // then invalidated twice, once where it was and once where it ends up.
        doc.RecordGuideStep(guide, IDS_UNDO_MOVE_GUIDE);
        doc.InvalidateGuide(guide);
        place(guide);
        doc.InvalidateGuide(guide);
    }
}

RECT ImageRect(const CDibImage* image)
{
    int x, y;
    image->GetOffset(x, y);
    return {x, y, x + image->GetWidth(), y + image->GetHeight()};
}

} // namespace

void CImageDoc::FlipCanvas(int mode)
{
    // Only the vertical flip is done here; the left-right mirror of the canvas goes through
    // OnCanvasMirror.
    if (mode != kFlipTopToBottom)
        return;
    RunCanvasCommand(*this, IDS_UNDO_FLIP, [this] {
        const int height = m_nHeight;
        // Everything turns over the canvas middle rather than its own, so the parts keep their
        // relative places: on a canvas 100 high, a layer in rows 10 to 30 ends in rows 70 to 90.
        const double axis = height / 2.0;
        for (CChannel* channel : m_alphaChannels)
            FlipImagePixels(channel->GetImage(), kFlipTopToBottom, axis, TRUE, kPutBackWhole,
                            IDS_UNDO_FLIP);
        if (m_pSelection && m_pSelection->GetImage())
            FlipImagePixels(m_pSelection->GetImage(), kFlipTopToBottom, axis, TRUE,
                            kPutBackChannel, IDS_UNDO_FLIP);
        for (CSprite* layer : StackLayers(*this)) {
            if (CDibImage* image = layer->GetImage())
                FlipImagePixels(image, kFlipTopToBottom, axis, FALSE, kPutBackWhole,
                                IDS_UNDO_FLIP);
            // The mask goes where its layer goes.
            if (CDibImage* mask = MaskImageOf(layer))
                FlipImagePixels(mask, kFlipTopToBottom, axis, FALSE, kPutBackWhole,
                                IDS_UNDO_FLIP);
            layer->OnChanged();
        }
        // Vertical guides are unaffected by a top-to-bottom flip. On a canvas 100 high a
        // horizontal guide at 30 moves to 70.
        TurnGuides(*this, [height](GuideRecord* guide) {
            if (guide->orientation == kHorizontal)
                guide->position = height - guide->position;
        });
        return true;
    });
}

// Unlike FlipCanvas, this flips each layer's pixels within the image and then moves the layer to
// its mirrored place, instead of going through FlipImagePixels.
BOOL CImageDoc::OnCanvasMirror()
{
    const bool done = RunCanvasCommand(*this, IDS_UNDO_MIRROR, [this] {
        const int width = m_nWidth;
        for (CChannel* channel : m_alphaChannels)
            channel->Mirror(nullptr);
        if (m_pSelection)
            m_pSelection->Mirror(nullptr);
        InvalidateSelectionOutline();
        for (CSprite* layer : StackLayers(*this)) {
            CDibImage* image = layer->GetImage();
            if (!image)
                continue;
            image->SaveUndo(IDS_UNDO_FLIP, TRUE, RECT{0, 0, 0, 0});
            // By now channels, selection and perhaps some layers are already mirrored. Returning
            // false makes RunCanvasCommand undo the whole group, so no half-mirrored document
            // remains.
            if (!image->FlipHorizontal())
                return false;
            if (CChannel* mask = layer->GetLayerMask())
                mask->Mirror(nullptr);
            const RECT r = ImageRect(image);
            // The new left edge is the old distance from the layer's right edge to the canvas's
            // right edge: on a canvas 100 wide, a layer from 10 to 40 moves to 60 and ends at 90.
            layer->MoveToWithUndo(width - r.right, r.top, TRUE, TRUE);
            layer->OnChanged();
        }
        TurnGuides(*this, [width](GuideRecord* guide) {
            if (guide->orientation == kVertical)
                guide->position = width - guide->position;
        });
        return true;
    });
    if (!done)
        AfxMessageBox(IDS_MIRROR_FAILED, MB_OK | MB_ICONWARNING);
    return done;
}

void CImageDoc::RotateCanvas(int mode)
{
    if (mode < kTurnClockwise || mode > 2)
        return;
    RunCanvasCommand(*this, IDS_UNDO_ROTATE, [this, mode] {
        // Must precede SetCanvasSize, while the members still hold the size to be restored.
        RecordCanvasSizeUndo();
        // The old size is kept in locals because SetCanvasSize may swap the members below. The
        // centre, the corners and the guides are all worked out from the old canvas.
        const int width = m_nWidth, height = m_nHeight;
        const double cx = width / 2.0, cy = height / 2.0;
        if (mode != kTurnHalf)
            SetCanvasSize(height, width);
        // A quarter turn about the old centre leaves a canvas-sized channel off the new canvas:
        // 100 x 60 turned about (50, 30) covers x 20 to 80 and y -20 to 80. Setting the offset to
        // (0, 0) brings it back in line.
        for (CChannel* channel : m_alphaChannels)
            if (CDibImage* turned = RotateImagePixels(channel->GetImage(), mode, cx, cy, FALSE,
                                                      kPutBackWhole, IDS_UNDO_ROTATE))
                turned->SetOffset(0, 0);
        if (m_pSelection && m_pSelection->GetImage())
            RotateImagePixels(m_pSelection->GetImage(), mode, cx, cy, FALSE, kPutBackChannel,
                              IDS_UNDO_ROTATE);
        // Every image, the smaller ones too, lands at its turned place on the new canvas.
        auto turn = [&](CDibImage* image) {
            // The rectangle is read before the turn, since TurnedCorner needs the old place and
            // size. If the turn gives no result, the offset stays as it was.
            const RECT r = ImageRect(image);
            if (!RotateImagePixels(image, mode, cx, cy, FALSE, kPutBackWhole, IDS_UNDO_ROTATE))
                return;
            const POINT corner = TurnedCorner(r.left, r.top, r.right - r.left, r.bottom - r.top,
                                              width, height, mode);
            image->SetOffset(corner.x, corner.y);
        };
        for (CSprite* layer : StackLayers(*this)) {
            if (CDibImage* image = layer->GetImage())
                turn(image);
            if (CDibImage* mask = MaskImageOf(layer))
                turn(mask);
            layer->OnChanged();
        }
        TurnGuides(*this, [mode, width, height](GuideRecord* guide) {
            const bool vertical = guide->orientation == kVertical;
            // A half turn reverses both axes but keeps each guide's orientation, so only the
            // position changes.
            if (mode == kTurnHalf) {
                guide->position = (vertical ? width : height) - guide->position;
                return;
            }
            const bool clockwise = mode == kTurnClockwise;
            // In a quarter turn one kind of guide keeps its number and the other counts from the
            // far edge. On a 100 x 60 canvas, clockwise takes a horizontal guide at 20 to a
            // vertical one at 40, while a vertical guide at 30 becomes horizontal at 30;
            // counterclockwise, that vertical guide lands at 70.
            if (vertical && !clockwise)
                guide->position = width - guide->position;
            else if (!vertical && clockwise)
                guide->position = height - guide->position;
            guide->orientation = vertical ? kHorizontal : kVertical;
        });
        ResetCompositeImage();
        return true;
    });
}

void CImageDoc::RegisterOrientationCommands()
{
    // The workers share one signature, so a single member pointer and a mode describe each
    // command. A new turn or flip needs only a row here, provided its worker accepts the mode.
    const struct {
        UINT id;
        void (CImageDoc::*worker)(int);
        int mode;
    } commands[] = {
        {ID_IMAGE_FLIP, &CImageDoc::FlipCanvas, kFlipTopToBottom},
        {ID_IMAGE_ROTATE_90_CW, &CImageDoc::RotateCanvas, kTurnClockwise},
        {ID_IMAGE_ROTATE_90_CCW, &CImageDoc::RotateCanvas, 2},
        {ID_IMAGE_ROTATE_180, &CImageDoc::RotateCanvas, kTurnHalf},
        {ID_LAYER_FLIP, &CImageDoc::FlipImage, kFlipTopToBottom},
        {ID_LAYER_MIRROR, &CImageDoc::FlipImage, kMirror},
        {ID_LAYER_ROTATE_90_CW, &CImageDoc::RotateImage, kTurnClockwise},
        {ID_LAYER_ROTATE_180, &CImageDoc::RotateImage, kTurnHalf},
        {ID_LAYER_ROTATE_90_CCW, &CImageDoc::RotateImage, 2},
    };
    for (const auto& command : commands) {
        // The row is captured by value because the table is local and gone by the time the command
        // runs.
        OnCommand(command.id, [this, command] { (this->*command.worker)(command.mode); });
        OnUpdateCommand(command.id, [this](CCmdUI* ui) { UpdateActiveLayerCommand(ui); });
    }
    // Registered apart from the table because OnCanvasMirror takes no mode and returns a result,
    // so it does not fit the worker pointer.
    OnCommand(ID_IMAGE_MIRROR, [this] { OnCanvasMirror(); });
    OnUpdateCommand(ID_IMAGE_MIRROR, [this](CCmdUI* ui) { UpdateActiveLayerCommand(ui); });
}
