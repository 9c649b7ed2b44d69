// The outer and inner glow, the inner shadow and the drop shadow: a layer of one colour whose
// mask is a soft ramp along the shape's edge (moved away from the light for the shadows),
// optionally with noise holes.

#include <algorithm>
#include <memory>
#include <vector>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/image_apply_region.h"
#include "effects/layer_style_frame.h"
#include "image/DibImage.h"
#include "image/pixel_colors.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "res/effect_strings.h"

namespace {
constexpr COLORREF kGlowColour = 0xBEFFFF;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = 0;

// What every glow and shadow reads, with the routine's own defaults.
struct SoftStyleSettings {
    int size;
    int noise;
    int opacity;
    int blend;
    COLORREF colour;
    int percent;  // "spread" or "choke"
    int position; // inner glow and inner shadow
    POINT offset; // the shadows
};

// How one glow or shadow differs from the others.
struct SoftStyle {
    UINT undoNameId;
    const char* section;
    const char* layerName;
    bool glow;    // a glow: its own colour, screened; a shadow: black, multiplied, moved
                  // away from the light
    bool outside; // below the base, spreading beyond the shape; else inside it, choked
};

// undo name, settings section, layer name, glow, outside
constexpr SoftStyle kOuterGlow{IDS_OUTER_GLOW, "outer glow", "Outer Glow", true, true};
constexpr SoftStyle kInnerGlow{IDS_INNER_GLOW, "inner glow", "Inner Glow", true, false};
constexpr SoftStyle kInnerShadow{IDS_INNER_SHADOW, "inner shadow", "Inner Shadow", false, false};
constexpr SoftStyle kDropShadow{IDS_DROP_SHADOW_STYLE, "outer shadow", "outer shadow", false, true};

SoftStyleSettings ReadSoftStyle(const SoftStyle& style)
{
    const char* section = style.section;
    SoftStyleSettings s{};
    s.size = style_setting(section, "size", 5, 1, 200);
    s.noise = style_setting(section, "noise", 0, 0, 100);
    s.opacity = style_setting(section, "opacity", 75, 0, 100);
    s.blend =
        style_blend_setting(section, "blend", style.glow ? LAYER_MODE_SCREEN : LAYER_MODE_MULTIPLY);
    s.colour = style_color_setting(section, "color", style.glow ? kGlowColour : kBlack);
    s.percent = style_setting(section, style.outside ? "spread" : "choke", 0, 0, 100);
    s.position = style_setting(section, "position", 0, 0, 1);
    if (!style.glow)
        s.offset = style_offset(style_setting(section, "angle", 120, -179, 180),
                                style_setting(section, "offset", 2, 0, 200));
    return s;
}

// The full-strength part of the size, in pixels.
int FullStrength(const SoftStyleSettings& s)
{
    return static_cast<int>(s.percent / 100.0 * s.size);
}

int HalfCeil(int size)
{
    return (size + 1) / 2;
}

// The style layer filled with its colour and given a black mask; the selection is empty
// afterwards. Null when memory is short.
CSprite* AddMaskedLayer(LayerStyleFrame& frame, const char* name, const SoftStyleSettings& s,
                        int margin, bool below)
{
    CSprite* layer =
        frame.AddLayer(name, s.opacity, s.blend, frame.ActiveRect(margin), frame.Base(), below);
    if (!layer)
        return nullptr;
    // A new layer is opaque black already: a black style spares writing it whole.
    if (s.colour != kBlack)
        frame.FillCanvas(layer->GetImage(), s.colour);
    frame.SelectNone();
    return frame.AttachMask(layer, MASK_FILL_HIDE_ALL) ? layer : nullptr;
}

CDibImage* MaskImage(CSprite* layer)
{
    return layer->GetLayerMask()->GetImage();
}

// The mask's noise holes, then the mask applied to the layer's alpha.
void ApplySoftMask(LayerStyleFrame& frame, CSprite* layer, int noise)
{
    frame.SelectNone();
    if (noise > 0) {
        frame.Status("Apply noises");
        frame.Doc().AddNoiseToStyleLayer(frame.ActiveImage(), layer, noise);
    }
    frame.ApplyMask(layer);
    frame.SelectNone();
}

void Ramp(LayerStyleFrame& frame, CSprite* layer, int steps, int start, CChannel* saved,
          BOOL descending)
{
    frame.Status("Create Bevels");
    frame.Doc().FillSelectionRamp(MaskImage(layer), steps, start, saved, descending,
                                  frame.Progress(), FALSE);
}

// A copy of the shape selection, a shadow's moved by the light's offset.
std::unique_ptr<CChannel> StyleShape(LayerStyleFrame& frame, const SoftStyle& style, POINT offset)
{
    frame.SelectShape();
    if (!style.glow)
        frame.Selection()->Translate(offset.x, offset.y, 0, 0, FALSE);
    return frame.CopySelection();
}

// What a selection leaves out: nothing (every value 255), a soft edge (some value neither 0
// nor 255; its bounds are not needed), or the bounds of its unselected pixels, in its own
// pixels.
struct LeftOut {
    enum Kind { Nothing, Soft, Hard } kind;
    RECT bounds;
};

LeftOut LeftOutOf(CDibImage* selection)
{
    const int w = selection->GetWidth(), h = selection->GetHeight();
    PixelRegion region;
    pixel_region_attach_image(&region, selection, 0, 0, w, h, false);
    std::vector<BYTE> row(w);
    RECT bounds{w, h, 0, 0};
    for (int y = 0; y < h; ++y) {
        pixel_region_read_row(&region, 0, y, w, row.data(), 1);
        // Values 1 to 254 wrap below 254 when one less; a soft edge needs no bounds.
        unsigned soft = 0;
        for (int x = 0; x < w; ++x)
            soft |= static_cast<BYTE>(row[x] - 1) < 254;
        if (soft)
            return {LeftOut::Soft, bounds};
        const auto first = std::find(row.begin(), row.end(), BYTE(0));
        if (first == row.end())
            continue;
        const auto last = std::find(row.rbegin(), row.rend(), BYTE(0));
        bounds = RECT{std::min<LONG>(bounds.left, LONG(first - row.begin())),
                      std::min<LONG>(bounds.top, y),
                      std::max<LONG>(bounds.right, LONG(row.rend() - last)), y + 1};
    }
    return {bounds.right > bounds.left ? LeftOut::Hard : LeftOut::Nothing, bounds};
}

// The selection inverted and the image filled black through it. Where the selection is
// hard-edged, the pixels it leaves out turn black straight away and the selection stays as it
// is. A selection that leaves nothing out changes nothing: its inverse is empty, and a fill
// through an empty selection would fill the whole image.
void ClearUnselected(LayerStyleFrame& frame, CDibImage* image)
{
    CDibImage* selection = frame.Selection()->GetImage();
    const LeftOut leftOut = LeftOutOf(selection);
    if (leftOut.kind == LeftOut::Nothing)
        return;
    if (leftOut.kind == LeftOut::Soft || !paint_writes_every_byte(image, &frame.Doc())) {
        frame.Selection()->Invert(FALSE);
        frame.Fill(image, kBlack);
        return;
    }
    g_foregroundColor = kBlack;
    BYTE black[4] = {};
    GetForegroundPixel(image, black);
    black[image->IsIndexed() ? 1 : image->GetBytesPerPixel()] = 255;
    // Image pixel (x, y) lies over selection pixel (x + dx, y + dy).
    int ix = 0, iy = 0, sx = 0, sy = 0;
    image->GetOffset(ix, iy);
    selection->GetOffset(sx, sy);
    const int dx = ix - sx, dy = iy - sy;
    const int x1 = std::max<int>(leftOut.bounds.left - dx, 0);
    const int x2 = std::min<int>(leftOut.bounds.right - dx, image->GetWidth());
    const int y1 = std::max<int>(leftOut.bounds.top - dy, 0);
    const int y2 = std::min<int>(leftOut.bounds.bottom - dy, image->GetHeight());
    if (x2 <= x1 || y2 <= y1)
        return;
    PixelRegion pixels, kept;
    pixel_region_attach_image(&pixels, image, x1, y1, x2 - x1, y2 - y1, true);
    pixel_region_attach_image(&kept, selection, x1 + dx, y1 + dy, x2 - x1, y2 - y1, false);
    const int bytes = pixel_region_pixel_bytes(&pixels);
    std::vector<BYTE> row(std::size_t(x2 - x1) * bytes), keptRow(x2 - x1);
    for (int y = y1; y < y2; ++y) {
        pixel_region_read_row(&kept, x1 + dx, y + dy, x2 - x1, keptRow.data(), 1);
        pixel_region_read_row(&pixels, x1, y, x2 - x1, row.data(), 1);
        if (bytes == 1) {
            for (int x = 0; x < x2 - x1; ++x)
                row[x] = keptRow[x] == 0 ? black[0] : row[x];
        } else {
            for (int x = 0; x < x2 - x1; ++x)
                if (keptRow[x] == 0)
                    std::copy_n(black, bytes, row.data() + std::size_t(x) * bytes);
        }
        pixel_region_write_row(&pixels, x1, y, x2 - x1, row.data());
    }
    image->InvalidateRect(x1, y1, x2 - x1, y2 - y1);
}

// The ramp of an inner style: from the edge over a mask made white first (position 0), or
// from the centre; then the mask is cleared outside the shape where the ramp reached past it.
void RampInside(LayerStyleFrame& frame, CSprite* layer, const SoftStyle& style,
                const SoftStyleSettings& s, CChannel* shape)
{
    const int choke = FullStrength(s);
    const int steps = s.size - choke;
    const int start = style.glow ? -choke : HalfCeil(s.size) - choke;
    const bool fromEdge = s.position == 0;
    if (fromEdge) {
        frame.FillCanvas(MaskImage(layer), kWhite);
        frame.LoadSelection(*shape);
        Ramp(frame, layer, steps, style.glow ? start - 1 : start, shape, TRUE);
    } else {
        Ramp(frame, layer, steps, start, shape, FALSE);
    }
    frame.SelectNone();
    if (!style.glow) {
        // The shadow shows only inside the shape itself.
        frame.Base()->AlphaToSelection(FALSE);
    } else if (fromEdge) {
        // The white fill reached past the shape: only the inside glows.
        frame.LoadSelection(*shape);
    } else {
        return;
    }
    ClearUnselected(frame, MaskImage(layer));
}

int RunSoftStyle(CImageDoc& doc, HWND status, CProgressCtrl* progress, const SoftStyle& style)
{
    const SoftStyleSettings s = ReadSoftStyle(style);
    LayerStyleFrame frame(doc, status, progress);
    if (!frame.Begin(style.undoNameId))
        return 0;
    frame.Status(style.glow ? "Create Glow layer" : "Create Shadow layer");
    // How far an outer style reaches past the shape: a glow its size, a shadow half of it.
    const int reach = style.glow ? s.size : HalfCeil(s.size);
    CSprite* layer = AddMaskedLayer(frame, style.layerName, s,
                                    style.outside ? style_margin(reach) : 0, style.outside);
    if (!layer)
        return frame.Abandon();
    const std::unique_ptr<CChannel> shape = StyleShape(frame, style, s.offset);
    if (!shape)
        return frame.Abandon();
    if (style.outside)
        Ramp(frame, layer, s.size - FullStrength(s), reach, shape.get(), FALSE);
    else
        RampInside(frame, layer, style, s, shape.get());
    ApplySoftMask(frame, layer, s.noise);
    return frame.FinishStyle(layer, style.outside,
                             style.glow ? "Merge Glow layer" : "Merge Shadow layer");
}
} // namespace

int CImageDoc::ApplyOuterGlow(HWND status, CProgressCtrl* progress)
{
    return RunSoftStyle(*this, status, progress, kOuterGlow);
}

int CImageDoc::ApplyInnerGlow(HWND status, CProgressCtrl* progress)
{
    return RunSoftStyle(*this, status, progress, kInnerGlow);
}

int CImageDoc::ApplyInnerShadow(HWND status, CProgressCtrl* progress)
{
    return RunSoftStyle(*this, status, progress, kInnerShadow);
}

int CImageDoc::ApplyDropShadowStyle(HWND status, CProgressCtrl* progress)
{
    return RunSoftStyle(*this, status, progress, kDropShadow);
}
