// Satin, bevel and emboss, and the 3D pattern border: the styles built in several passes from
// the ring ramp's soft silhouettes and height maps.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "adjust/levels.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "document/image_apply_region.h"
#include "effects/bumpmap_engine.h"
#include "effects/layer_style_frame.h"
#include "effects/layer_styles.h"
#include "image/DibImage.h"
#include "image/dib_bits_scope.h"
#include "image/ops/edge_detect.h"
#include "image/ops/gaussian_blur.h"
#include "image/ops/grey_planes.h"
#include "image/pixel_colors.h"
#include "pixel/layer_modes.h"
#include "pixel/lut.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "platform/string_table.h"
#include "res/effect_strings.h"
#include "res/pattern_strings.h"
#include "tools/patterns.h"

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = 0;
constexpr BYTE kMidGreyLevel = 127;
constexpr COLORREF kMidGrey = RGB(kMidGreyLevel, kMidGreyLevel, kMidGreyLevel);

int HalfCeil(int size)
{
    return (size + 1) / 2;
}

// With everything selected, the fill of an opaque 24-bit pattern in normal mode leaves the
// pattern itself, opaque, over the selected rectangle: tiled there straight into the image
// instead of through a fill block of the image's size composited back. False, nothing done,
// where the fill could leave other bytes (a pattern with alpha or of another format, a channel
// the document does not let change). The caller has selected all.
bool TileOpaquePatternOverSelection(CImageDoc* doc, CDibImage* image, CDibImage* pattern)
{
    if (!image->Is24Bit() || !image->HasAlpha() || pattern->HasAlpha() || pattern->IsIndexed() ||
        pattern->GetBytesPerPixel() != image->GetBytesPerPixel())
        return false;
    int active[4];
    paint_get_active_channels(image, doc, active);
    if (std::any_of(active, active + 4, [](int flag) { return flag == 0; }))
        return false;
    int x1, y1, x2, y2;
    image->GetSelectionBounds(doc, &x1, &y1, &x2, &y2);
    if (x2 <= x1 || y2 <= y1)
        return true;
    PixelRegion region;
    pixel_region_attach_image(&region, image, x1, y1, x2 - x1, y2 - y1, true);
    // The fill tiles from the selected rectangle's top-left.
    pixel_region_fill_pattern(&region, nullptr, pattern, -x1, -y1);
    image->InvalidateRect(x1, y1, x2 - x1, y2 - y1);
    return true;
}

CChannel* Mask(CSprite* layer)
{
    return layer->GetLayerMask();
}

// An opaque black image over the canvas rectangle, ready for the document's fills.
std::unique_ptr<CDibImage> BlackImage(CImageDoc& doc, const RECT& rect)
{
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateDIB(rect.right - rect.left, rect.bottom - rect.top, 24) ||
        !image->CreateAlpha(255))
        return nullptr;
    image->SetOffset(rect.left, rect.top);
    image->SetDocument(&doc);
    return image;
}

// Whether every value of the selection is 0 or 255.
bool HardEdged(const CChannel& selection)
{
    const CDibImage* mask = selection.GetImage();
    DibBitsScope bits(*mask);
    if (!bits.get())
        return false;
    for (int y = 0; y < mask->GetHeight(); ++y) {
        const BYTE* row = mask->GetPixelPtr(0, y, bits.get());
        // 0 and 255 are the bytes that one more wraps to 0 or 1: a test the compiler
        // vectorises.
        unsigned soft = 0;
        for (int x = 0; x < mask->GetWidth(); ++x)
            soft |= BYTE(row[x] + 1) > 1;
        if (soft)
            return false;
    }
    return true;
}

// The image a ring ramp through `shape` paints its greys into, black to start with. Over a
// hard-edged shape every pass replaces the pixels it selects wholly, so a grey image holds
// the greys an opaque colour image would, in a quarter of the bytes; through a soft edge
// the passes blend, and a blend onto a grey image rounds otherwise than one onto a colour
// image with alpha, so a soft shape gets the colour image.
std::unique_ptr<CDibImage> RampImage(CImageDoc& doc, const RECT& rect, const CChannel& shape)
{
    if (!HardEdged(shape))
        return BlackImage(doc, rect);
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateGrayDIB(rect.right - rect.left, rect.bottom - rect.top))
        return nullptr;
    image->SetOffset(rect.left, rect.top);
    image->SetDocument(&doc);
    return image;
}

