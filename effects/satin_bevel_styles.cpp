// Satin, bevel and emboss, and the 3D pattern border: the styles built in several passes from
// the ring ramp's soft silhouettes and height maps.

#include <algorithm>
#include <cstdlib>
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
#include "document/transform/transform_place.h"
#include "effects/bumpmap_engine.h"
#include "effects/layer_style_frame.h"
#include "effects/layer_styles.h"
#include "image/DibImage.h"
#include "image/lut_invert.h"
#include "image/ops/edge_detect.h"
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
    if (!image->Is24Bit() || !image->HasAlpha() || pattern->HasAlpha() ||
        pattern->IsIndexed() || pattern->GetBytesPerPixel() != image->GetBytesPerPixel())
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

// The satin silhouettes' difference: the layer moved by `offset` and its copy moved the
// other way, over a black layer that holds both, merged in difference mode. Null when a
// layer could not be made.
CSprite* SatinDifference(LayerStyleFrame& frame, CSprite* satin, POINT offset)
{
    CSprite* copy = frame.AddCopy(satin);
    if (!copy)
        return nullptr;
    satin->MoveBy(offset.x, offset.y, FALSE, FALSE);
    copy->MoveBy(-offset.x, -offset.y, FALSE, FALSE);
    int x1, y1, x2, y2;
    satin->GetPosition(&x1, &y1);
    copy->GetPosition(&x2, &y2);
    const RECT blankRect{std::min(x1, x2), std::min(y1, y2),
                         std::min(x1, x2) + satin->GetWidth() + std::abs(x1 - x2),
                         std::min(y1, y2) + satin->GetHeight() + std::abs(y1 - y2)};
    CSprite* blank = frame.AddLayer("Satin Blank", 100, LAYER_MODE_NORMAL, blankRect, satin, true);
    if (!blank)
        return nullptr;
    copy->StoreBlendMode(LAYER_MODE_DIFFERENCE);
    CSprite* merged = frame.MergeDown(satin, blank);
    merged = merged ? frame.MergeDown(copy, merged) : nullptr;
    if (merged)
        merged->SetName("Satin");
    return merged;
}

// The layer's image and mask cut to the active image's rectangle, new area transparent.
void FitToActiveImage(const LayerStyleFrame& frame, CSprite* layer)
{
    const RECT active = frame.ActiveRect(0);
    int x, y;
    layer->GetPosition(&x, &y);
    const int w = active.right - active.left, h = active.bottom - active.top;
    CDibImage* mask = Mask(layer)->GetImage();
    transform_resize_canvas(layer->GetImage(), w, h, x - active.left, y - active.top, FALSE, 0,
                            nullptr);
    transform_resize_canvas(mask, w, h, x - active.left, y - active.top, FALSE, 0, nullptr);
    layer->SetImageOffset(active.left, active.top);
    mask->SetOffset(active.left, active.top);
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
    CSprite* satin = frame.AddLayer("Satin", 100, LAYER_MODE_NORMAL,
                                    frame.ActiveRect(style_margin(half)), frame.Base());
    if (!satin)
        return frame.Abandon();
    frame.SelectShape();
    const std::unique_ptr<CChannel> shape = frame.CopySelection();
    if (!shape)
        return frame.Abandon();
    frame.Status("Create Bevels");
    FillSelectionRamp(satin->GetImage(), size, half, shape.get(), FALSE, frame.Progress(), FALSE);

    CSprite* layer = SatinDifference(frame, satin, offset);
    if (!layer)
        return frame.Abandon();
    if (reverse)
        image_invert_selection_area(layer->GetImage(), this, 0);
    frame.SelectNone();
    if (!frame.AttachMask(layer, MASK_FILL_GRAYSCALE))
        return frame.Abandon();
    frame.SelectAll();
    frame.Fill(layer->GetImage(), colour);
    frame.SelectNone();
    layer->StoreOpacity(opacity);
    layer->StoreBlendMode(blend);

    frame.Status("Resize Satin layer");
    FitToActiveImage(frame, layer);
    frame.LoadSelection(*shape);
    frame.Selection()->Invert(FALSE);
    frame.Fill(Mask(layer)->GetImage(), kBlack);
    frame.ApplyMask(layer);
    return frame.FinishStyle(layer, false, "Merge Satin layer", true);
}

