/*
 * Fills an area of an image with a colour or a pattern, or clears its alpha. bucket_fill_region
 * settles the area and its mask, and bucket_fill_rows then walks destination and mask row by row
 * and hands each row to one of the three row functions. Colour and pattern fills go to a temporary
 * buffer whose alpha carries the mask, and image_apply_region puts that buffer on the image;
 * clearing works on the image's own alpha. bucket_fill_channel_color takes the buffer path with a
 * channel as the mask.
 */
#include "tools/bucket_fill.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/image_apply_region.h"
#include "document/selection/fuzzy_select.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "image/pixel_colors.h"
#include "pixel/pixel_region.h"
#include "pixel/temp_buffer.h"
#include "platform/message_box.h"
#include "res/channel_strings.h"
#include "res/pattern_strings.h"
#include "tools/pattern_pixels.h"
#include "tools/tool_options.h"

namespace {

constexpr int kLayerModeColor = 13;

// A rectangle in image pixels; x2 and y2 lie just outside it, so equal edges mean empty.
struct Bounds {
    int x1, y1, x2, y2;
    int width() const { return x2 - x1; }
    int height() const { return y2 - y1; }
};

// The fill colour as a pixel of the image followed by an opaque alpha byte.
void make_fill_pixel(const CDibImage* image, int kind, COLORREF color, BYTE* pixel)
{
    switch (kind) {
    case BUCKET_FILL_FOREGROUND:
        GetForegroundPixel(image, pixel);
        break;
    case BUCKET_FILL_BACKGROUND:
        GetBackgroundPixel(image, pixel);
        break;
    default: {
        const BYTE bgr[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
        ConvertColorToPixel(image, bgr, pixel, PIXEL_SOURCE_COLOR);
        break;
    }
    }
    // The alpha byte follows the colour bytes, at index 3 for a 3-byte image and 1 for a 1-byte
    // one, so `pixel` needs one byte more than the image's pixel size.
    pixel[image->GetBytesPerPixel()] = 255;
}

// The whole pattern in the destination's pixel format, rows from the top.
std::vector<BYTE> pattern_in_format(CDibImage* pattern, const CDibImage* target, int bytes)
{
    std::vector<BYTE> bgr = pattern_bgr_pixels(pattern);
    if (bytes == 3 || bgr.empty())
        return bgr;
    // Three source bytes make one pixel: an 8 x 8 pattern shrinks from 192 bytes to 64 for a
    // 1-byte target.
    std::vector<BYTE> out(bgr.size() / 3 * bytes);
    for (std::size_t i = 0, o = 0; i < bgr.size(); i += 3, o += bytes)
        ConvertColorToPixel(target, &bgr[i], &out[o], PIXEL_SOURCE_COLOR);
    return out;
}

int mod(int a, int n)
{
    // The % operator keeps the sign of a, so -3 % 8 is -3; adding n gives 5, a valid tile
    // position.
    const int r = a % n;
    return r < 0 ? r + n : r;
}

BYTE transparent_mask_value(BYTE alpha, int antialias, int threshold)
{
    // Antialiasing fades the mask out between the threshold and one and a half times it. With
    // threshold 100, alpha 100 gives 255, 125 gives f = 0.25 and so 128, and 150 gives 0. Below
    // 0.5, f * 512 stays under 256 and fits the byte. Threshold 0 takes the plain test, as it
    // cannot be a divisor.
    if (antialias && threshold != 0) {
        const float f = 1.5f - static_cast<float>(alpha) / static_cast<float>(threshold);
        if (f <= 0)
            return 0;
        if (f < 0.5f)
            return static_cast<BYTE>(f * 512);
        return 255;
    }
    return alpha <= threshold ? 255 : 0;
}

// The region of a seed fill in a layered document; null when the whole bounds are filled.
CChannel* seed_region(CImageDoc* doc, CDibImage* image, double x, double y, int threshold,
                      int antialias, bool limited, const Bounds& b, int* maskKind)
{
    const int sx = static_cast<int>(x), sy = static_cast<int>(y);
    if (sx < 0 || sy < 0 || sx >= image->GetWidth() || sy >= image->GetHeight())
        return nullptr;
    // On a fully transparent seed pixel the colour says nothing, so the region is picked by alpha
    // alone. That test looks at each pixel by itself, so transparent areas not connected to the
    // seed are taken too.
    if (image->GetAlpha(sx, sy) == 0) {
        *maskKind = BUCKET_MASK_TRANSPARENT;
        return limited ? bucket_mask_transparent_in_rect(image, antialias, threshold, doc, b.x1,
                                                         b.y1, b.x2, b.y2)
                       : bucket_mask_transparent(image, antialias, threshold, doc);
    }
    if (limited)
        return fuzzy_select_create_mask_in_rect(doc, image, antialias, threshold, sx, sy,
                                                RECT{b.x1, b.y1, b.x2, b.y2}, FALSE);
    return fuzzy_select_create_mask(doc, image, antialias, threshold, sx, sy, FALSE);
}

} // namespace

void bucket_fill_row_color(BYTE* colour, BYTE* alpha, const BYTE* mask, const BYTE* fillPixel,
                           int bytes, int width)
{
    if (bytes == 3) {
        for (int i = 0; i < width; ++i, colour += 3) {
            colour[0] = fillPixel[0];
            colour[1] = fillPixel[1];
            colour[2] = fillPixel[2];
        }
    } else {
        // Any size other than 3 is handled as one byte a pixel.
        std::memset(colour, fillPixel[0], std::size_t(width));
    }
    if (mask)
        std::memcpy(alpha, mask, std::size_t(width));
    else
        std::memset(alpha, 255, std::size_t(width));
}

void bucket_fill_row_pattern(BYTE* colour, BYTE* alpha, const BYTE* mask, const BYTE* tile,
                             int tileWidth, int phase, int bytes, int width)
{
    // phase must lie in 0..tileWidth - 1, or the first run would not be positive and the loop
    // could not advance. For width 10, tile width 4 and phase 3 the runs are 1, 4, 4 and 1.
    int column = phase;
    for (int i = 0; i < width;) {
        // Copy up to the end of the tile row, then wrap to its start.
        const int run = std::min(width - i, tileWidth - column);
        std::memcpy(colour + std::size_t(i) * bytes, tile + std::size_t(column) * bytes,
                    std::size_t(run) * bytes);
        i += run;
        column = 0;
    }
    if (mask)
        std::memcpy(alpha, mask, std::size_t(width));
    else
        std::memset(alpha, 255, std::size_t(width));
}

void bucket_fill_row_clear(BYTE* alpha, const BYTE* mask, int width)
{
    if (!mask) {
        std::memset(alpha, 0, std::size_t(width));
        return;
    }
    // Adding 127 rounds to the nearest value: alpha 200 under mask 128 becomes 25527 / 255 = 100.
    // The colour bytes are left alone.
    for (int i = 0; i < width; ++i)
        alpha[i] = static_cast<BYTE>((alpha[i] * (255 - mask[i]) + 127) / 255);
}

void bucket_fill_rows(const PixelRegion* dest, const PixelRegion* mask, const BYTE* fillPixel,
                      CDibImage* pattern, int x1, int y1, int hasAlpha, int fillKind, int,
                      const CDibImage* target)
{
    PixelRegionAccess destAccess(dest);
    PixelRegionAccess maskAccess(mask);
    if (!destAccess.ok() || !maskAccess.ok() || !hasAlpha)
        return;
    PixelRegionRows out = destAccess.rows();
    PixelRegionRows in = maskAccess.rows();
    if (!out.alpha)
        return;
    const int bytes = dest->bytes, width = dest->w;
    std::vector<BYTE> tiles;
    int tileWidth = 0, tileHeight = 0;
    // The pattern is converted once, before the rows, into pixels of the destination's size. An
    // empty result ends the fill with nothing written.
    if (fillKind == BUCKET_FILL_PATTERN) {
        tiles = pattern_in_format(pattern, target, bytes);
        if (tiles.empty())
            return;
        tileWidth = pattern->GetWidth();
        tileHeight = pattern->GetHeight();
    }
    for (int row = 0; row < dest->h; ++row, out.next(), in.next()) {
        const BYTE* maskRow = mask ? in.colour : nullptr;
        switch (fillKind) {
        case BUCKET_FILL_CLEAR:
            bucket_fill_row_clear(out.alpha, maskRow, width);
            break;
        case BUCKET_FILL_PATTERN: {
            // The tile position comes from image coordinates, not from the corner of the filled
            // area, so neighbouring fills join without a seam. With a tile 8 rows high, a fill
            // starting at y1 = 10 begins with tile row 2. This is why x1 and y1 are passed even
            // when the destination is a buffer that starts at 0, 0.
            const BYTE* tile =
                tiles.data() + std::size_t(mod(y1 + row, tileHeight)) * tileWidth * bytes;
            bucket_fill_row_pattern(out.colour, out.alpha, maskRow, tile, tileWidth,
                                    mod(x1, tileWidth), bytes, width);
            break;
        }
        default:
            bucket_fill_row_color(out.colour, out.alpha, maskRow, fillPixel, bytes, width);
            break;
        }
    }
}

CChannel* bucket_mask_transparent(CDibImage* image, int antialias, int threshold, CImageDoc* doc)
{
    if (!image)
        return nullptr;
    return bucket_mask_transparent_in_rect(image, antialias, threshold, doc, 0, 0,
                                           image->GetWidth(), image->GetHeight());
}

CChannel* bucket_mask_transparent_in_rect(CDibImage* image, int antialias, int threshold,
                                          CImageDoc* doc, int x1, int y1, int x2, int y2)
{
    if (!image)
        return nullptr;
    const int width = image->GetWidth(), height = image->GetHeight();
    // The channel has the image's full size even for a small rectangle, so mask and image share
    // coordinates. The unique_ptr frees it on the early returns below.
    std::unique_ptr<CChannel> mask(CChannel::NewChannel(width, height, "", 50, nullptr, doc));
    if (!mask || !mask->GetImage())
        return nullptr;
    CDibImage* maskImage = mask->GetImage();
    LockedBits bits(*maskImage);
    if (!bits)
        return nullptr;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width);
    y2 = std::min(y2, height);
    for (int y = y1; y < y2; ++y) {
        BYTE* out = bits.Row(y);
        // An image without an alpha plane counts as opaque throughout.
        const BYTE* alpha = image->GetAlphaPtr(0, y);
        for (int x = x1; x < x2; ++x)
            out[x] = transparent_mask_value(alpha ? alpha[x] : 255, antialias, threshold);
    }
    // The pixels were written directly, so bounds and boundary are invalidated before the channel
    // is handed out.
    mask->InvalidateBounds();
    mask->InvalidateBoundary();
    return mask.release();
}