// The satin silhouettes' difference as the layer "Satin" directly above the base, over
// `rect`: the silhouette moved by `offset` and a copy moved the other way, merged in
// difference mode over an opaque black ground that holds both. Each colour byte is
// |s(p - offset) - s(p + offset)|, a silhouette counting 0 beyond its image, the alpha 255:
// what the two layers, the ground and the two merges made, in one pass. A grey silhouette
// gives each pixel's three bytes its grey's difference. The ground covers the silhouette's
// rectangle grown by the offset, and so any rectangle within it, `rect` included: the steps
// up to the cut to the active image treat each pixel by itself, so making only the part the
// cut keeps gives the same layer. With `reverse` the colours within the selection's bounds
// are inverted as image_invert_selection_area inverts them. Where every pixel of the layer has
// three equal bytes, `greys` takes them as a grey image of the layer's size, the layer's
// colour spread from it; otherwise it is left null. Null when memory is short.
CSprite* SatinDifference(LayerStyleFrame& frame, const CDibImage& silhouette, POINT offset,
                         const RECT& rect, bool reverse, std::unique_ptr<CDibImage>& greys)
{
    const int w = silhouette.GetWidth(), h = silhouette.GetHeight();
    int x = 0, y = 0;
    silhouette.GetOffset(x, y);
    auto image = std::make_unique<CDibImage>();
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (!image->CreateDIB(width, height, 24, nullptr, CDibImage::NewPixels::Unset) ||
        !image->CreateAlpha(255))
        return nullptr;
    image->SetOffset(rect.left, rect.top);
    image->SetDocument(&frame.Doc());
    // The inversion's rectangle and tables (blue, green, red), from the invert table itself.
    int left = 0, top = 0, right = 0, bottom = 0;
    if (reverse)
        image->GetSelectionBounds(&frame.Doc(), &left, &top, &right, &bottom);
    const std::unique_ptr<Lut, decltype(&lut_free)> invert(lut_new_invert(3), lut_free);
    const auto& tables = invert->tables;
    // A grey difference stays grey where the three tables invert alike: each pixel's grey is
    // worked out once, into the grey image.
    greys.reset();
    const bool grey = silhouette.IsIndexed() && tables[0] == tables[1] && tables[1] == tables[2];
    if (grey) {
        greys = std::make_unique<CDibImage>();
        if (!greys->CreateGrayDIB(width, height, CDibImage::NewPixels::Unset))
            return nullptr;
    }
    {
        DibBitsScope from(silhouette), to(grey ? *greys : *image);
        if (!from.get() || !to.get())
            return nullptr;
        // A row of the layer holding the silhouette's row `row` with its first pixel at
        // column `column`; black where the silhouette does not reach.
        const int bytes = silhouette.IsIndexed() ? 1 : 3;
        std::vector<BYTE> moved(std::size_t(width) * bytes), back(moved.size());
        auto place = [&](std::vector<BYTE>& ground, int row, int column) {
            std::fill(ground.begin(), ground.end(), BYTE(0));
            const int first = std::max(column, 0), last = std::min(column + w, width);
            if (row >= 0 && row < h && first < last)
                std::memcpy(ground.data() + std::size_t(first) * bytes,
                            silhouette.GetPixelPtr(first - column, row, from.get()),
                            std::size_t(last - first) * bytes);
        };
        for (int row = 0; row < height; ++row) {
            const int canvasRow = rect.top + row;
            place(moved, canvasRow - offset.y - y, x + offset.x - rect.left);
            place(back, canvasRow + offset.y - y, x - offset.x - rect.left);
            const bool inverted = row >= top && row < bottom;
            if (grey) {
                BYTE* out = greys->GetPixelPtr(0, row, to.get());
                for (std::size_t i = 0; i < moved.size(); ++i)
                    out[i] = BYTE(std::abs(moved[i] - back[i]));
                if (inverted) {
                    const BYTE* inverse = tables[0].data();
                    for (int column = left; column < right; ++column)
                        out[column] = inverse[out[column]];
                }
                continue;
            }
            BYTE* out = image->GetPixelPtr(0, row, to.get());
            if (bytes == 3) {
                for (std::size_t i = 0; i < moved.size(); ++i)
                    out[i] = BYTE(std::abs(moved[i] - back[i]));
            } else {
                for (std::size_t i = 0; i < moved.size(); ++i)
                    out[3 * i] = out[3 * i + 1] = out[3 * i + 2] =
                        BYTE(std::abs(moved[i] - back[i]));
            }
            if (inverted) {
                for (int column = left; column < right; ++column)
                    for (int k = 0; k < 3; ++k)
                        out[3 * column + k] = tables[2 - k][out[3 * column + k]];
            }
        }
    }
    if (grey && !spread_grey(*greys, *image))
        return nullptr;
    CSprite* layer =
        frame.AddImageLayer(image.release(), "Satin", 100, LAYER_MODE_NORMAL, frame.Base());
    if (layer)
        layer->SetName("Satin");
    return layer;
}

