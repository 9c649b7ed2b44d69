// The colour, gradient and pattern overlays and the stroke: a style layer filled over the
// active layer's shape, or a band of colour along its edge.

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "base/settings/profile.h"
#include "effects/layer_style_frame.h"
#include "effects/layer_styles.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "platform/status.h"
#include "res/effect_strings.h"
#include "tools/blend_fill.h"
#include "tools/gradients.h"
#include "tools/patterns.h"

namespace {
constexpr char kColorOverlay[] = "color overlay";
constexpr char kGradientOverlay[] = "gradient overlay";
constexpr char kPatternOverlay[] = "pattern overlay";
constexpr char kStroke[] = "stroke";

// The renderer's shapes behind the dialog's "Shape:" list; the renderer's shape 5 is not
// offered.
constexpr int kGradientShapes[] = {
    BLEND_SHAPE_LINEAR,
    BLEND_SHAPE_BILINEAR,
    BLEND_SHAPE_RADIAL,
    BLEND_SHAPE_SQUARE,
    BLEND_SHAPE_CONICAL_SYMMETRIC,
    BLEND_SHAPE_SHAPEBURST_ANGULAR,
    BLEND_SHAPE_SHAPEBURST_SPHERICAL,
};

// The blend tool's supersampling limits.
constexpr int kSupersampleDepth = 3;
constexpr double kSupersampleThreshold = 0.2;

// The layer filled by `paint` over the whole style image, then clipped to the shape.
template <class Paint>
int OverlayStyle(LayerStyleFrame& frame, const char* layerName, int opacity, int blend,
                 const char* mergeText, bool progressFirst, Paint paint)
{
    // An overlay stays inside the shape, so the layer takes the active rectangle with a margin of
    // 0; the stroke below passes a real margin.
    CSprite* layer =
        frame.AddLayer(layerName, opacity, blend, frame.ActiveRect(0), frame.Base());
    // Once Begin has succeeded, a failure leaves through Abandon rather than a plain return.
    if (!layer)
        return frame.Abandon();
    // The paint has to cover the whole image, so everything is selected first. The shape is
    // selected only afterwards, for Clip; selecting it earlier would let the shape's soft edge act
    // on the paint and then again on the clip.
    frame.SelectAll();
    paint(layer->GetImage());
    frame.SelectNone();
    frame.SelectShape();
    frame.Clip(layer);
    return frame.FinishStyle(layer, false, mergeText, progressFirst);
}
// The threshold 255..255 of a mask: only fully selected pixels stay selected.
void KeepFullySelected(CChannel& channel)
{
    // Works on the mask bytes in place: 255 stays, while 254 and everything below it becomes 0. A
    // channel without an image or bits is left as it is.
    CDibImage* mask = channel.GetImage();
    BYTE* bits = mask ? mask->GetBits() : nullptr;
    if (!bits)
        return;
    for (int y = 0; y < mask->GetHeight(); ++y) {
        BYTE* value = mask->GetPixelPtr(0, y, bits);
        for (int x = 0; x < mask->GetWidth(); ++x)
            value[x] = value[x] == 255 ? 255 : 0;
    }
    GlobalUnlock(mask->GetHandle());
    // The bytes were changed behind the channel's back, so bounds worked out earlier may no longer
    // fit them.
    channel.InvalidateBounds();
}
} // namespace

int gradient_overlay_shape(int type)
{
    // The type comes unchecked from the stored settings, so it is held to the table: -1 gives the
    // first shape and 9 the last.
    return kGradientShapes[std::clamp(type, 0, static_cast<int>(std::size(kGradientShapes)) - 1)];
}

// The line runs through the centre and reaches half the diagonal each way, so it spans the image
// at any angle and its ends may lie outside. The angle is negated because y counts downwards. For
// 100 x 60 half is about 58.3: angle 0 gives (-8, 30) to (108, 30), and angle 90 gives (50, 88) to
// (50, -28).
GradientLine gradient_overlay_line(int angle, int width, int height)
{
    const double r = -angle * std::numbers::pi / 180.0;
    const double half = std::sqrt(double(width) * width + double(height) * height) / 2;
    const int dx = static_cast<int>(std::floor(std::cos(r) * half + 0.5));
    const int dy = static_cast<int>(std::floor(std::sin(r) * half + 0.5));
    const int cx = width / 2, cy = height / 2;
    return GradientLine{cx - dx, cy - dy, cx + dx, cy + dy};
}

