// The layered recipes that soften or draw a photo: water paint, colour pencil on paper, soft
// focus and soft Orton. Each stacks copies of the active layer with fixed blend modes and
// merges them back, or leaves them named in the stack (recipe_road.h).

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <numeric>

#include "image/desaturate_lightness.h"
#include "adjust/levels.h"
#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "effects/recipe_layers.h"
#include "effects/recipe_road.h"
#include "image/DibImage.h"
#include "image/lut_invert.h"
#include "image/ops/edge_detect.h"
#include "image/ops/unsharp_mask.h"
#include "pixel/layer_modes.h"
#include "pixel/lut.h"
#include "pixel/pixel_region.h"
#include "platform/status.h"
#include "res/photo_recipe_strings.h"
#include "tools/patterns.h"
#include "tools/tool_view.h"

namespace {

constexpr int kDefaultPaperPattern = 25;

bool merge_setting(const char* section)
{
    return GetProfileInt(section, "merge", 1) != 0;
}

// Gives the layer a mask of its own grey values; false when it cannot be made.
bool add_grey_mask(CSprite* layer)
{
    CChannel* mask = layer->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE);
    if (mask && layer->AddLayerMask(mask, FALSE))
        return true;
    delete mask;
    return false;
}

// The colour pencil's drawing layer: sharpened, contrasted, its edges found, inverted and
// greyed into pencil strokes.
void draw_pencil_strokes(RecipeRoad& road, CDibImage* image)
{
    CImageDoc& doc = road.Doc();
    CProgressCtrl* progress = road.Progress();
    road.Step("Sharpen", [&] { return image->SelectiveSharpen(progress, nullptr, 70, FALSE); });
    road.Step("Selective Blur",
              [&] { return image->SelectiveBlur(progress, nullptr, 1.5, 60, FALSE); });
    road.Step("Unsharp Mask", [&] { return UnsharpMask(nullptr, image, 3.3, 5.0, 29, 0, progress); });
    road.Step("Sharpen", [&] { return image->SelectiveSharpen(progress, nullptr, 50, FALSE); });
    road.Step("Contrast", [&] { return recipe_brightness_contrast(doc, image, 60, 32); });
    road.Step("Laplace", [&] { return image->Laplace(nullptr, progress, FALSE); });
    road.Step("Invert", [&] {
        image_invert_selection_area(image, &doc, 0);
        return true;
    });
    road.Step("Desaturate", [&] {
        desaturate_lightness(image);
        return true;
    });
    road.Step("Uncontrast", [&] { return recipe_brightness_contrast(doc, image, 0, -20); });
    road.Step(nullptr, [&] { return recipe_brightness_contrast(doc, image, -62, 86); });
}

// The background drawing layer: a brightened grey picture that becomes transparent where it
// is dark.
void draw_pencil_background(RecipeRoad& road, CSprite* layer)
{
    CImageDoc& doc = road.Doc();
    CDibImage* image = layer->GetImage();
    road.Step("Sharpen", [&] { return image->SelectiveSharpen(road.Progress(), nullptr, 82, FALSE); });
    road.Step("Contrast", [&] { return recipe_brightness_contrast(doc, image, 71, 0); });
    road.Step("Desaturate", [&] {
        desaturate_lightness(image);
        return true;
    });
    road.Step("Normalize", [&] { return image->StretchContrast(road.Progress(), nullptr); });
    road.Step(nullptr, [&] {
        CChannel* mask = layer->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE);
        if (!mask || !layer->AttachMask(mask)) {
            delete mask;
            return false;
        }
        layer->RemoveLayerMask(MASK_REMOVE_APPLY, FALSE);
        return true;
    });
}

// True when the image has an alpha plane and every value in it is 255.
bool alpha_all_opaque(const CDibImage& image)
{
    const BYTE* alpha = image.GetAlphaPlane();
    if (!alpha)
        return false;
    const std::size_t size = std::size_t(image.GetWidth()) * std::size_t(image.GetHeight());
    constexpr std::size_t kBlock = 4096;
    for (std::size_t start = 0; start < size; start += kBlock) {
        // A whole block is folded before the test, so the loop runs in vector registers.
        BYTE all = 255;
        for (std::size_t i = start; i < std::min(size, start + kBlock); ++i)
            all &= alpha[i];
        if (all != 255)
            return false;
    }
    return true;
}