// A bevel layer: an opaque black image over the rectangle with the whole selection filled
// with `colour`, placed like LayerStyleFrame::AddLayer places it. Each row is written once:
// black beside the selection's bounds, the colour within them.
CSprite* AddFilledLayer(LayerStyleFrame& frame, const char* name, int opacity, int mode,
                        const RECT& rect, CSprite* reference, COLORREF colour)
{
    auto image = std::make_unique<CDibImage>();
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (!image->CreateDIB(w, h, 24, nullptr, CDibImage::NewPixels::Unset) ||
        !image->CreateAlpha(255))
        return nullptr;
    image->SetOffset(rect.left, rect.top);
    image->SetDocument(&frame.Doc());
    int left = 0, top = 0, right = 0, bottom = 0;
    image->GetSelectionBounds(&frame.Doc(), &left, &top, &right, &bottom);
    g_foregroundColor = colour;
    BYTE pixel[4] = {};
    GetForegroundPixel(image.get(), pixel);
    std::vector<BYTE> black(std::size_t(w) * 3), filled(black.size());
    for (int x = left; x < right; ++x)
        std::memcpy(&filled[std::size_t(x) * 3], pixel, 3);
    {
        DibBitsScope bits(*image);
        if (!bits.get())
            return nullptr;
        for (int y = 0; y < h; ++y) {
            const bool within = y >= top && y < bottom;
            std::memcpy(image->GetPixelPtr(0, y, bits.get()), within ? filled.data() : black.data(),
                        black.size());
        }
    }
    return frame.AddImageLayer(image.release(), name, opacity, mode, reference);
}

// What levels_apply_channel (channel 0, gamma 1) makes of each byte of a grey image: the
// levels' table run over a one-row ramp of every grey.
std::array<BYTE, 256> LevelTable(int lowInput, int highInput, int lowOutput, int highOutput)
{
    std::array<BYTE, 256> table{};
    CDibImage ramp;
    if (!ramp.CreateGrayDIB(256, 1))
        return table;
    for (int v = 0; v < 256; ++v)
        ramp.SetPixel(v, 0, v);
    LevelsState* state = levels_state_new(1);
    state->image = &ramp;
    state->low_input[0] = lowInput;
    state->high_input[0] = highInput;
    state->gamma[0] = 1.0;
    state->low_output[0] = lowOutput;
    state->high_output[0] = highOutput;
    levels_update(state);
    PixelRegion region;
    pixel_region_attach_image(&region, &ramp, 0, 0, 256, 1, true);
    lut_apply_region_in_place(state->lut, &region);
    levels_state_free(state);
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<BYTE>(ramp.GetPixelValue(v, 0));
    return table;
}

// The shading split in one pass: the shadow mask (black until now) takes the shading added to
// it and levelled by `unlit`, the highlight mask its own shading levelled by `lit`; what a
// channel copy and two levels passes over the whole masks made.
void SplitShading(CChannel* highlight, CChannel* shadow, const std::array<BYTE, 256>& lit,
                  const std::array<BYTE, 256>& unlit)
{
    CDibImage* shading = highlight->GetImage();
    CDibImage* dark = shadow->GetImage();
    const int w = std::min(shading->GetWidth(), dark->GetWidth());
    const int h = std::min(shading->GetHeight(), dark->GetHeight());
    {
        DibBitsScope from(*shading), to(*dark);
        if (!from.get() || !to.get())
            return;
        for (int y = 0; y < h; ++y) {
            BYTE* light = shading->GetPixelPtr(0, y, from.get());
            BYTE* out = dark->GetPixelPtr(0, y, to.get());
            for (int x = 0; x < w; ++x) {
                out[x] = unlit[std::min(255, out[x] + light[x])];
                light[x] = lit[light[x]];
            }
        }
    }
    shadow->InvalidateBounds();
    shading->InvalidateRect(0, 0, shading->GetWidth(), shading->GetHeight());
    dark->InvalidateRect(0, 0, dark->GetWidth(), dark->GetHeight());
}

// Whether every pixel of the 24-bit image has three equal bytes.
bool AllGrey(const CDibImage& image)
{
    DibBitsScope bits(image);
    if (!bits.get())
        return false;
    for (int y = 0; y < image.GetHeight(); ++y) {
        const BYTE* p = image.GetPixelPtr(0, y, bits.get());
        bool grey = true;
        for (int x = 0; x < image.GetWidth(); ++x, p += 3)
            grey &= p[0] == p[1] && p[1] == p[2];
        if (!grey)
            return false;
    }
    return true;
}

