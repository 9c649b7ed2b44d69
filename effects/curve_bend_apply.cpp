// The Warp bend: pixel access, the column-by-column bend with its smoothing, edge
// antialiasing and hole filling, and bending the thumbnail or the real layer.

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "effects/curve_bend.h"
#include "image/DibImage.h"

namespace {
// Bends a layer by copying it, working out both outlines' samples and the rows needed above and
// below, preparing a taller destination and moving the copy's pixels into it column by column. A
// preview bends into a new layer, otherwise the layer itself is resized and refilled; both use the
// same bend. Pixels pass through access windows that cache the image's memory, so a window is
// opened after its image has its final size and alpha plane. Another routine builds the preview
// document with the thumbnail that previews start from.
constexpr int kThumbnailSide = 128;
constexpr int kPreviewBackgroundSide = 256;
constexpr const char* kPreviewBackgroundName = "Preview Background";
constexpr const char* kThumbnailName = "preview_original";
constexpr const char* kBentSuffix = "_b";
// The working copy a bend reads from: hidden, and the bent thumbnail is named after it.
constexpr const char* kWorkingCopyName = "curve_bend_dummylayer";
// Alpha that softened edges start from, lowered further where the neighbour's edge pixel is
// fainter.
constexpr BYTE kEdgeAlphaLow = 20;
constexpr BYTE kMixAlphaFloor = 10;
// The new pixel's share out of 255, the rest coming from its left neighbour: 159 is about 62 per
// cent right at a step, 207 about 81 per cent one column after it.
constexpr int kMixMask = 159;
constexpr int kMixMaskSameStep = 207;

// Where the alpha byte of a travelling pixel sits.
int AlphaSlot(const BendPixelAccess& a)
{
    return a.alphaIndex ? a.alphaIndex : 3;
}

// A source pixel with the displacement it got, kept so that the next row or column can be joined
// to it.
struct ColumnPixel {
    int dy = 0;
    BYTE px[4] = {};
};

// A new image like the source's depth with an alpha plane of 0; null when memory is short.
std::unique_ptr<CDibImage> NewTransparentImage(int width, int height, const CDibImage& like)
{
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateDIB(width, height, static_cast<WORD>(like.GetBitCount()),
                          like.GetPalette()) ||
        !image->CreateAlpha(0))
        return nullptr;
    return image;
}
} // namespace

// The cached pointers go stale when the image gets new pixel or alpha memory, so this must run
// after such a change. The bounds limit writing; reading reaches the whole image.
void bend_pixels_init(BendPixelAccess& access, CDibImage* image)
{
    access = {};
    access.image = image;
    access.width = image->GetWidth();
    access.height = image->GetHeight();
    image->GetSelectionBounds(image->GetDocument(), &access.x1, &access.y1, &access.x2,
                              &access.y2);
    access.colourBytes = image->GetBytesPerPixel();
    access.alphaIndex = image->HasAlpha() ? access.colourBytes : 0;
    access.pixelSize = access.colourBytes + (image->HasAlpha() ? 1 : 0);
    access.bits = image->GetBits();
    access.alpha = image->GetAlphaPlane();
    access.stride = image->GetStride();
}

void bend_get_pixel(const BendPixelAccess& a, int x, int y, BYTE pixel[4])
{
    pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
    if (x < 0 || y < 0 || x >= a.width || y >= a.height || !a.bits)
        return;
    // Opaque alpha for images without a plane: byte 1 after one colour byte, byte 3 after three.
    // With three colour bytes the copy below overwrites byte 1.
    pixel[1] = pixel[3] = 255;
    // Colour rows are stored bottom-up, stride bytes apart; the alpha plane is top-down with width
    // bytes a row. The 64-bit products keep the offset of a large image from overflowing an int.
    const BYTE* p = a.bits + std::int64_t(a.height - 1 - y) * a.stride + std::int64_t(x) * a.colourBytes;
    std::copy(p, p + a.colourBytes, pixel);
    if (a.alpha)
        pixel[a.colourBytes] = a.alpha[std::size_t(y) * a.width + x];
}

