// Smart sharpen and local contrast: up to four steps on a running result (shadow recovery,
// edge-only sharpening, local contrast, brightening). Merged, the steps' layers fold into a
// working copy of the active layer whose pixels end up in it; unmerged, each step leaves its
// own effect layer above the active layer while a scratch copy of the document carries the
// merged result that later steps start from. Pictures move between layers through private
// images, so the program's clipboard image stays as it was; a failed copy, merge or kernel
// takes the whole run back.

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "image/desaturate_lightness.h"
#include "adjust/levels.h"
#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/MaskBlocks.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/effect_status.h"
#include "document/image_apply_region.h"
#include "effects/merged_local_contrast.h"
#include "effects/recipe_layers.h"
#include "effects/recipe_road.h"
#include "image/DibImage.h"
#include "image/DibImageCopy.h"
#include "image/inverted_lightness.h"
#include "image/lut_invert.h"
#include "image/opaque_alpha.h"
#include "image/ops/edge_detect.h"
#include "image/ops/grey_planes.h"
#include "image/ops/op_frame.h"
#include "image/ops/unsharp_mask.h"
#include "pixel/layer_modes.h"
#include "pixel/lut.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "res/effect_strings.h"
#include "tools/tool_view.h"

namespace {

constexpr char kSection[] = "smart contrast";
constexpr char kNoActiveLayer[] = "No active layer!";

struct SmartContrastSettings {
    bool merge = true;
    int shadowOpacity = 0;
    double sharpness = 0;
    double localContrast = 0.4;
    bool brighten = false;
    int screenOpacity = 50;
    int overlayOpacity = 50;
    bool screenLayerMask = true;
};

// Opacities held to 0..100: only the dialog writes them, but the store can be edited.
int opacity_setting(const char* key, int fallback)
{
    return std::clamp(GetProfileInt(kSection, key, fallback), 0, 100);
}

// The automatic values, or the stored settings.
SmartContrastSettings read_settings(int automatic)
{
    SmartContrastSettings s;
    if (automatic)
        return s;
    s.merge = GetProfileInt(kSection, "merge", 1) != 0;
    s.shadowOpacity = opacity_setting("shadow opacity", 60);
    // Amounts are hundredths, stored unsigned.
    s.sharpness = static_cast<unsigned>(GetProfileInt(kSection, "sharpness", 50)) / 100.0;
    s.localContrast = static_cast<unsigned>(GetProfileInt(kSection, "local contrast", 40)) / 100.0;
    s.brighten = GetProfileInt(kSection, "brighten", 0) != 0;
    s.screenOpacity = opacity_setting("screen opacity", 50);
    s.overlayOpacity = opacity_setting("overlay opacity", 50);
    s.screenLayerMask = GetProfileInt(kSection, "screenlayermask", 1) != 0;
    return s;
}

using LayerPtr = std::unique_ptr<CSprite>;

using ImagePtr = std::unique_ptr<CDibImage>;

// A layer owning `image` at the image's place, not yet in a stack; null when `image` is
// (memory was short).
LayerPtr layer_from_image(CImageDoc& doc, ImagePtr image, const char* name, int opacity, int mode)
{
    if (!image || !image->GetHandle())
        return nullptr;
    int x, y;
    image->GetOffset(x, y);
    LayerPtr layer(CreateLayerFromImage(nullptr, image.get(), name, opacity, mode, nullptr, &doc));
    if (!layer)
        return nullptr;
    image.release();
    layer->SetImageOffset(x, y);
    return layer;
}

// A layer around a copy of `source`'s pixels at its place.
LayerPtr layer_from_copy(CImageDoc& doc, const CDibImage& source, const char* name, int opacity,
                         int mode)
{
    return layer_from_image(doc, ImagePtr(new (std::nothrow) CDibImage(source, TRUE)), name,
                            opacity, mode);
}

// The placement of `source` with its pixels and alpha moved over, for a layer that is about
// to be freed; null when memory is short.
ImagePtr take_image(CDibImage& source)
{
    ImagePtr image(new (std::nothrow) CDibImage(source, FALSE));
    if (image)
        image->TakeFrom(&source);
    return image;
}

// Whether the layer was made with its image's block: without one memory was short.
bool has_pixels(const LayerPtr& layer)
{
    return layer && layer->GetImage() && layer->GetImage()->GetHandle();
}

// The source's pixel rows and alpha into a target of its size and depth, as a duplicate of the
// source has them; false when the pixels cannot be locked.
bool copy_pixels(const CDibImage& source, CDibImage& target)
{
    LockedBits from(source);
    LockedBits to(target);
    if (!from || !to)
        return false;
    copy_image_block(source, from.get(), 0, 0, target, to.get(), 0, 0, source.GetWidth(),
                     source.GetHeight());
    return true;
}

// Attaches a new mask that `fill` then paints; false when it cannot be made or painted.
template <class Fill> bool add_mask(CSprite* layer, MaskFillMode fillMode, Fill&& fill)
{
    std::unique_ptr<CChannel> mask(layer->CreateMaskChannel(fillMode, FALSE));
    if (!mask || !layer->AddLayerMask(mask.get(), FALSE))
        return false;
    return fill(*mask.release()->GetImage());
}

class SmartContrastRun {
public:
    SmartContrastRun(RecipeRoad& road, const SmartContrastSettings& settings)
        : m_road(road), m_doc(road.Doc()), m_settings(settings), m_active(road.Active())
    {
    }