// The luminance LumaToGrayImage gives each grey, read off a one-row ramp of them.
std::array<BYTE, 256> GreyLuminance()
{
    std::array<BYTE, 256> table{};
    CDibImage ramp, luminance;
    if (!ramp.CreateDIB(256, 1, 24) || !luminance.CreateGrayDIB(256, 1))
        return table;
    for (int v = 0; v < 256; ++v)
        ramp.SetPixelRGB(v, 0, RGB(v, v, v));
    LumaToGrayImage(&ramp, &luminance);
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<BYTE>(luminance.GetPixelValue(v, 0));
    return table;
}

// The satin layer's mask made from its luminance, as MASK_FILL_GRAYSCALE makes it. The layer
// is opaque and, as a difference of grey silhouettes, grey: each mask byte is its grey's
// luminance, from a table, instead of a grey copy of the layer flattened into the mask. The
// greys are read from `greys`, the layer's as a grey image, where there is one; a layer
// without it is checked, and with any other pixel takes the general road.
CChannel* AttachLuminanceMask(const LayerStyleFrame& frame, CSprite* layer,
                              const CDibImage* greys)
{
    const CDibImage* image = layer->GetImage();
    if (!greys && !AllGrey(*image))
        return frame.AttachMask(layer, MASK_FILL_GRAYSCALE);
    CChannel* mask = frame.AttachMask(layer, MASK_FILL_HIDE_ALL);
    if (!mask)
        return nullptr;
    const std::array<BYTE, 256> luminance = GreyLuminance();
    CDibImage* maskImage = mask->GetImage();
    const CDibImage* source = greys ? greys : image;
    const int step = greys ? 1 : 3;
    {
        DibBitsScope from(*source), to(*maskImage);
        if (!from.get() || !to.get())
            return mask;
        for (int y = 0; y < image->GetHeight(); ++y) {
            const BYTE* p = source->GetPixelPtr(0, y, from.get());
            BYTE* out = maskImage->GetPixelPtr(0, y, to.get());
            for (int x = 0; x < image->GetWidth(); ++x)
                out[x] = luminance[p[step * x]];
        }
    }
    mask->InvalidateBounds();
    return mask;
}

// The layer rectangle of a bevel style of `size`.
RECT BevelRect(const LayerStyleFrame& frame, int style, int size)
{
    const int margin = style_margin(size);
    switch (style) {
    case BEVEL_OUTER:
        return frame.ActiveRect(margin);
    case BEVEL_INNER:
        return frame.ActiveRect(0);
    default: {
        // The emboss styles grow by half a margin on each side, the odd pixel to the right.
        const RECT r = frame.ActiveRect(0);
        const int shift = margin / 2;
        return RECT{r.left - shift, r.top - shift, r.right - shift + margin,
                    r.bottom - shift + margin};
    }
    }
}

// How far the bevel's shadow may reach outside the shape.
int BevelReach(int style, int size)
{
    switch (style) {
    case BEVEL_OUTER:
        return size;
    case BEVEL_INNER:
        return 0;
    default:
        return HalfCeil(size);
    }
}
} // namespace

void bevel_height_map(CImageDoc& doc, CDibImage* map, int style, int size, CChannel* shape,
                      CProgressCtrl* progress)
{
    switch (style) {
    case BEVEL_OUTER:
        doc.FillSelectionRamp(map, size, size, shape, FALSE, progress, FALSE);
        break;
    case BEVEL_INNER:
        doc.FillSelectionRamp(map, size, 0, shape, FALSE, progress, FALSE);
        break;
    case BEVEL_EMBOSS:
        doc.FillSelectionRamp(map, size, HalfCeil(size), shape, FALSE, progress, FALSE);
        break;
    default: {
        // A groove along the edge: down from white outside it, up again inside.
        CChannel* selection = doc.GetSelection();
        selection->SelectAll(FALSE);
        g_foregroundColor = kWhite;
        doc.FillSelection(map, FILL_FOREGROUND, FALSE, nullptr);
        shape->LoadInto(selection, FALSE);
        doc.FillSelectionRamp(map, HalfCeil(size), HalfCeil(size), shape, TRUE, progress, FALSE);
        doc.FillSelectionRamp(map, size / 2, 0, shape, FALSE, progress, FALSE);
        break;
    }
    }
}

int bevel_azimuth(int angle)
{
    return angle < 0 ? angle + 360 : angle;
}

