/*
 * Turns marquee, polygon and colour-match input into changes of a document's selection channel. A
 * shape passes through three stages whose order matters: the old selection is cleared or
 * snapshotted, the new shape is combined in, and a layer under the start point may be activated if
 * no outline resulted. Shapes reach the middle stage as callbacks that draw into a given channel,
 * while polygons arrive as finished masks. The colour mask builders stand apart: they leave the
 * selection alone and hand a new channel to the caller.
 */
#include "document/selection/select_shapes.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/selection/scan_convert.h"
#include "document/selection/selection_tool_options.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "pixel/region_ops_color_mask.h"

namespace {

// The cap length for a side: side times ratio, held where an int and the sums made of it
// stay valid (a typed ratio is not bounded by the page).
int CapSize(int side, double ratio)
{
    // Converting an out-of-range double to int is undefined, so the size is clamped to 16777216
    // either way first; an infinite or NaN product becomes 0.
    constexpr double kLimit = 1 << 24;
    const double size = side * ratio;
    return static_cast<int>(std::isfinite(size) ? std::clamp(size, -kLimit, kLimit) : 0.0);
}

} // namespace

// The caps lie at the two ends of the longer side, and the middle runs from one cap's centre line
// to the other's. For 100 x 40 at (0, 0) with ratio 0.5, d is 20: caps start at x 0 and 80, and
// the middle starts at 10 and is 80 wide. A square takes the else branch; with ratio 1 its caps
// coincide and no middle remains.
RoundedRectParts GetRoundedRectParts(int x, int y, int w, int h, double ratio)
{
    RoundedRectParts parts{};
    if (h < w) {
        const int d = CapSize(h, ratio);
        parts.caps[0] = RECT{x, y, d, h};
        parts.caps[1] = RECT{x + w - d, y, d, h};
        parts.hasMiddle = w - d > 0;
        parts.middle = RECT{x + d / 2, y, w - d, h};
    } else {
        const int d = CapSize(w, ratio);
        parts.caps[0] = RECT{x, y, w, d};
        parts.caps[1] = RECT{x, y + h - d, w, d};
        parts.hasMiddle = h - d > 0;
        parts.middle = RECT{x, y + d / 2, w, h - d};
    }
    return parts;
}

// The parts overlap, so the op has to work piece by piece. Intersecting needs the whole shape
// first, which is why CombineShapeIntoSelection builds it with add in a mask of its own.
void CombineRoundedRect(CChannel* target, ChannelOp op, const RoundedRectParts& parts,
                        BOOL antialias)
{
    for (const RECT& cap : parts.caps)
        target->CombineEllipse(op, cap.left, cap.top, cap.right, cap.bottom, antialias);
    if (parts.hasMiddle)
        target->CombineRect(op, parts.middle.left, parts.middle.top, parts.middle.right,
                            parts.middle.bottom);
}

void BeginSelectionChange(CImageDoc* doc, ChannelOp op, BOOL clearWithUndo,
                          const std::string& undoName)
{
    // Anchoring comes first, so the clear or snapshot below acts on the selection as it stands
    // afterwards.
    if (CSprite* floating = doc->GetFloatingLayer())
        AnchorFloatingLayer(floating, TRUE);
    CChannel* selection = doc->GetSelection();
    if (!selection)
        return;
    // Replace mode ignores undoName; its undo depends on clearWithUndo alone.
    if (op == CHANNEL_OP_REPLACE)
        selection->Clear(clearWithUndo);
    else if (!undoName.empty())
        selection->PushUndo(undoName);
}