// Merging an opaque layer in screen mode onto its own copy makes each colour byte x into
// screen(x, x), the layer's full weight taking the mode's byte: a table on the layer's own
// pixels gives those bytes without the copy and the merge. False, with nothing changed,
// for a layer that merging would weigh or mask, one with alpha below 255 anywhere, or one of
// no 24-bit colour.
bool screen_onto_itself(CSprite* layer)
{
    CDibImage* image = layer->GetImage();
    if (!image || image->GetBitCount() != 24 || layer->GetOpacity() != 100 ||
        layer->GetBlendMode() != LAYER_MODE_NORMAL || layer->GetLayerMask() ||
        !layer->IsVisible() || (image->HasAlpha() && !alpha_all_opaque(*image)))
        return false;
    std::array<BYTE, 256> bytes, screened;
    std::iota(bytes.begin(), bytes.end(), BYTE(0));
    layer_mode_row_function(LAYER_MODE_SCREEN)(bytes.data(), bytes.data(), screened.data(), 256, 1);
    Lut lut;
    lut.tables.assign(3, screened);
    PixelRegion whole;
    pixel_region_attach_image(&whole, image, 0, 0, image->GetWidth(), image->GetHeight(), true);
    lut_apply_region_in_place(&lut, &whole);
    return true;
}

// The current pattern for the length of a recipe, put back when it ends.
class ScopedPattern {
public:
    explicit ScopedPattern(int index) : m_saved(current_pattern_index)
    {
        // A stored index off the list would fill with nothing.
        current_pattern_index = index >= 0 && index < patterns_count ? index : kDefaultPaperPattern;
    }
    ~ScopedPattern() { current_pattern_index = m_saved; }
    ScopedPattern(const ScopedPattern&) = delete;
    ScopedPattern& operator=(const ScopedPattern&) = delete;

private:
    int m_saved;
};

// The composite of the whole stack, pasted onto the focus layer's image through a private
// copy (the program's clipboard image stays as it was). False only when the copy was made and
// could not be pasted.
bool paste_composite(CImageDoc& doc, CDibImage* focus)
{
    std::unique_ptr<CImageDoc> copy = doc.Duplicate();
    if (!copy)
        return true; // no focus picture for lack of memory; the rest of the recipe stands
    CDibImage* composite = nullptr;
    if (CSprite* merged = copy->MergeVisibleLayers(FALSE))
        composite = copy->CopySelection(merged->GetImage(), FALSE, FALSE);
    copy->DeleteContents();
    copy.reset();
    if (!composite)
        return true;
    const FloatingSetAside userFloating(doc);
    CSprite* floating =
        PasteAsFloatingLayer(&doc, focus, PASTE_KEEP_SELECTION, composite, TRUE, FALSE);
    if (!floating)
        return false;
    AnchorFloatingLayer(floating, FALSE);
    return true;
}

} // namespace

int CImageDoc::ApplyWaterPaint(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "watercolor";
    RecipeRoad road(*this, IDS_WATER_PAINT, status, progress);
    if (!road.Begin(merge_setting(kSection)))
        return 0;
    const int blur = GetProfileInt(kSection, "blur", 5);
    const int opacity = GetProfileInt(kSection, "opacity", 100);
    CWaitCursor wait;
    CSprite* base = road.Base();
    CSprite* edge = road.Copy(base);
    road.Step("Gaussian Blur",
              [&] { return base->GetImage()->GaussianBlur(nullptr, progress, blur, blur, 0); });
    if (road.Above(edge, base)) {
        road.Step(", 0", [&] { return edge->GetImage()->Laplace(nullptr, progress, FALSE); });
        edge->StoreOpacity(opacity);
        edge->StoreBlendMode(LAYER_MODE_SUBTRACT);
        road.Name(edge, "Edge Layer");
    } else {
        delete edge;
    }
    return road.Finish(road.Merged() && !road.Failed() ? road.MergeDown(edge, base) : nullptr);
}

