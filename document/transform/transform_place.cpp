// Flips, quarter turns and new canvases copy whole rows and columns of packed pixels (colour
// bytes then alpha); nothing is resampled.

#include "document/transform/transform_place.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/float_target_work.h"
#include "document/transform/transform_geometry.h"
#include "document/transform/transform_resample.h"
#include "image/DibImage.h"
#include "image/dib_quarter_turn.h"
#include "image/pixel_colors.h"
#include "pixel/pixel_region.h"
#include "res/transform_strings.h"

namespace {

using ImagePtr = std::unique_ptr<CDibImage>;

// Canvas or image rectangle with its size instead of a far corner. The defaulted comparison covers
// position and size together, which the callers use to detect that a turn or a new canvas changes
// nothing that needs filling.
struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};

// Overlap of two rectangles. False when they merely touch, since edges are exclusive: 0..4 and
// 4..8 share no pixel. In that case the output is left unwritten.
bool intersect(const Rect& a, const Rect& b, Rect* out)
{
    // The far edges are summed in 64 bits because x + w may pass the int range for images placed
    // far out. The overlap itself is no larger than either input, so it narrows back to int
    // without loss.
    const std::int64_t l = std::max(a.x, b.x), t = std::max(a.y, b.y);
    const std::int64_t r = std::min<std::int64_t>(std::int64_t(a.x) + a.w, std::int64_t(b.x) + b.w);
    const std::int64_t bt = std::min<std::int64_t>(std::int64_t(a.y) + a.h, std::int64_t(b.y) + b.h);
    if (r <= l || bt <= t)
        return false;
    *out = {int(l), int(t), int(r - l), int(bt - t)};
    return true;
}

// Bytes in one packed sample: the colour bytes plus one for alpha, so 4 for a 24-bit image with
// alpha and 2 for a grey one with alpha.
int packed_bytes(const CDibImage* image)
{
    return image->GetBytesPerPixel() + (image->HasAlpha() ? 1 : 0);
}

// The locked pixels of a whole image, addressed by rows from the top.
class LockedPixels {
public:
    // Takes a const image so that sources and results share one class; the const_cast is there for
    // the region call, and code that locks a source must only read through the pointers.
    explicit LockedPixels(const CDibImage* image)
    {
        pixel_region_attach_image(&m_region, const_cast<CDibImage*>(image), 0, 0,
                                  image->GetWidth(), image->GetHeight(), false);
        // The access is optional because it can be built only after the region has been attached.
        // Declared after the region, it is also destroyed before it.
        m_access.emplace(&m_region);
        const PixelRegionRows rows = m_access->rows();
        m_top = rows.colour;
        m_step = rows.colour_step;
        m_alpha = rows.alpha;
        m_width = image->GetWidth();
        m_bytes = image->GetBytesPerPixel();
    }
    // Must be checked before any pixel pointer is used.
    bool ok() const { return m_access->ok() && m_top; }
    BYTE* colour(int x, int y) const { return m_top + y * m_step + std::ptrdiff_t(x) * m_bytes; }
    BYTE* alpha(int x, int y) const
    {
        // The alpha plane has one byte per pixel and no row padding, so its step is the width,
        // unlike the colour rows with their own step. Null means no alpha plane, and callers test
        // alpha(0, 0) for that.
        return m_alpha ? m_alpha + std::ptrdiff_t(y) * m_width + x : nullptr;
    }
    int bytes() const { return m_bytes; }
    PlaneRows colour_rows(int x, int y) const { return {colour(x, y), m_step}; }
    PlaneRows alpha_rows(int x, int y) const { return {alpha(x, y), m_width}; }

private:
    PixelRegion m_region;
    std::optional<PixelRegionAccess> m_access;
    BYTE* m_top = nullptr;
    std::ptrdiff_t m_step = 0;
    BYTE* m_alpha = nullptr;
    int m_width = 0, m_bytes = 0;
};