int CImageDoc::ApplySatin(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "satin";
    const BOOL reverse = GetProfileInt(kSection, "reverse", 1) != 0;
    const int size = style_setting(kSection, "size", 5, 1, 200);
    const int opacity = style_setting(kSection, "opacity", 75, 0, 100);
    const int blend = style_blend_setting(kSection, "blend", LAYER_MODE_MULTIPLY);
    const COLORREF colour = style_color_setting(kSection, "color", kBlack);
    const POINT offset = style_offset(style_setting(kSection, "angle", 20, -179, 180),
                                      style_setting(kSection, "offset", 2, 0, 200));
    LayerStyleFrame frame(*this, status, progress);
    if (!frame.Begin(IDS_SATIN))
        return 0;
    frame.Status("Create Satin layer");
    const int half = HalfCeil(size);
    frame.SelectShape();
    const std::unique_ptr<CChannel> shape = frame.CopySelection();
    if (!shape)
        return frame.Abandon();
    // The soft silhouette shows only through the difference of its two shifted places.
    const std::unique_ptr<CDibImage> silhouette =
        RampImage(*this, frame.ActiveRect(style_margin(half)), *shape);
    if (!silhouette)
        return frame.Abandon();
    frame.Status("Create Bevels");
    FillSelectionRamp(silhouette.get(), size, half, shape.get(), FALSE, frame.Progress(), FALSE);

    std::unique_ptr<CDibImage> greys;
    CSprite* layer =
        SatinDifference(frame, *silhouette, offset, frame.ActiveRect(0), reverse, greys);
    if (!layer)
        return frame.Abandon();
    frame.SelectNone();
    if (!AttachLuminanceMask(frame, layer, greys.get()))
        return frame.Abandon();
    greys.reset();
    frame.FillCanvas(layer->GetImage(), colour);
    frame.SelectNone();
    layer->StoreOpacity(opacity);
    layer->StoreBlendMode(blend);

    // The layer was made over the active image's rectangle: the cut is done.
    frame.Status("Resize Satin layer");
    frame.LoadSelection(*shape);
    frame.Selection()->Invert(FALSE);
    frame.Fill(Mask(layer)->GetImage(), kBlack);
    frame.ApplyMask(layer);
    return frame.FinishStyle(layer, false, "Merge Satin layer", true);
}

