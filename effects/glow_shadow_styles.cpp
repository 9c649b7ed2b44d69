// The outer and inner glow, the inner shadow and the drop shadow: a layer of one colour whose
// mask is a soft ramp along the shape's edge (moved away from the light for the shadows),
// optionally with noise holes.

#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "effects/layer_style_frame.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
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

SoftStyleSettings ReadSoftStyle(const char* section, const char* percentKey, int blend,
                                COLORREF colour, bool shadow)
{
    SoftStyleSettings s{};
    s.size = style_setting(section, "size", 5, 1, 200);
    s.noise = style_setting(section, "noise", 0, 0, 100);
    s.opacity = style_setting(section, "opacity", 75, 0, 100);
    s.blend = style_blend_setting(section, "blend", blend);
    s.colour = style_color_setting(section, "color", colour);
    s.percent = style_setting(section, percentKey, 0, 0, 100);
    s.position = style_setting(section, "position", 0, 0, 1);
    if (shadow)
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
    frame.SelectAll();
    frame.Fill(layer->GetImage(), s.colour);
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

// The shape selection moved by the light's offset, and a copy of it.
std::unique_ptr<CChannel> MovedShape(LayerStyleFrame& frame, POINT offset)
{
    frame.SelectShape();
    frame.Selection()->Translate(offset.x, offset.y, 0, 0, FALSE);
    return frame.CopySelection();
}
} // namespace

int CImageDoc::ApplyOuterGlow(HWND status, CProgressCtrl* progress)
{
    const SoftStyleSettings s =
        ReadSoftStyle("outer glow", "spread", LAYER_MODE_SCREEN, kGlowColour, false);
    LayerStyleFrame frame(*this, status, progress);
    if (!frame.Begin(IDS_OUTER_GLOW))
        return 0;
    frame.Status("Create Glow layer");
    CSprite* layer = AddMaskedLayer(frame, "Outer Glow", s, style_margin(s.size), true);
    if (!layer)
        return frame.Abandon();
    frame.SelectShape();
    const std::unique_ptr<CChannel> shape = frame.CopySelection();
    if (!shape)
        return frame.Abandon();
    Ramp(frame, layer, s.size - FullStrength(s), s.size, shape.get(), FALSE);
    ApplySoftMask(frame, layer, s.noise);
    return frame.FinishStyle(layer, true, "Merge Glow layer");
}

int CImageDoc::ApplyInnerGlow(HWND status, CProgressCtrl* progress)
{
    const SoftStyleSettings s =
        ReadSoftStyle("inner glow", "choke", LAYER_MODE_SCREEN, kGlowColour, false);
    LayerStyleFrame frame(*this, status, progress);
    if (!frame.Begin(IDS_INNER_GLOW))
        return 0;
    frame.Status("Create Glow layer");
    CSprite* layer = AddMaskedLayer(frame, "Inner Glow", s, 0, false);
    if (!layer)
        return frame.Abandon();
    frame.SelectShape();
    const std::unique_ptr<CChannel> shape = frame.CopySelection();
    if (!shape)
        return frame.Abandon();
    const int choke = FullStrength(s);
    const int steps = s.size - choke;
    const bool fromEdge = s.position == 0;
    if (fromEdge) {
        frame.SelectAll();
        frame.Fill(MaskImage(layer), kWhite);
        frame.LoadSelection(*shape);
        Ramp(frame, layer, steps, -(choke + 1), shape.get(), TRUE);
    } else {
        Ramp(frame, layer, steps, -choke, shape.get(), FALSE);
    }
    frame.SelectNone();
    if (fromEdge) {
        // The white fill reached past the shape: only the inside glows.
        frame.LoadSelection(*shape);
        frame.Selection()->Invert(FALSE);
        frame.Fill(MaskImage(layer), kBlack);
    }
    ApplySoftMask(frame, layer, s.noise);
    return frame.FinishStyle(layer, false, "Merge Glow layer");
}

int CImageDoc::ApplyInnerShadow(HWND status, CProgressCtrl* progress)
{
    const SoftStyleSettings s =
        ReadSoftStyle("inner shadow", "choke", LAYER_MODE_MULTIPLY, kBlack, true);
    LayerStyleFrame frame(*this, status, progress);
    if (!frame.Begin(IDS_INNER_SHADOW))
        return 0;
    frame.Status("Create Shadow layer");
    CSprite* layer = AddMaskedLayer(frame, "Inner Shadow", s, 0, false);
    if (!layer)
        return frame.Abandon();
    const std::unique_ptr<CChannel> moved = MovedShape(frame, s.offset);
    if (!moved)
        return frame.Abandon();
    const int choke = FullStrength(s);
    const int start = HalfCeil(s.size) - choke;
    if (s.position == 0) {
        frame.SelectAll();
        frame.Fill(MaskImage(layer), kWhite);
        frame.LoadSelection(*moved);
        Ramp(frame, layer, s.size - choke, start, moved.get(), TRUE);
    } else {
        Ramp(frame, layer, s.size - choke, start, moved.get(), FALSE);
    }
    // The shadow shows only inside the shape itself.
    frame.SelectNone();
    frame.Base()->AlphaToSelection(FALSE);
    frame.Selection()->Invert(FALSE);
    frame.Fill(MaskImage(layer), kBlack);
    ApplySoftMask(frame, layer, s.noise);
    return frame.FinishStyle(layer, false, "Merge Shadow layer");
}

int CImageDoc::ApplyDropShadowStyle(HWND status, CProgressCtrl* progress)
{
    const SoftStyleSettings s =
        ReadSoftStyle("outer shadow", "spread", LAYER_MODE_MULTIPLY, kBlack, true);
    LayerStyleFrame frame(*this, status, progress);
    if (!frame.Begin(IDS_DROP_SHADOW_STYLE))
        return 0;
    frame.Status("Create Shadow layer");
    const int half = HalfCeil(s.size);
    CSprite* layer = AddMaskedLayer(frame, "outer shadow", s, style_margin(half), true);
    if (!layer)
        return frame.Abandon();
    const std::unique_ptr<CChannel> moved = MovedShape(frame, s.offset);
    if (!moved)
        return frame.Abandon();
    Ramp(frame, layer, s.size - FullStrength(s), half, moved.get(), FALSE);
    ApplySoftMask(frame, layer, s.noise);
    return frame.FinishStyle(layer, true, "Merge Shadow layer");
}