int CImageDoc::ApplyColorPencil(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "color pencil";
    if (!GetActiveLayerImage())
        return 0;
    const ScopedPattern pattern(GetProfileInt(kSection, "pattern", kDefaultPaperPattern));
    const int type = GetProfileInt(kSection, "type", 0);
    const BOOL hadAlpha = GetActiveLayer()->HasAlpha();
    RecipeRoad road(*this, IDS_COLOR_PENCIL, status, progress);
    if (!road.Begin(merge_setting(kSection)))
        return 0;
    CWaitCursor wait;
    if (CChannel* selection = GetSelection())
        selection->SelectAll(FALSE);
    CSprite* base = road.Base();
    CSprite* drawing = road.Copy(base);
    CSprite* paper = road.Copy(base);
    CSprite* background = road.Copy(base);
    if (!drawing || !paper || !background) {
        delete drawing;
        delete paper;
        delete background;
        return road.Finish();
    }
    if (!hadAlpha) {
        drawing->AddAlpha(255, FALSE);
        background->AddAlpha(255, FALSE);
    }
    road.Above(drawing, base);
    drawing->SetName("Drawing Layer");
    draw_pencil_strokes(road, drawing->GetImage());
    road.Below(background, drawing);
    background->SetName("Background Drawing Layer");
    draw_pencil_background(road, background);
    road.Below(paper, base);
    paper->SetName("Paper Layer");
    road.Status("Fill Patern");
    FillSelection(paper->GetImage(), FILL_PATTERN, FALSE, nullptr);

    const bool recordBase = !road.Merged();
    if (type == 0) {
        drawing->StoreBlendMode(LAYER_MODE_BURN);
        background->StoreBlendMode(LAYER_MODE_HARD_LIGHT);
        background->StoreOpacity(80);
        base->SetBlendMode(LAYER_MODE_COLOR, recordBase);
    } else {
        drawing->StoreBlendMode(LAYER_MODE_MULTIPLY);
        background->StoreBlendMode(LAYER_MODE_HARD_LIGHT);
        background->StoreOpacity(60);
        base->SetOpacity(15, recordBase);
        base->SetBlendMode(LAYER_MODE_HARD_LIGHT, recordBase);
    }
    paper->StoreBlendMode(LAYER_MODE_NORMAL);
    CSprite* merged = nullptr;
    if (road.Merged() && !road.Failed()) {
        merged = road.MergeDown(base, paper);
        merged = road.MergeDown(background, merged);
        merged = road.MergeDown(drawing, merged);
    }
    return road.Finish(merged);
}