// Copies a width x height block between images of one format, rows at a time.
void copy_block(const LockedPixels& src, int sx, int sy, const LockedPixels& dst, int dx, int dy,
                int width, int height)
{
    for (int j = 0; j < height; ++j) {
        std::copy_n(src.colour(sx, sy + j), std::size_t(width) * src.bytes(),
                    dst.colour(dx, dy + j));
        // Alpha is copied when both sides have a plane; otherwise the destination's alpha keeps
        // what it held.
        if (src.alpha(0, 0) && dst.alpha(0, 0))
            std::copy_n(src.alpha(sx, sy + j), width, dst.alpha(dx, dy + j));
    }
}

// Sets every pixel of the image to the packed sample (colour bytes, then alpha).
void fill_image(CDibImage* image, const BYTE* sample)
{
    LockedPixels pixels(image);
    if (!pixels.ok())
        return;
    const int bytes = pixels.bytes();
    const std::size_t rowBytes = std::size_t(image->GetWidth()) * bytes;
    // The first row is filled pixel by pixel, the others copied from it.
    for (int y = 0; y < image->GetHeight(); ++y) {
        BYTE* row = pixels.colour(0, y);
        if (y > 0) {
            std::copy_n(pixels.colour(0, 0), rowBytes, row);
        } else {
            for (int x = 0; x < image->GetWidth(); ++x, row += bytes)
                std::copy_n(sample, bytes, row);
        }
        // The alpha value sits right after the colour bytes in the sample: index 1 for grey, index
        // 3 for 24-bit.
        if (BYTE* alpha = pixels.alpha(0, y))
            std::fill_n(alpha, image->GetWidth(), sample[bytes]);
    }
}

// The fill pixel of a clipped flip or turn as a packed pixel of `result`.
void clip_fill_sample(const CDibImage* target, const CDibImage* result, BYTE* sample)
{
    // Mask-like data is recognised from the target, not the source, because the piece being
    // transformed may be a separate image whose own flags do not show what it belongs to.
    const bool mask = target->GetBytesPerPixel() == 1 || target->IsAlphaChannel() ||
                      target->IsLayerMask();
    if (result->GetBytesPerPixel() == 1 || mask) {
        // All four bytes are cleared, so a grey result with an alpha plane is filled transparent
        // as well as black.
        std::fill(sample, sample + 4, 0);
        return;
    }
    background_fill_pixel(GetDibPixelKind(target), sample);
    // Set after the background call so that the uncovered area is opaque whatever that call leaves
    // in the fourth byte. The sample buffer must therefore hold four bytes.
    sample[3] = 255;
}

// A result of the source's format, alpha plane included: a grey piece floating over a mask
// keeps its transparency through a flip, a turn or a new canvas. Every result here has all
// its pixels set (copied, or filled where a clipped result is not covered), so none is
// cleared first.
ImagePtr new_image(const CDibImage* source, int width, int height)
{
    ImagePtr image(transform_new_image(source, width, height, CDibImage::NewPixels::Unset));
    // Adds the plane when the created image came without one. On failure the smart pointer frees
    // the half-built image.
    if (image && source->HasAlpha() && !image->HasAlpha() && !image->CreateAlphaUnset())
        return nullptr;
    return image;
}

// Copies the source part mirrored into the result part starting at (dx, dy): left to right
// (kind 0) or top to bottom (1). Both images have one format (see transform_new_image).
void mirror_part(const CDibImage* source, CDibImage* result, const Rect& part, int dx, int dy,
                 int kind)
{
    LockedPixels src(source), dst(result);
    if (!src.ok() || !dst.ok())
        return;
    if (kind == 1) {
        // Whole rows keep their byte order, so a vertical mirror is a row copy in reverse: with a
        // height of 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
        for (int j = 0; j < part.h; ++j)
            copy_block(src, part.x, part.y + j, dst, dx, dy + part.h - 1 - j, part.w, 1);
        return;
    }
    // A horizontal mirror reverses pixels, not bytes, hence the pixel size argument. Alpha is a
    // separate plane and is mirrored on its own with a pixel size of 1.
    mirror_plane(src.bytes(), src.colour_rows(part.x, part.y), dst.colour_rows(dx, dy), part.w,
                 part.h);
    if (src.alpha(0, 0) && dst.alpha(0, 0))
        mirror_plane(1, src.alpha_rows(part.x, part.y), dst.alpha_rows(dx, dy), part.w, part.h);
}

