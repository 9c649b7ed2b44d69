// Smart sharpen and local contrast: up to four steps on a running result (shadow recovery,
// edge-only sharpening, local contrast, brightening). Merged, the steps' layers fold into a
// working copy of the active layer whose pixels end up in it; unmerged, each step leaves its
// own effect layer above the active layer while a scratch copy of the document carries the
// merged result that later steps start from.

#include <algorithm>
#include <array>
#include <memory>

#include "adjust/curves.h"
#include "adjust/levels.h"
#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effects/effect_status.h"
#include "effects/recipe_layers.h"
#include "image/DibImage.h"
#include "image/ops/edge_detect.h"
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

// A layer around a copy of `source`'s pixels at its place, not yet in a stack.
CSprite* layer_from_copy(CImageDoc& doc, const CDibImage& source, const char* name, int opacity,
                         int mode)
{
    auto* copy = new (std::nothrow) CDibImage(source, TRUE);
    if (!copy)
        return nullptr;
    int x, y;
    source.GetOffset(x, y);
    CSprite* layer = CreateLayerFromImage(nullptr, copy, name, opacity, mode, nullptr, &doc);
    if (!layer) {
        delete copy;
        return nullptr;
    }
    layer->SetImageOffset(x, y);
    return layer;
}

// Puts the layer directly above `reference` without a redraw; it becomes the active layer.
void put_above(CImageDoc& doc, CSprite* layer, CSprite* reference, BOOL recordUndo)
{
    doc.AddLayer(layer, doc.GetLayerList().IndexOf(reference), recordUndo, FALSE);
}

// Attaches a mask holding the grey values of `picture` (same size as the layer).
void add_mask_from(CSprite* layer, const CDibImage& picture)
{
    CChannel* mask = layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE);
    if (!mask)
        return;
    if (!layer->AddLayerMask(mask, FALSE)) {
        delete mask;
        return;
    }
    LumaToGrayImage(&picture, mask->GetImage());
}

// Attaches a mask of the layer's own grey values.
void add_grey_mask(CSprite* layer)
{
    CChannel* mask = layer->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE);
    if (mask && !layer->AddLayerMask(mask, FALSE))
        delete mask;
}

class SmartContrastRun {
public:
    SmartContrastRun(CImageDoc& doc, const SmartContrastSettings& settings, HWND status,
                     CProgressCtrl* progress)
        : m_doc(doc), m_settings(settings), m_status(status), m_progress(progress),
          m_active(doc.GetActiveLayer())
    {
    }

    void Run()
    {
        if (!StartWorkingResult())
            return;
        // A step whose merge failed for lack of memory leaves no result to go on from.
        if (m_settings.shadowOpacity > 0)
            RecoverShadows();
        if (m_result && m_settings.sharpness > 0)
            SharpenEdges();
        if (m_result && m_settings.localContrast > 0)
            IncreaseLocalContrast();
        std::array<CSprite*, 3> brightening{};
        if (m_result && m_settings.brighten)
            brightening = Brighten();
        Finish(brightening);
    }

private:
    bool Merged() const { return m_settings.merge; }

    bool StartWorkingResult()
    {
        if (Merged()) {
            m_result = recipe_stack_copy(m_doc, m_active);
            return m_result != nullptr;
        }
        m_scratch = m_doc.Duplicate();
        // The scratch document's copy of the active layer starts the running result, so a
        // later step has a source even when the first two are skipped.
        m_result = m_scratch->GetLayerList().GetAt(m_doc.GetLayerList().IndexOf(m_active));
        return m_result != nullptr;
    }

    // Folds the step's layer into the running result. Unmerged, the layer stays where it is
    // and a copy of it goes into the scratch document.
    void Commit(CSprite* layer)
    {
        if (Merged()) {
            m_result = recipe_merge_down(layer, m_result);
            return;
        }
        CSprite* copy = layer->DuplicateLayer(FALSE);
        if (!copy)
            return;
        put_above(*m_scratch, copy, m_result, FALSE);
        m_result = recipe_merge_down(copy, m_result);
    }

    // A step's layer enters the document: above the working copy (merged, no undo), else
    // above the active layer as its own "Add Layer" step.
    void AddStepLayer(CSprite* layer)
    {
        if (Merged())
            put_above(m_doc, layer, m_result, FALSE);
        else
            put_above(m_doc, layer, m_doc.GetActiveLayer(), TRUE);
    }