int CImageDoc::ApplyColorOverlay(HWND status, CProgressCtrl* progress)
{
    CWaitCursor wait;
    const int opacity = style_setting(kColorOverlay, "opacity", 100, 0, 100);
    const int blend = style_blend_setting(kColorOverlay, "blend", 0);
    const COLORREF colour = style_color_setting(kColorOverlay, "color", 0xFFFFFF);
    LayerStyleFrame frame(*this, status, progress);
    if (!frame.Begin(IDS_COLOR_OVERLAY))
        return 0;
    frame.Status("Create Color layer");
    return OverlayStyle(frame, "Color", opacity, blend, "Merge Color layer", false,
                        [&](CDibImage* image) { frame.Fill(image, colour); });
}

int CImageDoc::ApplyGradientOverlay(HWND status, CProgressCtrl* progress)
{
    const int opacity = style_setting(kGradientOverlay, "opacity", 100, 0, 100);
    const int blend = style_blend_setting(kGradientOverlay, "blend", 0);
    LayerStyleFrame frame(*this, status, progress);
    if (!frame.Begin(IDS_GRADIENT_OVERLAY))
        return 0;
    frame.Status("Create Gradient layer");
    const int shape = gradient_overlay_shape(GetProfileInt(kGradientOverlay, "gradient type", 0));
    // A stored entry that the list no longer has leaves the current gradient in force.
    const int index = GetProfileInt(kGradientOverlay, "index", current_gradient_index);
    // This sets the program's current gradient, not a local copy, so the choice stays in force
    // after the effect.
    if (gradients_list && index >= 0 && index < gradients_list->GetCount())
        current_gradient_index = index;
    // Decided after the index has been updated, since the entry now in force chooses between the
    // foreground-to-background mode and the custom one.
    const int kind = current_gradient_index <= GRADIENT_BLACK_WHITE ? BLEND_FG_BG_RGB : BLEND_CUSTOM;
    const int offset = style_setting(kGradientOverlay, "offset", 0, 0, 200);
    const int angle = style_setting(kGradientOverlay, "angle", 0, -179, 180);
    const int supersample = GetProfileInt(kGradientOverlay, "supersampling", 0) != 0;
    const int reverse = GetProfileInt(kGradientOverlay, "reverse", 0) != 0;
    const CDibImage* active = frame.ActiveImage();
    // The line is measured on the active image, because the style layer is only made inside
    // OverlayStyle.
    const GradientLine line = gradient_overlay_line(angle, active->GetWidth(), active->GetHeight());
    return OverlayStyle(frame, "Gradient", opacity, blend, "Merge Gradient layer", false,
                        [&](CDibImage* image) {
                            // The fill is drawn Normal at 100 percent, because the layer itself
                            // carries the chosen opacity and blend mode; passing them here too
                            // would apply them twice.
                            blend_gradient_fill(image, this, kind, LAYER_MODE_NORMAL, shape, 100,
                                                offset, BLEND_REPEAT_NONE, reverse, supersample,
                                                kSupersampleDepth, kSupersampleThreshold,
                                                line.x1, line.y1, line.x2, line.y2, FALSE,
                                                frame.Progress());
                        });
}

int CImageDoc::ApplyPatternOverlay(HWND status, CProgressCtrl* progress)
{
    CWaitCursor wait;
    const int opacity = style_setting(kPatternOverlay, "opacity", 100, 0, 100);
    const int blend = style_blend_setting(kPatternOverlay, "blend", 0);
    LayerStyleFrame frame(*this, status, progress);
    if (!frame.Begin(IDS_PATTERN_OVERLAY))
        return 0;
    const int index = GetProfileInt(kPatternOverlay, "pattern", current_pattern_index);
    // As with the gradient, an index outside the list is ignored and a valid one becomes the
    // current pattern, which the fill below then reads.
    if (patterns_list && index >= 0 && index < patterns_list->GetCount())
        current_pattern_index = index;
    frame.Status("Create Pattern layer");
    return OverlayStyle(frame, "Pattern", opacity, blend, "Merge Pattern layer", true,
                        [&](CDibImage* image) {
                            FillSelection(image, FILL_GIVEN_PATTERN, FALSE,
                                          current_pattern_image());
                        });
}