int CImageDoc::ApplyBevelEmboss(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "bevel emboss";
    const int style =
        style_setting(kSection, "style", BEVEL_OUTER, BEVEL_OUTER, BEVEL_PILLOW_EMBOSS);
    BumpMapSettings light;
    light.mapId = -1;
    light.azimuth = bevel_azimuth(style_setting(kSection, "angle", 120, -179, 180));
    light.elevation = style_setting(kSection, "offset", 2, 0, 90);
    light.depth = style_setting(kSection, "depth", 3, 1, 65);
    light.invert = style_setting(kSection, "direction", 0, 0, 1);
    light.compensate = 1;
    const int size = style_setting(kSection, "size", 5, 1, 200);
    const int soften = style_setting(kSection, "soften", 0, 0, 16);
    const int opacity = style_setting(kSection, "opacity", 75, 0, 100);
    const int blend = style_blend_setting(kSection, "blend", LAYER_MODE_SCREEN);
    const COLORREF colour = style_color_setting(kSection, "color", kWhite);
    const int shadowOpacity = style_setting(kSection, "shadow opacity", 75, 0, 100);
    const int shadowBlend = style_blend_setting(kSection, "shadow blend", LAYER_MODE_MULTIPLY);
    const COLORREF shadowColour = style_color_setting(kSection, "shadow color", kBlack);

    LayerStyleFrame frame(*this, status, progress);
    if (!frame.Begin(IDS_BEVEL_AND_EMBOSS))
        return 0;
    const RECT rect = BevelRect(frame, style, size);
    frame.Status("Create Bumpmap layer");
    frame.SelectAll();
    frame.Status("Create highlight layer");
    CSprite* highlight =
        AddFilledLayer(frame, "highlight", opacity, blend, rect, frame.Base(), colour);
    frame.Status("Create shadow layer");
    CSprite* shadow = highlight ? AddFilledLayer(frame, "shadow", shadowOpacity, shadowBlend, rect,
                                                 frame.Base(), shadowColour)
                                : nullptr;
    if (!shadow)
        return frame.Abandon();
    if (!frame.AttachMask(shadow, MASK_FILL_HIDE_ALL) ||
        !frame.AttachMask(highlight, MASK_FILL_HIDE_ALL))
        return frame.Abandon();

    frame.SelectShape();
    const std::unique_ptr<CChannel> shape = frame.CopySelection();
    if (!shape)
        return frame.Abandon();
    // The height map lives only until the shading has read it, outside the stack.
    std::unique_ptr<CDibImage> bump = RampImage(*this, rect, *shape);
    if (!bump)
        return frame.Abandon();
    frame.Status("Create Bevels");
    bevel_height_map(*this, bump.get(), style, size, shape.get(), frame.Progress());

    CDibImage* highlightMask = Mask(highlight)->GetImage();
    CDibImage* shadowMask = Mask(shadow)->GetImage();
    frame.FillCanvas(highlightMask, kMidGrey);
    frame.SelectNone();
    frame.Status("Create Bumpmaps");
    bumpmap_apply(highlightMask, this, &light, bump.get(), FALSE, FALSE);
    if (soften > 0) {
        frame.Status("Gaussian Blur");
        highlightMask->GaussianBlur(this, frame.Progress(), soften, soften, 1);
    }
    // Level ground is what the light made of grey 127: the highlight keeps what is lighter,
    // the shadow what is darker. The engine leaves flat grey below 127 at a low light (114
    // at the default altitude of 2 degrees); split at 127, flat areas would take a share of
    // the shadow layer and grey the whole layer.
    frame.Status("Level");
    const int flat = std::clamp<int>(bumpmap_flat_byte(&light, kMidGreyLevel), 1, 254);
    SplitShading(Mask(highlight), Mask(shadow), LevelTable(flat, 255, 0, 255),
                 LevelTable(0, flat, 255, 0));

    frame.LoadSelection(*shape);
    frame.Selection()->Grow(BevelReach(style, size), BevelReach(style, size), FALSE);
    frame.Selection()->Invert(FALSE);
    frame.Fill(shadowMask, kBlack);
    frame.SelectNone();
    frame.Status("Remove Bumpmap layer");
    bump.reset();

    if (!IsPreviewCopy()) {
        frame.RecordLayer(shadow);
        frame.RecordLayer(highlight, shadow);
        return frame.End();
    }
    // The inner bevel stays inside the shape: the base's alpha waits in a mask of its own
    // until both layers are merged onto it.
    CSprite* base = frame.Base();
    std::unique_ptr<CChannel> alpha;
    if (style == BEVEL_INNER) {
        base->RemoveLayerMask(MASK_REMOVE_DELETE, FALSE);
        alpha.reset(base->CreateMaskChannel(MASK_FILL_TRANSFER_TRANSPARENCY, FALSE));
    }
    frame.Status("Merge Shadow layer");
    CSprite* merged = frame.MergeDown(shadow, base);
    frame.Status("Merge Highlight layer");
    merged = merged ? frame.MergeDown(highlight, merged) : nullptr;
    if (merged && alpha && merged->AddLayerMask(alpha.get(), FALSE)) {
        alpha.release();
        frame.ApplyMask(merged);
    }
    frame.KeepInActiveImage(merged);
    return frame.End();
}