void bucket_fill_region(CImageDoc* doc, CDibImage* image, int fillKind, int paintMode,
                        double opacity, double threshold, double x, double y, COLORREF color,
                        int seedFill, CDibImage* pattern, CChannel* mask, int maskKind,
                        int antialias)
{
    if (!image)
        return;
    BYTE fillPixel[4] = {};
    if (fillKind == BUCKET_FILL_PATTERN && !pattern) {
        AfxMessageBox(IDS_FAILS_TO_GET_PATTERN);
        return;
    }
    if (fillKind == BUCKET_FILL_CLEAR) {
        if (image->IsIndexed()) {
            AfxMessageBox(IDS_FUNCTION_NOT_SUPPORTED);
            return;
        }
        // Clearing lowers alpha, so an image without an alpha plane first gets an opaque one.
        if (!image->HasAlpha() && !image->CreateAlpha(255))
            return;
    } else if (fillKind != BUCKET_FILL_PATTERN) {
        make_fill_pixel(image, fillKind, color, fillPixel);
    }

    Bounds b{0, 0, image->GetWidth(), image->GetHeight()};
    if (doc)
        image->GetSelectionBounds(doc, &b.x1, &b.y1, &b.x2, &b.y2);
    const bool hasSelection = doc && doc->HasSelection();
    const bool layered = doc && doc->IsImageMode();

    // `made` owns a mask created here and frees it on return; `region` only points to the mask in
    // use, which may instead belong to the caller or the document.
    std::unique_ptr<CChannel> made;
    CChannel* region = nullptr;
    // A seed fill in a layered document makes its own mask, and a fill without a seed there uses
    // the caller's mask and takes its bounds. Otherwise the selection serves, but only without a
    // seed. When no region results, the whole of b is filled.
    if (seedFill && layered) {
        made.reset(seed_region(doc, image, x, y, static_cast<int>(threshold), antialias,
                               hasSelection, b, &maskKind));
        region = made.get();
        if (region && doc->GetFloatingLayer())
            b = Bounds{0, 0, image->GetWidth(), image->GetHeight()};
    } else if (!seedFill && layered) {
        region = mask;
        if (region)
            region->GetBounds(&b.x1, &b.y1, &b.x2, &b.y2);
    } else if (!seedFill && hasSelection) {
        region = doc->GetSelection();
    }
    // Bounds from a mask or selection may reach past the image, and the regions attached below
    // must not.
    b.x1 = std::max(b.x1, 0);
    b.y1 = std::max(b.y1, 0);
    b.x2 = std::min(b.x2, image->GetWidth());
    b.y2 = std::min(b.y2, image->GetHeight());
    if (b.width() <= 0 || b.height() <= 0)
        return;

    // The mask is attached at the same rectangle as the filled area, so both advance together row
    // by row.
    PixelRegion maskRegion;
    if (region)
        pixel_region_attach_image(&maskRegion, region->GetImage(), b.x1, b.y1, b.width(),
                                  b.height(), false);
    const PixelRegion* maskPtr = region ? &maskRegion : nullptr;

    if (fillKind == BUCKET_FILL_CLEAR) {
        // This branch changes the image in place, so the undo copy has to come first; without it
        // nothing is cleared.
        if (!image->SaveUndo(IDS_UNDO_FILL_CLEAR, TRUE, image->GetRect()))
            return;
        PixelRegion dest;
        pixel_region_attach_image(&dest, image, b.x1, b.y1, b.width(), b.height(), true);
        bucket_fill_rows(&dest, maskPtr, fillPixel, pattern, b.x1, b.y1, TRUE, fillKind, maskKind,
                         image);
    } else {
        const int bytes = image->GetBytesPerPixel();
        // One byte a pixel more than the image has, for the alpha that bucket_fill_rows fills with
        // the mask. The pixels start uninitialised, which is fine because colour and alpha are
        // both written across the full width of each row.
        TempBufferPtr buffer = make_temp_buffer_ptr(
            temp_buffer_new(b.width(), b.height(), bytes + 1, 0, 0, nullptr, false));
        if (!buffer)
            return;
        PixelRegion src;
        pixel_region_attach_temp_buffer(&src, buffer.get(), 0, 0, b.width(), b.height());
        bucket_fill_rows(&src, maskPtr, fillPixel, pattern, b.x1, b.y1, TRUE, fillKind, maskKind,
                         image);
        // Turns percent into 0..255 with rounding: 50 gives 128 and 100 gives 255.
        const int opacity255 = static_cast<int>(opacity * 255 / 100 + 0.5);
        const int maskType =
            quick_paint_options && g_brushMaskSettings.type != 0 ? g_brushMaskSettings.type : 0;
        image_apply_region(image, doc, &src, TRUE, IDS_UNDO_FILL, opacity255, paintMode, b.x1, b.y1,
                           nullptr, maskType);
    }
    image->InvalidateRect(b.x1, b.y1, b.width(), b.height());
}