    void RecoverShadows()
    {
        CSprite* shadow = m_doc.GetActiveLayer()->DuplicateLayer(TRUE);
        if (!shadow)
            return;
        AddStepLayer(shadow);
        effect_send_status(m_status, "Create Shadow recovery");
        desaturate_lightness(shadow->GetImage());
        image_invert_selection_area(shadow->GetImage(), &m_doc, 0);
        // Its own inverted grey picture as its mask: strong in the shadows, faint in the
        // highlights.
        add_grey_mask(shadow);
        // The later steps work on the whole layer; the closing gives the selection back.
        if (CChannel* selection = m_doc.GetSelection())
            selection->SelectAll(FALSE);
        shadow->StoreBlendMode(LAYER_MODE_OVERLAY);
        shadow->StoreOpacity(m_settings.shadowOpacity);
        Commit(shadow);
        if (!Merged())
            shadow->SetName("Shadow Recovery");
    }

    void SharpenEdges()
    {
        effect_send_status(m_status, "Enhance sharpness");
        std::unique_ptr<CDibImage> value(m_active->GetImage()->CreateValueMap());
        CSprite* edges = m_active->DuplicateLayer(TRUE);
        CSprite* sharpen = m_active->DuplicateLayer(TRUE);
        if (!value || !edges || !sharpen) {
            delete edges;
            delete sharpen;
            return;
        }
        AddStepLayer(sharpen);
        // The value picture replaces the sharpen layer's pixels inside the selection.
        m_doc.PasteBackThroughSelection(value.get(), 0, 0, value->GetWidth(), value->GetHeight(),
                                        0);
        value.reset();
        sharpen->StoreBlendMode(LAYER_MODE_VALUE);
        put_above(m_doc, edges, m_doc.GetActiveLayer(), FALSE);
        MakeEdgeMask(*edges->GetImage());
        add_mask_from(sharpen, *edges->GetImage());
        m_doc.RemoveLayer(edges, FALSE);

        effect_send_status(m_status, "Sharpen");
        UnsharpMask(&m_doc, sharpen->GetImage(), 1.0, m_settings.sharpness, 0, 0, m_progress);
        sharpen->StoreOpacity(80);
        Commit(sharpen);
        if (!Merged()) {
            sharpen->SetMaskEdited(FALSE);
            sharpen->SetName("Smart Sharpen");
        }
    }

    // Soft grey edges of the picture: found, levelled, greyed and blurred.
    void MakeEdgeMask(CDibImage& edges)
    {
        effect_send_status(m_status, "Edge");
        // Left behind on purpose: later plain Find Edges runs use these values too.
        g_edgeDetectSettings = EdgeDetectSettings{6.0, kEdgeSobel, 1};
        edges.FindEdges(nullptr, 0, m_progress);
        effect_send_status(m_status, "Level");
        levels_auto_apply(dynamic_cast<ToolView*>(m_doc.GetImageView()), &m_doc, nullptr, nullptr,
                          &edges, FALSE);
        edges.Desaturate(nullptr);
        effect_send_status(m_status, "Gaussian Blur");
        edges.GaussianBlur(nullptr, m_progress, 6.0, 6.0, 1);
    }

    void IncreaseLocalContrast()
    {
        effect_send_status(m_status, "Increase local contrast");
        const CDibImage& result = *m_result->GetImage();
        CSprite* base = m_doc.GetActiveLayer();
        // The result before this step: merged it takes the working copy's place once the
        // detail is known; unmerged the scratch result starts again from it.
        CSprite* before = Merged() ? layer_from_copy(m_doc, result, "Temp 1", 100, LAYER_MODE_NORMAL)
                                   : layer_from_copy(*m_scratch, result, "Temp 2", 100,
                                                     LAYER_MODE_NORMAL);
        CSprite* sharpened = layer_from_copy(m_doc, result, "Temp 1", 100, LAYER_MODE_NORMAL);
        CSprite* original = layer_from_copy(m_doc, result, "Temp 2", 100, LAYER_MODE_GRAIN_EXTRACT);
        if (!before || !sharpened || !original) {
            delete before;
            delete sharpened;
            delete original;
            return;
        }
        PutWorkLayer(sharpened);
        CDibImage* image = sharpened->GetImage();
        if (image->GetWidth() > 60 && image->GetHeight() > 60)
            UnsharpMask(&m_doc, image, 60.0, m_settings.localContrast, 0, 0, m_progress);
        Commit(sharpened);
        PutWorkLayer(original);
        // The detail picture: the sharpened result grain-extracted against the unsharpened one.
        std::unique_ptr<CDibImage> detail;
        if (Merged()) {
            CSprite* merged = recipe_merge_down(original, m_result);
            if (merged) {
                detail.reset(new (std::nothrow) CDibImage(*merged->GetImage(), TRUE));
                m_doc.RemoveLayer(merged, FALSE);
            }
            put_above(m_doc, before, m_active, FALSE);
        } else {
            Commit(original);
            if (m_result)
                detail.reset(new (std::nothrow) CDibImage(*m_result->GetImage(), TRUE));
            m_doc.RemoveLayer(sharpened, FALSE);
            m_doc.RemoveLayer(original, FALSE);
            m_doc.SetActiveLayer(base);
            put_above(*m_scratch, before, m_result, FALSE);
            m_scratch->RemoveLayer(m_result, FALSE);
        }
        m_result = before;
        if (detail)
            AddContrastLayer(*detail);
    }