namespace {

// The 3D pattern border's bump map starts as its base's silhouette, the base filled black
// under locked transparency, blurred and merged onto opaque white. Its colour is black
// wherever it shows (a clear pixel's colour is 0 once premultiplied), so its blur is its
// alpha's blur, each byte a lane of its own, and the merge turns each blurred alpha into one
// grey of a table. The grey road holds the map as one grey byte a pixel: the alpha plane
// blurred as a grey plane in the same double recursion, then the greys; the map's second
// blur filters that one lane where the colour image with alpha filtered its colour lanes
// unchanged by alpha (and keeps an opaque alpha plane where a blur would not).

void FillOpaqueWhite(CDibImage* image)
{
    PixelRegion region;
    pixel_region_attach_image(&region, image, 0, 0, image->GetWidth(), image->GetHeight(), true);
    constexpr BYTE kOpaqueWhite[4] = {255, 255, 255, 255};
    pixel_region_fill_color(&region, kOpaqueWhite);
}

// greys[a]: black of alpha a merged onto opaque white with the base's opacity and mode, by
// the merge itself. False where the grey road would leave other bytes: a base that is not a
// plain image layer or has a mask, a dissolve (which scatters by position), a merge that
// leaves a colour or a clear pixel, a channel the black fill may not change, a base that does
// not cover the map's rectangle, a blur of size 1 (a convolution, not the recursion).
bool GreyMapSuits(CImageDoc& doc, CSprite& base, const RECT& rect, int size,
                  std::array<BYTE, 256>& greys)
{
    CDibImage* image = base.GetImage();
    RECT baseRect;
    base.GetRect(&baseRect);
    if (size <= 1 || !base.IsImageLayer() || !image || !image->Is24Bit() || !image->HasAlpha() ||
        base.GetLayerMask() || base.GetBlendMode() == LAYER_MODE_DISSOLVE ||
        !paint_writes_every_byte(image, &doc) || baseRect.left != rect.left ||
        baseRect.top != rect.top || baseRect.right != rect.right || baseRect.bottom != rect.bottom)
        return false;
    CDibImage white;
    auto* blacks = new (std::nothrow) CDibImage;
    CSprite ramp;
    ramp.SetLayerImage(blacks);
    if (!blacks || !white.CreateDIB(256, 1, 24) || !white.CreateAlpha(255) ||
        !blacks->CreateDIB(256, 1, 24) || !blacks->CreateAlpha(0))
        return false;
    FillOpaqueWhite(&white);
    for (int a = 0; a < 256; ++a)
        blacks->SetAlpha(a, 0, BYTE(a));
    ramp.SetKind(LAYER_KIND_IMAGE);
    ramp.StoreOpacity(base.GetOpacity());
    ramp.StoreBlendMode(base.GetBlendMode());
    CombineLayerInto(&white, RECT{0, 0, 256, 1}, false, &ramp);
    for (int a = 0; a < 256; ++a) {
        COLORREF c = 0;
        white.GetPixelRGB(a, 0, &c);
        if (white.GetAlpha(a, 0) != 255 || GetRValue(c) != GetGValue(c) ||
            GetGValue(c) != GetBValue(c))
            return false;
        greys[a] = GetRValue(c);
    }
    return true;
}

// The base's alpha as a grey image at the base's place: the silhouette the grey road blurs.
std::unique_ptr<CDibImage> SilhouetteAlpha(CImageDoc& doc, const CDibImage& base)
{
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateGrayDIB(base.GetWidth(), base.GetHeight(), CDibImage::NewPixels::Unset))
        return nullptr;
    DibBitsScope bits(*image);
    if (!bits.get())
        return nullptr;
    for (int y = 0; y < base.GetHeight(); ++y)
        std::memcpy(image->GetPixelPtr(0, y, bits.get()), base.GetAlphaPtr(0, y),
                    std::size_t(base.GetWidth()));
    int x = 0, y = 0;
    base.GetOffset(x, y);
    image->SetOffset(x, y);
    image->SetDocument(&doc);
    return image;
}

// The grey road's blur: what CDibImage::GaussianBlur does over an empty selection, in the
// double recursion an image with alpha takes.
void BlurGreyMap(CDibImage* map, CProgressCtrl* progress, int size)
{
    gaussian_blur_iir_double(map, progress, size, size,
                             RECT{0, 0, map->GetWidth(), map->GetHeight()});
    if (progress)
        progress->SetPos(0);
}

// The second blur of the grey map: one lane where a line of 255s stays 255 across and down,
// as an opaque colour image's blur leaves alpha out; elsewhere with its opaque alpha plane,
// blurred as the colour image would be. False when memory is short for that plane.
bool BlurOpaqueGreyMap(CImageDoc& doc, CDibImage* map, CProgressCtrl* progress, int size)
{
    if (gaussian_blur_iir_keeps_opaque(size, map->GetHeight()) &&
        gaussian_blur_iir_keeps_opaque(size, map->GetWidth())) {
        BlurGreyMap(map, progress, size);
        return true;
    }
    if (!map->CreateAlpha(255))
        return false;
    map->GaussianBlur(&doc, progress, size, size, 0);
    return true;
}

// The blurred silhouette merged onto white in place: each pixel the grey of its alpha.
void MergeBlurredSilhouette(CDibImage* map, const std::array<BYTE, 256>& greys)
{
    DibBitsScope bits(*map);
    for (int y = 0; y < map->GetHeight(); ++y) {
        BYTE* row = map->GetPixelPtr(0, y, bits.get());
        for (int x = 0; x < map->GetWidth(); ++x)
            row[x] = greys[row[x]];
    }
}

// The general road's white ground: a layer made white and opaque at once, what a merge onto
// a white layer starts from, directly above `reference`.
CSprite* AddWhiteGround(LayerStyleFrame& frame, const RECT& rect, CSprite* reference)
{
    auto* white = new (std::nothrow) CDibImage;
    if (!white ||
        !white->CreateDIB(rect.right - rect.left, rect.bottom - rect.top, 24, nullptr,
                          CDibImage::NewPixels::Unset) ||
        !white->CreateAlpha(255)) {
        delete white;
        return nullptr;
    }
    white->SetOffset(rect.left, rect.top);
    FillOpaqueWhite(white);
    const std::string name = LoadResString(IDS_STYLE_BACKGROUND_LAYER);
    return frame.AddImageLayer(white, name.c_str(), 100, LAYER_MODE_NORMAL, reference);
}

} // namespace