int CImageDoc::ApplyBevelEmboss(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "bevel emboss";
    const int style = style_setting(kSection, "style", BEVEL_OUTER, BEVEL_OUTER,
                                    BEVEL_PILLOW_EMBOSS);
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
    CSprite* bump = frame.AddLayer("bumpmap", 100, LAYER_MODE_NORMAL, rect, frame.Base());
    frame.Status("Create highlight layer");
    CSprite* highlight =
        bump ? frame.AddLayer("highlight", opacity, blend, rect, bump) : nullptr;
    frame.Status("Create shadow layer");
    CSprite* shadow =
        highlight ? frame.AddLayer("shadow", shadowOpacity, shadowBlend, rect, bump) : nullptr;
    if (!shadow)
        return frame.Abandon();
    frame.SelectAll();
    frame.Fill(shadow->GetImage(), shadowColour);
    frame.Fill(highlight->GetImage(), colour);
    if (!frame.AttachMask(shadow, MASK_FILL_HIDE_ALL) ||
        !frame.AttachMask(highlight, MASK_FILL_HIDE_ALL))
        return frame.Abandon();

    frame.SelectShape();
    const std::unique_ptr<CChannel> shape = frame.CopySelection();
    if (!shape)
        return frame.Abandon();
    frame.Status("Create Bevels");
    bevel_height_map(*this, bump->GetImage(), style, size, shape.get(), frame.Progress());

    CDibImage* highlightMask = Mask(highlight)->GetImage();
    CDibImage* shadowMask = Mask(shadow)->GetImage();
    frame.SelectAll();
    frame.Fill(highlightMask, kMidGrey);
    frame.SelectNone();
    frame.Status("Create Bumpmaps");
    bumpmap_apply(highlightMask, this, &light, bump->GetImage(), FALSE, FALSE);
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
    Mask(highlight)->CombineInto(Mask(shadow), CHANNEL_OP_REPLACE, 0, 0);
    levels_apply_channel(nullptr, this, highlightMask, 0, flat, 255, 1.0, 0, 255, FALSE);
    levels_apply_channel(nullptr, this, shadowMask, 0, 0, flat, 1.0, 255, 0, FALSE);

    frame.LoadSelection(*shape);
    frame.Selection()->Grow(BevelReach(style, size), BevelReach(style, size), FALSE);
    frame.Selection()->Invert(FALSE);
    frame.Fill(shadowMask, kBlack);
    frame.SelectNone();
    frame.Status("Remove Bumpmap layer");
    RemoveLayer(bump, FALSE);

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
    // The base is the active layer, or on a preview copy its first duplicate.
    CSprite* silhouette = frame.AddCopy(frame.Base());
    CSprite* patternLayer =
        silhouette ? frame.AddLayer("Pattern", opacity, blend, frame.ActiveRect(0), silhouette)
                   : nullptr;
    // The white ground the blurred silhouette is merged onto, made white and opaque at once:
    // what a merge onto a white layer starts from.
    auto* white = new (std::nothrow) CDibImage;
    const RECT rect = frame.ActiveRect(0);
    if (!patternLayer || !white ||
        !white->CreateDIB(rect.right - rect.left, rect.bottom - rect.top, 24, nullptr,
                          CDibImage::NewPixels::Unset) ||
        !white->CreateAlpha(255)) {
        delete white;
        return frame.Abandon();
    }
    white->SetOffset(rect.left, rect.top);
    PixelRegion whiteRegion;
    pixel_region_attach_image(&whiteRegion, white, 0, 0, white->GetWidth(), white->GetHeight(),
                              true);
    constexpr BYTE kOpaqueWhite[4] = {255, 255, 255, 255};
    pixel_region_fill_color(&whiteRegion, kOpaqueWhite);
    const std::string backgroundName = LoadResString(IDS_STYLE_BACKGROUND_LAYER);
    CSprite* background = frame.AddImageLayer(white, backgroundName.c_str(), 100,
                                              LAYER_MODE_NORMAL, patternLayer);
    if (!background)
        return frame.Abandon();

    // An empty selection gives every fill the whole image.
    frame.SelectNone();
    ClearSelection(patternLayer->GetImage(), FALSE);
    silhouette->SetLockTransparency(TRUE, FALSE);
    frame.Fill(silhouette->GetImage(), kBlack);
    silhouette->SetLockTransparency(FALSE, FALSE);

    frame.Status("Gaussian Blur");
    silhouette->GetImage()->GaussianBlur(this, frame.Progress(), size, size, 0);
    // The silhouette merged down into the white ground, which becomes the bump map.
    CombineLayerInto(background->GetImage(), rect, false, silhouette);
    RemoveLayer(silhouette, FALSE);
    CSprite* bump = background;
    bump->SetName("Bump map");
    // The band along the edge, kept apart, becomes the pattern layer's mask.
    SobelEdgeMap(this, bump->GetImage(), 2.0, kFetchEdgeClamp, TRUE);
    const std::unique_ptr<CSprite> band(bump->DuplicateLayer(TRUE));
    frame.Status("Gaussian Blur");
    bump->GetImage()->GaussianBlur(this, frame.Progress(), size, size, 0);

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
    bumpmap_apply(patternLayer->GetImage(), this, &light, bump->GetImage(), TRUE, FALSE);

    CChannel* mask = frame.AttachMask(patternLayer, MASK_FILL_TRANSPARENCY);
    // The band goes into the mask straight from its own image: the user's clipboard image
    // is not the road for it.
    if (!mask || !band || !LumaToGrayImage(band->GetImage(), mask->GetImage()))
        return frame.Abandon();
    mask->InvalidateBounds();
    frame.ApplyMask(patternLayer);
    RemoveLayer(bump, FALSE);

    if (IsPreviewCopy()) {
        frame.Status("Merge Pattern layer");
        frame.KeepInActiveImage(frame.MergeDown(patternLayer, frame.Base()));
    } else {
        frame.RecordLayer(patternLayer);
    }
    return frame.End(true);
}