    int Run()
    {
        if (StartWorkingResult()) {
            if (m_settings.shadowOpacity > 0)
                RecoverShadows();
            if (!Failed() && m_settings.sharpness > 0)
                SharpenEdges();
            if (!Failed() && m_settings.localContrast > 0)
                IncreaseLocalContrast();
            if (!Failed() && m_settings.brighten)
                Brighten();
        }
        return Finish();
    }

private:
    bool Merged() const { return m_road.Merged(); }
    bool Failed() const { return m_road.Failed(); }
    bool Ok(bool ok) { return m_road.Check(ok); }
    HWND Status() const { return m_road.StatusWindow(); }
    CProgressCtrl* Progress() const { return m_road.Progress(); }

    bool StartWorkingResult()
    {
        if (Merged()) {
            m_result = m_road.Base();
            return Ok(m_result != nullptr);
        }
        m_scratch = m_doc.Duplicate();
        if (!Ok(m_scratch != nullptr))
            return false;
        // The scratch document's copy of the active layer starts the running result, so a
        // later step has a source even when the first two are skipped.
        m_result = m_scratch->GetLayerList().GetAt(m_doc.GetLayerList().IndexOf(m_active));
        return Ok(m_result != nullptr);
    }

    // Puts the layer directly above `reference` without a redraw; it becomes the active layer.
    static CSprite* PutAbove(CImageDoc& doc, LayerPtr layer, CSprite* reference, BOOL recordUndo)
    {
        return recipe_insert_above(doc, layer.release(), reference, recordUndo, FALSE);
    }

    // A working layer enters the document without undo: it leaves again before the run ends.
    CSprite* PutWorkLayer(LayerPtr layer, CSprite* reference)
    {
        CSprite* put = PutAbove(m_doc, std::move(layer), reference, FALSE);
        if (!Merged())
            m_workLayers.push_back(put);
        return put;
    }

    void RemoveWorkLayer(CSprite* layer)
    {
        std::erase(m_workLayers, layer);
        m_doc.RemoveLayer(layer, FALSE);
    }

    // A step's layer enters the document: above the working copy (merged, no undo), else
    // above the active layer as its own "Add Layer" step.
    CSprite* AddStepLayer(LayerPtr layer)
    {
        if (Merged())
            return PutAbove(m_doc, std::move(layer), m_result, FALSE);
        return PutAbove(m_doc, std::move(layer), m_doc.GetActiveLayer(), TRUE);
    }