int CImageDoc::Apply3DPatternBorder(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "3d";
    CWaitCursor wait;
    if (!LayerStyleFrame::StyleImage(*this))
        return 0;
    CDibImage* pattern = current_pattern_image();
    if (!pattern) {
        AfxMessageBox(IDS_FAILS_TO_GET_PATTERN);
        return 0;
    }
    const int opacity = style_setting(kSection, "opacity", 100, 0, 100);
    const int blend = style_blend_setting(kSection, "blend", LAYER_MODE_NORMAL);
    const int size = style_setting(kSection, "size", 5, 1, 200);
    LayerStyleFrame frame(*this, status, progress);
    if (!frame.Begin(IDS_3D_BORDER))
        return 0;
    frame.Status("Create Pattern layer");
    const RECT rect = frame.ActiveRect(0);
    std::array<BYTE, 256> greys;
    const bool greyRoad = GreyMapSuits(*this, *frame.Base(), rect, size, greys);
    // The base is the active layer, or on a preview copy its first duplicate.
    CSprite* silhouette = greyRoad ? nullptr : frame.AddCopy(frame.Base());
    CSprite* patternLayer =
        greyRoad || silhouette
            ? frame.AddLayer("Pattern", opacity, blend, rect, greyRoad ? frame.Base() : silhouette)
            : nullptr;
    if (!patternLayer)
        return frame.Abandon();
    // The white ground the blurred silhouette is merged onto, which becomes the bump map: a
    // layer of its own on the general road, an image outside the stack on the grey one.
    CSprite* background = nullptr;
    std::unique_ptr<CDibImage> greyMap;
    if (greyRoad) {
        greyMap = SilhouetteAlpha(*this, *frame.Base()->GetImage());
        if (!greyMap)
            return frame.Abandon();
    } else {
        background = AddWhiteGround(frame, rect, patternLayer);
        if (!background)
            return frame.Abandon();
    }
    CDibImage* bump = greyRoad ? greyMap.get() : background->GetImage();

    // An empty selection gives every fill the whole image.
    frame.SelectNone();
    ClearSelection(patternLayer->GetImage(), FALSE);
    if (silhouette) {
        silhouette->SetLockTransparency(TRUE, FALSE);
        frame.Fill(silhouette->GetImage(), kBlack);
        silhouette->SetLockTransparency(FALSE, FALSE);
    }

    frame.Status("Gaussian Blur");
    if (greyRoad) {
        BlurGreyMap(greyMap.get(), frame.Progress(), size);
        MergeBlurredSilhouette(greyMap.get(), greys);
    } else {
        silhouette->GetImage()->GaussianBlur(this, frame.Progress(), size, size, 0);
        // The silhouette merged down into the white ground, which becomes the bump map.
        CombineLayerInto(bump, rect, false, silhouette);
        RemoveLayer(silhouette, FALSE);
        background->SetName("Bump map");
    }
    // The band along the edge becomes the pattern layer's mask: its bytes are taken before
    // the map is blurred again.
    SobelEdgeMap(this, bump, 2.0, kFetchEdgeClamp, TRUE);
    std::unique_ptr<CChannel> band(patternLayer->CreateMaskChannel(MASK_FILL_HIDE_ALL, FALSE));
    if (!band || !LumaToGrayImage(bump, band->GetImage()))
        return frame.Abandon();
    band->InvalidateBounds();
    frame.Status("Gaussian Blur");
    if (!greyRoad)
        bump->GaussianBlur(this, frame.Progress(), size, size, 0);
    else if (!BlurOpaqueGreyMap(*this, bump, frame.Progress(), size))
        return frame.Abandon();

    // The bucket fill would record a step of its own, for a layer a preview merge frees.
    frame.SelectAll();
    if (!TileOpaquePatternOverSelection(this, patternLayer->GetImage(), pattern))
        FillSelection(patternLayer->GetImage(), FILL_GIVEN_PATTERN, FALSE, pattern);
    frame.Status("Create Bumpmaps");
    BumpMapSettings light;
    light.mapId = -1;
    light.azimuth = 110;
    light.elevation = 45;
    light.depth = 4;
    light.compensate = 1;
    bumpmap_apply(patternLayer->GetImage(), this, &light, bump, TRUE, FALSE);

    if (!patternLayer->AddLayerMask(band.get(), FALSE))
        return frame.Abandon();
    band.release();
    frame.ApplyMask(patternLayer);
    if (background)
        RemoveLayer(background, FALSE);
    greyMap.reset();

    if (IsPreviewCopy()) {
        frame.Status("Merge Pattern layer");
        frame.KeepInActiveImage(frame.MergeDown(patternLayer, frame.Base()));
    } else {
        frame.RecordLayer(patternLayer);
    }
    return frame.End(true);
}