void bend_put_pixel(BendPixelAccess& a, int x, int y, const BYTE pixel[4])
{
    // Pixels bent out of the bounds are dropped here, so callers need not check their rows.
    if (x < a.x1 || x >= a.x2 || y < a.y1 || y >= a.y2 || !a.bits)
        return;
    BYTE* p = a.bits + std::int64_t(a.height - 1 - y) * a.stride + std::int64_t(x) * a.colourBytes;
    std::copy(pixel, pixel + a.colourBytes, p);
    if (a.alpha)
        a.alpha[std::size_t(y) * a.width + x] = pixel[a.colourBytes];
    a.dirty = TRUE;
}

void bend_put_mix_pixel(BendPixelAccess& a, int x, int y, const BYTE pixel[4], int nb, int nb2,
                        int dy)
{
    // nb and nb2 are the displacements one and two columns to the left. If both equal dy there is
    // no step nearby and the pixel is written unmixed.
    int mask = kMixMask;
    if (nb == dy) {
        mask = kMixMaskSameStep;
        if (nb2 == dy) {
            bend_put_pixel(a, x, y, pixel);
            return;
        }
    }
    BYTE left[4];
    bend_get_pixel(a, x - 1, y, left);
    const int alpha = AlphaSlot(a);
    if (left[alpha] < kMixAlphaFloor) {
        bend_put_pixel(a, x, y, pixel);
        return;
    }
    // At a step, 200 beside a left 100 gives (200 * 159 + 100 * 96) / 255 = 162; one column later
    // it would be 181. Alpha is not mixed but taken from the new pixel.
    for (int c = 0; c < a.colourBytes; ++c)
        left[c] = static_cast<BYTE>((pixel[c] * mask + left[c] * (255 - mask)) / 255);
    left[alpha] = pixel[alpha];
    bend_put_pixel(a, x, y, left);
}

void curve_bend_vertical_bend(CurveBendState& s, BendPixelAccess& src, BendPixelAccess& dst)
{
    const int width = src.width, height = src.height;
    // Samples are indexed by column, so both outlines must cover the width; otherwise the
    // destination stays untouched.
    if (src.x2 <= src.x1 || src.y2 <= src.y1 || int(s.samples[0].size()) < width ||
        int(s.samples[1].size()) < width)
        return;
    const int up = curve_bend_upper_extend(s, width, height);
    // prev holds the last row done in each column, which for a finished column is its bottom row;
    // top holds the first row.
    std::vector<ColumnPixel> prev(src.x2), top(src.x2);
    const int srcAlpha = AlphaSlot(src), dstAlpha = AlphaSlot(dst);
    auto dyAt = [&](int x, int y) { return curve_bend_get_dy(s, x, width, height, y); };

    // Left to right, because mixing reads the destination pixel of the column before and the edge
    // ramps join onto that column's ends.
    for (int x = src.x1; x < src.x2; ++x) {
        const bool left = x > src.x1;
        for (int y = src.y1; y < src.y2; ++y) {
            BYTE color[4];
            bend_get_pixel(src, x, y, color);
            const int dy = dyAt(x, y);
            // up makes room for the highest rise: with up 50, a top row moved by -50 lands on row
            // 0.
            const int desty = y + up + dy;

            int nb = dy, nb2 = dy;
            if (s.smoothing && x > 0) {
                nb = dyAt(x - 1, y);
                // Worked out only where nb equals dy, the one case in which the mix looks at it.
                nb2 = (nb == dy && x > 1) ? dyAt(x - 2, y) : nb;
                bend_put_mix_pixel(dst, x, desty, color, nb, nb2, dy);
            } else {
                bend_put_pixel(dst, x, desty, color);
            }

            if (s.antialias) {
                BYTE mix[4] = {};
                int othery = desty, diff = 0, miny = 0, maxy = 0;
                // Prepares a ramp across the step between this column's edge and the left one's,
                // one row longer than the step and in the neighbour's colour.
                auto edge = [&](const ColumnPixel& n) {
                    std::copy(n.px, n.px + 4, mix);
                    diff = std::abs(n.dy - dy) + 1;
                    miny = std::min(n.dy, dy) - 1;
                    maxy = std::max(n.dy, dy) + 1;
                };
                if (y == src.y1) {
                    top[x].dy = dy;
                    std::copy(color, color + 4, top[x].px);
                    if (left)
                        edge(top[x - 1]);
                    othery = (src.y2 - 1) + up + dyAt(x, src.y2 - 1);
                }
                if (y == src.y2 - 1) {
                    if (left)
                        edge(prev[x - 1]);
                    othery = src.y1 + up + dyAt(x, src.y1);
                }
                // Points from this edge towards the column's other end, so a column folded upside
                // down is still softened on its outer side. It is 0 for inner rows and for an area
                // one row high.
                const int direction = desty < othery ? 1 : desty > othery ? -1 : 0;
                if (direction != 0 && left) {
                    int alphaLow = kEdgeAlphaLow;
                    // Read before the loop, which may overwrite this very byte in mix.
                    if (src.alphaIndex)
                        alphaLow = std::min<int>(kEdgeAlphaLow, mix[src.alphaIndex]);
                    // The ramp goes into the column on the left, from outside inwards. Top edges
                    // moved by -4 and -2 give diff 3 and offsets -5, -4 and -3; for an opaque
                    // pixel and a low alpha of 20 the alphas are 78, 137 and 196.
                    for (int k = 0; k < diff; ++k) {
                        const BYTE mask = static_cast<BYTE>(int((k + 1) / double(diff + 1) * 255));
                        mix[dstAlpha] = static_cast<BYTE>(
                            (color[srcAlpha] * mask + alphaLow * (255 - mask)) / 255);
                        const int row = direction == 1 ? y + up + miny + k : y + up + maxy - k;
                        bend_put_pixel(dst, x - 1, row, mix);
                    }
                }
            }

            if (y != src.y1) {
                // Neighbouring rows moved by different amounts can tear a gap. If the row above
                // moved by 2 and this one by 5, three rows lie between them; diff 3 with sign -1
                // fills them upwards from this row.
                int diff = prev[x].dy - dy, sign = 1;
                if (diff < 0) {
                    diff = -diff;
                    sign = -1;
                }
                BYTE mix[4];
                std::copy(color, color + 4, mix);
                for (int k = 1; k <= diff; ++k) {
                    if (s.smoothing) {
                        // The share of the row above grows with the distance from this row: for
                        // diff 3 the masks are 63, 127 and 191.
                        const BYTE mask = static_cast<BYTE>(int(k / double(diff + 1) * 255));
                        for (int c = 0; c < 4; ++c)
                            mix[c] = static_cast<BYTE>(
                                (prev[x].px[c] * mask + color[c] * (255 - mask)) / 255);
                        bend_put_mix_pixel(dst, x, desty + k * sign, mix, nb, nb2, dy);
                    } else {
                        const BYTE* from = k < diff / 2 ? color : prev[x].px;
                        bend_put_pixel(dst, x, desty + k * sign, from);
                    }
                }
            }
            // Updated last, since the gap filling still needs the row above.
            prev[x].dy = dy;
            std::copy(color, color + 4, prev[x].px);
        }
    }
}