void CombineShapeIntoSelection(CImageDoc* doc, ChannelOp op, int feather, const ShapeBuilder& build)
{
    CChannel* selection = doc->GetSelection();
    if (!selection)
        return;
    // Feathering and intersecting both need the complete shape before it meets the selection. It
    // is therefore added to a new mask, and the real op is applied only when that mask is merged.
    if (feather != 0 || op == CHANNEL_OP_INTERSECT) {
        std::unique_ptr<CChannel> shape(
            CChannel::NewSelection(doc->GetWidth(), doc->GetHeight(), doc));
        if (!shape)
            return;
        build(shape.get(), CHANNEL_OP_ADD);
        if (feather != 0)
            shape->FeatherInto(selection, feather, feather, op, 0, 0);
        else
            shape->CombineInto(selection, CHANNEL_OP_INTERSECT, 0, 0);
    } else {
        build(selection, op);
    }
    // The pixels have changed, so bounds and outline held from before no longer apply.
    selection->InvalidateBounds();
    selection->InvalidateBoundary();
}

// The mask stays the caller's. A null mask leaves the selection as it was, so a failed render can
// be passed straight in.
void CombineMaskIntoSelection(CImageDoc* doc, CChannel* mask, ChannelOp op, double feather,
                              int x, int y)
{
    CChannel* selection = doc->GetSelection();
    if (!selection || !mask)
        return;
    if (feather != 0)
        mask->FeatherInto(selection, feather, feather, op, x, y);
    else
        mask->CombineInto(selection, op, x, y);
    selection->InvalidateBounds();
    selection->InvalidateBoundary();
}

namespace {

// Whether the document shows an outline of the selection. Without a floating layer, whose
// outline stands in for the inner part, the outline is the selection's own wherever it is
// traced, so the selection answers without the trace.
bool SelectionOutlineShows(CImageDoc* doc)
{
    CChannel* selection = doc->GetSelection();
    if (selection && !doc->GetFloatingLayer() && (doc->GetEditedChannel() || doc->GetActiveLayer()))
        return selection->HasOutline();
    // Only the counts matter here; either part having a segment means an outline shows.
    BoundarySegment* inner = nullptr;
    BoundarySegment* outer = nullptr;
    int innerCount = 0, outerCount = 0;
    doc->GetSelectionOutline(&inner, &outer, &innerCount, &outerCount);
    return innerCount + outerCount > 0;
}

} // namespace

void ActivateLayerUnderEmptySelection(CImageDoc* doc, int x, int y)
{
    if (SelectionOutlineShows(doc))
        return;
    const CSpriteList& layers = doc->GetLayerList();
    // The search ends at the first layer hit, even if it is already active, so layers later in the
    // list are not considered.
    for (int i = 0; i < layers.GetCount(); ++i) {
        CSprite* layer = layers.GetAt(i);
        if (!layer->HitTest(x, y))
            continue;
        if (layer != doc->GetActiveLayer())
            doc->SetActiveLayer(layer);
        return;
    }
}

namespace {

void SelectDocumentShape(CImageDoc* doc, int x, int y, int op, BOOL pushUndo, const char* undoName,
                         int feather, const ShapeBuilder& build)
{
    const auto channelOp = static_cast<ChannelOp>(op);
    // Passing pushUndo as the clear flag and also emptying the name without it covers both kinds
    // of undo, whichever mode is in use.
    BeginSelectionChange(doc, channelOp, pushUndo, pushUndo ? undoName : "");
    CombineShapeIntoSelection(doc, channelOp, feather, build);
    ActivateLayerUnderEmptySelection(doc, x, y);
}

} // namespace

void SelectRectangle(CImageDoc* doc, int x, int y, int w, int h, int op, BOOL pushUndo)
{
    SelectDocumentShape(
        doc, x, y, op, pushUndo, kRectangleSelectUndo, g_selectionOptions.rectFeather,
        [=](CChannel* target, ChannelOp shapeOp) { target->CombineRect(shapeOp, x, y, w, h); });
}

void SelectEllipse(CImageDoc* doc, int x, int y, int w, int h, int op, BOOL pushUndo)
{
    // The option is read once here and captured by value along with the geometry.
    const BOOL antialias = g_selectionOptions.ellipseAntialias ? TRUE : FALSE;
    SelectDocumentShape(doc, x, y, op, pushUndo, kEllipseSelectUndo,
                        g_selectionOptions.ellipseFeather,
                        [=](CChannel* target, ChannelOp shapeOp) {
                            target->CombineEllipse(shapeOp, x, y, w, h, antialias);
                        });
}