// How far the band reaches beyond the layer: a size of 7 counts 3 pixels when centred and all 7
// when outside. An inside stroke needs no room.
int stroke_margin(int size, int position)
{
    switch (position) {
    case STROKE_CENTER:
        return style_margin(size / 2);
    case STROKE_OUTSIDE:
        return style_margin(size);
    default:
        return 0;
    }
}

int CImageDoc::ApplyStroke(HWND status, CProgressCtrl* progress)
{
    const int size = style_setting(kStroke, "size", 2, 1, 200);
    const int position = style_setting(kStroke, "position", STROKE_INSIDE, STROKE_INSIDE,
                                       STROKE_OUTSIDE);
    const int opacity = style_setting(kStroke, "opacity", 100, 0, 100);
    const int blend = style_blend_setting(kStroke, "blend", 0);
    const COLORREF colour = style_color_setting(kStroke, "color", RGB(255, 0, 0));
    LayerStyleFrame frame(*this, status, progress);
    if (!frame.Begin(IDS_STROKE_STYLE))
        return 0;
    frame.Status("Create Stroke layer");
    CSprite* layer = frame.AddLayer("Stroke", opacity, blend,
                                    frame.ActiveRect(stroke_margin(size, position)), frame.Base());
    if (!layer)
        return frame.Abandon();
    CChannel* selection = frame.Selection();
    frame.SelectAll();
    // The clearing works through the selection, so it must happen while everything is still
    // selected and before the shape is loaded.
    ClearSelection(layer->GetImage(), FALSE);
    frame.SelectNone();
    frame.SelectShape();

    // The band is the shape's edge zone: the outer boundary grown, the inner one shrunk.
    const std::unique_ptr<CChannel> shape = frame.CopySelection();
    // Both boundaries are derived from the shape: inner is what gets cut out, and grow is how far
    // the outer edge moves outwards.
    std::unique_ptr<CChannel> inner;
    int grow = 0;
    if (position == STROKE_OUTSIDE) {
        // Only the fully opaque part is inside, so soft edge pixels belong to the band.
        inner = frame.CopySelection();
        frame.SelectNone();
        // Only the copy is thresholded; the shape keeps its soft edge for the outer boundary.
        if (inner)
            KeepFullySelected(*inner);
        grow = size;
    } else {
        // The integer division puts the odd pixel inside: a centred size of 7 shrinks by 4 and
        // grows by 3, a band of 7 in all. An inside stroke has a half of 0, so it shrinks by the
        // full size and does not grow.
        const int half = position == STROKE_CENTER ? size / 2 : 0;
        selection->Shrink(size - half, size - half, FALSE, FALSE);
        // Shrink changed the live selection, so the inner boundary is copied from it only now.
        inner = frame.CopySelection();
        grow = half;
    }
    // Either copy may have come back null, so both are checked here before they are used.
    if (!shape || !inner)
        return frame.Abandon();
    inner->InvalidateBounds();
    // The live selection was shrunk or emptied above, so the untouched shape is loaded again
    // before growing.
    frame.LoadSelection(*shape);
    selection->Grow(grow, grow, FALSE);
    // What remains is the grown shape without its inner part, and that selection confines the fill
    // that follows.
    inner->CombineInto(selection, CHANNEL_OP_SUBTRACT, 0, 0);
    frame.Fill(layer->GetImage(), colour);
    // There is no Clip here as in the overlays: a centred or outside band lies partly or wholly
    // beyond the shape and would be cut away.
    return frame.FinishStyle(layer, false, "Merge Stroke layer");
}