    // Folds the step's layer into the running result. Unmerged, the layer stays where it is
    // and a copy of it goes into the scratch document.
    bool Commit(CSprite* layer)
    {
        if (Merged())
            m_result = recipe_merge_down(layer, m_result);
        else if (LayerPtr copy{layer->DuplicateLayer(FALSE)})
            m_result = recipe_merge_down(PutAbove(*m_scratch, std::move(copy), m_result, FALSE),
                                         m_result);
        else
            m_result = nullptr;
        return Ok(m_result != nullptr);
    }

    void RecoverShadows()
    {
        const CSprite& source = *m_doc.GetActiveLayer();
        // A colour picture is made from the source's pixels in one pass, so the copy is made
        // without them.
        const bool onePass = source.GetImage()->Is24Bit();
        LayerPtr copy{recipe_layer_copy(source, TRUE, !onePass)};
        if (!Ok(has_pixels(copy)))
            return;
        CSprite* shadow = AddStepLayer(std::move(copy));
        effect_send_status(Status(), "Create Shadow recovery");
        // Grey by lightness, inverted inside the selection's bounds, and that picture as its
        // own mask: strong in the shadows, faint in the highlights.
        if (!Ok(MakeShadowPicture(*source.GetImage(), *shadow)))
            return;
        // The later steps work on the whole layer; the closing gives the selection back.
        if (CChannel* selection = m_doc.GetSelection())
            selection->SelectAll(FALSE);
        shadow->StoreBlendMode(LAYER_MODE_OVERLAY);
        shadow->StoreOpacity(m_settings.shadowOpacity);
        if (Commit(shadow) && !Merged())
            shadow->SetName("Shadow Recovery");
    }

    // A colour layer's picture and mask come in one pass from the source's pixels; others
    // take the steps one by one on the shadow layer's copy of them.
    bool MakeShadowPicture(const CDibImage& source, CSprite& shadow)
    {
        CDibImage* picture = shadow.GetImage();
        if (!picture->Is24Bit()) {
            desaturate_lightness(picture);
            image_invert_selection_area(picture, &m_doc, 0);
            return add_mask(&shadow, MASK_FILL_GRAYSCALE, [](CDibImage&) { return true; });
        }
        RECT invert;
        picture->GetSelectionBounds(&m_doc, &invert.left, &invert.top, &invert.right,
                                    &invert.bottom);
        if (!add_mask(&shadow, MASK_FILL_HIDE_ALL, [&](CDibImage& mask) {
                return inverted_lightness_with_mask(source, picture, invert, &mask);
            }))
            return false;
        picture->InvalidateRect(invert.left, invert.top, invert.right - invert.left,
                                invert.bottom - invert.top);
        shadow.GetLayerMask()->InvalidateBounds();
        return true;
    }