void bucket_fill_channel_color(CImageDoc* doc, CDibImage* image, CChannel* channel, COLORREF color)
{
    if (!image || !channel || !channel->GetImage())
        return;
    Bounds b{};
    channel->GetBounds(&b.x1, &b.y1, &b.x2, &b.y2);
    // The channel may be larger than the image or lie partly outside it; only the overlap is
    // filled.
    b.x1 = std::max(b.x1, 0);
    b.y1 = std::max(b.y1, 0);
    b.x2 = std::min(b.x2, image->GetWidth());
    b.y2 = std::min(b.y2, image->GetHeight());
    if (b.width() <= 0 || b.height() <= 0)
        return;
    BYTE fillPixel[4] = {};
    make_fill_pixel(image, BUCKET_FILL_COLOR, color, fillPixel);
    const int bytes = image->GetBytesPerPixel();
    TempBufferPtr buffer = make_temp_buffer_ptr(
        temp_buffer_new(b.width(), b.height(), bytes + 1, 0, 0, nullptr, false));
    if (!buffer)
        return;
    PixelRegion src, maskRegion;
    pixel_region_attach_temp_buffer(&src, buffer.get(), 0, 0, b.width(), b.height());
    pixel_region_attach_image(&maskRegion, channel->GetImage(), b.x1, b.y1, b.width(), b.height(),
                              false);
    // The channel's values become the buffer's alpha, so a partly covered pixel is tinted in part.
    // The pattern may be null because this fill kind does not read it.
    bucket_fill_rows(&src, &maskRegion, fillPixel, nullptr, b.x1, b.y1, TRUE, BUCKET_FILL_COLOR,
                     BUCKET_MASK_COLOR, image);
    // Applied at full opacity with the colour mode, and with FALSE and 0 where bucket_fill_region
    // passes TRUE and its undo text.
    image_apply_region(image, doc, &src, FALSE, 0, 255, kLayerModeColor, b.x1, b.y1, nullptr, 0);
    image->InvalidateRect(b.x1, b.y1, b.width(), b.height());
}