// Turns the source part into the result part starting at (dx, dy): a quarter clockwise (kind
// 0), a half (1) or three quarters (2).
void turn_part(const CDibImage* source, CDibImage* result, const Rect& part, int dx, int dy,
               int kind)
{
    LockedPixels src(source), dst(result);
    if (!src.ok() || !dst.ok())
        return;
    // Indexed by kind, which the caller has already limited to 0..2. For the two quarter turns the
    // area written is part.h wide and part.w high, so the result must have room for the swapped
    // sides.
    static const QuarterTurn kTurns[] = {QuarterTurn::Clockwise, QuarterTurn::Half,
                                         QuarterTurn::CounterClockwise};
    turn_plane(src.bytes(), src.colour_rows(part.x, part.y), dst.colour_rows(dx, dy), part.w,
               part.h, kTurns[kind]);
    if (src.alpha(0, 0) && dst.alpha(0, 0))
        turn_plane(1, src.alpha_rows(part.x, part.y), dst.alpha_rows(dx, dy), part.w, part.h,
                   kTurns[kind]);
}

} // namespace

// Creates the mirrored image and reports where it lies. The target serves just to choose the fill
// of a clipped result and may be null, in which case the source decides. On a null return the
// output position is not written.
CDibImage* image_flip(CDibImage* target, CDibImage* source, int sourceX, int sourceY, int kind,
                      double axis, BOOL clip, int* outX, int* outY)
{
    if (!source || (kind != 0 && kind != 1))
        return nullptr;
    const int w = source->GetWidth(), h = source->GetHeight();
    int nx = sourceX, ny = sourceY;
    // Mirroring swaps the edges, so the new left edge is the mirror of the old right one. A source
    // at 10 with width 20 and axis 25 has its right edge at 30, which lands at 25 - 5 = 20; the
    // result covers 20..40. Adding 0.5 before the floor rounds halves up.
    if (kind == 0)
        nx = static_cast<int>(std::floor(axis - (sourceX + w - axis) + 0.5));
    else
        ny = static_cast<int>(std::floor(axis - (sourceY + h - axis) + 0.5));
    ImagePtr result = new_image(source, w, h);
    if (!result)
        return nullptr;
    const bool moved = nx != sourceX || ny != sourceY;
    // Without clipping, or when the mirror lands exactly on the source, the mirrored pixels cover
    // the whole result and no fill is needed.
    if (!clip || !moved) {
        mirror_part(source, result.get(), {0, 0, w, h}, 0, 0, kind);
        *outX = nx;
        *outY = ny;
    } else {
        BYTE fill[4];
        clip_fill_sample(target ? target : source, result.get(), fill);
        fill_image(result.get(), fill);
        // The part of the source the mirrored image still covers mirrors onto itself.
        Rect both;
        if (intersect({sourceX, sourceY, w, h}, {nx, ny, w, h}, &both)) {
            // The overlap of a span and its mirror is symmetric about the axis, so the same
            // rectangle serves as source and destination. In the example of 10..30 mirrored to
            // 20..40, the overlap 20..30 is columns 10..19 of the source and is written back to
            // columns 10..19.
            const Rect part = {both.x - sourceX, both.y - sourceY, both.w, both.h};
            mirror_part(source, result.get(), part, part.x, part.y, kind);
        }
        *outX = sourceX;
        *outY = sourceY;
    }
    // The image carries the same position that the outputs report.
    result->SetOffset(*outX, *outY);
    return result.release();
}