CSprite* curve_bend_new_layer(int width, int height, const CDibImage& source,
                              const std::string& sourceName)
{
    CImageDoc* doc = source.GetDocument();
    const std::string name = sourceName + kBentSuffix;
    std::unique_ptr<CDibImage> image = NewTransparentImage(width, height, source);
    if (!image)
        return nullptr;
    image->SetVisible(source.IsVisible());
    // From here the unique_ptr no longer frees the image.
    CDibImage* raw = image.release();
    CSprite* layer = CreateLayerFromImage(doc ? doc->GetImageView() : nullptr, raw, name.c_str(),
                                          100, 0, nullptr, doc);
    if (doc)
        doc->AddLayer(layer, -1, FALSE, FALSE);
    return layer;
}

CSprite* curve_bend_apply(CurveBendState& s, CDibImage* image, BOOL preview)
{
    CSprite* layer = image ? image->GetOwnerLayer() : nullptr;
    if (!layer || image->GetWidth() < 1 || image->GetHeight() < 1)
        return nullptr;
    int ox, oy;
    image->GetOffset(ox, oy);
    // Taken before the resize, so the taller result can be centred on the same point at the end.
    const int centreX = ox + image->GetWidth() / 2, centreY = oy + image->GetHeight() / 2;

    // The working copy: the layer's pixels with an opaque alpha plane where it has none.
    CDibImage copy(*image);
    if (!copy.HasAlpha() && !copy.CreateAlpha(255))
        return nullptr;
    // A preview layer takes its visibility from this copy, so it starts hidden.
    copy.SetVisible(FALSE);
    const int width = copy.GetWidth(), height = copy.GetHeight();
    // One entry per column must exist before the curves are plotted, which does not check the
    // size.
    for (auto& samples : s.samples)
        samples.assign(width, 0);
    // The width scales the heights too, so the layer's own height plays no part: at width 401,
    // raising an outline point from 0.5 to 0.75 lifts it from 200 to 300.
    curve_bend_calculate_samples(s, width - 1, width - 1);
    curve_bend_curve_extents(s, width - 1);
    const int up = curve_bend_upper_extend(s, width, height);
    const int down = curve_bend_lower_extend(s, width, height);
    const int height2 = height + up + down;

    CSprite* target = nullptr;
    if (preview) {
        target = curve_bend_new_layer(width, height2, copy, kWorkingCopyName);
    } else {
        // This changes the layer being bent, which is why the bend reads from the copy and the
        // image is fetched from the layer again.
        layer->ResizeLayerCanvas(width, height2, 0, 0, 0, TRUE);
        target = layer;
        CDibImage* resized = layer->GetImage();
        if (resized && !resized->HasAlpha())
            resized->CreateAlpha(255);
    }
    CDibImage* destination = target ? target->GetImage() : nullptr;
    // Also catches a resize that did not reach the wanted height, since the bend counts on all
    // height2 rows.
    if (!destination || destination->GetHeight() != height2 || !destination->HasAlpha()) {
        for (auto& samples : s.samples)
            samples.clear();
        return nullptr;
    }
    // The bend writes only where pixels land, so the old content must be gone first.
    destination->Clear();

    BendPixelAccess from, to;
    bend_pixels_init(from, &copy);
    bend_pixels_init(to, destination);
    curve_bend_vertical_bend(s, from, to);
    destination->SetOffset(centreX - destination->GetWidth() / 2,
                           centreY - destination->GetHeight() / 2);
    destination->NotifyChanged();
    for (auto& samples : s.samples)
        samples.clear();
    return target;
}