    // A temporary layer of the local-contrast step: above the working copy, or above the
    // active layer, without undo.
    void PutWorkLayer(CSprite* layer)
    {
        put_above(m_doc, layer, Merged() ? m_result : m_doc.GetActiveLayer(), FALSE);
    }

    // The detail grain-merged over the result as "Contrast"; unmerged it stays in the
    // document as its own step.
    void AddContrastLayer(const CDibImage& detail)
    {
        CSprite* contrast = layer_from_copy(m_doc, detail, "Contrast", 100, LAYER_MODE_GRAIN_MERGE);
        if (!contrast)
            return;
        AddStepLayer(contrast);
        Commit(contrast);
    }

    // The "Screen", "Overlay" and "Overlay 2" layers, bottom to top; null entries where a
    // layer could not be made.
    std::array<CSprite*, 3> Brighten()
    {
        const CDibImage& result = *m_result->GetImage();
        if (m_status && m_progress)
            m_progress->SetPos(0);
        effect_send_status(m_status, "Increase brightness and contrast");
        std::array<CSprite*, 3> layers = {
            layer_from_copy(m_doc, result, "Screen", m_settings.screenOpacity, LAYER_MODE_SCREEN),
            layer_from_copy(m_doc, result, "Overlay", m_settings.overlayOpacity,
                            LAYER_MODE_OVERLAY),
            layer_from_copy(m_doc, result, "Overlay 2", m_settings.overlayOpacity,
                            LAYER_MODE_OVERLAY)};
        if (std::find(layers.begin(), layers.end(), nullptr) != layers.end()) {
            for (CSprite* layer : layers)
                delete layer;
            return {};
        }
        CSprite* below = Merged() ? m_result : m_doc.GetActiveLayer();
        for (CSprite* layer : layers) {
            put_above(m_doc, layer, below, !Merged());
            below = layer;
        }
        for (CSprite* layer : layers)
            desaturate_lightness(layer->GetImage());
        if (m_settings.screenLayerMask) {
            // Inverted grey: the screen brightens the dark parts.
            add_grey_mask(layers[0]);
            if (CChannel* mask = layers[0]->GetLayerMask())
                image_invert_selection_area(mask->GetImage(), &m_doc, 0);
        }
        return layers;
    }

    void Finish(const std::array<CSprite*, 3>& brightening)
    {
        if (!Merged()) {
            m_scratch->DeleteContents();
            m_scratch.reset();
            return;
        }
        for (CSprite* layer : brightening)
            if (layer && m_result)
                m_result = recipe_merge_down(layer, m_result);
        recipe_keep_result(m_doc, m_result, m_active);
    }

    CImageDoc& m_doc;
    const SmartContrastSettings m_settings;
    HWND m_status;
    CProgressCtrl* m_progress;
    CSprite* m_active;
    CSprite* m_result = nullptr;
    std::unique_ptr<CImageDoc> m_scratch;
};

} // namespace

int CImageDoc::ApplySmartContrast(HWND status, CProgressCtrl* progress, int automatic)
{
    if (!GetActiveLayerImage() || !GetActiveLayer() || !GetActiveLayer()->GetImage()) {
        AfxMessageBox(kNoActiveLayer, MB_OK);
        return 0;
    }
    SmartContrastSettings settings = read_settings(automatic);
    if (IsPreviewCopy())
        settings.merge = true;
    CWaitCursor wait;
    const UINT undoName = automatic ? IDS_AUTO_LOCAL_CONTRAST : IDS_SMART_CONTRAST_AND_SHARPEN;
    BeginUndoGroup(undoName);
    GetActiveLayer()->GetImage()->SaveUndo(undoName, TRUE, RECT{});
    std::unique_ptr<CChannel> selection(GetSelection() ? GetSelection()->Duplicate() : nullptr);

    SmartContrastRun(*this, settings, status, progress).Run();

    if (selection)
        selection->LoadInto(GetSelection(), FALSE);
    EndUndoGroup(undoName);
    if (!IsPreviewCopy()) {
        InvalidateChannelThumbnails();
        UpdateAll();
    }
    return effect_finish(status, progress, 1);
}