// Finds the landing place by turning one corner of the source, then either turns the whole image
// or, when clipping, turns just the part that falls back on the source rectangle. Outputs stay
// unwritten on a null return.
CDibImage* image_rotate_quarter(CDibImage* target, CDibImage* source, int sourceX, int sourceY,
                                int kind, double cx, double cy, BOOL clip, int* outX, int* outY)
{
    if (!source || kind < 0 || kind > 2)
        return nullptr;
    const int w = source->GetWidth(), h = source->GetHeight();
    static const int kCorner[3][2] = {{0, 1}, {1, 1}, {1, 0}}; // the corner that lands top-left
    int nx, ny;
    // A 4 x 2 source at (0, 0) turned clockwise about (2, 1) has its bottom-left corner (0, 2) go
    // to (1, -1). With the sides swapped, the result covers 1..3 across and -1..3 down.
    rotate_point_quarter(sourceX + kCorner[kind][0] * w, sourceY + kCorner[kind][1] * h, kind, cx,
                         cy, &nx, &ny);
    const Rect from = {sourceX, sourceY, w, h};
    const Rect turned = {nx, ny, kind == 1 ? w : h, kind == 1 ? h : w};
    // A turn that lands exactly on its source, such as a half turn about the centre, has nothing
    // to clip and goes the plain way without a fill.
    if (!clip || turned == from) {
        ImagePtr result = new_image(source, turned.w, turned.h);
        if (!result)
            return nullptr;
        turn_part(source, result.get(), {0, 0, w, h}, 0, 0, kind);
        result->SetOffset(nx, ny);
        *outX = nx;
        *outY = ny;
        return result.release();
    }
    ImagePtr result = new_image(source, w, h);
    if (!result)
        return nullptr;
    BYTE fill[4];
    clip_fill_sample(target ? target : source, result.get(), fill);
    fill_image(result.get(), fill);
    Rect both;
    if (intersect(from, turned, &both)) {
        // The source part is the intersection turned back.
        int px = both.x, py = both.y;
        // Turning back uses the opposite turn, and the corner passed is the one that becomes the
        // top-left of the source part. In the 4 x 2 example the overlap is 1..3 by 0..2; its
        // top-right corner (3, 0) turned three quarters gives (1, 0). A half turn maps the overlap
        // onto itself, so its own corner already serves.
        if (kind == 2)
            rotate_point_quarter(both.x, both.y + both.h, 0, cx, cy, &px, &py);
        else if (kind == 0)
            rotate_point_quarter(both.x + both.w, both.y, 2, cx, cy, &px, &py);
        // The overlap is measured after the turn, so a quarter turn reads a source part with width
        // and height exchanged.
        const Rect part = {px - sourceX, py - sourceY, kind == 1 ? both.w : both.h,
                           kind == 1 ? both.h : both.w};
        turn_part(source, result.get(), part, both.x - sourceX, both.y - sourceY, kind);
    }
    result->SetOffset(sourceX, sourceY);
    *outX = sourceX;
    *outY = sourceY;
    return result.release();
}

BOOL transform_resize_canvas(CDibImage* image, int width, int height, int offsetX, int offsetY,
                             BOOL recordUndo, UINT undoNameId, const BYTE* fill)
{
    const int w = image->GetWidth(), h = image->GetHeight();
    // Nothing changes, so no undo step is recorded either.
    if (width == w && height == h && offsetX == 0 && offsetY == 0)
        return TRUE;
    int ix, iy;
    image->GetOffset(ix, iy);
    // The offset is subtracted, so it is where the old top-left corner ends up inside the new
    // canvas. An image at x = 10 with offsetX 3 gets a canvas starting at 7, and its old column 0
    // lands in column 3.
    const Rect canvas = {ix - offsetX, iy - offsetY, width, height};
    Rect both;
    if (width <= 0 || height <= 0 || !intersect(canvas, {ix, iy, w, h}, &both))
        return FALSE;
    ImagePtr result = new_image(image, width, height);
    if (!result)
        return FALSE;
    // When the new canvas lies wholly inside the old one, the copy sets all its pixels and the
    // fill is skipped.
    if (!(both == canvas)) {
        BYTE sample[4] = {};
        // The caller's fill must supply as many bytes as a packed pixel of the result has. Without
        // it the zeroed sample gives black, transparent where there is alpha.
        if (fill)
            std::copy_n(fill, packed_bytes(result.get()), sample);
        else if (result->GetBytesPerPixel() == 3 && !result->HasAlpha())
            background_fill_pixel(GetDibPixelKind(image), sample);
        fill_image(result.get(), sample);
    }
    {
        // The inner scope ends both locks before the image's pixels are replaced below. A failed
        // lock returns while the image is still untouched.
        LockedPixels src(image), dst(result.get());
        if (!src.ok() || !dst.ok())
            return FALSE;
        copy_block(src, both.x - ix, both.y - iy, dst, both.x - canvas.x, both.y - canvas.y,
                   both.w, both.h);
    }
    const bool channel = image->GetBytesPerPixel() == 1;
    // Ownership of the result passes on here. One-byte images are placed at the canvas origin
    // whatever offset was asked for.
    image_replace_pixels(image, recordUndo, undoNameId, result.release(), channel ? 0 : canvas.x,
                         channel ? 0 : canvas.y);
    return TRUE;
}