// 400 x 200 gives 128 x 64. Small sources are enlarged: 10 x 10 becomes 128 x 128.
SIZE curve_bend_thumbnail_size(int width, int height)
{
    SIZE size;
    if (width < height) {
        size.cx = width * kThumbnailSide / height;
        size.cy = kThumbnailSide;
    } else {
        size.cx = kThumbnailSide;
        size.cy = height * kThumbnailSide / std::max(width, 1);
    }
    // A very narrow or flat layer still gets one pixel each way.
    size.cx = std::max<LONG>(size.cx, 1);
    size.cy = std::max<LONG>(size.cy, 1);
    return size;
}

// Needs a source image. The state changes only at the end, so when memory is short it keeps the
// preview document it had.
void curve_bend_make_preview_doc(CurveBendState& s)
{
    CDibImage* source = s.sourceImage;
    auto doc = std::make_unique<CImageDoc>();
    doc->DisableUndo();
    std::unique_ptr<CDibImage> background =
        NewTransparentImage(kPreviewBackgroundSide, kPreviewBackgroundSide, *source);
    if (!background)
        return;
    doc->InitFromImage(background.release(), kPreviewBackgroundName);

    const int width = source->GetWidth(), height = source->GetHeight();
    const SIZE size = curve_bend_thumbnail_size(width, height);
    // Source pixels per thumbnail pixel: a longer side of 512 gives 4, so thumbnail column 10
    // reads source column 40. One pixel is taken, without averaging.
    const double scale = std::max(width, height) / double(kThumbnailSide);
    std::unique_ptr<CDibImage> thumbnail = NewTransparentImage(size.cx, size.cy, *source);
    if (!thumbnail)
        return;
    CDibImage* image = thumbnail.release();
    CSprite* layer = CreateLayerFromImage(nullptr, image, kThumbnailName, 100, 0, nullptr, doc.get());
    doc->AddLayer(layer, -1, FALSE, FALSE);
    image->SetDocument(doc.get());

    BendPixelAccess from, to;
    bend_pixels_init(from, source);
    bend_pixels_init(to, image);
    // The thumbnail's own frame: the source's selection does not limit it.
    to.x1 = to.y1 = 0;
    to.x2 = size.cx;
    to.y2 = size.cy;
    BYTE pixel[4];
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            bend_get_pixel(from, int(x * scale), int(scale * y), pixel);
            bend_put_pixel(to, x, y, pixel);
        }
    s.thumbnailLayer = layer;
    // The new document has no bent thumbnail yet, and the old pointer must not outlive the
    // document replaced below.
    s.bentPreviewLayer = nullptr;
    s.previewDoc = std::move(doc);
}