void SelectPolygon(CImageDoc* doc, int count, const double* points, int op, BOOL antialias,
                   int feather, const std::string& undoName, BOOL clearWithUndo)
{
    const auto channelOp = static_cast<ChannelOp>(op);
    // This runs before the count is checked, so replace mode with no points still empties the
    // selection.
    BeginSelectionChange(doc, channelOp, !undoName.empty() && clearWithUndo, undoName);
    if (count <= 0)
        return;
    // Antialiasing takes 3 x 3 = 9 samples per pixel; otherwise there is one.
    ScanConverter* converter =
        scan_convert_new(static_cast<unsigned>(doc->GetWidth()),
                         static_cast<unsigned>(doc->GetHeight()), antialias ? 3u : 1u);
    if (!converter)
        return;
    // The input is interleaved, so it must hold 2 * count doubles: point i is at 2i and 2i + 1.
    std::vector<Vector2> polyline(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        polyline[static_cast<std::size_t>(i)] = Vector2{points[2 * i], points[2 * i + 1]};
    scan_convert_add_points(converter, static_cast<unsigned>(count), polyline.data());
    std::unique_ptr<CChannel> mask(scan_convert_to_mask(converter, doc));
    // The mask is a separate channel, so the converter can go before the mask is combined.
    scan_convert_free(converter);
    CombineMaskIntoSelection(doc, mask.get(), channelOp, feather, 0, 0);
    // The first point, truncated to whole pixels, picks the layer; count is above 0 here, so it
    // exists.
    ActivateLayerUnderEmptySelection(doc, static_cast<int>(points[0]), static_cast<int>(points[1]));
}

CChannel* BuildColorMask(CDibImage* image, const BYTE* color, BOOL antialias, int threshold,
                         CImageDoc* doc)
{
    // Checked here because the image's size is read before the other function can test the
    // pointer.
    if (!image)
        return nullptr;
    return BuildColorMaskInRect(image, color, antialias, threshold, doc, 0, 0, image->GetWidth(),
                                image->GetHeight());
}

CChannel* BuildColorMaskInRect(CDibImage* image, const BYTE* color, BOOL antialias, int threshold,
                               CImageDoc* doc, int x1, int y1, int x2, int y2)
{
    // Pixels are addressed in whole bytes below, which depths under 8 bits do not allow.
    if (!image || image->GetBitCount() < 8)
        return nullptr;
    const int width = image->GetWidth(), height = image->GetHeight();
    std::unique_ptr<CChannel> mask(CChannel::NewSelection(width, height, doc));
    if (!mask || !mask->GetImage())
        return nullptr;
    LockedBits bits(*image);
    LockedBits maskBits(*mask->GetImage());
    if (!bits || !maskBits)
        return nullptr;
    const int bytes = image->GetBytesPerPixel();
    const BOOL hasAlpha = image->HasAlpha();
    // Clamping keeps the row pointers inside both images. The end is exclusive: x from -5 to 20 on
    // a 16 pixel wide image visits 0 to 15. A rectangle wholly outside, or reversed, visits
    // nothing.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width);
    y2 = std::min(y2, height);
    for (int y = y1; y < y2; ++y) {
        const BYTE* row = image->GetPixelPtr(0, y, bits.get());
        const BYTE* alpha = hasAlpha ? image->GetAlphaPtr(0, y) : nullptr;
        BYTE* out = mask->GetImage()->GetPixelPtr(0, y, maskBits.get());
        // Colour advances by the image's pixel size, but alpha and mask by one byte per pixel.
        for (int x = x1; x < x2; ++x)
            out[x] = static_cast<BYTE>(
                fuzzy_select_pixel_value(color, row + x * bytes, alpha ? alpha + x : nullptr,
                                         antialias, threshold, bytes, hasAlpha));
    }
    mask->InvalidateBounds();
    mask->InvalidateBoundary();
    // Ownership passes to the caller; the early returns above delete the mask instead.
    return mask.release();
}