    void SharpenEdges()
    {
        effect_send_status(Status(), "Enhance sharpness");
        CDibImage& picture = *m_active->GetImage();
        // Both layers' pixels are written below, so they are not copied here: the edge
        // layer's are the picture's edges. It takes no opaque alpha plane of its own: only
        // its colour bytes come out of its steps, and an opaque plane changes none of them.
        LayerPtr edgesCopy{recipe_layer_copy(*m_active, FALSE, false)};
        LayerPtr sharpenCopy{recipe_layer_copy(*m_active, TRUE, false)};
        if (!Ok(has_pixels(edgesCopy) && has_pixels(sharpenCopy)))
            return;
        CSprite* sharpen = AddStepLayer(std::move(sharpenCopy));
        // Where the value picture takes the sharpen layer's place whole, the layer holds one
        // grey until it is sharpened: kept as one byte a pixel, sharpened so and spread into
        // the layer at the end. Elsewhere the layer starts as the picture's copy.
        const bool greyValue = ValueTakesWholeLayer(*sharpen->GetImage());
        if (!greyValue && !Ok(copy_pixels(picture, *sharpen->GetImage())))
            return;
        ImagePtr value(greyValue ? value_grey_image(picture) : picture.CreateValueMap());
        if (!Ok(value != nullptr))
            return;
        // The value picture replaces the sharpen layer's pixels inside the selection.
        if (!greyValue) {
            m_doc.PasteBackThroughSelection(value.get(), 0, 0, value->GetWidth(),
                                            value->GetHeight(), 0);
            value.reset();
        }
        sharpen->StoreBlendMode(LAYER_MODE_VALUE);
        CSprite* edges = PutWorkLayer(std::move(edgesCopy), m_doc.GetActiveLayer());
        const ImagePtr edgeMask = MakeEdgeMask(picture, *edges->GetImage());
        RemoveWorkLayer(edges);
        // The blurred grey is the mask: a grey's luma is the grey itself.
        if (!edgeMask || !Ok(add_mask(sharpen, MASK_FILL_HIDE_ALL, [&](CDibImage& mask) {
                return mask_copy_block(*edgeMask, 0, 0, mask, 0, 0, mask.GetWidth(),
                                       mask.GetHeight()) != FALSE;
            })))
            return;

        effect_send_status(Status(), "Sharpen");
        CDibImage* sharpened = greyValue ? value.get() : sharpen->GetImage();
        if (!Ok(UnsharpMask(&m_doc, sharpened, 1.0, m_settings.sharpness, 0, 0, Progress()) &&
                (!greyValue || spread_grey(*value, *sharpen->GetImage()))))
            return;
        sharpen->StoreOpacity(80);
        if (Commit(sharpen) && !Merged()) {
            sharpen->SetMaskEdited(FALSE);
            sharpen->SetName("Smart Sharpen");
        }
    }

    // Whether the value picture, pasted through the selection at full strength, leaves its
    // own bytes in every pixel of the sharpen layer: the paste's target, both opaque (the
    // layer's alpha and the picture's are the active layer's), every byte writable and the
    // selection, if any, 255 over the whole layer.
    bool ValueTakesWholeLayer(CDibImage& layer) const
    {
        if (m_doc.GetActiveImage() != &layer)
            return false;
        const CChannel* selection = m_doc.GetSelection();
        int selectionX = 0, selectionY = 0;
        if (selection && selection->GetImage())
            selection->GetImage()->GetOffset(selectionX, selectionY);
        return layer.Is24Bit() && selectionX == 0 && selectionY == 0 && image_all_opaque(layer) &&
               image_all_opaque(*m_active->GetImage()) &&
               image_apply_region_replaces_whole_image(&layer, &m_doc);
    }

    // Soft grey edges of the picture as an 8-bit image: found into the edge layer's image,
    // levelled, greyed and blurred; null when a step failed.
    ImagePtr MakeEdgeMask(CDibImage& picture, CDibImage& edges)
    {
        effect_send_status(Status(), "Edge");
        // The user's own edge values come back when this run ends.
        const ScopedEdgeSettings userSettings;
        g_edgeDetectSettings = EdgeDetectSettings{6.0, kEdgeSobel, 1};
        if (!Ok(find_edges_into(picture, edges, Progress())))
            return nullptr;
        effect_send_status(Status(), "Level");
        // Desaturated, the three colour bytes are one grey, which one byte a pixel carries
        // through the blur as each of the three would; an opaque alpha plane changes nothing
        // the blur does to it and is left out. Levels laid on the whole layer without alpha
        // are looked up on the way to the greys: the layer leaves after them.
        ImagePtr grey;
        Lut levels;
        if (!edges.HasAlpha() && levels_auto_table(&m_doc, &edges, &levels)) {
            grey.reset(desaturated_grey_image_mapped(edges, levels));
        } else {
            levels_auto_apply(dynamic_cast<ToolView*>(m_doc.GetImageView()), &m_doc, nullptr,
                              nullptr, &edges, FALSE);
            grey.reset(desaturated_grey_image(edges, !image_all_opaque(edges)));
        }
        if (!Ok(grey != nullptr))
            return nullptr;
        effect_send_status(Status(), "Gaussian Blur");
        if (!Ok(grey->GaussianBlur(nullptr, Progress(), 6.0, 6.0, 1)))
            return nullptr;
        return grey;
    }