int CImageDoc::ApplySoftFocus(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "soft focus";
    RecipeRoad road(*this, IDS_SOFT_FOCUS, status, progress);
    if (!road.Begin(merge_setting(kSection)))
        return 0;
    const int focusOpacity = GetProfileInt(kSection, "top layer", 30);
    const int softOpacity = GetProfileInt(kSection, "middle layer", 50);
    CWaitCursor wait;
    CSprite* base = road.Base();

    road.Status("Create layer 1");
    CSprite* screen = road.Above(road.Copy(base), base);
    road.Name(screen, "Screen layer");
    road.Step("Gaussian Blur",
              [&] { return screen->GetImage()->GaussianBlur(nullptr, progress, 10, 10, 0); });

    road.Status("Create layer 2");
    CSprite* multiply = road.Above(road.Copy(screen), screen);
    road.Name(multiply, "Multiple layer");
    road.Step(nullptr, [&] { return add_grey_mask(multiply); });

    road.Status("Create layer 3");
    CSprite* overlay = road.Above(road.Copy(multiply), multiply);
    road.Name(overlay, "Overlay layer");
    if (road.Failed())
        return road.Finish();
    screen->StoreBlendMode(LAYER_MODE_SCREEN);
    multiply->StoreBlendMode(LAYER_MODE_MULTIPLY);
    overlay->StoreBlendMode(LAYER_MODE_OVERLAY);

    road.Status("Create soft layer");
    CSprite* soft = road.Above(road.Copy(road.Active()), overlay);
    road.Name(soft, "Soft layer");
    if (!soft || !road.Check(add_grey_mask(soft)))
        return road.Finish();
    CDibImage* mask = soft->GetLayerMask()->GetImage();
    road.Status("Edge");
    {
        const ScopedEdgeSettings edges;
        g_edgeDetectSettings = EdgeDetectSettings{1.0, kEdgeSobel, 1};
        mask->FindEdges(nullptr, 0, progress);
    }
    road.Step("Blur", [&] { return mask->GaussianBlur(nullptr, progress, 1, 1, 0); });
    road.Status("Level");
    levels_auto_apply(dynamic_cast<ToolView*>(GetImageView()), this, nullptr, nullptr, mask, FALSE);
    soft->SetOpacity(softOpacity, FALSE);

    road.Status("Create focus image");
    CSprite* focus = road.NewLayer("Focus Layer", focusOpacity, LAYER_MODE_HARD_LIGHT, 0, 255);
    if (road.Above(focus, soft))
        road.Check(paste_composite(*this, focus->GetImage()));
    else
        delete focus;

    CSprite* merged = nullptr;
    if (road.Merged() && !road.Failed()) {
        merged = road.MergeDown(screen, base);
        for (CSprite* layer : {multiply, overlay, soft, focus})
            merged = road.MergeDown(layer, merged);
    }
    return road.Finish(merged);
}

int CImageDoc::ApplyOrton(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "orton";
    RecipeRoad road(*this, IDS_SOFT_ORTON, status, progress);
    // Merged, the photo is only read until the close: its pixels go to the undo step then,
    // uncopied.
    if (!road.Begin(merge_setting(kSection), RecipeBase::CopySnapshotAtClose))
        return 0;
    const int opacity = GetProfileInt(kSection, "opacity", 90);
    const int blur = GetProfileInt(kSection, "blur", 100);
    CWaitCursor wait;
    CSprite* base = road.Base();

    road.Status("Create sharp layer");
    // Merged, the working base is itself a copy of the photo: it serves as the sharp layer, and
    // a copy of the photo is made for the later merge only when that merge changes a byte.
    CSprite* sharp = road.Merged() ? base : road.Above(road.Copy(base), base);
    road.Name(sharp, "Sharp layer");
    // Merged, the working copy is screened onto itself in place where that gives the bytes.
    const bool screenedInPlace = road.Merged() && screen_onto_itself(sharp);
    if (!screenedInPlace) {
        CSprite* screen = road.Above(road.Copy(sharp), sharp);
        if (road.Failed())
            return road.Finish();
        screen->StoreBlendMode(LAYER_MODE_SCREEN);
        sharp = road.Merged() ? road.MergeDown(screen, sharp) : MergeLayerDown(screen, 0, TRUE);
        if (!road.Check(sharp != nullptr))
            return road.Finish();
    }
    if (road.Merged()) {
        road.SetBase(sharp);
        // A normal merge of an opaque layer onto a copy of its own rectangle gives that
        // layer's bytes; any other sharp layer is merged onto a fresh copy of the photo.
        base = screenedInPlace || alpha_all_opaque(*sharp->GetImage()) ? nullptr
                                                    : road.Below(road.Copy(road.Active()), sharp);
        if (road.Failed())
            return road.Finish();
    }

    CSprite* blurred = road.Above(road.Copy(sharp), sharp);
    road.Name(blurred, "Blur layer");
    road.Status("Gaussian Blur");
    if (!blurred || !road.Check(blurred->GetImage()->GaussianBlur(nullptr, road.Progress(), blur, blur, 0)))
        return road.Finish();
    blurred->StoreBlendMode(LAYER_MODE_MULTIPLY);
    blurred->StoreOpacity(opacity);

    CSprite* merged = nullptr;
    if (road.Merged()) {
        merged = base ? road.MergeDown(sharp, base) : sharp;
        merged = road.MergeDown(blurred, merged);
    }
    return road.Finish(merged);
}