// Takes ownership of newImage, which must come from new and must not be used afterwards. The image
// object itself survives, so pointers held to it stay valid.
void image_replace_pixels(CDibImage* image, BOOL recordUndo, UINT undoNameId,
                          CDibImage* newImage, int x, int y)
{
    int ox, oy;
    image->GetOffset(ox, oy);
    const bool moves = ox != x || oy != y || image->GetWidth() != newImage->GetWidth() ||
                       image->GetHeight() != newImage->GetHeight();
    // The old area is invalidated while the image still has its old size and offset; once the
    // pixels are taken over, that area could no longer be worked out. In an unmoved replacement
    // the final invalidation covers the same area.
    if (moves)
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    // Undo needs both the flag and a nonzero name; otherwise the pixels are taken without a
    // snapshot.
    if (recordUndo && undoNameId)
        image->SaveUndoAndTakeFrom(undoNameId, newImage);
    else
        image->TakeFrom(newImage);
    delete newImage;
    image->SetOffset(x, y);
    // The owner is told after the new pixels and offset are in place, so whatever it derives from
    // the image is based on the new state.
    if (CChannel* channel = image->GetOwnerChannel()) {
        channel->InvalidateBounds();
        channel->InvalidateBoundary();
    } else if (CSprite* layer = image->GetOwnerLayer()) {
        layer->OnPixelsReplaced();
    }
    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}

void transform_replace_pixels(CDibImage* image, BOOL recordUndo, UINT undoNameId,
                              CDibImage* newImage)
{
    int x, y;
    image->GetOffset(x, y);
    // An image outside a document has no undo history to record into, so the request is dropped.
    image_replace_pixels(image, recordUndo && image->GetDocument(), undoNameId, newImage, x, y);
}

// The returned pointer may differ from the image passed in, so callers must go on with the
// returned one.
CDibImage* transform_paste_result(CDibImage* image, CDibImage* result, int x, int y,
                                  BOOL floating, UINT undoNameId)
{
    if (floating) {
        CSprite* layer =
            CreateConvertedLayer(result, image->GetDocument(), floating_layer_kind(image),
                                 kTransformFloatingLayerName, 100, 0);
        // The layer was created from the result, which is freed before the check so that it is
        // consumed on failure too. The original image is then returned with its pixels unchanged.
        delete result;
        if (!layer)
            return image;
        layer->SetImageOffset(x, y);
        layer->MakeFloating(image, TRUE);
        return layer->GetImage();
    }
    CSprite* owner = image->GetOwnerLayer();
    // The owner must be floating and this must be its main image; another image owned by the same
    // layer does not count.
    const bool floatingImage = owner && owner->IsFloating() && owner->GetImage() == image;
    const BOOL record = undoNameId != 0;
    // Built just for a floating image with a document, and kept alive until the function returns
    // so that it spans the replacement below.
    std::optional<FloatTargetWork> floatWork;
    if (floatingImage && owner->GetDocument())
        floatWork.emplace(*owner->GetDocument(), record);
    image_replace_pixels(image, record, undoNameId, result, x, y);
    return image;
}

// Kinds come in pairs, the even one without alpha and the odd one with it, so both members of a
// pair give the odd number: 2 and 3 both give 3.
int floating_layer_kind(const CDibImage* image)
{
    switch (GetDibPixelKind(image)) {
    case 0:
    case 1:
        return 1;
    case 2:
    case 3:
        return 3;
    case 4:
    case 5:
        return 5;
    default:
        return -1;
    }
}