    void IncreaseLocalContrast()
    {
        effect_send_status(Status(), "Increase local contrast");
        if (Merged() && merged_local_contrast_covers(*m_result)) {
            Ok(merged_local_contrast(m_doc, *m_result, m_settings.localContrast, Progress()));
            return;
        }
        const CDibImage& result = *m_result->GetImage();
        CSprite* base = m_doc.GetActiveLayer();
        // The result before this step: merged it takes the working copy's place once the
        // detail is known; unmerged the scratch result starts again from it.
        LayerPtr before = Merged() ? layer_from_copy(m_doc, result, "Temp 1", 100, LAYER_MODE_NORMAL)
                                   : layer_from_copy(*m_scratch, result, "Temp 2", 100,
                                                     LAYER_MODE_NORMAL);
        LayerPtr sharpenedCopy = layer_from_copy(m_doc, result, "Temp 1", 100, LAYER_MODE_NORMAL);
        if (!Ok(before && sharpenedCopy))
            return;
        CSprite* sharpened = PutWorkLayer(std::move(sharpenedCopy), WorkReference());
        CDibImage* image = sharpened->GetImage();
        if (image->GetWidth() > 60 && image->GetHeight() > 60 &&
            !Ok(UnsharpMask(&m_doc, image, 60.0, m_settings.localContrast, 0, 0, Progress())))
            return;
        if (!Commit(sharpened))
            return;
        // The unsharpened copy comes from the one kept before only now, so that the mask runs
        // with one whole image fewer held.
        LayerPtr originalCopy =
            layer_from_copy(m_doc, *before->GetImage(), "Temp 2", 100, LAYER_MODE_GRAIN_EXTRACT);
        if (!Ok(originalCopy != nullptr))
            return;
        CSprite* original = PutWorkLayer(std::move(originalCopy), WorkReference());
        // The detail picture: the sharpened result grain-extracted against the unsharpened one.
        ImagePtr detail;
        if (Merged()) {
            CSprite* merged = recipe_merge_down(original, m_result);
            if (!Ok(merged != nullptr))
                return;
            // The merged layer leaves at once: its pixels become the detail.
            detail = take_image(*merged->GetImage());
            m_doc.RemoveLayer(merged, FALSE);
            m_result = PutAbove(m_doc, std::move(before), m_active, FALSE);
        } else {
            if (!Commit(original))
                return;
            detail.reset(new (std::nothrow) CDibImage(*m_result->GetImage(), TRUE));
            RemoveWorkLayer(sharpened);
            RemoveWorkLayer(original);
            m_doc.SetActiveLayer(base);
            CSprite* restart = PutAbove(*m_scratch, std::move(before), m_result, FALSE);
            m_scratch->RemoveLayer(m_result, FALSE);
            m_result = restart;
        }
        if (Ok(detail && detail->GetHandle()))
            AddContrastLayer(std::move(detail));
    }

    // Where a temporary layer of the local-contrast step goes: above the working copy, or
    // above the active layer.
    CSprite* WorkReference() const { return Merged() ? m_result : m_doc.GetActiveLayer(); }

    // The detail grain-merged over the result as "Contrast"; unmerged it stays in the
    // document as its own step.
    void AddContrastLayer(ImagePtr detail)
    {
        LayerPtr contrast =
            layer_from_image(m_doc, std::move(detail), "Contrast", 100, LAYER_MODE_GRAIN_MERGE);
        if (Ok(contrast != nullptr))
            Commit(AddStepLayer(std::move(contrast)));
    }

    // The "Screen", "Overlay" and "Overlay 2" layers, bottom to top, kept for the closing.
    void Brighten()
    {
        const CDibImage& result = *m_result->GetImage();
        if (Status() && Progress())
            Progress()->SetPos(0);
        effect_send_status(Status(), "Increase brightness and contrast");
        std::array<LayerPtr, 3> made = {
            layer_from_copy(m_doc, result, "Screen", m_settings.screenOpacity, LAYER_MODE_SCREEN),
            layer_from_copy(m_doc, result, "Overlay", m_settings.overlayOpacity,
                            LAYER_MODE_OVERLAY),
            layer_from_copy(m_doc, result, "Overlay 2", m_settings.overlayOpacity,
                            LAYER_MODE_OVERLAY)};
        if (!Ok(std::all_of(made.begin(), made.end(), [](const LayerPtr& l) { return !!l; })))
            return;
        CSprite* below = Merged() ? m_result : m_doc.GetActiveLayer();
        for (int i = 0; i < 3; ++i)
            below = m_brightening[i] = PutAbove(m_doc, std::move(made[i]), below, !Merged());
        for (CSprite* layer : m_brightening)
            desaturate_lightness(layer->GetImage());
        // Inverted grey: the screen brightens the dark parts.
        if (m_settings.screenLayerMask)
            Ok(add_mask(m_brightening[0], MASK_FILL_GRAYSCALE, [this](CDibImage& mask) {
                image_invert_selection_area(&mask, &m_doc, 0);
                return true;
            }));
    }

    int Finish()
    {
        if (Merged() && m_brightening[0])
            for (int i = 0; i < 3 && !Failed(); ++i) {
                const int bounds = i == 2 ? MERGE_BOUNDS_BOTTOM : MERGE_BOUNDS_UNION;
                m_result = recipe_merge_down(m_brightening[i], m_result, bounds);
                Ok(m_result != nullptr);
            }
        if (Failed()) {
            // Layers added with undo go with the group; the working ones leave here.
            for (CSprite* layer : std::vector<CSprite*>(m_workLayers))
                RemoveWorkLayer(layer);
            m_doc.SetActiveLayer(m_active);
        }
        if (m_scratch) {
            m_scratch->DeleteContents();
            m_scratch.reset();
        }
        return m_road.Finish(Merged() ? m_result : nullptr);
    }

    RecipeRoad& m_road;
    CImageDoc& m_doc;
    const SmartContrastSettings m_settings;
    CSprite* m_active;
    CSprite* m_result = nullptr;
    std::unique_ptr<CImageDoc> m_scratch;
    std::vector<CSprite*> m_workLayers; // unmerged: in the document without undo
    std::array<CSprite*, 3> m_brightening{};
};

} // namespace

int CImageDoc::ApplySmartContrast(HWND status, CProgressCtrl* progress, int automatic)
{
    if (!GetActiveLayerImage() || !GetActiveLayer() || !GetActiveLayer()->GetImage()) {
        AfxMessageBox(kNoActiveLayer, MB_OK);
        return 0;
    }
    const SmartContrastSettings settings = read_settings(automatic);
    CWaitCursor wait;
    RecipeRoad road(*this, automatic ? IDS_AUTO_LOCAL_CONTRAST : IDS_SMART_CONTRAST_AND_SHARPEN,
                    status, progress);
    // Local contrast alone, merged, on a layer the worked step covers needs no working copy;
    // the other steps read the active layer's pixels but leave them alone until the close.
    const bool inPlace = settings.shadowOpacity <= 0 && settings.sharpness <= 0 &&
                         settings.localContrast > 0 && !settings.brighten &&
                         merged_local_contrast_covers(*GetActiveLayer());
    if (!road.Begin(settings.merge, inPlace ? RecipeBase::Active : RecipeBase::CopySnapshotAtClose))
        return 0;
    return SmartContrastRun(road, settings).Run();
}
